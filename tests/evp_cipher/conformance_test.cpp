// tests/evp_cipher/conformance_test.cpp: every built-in EVP_CIPHER through the same checks:
// descriptor shape, random split points equal one-shot in both directions, padding on and off,
// the held-back block of decryption, restart with a new IV only, and EVP_Cipher on whole blocks.
#include <gtest/gtest.h>
#include <orvane/evp.h>
#include <orvane/objects.h>

#include <cstring>
#include <random>

#include "tests/evp_cipher/cipher_util.h"

namespace {

using ov::test::all_ciphers;
using ov::test::CipherRow;
using ov::test::pattern;
using ov::test::run;

// Runs each check below once per row of all_ciphers(), with the row as the test parameter. Apart
// from the descriptor check, the tests build key, IV and plaintext from the row's sizes, take a
// result from run() as the reference, and reach the same bytes by another path: random pieces,
// hand-made updates, a restarted context or EVP_Cipher. Contexts are local to a test, so the tests
// do not depend on their order. The row's block size decides which expectations apply, as a block
// of 1 has neither padding nor a held-back block.
class CipherConformance : public ::testing::TestWithParam<CipherRow> {};

// The test framework does not accept a dash in a parameter name, so "DES-EDE3-CBC" becomes
// "DES_EDE3_CBC". The results must stay unique across the table.
std::string row_name(const ::testing::TestParamInfo<CipherRow>& info) {
  std::string s = info.param.name;
  for (char& c : s)
    if (c == '-') c = '_';
  return s;
}

TEST_P(CipherConformance, DescriptorShape) {
  const CipherRow& r = GetParam();
  const EVP_CIPHER* c = r.fn();
  EXPECT_EQ(EVP_CIPHER_block_size(c), r.block);
  EXPECT_EQ(EVP_CIPHER_key_length(c), r.key);
  EXPECT_EQ(EVP_CIPHER_iv_length(c), r.iv);
  // The flags word carries other bits as well, so only the mode field is compared.
  EXPECT_EQ(EVP_CIPHER_flags(c) & EVP_CIPH_MODE, r.mode);
  EXPECT_STREQ(OBJ_nid2sn(EVP_CIPHER_nid(c)), r.name);
}

TEST_P(CipherConformance, RandomSplitsEqualOneShot) {
  const CipherRow& r = GetParam();
  const EVP_CIPHER* c = r.fn();
  const auto key = pattern(static_cast<size_t>(r.key), 0x11);
  const auto iv = pattern(static_cast<size_t>(r.iv), 0x77);
  // Seeded from the name and not from a random device, so that each cipher has its own sequence of
  // splits.
  std::mt19937 rng(std::hash<std::string>{}(r.name));
  // The lengths sit on and beside the edges of 8-byte and 16-byte blocks, with empty input and two
  // longer messages.
  for (size_t len : {0u, 1u, 7u, 8u, 15u, 16u, 17u, 31u, 32u, 100u, 257u}) {
    const auto pt = pattern(len, static_cast<uint8_t>(len));
    // Stream and feedback modes, and padded block modes, take any length.
    std::vector<uint8_t> ct, back;
    ASSERT_TRUE(run(c, true, key, iv, pt, &ct)) << r.name << " len " << len;
    if (r.block > 1) {
      // Padding adds between one byte and a whole block, never nothing. With a block of 16, length
      // 15 gives 16, length 16 gives 32 and length 0 gives 16.
      EXPECT_EQ(ct.size(), (len / r.block + 1) * r.block) << r.name << " len " << len;
    } else {
      EXPECT_EQ(ct.size(), len);
    }
    ASSERT_TRUE(run(c, false, key, iv, ct, &back)) << r.name << " len " << len;
    EXPECT_EQ(back, pt) << r.name << " len " << len;
    for (int trial = 0; trial < 8; ++trial) {
      std::vector<size_t> pieces;
      // Pieces of 0 to 23 bytes cover empty updates, parts of a block and more than one 16-byte
      // block. Six of them reach 138 at most, so at length 257 the last call still gets 119 bytes
      // or more.
      for (int k = 0; k < 6; ++k) pieces.push_back(rng() % 24);
      std::vector<uint8_t> ct2, back2;
      ASSERT_TRUE(run(c, true, key, iv, pt, &ct2, true, pieces)) << r.name;
      EXPECT_EQ(ct2, ct) << r.name << " len " << len << " trial " << trial;
      ASSERT_TRUE(run(c, false, key, iv, ct, &back2, true, pieces)) << r.name;
      EXPECT_EQ(back2, pt) << r.name << " len " << len << " trial " << trial;
    }
  }
}

TEST_P(CipherConformance, PaddingOffNeedsWholeBlocks) {
  const CipherRow& r = GetParam();
  const EVP_CIPHER* c = r.fn();
  const auto key = pattern(static_cast<size_t>(r.key), 1);
  const auto iv = pattern(static_cast<size_t>(r.iv), 2);
  const auto pt = pattern(static_cast<size_t>(4 * r.block), 3);
  std::vector<uint8_t> ct, back;
  // The pieces leave a part block buffered between calls, yet the total is whole. With a block of
  // 8 the calls get 1, 2, 3 and 26 bytes; with a block of 1 they get 1, 2 and 1, as the third
  // piece does not fit.
  ASSERT_TRUE(run(c, true, key, iv, pt, &ct, false, {1, 2, 3}));
  EXPECT_EQ(ct.size(), pt.size()) << "no padding block without padding";
  ASSERT_TRUE(run(c, false, key, iv, ct, &back, false, {5}));
  EXPECT_EQ(back, pt);
  // Any length is whole for a block of 1, so the failures below cannot occur.
  if (r.block == 1) return;
  // Three bytes past a block are left over for the final step, which may not pad them.
  const auto odd = pattern(static_cast<size_t>(r.block + 3), 4);
  ERR_clear_error();
  EXPECT_FALSE(run(c, true, key, iv, odd, &ct, false));
  EXPECT_EQ(ov::test::last_reason(), EVP_R_DATA_NOT_MULTIPLE_OF_BLOCK_LENGTH);
  EXPECT_FALSE(run(c, false, key, iv, odd, &back, false));
  EXPECT_EQ(ov::test::last_reason(), EVP_R_DATA_NOT_MULTIPLE_OF_BLOCK_LENGTH);
}

// Decrypting one block at a time: each update's last full block is held back until the next.
TEST_P(CipherConformance, HeldBackBlock) {
  const CipherRow& r = GetParam();
  const EVP_CIPHER* c = r.fn();
  const auto key = pattern(static_cast<size_t>(r.key), 5);
  const auto iv = pattern(static_cast<size_t>(r.iv), 6);
  // Padding turns these three blocks into four for a block cipher, the last being padding alone.
  const auto pt = pattern(static_cast<size_t>(3 * r.block), 7);
  std::vector<uint8_t> ct;
  ASSERT_TRUE(run(c, true, key, iv, pt, &ct));
  auto ctx = ov::test::new_ctx();
  ASSERT_TRUE(EVP_DecryptInit_ex(ctx.get(), c, nullptr, key.data(), iv.data()));
  std::vector<uint8_t> out(ct.size() + 32);
  size_t done = 0;
  for (size_t off = 0; off < ct.size(); off += static_cast<size_t>(r.block)) {
    int outl = -1;
    ASSERT_TRUE(EVP_DecryptUpdate(ctx.get(), out.data() + done, &outl, ct.data() + off, r.block));
    if (r.block > 1) {
      // A block can only be released once more data shows that it is not the last, since the last
      // one has padding to check and strip. With AES-128-CBC the four updates return 0, 16, 16 and
      // 16 bytes, and the final step returns 0 because its block is all padding.
      EXPECT_EQ(outl, off == 0 ? 0 : r.block) << "offset " << off;
    } else {
      EXPECT_EQ(outl, 1);
    }
    done += static_cast<size_t>(outl);
  }
  int outl = -1;
  ASSERT_TRUE(EVP_DecryptFinal_ex(ctx.get(), out.data() + done, &outl));
  done += static_cast<size_t>(outl);
  out.resize(done);
  EXPECT_EQ(out, pt);
}

// A finished context restarts with a new IV only (key and direction kept).
TEST_P(CipherConformance, ReinitWithNewIvOnly) {
  const CipherRow& r = GetParam();
  const EVP_CIPHER* c = r.fn();
  const auto key = pattern(static_cast<size_t>(r.key), 8);
  const auto iv1 = pattern(static_cast<size_t>(r.iv), 9);
  const auto iv2 = pattern(static_cast<size_t>(r.iv), 10);
  const auto pt = pattern(40, 11);
  std::vector<uint8_t> expect;
  // The reference comes from a fresh context that has only seen the second IV.
  ASSERT_TRUE(run(c, true, key, iv2, pt, &expect));
  auto ctx = ov::test::new_ctx();
  ASSERT_TRUE(EVP_EncryptInit_ex(ctx.get(), c, nullptr, key.data(), iv1.data()));
  std::vector<uint8_t> out(pt.size() + 32);
  int l1 = 0, l2 = 0;
  // 13 bytes is a whole number of neither 8-byte nor 16-byte blocks, so a feedback mode stops
  // partway through its keystream block. The restart has to reset that position along with the IV.
  ASSERT_TRUE(EVP_EncryptUpdate(ctx.get(), out.data(), &l1, pt.data(), 13));
  ASSERT_TRUE(EVP_EncryptFinal_ex(ctx.get(), out.data() + l1, &l2));
  ASSERT_TRUE(EVP_CipherInit_ex(ctx.get(), nullptr, nullptr, nullptr,
                                iv2.empty() ? nullptr : iv2.data(), -1));
  ASSERT_TRUE(EVP_EncryptUpdate(ctx.get(), out.data(), &l1, pt.data(), static_cast<int>(pt.size())));
  ASSERT_TRUE(EVP_EncryptFinal_ex(ctx.get(), out.data() + l1, &l2));
  out.resize(static_cast<size_t>(l1 + l2));
  // The null cipher has the same mode but no key. It passes data through unchanged, so it belongs
  // in the other branch.
  if (r.mode == EVP_CIPH_STREAM_CIPHER && r.key > 0) {
    // RC4 has no IV to reset: the keystream continues.
    EXPECT_NE(out, expect);
  } else {
    EXPECT_EQ(out, expect);
  }
}

// The raw entry point used by the record layer: whole blocks, no buffering, no padding.
TEST_P(CipherConformance, EvpCipherOnWholeBlocks) {
  const CipherRow& r = GetParam();
  const EVP_CIPHER* c = r.fn();
  const auto key = pattern(static_cast<size_t>(r.key), 12);
  const auto iv = pattern(static_cast<size_t>(r.iv), 13);
  // Six blocks, or 48 bytes for a block of 1. Half of that is 24, which stops AES feedback modes
  // in the middle of a 16-byte block.
  const auto pt = pattern(static_cast<size_t>(6 * (r.block > 1 ? r.block : 8)), 14);
  std::vector<uint8_t> expect;
  ASSERT_TRUE(run(c, true, key, iv, pt, &expect, false));
  auto ctx = ov::test::new_ctx();
  ASSERT_TRUE(EVP_EncryptInit_ex(ctx.get(), c, nullptr, key.data(), iv.data()));
  std::vector<uint8_t> out(pt.size());
  const unsigned half = static_cast<unsigned>(pt.size() / 2);
  ASSERT_TRUE(EVP_Cipher(ctx.get(), out.data(), pt.data(), half));
  // Matches only if the first call left its chaining state in the context.
  ASSERT_TRUE(EVP_Cipher(ctx.get(), out.data() + half, pt.data() + half, half));
  EXPECT_EQ(out, expect);
  // In place, as the record layer does it.
  std::vector<uint8_t> inplace = pt;
  // Cipher and key are kept and only the IV is set again, so the output can be compared with the
  // same reference.
  ASSERT_TRUE(EVP_EncryptInit_ex(ctx.get(), nullptr, nullptr, nullptr, iv.data()));
  ASSERT_TRUE(EVP_Cipher(ctx.get(), inplace.data(), inplace.data(), static_cast<unsigned>(pt.size())));
  // Stream ciphers are left out because this restart does not rewind the RC4 keystream, which has
  // already covered the whole message once.
  if (r.mode != EVP_CIPH_STREAM_CIPHER) EXPECT_EQ(inplace, expect);
}

// A row added to all_ciphers() is picked up here with no further change.
INSTANTIATE_TEST_SUITE_P(All, CipherConformance, ::testing::ValuesIn(all_ciphers()), row_name);

}  // namespace
