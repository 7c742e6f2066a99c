// crypto/ec/ec2_mult.cpp: the GF(2^m) multiply slot: the x-only Montgomery ladder of Lopez and
// Dahab in projective coordinates with the final recovery of y, one term at a time; sums of
// many terms and precomputed generators go to the windowed-NAF code.
// SPDX-License-Identifier: Apache-2.0
#include <orvane/ec.h>

#include "crypto/ec/ec_local.h"
#include "crypto/internal/err_put.h"

namespace ov::ec {

namespace {

// (x1, z1) = 2 (x1, z1): x = x^4 + b z^4, z = x^2 z^2.
int mdouble(const EC_GROUP* g, BIGNUM* x, BIGNUM* z, BN_CTX* ctx) {
  Scratch s(ctx);
  BIGNUM* t;
  if (!s.get(t)) return 0;
  const int* p = g->poly;
  if (!BN_GF2m_mod_sqr_arr(x, x, p, ctx) || !BN_GF2m_mod_sqr_arr(t, z, p, ctx) ||
      !BN_GF2m_mod_mul_arr(z, x, t, p, ctx) || !BN_GF2m_mod_sqr_arr(x, x, p, ctx) ||
      !BN_GF2m_mod_sqr_arr(t, t, p, ctx) || !BN_GF2m_mod_mul_arr(t, &g->b, t, p, ctx) ||
      !BN_GF2m_add(x, x, t))
    return 0;
  return 1;
}

// (x1, z1) = (x1, z1) + (x2, z2), whose difference has affine x.
int madd(const EC_GROUP* g, const BIGNUM* x, BIGNUM* x1, BIGNUM* z1, const BIGNUM* x2,
         const BIGNUM* z2, BN_CTX* ctx) {
  Scratch s(ctx);
  BIGNUM *t1, *t2;
  if (!s.get(t1, t2)) return 0;
  const int* p = g->poly;
  if (!BN_copy(t1, x) || !BN_GF2m_mod_mul_arr(x1, x1, z2, p, ctx) ||
      !BN_GF2m_mod_mul_arr(z1, z1, x2, p, ctx) || !BN_GF2m_mod_mul_arr(t2, x1, z1, p, ctx) ||
      !BN_GF2m_add(z1, z1, x1) || !BN_GF2m_mod_sqr_arr(z1, z1, p, ctx) ||
      !BN_GF2m_mod_mul_arr(x1, z1, t1, p, ctx) || !BN_GF2m_add(x1, x1, t2))
    return 0;
  return 1;
}

// Affine (x, y) of k P from the ladder's (x1, z1) = kP, (x2, z2) = (k+1)P. 2 for infinity,
// 1 for a point, 0 on failure.
int mxy(const EC_GROUP* g, const BIGNUM* x, const BIGNUM* y, BIGNUM* x1, BIGNUM* z1, BIGNUM* x2,
        BIGNUM* z2, BN_CTX* ctx) {
  if (BN_is_zero(z1)) return 2;
  if (BN_is_zero(z2)) {
    if (!BN_copy(x2, x) || !BN_GF2m_add(z2, x, y)) return 0;
    if (!BN_copy(x1, x2) || !BN_copy(z1, z2)) return 0;
    return 3;  // -P: x1 = x, z1 holds y
  }
  Scratch s(ctx);
  BIGNUM *t3, *t4, *t5;
  if (!s.get(t3, t4, t5)) return 0;
  const int* p = g->poly;
  if (!BN_GF2m_mod_mul_arr(t3, z1, z2, p, ctx) || !BN_GF2m_mod_mul_arr(z1, z1, x, p, ctx) ||
      !BN_GF2m_add(z1, z1, x1) || !BN_GF2m_mod_mul_arr(z2, z2, x, p, ctx) ||
      !BN_GF2m_mod_mul_arr(x1, z2, x1, p, ctx) || !BN_GF2m_add(z2, z2, x2) ||
      !BN_GF2m_mod_mul_arr(z2, z2, z1, p, ctx) || !BN_GF2m_mod_sqr_arr(t4, x, p, ctx) ||
      !BN_GF2m_add(t4, t4, y) || !BN_GF2m_mod_mul_arr(t4, t4, t3, p, ctx) ||
      !BN_GF2m_add(t4, t4, z2) || !BN_GF2m_mod_mul_arr(t3, t3, x, p, ctx) ||
      !BN_GF2m_mod_inv(t5, t3, &g->field, ctx) || !BN_GF2m_mod_mul_arr(t4, t5, t4, p, ctx) ||
      !BN_GF2m_mod_mul_arr(x1, x1, t5, p, ctx) || !BN_GF2m_add(z2, x1, x) ||
      !BN_GF2m_mod_mul_arr(z2, z2, t4, p, ctx) || !BN_GF2m_add(z2, z2, y))
    return 0;
  return BN_copy(z1, z2) != nullptr ? 1 : 0;  // x1, z1 now hold affine x, y
}

}  // namespace

// r = |k| P (then negated for a negative k) by the ladder over the bits of |k| below its top.
int gf2m_ladder(const EC_GROUP* g, EC_POINT* r, const BIGNUM* k, const EC_POINT* pt,
                BN_CTX* ctx_in) {
  if (BN_is_zero(k) || EC_POINT_is_at_infinity(g, pt)) return EC_POINT_set_to_infinity(g, r);
  if (!pt->Z_is_one) return 0;
  Scratch s(ctx_in);
  BIGNUM *x1, *z1, *x2, *z2;
  if (!s.ok() || !s.get(x1, z1, x2, z2)) return 0;
  BN_CTX* ctx = s.ctx();
  const BIGNUM* x = &pt->X;
  const BIGNUM* y = &pt->Y;
  // (x1, z1) = P, (x2, z2) = 2P.
  if (!BN_GF2m_mod_arr(x1, x, g->poly) || !BN_one(z1) || !BN_GF2m_mod_sqr_arr(z2, x1, g->poly, ctx) ||
      !BN_GF2m_mod_sqr_arr(x2, z2, g->poly, ctx) || !BN_GF2m_add(x2, x2, &g->b))
    return 0;
  for (int i = BN_num_bits(k) - 2; i >= 0; --i) {
    if (BN_is_bit_set(k, i)) {
      if (!madd(g, x, x1, z1, x2, z2, ctx) || !mdouble(g, x2, z2, ctx)) return 0;
    } else {
      if (!madd(g, x, x2, z2, x1, z1, ctx) || !mdouble(g, x1, z1, ctx)) return 0;
    }
  }
  const int got = mxy(g, x, y, x1, z1, x2, z2, ctx);
  if (got == 0) return 0;
  if (got == 2) return EC_POINT_set_to_infinity(g, r);
  if (!EC_POINT_set_affine_coordinates_GF2m(g, r, x1, z1, ctx)) return 0;
  if (BN_is_negative(k) && !EC_POINT_invert(g, r, ctx)) return 0;
  return 1;
}

int gf2m_mul(const EC_GROUP* g, EC_POINT* r, const BIGNUM* scalar, size_t num,
             const EC_POINT* points[], const BIGNUM* scalars[], BN_CTX* ctx_in) {
  if (num > 2 || (scalar != nullptr && num > 1) ||
      (num == 0 && scalar != nullptr && EC_GROUP_have_precompute_mult(g)))
    return wnaf_mul(g, r, scalar, num, points, scalars, ctx_in);
  Scratch s(ctx_in);
  if (!s.ok()) return 0;
  EC_POINT* acc = EC_POINT_new(g);
  EC_POINT* t = EC_POINT_new(g);
  int ok = acc != nullptr && t != nullptr && EC_POINT_set_to_infinity(g, acc);
  if (ok && scalar != nullptr) {
    if (g->generator == nullptr) {
      OV_ERR(EC, EC_GF2M_MONTGOMERY_POINT_MULTIPLY, UNDEFINED_GENERATOR);
      ok = 0;
    } else {
      ok = gf2m_ladder(g, acc, scalar, g->generator, s.ctx());
    }
  }
  for (size_t i = 0; ok && i < num; ++i) {
    ok = gf2m_ladder(g, t, scalars[i], points[i], s.ctx()) && EC_POINT_add(g, acc, acc, t, s.ctx());
  }
  if (ok) ok = EC_POINT_copy(r, acc);
  EC_POINT_free(acc);
  EC_POINT_free(t);
  return ok;
}

}  // namespace ov::ec
