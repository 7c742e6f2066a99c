// tests/dsa/exp_ct_test.cpp: (run under valgrind) the secret exponents of DSA and
// Diffie-Hellman reach the exponentiation with the constant-time flag, so the dispatcher sends
// them to the constant-time ladder: an exponentiation override poisons the exponent's words
// and forwards to the library's exponentiation, and any branch or table index on them is
// reported. Covered: the padded DSA nonce k + q (or k + 2q), the DSA private key in key
// generation, the DH private value in key generation and in the agreement.
// SPDX-License-Identifier: Apache-2.0
#include <gtest/gtest.h>
#include <orvane/bn.h>
#include <orvane/dh.h>
#include <orvane/dsa.h>
#include <orvane/sha.h>

#include <cstring>

#include "tests/dsa/dsa_helpers.h"
#include "tests/support/ct_poison.h"

namespace {

using namespace ov::test;

void poison_words(const BIGNUM* b) {
  ov::ct::poison(b->d, sizeof(BN_ULONG) * static_cast<size_t>(b->top));
}
void unpoison_bn(const BIGNUM* b) {
  ov::ct::unpoison(b, sizeof(*b));
  if (b->d != nullptr) ov::ct::unpoison(b->d, sizeof(BN_ULONG) * static_cast<size_t>(b->dmax));
}

int g_secret_exps = 0;

int dsa_poisoning_exp(DSA*, BIGNUM* r, BIGNUM* a, const BIGNUM* p, const BIGNUM* m, BN_CTX* ctx,
                      BN_MONT_CTX* mont) {
  ++g_secret_exps;
  poison_words(p);
  const int ok = BN_mod_exp_mont(r, a, p, m, ctx, mont);
  unpoison_bn(p);
  unpoison_bn(r);
  return ok;
}

int dh_poisoning_exp(const DH* dh, BIGNUM* r, const BIGNUM* a, const BIGNUM* p, const BIGNUM* m,
                     BN_CTX* ctx, BN_MONT_CTX* mont) {
  ++g_secret_exps;
  poison_words(p);
  const int ok = DH_Orvane()->bn_mod_exp(dh, r, a, p, m, ctx, mont);
  unpoison_bn(p);
  unpoison_bn(r);
  return ok;
}

TEST(DsaExpCt, NonceAndPrivateKeyStayConstantTime) {
  DSA_METHOD_TABLE meth = *DSA_Orvane();
  meth.bn_mod_exp = dsa_poisoning_exp;
  DsaPtr d(DSA_new());
  ASSERT_EQ(DSA_generate_parameters_ex(d.get(), 512, nullptr, 0, nullptr, nullptr, nullptr), 1);
  DSA_set_method(d.get(), &meth);
  g_secret_exps = 0;
  ASSERT_EQ(DSA_generate_key(d.get()), 1);
  unsigned char md[SHA_DIGEST_LENGTH];
  SHA1(reinterpret_cast<const unsigned char*>("ct"), 2, md);
  for (int i = 0; i < 4; ++i) {
    SigPtr s(DSA_do_sign(md, 20, d.get()));
    ASSERT_NE(s, nullptr);
    EXPECT_EQ(DSA_do_verify(md, 20, s.get(), d.get()), 1);
  }
  EXPECT_EQ(g_secret_exps, 5);
}

TEST(DhExpCt, PrivateValueStaysConstantTime) {
  DH_METHOD_TABLE meth = *DH_Orvane();
  meth.bn_mod_exp = dh_poisoning_exp;
  DhPtr a(DH_new()), b(DH_new());
  for (DH* k : {a.get(), b.get()}) {
    k->p = get_rfc2409_prime_768(nullptr);
    k->g = hex_bn("2");
  }
  DH_set_method(a.get(), &meth);
  g_secret_exps = 0;
  ASSERT_EQ(DH_generate_key(a.get()), 1);
  ASSERT_EQ(DH_generate_key(b.get()), 1);
  unsigned char za[96], zb[96];
  const int n = DH_compute_key(za, b->pub_key, a.get());
  ov::ct::unpoison(za, sizeof(za));
  ASSERT_GT(n, 0);
  ASSERT_EQ(DH_compute_key(zb, a->pub_key, b.get()), n);
  EXPECT_EQ(std::memcmp(za, zb, static_cast<size_t>(n)), 0);
  EXPECT_EQ(g_secret_exps, 2);
}

}  // namespace
