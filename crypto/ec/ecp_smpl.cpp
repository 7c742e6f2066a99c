// crypto/ec/ecp_smpl.cpp: the simple GF(p) method: Jacobian projective points (x = X/Z^2,
// y = Y/Z^3, infinity at Z = 0) with the IEEE P1363 A.10 formulas. Field elements are kept in
// the method's representation; the Montgomery and NIST tables reuse these slots with their own
// field multiply, square, encode and decode.
// SPDX-License-Identifier: Apache-2.0
#include <orvane/ec.h>
#include <orvane/obj_mac.h>

#include "crypto/ec/ec_local.h"
#include "crypto/internal/err_put.h"

namespace ov::ec {

namespace {


// Field helpers through the group's slots.
int fmul(const EC_GROUP* g, BIGNUM* r, const BIGNUM* a, const BIGNUM* b, BN_CTX* ctx) {
  return g->meth->field_mul(g, r, a, b, ctx);
}
int fsqr(const EC_GROUP* g, BIGNUM* r, const BIGNUM* a, BN_CTX* ctx) {
  return g->meth->field_sqr(g, r, a, ctx);
}
// A null slot means elements are stored as plain residues, so encoding is a copy.
int encode(const EC_GROUP* g, BIGNUM* r, const BIGNUM* a, BN_CTX* ctx) {
  if (g->meth->field_encode != nullptr) return g->meth->field_encode(g, r, a, ctx);
  return BN_copy(r, a) != nullptr;
}
int decode(const EC_GROUP* g, BIGNUM* r, const BIGNUM* a, BN_CTX* ctx) {
  if (g->meth->field_decode != nullptr) return g->meth->field_decode(g, r, a, ctx);
  return BN_copy(r, a) != nullptr;
}

}  // namespace

// Leaves the numbers at zero; gfp_group_set_curve must run before the group is usable.
int gfp_group_init(EC_GROUP* g) {
  BN_init(&g->field);
  BN_init(&g->a);
  BN_init(&g->b);
  g->a_is_minus3 = 0;
  return 1;
}

void gfp_group_finish(EC_GROUP* g) {
  BN_free(&g->field);
  BN_free(&g->a);
  BN_free(&g->b);
}

// As gfp_group_finish, but the numbers are wiped before their memory is released.
void gfp_group_clear_finish(EC_GROUP* g) {
  BN_clear_free(&g->field);
  BN_clear_free(&g->a);
  BN_clear_free(&g->b);
}

int gfp_group_copy(EC_GROUP* dst, const EC_GROUP* src) {
  if (!BN_copy(&dst->field, &src->field) || !BN_copy(&dst->a, &src->a) ||
      !BN_copy(&dst->b, &src->b))
    return 0;
  dst->a_is_minus3 = src->a_is_minus3;
  return 1;
}

// Stores the curve with a and b reduced into [0, p) and encoded. The modulus goes into g->field
// first, since the encode slot is handed g and not p.
int gfp_group_set_curve(EC_GROUP* g, const BIGNUM* p, const BIGNUM* a, const BIGNUM* b,
                        BN_CTX* ctx_in) {
  // A bit length of at most 2 covers 0 to 3. The formulas need an odd p above 3: gfp_add halves
  // modulo p, and the discriminant has the factors 4 and 27.
  if (BN_num_bits(p) <= 2 || !BN_is_odd(p) || BN_is_negative(p)) {
    OV_ERR(EC, EC_GFP_SIMPLE_GROUP_SET_CURVE, INVALID_FIELD);
    return 0;
  }
  Scratch s(ctx_in);
  BIGNUM* t = nullptr;
  if (!s.ok() || !s.get(t)) return 0;
  if (!BN_copy(&g->field, p)) return 0;
  BN_set_negative(&g->field, 0);
  if (!BN_nnmod(t, a, p, s.ctx()) || !encode(g, &g->a, t, s.ctx())) return 0;
  if (!BN_nnmod(t, b, p, s.ctx()) || !encode(g, &g->b, t, s.ctx())) return 0;
  // Tested on the plain value, since g->a may be in another representation. For p = 23 and a = -3,
  // t is 20, and 20 + 3 equals p, so the flag is set.
  if (!BN_nnmod(t, a, p, s.ctx()) || !BN_add_word(t, 3)) return 0;
  g->a_is_minus3 = BN_cmp(t, &g->field) == 0;
  return 1;
}

// Each output is optional; a and b come back decoded.
int gfp_group_get_curve(const EC_GROUP* g, BIGNUM* p, BIGNUM* a, BIGNUM* b, BN_CTX* ctx) {
  if (p != nullptr && !BN_copy(p, &g->field)) return 0;
  if (a != nullptr && !decode(g, a, &g->a, ctx)) return 0;
  if (b != nullptr && !decode(g, b, &g->b, ctx)) return 0;
  return 1;
}

int gfp_group_get_degree(const EC_GROUP* g) { return BN_num_bits(&g->field); }

// Returns 1 for a usable curve and 0 for a singular one, but also 0 when an operation fails.
int gfp_group_check_discriminant(const EC_GROUP* g, BN_CTX* ctx_in) {
  Scratch s(ctx_in);
  BIGNUM *a, *b, *t0, *t1;
  if (!s.ok() || !s.get(a, b, t0, t1)) return 0;
  BN_CTX* ctx = s.ctx();
  const BIGNUM* p = &g->field;
  if (!decode(g, a, &g->a, ctx) || !decode(g, b, &g->b, ctx)) return 0;
  // The curve is singular when 4a^3 + 27b^2 = 0 (mod p); a = b = 0 is the cusp.
  if (BN_is_zero(a)) return !BN_is_zero(b);
  // With b = 0 only 4a^3 remains, which is non-zero for a non-zero a and a prime p above 3.
  if (BN_is_zero(b)) return 1;
  if (!BN_mod_sqr(t0, a, p, ctx) || !BN_mod_mul(t1, t0, a, p, ctx) ||
      !BN_lshift(t0, t1, 2))  // 4a^3
    return 0;
  if (!BN_mod_sqr(t1, b, p, ctx) || !BN_mul_word(t1, 27)) return 0;  // 27b^2
  // The operands were scaled by 4 and 27 without reduction, so this needs the full BN_mod_add, not
  // the quick variant. For p = 23, a = 20 and b = 2 it adds 76 and 108, and 184 = 8 * 23 gives 0:
  // singular.
  if (!BN_mod_add(a, t0, t1, p, ctx)) return 0;
  return !BN_is_zero(a);
}

// BN_init yields zero, so with Z = 0 a new point is already at infinity.
int gfp_point_init(EC_POINT* p) {
  BN_init(&p->X);
  BN_init(&p->Y);
  BN_init(&p->Z);
  p->Z_is_one = 0;
  return 1;
}

void gfp_point_finish(EC_POINT* p) {
  BN_free(&p->X);
  BN_free(&p->Y);
  BN_free(&p->Z);
}

void gfp_point_clear_finish(EC_POINT* p) {
  BN_clear_free(&p->X);
  BN_clear_free(&p->Y);
  BN_clear_free(&p->Z);
  p->Z_is_one = 0;
}

int gfp_point_copy(EC_POINT* d, const EC_POINT* s) {
  if (!BN_copy(&d->X, &s->X) || !BN_copy(&d->Y, &s->Y) || !BN_copy(&d->Z, &s->Z)) return 0;
  d->Z_is_one = s->Z_is_one;
  return 1;
}

// X and Y keep their old contents: Z alone decides infinity, and other code must test it before
// using them.
int gfp_point_set_to_infinity(const EC_GROUP*, EC_POINT* p) {
  p->Z_is_one = 0;
  BN_zero(&p->Z);
  return 1;
}

// A null coordinate leaves the stored one unchanged. Inputs may be negative or exceed p, as they
// are reduced before encoding.
int gfp_set_Jprojective(const EC_GROUP* g, EC_POINT* p, const BIGNUM* x, const BIGNUM* y,
                        const BIGNUM* z, BN_CTX* ctx_in) {
  Scratch s(ctx_in);
  if (!s.ok()) return 0;
  BN_CTX* ctx = s.ctx();
  if (x != nullptr && (!BN_nnmod(&p->X, x, &g->field, ctx) || !encode(g, &p->X, &p->X, ctx)))
    return 0;
  if (y != nullptr && (!BN_nnmod(&p->Y, y, &g->field, ctx) || !encode(g, &p->Y, &p->Y, ctx)))
    return 0;
  if (z != nullptr) {
    if (!BN_nnmod(&p->Z, z, &g->field, ctx)) return 0;
    // Has to be read before encoding: in Montgomery form, for instance, the stored one is not the
    // integer 1.
    const bool one = BN_is_one(&p->Z);
    if (!encode(g, &p->Z, &p->Z, ctx)) return 0;
    p->Z_is_one = one;
  }
  return 1;
}

int gfp_get_Jprojective(const EC_GROUP* g, const EC_POINT* p, BIGNUM* x, BIGNUM* y, BIGNUM* z,
                        BN_CTX* ctx_in) {
  Scratch s(ctx_in);
  if (!s.ok()) return 0;
  if (x != nullptr && !decode(g, x, &p->X, s.ctx())) return 0;
  if (y != nullptr && !decode(g, y, &p->Y, s.ctx())) return 0;
  if (z != nullptr && !decode(g, z, &p->Z, s.ctx())) return 0;
  return 1;
}

// Sets Z to 1, which also raises Z_is_one. The curve equation is not tested here; gfp_is_on_curve
// does that.
int gfp_set_affine(const EC_GROUP* g, EC_POINT* p, const BIGNUM* x, const BIGNUM* y,
                   BN_CTX* ctx) {
  if (x == nullptr || y == nullptr) {
    OV_ERR_R(EC, EC_GFP_SIMPLE_POINT_SET_AFFINE_COORDINATES, ERR_R_PASSED_NULL_PARAMETER);
    return 0;
  }
  return gfp_set_Jprojective(g, p, x, y, BN_value_one(), ctx);
}

// Either output may be null. Coordinates are decoded first because the inversion and products
// below use plain modular arithmetic, not the group's slots.
int gfp_get_affine(const EC_GROUP* g, const EC_POINT* p, BIGNUM* x, BIGNUM* y, BN_CTX* ctx_in) {
  if (gfp_is_at_infinity(g, p)) {
    OV_ERR(EC, EC_GFP_SIMPLE_POINT_GET_AFFINE_COORDINATES, POINT_AT_INFINITY);
    return 0;
  }
  Scratch s(ctx_in);
  BIGNUM *X, *Y, *Z, *Zi, *t;
  if (!s.ok() || !s.get(X, Y, Z, Zi, t)) return 0;
  BN_CTX* ctx = s.ctx();
  const BIGNUM* f = &g->field;
  if (!decode(g, X, &p->X, ctx) || !decode(g, Y, &p->Y, ctx) || !decode(g, Z, &p->Z, ctx))
    return 0;
  // Skips the inversion, by far the dearest step.
  if (BN_is_one(Z)) {
    if (x != nullptr && !BN_copy(x, X)) return 0;
    if (y != nullptr && !BN_copy(y, Y)) return 0;
    return 1;
  }
  if (BN_mod_inverse(Zi, Z, f, ctx) == nullptr) return 0;
  if (!BN_mod_sqr(t, Zi, f, ctx)) return 0;  // Z^-2
  if (x != nullptr && !BN_mod_mul(x, X, t, f, ctx)) return 0;
  // t moves from Z^-2 to Z^-3 here, so x has to be finished first. For p = 23 and (X, Y, Z) = (12,
  // 11, 2): Z^-1 = 12, Z^-2 = 6, Z^-3 = 3, giving x = 3 and y = 10.
  if (y != nullptr && (!BN_mod_mul(t, t, Zi, f, ctx) || !BN_mod_mul(y, Y, t, f, ctx))) return 0;
  return 1;
}

// Adds by bringing both points to a common denominator and comparing there. r may be a or b: their
// coordinates are read into temporaries before the matching field of r is written.
int gfp_add(const EC_GROUP* g, EC_POINT* r, const EC_POINT* a, const EC_POINT* b,
            BN_CTX* ctx_in) {
  if (a == b) return gfp_dbl(g, r, a, ctx_in);
  if (gfp_is_at_infinity(g, a)) return gfp_point_copy(r, b);
  if (gfp_is_at_infinity(g, b)) return gfp_point_copy(r, a);
  Scratch s(ctx_in);
  BIGNUM *n0, *n1, *n2, *n3, *n4, *n5, *n6;
  if (!s.ok() || !s.get(n0, n1, n2, n3, n4, n5, n6)) return 0;
  BN_CTX* ctx = s.ctx();
  const BIGNUM* p = &g->field;
  // n1 = U1 = X_a Z_b^2, n2 = S1 = Y_a Z_b^3.
  if (b->Z_is_one) {
    // With Z_b = 1 the products by its powers vanish, which makes adding an affine point cheaper.
    if (!BN_copy(n1, &a->X) || !BN_copy(n2, &a->Y)) return 0;
  } else {
    if (!fsqr(g, n0, &b->Z, ctx) || !fmul(g, n1, &a->X, n0, ctx)) return 0;
    if (!fmul(g, n0, n0, &b->Z, ctx) || !fmul(g, n2, &a->Y, n0, ctx)) return 0;
  }
  // n3 = U2 = X_b Z_a^2, n4 = S2 = Y_b Z_a^3.
  if (a->Z_is_one) {
    if (!BN_copy(n3, &b->X) || !BN_copy(n4, &b->Y)) return 0;
  } else {
    if (!fsqr(g, n0, &a->Z, ctx) || !fmul(g, n3, &b->X, n0, ctx)) return 0;
    if (!fmul(g, n0, n0, &a->Z, ctx) || !fmul(g, n4, &b->Y, n0, ctx)) return 0;
  }
  // n5 = W = U1 - U2, n6 = R = S1 - S2.
  if (!BN_mod_sub_quick(n5, n1, n3, p) || !BN_mod_sub_quick(n6, n2, n4, p)) return 0;
  // Equal x leaves two cases the general formula cannot handle, as Z_r would be 0 for both: the
  // same point, which must be doubled, and opposite points, whose sum is infinity.
  if (BN_is_zero(n5)) {
    if (BN_is_zero(n6)) return gfp_dbl(g, r, a, ctx);  // a == b
    BN_zero(&r->Z);                                   // a == -b
    r->Z_is_one = 0;
    return 1;
  }
  // n1 = T = U1 + U2, n2 = M = S1 + S2.
  if (!BN_mod_add_quick(n1, n1, n3, p) || !BN_mod_add_quick(n2, n2, n4, p)) return 0;
  // Z_r = Z_a Z_b W.
  if (a->Z_is_one && b->Z_is_one) {
    if (!BN_copy(&r->Z, n5)) return 0;
  } else {
    if (a->Z_is_one) {
      if (!BN_copy(n0, &b->Z)) return 0;
    } else if (b->Z_is_one) {
      if (!BN_copy(n0, &a->Z)) return 0;
    } else if (!fmul(g, n0, &a->Z, &b->Z, ctx)) {
      return 0;
    }
    if (!fmul(g, &r->Z, n0, n5, ctx)) return 0;
  }
  // Cleared only after the last test of a and b, since r may be one of them.
  r->Z_is_one = 0;
  // X_r = R^2 - T W^2.
  if (!fsqr(g, n0, n6, ctx) || !fsqr(g, n4, n5, ctx) || !fmul(g, n3, n1, n4, ctx)) return 0;
  if (!BN_mod_sub_quick(&r->X, n0, n3, p)) return 0;
  // V = T W^2 - 2 X_r; 2 Y_r = V R - M W^3.
  if (!BN_mod_lshift1_quick(n0, &r->X, p) || !BN_mod_sub_quick(n0, n3, n0, p)) return 0;
  if (!fmul(g, n0, n0, n6, ctx) || !fmul(g, n5, n4, n5, ctx) || !fmul(g, n1, n2, n5, ctx))
    return 0;
  if (!BN_mod_sub_quick(n0, n0, n1, p)) return 0;
  // Halving modulo p: adding the odd p makes an odd value even without changing its residue. For p
  // = 23, 7 becomes 30 and then 15, and 2 * 15 = 7 mod 23. The result stays below p.
  if (BN_is_odd(n0) && !BN_add(n0, n0, p)) return 0;
  return BN_rshift1(&r->Y, n0);
}

// Doubles a, and r may be the same point: each coordinate of r is written after the last read of
// its counterpart in a. On y^2 = x^3 + x + 1 mod 23, (3, 10, 1) gives M = 5, Z = 20, S = 4, X =
// 17, T = 6 and Y = 21, which is the affine point (7, 12).
int gfp_dbl(const EC_GROUP* g, EC_POINT* r, const EC_POINT* a, BN_CTX* ctx_in) {
  if (gfp_is_at_infinity(g, a)) {
    BN_zero(&r->Z);
    r->Z_is_one = 0;
    return 1;
  }
  Scratch s(ctx_in);
  BIGNUM *n0, *n1, *n2, *n3;
  if (!s.ok() || !s.get(n0, n1, n2, n3)) return 0;
  BN_CTX* ctx = s.ctx();
  const BIGNUM* p = &g->field;
  // n1 = M = 3X^2 + a Z^4.
  if (a->Z_is_one) {
    // Z^4 is 1, so a is added as it stands, already encoded.
    if (!fsqr(g, n0, &a->X, ctx) || !BN_mod_lshift1_quick(n1, n0, p) ||
        !BN_mod_add_quick(n0, n0, n1, p) || !BN_mod_add_quick(n1, n0, &g->a, p))
      return 0;
  } else if (g->a_is_minus3) {
    // Uses 3X^2 - 3Z^4 = 3(X + Z^2)(X - Z^2): one squaring and one product instead of three
    // squarings and a product.
    if (!fsqr(g, n1, &a->Z, ctx) || !BN_mod_add_quick(n0, &a->X, n1, p) ||
        !BN_mod_sub_quick(n2, &a->X, n1, p) || !fmul(g, n1, n0, n2, ctx) ||
        !BN_mod_lshift1_quick(n0, n1, p) || !BN_mod_add_quick(n1, n0, n1, p))
      return 0;
  } else {
    if (!fsqr(g, n0, &a->X, ctx) || !BN_mod_lshift1_quick(n1, n0, p) ||
        !BN_mod_add_quick(n0, n0, n1, p) || !fsqr(g, n1, &a->Z, ctx) ||
        !fsqr(g, n1, n1, ctx) || !fmul(g, n1, n1, &g->a, ctx) ||
        !BN_mod_add_quick(n1, n1, n0, p))
      return 0;
  }
  // Z_r = 2 Y Z.
  if (a->Z_is_one) {
    if (!BN_copy(n0, &a->Y)) return 0;
  } else if (!fmul(g, n0, &a->Y, &a->Z, ctx)) {
    return 0;
  }
  // A point with Y = 0 has order 2, and here it correctly gets Z = 0, infinity.
  if (!BN_mod_lshift1_quick(&r->Z, n0, p)) return 0;
  r->Z_is_one = 0;
  // n2 = S = 4 X Y^2; X_r = M^2 - 2S.
  if (!fsqr(g, n3, &a->Y, ctx) || !fmul(g, n2, &a->X, n3, ctx) ||
      !BN_mod_lshift_quick(n2, n2, 2, p))
    return 0;
  if (!BN_mod_lshift1_quick(n0, n2, p) || !fsqr(g, &r->X, n1, ctx) ||
      !BN_mod_sub_quick(&r->X, &r->X, n0, p))
    return 0;
  // n3 = T = 8 Y^4; Y_r = M (S - X_r) - T.
  if (!fsqr(g, n0, n3, ctx) || !BN_mod_lshift_quick(n3, n0, 3, p)) return 0;
  if (!BN_mod_sub_quick(n0, n2, &r->X, p) || !fmul(g, n0, n1, n0, ctx)) return 0;
  return BN_mod_sub_quick(&r->Y, n0, n3, p);
}

// Replaces Y by p - Y in place. Y = 0 is left alone because the subtraction would store p, which
// is not a reduced value.
int gfp_invert(const EC_GROUP* g, EC_POINT* p, BN_CTX*) {
  if (gfp_is_at_infinity(g, p) || BN_is_zero(&p->Y)) return 1;
  return BN_usub(&p->Y, &g->field, &p->Y);
}

int gfp_is_at_infinity(const EC_GROUP*, const EC_POINT* p) { return BN_is_zero(&p->Z); }

// Returns 1 on the curve, 0 off it and -1 on failure, so callers must not treat the result as a
// plain boolean. The right side is built as (X^2 + a Z^4) X + b Z^6, which avoids computing X^3
// separately.
int gfp_is_on_curve(const EC_GROUP* g, const EC_POINT* pt, BN_CTX* ctx_in) {
  if (gfp_is_at_infinity(g, pt)) return 1;
  Scratch s(ctx_in);
  BIGNUM *rh, *t, *z4, *z6;
  if (!s.ok() || !s.get(rh, t, z4, z6)) return -1;
  BN_CTX* ctx = s.ctx();
  const BIGNUM* p = &g->field;
  // Y^2 = X^3 + a X Z^4 + b Z^6.
  if (!fsqr(g, rh, &pt->X, ctx)) return -1;
  if (!pt->Z_is_one) {
    if (!fsqr(g, t, &pt->Z, ctx) || !fsqr(g, z4, t, ctx) || !fmul(g, z6, z4, t, ctx)) return -1;
    if (g->a_is_minus3) {
      if (!BN_mod_lshift1_quick(t, z4, p) || !BN_mod_add_quick(t, t, z4, p) ||
          !BN_mod_sub_quick(rh, rh, t, p) || !fmul(g, rh, rh, &pt->X, ctx))
        return -1;
    } else {
      if (!fmul(g, t, z4, &g->a, ctx) || !BN_mod_add_quick(rh, rh, t, p) ||
          !fmul(g, rh, rh, &pt->X, ctx))
        return -1;
    }
    if (!fmul(g, t, &g->b, z6, ctx) || !BN_mod_add_quick(rh, rh, t, p)) return -1;
  } else {
    if (!BN_mod_add_quick(rh, rh, &g->a, p) || !fmul(g, rh, rh, &pt->X, ctx) ||
        !BN_mod_add_quick(rh, rh, &g->b, p))
      return -1;
  }
  if (!fsqr(g, t, &pt->Y, ctx)) return -1;
  // Both sides are reduced and in the same representation, so equal residues mean equal numbers.
  return BN_ucmp(t, rh) == 0;
}

// Returns 0 for equal points, 1 for different ones and -1 on failure. Cross-multiplying by the
// other point's Z powers compares affine values without an inversion.
int gfp_cmp(const EC_GROUP* g, const EC_POINT* a, const EC_POINT* b, BN_CTX* ctx_in) {
  if (gfp_is_at_infinity(g, a)) return gfp_is_at_infinity(g, b) ? 0 : 1;
  if (gfp_is_at_infinity(g, b)) return 1;
  if (a->Z_is_one && b->Z_is_one)
    return (BN_cmp(&a->X, &b->X) == 0 && BN_cmp(&a->Y, &b->Y) == 0) ? 0 : 1;
  Scratch s(ctx_in);
  BIGNUM *t1, *t2, *t3, *t4, *za2, *zb2;
  if (!s.ok() || !s.get(t1, t2, t3, t4, za2, zb2)) return -1;
  BN_CTX* ctx = s.ctx();
  // X_a Z_b^2 = X_b Z_a^2 and Y_a Z_b^3 = Y_b Z_a^3.
  const BIGNUM* xa = &a->X;
  const BIGNUM* xb = &b->X;
  // xa and xb point at the stored coordinates until a scaling is needed, so a factor of 1 costs
  // nothing.
  if (!b->Z_is_one) {
    if (!fsqr(g, zb2, &b->Z, ctx) || !fmul(g, t1, &a->X, zb2, ctx)) return -1;
    xa = t1;
  }
  if (!a->Z_is_one) {
    if (!fsqr(g, za2, &a->Z, ctx) || !fmul(g, t2, &b->X, za2, ctx)) return -1;
    xb = t2;
  }
  if (BN_cmp(xa, xb) != 0) return 1;
  const BIGNUM* ya = &a->Y;
  const BIGNUM* yb = &b->Y;
  if (!b->Z_is_one) {
    // Raises the saved Z_b^2 to Z_b^3; this waits until the x values have matched.
    if (!fmul(g, zb2, zb2, &b->Z, ctx) || !fmul(g, t3, &a->Y, zb2, ctx)) return -1;
    ya = t3;
  }
  if (!a->Z_is_one) {
    if (!fmul(g, za2, za2, &a->Z, ctx) || !fmul(g, t4, &b->Y, za2, ctx)) return -1;
    yb = t4;
  }
  return BN_cmp(ya, yb) == 0 ? 0 : 1;
}

// Rewrites the point with Z = 1 through temporaries, as p is both source and destination. Infinity
// has no such form and is left as it is, with success.
int gfp_make_affine(const EC_GROUP* g, EC_POINT* p, BN_CTX* ctx_in) {
  if (p->Z_is_one || gfp_is_at_infinity(g, p)) return 1;
  Scratch s(ctx_in);
  BIGNUM *x, *y;
  if (!s.ok() || !s.get(x, y)) return 0;
  if (!gfp_get_affine(g, p, x, y, s.ctx()) || !gfp_set_affine(g, p, x, y, s.ctx())) return 0;
  if (!p->Z_is_one) {
    OV_ERR_R(EC, EC_GFP_SIMPLE_MAKE_AFFINE, ERR_R_INTERNAL_ERROR);
    return 0;
  }
  return 1;
}

// One inversion for the whole batch (Montgomery's trick over the prefix products of the
// non-zero Z values, in plain representation); points at infinity are left as they are.
int gfp_points_make_affine(const EC_GROUP* g, size_t num, EC_POINT* points[], BN_CTX* ctx_in) {
  if (num == 0) return 1;
  Scratch s(ctx_in);
  BIGNUM *acc, *inv, *t, *x, *y, *z;
  if (!s.ok() || !s.get(acc, inv, t, x, y, z)) return 0;
  BN_CTX* ctx = s.ctx();
  const BIGNUM* f = &g->field;
  auto** prefix = static_cast<BIGNUM**>(alloc(num * sizeof(BIGNUM*)));
  if (prefix == nullptr) {
    OV_ERR_R(EC, EC_GFP_SIMPLE_POINTS_MAKE_AFFINE, ERR_R_MALLOC_FAILURE);
    return 0;
  }
  // Null marks a point that needs no work in the backward pass, and lets the cleanup loop run
  // after a failure part way.
  for (size_t i = 0; i < num; ++i) prefix[i] = nullptr;
  int ok = 0;
  auto run = [&]() -> int {
    if (!BN_one(acc)) return 0;
    for (size_t i = 0; i < num; ++i) {
      if (gfp_is_at_infinity(g, points[i]) || points[i]->Z_is_one) continue;
      // prefix[i] is the product of the Z values included before i, and acc then takes in Z_i.
      if ((prefix[i] = BN_new()) == nullptr || !BN_copy(prefix[i], acc)) return 0;
      if (!decode(g, z, &points[i]->Z, ctx) || !BN_mod_mul(acc, acc, z, f, ctx)) return 0;
    }
    if (BN_is_one(acc)) return 1;  // nothing to do
    if (BN_mod_inverse(inv, acc, f, ctx) == nullptr) return 0;
    // Walks backwards with inv as the inverse of the product up to and including Z_j. For p = 23
    // and Z values 2 and 3, the prefixes are 1 and 2 and inv = 1/6 = 4. At j = 1, t = 4 * 2 = 8 =
    // 1/3 and inv becomes 4 * 3 = 12 = 1/2, ready for j = 0.
    for (size_t j = num; j-- > 0;) {
      EC_POINT* pt = points[j];
      if (prefix[j] == nullptr) continue;
      if (!decode(g, z, &pt->Z, ctx)) return 0;
      if (!BN_mod_mul(t, inv, prefix[j], f, ctx)) return 0;  // 1 / Z_j
      // Takes Z_j out of inv for the next step; it must come before z is reused for the powers of
      // t.
      if (!BN_mod_mul(inv, inv, z, f, ctx)) return 0;
      if (!decode(g, x, &pt->X, ctx) || !decode(g, y, &pt->Y, ctx)) return 0;
      if (!BN_mod_sqr(z, t, f, ctx) || !BN_mod_mul(x, x, z, f, ctx)) return 0;
      if (!BN_mod_mul(z, z, t, f, ctx) || !BN_mod_mul(y, y, z, f, ctx)) return 0;
      if (!gfp_set_affine(g, pt, x, y, ctx)) return 0;
    }
    return 1;
  };
  // Every exit of the lambda comes back here, so the prefix products are freed on success and
  // failure alike.
  ok = run();
  for (size_t i = 0; i < num; ++i) BN_free(prefix[i]);
  CRYPTO_free(prefix);
  return ok;
}

// Multiplies plain residues. Methods with another representation supply their own slot, which is
// why the point formulas go through fmul and fsqr.
int gfp_field_mul(const EC_GROUP* g, BIGNUM* r, const BIGNUM* a, const BIGNUM* b, BN_CTX* ctx) {
  return BN_mod_mul(r, a, b, &g->field, ctx);
}

int gfp_field_sqr(const EC_GROUP* g, BIGNUM* r, const BIGNUM* a, BN_CTX* ctx) {
  return BN_mod_sqr(r, a, &g->field, ctx);
}

namespace {

constexpr EC_METHOD kGFpSimple = gfp_method({gfp_group_init, gfp_group_finish,
                                             gfp_group_clear_finish, gfp_group_copy,
                                             gfp_group_set_curve, gfp_field_mul, gfp_field_sqr,
                                             nullptr, nullptr, nullptr});

}  // namespace

}  // namespace ov::ec

// The table is static and constant, so the caller must not free it.
extern "C" OV_API const EC_METHOD* EC_GFp_simple_method(void) { return &ov::ec::kGFpSimple; }
