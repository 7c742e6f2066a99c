// crypto/rsa/rsa_chk.cpp: RSA_check_key: the primes are prime, n = p q, d e = 1 modulo
// lcm(p - 1, q - 1), and the CRT numbers agree with d and q. A key without its private
// numbers cannot be checked: that is an error, not a verdict.
// SPDX-License-Identifier: Apache-2.0
#include "crypto/internal/err_put.h"
#include "crypto/internal/mem.h"
#include "crypto/rsa/rsa_local.h"

extern "C" OV_API int RSA_check_key(const RSA* key) {
  if (key->n == nullptr || key->e == nullptr || key->d == nullptr || key->p == nullptr ||
      key->q == nullptr) {
    OV_ERR(RSA, RSA_CHECK_KEY, VALUE_MISSING);
    return -1;
  }
  ov::Owned<BN_CTX, BN_CTX_free> ctx(BN_CTX_new());
  if (ctx == nullptr) {
    OV_ERR_R(RSA, RSA_CHECK_KEY, ERR_R_MALLOC_FAILURE);
    return -1;
  }
  ov::rsa::CtxFrame frame(ctx.get());
  BIGNUM* i = frame.get();
  BIGNUM* j = frame.get();
  BIGNUM* k = frame.get();
  BIGNUM* l = frame.get();
  BIGNUM* m = frame.get();
  if (m == nullptr) {
    OV_ERR_R(RSA, RSA_CHECK_KEY, ERR_R_MALLOC_FAILURE);
    return -1;
  }
  int ret = 1;
  auto fail = [&ret](int reason) {
    ERR_put_error(ERR_LIB_RSA, RSA_F_RSA_CHECK_KEY, reason, __FILE__, __LINE__);
    ret = 0;
  };
  for (const auto& [v, reason] : {std::pair{key->p, RSA_R_P_NOT_PRIME}, std::pair{key->q, RSA_R_Q_NOT_PRIME}}) {
    const int r = BN_is_prime_ex(v, BN_prime_checks, ctx.get(), nullptr);
    if (r == -1) return -1;
    if (r == 0) fail(reason);
  }
  if (!BN_mul(i, key->p, key->q, ctx.get())) return -1;
  if (BN_cmp(i, key->n) != 0) fail(RSA_R_N_DOES_NOT_EQUAL_P_Q);
  // l = lcm(p - 1, q - 1); d e mod l must be 1.
  if (!BN_sub(i, key->p, BN_value_one()) || !BN_sub(j, key->q, BN_value_one()) ||
      !BN_mul(l, i, j, ctx.get()) || !BN_gcd(m, i, j, ctx.get()) ||
      !BN_div(k, nullptr, l, m, ctx.get()) || !BN_mod_mul(i, key->d, key->e, k, ctx.get()))
    return -1;
  if (!BN_is_one(i)) fail(RSA_R_D_E_NOT_CONGRUENT_TO_1);
  if (key->dmp1 != nullptr && key->dmq1 != nullptr && key->iqmp != nullptr) {
    if (!BN_sub(i, key->p, BN_value_one()) || !BN_mod(j, key->d, i, ctx.get())) return -1;
    if (BN_cmp(j, key->dmp1) != 0) fail(RSA_R_DMP1_NOT_CONGRUENT_TO_D);
    if (!BN_sub(i, key->q, BN_value_one()) || !BN_mod(j, key->d, i, ctx.get())) return -1;
    if (BN_cmp(j, key->dmq1) != 0) fail(RSA_R_DMQ1_NOT_CONGRUENT_TO_D);
    if (!BN_mod_mul(i, key->q, key->iqmp, key->p, ctx.get())) return -1;
    if (!BN_is_one(i) || BN_cmp(key->iqmp, key->p) >= 0 || key->iqmp->neg)
      fail(RSA_R_IQMP_NOT_INVERSE_OF_Q);
  }
  return ret;
}
