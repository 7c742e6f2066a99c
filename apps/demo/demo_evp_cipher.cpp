// apps/demo/demo_evp_cipher.cpp: the EVP cipher layer and password-based encryption: a file is
// encrypted with AES-256-CBC under a key derived from a password (PBKDF2-HMAC-SHA1, random
// salt), the ciphertext is base64-encoded into a second file, and both steps are reversed.
#include <orvane/evp.h>
#include <orvane/rand.h>

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "apps/app.h"

namespace {

using Bytes = std::vector<unsigned char>;

// A fixed text goes to a temporary file, is read back, encrypted, stored as base64 with its salt
// in front, then read again and reversed, and the result is compared with the plaintext. Both
// directions run through crypt, which derives key and IV afresh from the password and salt, so
// nothing but the salt has to travel with the ciphertext. A failed step makes the demo return 1.
const char kPassword[] = "correct horse battery staple";
// The count isn't stored in the output file, so encryption and decryption must share this
// constant: another value gives another key and IV.
constexpr int kIterations = 10000;

// A file that can't be opened yields an empty vector, not an error.
Bytes read_all(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return Bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

// An existing file is truncated. The stream closes on return, so a read_all that follows sees all
// the bytes.
void write_all(const std::string& path, const Bytes& b) {
  std::ofstream out(path, std::ios::binary);
  out.write(reinterpret_cast<const char*>(b.data()), static_cast<std::streamsize>(b.size()));
}

// Keys a context from the password and salt, then runs the data through it.
bool crypt(bool enc, const Bytes& salt, const Bytes& in, Bytes* out) {
  // Sized for the largest cipher; AES-256-CBC fills 48 bytes, the first 32 being the key and the
  // last 16 the IV.
  unsigned char keyiv[EVP_MAX_KEY_LENGTH + EVP_MAX_IV_LENGTH];
  const EVP_CIPHER* c = EVP_aes_256_cbc();
  const int klen = EVP_CIPHER_key_length(c), ivlen = EVP_CIPHER_iv_length(c);
  // The -1 stands for a NUL-terminated password. SHA-1 gives 20 bytes a block, so 48 bytes take
  // three PBKDF2 blocks (20 + 20 + 8).
  if (!PKCS5_PBKDF2_HMAC_SHA1(kPassword, -1, salt.data(), static_cast<int>(salt.size()),
                              kIterations, klen + ivlen, keyiv))
    return false;
  EVP_CIPHER_CTX* ctx = EVP_CIPHER_CTX_new();
  bool ok = EVP_CipherInit_ex(ctx, c, nullptr, keyiv, keyiv + klen, enc ? 1 : 0) != 0;
  // Encryption may add up to one block of padding, so the buffer starts larger than the input and
  // is cut to l1 + l2 below.
  out->assign(in.size() + 2 * EVP_MAX_BLOCK_LENGTH, 0);
  int l1 = 0, l2 = 0;
  ok = ok && EVP_CipherUpdate(ctx, out->data(), &l1, in.data(), static_cast<int>(in.size()));
  // Final writes the padded last block when encrypting, and checks and strips the padding when
  // decrypting. The && chain skips it after a failure yet still reaches the free.
  ok = ok && EVP_CipherFinal_ex(ctx, out->data() + l1, &l2);
  out->resize(ok ? static_cast<size_t>(l1 + l2) : 0);
  EVP_CIPHER_CTX_free(ctx);
  return ok;
}

std::string base64(const Bytes& in) {
  EVP_ENCODE_STATE st;
  EVP_EncodeInit(&st);
  // Base64 turns 3 bytes into 4 characters plus line breaks, so twice the input plus 80 leaves
  // room even for short inputs.
  std::string text(in.size() * 2 + 80, '\0');
  int l1 = 0, l2 = 0;
  auto* out = reinterpret_cast<unsigned char*>(text.data());
  EVP_EncodeUpdate(&st, out, &l1, in.data(), static_cast<int>(in.size()));
  EVP_EncodeFinal(&st, out + l1, &l2);
  text.resize(static_cast<size_t>(l1 + l2));
  return text;
}

bool unbase64(const std::string& text, Bytes* out) {
  EVP_ENCODE_STATE st;
  EVP_DecodeInit(&st);
  out->assign(text.size() + 80, 0);
  int l1 = 0, l2 = 0;
  const int rv = EVP_DecodeUpdate(&st, out->data(), &l1,
                                  reinterpret_cast<const unsigned char*>(text.data()),
                                  static_cast<int>(text.size()));
  // A negative result is malformed input, 0 means the end of the data was seen, and a positive one
  // leaves the ending to DecodeFinal. On failure *out keeps its oversized buffer, so callers must
  // test the result first.
  if (rv < 0) return false;
  if (rv > 0 && EVP_DecodeFinal(&st, out->data() + l1, &l2) < 0) return false;
  out->resize(static_cast<size_t>(l1 + l2));
  return true;
}

int demo_evp_cipher() {
  const std::filesystem::path dir = std::filesystem::temp_directory_path();
  const std::string plain_path = (dir / "orvane_demo_plain.txt").string();
  const std::string b64_path = (dir / "orvane_demo_cipher.b64").string();
  const std::string text =
      "The EVP layer encrypts this file under a password-derived key.\n"
      "Salt 16 random bytes, PBKDF2-HMAC-SHA1 with 10000 iterations, AES-256-CBC.\n";
  write_all(plain_path, Bytes(text.begin(), text.end()));

  Bytes salt(16);
  if (RAND_bytes(salt.data(), 16) <= 0) RAND_pseudo_bytes(salt.data(), 16);
  Bytes plain = read_all(plain_path), ct;
  if (!crypt(true, salt, plain, &ct)) return 1;
  // The file carries the salt in front of the ciphertext.
  Bytes blob(salt);
  // The 138 bytes of text pad to 144, so the blob is 16 + 144 = 160 bytes.
  blob.insert(blob.end(), ct.begin(), ct.end());
  const std::string encoded = base64(blob);
  write_all(b64_path, Bytes(encoded.begin(), encoded.end()));
  std::printf("  %s: %zu bytes of text\n", plain_path.c_str(), plain.size());
  std::printf("  %s: %zu bytes of ciphertext as %zu characters of base64:\n", b64_path.c_str(),
              ct.size(), encoded.size());
  std::printf("%s", encoded.c_str());

  const Bytes stored = read_all(b64_path);
  Bytes decoded, back;
  // The size test must come before the slices at offset 16, which would run past the end of a
  // shorter buffer.
  if (!unbase64(std::string(stored.begin(), stored.end()), &decoded) || decoded.size() < 16)
    return 1;
  // Decryption takes the salt from the file, not from the variable above, which shows that the
  // file and the password suffice.
  const Bytes salt2(decoded.begin(), decoded.begin() + 16);
  if (!crypt(false, salt2, Bytes(decoded.begin() + 16, decoded.end()), &back)) return 1;
  const bool same = back == plain;
  std::printf("  decoded and decrypted: %s\n", same ? "identical to the original" : "MISMATCH");
  std::remove(plain_path.c_str());
  std::remove(b64_path.c_str());
  return same ? 0 : 1;
}

}  // namespace

OV_DEMO_STEP(90, "EVP ciphers, password-based keys and base64", demo_evp_cipher);
