// tests/bn/div_ct_test.cpp: (run under valgrind) a division whose operands carry the
// constant-time flag makes no branch and no memory access that depends on the words of the
// dividend or on the divisor below its top word, which are marked undefined; only the word
// counts and the divisor's bit length may steer it. The results are checked against the plain
// division afterwards.
// SPDX-License-Identifier: Apache-2.0
#include <gtest/gtest.h>
#include <orvane/bn.h>

#include <cstdint>
#include <memory>

#include "tests/support/ct_poison.h"
#include "tests/support/owned.h"

namespace {

using Bn = ov::test::BnPtr;

Bn make(int words, uint32_t seed) {
  Bn b(BN_new());
  uint32_t x = seed;
  for (int i = 0; i < words; ++i) {
    x = x * 1664525u + 1013904223u;
    EXPECT_TRUE(BN_lshift(b.get(), b.get(), 32));
    EXPECT_TRUE(BN_add_word(b.get(), i == 0 ? (x | 0x80000000u) : x));
  }
  return b;
}

void poison_words(const BIGNUM* b, int from, int to) {
  if (to > from) ov::ct::poison(b->d + from, sizeof(BN_ULONG) * static_cast<size_t>(to - from));
}

void unpoison_result(const BIGNUM* b) {
  ov::ct::unpoison(b, sizeof(*b));
  ov::ct::unpoison(b->d, sizeof(BN_ULONG) * static_cast<size_t>(b->dmax));
}

TEST(BnDivCt, SecretOperandsSteerNothing) {
  BN_CTX* ctx = BN_CTX_new();
  ASSERT_NE(ctx, nullptr);
  // (dividend words, divisor words): wider, equal, narrower dividends; one-word divisors; the
  // operands of a CRT reduction (two primes' worth over one).
  const int shapes[][2] = {{2, 1}, {9, 1}, {4, 2}, {3, 3}, {2, 3}, {17, 8}, {32, 16}, {33, 17}};
  uint32_t seed = 7;
  for (const auto& s : shapes) {
    SCOPED_TRACE(testing::Message() << s[0] << " by " << s[1] << " words");
    for (int neg = 0; neg < 2; ++neg) {
      Bn a = make(s[0], seed++);
      Bn b = make(s[1], seed++);
      BN_set_negative(a.get(), neg);
      if (s[1] > 1) ASSERT_TRUE(BN_rshift(b.get(), b.get(), seed % 29));  // any bit length
      Bn q0(BN_new()), r0(BN_new()), q(BN_new()), r(BN_new());
      ASSERT_TRUE(BN_div(q0.get(), r0.get(), a.get(), b.get(), ctx));
      BN_set_flags(a.get(), BN_FLG_CONSTTIME);
      BN_set_flags(b.get(), BN_FLG_CONSTTIME);
      poison_words(a.get(), 0, a->top);
      poison_words(b.get(), 0, b->top - 1);
      ASSERT_EQ(BN_div(q.get(), r.get(), a.get(), b.get(), ctx), 1);
      ov::ct::unpoison(a->d, sizeof(BN_ULONG) * static_cast<size_t>(a->top));
      ov::ct::unpoison(b->d, sizeof(BN_ULONG) * static_cast<size_t>(b->top));
      unpoison_result(q.get());
      unpoison_result(r.get());
      EXPECT_EQ(BN_cmp(q.get(), q0.get()), 0);
      EXPECT_EQ(BN_cmp(r.get(), r0.get()), 0);
    }
  }
  BN_CTX_free(ctx);
}

}  // namespace
