// tests/evp_cipher/padding_ct_test.cpp: under valgrind, the padding check of the last decrypted
// block makes no branch or memory access that depends on the block's bytes (marked undefined):
// good and bad padding of every length go through the same code; only the verdict, unpoisoned
// here, is looked at.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>

#include "crypto/evp/evp_cipher_local.h"
#include "tests/support/ct_poison.h"

namespace {

uint32_t check(const uint8_t* block, size_t size) {
  uint8_t copy[32];
  std::memcpy(copy, block, size);
  ov::ct::poison(copy, size);
  uint32_t good = ov::evp::padding_ok_ct(std::span<const uint8_t>(copy, size));
  ov::ct::unpoison(&good, sizeof(good));
  return good;
}

TEST(PaddingCt, VerdictWithoutSecretBranches) {
  for (size_t size : {8u, 16u}) {
    for (unsigned last = 0; last < 256; ++last) {
      uint8_t block[16];
      for (size_t i = 0; i < size; ++i) block[i] = static_cast<uint8_t>(last);
      const bool valid = last >= 1 && last <= size;
      EXPECT_EQ(check(block, size) != 0, valid) << size << " " << last;
      if (valid && last > 1) {
        block[size - last] ^= 1;  // the first padding byte wrong
        EXPECT_EQ(check(block, size), 0u) << size << " " << last;
      }
    }
  }
}

}  // namespace
