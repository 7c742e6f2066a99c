// tests/bn/exp_ct_test.cpp: (run under valgrind) BN_mod_exp_mont_consttime makes no branch and
// no memory access that depends on the exponent, whose words are marked undefined; the
// dispatchers send a flagged exponent there. The result is checked against the plain
// exponentiation afterwards.
// SPDX-License-Identifier: Apache-2.0
#include <gtest/gtest.h>
#include <orvane/bn.h>

#include <memory>

#include "tests/support/ct_poison.h"

namespace {

struct BnFree {
  void operator()(BIGNUM* b) const { BN_free(b); }
};
using Bn = std::unique_ptr<BIGNUM, BnFree>;

void unpoison_result(const BIGNUM* b) {
  ov::ct::unpoison(b, sizeof(*b));
  if (b->d != nullptr) ov::ct::unpoison(b->d, sizeof(BN_ULONG) * static_cast<size_t>(b->dmax));
}

TEST(BnExpCt, SecretExponentSteersNothing) {
  BN_CTX* ctx = BN_CTX_new();
  ASSERT_NE(ctx, nullptr);
  // Modulus lengths across the window sizes (1, 3, 4, 5, 6 bits) and odd word counts.
  for (int bits : {20, 64, 100, 320, 1024, 1000}) {
    SCOPED_TRACE(bits);
    Bn m(BN_new()), a(BN_new()), p(BN_new()), want(BN_new()), r(BN_new());
    ASSERT_TRUE(BN_pseudo_rand(m.get(), bits, 0, 1));
    ASSERT_TRUE(BN_pseudo_rand_range(a.get(), m.get()));
    ASSERT_TRUE(BN_pseudo_rand(p.get(), bits, 0, 0));
    ASSERT_EQ(BN_mod_exp_mont(want.get(), a.get(), p.get(), m.get(), ctx, nullptr), 1);
    BN_set_flags(p.get(), BN_FLG_CONSTTIME);
    for (int via = 0; via < 2; ++via) {
      ov::ct::poison(p->d, sizeof(BN_ULONG) * static_cast<size_t>(p->top));
      const int ok = via == 0 ? BN_mod_exp_mont_consttime(r.get(), a.get(), p.get(), m.get(), ctx, nullptr)
                              : BN_mod_exp(r.get(), a.get(), p.get(), m.get(), ctx);
      ov::ct::unpoison(p->d, sizeof(BN_ULONG) * static_cast<size_t>(p->top));
      unpoison_result(r.get());
      ASSERT_EQ(ok, 1);
      EXPECT_EQ(BN_cmp(r.get(), want.get()), 0);
    }
  }
  BN_CTX_free(ctx);
}

}  // namespace
