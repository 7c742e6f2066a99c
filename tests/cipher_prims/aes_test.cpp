// tests/cipher_prims/aes_test.cpp: AES against FIPS 197, the NIST AESAVS and SP 800-38A response
// files and RFC 3686 CTR, plus the mode conventions (partial blocks, split streams, counter
// wrap) and IGE. The whole binary also runs with ORVANE_CIPHER_PORTABLE set (see CMakeLists.txt),
// so each test covers the AES-NI path and the portable path.
#include <gtest/gtest.h>
#include <orvane/aes.h>

#include <cstring>
#include <string>
#include <vector>

#include "tests/cipher_prims/prims_util.h"
#include "tests/support/vectors.h"

using ov::test::from_hex;
using ov::test::to_hex;
using namespace ov::test::prims;

namespace {

// Packs a string of binary digits into bytes, first digit in the highest bit, so "101" becomes
// 0xa0. The size rounds up, so 9 digits take 2 bytes, and the unused low bits stay zero.
std::vector<uint8_t> bits_to_bytes(const std::string& bits) {
  std::vector<uint8_t> v((bits.size() + 7) / 8, 0);
  for (size_t i = 0; i < bits.size(); ++i) {
    if (bits[i] == '1') v[i / 8] |= static_cast<uint8_t>(0x80 >> (i % 8));
  }
  return v;
}

}  // namespace

// FIPS 197 appendix C: the example vectors for the three key sizes.
TEST(AesVectors, Fips197AppendixC) {
  const auto pt = from_hex("00112233445566778899aabbccddeeff");
  const struct {
    const char* key;
    const char* ct;
  } cases[] = {
      {"000102030405060708090a0b0c0d0e0f", "69c4e0d86a7b0430d8cdb78070b4c55a"},
      {"000102030405060708090a0b0c0d0e0f1011121314151617", "dda97ca4864cdfe06eaf70a0ec0d7191"},
      {"000102030405060708090a0b0c0d0e0f101112131415161718191a1b1c1d1e1f",
       "8ea2b7ca516745bfeafc49904b496089"},
  };
  for (const auto& c : cases) {
    const auto key = from_hex(c.key);
    AES_KEY ek, dk;
    ASSERT_EQ(AES_set_encrypt_key(key.data(), static_cast<int>(key.size() * 8), &ek), 0);
    ASSERT_EQ(AES_set_decrypt_key(key.data(), static_cast<int>(key.size() * 8), &dk), 0);
    // The round count follows from the key length in 32-bit words plus 6: 16, 24 and 32 bytes give
    // 10, 12 and 14.
    EXPECT_EQ(ek.rounds, static_cast<int>(key.size() / 4 + 6));
    uint8_t out[16];
    AES_encrypt(pt.data(), out, &ek);
    EXPECT_EQ(to_hex(std::vector<uint8_t>(out, out + 16)), c.ct);
    // Input and output are the same buffer, so this also checks that a block can be decrypted in
    // place.
    AES_decrypt(out, out, &dk);
    EXPECT_EQ(to_hex(std::vector<uint8_t>(out, out + 16)), to_hex(pt));
  }
  // The schedule holds FIPS 197 words: w[4] of the 128-bit example key is d6aa74fd.
  AES_KEY k;
  const auto key = from_hex("2b7e151628aed2a6abf7158809cf4f3c");
  ASSERT_EQ(AES_set_encrypt_key(key.data(), 128, &k), 0);
  // The words are stored as numbers with the first key byte highest, so bytes 2b 7e 15 16 read as
  // 0x2b7e1516 on a little-endian machine too. A 128-bit key expands to 4 * 11 = 44 words, which
  // makes index 43 the last.
  EXPECT_EQ(k.rd_key[0], 0x2b7e1516u);
  EXPECT_EQ(k.rd_key[4], 0xa0fafe17u);
  EXPECT_EQ(k.rd_key[43], 0xb6630ca6u);
}

TEST(AesVectors, NistResponseFiles) {
  const std::string dir = std::string(kNistDir) + "AES/";
  int checked = 0;
  for (const char* size : {"128", "192", "256"}) {
    for (const char* base : {"ECB/ECBGFSbox", "ECB/ECBKeySbox", "ECB/ECBVarKey", "ECB/ECBVarTxt",
                             "ECB/ECBMMT", "CBC/CBCMMT", "CBC/CBCVarTxt", "CFB/CFB128MMT",
                             "CFB/CFB128VarKey", "CFB/CFB8MMT", "CFB/CFB1MMT", "OFB/OFBMMT",
                             "OFB/OFBGFSbox"}) {
      const std::string name = std::string(base) + size + ".rsp";
      // The first three letters choose the mode, which puts all the CFB widths under "CFB". The
      // two flags below separate the 1-bit and 8-bit files, and their branches must come before
      // the general CFB one.
      const std::string mode = std::string(base).substr(0, 3);
      // The M is needed: "CFB1" alone would also match the CFB128 files.
      const bool cfb1 = name.find("CFB1M") != std::string::npos;
      const bool cfb8 = name.find("CFB8") != std::string::npos;
      for (const auto& c : load_rsp(dir + name)) {
        if (!c.f.count("KEY")) continue;
        const bool enc = c.section == "ENCRYPT";
        const auto key = c.bytes("KEY");
        const int bits = static_cast<int>(key.size() * 8);
        AES_KEY ks;
        // Only ECB and CBC decryption run the inverse cipher. CFB and OFB encrypt their feedback
        // block in both directions, so they take the encryption schedule even when decrypting.
        const bool need_dec = !enc && (mode == "ECB" || mode == "CBC");
        ASSERT_EQ(need_dec ? AES_set_decrypt_key(key.data(), bits, &ks)
                           : AES_set_encrypt_key(key.data(), bits, &ks),
                  0);
        std::vector<uint8_t> iv(16, 0);
        if (c.f.count("IV")) iv = c.bytes("IV");
        const std::string in_key = enc ? "PLAINTEXT" : "CIPHERTEXT";
        const std::string out_key = enc ? "CIPHERTEXT" : "PLAINTEXT";
        if (cfb1) {
          const std::string in_bits = c.f.at(in_key), want_bits = c.f.at(out_key);
          const auto in = bits_to_bytes(in_bits);
          // Starting from zero keeps the unused bits of the last byte equal to those in the packed
          // expected value when the bit count is not a multiple of 8.
          std::vector<uint8_t> out(in.size(), 0);
          int num = 0;
          // The length for this mode is a count of bits, so the size of the digit string is passed
          // and not the size of the packed buffer.
          AES_cfb1_encrypt(in.data(), out.data(), in_bits.size(), &ks, iv.data(), &num, enc);
          EXPECT_EQ(to_hex(out), to_hex(bits_to_bytes(want_bits))) << c.where;
          ++checked;
          continue;
        }
        const auto in = c.bytes(in_key), want = c.bytes(out_key);
        std::vector<uint8_t> out(in.size());
        int num = 0;
        if (mode == "ECB") {
          // The ECB call handles a single block, so the loop steps through longer messages itself.
          for (size_t i = 0; i < in.size(); i += 16) AES_ecb_encrypt(&in[i], &out[i], &ks, enc);
        } else if (mode == "CBC") {
          AES_cbc_encrypt(in.data(), out.data(), in.size(), &ks, iv.data(), enc);
        } else if (cfb8) {
          AES_cfb8_encrypt(in.data(), out.data(), in.size(), &ks, iv.data(), &num, enc);
        } else if (mode == "CFB") {
          AES_cfb128_encrypt(in.data(), out.data(), in.size(), &ks, iv.data(), &num, enc);
        } else {
          AES_ofb128_encrypt(in.data(), out.data(), in.size(), &ks, iv.data(), &num);
        }
        EXPECT_EQ(to_hex(out), to_hex(want)) << c.where;
        ++checked;
      }
    }
  }
  // Without a minimum count the test would pass with nothing compared if the files failed to load
  // or parse.
  EXPECT_GT(checked, 1500);
}

// RFC 3686 AES-CTR vectors (full 16-byte counter blocks given as IV).
TEST(AesVectors, Rfc3686Ctr) {
  int checked = 0;
  for (const char* size : {"128", "192", "256"}) {
    const std::string path = std::string(kNistDir) + "AES/CTR/aes-" + size + "-ctr.txt";
    for (const auto& c : load_rsp(path)) {
      if (!c.f.count("KEY")) continue;
      const auto key = c.bytes("KEY"), pt = c.bytes("PLAINTEXT"), ct = c.bytes("CIPHERTEXT");
      // This is a modifiable copy because the call advances the counter block as it goes.
      auto ctr = c.bytes("IV");
      AES_KEY ks;
      ASSERT_EQ(AES_set_encrypt_key(key.data(), static_cast<int>(key.size() * 8), &ks), 0);
      // ecount holds the current keystream block and num the bytes of it already used. A new
      // stream starts with num at 0.
      uint8_t ecount[16] = {};
      unsigned num = 0;
      std::vector<uint8_t> out(pt.size());
      AES_ctr128_encrypt(pt.data(), out.data(), pt.size(), &ks, ctr.data(), ecount, &num);
      EXPECT_EQ(to_hex(out), to_hex(ct)) << c.where;
      ++checked;
    }
  }
  // Like the count above, this keeps an empty load from passing.
  EXPECT_GE(checked, 9);
}

// A null pointer gives -1 and a key size other than 128, 192 or 256 bits gives -2.
TEST(Aes, KeySetupErrors) {
  uint8_t key[32] = {};
  AES_KEY k;
  EXPECT_EQ(AES_set_encrypt_key(key, 160, &k), -2);
  EXPECT_EQ(AES_set_decrypt_key(key, 64, &k), -2);
  EXPECT_EQ(AES_set_encrypt_key(nullptr, 128, &k), -1);
  EXPECT_EQ(AES_set_encrypt_key(key, 128, nullptr), -1);
  EXPECT_EQ(AES_set_decrypt_key(nullptr, 160, &k), -1);  // the pointer check comes first
  EXPECT_STREQ(AES_options(), "aes(partial)");
}

TEST(Aes, CtrCounterWrapsAndStreamSplits) {
  uint8_t key[16] = {1, 2, 3};
  AES_KEY k;
  ASSERT_EQ(AES_set_encrypt_key(key, 128, &k), 0);
  uint8_t ctr[16], ecount[16] = {};
  // Adding one to an all-ones counter carries through all 16 bytes, so one block of input must
  // leave it at zero. That block is used up, so num is back at 0.
  std::memset(ctr, 0xff, 16);
  unsigned num = 0;
  uint8_t in[16] = {}, out[16];
  AES_ctr128_encrypt(in, out, 16, &k, ctr, ecount, &num);
  EXPECT_EQ(to_hex(std::vector<uint8_t>(ctr, ctr + 16)), std::string(32, '0'));
  EXPECT_EQ(num, 0u);

  // Any split of a CTR stream equals the one-shot stream, through the bulk path and the bytes.
  // Counters: the low 64-bit word about to wrap (the 128-bit kernel takes the carry), and a
  // last byte that carries inside and between steps of the wide kernels.
  const auto msg = random_bytes(1000, 11);
  // 1000 bytes use 63 counter values. From f0 the last byte carries after 16 blocks and takes the
  // whole low half with it into the upper 64 bits. From e8 it carries after 24 blocks.
  for (const uint8_t low : {0xf0, 0xe8}) {
    std::vector<uint8_t> whole(1000), pieces(1000);
    uint8_t c1[16] = {0, 0, 0, 0, 0, 0, 0, 0, 0xff, 0xff, 0xff, 0xff, 0xff, 0xff, 0xff, low};
    // With 0x12 in byte 8 the carry stops there, turning it into 0x13, so this case leaves the
    // upper 64 bits alone.
    if (low == 0xe8) c1[8] = 0x12;
    uint8_t c2[16];
    std::memcpy(c2, c1, 16);
    num = 0;
    AES_ctr128_encrypt(msg.data(), whole.data(), 1000, &k, c1, ecount, &num);
    EXPECT_EQ(num, 1000u % 16);
    num = 0;
    size_t off = 0;
    // The pieces add up to 1000, and after the first one each call starts inside a block, at
    // offsets such as 1, 4 and 104. The stream continues correctly only if ecount, num and c2
    // carry over between calls.
    for (size_t piece : {1, 3, 100, 17, 256, 129, 494}) {
      AES_ctr128_encrypt(msg.data() + off, pieces.data() + off, piece, &k, c2, ecount, &num);
      off += piece;
    }
    ASSERT_EQ(off, 1000u);
    EXPECT_EQ(whole, pieces) << int{low};
    // Equal output is not enough: both ways must also leave the same counter for whoever continues
    // the stream.
    EXPECT_EQ(0, std::memcmp(c1, c2, 16)) << int{low};
  }
}

TEST(Aes, CbcPartialBlocksInPlaceAndFeedbackSplits) {
  const auto key = random_bytes(32, 12);
  AES_KEY ek, dk;
  ASSERT_EQ(AES_set_encrypt_key(key.data(), 256, &ek), 0);
  ASSERT_EQ(AES_set_decrypt_key(key.data(), 256, &dk), 0);
  const auto msg = random_bytes(333, 13);
  // 333 bytes: 21 blocks written, the last zero-padded; decryption writes exactly 333.
  std::vector<uint8_t> ct(336 + 1, 0xee), pt(337, 0xee);
  uint8_t iv[16] = {9}, iv2[16] = {9};
  AES_cbc_encrypt(msg.data(), ct.data(), 333, &ek, iv, AES_ENCRYPT);
  EXPECT_EQ(ct[336], 0xee);
  // Encryption leaves the last ciphertext block, bytes 320 to 335, in iv so that a later call can
  // continue the chain. Decryption must leave the same block in iv2.
  EXPECT_EQ(0, std::memcmp(iv, &ct[320], 16));
  // The length is 333, but the last ciphertext block is needed in full, so the input must hold all
  // 336 bytes.
  AES_cbc_encrypt(ct.data(), pt.data(), 333, &dk, iv2, AES_DECRYPT);
  EXPECT_EQ(0, std::memcmp(pt.data(), msg.data(), 333));
  EXPECT_EQ(pt[333], 0xee);
  EXPECT_EQ(0, std::memcmp(iv, iv2, 16));
  // In-place decryption over many blocks (the pipelined path) and split calls.
  std::vector<uint8_t> buf(ct.begin(), ct.begin() + 336);
  uint8_t iv3[16] = {9};
  // The split is at 160 bytes, a block boundary, and iv3 links the calls. In place, the last
  // ciphertext block must be saved before plaintext overwrites it, or the second call would chain
  // from the wrong value.
  AES_cbc_encrypt(buf.data(), buf.data(), 160, &dk, iv3, AES_DECRYPT);
  AES_cbc_encrypt(buf.data() + 160, buf.data() + 160, 176, &dk, iv3, AES_DECRYPT);
  EXPECT_EQ(0, std::memcmp(buf.data(), msg.data(), 333));
  // In place in one call over 63 blocks: whole steps of every wide kernel, then a tail.
  const auto big = random_bytes(1008, 14);
  // Pass 0 is CBC and pass 1 is CFB128. CFB128 decrypts with ek, since it needs only the forward
  // cipher.
  for (int mode = 0; mode < 2; ++mode) {
    std::vector<uint8_t> enc(1008), inplace;
    uint8_t e[16] = {3}, d[16] = {3};
    int n1 = 0, n2 = 0;
    if (mode == 0) {
      AES_cbc_encrypt(big.data(), enc.data(), 1008, &ek, e, AES_ENCRYPT);
    } else {
      AES_cfb128_encrypt(big.data(), enc.data(), 1008, &ek, e, &n1, AES_ENCRYPT);
    }
    inplace = enc;
    if (mode == 0) {
      AES_cbc_encrypt(inplace.data(), inplace.data(), 1008, &dk, d, AES_DECRYPT);
    } else {
      AES_cfb128_encrypt(inplace.data(), inplace.data(), 1008, &ek, d, &n2, AES_DECRYPT);
    }
    EXPECT_EQ(inplace, big) << mode;
    EXPECT_EQ(0, std::memcmp(e, d, 16)) << mode;
  }

  for (int mode = 0; mode < 2; ++mode) {
    uint8_t a[16] = {5}, b[16] = {5};
    std::vector<uint8_t> whole(333), pieces(333);
    int num = 0;
    if (mode == 0) {
      AES_cfb128_encrypt(msg.data(), whole.data(), 333, &ek, a, &num, AES_ENCRYPT);
    } else {
      AES_ofb128_encrypt(msg.data(), whole.data(), 333, &ek, a, &num);
    }
    num = 0;
    size_t off = 0;
    // These add up to 333 and again start inside blocks. The chaining block in b and the position
    // in num must survive from call to call, ending at 333 % 16 = 13.
    for (size_t piece : {1, 3, 100, 229}) {
      if (mode == 0) {
        AES_cfb128_encrypt(msg.data() + off, pieces.data() + off, piece, &ek, b, &num,
                           AES_ENCRYPT);
      } else {
        AES_ofb128_encrypt(msg.data() + off, pieces.data() + off, piece, &ek, b, &num);
      }
      off += piece;
    }
    EXPECT_EQ(whole, pieces) << mode;
    EXPECT_EQ(num, 333 % 16);
  }
}

TEST(Aes, IgeRoundTripsAndBiIgeIgnoresSecondKey) {
  const auto key = random_bytes(16, 14), key2 = random_bytes(16, 15);
  AES_KEY ek, dk, other;
  ASSERT_EQ(AES_set_encrypt_key(key.data(), 128, &ek), 0);
  ASSERT_EQ(AES_set_decrypt_key(key.data(), 128, &dk), 0);
  ASSERT_EQ(AES_set_encrypt_key(key2.data(), 128, &other), 0);
  const auto msg = random_bytes(96, 16);
  // Plain IGE uses two blocks of this, the previous ciphertext and then the previous plaintext.
  // The bidirectional form takes the longer 64-byte value.
  auto iv = random_bytes(64, 17);
  std::vector<uint8_t> ct(96), pt(96);
  // Plain IGE updates its IV, so it works on copies. The bidirectional calls below all take iv
  // itself, and their comparisons need it to stay the same from one call to the next.
  auto iv_e = iv, iv_d = iv;
  AES_ige_encrypt(msg.data(), ct.data(), 96, &ek, iv_e.data(), AES_ENCRYPT);
  EXPECT_EQ(0, std::memcmp(iv_e.data(), &ct[80], 16));    // last ciphertext block
  EXPECT_EQ(0, std::memcmp(iv_e.data() + 16, &msg[80], 16));  // last plaintext block
  std::vector<uint8_t> inplace = ct;
  AES_ige_encrypt(inplace.data(), inplace.data(), 96, &dk, iv_d.data(), AES_DECRYPT);
  EXPECT_EQ(inplace, msg);

  std::vector<uint8_t> b1(96), b2(96), back(96);
  AES_bi_ige_encrypt(msg.data(), b1.data(), 96, &ek, &ek, iv.data(), AES_ENCRYPT);
  AES_bi_ige_encrypt(msg.data(), b2.data(), 96, &ek, &other, iv.data(), AES_ENCRYPT);
  EXPECT_EQ(b1, b2);  // key2 plays no part
  // Decryption also leaves the second key unused, so a null pointer is accepted for it.
  AES_bi_ige_encrypt(b1.data(), back.data(), 96, &dk, nullptr, iv.data(), AES_DECRYPT);
  EXPECT_EQ(back, msg);
  // Changing the last plaintext block changes the first ciphertext block (the backward pass).
  auto msg2 = msg;
  msg2[95] ^= 1;
  AES_bi_ige_encrypt(msg2.data(), b2.data(), 96, &ek, &ek, iv.data(), AES_ENCRYPT);
  EXPECT_NE(0, std::memcmp(b1.data(), b2.data(), 16));
}

TEST(AesDeathTest, IgeArgumentChecksEndTheProcess) {
  // In this style each death check runs the test binary again in a child process, which repeats
  // the setup above the check, so the key schedule exists there too.
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  uint8_t key[16] = {}, iv[64] = {}, buf[32] = {};
  AES_KEY k;
  ASSERT_EQ(AES_set_encrypt_key(key, 128, &k), 0);
  // The second argument is matched against what the dying child prints to stderr, so these strings
  // are tied to the wording of the checks. 17 fails as it is not a multiple of 16, and an enc of 2
  // is neither direction.
  EXPECT_DEATH(AES_ige_encrypt(buf, buf, 17, &k, iv, AES_ENCRYPT), "length%AES_BLOCK_SIZE");
  EXPECT_DEATH(AES_ige_encrypt(buf, buf, 16, &k, iv, 2), "AES_ENCRYPT == enc");
  EXPECT_DEATH(AES_ige_encrypt(nullptr, buf, 16, &k, iv, AES_ENCRYPT), "in && out && key && ivec");
  // Both the second key and the IV are null here, but the null IV is what ends the process, since
  // the second key may be null.
  EXPECT_DEATH(AES_bi_ige_encrypt(buf, buf, 16, &k, nullptr, nullptr, AES_ENCRYPT),
               "in && out && key && ivec");
}
