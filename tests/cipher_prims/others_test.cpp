// tests/cipher_prims/others_test.cpp: RC2 (RFC 2268), RC4 (RFC 6229), Blowfish (Schneier's
// vectors), CAST5 (RFC 2144 with 128-, 80- and 40-bit keys, and the cryptography_vectors mode
// files) and IDEA (NESSIE and Crypto++ vectors), with the key-schedule edge cases.
#include <gtest/gtest.h>
#include <orvane/blowfish.h>
#include <orvane/cast.h>
#include <orvane/crypto.h>
#include <orvane/idea.h>
#include <orvane/rc2.h>
#include <orvane/rc4.h>

#include <cstring>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "tests/cipher_prims/prims_util.h"
#include "tests/support/vectors.h"

using ov::test::from_hex;
using ov::test::to_hex;
using namespace ov::test::prims;

namespace {

// Blank-line separated stanzas of hex lines (spaces inside a line ignored).
std::vector<std::vector<std::vector<uint8_t>>> load_stanzas(const std::string& path) {
  // Starting with one empty stanza keeps out.back() valid from the first line on. A file that
  // cannot be opened records a failure, skips the loop and gives an empty result.
  std::vector<std::vector<std::vector<uint8_t>>> out(1);
  std::ifstream in(path);
  EXPECT_TRUE(in.good()) << path;
  std::string line;
  while (std::getline(in, line)) {
    std::string hex;
    for (char c : line) {
      if (!std::isspace(static_cast<unsigned char>(c))) hex += c;
    }
    if (hex.empty()) {
      // A new stanza opens only if the current one has lines, so a run of blank lines counts as
      // one separator.
      if (!out.back().empty()) out.emplace_back();
      continue;
    }
    out.back().push_back(from_hex(hex));
  }
  if (out.back().empty()) out.pop_back();
  return out;
}

std::string hex8(const uint8_t* p) { return to_hex(std::vector<uint8_t>(p, p + 8)); }

// Runs one cryptography_vectors mode file through a 64-bit cipher's mode functions.
template <typename Setup, typename Ecb, typename Cbc, typename Cfb, typename Ofb>
int run_mode_file(const std::string& path, Setup setup, Ecb ecb, Cbc cbc, Cfb cfb, Ofb ofb) {
  int checked = 0;
  // The mode is looked up in the whole path, directories included, in lower case. A path with none
  // of the three substrings, such as one ending in "bf-ofb.txt", runs as OFB.
  const bool is_ecb = path.find("ecb") != std::string::npos;
  const bool is_cbc = path.find("cbc") != std::string::npos;
  const bool is_cfb = path.find("cfb") != std::string::npos;
  for (const auto& c : load_rsp(path)) {
    // Stanzas without both fields are skipped and not counted. Callers compare the total with a
    // minimum, so files that yield too few cases cannot pass unnoticed.
    if (!c.f.count("KEY") || !c.f.count("PLAINTEXT")) continue;
    // Any section other than DECRYPT, an absent one included, runs as encryption; DECRYPT swaps
    // the input and the expected output.
    const bool enc = c.section != "DECRYPT";
    setup(c.bytes("KEY"));
    const auto in = c.bytes(enc ? "PLAINTEXT" : "CIPHERTEXT");
    const auto want = c.bytes(enc ? "CIPHERTEXT" : "PLAINTEXT");
    std::vector<uint8_t> out(in.size());
    // The feedback calls keep their running state in iv and num, so each case gets fresh ones. A
    // case with no IV field keeps eight zero bytes.
    std::vector<uint8_t> iv(8, 0);
    if (c.f.count("IV")) iv = c.bytes("IV");
    int num = 0;
    if (is_ecb) {
      // ECB takes one 8-byte block per call, so the input must be whole blocks: a 16-byte text
      // needs calls at offsets 0 and 8.
      for (size_t i = 0; i < in.size(); i += 8) ecb(&in[i], &out[i], enc);
    } else if (is_cbc) {
      cbc(in.data(), out.data(), static_cast<long>(in.size()), iv.data(), enc);
    } else if (is_cfb) {
      cfb(in.data(), out.data(), static_cast<long>(in.size()), iv.data(), &num, enc);
    } else {
      ofb(in.data(), out.data(), static_cast<long>(in.size()), iv.data(), &num);
    }
    EXPECT_EQ(to_hex(out), to_hex(want)) << c.where;
    ++checked;
  }
  return checked;
}

}  // namespace

// RFC 2268 section 5, as kept in Crypto++'s rc2val.dat: key length, effective bits, key,
// plaintext, ciphertext.
TEST(Rc2Vectors, Rfc2268) {
  const auto st = load_stanzas(std::string(kCryptoppData) + "rc2val.dat");
  ASSERT_GE(st.size(), 8u);
  // Each stanza is copied because its key lines are joined in place. With six lines, s[3] is
  // appended to s[2] and erased, so plaintext and ciphertext move from indexes 4 and 5 down to 3
  // and 4.
  for (auto s : st) {
    // A long key continues on the next line.
    while (s.size() > 5) {
      s[2].insert(s[2].end(), s[3].begin(), s[3].end());
      s.erase(s.begin() + 3);
    }
    // The stated length must match the joined key, or RC2_set_key would be told a size that the
    // buffer does not have.
    ASSERT_EQ(s[2].size(), s[0][0]);
    RC2_KEY k;
    RC2_set_key(&k, s[0][0], s[2].data(), s[1][0]);
    uint8_t out[8];
    RC2_ecb_encrypt(s[3].data(), out, &k, RC2_ENCRYPT);
    EXPECT_EQ(hex8(out), to_hex(s[4])) << to_hex(s[2]);
    RC2_ecb_encrypt(out, out, &k, RC2_DECRYPT);
    EXPECT_EQ(hex8(out), to_hex(s[3]));
  }
}

TEST(Rc2, KeyLengthAndBitsLimits) {
  const auto key = random_bytes(200, 20);
  RC2_KEY a, b;
  RC2_set_key(&a, 0 + 16, key.data(), 0);
  RC2_set_key(&b, 16, key.data(), 1024);
  EXPECT_EQ(0, std::memcmp(&a, &b, sizeof(a)));  // bits 0 behaves as 1024
  // b still holds the 1024-bit schedule, so 5000 bits must be cut down to that same limit.
  RC2_set_key(&a, 16, key.data(), 5000);
  EXPECT_EQ(0, std::memcmp(&a, &b, sizeof(a)));
  RC2_set_key(&a, 200, key.data(), 64);
  RC2_set_key(&b, 128, key.data(), 64);
  EXPECT_EQ(0, std::memcmp(&a, &b, sizeof(a)));  // only 128 key bytes count
  RC2_set_key(&a, 0, nullptr, 64);               // no key bytes: defined, not a crash
  // The word form: bytes 0..3 and 4..7 as little-endian words.
  RC2_set_key(&a, 8, key.data(), 63);
  uint8_t blk[8] = {1, 2, 3, 4, 5, 6, 7, 8}, out[8];
  RC2_ecb_encrypt(blk, out, &a, RC2_ENCRYPT);
  unsigned long w[2] = {0x04030201ul, 0x08070605ul};
  RC2_encrypt(w, &a);
  // out[3] is widened before its shift. As an int, a byte of 0x80 or more shifted by 24 would turn
  // negative and fill the upper half of a 64-bit unsigned long with ones.
  EXPECT_EQ(w[0], static_cast<unsigned long>(out[0] | out[1] << 8 | out[2] << 16) |
                      (static_cast<unsigned long>(out[3]) << 24));
  RC2_decrypt(w, &a);
  EXPECT_EQ(w[1], 0x08070605ul);
}

// RFC 6229 keystreams at the listed offsets, for both key forms.
TEST(Rc4Vectors, Rfc6229BothKeyForms) {
  const uint32_t saved = ORVANE_ia32cap;
  int checked = 0;
  // Bit 28 selects the key form that RC4_set_key builds. Clearing it and then setting it runs both
  // forms whatever the initial value was.
  for (const uint32_t cap : {saved & ~(1u << 28), saved | (1u << 28)}) {
    ORVANE_ia32cap = cap;
    for (const char* bits : {"40", "56", "64", "80", "128", "192", "256"}) {
      const std::string path = std::string(kNistDir) + "ARC4/rfc-6229-" + bits + ".txt";
      for (const auto& c : load_rsp(path)) {
        if (!c.f.count("KEY")) continue;
        const auto key = c.bytes("KEY"), ct = c.bytes("CIPHERTEXT");
        const size_t off = std::stoul(c.f.at("OFFSET"));
        RC4_KEY k;
        RC4_set_key(&k, static_cast<int>(key.size()), key.data());
        // The int form holds a permutation of 0 to 255, so data[64] cannot be 0xffffffff there.
        // That value marks the other form and must appear exactly when bit 28 is set.
        EXPECT_EQ(k.data[64] == 0xffffffffu, (cap & (1u << 28)) != 0);
        // Enciphering zeros yields the keystream itself. For offset 16 the first call produces
        // bytes 0 to 15, and the second carries on from the state in k with bytes 16 to 31, the
        // ones compared. For offset 0 the first call has length 0 and must leave the state as it
        // was.
        std::vector<uint8_t> zeros(off + 16, 0), out(off + 16);
        RC4(&k, off, zeros.data(), out.data());
        RC4(&k, 16, zeros.data() + off, out.data() + off);
        EXPECT_EQ(to_hex(std::vector<uint8_t>(out.begin() + static_cast<long>(off), out.end())),
                  to_hex(ct))
            << c.where;
        ++checked;
      }
    }
  }
  // The capability word is global, so later tests would see the forced bit if it were not put
  // back. A failed EXPECT in the loop does not return, so this line is still reached.
  ORVANE_ia32cap = saved;
  EXPECT_GT(checked, 200);
  EXPECT_STREQ(RC4_options(), "rc4(idx,int)");
}

TEST(BfVectors, SchneierModes) {
  // The lambdas share this schedule by reference: setup rewrites it for each case and the mode
  // calls then read it, so setup has to run first.
  BF_KEY k;
  int checked = 0;
  for (const char* f : {"bf-ecb.txt", "bf-cbc.txt", "bf-cfb.txt", "bf-ofb.txt"}) {
    checked += run_mode_file(
        std::string(kNistDir) + "Blowfish/" + f,
        [&](const std::vector<uint8_t>& key) {
          BF_set_key(&k, static_cast<int>(key.size()), key.data());
        },
        [&](const uint8_t* in, uint8_t* out, bool enc) { BF_ecb_encrypt(in, out, &k, enc); },
        [&](const uint8_t* in, uint8_t* out, long n, uint8_t* iv, bool enc) {
          BF_cbc_encrypt(in, out, n, &k, iv, enc);
        },
        [&](const uint8_t* in, uint8_t* out, long n, uint8_t* iv, int* num, bool enc) {
          BF_cfb64_encrypt(in, out, n, &k, iv, num, enc);
        },
        [&](const uint8_t* in, uint8_t* out, long n, uint8_t* iv, int* num) {
          BF_ofb64_encrypt(in, out, n, &k, iv, num);
        });
  }
  EXPECT_GT(checked, 30);
}

TEST(Bf, KeyLimitAndWordForm) {
  const auto key = random_bytes(100, 21);
  BF_KEY a, b;
  BF_set_key(&a, 100, key.data());
  BF_set_key(&b, 72, key.data());
  EXPECT_EQ(0, std::memcmp(&a, &b, sizeof(a)));  // bytes past 72 do not count
  // Blowfish mixes the key cyclically into 18 words, which is 72 bytes. With a 71-byte key the
  // last of those comes from key[0] instead of key[71], so the schedules differ as long as these
  // two bytes do.
  BF_set_key(&b, 71, key.data());
  EXPECT_NE(0, std::memcmp(&a, &b, sizeof(a)));
  uint8_t blk[8] = {1, 2, 3, 4, 5, 6, 7, 8}, out[8];
  BF_ecb_encrypt(blk, out, &a, BF_ENCRYPT);
  // Blowfish words are big-endian, unlike those of RC2: bytes 1, 2, 3, 4 give 0x01020304.
  BF_LONG w[2] = {0x01020304u, 0x05060708u};
  BF_encrypt(w, &a);
  EXPECT_EQ(w[0], (BF_LONG{out[0]} << 24) | (BF_LONG{out[1]} << 16) | (BF_LONG{out[2]} << 8) |
                      out[3]);
  BF_decrypt(w, &a);
  EXPECT_EQ(w[1], 0x05060708u);
  EXPECT_STREQ(BF_options(), "blowfish(idx)");
}

// RFC 2144 appendix B.1 (Crypto++'s cast128v.dat): 128-, 80- and 40-bit keys.
TEST(CastVectors, Rfc2144AndModes) {
  const auto st = load_stanzas(std::string(kCryptoppData) + "cast128v.dat");
  ASSERT_EQ(st.size(), 3u);
  for (const auto& s : st) {
    CAST_KEY k;
    // The byte length selects the variant: 16, 10 and 5 bytes for the three stanzas, the last two
    // with the reduced round count.
    CAST_set_key(&k, static_cast<int>(s[0].size()), s[0].data());
    uint8_t out[8];
    CAST_ecb_encrypt(s[1].data(), out, &k, CAST_ENCRYPT);
    EXPECT_EQ(hex8(out), to_hex(s[2])) << s[0].size();
    CAST_ecb_encrypt(out, out, &k, CAST_DECRYPT);
    EXPECT_EQ(hex8(out), to_hex(s[1]));
  }
  CAST_KEY k;
  int checked = 0;
  for (const char* f : {"cast5-ecb.txt", "cast5-cbc.txt", "cast5-cfb.txt", "cast5-ofb.txt"}) {
    checked += run_mode_file(
        std::string(kNistDir) + "CAST5/" + f,
        [&](const std::vector<uint8_t>& key) {
          CAST_set_key(&k, static_cast<int>(key.size()), key.data());
        },
        [&](const uint8_t* in, uint8_t* out, bool enc) { CAST_ecb_encrypt(in, out, &k, enc); },
        [&](const uint8_t* in, uint8_t* out, long n, uint8_t* iv, bool enc) {
          CAST_cbc_encrypt(in, out, n, &k, iv, enc);
        },
        [&](const uint8_t* in, uint8_t* out, long n, uint8_t* iv, int* num, bool enc) {
          CAST_cfb64_encrypt(in, out, n, &k, iv, num, enc);
        },
        [&](const uint8_t* in, uint8_t* out, long n, uint8_t* iv, int* num) {
          CAST_ofb64_encrypt(in, out, n, &k, iv, num);
        });
  }
  EXPECT_GT(checked, 10);
}

TEST(Cast, ShortKeysRunTwelveRounds) {
  const uint8_t key[17] = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 17};
  CAST_KEY k;
  // The boundary is 80 bits: 10 bytes set short_key and 11 clear it. The record is reused, so the
  // flag has to be written in both cases.
  CAST_set_key(&k, 10, key);
  EXPECT_EQ(k.short_key, 1);
  CAST_set_key(&k, 11, key);
  EXPECT_EQ(k.short_key, 0);
  // A 10-byte key is the same schedule as the key zero-padded to 16 bytes, but with 12 rounds.
  uint8_t padded[16] = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10};
  CAST_KEY k10, k16;
  CAST_set_key(&k10, 10, key);
  CAST_set_key(&k16, 16, padded);
  // Only data is compared, since short_key has to differ: 1 for k10 and 0 for k16. With equal
  // subkeys, the differing ciphertexts below come from the round count.
  EXPECT_EQ(0, std::memcmp(k10.data, k16.data, sizeof(k10.data)));
  uint8_t blk[8] = {}, a[8], b[8];
  CAST_ecb_encrypt(blk, a, &k10, CAST_ENCRYPT);
  CAST_ecb_encrypt(blk, b, &k16, CAST_ENCRYPT);
  EXPECT_NE(0, std::memcmp(a, b, 8));
  CAST_set_key(&k, 17, key);
  CAST_set_key(&k16, 16, key);
  EXPECT_EQ(0, std::memcmp(&k, &k16, sizeof(k)));  // only 16 bytes count
}

TEST(IdeaVectors, NessieCryptoppAndModes) {
  int checked = 0;
  // Crypto++'s ideaval.dat: key, plaintext, ciphertext.
  for (const auto& l : load_cryptopp_lines("ideaval.dat")) {
    // IDEA has one block function for both directions. Passing the inverse schedule dk is what
    // makes it decrypt, and dk is derived from ek, so ek must be set first.
    IDEA_KEY_SCHEDULE ek, dk;
    idea_set_encrypt_key(l[0].data(), &ek);
    idea_set_decrypt_key(&ek, &dk);
    uint8_t out[8];
    idea_ecb_encrypt(l[1].data(), out, &ek);
    EXPECT_EQ(hex8(out), to_hex(l[2])) << to_hex(l[0]);
    idea_ecb_encrypt(out, out, &dk);
    EXPECT_EQ(hex8(out), to_hex(l[1]));
    ++checked;
  }
  IDEA_KEY_SCHEDULE ek, dk;
  for (const char* f : {"idea-ecb.txt", "idea-cbc.txt", "idea-cfb.txt", "idea-ofb.txt"}) {
    checked += run_mode_file(
        std::string(kNistDir) + "IDEA/" + f,
        [&](const std::vector<uint8_t>& key) {
          idea_set_encrypt_key(key.data(), &ek);
          idea_set_decrypt_key(&ek, &dk);
        },
        [&](const uint8_t* in, uint8_t* out, bool enc) { idea_ecb_encrypt(in, out, enc ? &ek : &dk); },
        [&](const uint8_t* in, uint8_t* out, long n, uint8_t* iv, bool enc) {
          idea_cbc_encrypt(in, out, n, enc ? &ek : &dk, iv, enc);
        },
        [&](const uint8_t* in, uint8_t* out, long n, uint8_t* iv, int* num, bool enc) {
          // CFB and OFB encipher the feedback register in both directions, so they take ek even
          // when decrypting, while ECB and CBC switch to dk.
          idea_cfb64_encrypt(in, out, n, &ek, iv, num, enc);
        },
        [&](const uint8_t* in, uint8_t* out, long n, uint8_t* iv, int* num) {
          idea_ofb64_encrypt(in, out, n, &ek, iv, num);
        });
  }
  EXPECT_GT(checked, 100);
  // The inverse schedule may overwrite its own input.
  const auto key = random_bytes(16, 22);
  idea_set_encrypt_key(key.data(), &ek);
  idea_set_decrypt_key(&ek, &dk);
  // The copy is inverted in place and compared with dk, which was built in a separate buffer.
  // Overwriting a subkey before it had been read would make the two differ.
  IDEA_KEY_SCHEDULE same = ek;
  idea_set_decrypt_key(&same, &same);
  EXPECT_EQ(0, std::memcmp(&same, &dk, sizeof(dk)));
  EXPECT_STREQ(idea_options(), "idea(int)");
}

// Every 64-bit cipher's CFB64/OFB64 stream split at 1, 3 and 100 bytes equals the one-shot call.
TEST(Block64, FeedbackStreamsSplitAnywhere) {
  const auto key = random_bytes(16, 23);
  const auto msg = random_bytes(104, 24);
  RC2_KEY rc2;
  RC2_set_key(&rc2, 16, key.data(), 128);
  BF_KEY bf;
  BF_set_key(&bf, 16, key.data());
  CAST_KEY cast;
  CAST_set_key(&cast, 16, key.data());
  IDEA_KEY_SCHEDULE idea;
  idea_set_encrypt_key(key.data(), &idea);
  for (int alg = 0; alg < 4; ++alg) {
    for (int ofb = 0; ofb < 2; ++ofb) {
      // The pair of loop counters picks the call: alg 2 with ofb 1 gives 5, which is CAST in OFB
      // mode.
      auto run = [&](const uint8_t* in, uint8_t* out, long n, uint8_t* iv, int* num) {
        switch (alg * 2 + ofb) {
          case 0: RC2_cfb64_encrypt(in, out, n, &rc2, iv, num, 1); break;
          case 1: RC2_ofb64_encrypt(in, out, n, &rc2, iv, num); break;
          case 2: BF_cfb64_encrypt(in, out, n, &bf, iv, num, 1); break;
          case 3: BF_ofb64_encrypt(in, out, n, &bf, iv, num); break;
          case 4: CAST_cfb64_encrypt(in, out, n, &cast, iv, num, 1); break;
          case 5: CAST_ofb64_encrypt(in, out, n, &cast, iv, num); break;
          case 6: idea_cfb64_encrypt(in, out, n, &idea, iv, num, 1); break;
          default: idea_ofb64_encrypt(in, out, n, &idea, iv, num); break;
        }
      };
      uint8_t iv1[8] = {7, 6, 5, 4, 3, 2, 1, 0}, iv2[8] = {7, 6, 5, 4, 3, 2, 1, 0};
      std::vector<uint8_t> whole(104), pieces(104);
      int num = 0;
      run(msg.data(), whole.data(), 104, iv1, &num);
      num = 0;
      // num is the position inside the current 8-byte keystream block. It goes from 0 to 1 to 4,
      // then the 100-byte call uses the 4 bytes left over and 12 whole blocks. That makes 104
      // bytes, or 13 blocks, so num must end at 0. Losing num or the IV between calls would break
      // the match.
      run(msg.data(), pieces.data(), 1, iv2, &num);
      run(msg.data() + 1, pieces.data() + 1, 3, iv2, &num);
      run(msg.data() + 4, pieces.data() + 4, 100, iv2, &num);
      EXPECT_EQ(whole, pieces) << alg << " " << ofb;
      EXPECT_EQ(num, 0);
    }
  }
}
