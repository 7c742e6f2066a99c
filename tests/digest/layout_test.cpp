// tests/digest/layout_test.cpp: the caller-visible state records keep their field order and word
// sizes (callers allocate them on their stacks and some read the fields).
// SPDX-License-Identifier: Apache-2.0
#include <gtest/gtest.h>

#include <cstddef>

#include "tests/digest/digest_table.h"

namespace {

// Pins the memory layout of the digest state records with fixed numbers for the low-level contexts
// and with pointer-sized terms for the EVP context. Moving, resizing or inserting a field before a
// checked one changes an offset or a total size and fails here.
TEST(DigestLayout, BlockHashStates) {
  EXPECT_EQ(offsetof(MD5_CTX, A), 0u);
  EXPECT_EQ(offsetof(MD5_CTX, Nl), 16u);
  EXPECT_EQ(offsetof(MD5_CTX, Nh), 20u);
  EXPECT_EQ(offsetof(MD5_CTX, data), 24u);
  // The gap from 24 to 88 is the 64-byte block buffer; the 4-byte count after it ends the record
  // at 92.
  EXPECT_EQ(offsetof(MD5_CTX, num), 88u);
  EXPECT_EQ(sizeof(MD5_CTX), 92u);
  EXPECT_EQ(sizeof(MD4_CTX), 92u);
  EXPECT_EQ(offsetof(SHA_CTX, Nl), 20u);
  EXPECT_EQ(offsetof(SHA_CTX, data), 28u);
  EXPECT_EQ(offsetof(SHA_CTX, num), 92u);
  EXPECT_EQ(sizeof(SHA_CTX), 96u);
  EXPECT_EQ(sizeof(RIPEMD160_CTX), 96u);
  EXPECT_EQ(offsetof(SHA256_CTX, Nl), 32u);
  EXPECT_EQ(offsetof(SHA256_CTX, num), 104u);
  EXPECT_EQ(offsetof(SHA256_CTX, md_len), 108u);
  EXPECT_EQ(sizeof(SHA256_CTX), 112u);
  EXPECT_EQ(offsetof(SHA512_CTX, Nl), 64u);
  EXPECT_EQ(offsetof(SHA512_CTX, Nh), 72u);
  EXPECT_EQ(offsetof(SHA512_CTX, u), 80u);
  EXPECT_EQ(offsetof(SHA512_CTX, num), 208u);
  EXPECT_EQ(offsetof(SHA512_CTX, md_len), 212u);
  EXPECT_EQ(sizeof(SHA512_CTX), 216u);
  EXPECT_EQ(offsetof(MD2_CTX, data), 4u);
  EXPECT_EQ(offsetof(MD2_CTX, cksm), 20u);
  EXPECT_EQ(offsetof(MD2_CTX, state), 84u);
  EXPECT_EQ(sizeof(MD2_CTX), 148u);
}

TEST(DigestLayout, ContextRecord) {
  EXPECT_EQ(offsetof(EVP_MD_CTX, digest), 0u);
  EXPECT_EQ(offsetof(EVP_MD_CTX, engine), sizeof(void*));
  EXPECT_EQ(offsetof(EVP_MD_CTX, flags), 2 * sizeof(void*));
  // Written in terms of the platform's types: with 8-byte pointers and an 8-byte long this is 24.
  EXPECT_EQ(offsetof(EVP_MD_CTX, md_data), 2 * sizeof(void*) + sizeof(unsigned long));
}

}  // namespace
