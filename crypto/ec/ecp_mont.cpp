// crypto/ec/ecp_mont.cpp: the GF(p) method with field elements in Montgomery form. The group
// keeps the Montgomery context of p and the Montgomery form of one; everything else is the
// simple method.
// SPDX-License-Identifier: Apache-2.0
#include <orvane/ec.h>
#include <orvane/obj_mac.h>

#include "crypto/ec/ec_local.h"
#include "crypto/internal/err_put.h"

namespace ov::ec {

namespace {

// field_data1 is an untyped slot that this method fills with the Montgomery context, while
// field_data2 holds a BIGNUM, the form of one. Other methods may use the slots differently, so the
// cast is valid only for groups of this method.
BN_MONT_CTX* mont_of(const EC_GROUP* g) { return static_cast<BN_MONT_CTX*>(g->field_data1); }

// Both slots are nulled after freeing, and the free functions accept null, so releasing twice or
// releasing a group that never had a curve does no harm. The clear flag affects only field_data2.
void mont_release(EC_GROUP* g, bool clear) {
  BN_MONT_CTX_free(mont_of(g));
  g->field_data1 = nullptr;
  if (clear)
    BN_clear_free(static_cast<BIGNUM*>(g->field_data2));
  else
    BN_free(static_cast<BIGNUM*>(g->field_data2));
  g->field_data2 = nullptr;
}

int mont_group_init(EC_GROUP* g) {
  // The slots must be null before anything can fail or finish the group, since mont_release frees
  // whatever they hold.
  g->field_data1 = nullptr;
  g->field_data2 = nullptr;
  return gfp_group_init(g);
}

void mont_group_finish(EC_GROUP* g) {
  mont_release(g, false);
  gfp_group_finish(g);
}

void mont_group_clear_finish(EC_GROUP* g) {
  mont_release(g, true);
  gfp_group_clear_finish(g);
}

int mont_group_copy(EC_GROUP* dst, const EC_GROUP* src) {
  // The old values of dst go first, so a copy that fails later leaves dst without them. Both are
  // duplicated rather than shared, because each group frees its own.
  mont_release(dst, false);
  if (!gfp_group_copy(dst, src)) return 0;
  if (src->field_data1 != nullptr) {
    BN_MONT_CTX* m = BN_MONT_CTX_new();
    if (m == nullptr || !BN_MONT_CTX_copy(m, mont_of(src))) {
      // m is not yet attached to dst, so it has to be freed here.
      BN_MONT_CTX_free(m);
      return 0;
    }
    dst->field_data1 = m;
  }
  if (src->field_data2 != nullptr) {
    dst->field_data2 = BN_dup(static_cast<const BIGNUM*>(src->field_data2));
    if (dst->field_data2 == nullptr) {
      // This drops the context stored just above, so dst never keeps one without the form of one.
      mont_release(dst, false);
      return 0;
    }
  }
  return 1;
}

int mont_group_set_curve(EC_GROUP* g, const BIGNUM* p, const BIGNUM* a, const BIGNUM* b,
                         BN_CTX* ctx_in) {
  mont_release(g, false);
  // Montgomery reduction needs an odd modulus. The bit test refuses 3 and below; 5, with three
  // bits, is the smallest value to pass.
  if (BN_num_bits(p) <= 2 || !BN_is_odd(p) || BN_is_negative(p)) {
    OV_ERR(EC, EC_GFP_SIMPLE_GROUP_SET_CURVE, INVALID_FIELD);
    return 0;
  }
  Scratch s(ctx_in);
  if (!s.ok()) return 0;
  BN_MONT_CTX* m = BN_MONT_CTX_new();
  BIGNUM* one = BN_new();
  // The Montgomery form of one is R mod p; with the toy values R = 16 and p = 13 it is 3.
  if (m == nullptr || one == nullptr || !BN_MONT_CTX_set(m, p, s.ctx()) ||
      !BN_to_montgomery(one, BN_value_one(), m, s.ctx())) {
    BN_MONT_CTX_free(m);
    BN_free(one);
    OV_ERR_R(EC, EC_GFP_MONT_GROUP_SET_CURVE, ERR_R_BN_LIB);
    return 0;
  }
  // Both slots are filled before gfp_group_set_curve because a and b are kept in Montgomery form,
  // and mont_field_encode refuses a group without a context.
  g->field_data1 = m;
  g->field_data2 = one;
  if (!gfp_group_set_curve(g, p, a, b, s.ctx())) {
    mont_release(g, false);
    return 0;
  }
  return 1;
}

int mont_field_mul(const EC_GROUP* g, BIGNUM* r, const BIGNUM* a, const BIGNUM* b, BN_CTX* ctx) {
  if (g->field_data1 == nullptr) {
    OV_ERR(EC, EC_GFP_MONT_FIELD_MUL, NOT_INITIALIZED);
    return 0;
  }
  // The product of aR and bR is divided by R once, leaving abR. With R = 16 and p = 13, 2 and 3
  // are held as 6 and 9, and the result is 5, the form of 6.
  return BN_mod_mul_montgomery(r, a, b, mont_of(g), ctx);
}

int mont_field_sqr(const EC_GROUP* g, BIGNUM* r, const BIGNUM* a, BN_CTX* ctx) {
  if (g->field_data1 == nullptr) {
    OV_ERR(EC, EC_GFP_MONT_FIELD_SQR, NOT_INITIALIZED);
    return 0;
  }
  return BN_mod_mul_montgomery(r, a, a, mont_of(g), ctx);
}

int mont_field_encode(const EC_GROUP* g, BIGNUM* r, const BIGNUM* a, BN_CTX* ctx) {
  if (g->field_data1 == nullptr) {
    OV_ERR(EC, EC_GFP_MONT_FIELD_ENCODE, NOT_INITIALIZED);
    return 0;
  }
  return BN_to_montgomery(r, a, mont_of(g), ctx);
}

int mont_field_decode(const EC_GROUP* g, BIGNUM* r, const BIGNUM* a, BN_CTX* ctx) {
  if (g->field_data1 == nullptr) {
    OV_ERR(EC, EC_GFP_MONT_FIELD_DECODE, NOT_INITIALIZED);
    return 0;
  }
  return BN_from_montgomery(r, a, mont_of(g), ctx);
}

int mont_field_set_to_one(const EC_GROUP* g, BIGNUM* r, BN_CTX*) {
  if (g->field_data2 == nullptr) {
    OV_ERR(EC, EC_GFP_MONT_FIELD_SET_TO_ONE, NOT_INITIALIZED);
    return 0;
  }
  // The stored form is copied, so no conversion or scratch context is needed, and r can be changed
  // without touching the group.
  return BN_copy(r, static_cast<const BIGNUM*>(g->field_data2)) != nullptr;
}

// A non-null field_encode is also how fit in ecp_nistz.cpp recognises that a group's coordinates
// are in Montgomery form.
constexpr EC_METHOD kGFpMont = gfp_method({mont_group_init, mont_group_finish,
                                           mont_group_clear_finish, mont_group_copy,
                                           mont_group_set_curve, mont_field_mul, mont_field_sqr,
                                           mont_field_encode, mont_field_decode,
                                           mont_field_set_to_one});

}  // namespace

}  // namespace ov::ec

extern "C" OV_API const EC_METHOD* EC_GFp_mont_method(void) { return &ov::ec::kGFpMont; }
