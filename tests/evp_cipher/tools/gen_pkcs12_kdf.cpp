// tests/evp_cipher/tools/gen_pkcs12_kdf.cpp: writes tests/data/evp_cipher/pkcs12_kdf.txt with
// Crypto++'s PKCS12_PBKDF (an independent implementation of PKCS #12 v1.0 appendix B.2).
// Built and run once by hand, its output committed:
//   g++ -std=c++17 -O1 tests/evp_cipher/tools/gen_pkcs12_kdf.cpp -lcrypto++ -o /tmp/gen && \
//     /tmp/gen > tests/data/evp_cipher/pkcs12_kdf.txt
#include <crypto++/pwdbased.h>
#include <crypto++/sha.h>

#include <cstdio>
#include <string>
#include <vector>

using Bytes = std::vector<unsigned char>;

// Lowercase, with the high half of each byte first, so 0x5a becomes "5a". Empty input gives an
// empty string.
static std::string hex(const Bytes& b) {
  static const char* d = "0123456789abcdef";
  std::string s;
  for (unsigned char c : b) {
    s += d[c >> 4];
    s += d[c & 15];
  }
  return s;
}

// ASCII to big-endian two-byte characters with a two-byte zero terminator.
static Bytes bmp(const std::string& a) {
  // "smeg" becomes 10 bytes, and an empty string still becomes the two zero bytes of the
  // terminator.
  Bytes u;
  for (unsigned char c : a) {
    u.push_back(0);
    u.push_back(c);
  }
  u.push_back(0);
  u.push_back(0);
  return u;
}

// `H` is the hash class and `n` the number of bytes wanted. The closing 0 in the call switches off
// time-based stretching, so exactly `iter` rounds are run and the output is reproducible.
template <typename H>
static Bytes derive(const Bytes& pass, const Bytes& salt, int id, int iter, size_t n) {
  Bytes out(n);
  CryptoPP::PKCS12_PBKDF<H> kdf;
  kdf.DeriveKey(out.data(), out.size(), static_cast<CryptoPP::byte>(id), pass.data(), pass.size(),
                salt.data(), salt.size(), static_cast<unsigned int>(iter), 0);
  return out;
}

// Prints one record, ended by a blank line. `pass` must already be in two-byte form. `ascii` may
// be null, and its line is then left out, which tells the reading test to skip the ASCII entry
// point.
static void emit(const char* comment, const char* md, const Bytes& pass, const std::string* ascii,
                 const Bytes& salt, int id, int iter, size_t n) {
  // Any name but SHA1 selects SHA-256.
  const Bytes out = std::string(md) == "SHA1" ? derive<CryptoPP::SHA1>(pass, salt, id, iter, n)
                                               : derive<CryptoPP::SHA256>(pass, salt, id, iter, n);
  std::printf("# %s\nMd = %s\nPass = %s\n", comment, md, hex(pass).c_str());
  if (ascii != nullptr) std::printf("Ascii = %s\n", hex(Bytes(ascii->begin(), ascii->end())).c_str());
  std::printf("Salt = %s\nId = %d\nIter = %d\nN = %zu\nOut = %s\n\n", hex(salt).c_str(), id, iter,
              n, hex(out).c_str());
}

int main() {
  std::printf("# PKCS#12 key generation (PKCS #12 v1.0 appendix B.2) computed by Crypto++ %d's\n"
              "# PKCS12_PBKDF, with tests/evp_cipher/tools/gen_pkcs12_kdf.cpp.\n"
              "# Pass is the BMPString password (as PKCS12_key_gen_uni takes it); Ascii, when\n"
              "# present, is the ASCII text it came from (for PKCS12_key_gen_asc).\n\n",
              CRYPTOPP_VERSION);
  const Bytes salt8 = {0x0a, 0x58, 0xcf, 0x64, 0x53, 0x0d, 0x82, 0x3f};
  const std::string smeg = "smeg";
  // The same password and salt are used with id 1 for key, 2 for IV and 3 for MAC bytes. The 24
  // bytes here already exceed one 20-byte SHA-1 output.
  emit("key bytes for 3DES", "SHA1", bmp(smeg), &smeg, salt8, 1, 1, 24);
  emit("IV bytes", "SHA1", bmp(smeg), &smeg, salt8, 2, 1, 8);
  emit("MAC key, 1000 iterations", "SHA1", bmp(smeg), &smeg, salt8, 3, 1000, 20);
  const std::string queeg = "queeg";
  const Bytes salt2 = {0x16, 0x82, 0xc0, 0xfc, 0x5b, 0x3f, 0x7e, 0xc5};
  emit("key bytes, 1000 iterations, two digest blocks", "SHA1", bmp(queeg), &queeg, salt2, 1,
       1000, 40);
  // No password bytes at all, not even a terminator, unlike the next case.
  emit("empty password: I is the salt alone", "SHA1", Bytes{}, nullptr, salt8, 1, 2, 20);
  const std::string empty;
  emit("empty ASCII password: only the two-byte terminator", "SHA1", bmp(empty), &empty, salt8,
       1, 1, 20);
  const Bytes odd = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13};
  // The salt is repeated to fill a 64-byte block: four whole copies make 52 bytes and a fifth is
  // cut after 12.
  emit("odd salt length (13 bytes)", "SHA1", bmp(smeg), &smeg, odd, 1, 3, 45);
  Bytes longsalt(70);
  // The product wraps at 256, so byte 37 is 259 - 256 = 3.
  for (size_t i = 0; i < longsalt.size(); ++i) longsalt[i] = static_cast<unsigned char>(i * 7);
  emit("salt longer than one block (70 bytes)", "SHA1", bmp(queeg), &queeg, longsalt, 2, 2, 64);
  const Bytes ff(64, 0xff);
  emit("all-0xff salt and password: every block update carries through all 64 bytes", "SHA1",
       ff, nullptr, ff, 1, 1, 100);
  // The block is added to as one big-endian number, so a zero in front absorbs the carry that the
  // previous case lets run out.
  Bytes mostly(64, 0xff);
  mostly[0] = 0x00;
  emit("carry stops inside the block (leading zero byte)", "SHA1", mostly, nullptr, mostly, 1,
       2, 70);
  // 65 characters become 132 bytes with the terminator, which spans more than two 64-byte blocks.
  const std::string longpw = "correct horse battery staple, and then some more words to pass 64";
  emit("password longer than one block", "SHA1", bmp(longpw), &longpw, salt8, 1, 5, 32);
  // 70 bytes take three SHA-256 outputs, the last one cut to 6 bytes.
  emit("SHA-256 (v 64, u 32)", "SHA256", bmp(smeg), &smeg, salt8, 1, 10, 70);
  return 0;
}
