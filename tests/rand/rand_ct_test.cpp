// tests/rand/rand_ct_test.cpp: (run under valgrind) the generator never mixes what happens to be
// in the caller's output buffer into its output: a draw into undefined memory yields fully
// defined bytes, which a branch on every byte then proves.
// SPDX-License-Identifier: Apache-2.0
#include <gtest/gtest.h>
#include <orvane/rand.h>

#include "tests/support/ct_poison.h"

namespace {

TEST(RandCt, OutputDoesNotDependOnPriorBufferContents) {
  unsigned char warm[4];
  ASSERT_EQ(RAND_bytes(warm, sizeof(warm)), 1);
  unsigned char buf[97];
  ov::ct::poison(buf, sizeof(buf));
  ASSERT_EQ(RAND_bytes(buf, sizeof(buf)), 1);
  int zeros = 0;
  for (unsigned char b : buf)
    if (b == 0) ++zeros;  // a branch on each byte: valgrind reports undefined ones
  EXPECT_LT(zeros, 20);
  ov::ct::poison(buf, sizeof(buf));
  ASSERT_EQ(RAND_pseudo_bytes(buf, sizeof(buf)), 1);
  unsigned sum = 0;
  for (unsigned char b : buf)
    if (b & 1) ++sum;
  EXPECT_GT(sum, 0u);
}

}  // namespace
