// crypto/bn/bn_sqrt.cpp: square roots modulo a prime: the exponent shortcut for p = 3 mod 4,
// Atkin's method for p = 5 mod 8 and Tonelli-Shanks otherwise. Every root is checked before it
// is returned, and the Tonelli-Shanks loop is bounded by the power of two in p - 1, so a
// composite p ends in an error rather than a loop.
// SPDX-License-Identifier: Apache-2.0
#include "crypto/bn/bn_local.h"
#include "crypto/internal/err_put.h"

namespace ov::bn {
namespace {

constexpr int kNonResidueTries = 80;

// y with (y | p) = -1: 2, 3, ..., 21, then pseudo-random values below p.
[[nodiscard]] bool find_non_residue(BIGNUM* y, const BIGNUM* p, BN_CTX* ctx) {
  for (int i = 0; i < kNonResidueTries; ++i) {
    if (i < 20) {
      if (!BN_set_word(y, static_cast<BN_ULONG>(i + 2))) return false;
    } else if (!BN_pseudo_rand(y, BN_num_bits(p), 0, 0) || !BN_nnmod(y, y, p, ctx)) {
      return false;
    }
    if (BN_ucmp(y, p) >= 0 && !BN_nnmod(y, y, p, ctx)) return false;
    if (BN_is_zero(y)) continue;
    const int k = BN_kronecker(y, p, ctx);
    if (k < -1) return false;
    if (k == 0) {
      OV_ERR(BN, BN_MOD_SQRT, P_IS_NOT_PRIME);
      return false;
    }
    if (k == -1) return true;
  }
  OV_ERR(BN, BN_MOD_SQRT, TOO_MANY_ITERATIONS);
  return false;
}

// x = sqrt(A) for p = 1 mod 8 by Tonelli-Shanks.
[[nodiscard]] bool tonelli_shanks(BIGNUM* x, const BIGNUM* A, const BIGNUM* p, BN_CTX* ctx) {
  BnFrame frame(ctx);
  BIGNUM* q = frame.get();
  BIGNUM* z = frame.get();
  BIGNUM* b = frame.get();
  BIGNUM* t = frame.get();
  if (t == nullptr || BN_copy(q, p) == nullptr || !BN_sub_word(q, 1)) return false;
  // p - 1 = q * 2^e with q odd.
  int e = 0;
  while (!BN_is_bit_set(q, e)) ++e;
  if (!BN_rshift(q, q, e)) return false;
  if (!find_non_residue(z, p, ctx) || !BN_mod_exp(z, z, q, p, ctx)) return false;
  // x = A^((q + 1) / 2), b = A^q: x^2 = A * b throughout.
  if (!BN_rshift1(t, q) || !BN_mod_exp(t, A, t, p, ctx) || !BN_mod_mul(x, t, A, p, ctx) ||
      !BN_mod_mul(b, t, x, p, ctx))
    return false;
  while (!BN_is_one(b)) {
    // The least m with b^(2^m) = 1; for prime p it is below e, so reaching e means A is not a
    // square (or p is not prime).
    int m = 0;
    if (BN_copy(t, b) == nullptr) return false;
    while (!BN_is_one(t)) {
      if (++m >= e) {
        OV_ERR(BN, BN_MOD_SQRT, NOT_A_SQUARE);
        return false;
      }
      if (!BN_mod_sqr(t, t, p, ctx)) return false;
    }
    // t = z^(2^(e - m - 1)); z = t^2; x = x t; b = b z.
    if (BN_copy(t, z) == nullptr) return false;
    for (int i = 0; i < e - m - 1; ++i)
      if (!BN_mod_sqr(t, t, p, ctx)) return false;
    if (!BN_mod_sqr(z, t, p, ctx) || !BN_mod_mul(x, x, t, p, ctx) ||
        !BN_mod_mul(b, b, z, p, ctx))
      return false;
    e = m;
  }
  return true;
}

}  // namespace
}  // namespace ov::bn

extern "C" OV_API BIGNUM* BN_mod_sqrt(BIGNUM* in, const BIGNUM* a, const BIGNUM* p,
                                      BN_CTX* ctx) {
  BIGNUM* ret = in != nullptr ? in : BN_new();
  if (ret == nullptr) return nullptr;
  auto fail = [&]() -> BIGNUM* {
    if (in == nullptr) BN_free(ret);
    return nullptr;
  };
  ov::bn::BnFrame frame(ctx);
  BIGNUM* A = frame.get();
  BIGNUM* t = frame.get();
  BIGNUM* y = frame.get();
  if (y == nullptr) return fail();
  if (p->neg || BN_cmp(p, BN_value_one()) <= 0 || (!BN_is_odd(p) && !BN_is_word(p, 2))) {
    OV_ERR(BN, BN_MOD_SQRT, P_IS_NOT_PRIME);
    return fail();
  }
  if (!BN_nnmod(A, a, p, ctx)) return fail();
  if (BN_is_word(p, 2) || BN_is_zero(A) || BN_is_one(A))
    return BN_copy(ret, A) != nullptr ? ret : fail();
  const BN_ULONG low = p->d[0];
  if ((low & 3) == 3) {
    // y = A^((p + 1) / 4).
    if (!BN_rshift(t, p, 2) || !BN_add_word(t, 1) || !BN_mod_exp(y, A, t, p, ctx)) return fail();
  } else if ((low & 7) == 5) {
    // Atkin: b = (2A)^((p - 5) / 8), i = 2A b^2, y = A b (i - 1).
    BIGNUM* b = frame.get();
    BIGNUM* i = frame.get();
    if (i == nullptr || !BN_mod_lshift1_quick(t, A, p) || !BN_rshift(y, p, 3) ||
        !BN_mod_exp(b, t, y, p, ctx) || !BN_mod_sqr(i, b, p, ctx) ||
        !BN_mod_mul(i, t, i, p, ctx) || !BN_sub_word(i, 1) || !BN_mod_mul(y, A, b, p, ctx) ||
        !BN_mod_mul(y, y, i, p, ctx))
      return fail();
  } else if (!ov::bn::tonelli_shanks(y, A, p, ctx)) {
    return fail();
  }
  // Whatever the method, the root must square back to A.
  if (!BN_mod_sqr(t, y, p, ctx)) return fail();
  if (BN_cmp(t, A) != 0) {
    OV_ERR(BN, BN_MOD_SQRT, NOT_A_SQUARE);
    return fail();
  }
  return BN_copy(ret, y) != nullptr ? ret : fail();
}
