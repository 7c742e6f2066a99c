// crypto/ec/ec_local.h: the records behind EC_METHOD, EC_GROUP and EC_POINT, the method slots,
// and the helpers the method files share. Private to crypto/ec.
// SPDX-License-Identifier: Apache-2.0
#pragma once

#include <orvane/bn.h>
#include <orvane/crypto.h>
#include <orvane/ec.h>
#include <orvane/obj_mac.h>

#include <cstddef>

struct ec_method_st {
  int field_type;  // NID_X9_62_prime_field or NID_X9_62_characteristic_two_field
  int (*group_init)(EC_GROUP*);
  void (*group_finish)(EC_GROUP*);
  void (*group_clear_finish)(EC_GROUP*);
  int (*group_copy)(EC_GROUP*, const EC_GROUP*);
  int (*group_set_curve)(EC_GROUP*, const BIGNUM* p, const BIGNUM* a, const BIGNUM* b, BN_CTX*);
  int (*group_get_curve)(const EC_GROUP*, BIGNUM* p, BIGNUM* a, BIGNUM* b, BN_CTX*);
  int (*group_get_degree)(const EC_GROUP*);
  int (*group_check_discriminant)(const EC_GROUP*, BN_CTX*);
  int (*point_init)(EC_POINT*);
  void (*point_finish)(EC_POINT*);
  void (*point_clear_finish)(EC_POINT*);
  int (*point_copy)(EC_POINT*, const EC_POINT*);
  int (*point_set_to_infinity)(const EC_GROUP*, EC_POINT*);
  int (*point_set_Jprojective_coordinates_GFp)(const EC_GROUP*, EC_POINT*, const BIGNUM* x,
                                               const BIGNUM* y, const BIGNUM* z, BN_CTX*);
  int (*point_get_Jprojective_coordinates_GFp)(const EC_GROUP*, const EC_POINT*, BIGNUM* x,
                                               BIGNUM* y, BIGNUM* z, BN_CTX*);
  int (*point_set_affine_coordinates)(const EC_GROUP*, EC_POINT*, const BIGNUM* x,
                                      const BIGNUM* y, BN_CTX*);
  int (*point_get_affine_coordinates)(const EC_GROUP*, const EC_POINT*, BIGNUM* x, BIGNUM* y,
                                      BN_CTX*);
  int (*point_set_compressed_coordinates)(const EC_GROUP*, EC_POINT*, const BIGNUM* x,
                                          int y_bit, BN_CTX*);
  size_t (*point2oct)(const EC_GROUP*, const EC_POINT*, point_conversion_form_t,
                      unsigned char* buf, size_t len, BN_CTX*);
  int (*oct2point)(const EC_GROUP*, EC_POINT*, const unsigned char* buf, size_t len, BN_CTX*);
  int (*add)(const EC_GROUP*, EC_POINT* r, const EC_POINT* a, const EC_POINT* b, BN_CTX*);
  int (*dbl)(const EC_GROUP*, EC_POINT* r, const EC_POINT* a, BN_CTX*);
  int (*invert)(const EC_GROUP*, EC_POINT*, BN_CTX*);
  int (*is_at_infinity)(const EC_GROUP*, const EC_POINT*);
  int (*is_on_curve)(const EC_GROUP*, const EC_POINT*, BN_CTX*);
  int (*point_cmp)(const EC_GROUP*, const EC_POINT* a, const EC_POINT* b, BN_CTX*);
  int (*make_affine)(const EC_GROUP*, EC_POINT*, BN_CTX*);
  int (*points_make_affine)(const EC_GROUP*, size_t num, EC_POINT* points[], BN_CTX*);
  int (*mul)(const EC_GROUP*, EC_POINT* r, const BIGNUM* scalar, size_t num,
             const EC_POINT* points[], const BIGNUM* scalars[], BN_CTX*);
  int (*precompute_mult)(EC_GROUP*, BN_CTX*);
  int (*have_precompute_mult)(const EC_GROUP*);
  int (*field_mul)(const EC_GROUP*, BIGNUM* r, const BIGNUM* a, const BIGNUM* b, BN_CTX*);
  int (*field_sqr)(const EC_GROUP*, BIGNUM* r, const BIGNUM* a, BN_CTX*);
  int (*field_div)(const EC_GROUP*, BIGNUM* r, const BIGNUM* a, const BIGNUM* b, BN_CTX*);
  int (*field_encode)(const EC_GROUP*, BIGNUM* r, const BIGNUM* a, BN_CTX*);
  int (*field_decode)(const EC_GROUP*, BIGNUM* r, const BIGNUM* a, BN_CTX*);
  int (*field_set_to_one)(const EC_GROUP*, BIGNUM* r, BN_CTX*);
};

// One entry of a group's extra-data list; the three functions are its key.
struct ec_extra_data_st {
  ec_extra_data_st* next;
  void* data;
  void* (*dup_func)(void*);
  void (*free_func)(void*);
  void (*clear_free_func)(void*);
};

using NistModFn = int (*)(BIGNUM* r, const BIGNUM* a, const BIGNUM* p, BN_CTX* ctx);

struct ec_group_st {
  const EC_METHOD* meth;
  EC_POINT* generator;  // null until set
  BIGNUM order, cofactor;
  int curve_name;
  int asn1_flag;
  point_conversion_form_t asn1_form;
  unsigned char* seed;
  size_t seed_len;
  ec_extra_data_st* extra_data;
  BIGNUM field;   // p, or the reduction polynomial
  int poly[6];    // GF(2^m): the exponents of field, decreasing, ending in 0 then -1
  BIGNUM a, b;    // in the method's field representation
  int a_is_minus3;
  void* field_data1;  // Montgomery: the BN_MONT_CTX of p
  void* field_data2;  // Montgomery: the Montgomery form of one
  NistModFn field_mod_func;
};

// An elliptic-curve key (EC_KEY).
struct ec_key_st {
  int version;
  EC_GROUP* group;
  EC_POINT* pub_key;
  BIGNUM* priv_key;
  unsigned int enc_flag;
  point_conversion_form_t conv_form;
  int references;
  ec_extra_data_st* method_data;
};

struct ec_point_st {
  const EC_METHOD* meth;
  BIGNUM X, Y, Z;  // Jacobian (GF(p)) or affine with Z = 1 (GF(2^m)); Z = 0 at infinity
  int Z_is_one;
};

namespace ov::ec {

inline void* alloc(size_t n) {
  return n > 0x7fffffff ? nullptr : CRYPTO_malloc(static_cast<int>(n), __FILE__, __LINE__);
}

// A BN_CTX for one call (made when the caller passed none) with one start/end frame on it.
class Scratch {
 public:
  explicit Scratch(BN_CTX* given) : ctx_(given) {
    if (ctx_ == nullptr) ctx_ = owned_ = BN_CTX_new();
    if (ctx_ != nullptr) BN_CTX_start(ctx_);
  }
  Scratch(const Scratch&) = delete;
  Scratch& operator=(const Scratch&) = delete;
  ~Scratch() {
    if (ctx_ != nullptr) BN_CTX_end(ctx_);
    if (owned_ != nullptr) BN_CTX_free(owned_);
  }
  bool ok() const { return ctx_ != nullptr; }
  BN_CTX* ctx() const { return ctx_; }
  // Fills every pointer with a fresh temporary; false when the pool ran out.
  template <class... T>
  bool get(T*&... out) {
    bool good = true;
    ((out = good ? BN_CTX_get(ctx_) : nullptr, good = good && out != nullptr), ...);
    return good;
  }

 private:
  BN_CTX* ctx_ = nullptr;
  BN_CTX* owned_ = nullptr;
};

// Simple prime-field slots (shared by the Montgomery and NIST tables).
int gfp_group_init(EC_GROUP*);
void gfp_group_finish(EC_GROUP*);
void gfp_group_clear_finish(EC_GROUP*);
int gfp_group_copy(EC_GROUP*, const EC_GROUP*);
int gfp_group_set_curve(EC_GROUP*, const BIGNUM*, const BIGNUM*, const BIGNUM*, BN_CTX*);
int gfp_group_get_curve(const EC_GROUP*, BIGNUM*, BIGNUM*, BIGNUM*, BN_CTX*);
int gfp_group_get_degree(const EC_GROUP*);
int gfp_group_check_discriminant(const EC_GROUP*, BN_CTX*);
int gfp_point_init(EC_POINT*);
void gfp_point_finish(EC_POINT*);
void gfp_point_clear_finish(EC_POINT*);
int gfp_point_copy(EC_POINT*, const EC_POINT*);
int gfp_point_set_to_infinity(const EC_GROUP*, EC_POINT*);
int gfp_set_Jprojective(const EC_GROUP*, EC_POINT*, const BIGNUM*, const BIGNUM*, const BIGNUM*,
                        BN_CTX*);
int gfp_get_Jprojective(const EC_GROUP*, const EC_POINT*, BIGNUM*, BIGNUM*, BIGNUM*, BN_CTX*);
int gfp_set_affine(const EC_GROUP*, EC_POINT*, const BIGNUM*, const BIGNUM*, BN_CTX*);
int gfp_get_affine(const EC_GROUP*, const EC_POINT*, BIGNUM*, BIGNUM*, BN_CTX*);
int gfp_set_compressed(const EC_GROUP*, EC_POINT*, const BIGNUM*, int, BN_CTX*);
size_t gfp_point2oct(const EC_GROUP*, const EC_POINT*, point_conversion_form_t, unsigned char*,
                     size_t, BN_CTX*);
int gfp_oct2point(const EC_GROUP*, EC_POINT*, const unsigned char*, size_t, BN_CTX*);
int gfp_add(const EC_GROUP*, EC_POINT*, const EC_POINT*, const EC_POINT*, BN_CTX*);
int gfp_dbl(const EC_GROUP*, EC_POINT*, const EC_POINT*, BN_CTX*);
int gfp_invert(const EC_GROUP*, EC_POINT*, BN_CTX*);
int gfp_is_at_infinity(const EC_GROUP*, const EC_POINT*);
int gfp_is_on_curve(const EC_GROUP*, const EC_POINT*, BN_CTX*);
int gfp_cmp(const EC_GROUP*, const EC_POINT*, const EC_POINT*, BN_CTX*);
int gfp_make_affine(const EC_GROUP*, EC_POINT*, BN_CTX*);
int gfp_points_make_affine(const EC_GROUP*, size_t, EC_POINT*[], BN_CTX*);
int gfp_field_mul(const EC_GROUP*, BIGNUM*, const BIGNUM*, const BIGNUM*, BN_CTX*);
int gfp_field_sqr(const EC_GROUP*, BIGNUM*, const BIGNUM*, BN_CTX*);

// The slots in which the prime-field methods differ; the rest are the simple method's.
struct GfpVariant {
  int (*group_init)(EC_GROUP*);
  void (*group_finish)(EC_GROUP*);
  void (*group_clear_finish)(EC_GROUP*);
  int (*group_copy)(EC_GROUP*, const EC_GROUP*);
  int (*group_set_curve)(EC_GROUP*, const BIGNUM*, const BIGNUM*, const BIGNUM*, BN_CTX*);
  int (*field_mul)(const EC_GROUP*, BIGNUM*, const BIGNUM*, const BIGNUM*, BN_CTX*);
  int (*field_sqr)(const EC_GROUP*, BIGNUM*, const BIGNUM*, BN_CTX*);
  int (*field_encode)(const EC_GROUP*, BIGNUM*, const BIGNUM*, BN_CTX*);
  int (*field_decode)(const EC_GROUP*, BIGNUM*, const BIGNUM*, BN_CTX*);
  int (*field_set_to_one)(const EC_GROUP*, BIGNUM*, BN_CTX*);
};

// A prime-field method table: the Jacobian point slots of the simple method with v's group
// and field slots.
constexpr EC_METHOD gfp_method(const GfpVariant& v) {
  return {NID_X9_62_prime_field,
          v.group_init, v.group_finish, v.group_clear_finish, v.group_copy,
          v.group_set_curve, gfp_group_get_curve, gfp_group_get_degree,
          gfp_group_check_discriminant,
          gfp_point_init, gfp_point_finish, gfp_point_clear_finish, gfp_point_copy,
          gfp_point_set_to_infinity, gfp_set_Jprojective, gfp_get_Jprojective,
          gfp_set_affine, gfp_get_affine, gfp_set_compressed,
          gfp_point2oct, gfp_oct2point,
          gfp_add, gfp_dbl, gfp_invert, gfp_is_at_infinity, gfp_is_on_curve, gfp_cmp,
          gfp_make_affine, gfp_points_make_affine,
          nullptr, nullptr, nullptr,
          v.field_mul, v.field_sqr, nullptr,
          v.field_encode, v.field_decode, v.field_set_to_one};
}

// The generic windowed-NAF multiplication and generator precomputation.
int wnaf_mul(const EC_GROUP*, EC_POINT* r, const BIGNUM* scalar, size_t num,
             const EC_POINT* points[], const BIGNUM* scalars[], BN_CTX*);
int wnaf_precompute_mult(EC_GROUP*, BN_CTX*);
int wnaf_have_precompute_mult(const EC_GROUP*);
// The width of the window for a scalar of `bits` bits.
int wnaf_window_bits(int bits);
// The width-(w+1) NAF of scalar, least significant digit first, in a CRYPTO_malloc'd array;
// null with an error queued on failure.
signed char* compute_wnaf(const BIGNUM* scalar, int w, size_t* ret_len);

// r = k * p (p null: the generator) with the time independent of k's value; k must carry
// BN_FLG_CONSTTIME or come from a caller that keeps it secret. 1 or 0.
int mul_ct(const EC_GROUP* group, EC_POINT* r, const BIGNUM* k, const EC_POINT* p, BN_CTX* ctx);
// The same, also writing the plain affine x of r (0 at infinity) to x_out (kMulCtMaxWords words,
// the field's words used) when that is not null.
constexpr int kMulCtMaxWords = 20;
int mul_ct_x(const EC_GROUP* group, EC_POINT* r, const BIGNUM* k, const EC_POINT* p, BN_CTX* ctx,
             BN_ULONG* x_out);

// P-256, P-384 and P-521 on 64-bit limbs (crypto/ec/ecp_nistz.cpp): -1 when the group or the
// input is not one they take, else the result. nistz_mul: at most one point term, public
// scalars. nistz_mul_ct: k G (p null) or k p for the order's words of k in kw, zero-padded to
// kMulCtMaxWords; x_out as for mul_ct_x.
int nistz_mul(const EC_GROUP* g, EC_POINT* r, const BIGNUM* scalar, size_t num,
              const EC_POINT* points[], const BIGNUM* scalars[], BN_CTX* ctx);
int nistz_mul_ct(const EC_GROUP* g, EC_POINT* r, const BN_ULONG* kw, const EC_POINT* p,
                 BN_ULONG* x_out, BN_CTX* ctx);
// True when g is one of those curves with its standard parameters: a group of prime order
// (cofactor 1), in which every finite point on the curve has the order n.
bool nistz_prime_order(const EC_GROUP* g);
// kinv = k^-1 mod n for 0 < k < n, both on the order's words; -1 for other groups.
int nistz_order_inverse_ct(const EC_GROUP* g, BN_ULONG* kinv, const BN_ULONG* k);

// Binary-field slots used by the mul forwarding.
int gf2m_mul(const EC_GROUP*, EC_POINT*, const BIGNUM*, size_t, const EC_POINT*[],
             const BIGNUM*[], BN_CTX*);

// Builds the group of a built-in curve; null with an error queued.
EC_GROUP* group_from_builtin(int nid);

}  // namespace ov::ec

namespace ov::ec {

// Point-to-octets shared by both field kinds: field_len is the field's byte length; without
// compress_ok the compressed and hybrid forms fail as disabled. func is the EC_F_ code.
size_t point2oct_common(const EC_GROUP* g, const EC_POINT* pt, point_conversion_form_t form,
                        unsigned char* buf, size_t len, BN_CTX* ctx, size_t field_len,
                        bool compress_ok, int func);
// Reads the first octet and checks the length against field_len; 1 with *form (0 for
// infinity) and *y_bit set, or 0 with the error queued.
int oct_header(const unsigned char* buf, size_t len, size_t field_len, int func, int* form,
               int* y_bit);

}  // namespace ov::ec
