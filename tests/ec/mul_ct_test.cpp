// tests/ec/mul_ct_test.cpp: (run under valgrind) a scalar flagged BN_FLG_CONSTTIME goes through
// a multiplication with no branch and no memory index that depends on the scalar, whose words
// are marked undefined: k G and k Q on prime curves of the NIST and Montgomery methods and on
// binary curves. The results, unpoisoned, equal those of the windowed-NAF path.
// SPDX-License-Identifier: Apache-2.0
#include <gtest/gtest.h>
#include <orvane/bn.h>
#include <orvane/ec.h>
#include <orvane/obj_mac.h>

#include "tests/support/ct_poison.h"

namespace {

void unpoison_bn(const BIGNUM* b) {
  ov::ct::unpoison(b, sizeof(*b));
  if (b->d != nullptr) ov::ct::unpoison(b->d, sizeof(BN_ULONG) * static_cast<size_t>(b->dmax));
}

// Reaches into the point only to unpoison it: X, Y, Z and the flag are its first fields after
// the method pointer, as three BIGNUMs and an int.
struct PointView {
  const void* meth;
  BIGNUM X, Y, Z;
  int Z_is_one;
};

void unpoison_point(const EC_POINT* p) {
  const auto* v = reinterpret_cast<const PointView*>(p);
  ov::ct::unpoison(&v->Z_is_one, sizeof(v->Z_is_one));
  unpoison_bn(&v->X);
  unpoison_bn(&v->Y);
  unpoison_bn(&v->Z);
}

TEST(EcMulCt, SecretScalarSteersNothing) {
  BN_CTX* ctx = BN_CTX_new();
  for (int nid : {NID_X9_62_prime256v1, NID_secp256k1, NID_secp224r1, NID_sect233k1,
                  NID_sect163r2}) {
    SCOPED_TRACE(nid);
    EC_GROUP* g = EC_GROUP_new_by_curve_name(nid);
    ASSERT_NE(g, nullptr);
    BIGNUM* order = BN_new();
    BIGNUM* k = BN_new();
    EC_POINT* want = EC_POINT_new(g);
    EC_POINT* got = EC_POINT_new(g);
    EC_POINT* q = EC_POINT_new(g);
    EC_GROUP_get_order(g, order, ctx);
    ASSERT_TRUE(BN_pseudo_rand_range(k, order));
    ASSERT_EQ(EC_POINT_mul(g, q, k, nullptr, nullptr, ctx), 1);  // a public point Q
    for (int round = 0; round < 3; ++round) {
      if (round == 0) BN_one(k);
      else ASSERT_TRUE(BN_pseudo_rand_range(k, order));
      for (int with_q = 0; with_q < 2; ++with_q) {
        k->flags &= ~BN_FLG_CONSTTIME;
        ASSERT_EQ(with_q ? EC_POINT_mul(g, want, nullptr, q, k, ctx)
                         : EC_POINT_mul(g, want, k, nullptr, nullptr, ctx), 1);
        BN_set_flags(k, BN_FLG_CONSTTIME);
        ov::ct::poison(k->d, sizeof(BN_ULONG) * static_cast<size_t>(k->top));
        const int ok = with_q ? EC_POINT_mul(g, got, nullptr, q, k, ctx)
                              : EC_POINT_mul(g, got, k, nullptr, nullptr, ctx);
        ov::ct::unpoison(k->d, sizeof(BN_ULONG) * static_cast<size_t>(k->top));
        unpoison_point(got);
        ASSERT_EQ(ok, 1);
        EXPECT_EQ(EC_POINT_cmp(g, got, want, ctx), 0);
      }
    }
    EC_POINT_free(want);
    EC_POINT_free(got);
    EC_POINT_free(q);
    BN_free(order);
    BN_free(k);
    EC_GROUP_free(g);
  }
  BN_CTX_free(ctx);
}

}  // namespace
