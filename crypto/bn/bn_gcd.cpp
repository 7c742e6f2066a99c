// crypto/bn/bn_gcd.cpp: greatest common divisor (binary) and modular inverse (extended
// Euclid; with the constant-time flag every division takes the constant-time path).
// SPDX-License-Identifier: Apache-2.0
#include "crypto/bn/bn_local.h"
#include "crypto/internal/err_put.h"

// Finds greatest common divisors by halving and subtracting, and modular inverses by repeated
// division. BN_gcd works on non-negative copies and writes r only at the end. BN_mod_inverse reads
// the constant-time flag of a and n and hands the work to mod_inverse, which runs Euclid's
// algorithm while tracking which multiple of a stands behind each remainder.
extern "C" OV_API int BN_gcd(BIGNUM* r, const BIGNUM* in_a, const BIGNUM* in_b, BN_CTX* ctx) {
  ov::bn::BnFrame frame(ctx);
  BIGNUM* a = frame.get();
  BIGNUM* b = frame.get();
  if (a == nullptr || b == nullptr || BN_copy(a, in_a) == nullptr || BN_copy(b, in_b) == nullptr)
    return 0;
  a->neg = 0;
  b->neg = 0;
  if (BN_cmp(a, b) < 0) BN_swap(a, b);
  int shifts = 0;
  // Invariant a >= b; gcd(a, b) * 2^shifts is the answer.
  while (!BN_is_zero(b)) {
    if (BN_is_odd(a)) {
      if (BN_is_odd(b)) {
        // Two odd values differ by an even one, so the halving is exact, and as b is odd it drops
        // no common factor.
        if (!BN_sub(a, a, b) || !BN_rshift1(a, a)) return 0;
      } else if (!BN_rshift1(b, b)) {
        return 0;
      }
    } else if (BN_is_odd(b)) {
      if (!BN_rshift1(a, a)) return 0;
    } else {
      if (!BN_rshift1(a, a) || !BN_rshift1(b, b)) return 0;
      // For 18 and 12 this runs once; the odd steps then reach 3 and 0, and 3 << 1 gives 6.
      ++shifts;
    }
    if (BN_cmp(a, b) < 0) BN_swap(a, b);
  }
  if (!BN_lshift(r, a, shifts)) return 0;
  return 1;
}

namespace ov::bn {
namespace {

BIGNUM* mod_inverse(BIGNUM* in, const BIGNUM* a, const BIGNUM* n, BN_CTX* ctx, bool consttime) {
  BnFrame frame(ctx);
  BIGNUM* A = frame.get();
  BIGNUM* B = frame.get();
  BIGNUM* X = frame.get();
  BIGNUM* Y = frame.get();
  BIGNUM* D = frame.get();
  BIGNUM* M = frame.get();
  BIGNUM* T = frame.get();
  if (T == nullptr) return nullptr;
  if (BN_copy(A, n) == nullptr) return nullptr;
  A->neg = 0;
  if (!BN_nnmod(B, a, A, ctx)) return nullptr;
  BN_zero(X);
  if (!BN_one(Y)) return nullptr;
  // Invariants: A = X * a and B = Y * a modulo n.
  while (!BN_is_zero(B)) {
    if (consttime) {
      // The pointers rotate each round, so the BIGNUM now called B may be the former M, which has
      // no flag yet.
      BN_set_flags(A, BN_FLG_CONSTTIME);
      BN_set_flags(B, BN_FLG_CONSTTIME);
    }
    // With a = 3, n = 7: T = 0 - 2*1 = -2, then T = 1 - 3*(-2) = 7; the loop ends with A = 1 and X
    // = -2, which becomes 5, and 3*5 = 15 = 1 mod 7.
    if (!BN_div(D, M, A, B, ctx) || !BN_mul(T, D, Y, ctx) || !BN_sub(T, X, T)) return nullptr;
    BIGNUM* const old_a = A;
    A = B;
    B = M;
    M = old_a;
    BIGNUM* const old_x = X;
    X = Y;
    Y = T;
    T = old_x;
  }
  if (!BN_is_one(A)) {
    if (consttime) {
      OV_ERR(BN, BN_MOD_INVERSE_NO_BRANCH, NO_INVERSE);
    } else {
      OV_ERR(BN, BN_MOD_INVERSE, NO_INVERSE);
    }
    return nullptr;
  }
  BIGNUM* r = in != nullptr ? in : BN_new();
  if (r == nullptr) return nullptr;
  BIGNUM abs_n;
  BN_init(&abs_n);
  BN_with_flags(&abs_n, n, 0);
  // n is const, so the sign is cleared in a local header instead.
  abs_n.neg = 0;
  if (!BN_nnmod(r, X, &abs_n, ctx)) {
    // Only a result allocated here is released; the caller keeps ownership of in.
    if (in == nullptr) BN_free(r);
    return nullptr;
  }
  return r;
}

}  // namespace
}  // namespace ov::bn

extern "C" OV_API BIGNUM* BN_mod_inverse(BIGNUM* in, const BIGNUM* a, const BIGNUM* n,
                                         BN_CTX* ctx) {
  const bool consttime = BN_get_flags(a, BN_FLG_CONSTTIME) || BN_get_flags(n, BN_FLG_CONSTTIME);
  return ov::bn::mod_inverse(in, a, n, ctx, consttime);
}
