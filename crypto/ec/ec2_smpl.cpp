// crypto/ec/ec2_smpl.cpp: the GF(2^m) method: points in affine coordinates (Z = 1, Z = 0 at
// infinity) on y^2 + xy = x^3 + ax^2 + b, with field elements as polynomials (BN_GF2m_*).
// SPDX-License-Identifier: Apache-2.0
#include <orvane/ec.h>
#include <orvane/obj_mac.h>

#include "crypto/ec/ec_local.h"
#include "crypto/internal/err_put.h"

namespace ov::ec {

namespace {

// Multiplication and squaring reduce by the exponent list g->poly, while f2_div reduces by the
// same polynomial held as a bit string in g->field. f2_group_set_curve fills both, and a change to
// one without the other would make quotients disagree with products.
int f2_mul(const EC_GROUP* g, BIGNUM* r, const BIGNUM* a, const BIGNUM* b, BN_CTX* ctx) {
  return BN_GF2m_mod_mul_arr(r, a, b, g->poly, ctx);
}
int f2_sqr(const EC_GROUP* g, BIGNUM* r, const BIGNUM* a, BN_CTX* ctx) {
  return BN_GF2m_mod_sqr_arr(r, a, g->poly, ctx);
}
int f2_div(const EC_GROUP* g, BIGNUM* r, const BIGNUM* a, const BIGNUM* b, BN_CTX* ctx) {
  return BN_GF2m_mod_div(r, a, b, &g->field, ctx);
}

// The entry -1 ends an exponent list, so a new group holds an empty list until f2_group_set_curve
// fills it.
int f2_group_init(EC_GROUP* g) {
  BN_init(&g->field);
  BN_init(&g->a);
  BN_init(&g->b);
  for (int& e : g->poly) e = -1;
  return 1;
}

void f2_group_finish(EC_GROUP* g) {
  BN_free(&g->field);
  BN_free(&g->a);
  BN_free(&g->b);
}

void f2_group_clear_finish(EC_GROUP* g) {
  BN_clear_free(&g->field);
  BN_clear_free(&g->a);
  BN_clear_free(&g->b);
  for (int& e : g->poly) e = -1;
}

// All six slots are copied, closing -1 included, so dst reduces by the same polynomial as src.
int f2_group_copy(EC_GROUP* dst, const EC_GROUP* src) {
  if (!BN_copy(&dst->field, &src->field) || !BN_copy(&dst->a, &src->a) ||
      !BN_copy(&dst->b, &src->b))
    return 0;
  for (int i = 0; i < 6; ++i) dst->poly[i] = src->poly[i];
  return 1;
}

// Turns p into its list of exponents, highest first. For example x^163 + x^7 + x^6 + x^3 + 1
// becomes {163, 7, 6, 3, 0, -1}, six entries, and x^233 + x^74 + 1 becomes {233, 74, 0, -1}, four
// entries. A negative p is given the count 0 and so fails the same test as a polynomial with the
// wrong number of terms.
int f2_group_set_curve(EC_GROUP* g, const BIGNUM* p, const BIGNUM* a, const BIGNUM* b, BN_CTX*) {
  int arr[6];
  const int n = BN_is_negative(p) ? 0 : BN_GF2m_poly2arr(p, arr, 6);
  // Trinomials and pentanomials only (with the closing -1: 4 or 6 entries).
  if (n != 4 && n != 6) {
    OV_ERR(EC, EC_GF2M_SIMPLE_GROUP_SET_CURVE, UNSUPPORTED_FIELD);
    return 0;
  }
  if (!BN_copy(&g->field, p)) return 0;
  // A trinomial fills four slots and the last two are set to -1, so nothing of an earlier curve
  // stays behind.
  for (int i = 0; i < 6; ++i) g->poly[i] = i < n ? arr[i] : -1;
  // The coefficients are reduced by g->poly, so the list has to be in place before this line.
  if (!BN_GF2m_mod_arr(&g->a, a, g->poly) || !BN_GF2m_mod_arr(&g->b, b, g->poly)) return 0;
  return 1;
}

int f2_group_get_curve(const EC_GROUP* g, BIGNUM* p, BIGNUM* a, BIGNUM* b, BN_CTX*) {
  if (p != nullptr && !BN_copy(p, &g->field)) return 0;
  if (a != nullptr && !BN_copy(a, &g->a)) return 0;
  if (b != nullptr && !BN_copy(b, &g->b)) return 0;
  return 1;
}

// The top term x^m is bit m, so a polynomial of degree 163 has 164 bits and the degree is one less
// than the bit count.
int f2_group_get_degree(const EC_GROUP* g) { return BN_num_bits(&g->field) - 1; }

// The discriminant of this curve form is b itself, so b = 0 means a singular curve. No scratch
// numbers are needed.
int f2_group_check_discriminant(const EC_GROUP* g, BN_CTX*) { return !BN_is_zero(&g->b); }

// X and Y keep their old values. Z = 0 alone marks infinity, so code that reads the coordinates
// has to test for infinity first.
int f2_point_set_to_infinity(const EC_GROUP*, EC_POINT* p) {
  p->Z_is_one = 0;
  BN_zero(&p->Z);
  return 1;
}

int f2_is_at_infinity(const EC_GROUP*, const EC_POINT* p) { return BN_is_zero(&p->Z); }

// Reduces both coordinates and sets Z to 1, but does not test whether the point lies on the curve.
// f2_oct2point makes that test itself afterwards.
int f2_set_affine(const EC_GROUP* g, EC_POINT* p, const BIGNUM* x, const BIGNUM* y, BN_CTX*) {
  if (x == nullptr || y == nullptr) {
    OV_ERR_R(EC, EC_GF2M_SIMPLE_POINT_SET_AFFINE_COORDINATES, ERR_R_PASSED_NULL_PARAMETER);
    return 0;
  }
  if (!BN_GF2m_mod_arr(&p->X, x, g->poly) || !BN_GF2m_mod_arr(&p->Y, y, g->poly) ||
      !BN_one(&p->Z))
    return 0;
  p->Z_is_one = 1;
  return 1;
}

int f2_get_affine(const EC_GROUP* g, const EC_POINT* p, BIGNUM* x, BIGNUM* y, BN_CTX*) {
  if (f2_is_at_infinity(g, p)) {
    OV_ERR(EC, EC_GF2M_SIMPLE_POINT_GET_AFFINE_COORDINATES, POINT_AT_INFINITY);
    return 0;
  }
  // Nothing here can divide by Z, so a finite point without Z_is_one is reported as an internal
  // error instead of being converted.
  if (!p->Z_is_one) {
    OV_ERR_R(EC, EC_GF2M_SIMPLE_POINT_GET_AFFINE_COORDINATES, ERR_R_INTERNAL_ERROR);
    return 0;
  }
  if (x != nullptr && !BN_copy(x, &p->X)) return 0;
  if (y != nullptr && !BN_copy(y, &p->Y)) return 0;
  return 1;
}

// Compressed coordinates are not built for binary curves.
int f2_set_compressed(const EC_GROUP*, EC_POINT*, const BIGNUM*, int, BN_CTX*) {
  OV_ERR_R(EC, EC_GF2M_SIMPLE_SET_COMPRESSED_COORDINATES, ERR_R_DISABLED);
  return 0;
}

size_t f2_point2oct(const EC_GROUP* g, const EC_POINT* pt, point_conversion_form_t form,
                    unsigned char* buf, size_t len, BN_CTX* ctx) {
  // Octets per coordinate, rounded up: degree 163 gives (163 + 7) / 8 = 21.
  const size_t f = static_cast<size_t>((f2_group_get_degree(g) + 7) / 8);
  return point2oct_common(g, pt, form, buf, len, ctx, f, false, EC_F_EC_GF2M_SIMPLE_POINT2OCT);
}

// Reads the header octet, then x and y of f octets each. A form of 0 is the point at infinity, and
// of the others only the uncompressed form is accepted. The point is written before the curve
// test, so after a failure pt may hold the rejected coordinates.
int f2_oct2point(const EC_GROUP* g, EC_POINT* pt, const unsigned char* buf, size_t len,
                 BN_CTX* ctx_in) {
  const int m = f2_group_get_degree(g);
  const size_t f = static_cast<size_t>((m + 7) / 8);
  int form = 0, y_bit = 0;
  if (!oct_header(buf, len, f, EC_F_EC_GF2M_SIMPLE_OCT2POINT, &form, &y_bit)) return 0;
  if (form == 0) return f2_point_set_to_infinity(g, pt);
  if (form != POINT_CONVERSION_UNCOMPRESSED) {
    OV_ERR_R(EC, EC_GF2M_SIMPLE_OCT2POINT, ERR_R_DISABLED);
    return 0;
  }
  Scratch s(ctx_in);
  BIGNUM *x, *y;
  if (!s.ok() || !s.get(x, y)) return 0;
  if (BN_bin2bn(buf + 1, static_cast<int>(f), x) == nullptr ||
      BN_bin2bn(buf + 1 + f, static_cast<int>(f), y) == nullptr)
    return 0;
  // Whole octets can hold more bits than the field: 21 octets are 168 bits for degree 163. Without
  // this test f2_set_affine would silently reduce such a value, and several encodings would give
  // one point.
  if (BN_num_bits(x) > m || BN_num_bits(y) > m) {
    OV_ERR(EC, EC_GF2M_SIMPLE_OCT2POINT, INVALID_ENCODING);
    return 0;
  }
  if (!f2_set_affine(g, pt, x, y, s.ctx())) return 0;
  // The test returns -1 when it cannot be computed, so comparing with 1 rejects that case as well.
  if (EC_POINT_is_on_curve(g, pt, s.ctx()) != 1) {
    OV_ERR(EC, EC_GF2M_SIMPLE_OCT2POINT, POINT_IS_NOT_ON_CURVE);
    return 0;
  }
  return 1;
}

// Affine addition, which also serves f2_dbl. In characteristic 2 adding and subtracting are the
// same, so the formulas carry no signs.
int f2_add(const EC_GROUP* g, EC_POINT* r, const EC_POINT* a, const EC_POINT* b,
           BN_CTX* ctx_in) {
  if (f2_is_at_infinity(g, a)) return gfp_point_copy(r, b);
  if (f2_is_at_infinity(g, b)) return gfp_point_copy(r, a);
  Scratch s(ctx_in);
  BIGNUM *x0, *y0, *x1, *y1, *x2, *y2, *t, *lambda;
  if (!s.ok() || !s.get(x0, y0, x1, y1, x2, y2, t, lambda)) return 0;
  BN_CTX* ctx = s.ctx();
  // The inputs are copied before anything is written, so r may be the same point as a or b.
  if (!BN_copy(x0, &a->X) || !BN_copy(y0, &a->Y) || !BN_copy(x1, &b->X) || !BN_copy(y1, &b->Y))
    return 0;
  if (BN_GF2m_cmp(x0, x1) != 0) {
    // lambda = (y0 + y1) / (x0 + x1); x2 = lambda^2 + lambda + x0 + x1 + a.
    if (!BN_GF2m_add(t, x0, x1) || !BN_GF2m_add(y2, y0, y1) || !f2_div(g, lambda, y2, t, ctx))
      return 0;
    // t still holds x0 + x1 from the slope's denominator and supplies both terms at once.
    if (!f2_sqr(g, x2, lambda, ctx) || !BN_GF2m_add(x2, x2, lambda) ||
        !BN_GF2m_add(x2, x2, t) || !BN_GF2m_add(x2, x2, &g->a))
      return 0;
  } else {
    // Equal x: b = -a (y1 = x0 + y0) or x = 0 give infinity; else double.
    if (BN_GF2m_cmp(y0, y1) != 0 || BN_is_zero(x1)) return f2_point_set_to_infinity(g, r);
    // lambda = x1 + y1 / x1; x2 = lambda^2 + lambda + a.
    if (!f2_div(g, lambda, y1, x1, ctx) || !BN_GF2m_add(lambda, lambda, x1)) return 0;
    if (!f2_sqr(g, x2, lambda, ctx) || !BN_GF2m_add(x2, x2, lambda) ||
        !BN_GF2m_add(x2, x2, &g->a))
      return 0;
  }
  // y2 = lambda (x1 + x2) + x2 + y1.
  if (!BN_GF2m_add(y2, x1, x2) || !f2_mul(g, y2, y2, lambda, ctx) || !BN_GF2m_add(y2, y2, x2) ||
      !BN_GF2m_add(y2, y2, y1))
    return 0;
  return f2_set_affine(g, r, x2, y2, ctx);
}

// Equal inputs take the equal-x branch of f2_add, which uses the tangent slope.
int f2_dbl(const EC_GROUP* g, EC_POINT* r, const EC_POINT* a, BN_CTX* ctx) {
  return f2_add(g, r, a, a, ctx);
}

int f2_invert(const EC_GROUP* g, EC_POINT* p, BN_CTX*) {
  if (f2_is_at_infinity(g, p) || BN_is_zero(&p->Y)) return 1;
  // The negative of (x, y) on this curve is (x, x + y), so X stays and only Y changes.
  return BN_GF2m_add(&p->Y, &p->X, &p->Y);
}

// y^2 + xy = x^3 + ax^2 + b, evaluated as ((x + a) x + y) x + b + y^2 = 0... in Horner form.
int f2_is_on_curve(const EC_GROUP* g, const EC_POINT* p, BN_CTX* ctx_in) {
  // Returns 1 on the curve, 0 off it and -1 on failure. Infinity counts as on the curve.
  if (f2_is_at_infinity(g, p)) return 1;
  if (!p->Z_is_one) return -1;
  Scratch s(ctx_in);
  BIGNUM *lh, *y2;
  if (!s.ok() || !s.get(lh, y2)) return -1;
  BN_CTX* ctx = s.ctx();
  // Multiplied out, lh becomes x^3 + ax^2 + xy + b. Adding y^2 gives the sum of both sides of the
  // equation, which is zero exactly when they are equal.
  if (!BN_GF2m_add(lh, &p->X, &g->a) || !f2_mul(g, lh, lh, &p->X, ctx) ||
      !BN_GF2m_add(lh, lh, &p->Y) || !f2_mul(g, lh, lh, &p->X, ctx) ||
      !BN_GF2m_add(lh, lh, &g->b) || !f2_sqr(g, y2, &p->Y, ctx) || !BN_GF2m_add(lh, lh, y2))
    return -1;
  return BN_is_zero(lh);
}

// Returns 0 for equal and 1 for different. Infinity is settled first because X and Y mean nothing
// there. Finite points can be compared directly, since f2_set_affine stores reduced coordinates
// with Z = 1.
int f2_cmp(const EC_GROUP* g, const EC_POINT* a, const EC_POINT* b, BN_CTX*) {
  if (f2_is_at_infinity(g, a)) return f2_is_at_infinity(g, b) ? 0 : 1;
  if (f2_is_at_infinity(g, b)) return 1;
  return (BN_cmp(&a->X, &b->X) == 0 && BN_cmp(&a->Y, &b->Y) == 0) ? 0 : 1;
}

// Finite points are already kept with Z = 1, so there is nothing to convert.
int f2_make_affine(const EC_GROUP*, EC_POINT*, BN_CTX*) { return 1; }
int f2_points_make_affine(const EC_GROUP*, size_t, EC_POINT*[], BN_CTX*) { return 1; }

// The entries are positional and must follow the field order of EC_METHOD. Point setup, release
// and copying are shared with the gfp code, multiplication comes from gf2m_mul, and slots this
// method does not provide are null.
const EC_METHOD kGF2mSimple = {
    NID_X9_62_characteristic_two_field,
    f2_group_init, f2_group_finish, f2_group_clear_finish, f2_group_copy,
    f2_group_set_curve, f2_group_get_curve, f2_group_get_degree, f2_group_check_discriminant,
    gfp_point_init, gfp_point_finish, gfp_point_clear_finish, gfp_point_copy,
    f2_point_set_to_infinity, nullptr, nullptr,
    f2_set_affine, f2_get_affine, f2_set_compressed,
    f2_point2oct, f2_oct2point,
    f2_add, f2_dbl, f2_invert, f2_is_at_infinity, f2_is_on_curve, f2_cmp,
    f2_make_affine, f2_points_make_affine,
    gf2m_mul, wnaf_precompute_mult, wnaf_have_precompute_mult,
    f2_mul, f2_sqr, f2_div,
    nullptr, nullptr, nullptr};

}  // namespace

}  // namespace ov::ec

extern "C" OV_API const EC_METHOD* EC_GF2m_simple_method(void) { return &ov::ec::kGF2mSimple; }
