// crypto/ec/ecp_oct.cpp: octet encodings of GF(p) points (compressed, uncompressed, hybrid)
// and the recovery of y from x and its parity.
// SPDX-License-Identifier: Apache-2.0
#include <orvane/ec.h>
#include <orvane/err.h>

#include "crypto/ec/ec_local.h"
#include "crypto/internal/err_put.h"

namespace ov::ec {

// Converts GF(p) points to and from octet strings. Encoding runs through point2oct_common, which
// sizes the output, fetches the affine coordinates and writes them at the fixed width of the
// field. Decoding starts in oct_header, which validates the first octet and the exact length
// before gfp_oct2point reads any coordinate. A compressed point then needs gfp_set_compressed,
// which solves the curve equation for y and picks the root by parity. Both directions take
// temporaries from a Scratch built on the caller's context, and decoding ends with a curve check
// whatever the form.
int gfp_set_compressed(const EC_GROUP* g, EC_POINT* pt, const BIGNUM* x_, int y_bit,
                       BN_CTX* ctx_in) {
  Scratch s(ctx_in);
  BIGNUM *t0, *t1, *y, *x;
  if (!s.ok() || !s.get(t0, t1, y, x)) return 0;
  BN_CTX* ctx = s.ctx();
  const BIGNUM* p = &g->field;
  // Folds any non-zero value to 1, because the parity tests below compare it directly with
  // BN_is_odd.
  y_bit = y_bit != 0;
  // tmp1 = x^3 + a x + b, computed in plain representation.
  if (!BN_nnmod(x, x_, p, ctx) || !BN_mod_sqr(t0, x, p, ctx) || !BN_mod_mul(t1, t0, x, p, ctx))
    return 0;
  // With a = -3 the term is just 3x subtracted, built from a doubling and an addition, so g->a
  // needs no decoding.
  if (g->a_is_minus3) {
    if (!BN_mod_lshift1_quick(t0, x, p) || !BN_mod_add_quick(t0, t0, x, p) ||
        !BN_mod_sub_quick(t1, t1, t0, p))
      return 0;
  } else {
    // a shares t0: x^2 is already folded into t1, and the product a x may overwrite its own
    // operand.
    BIGNUM* a = t0;
    if (g->meth->field_decode != nullptr) {
      if (!g->meth->field_decode(g, a, &g->a, ctx)) return 0;
    } else if (!BN_copy(a, &g->a)) {
      return 0;
    }
    if (!BN_mod_mul(t0, a, x, p, ctx) || !BN_mod_add_quick(t1, t1, t0, p)) return 0;
  }
  if (g->meth->field_decode != nullptr) {
    if (!g->meth->field_decode(g, t0, &g->b, ctx)) return 0;
  } else if (!BN_copy(t0, &g->b)) {
    return 0;
  }
  if (!BN_mod_add_quick(t1, t1, t0, p)) return 0;
  // The mark lets a non-square, which is an ordinary result for a bad x, drop the BN error and
  // report an EC one instead.
  ERR_set_mark();
  if (BN_mod_sqrt(y, t1, p, ctx) == nullptr) {
    const unsigned long err = ERR_peek_last_error();
    if (ERR_GET_LIB(err) == ERR_LIB_BN && ERR_GET_REASON(err) == BN_R_NOT_A_SQUARE) {
      ERR_pop_to_mark();
      OV_ERR(EC, EC_GFP_SIMPLE_SET_COMPRESSED_COORDINATES, INVALID_COMPRESSED_POINT);
    } else {
      OV_ERR_R(EC, EC_GFP_SIMPLE_SET_COMPRESSED_COORDINATES, ERR_R_BN_LIB);
    }
    return 0;
  }
  ERR_pop_to_mark();
  // The two roots are y and p - y, and as p is odd they differ in parity. For p = 23 and y^2 = 8
  // they are 10 and 13, so y_bit 1 selects 13.
  if (y_bit != BN_is_odd(y)) {
    // Zero is its own negative, so no root has odd parity; subtracting would give y = p, which is
    // out of range.
    if (BN_is_zero(y)) {
      const int kron = BN_kronecker(x, p, ctx);
      if (kron == -2) return 0;
      if (kron == 1)
        OV_ERR(EC, EC_GFP_SIMPLE_SET_COMPRESSED_COORDINATES, INVALID_COMPRESSION_BIT);
      else
        OV_ERR(EC, EC_GFP_SIMPLE_SET_COMPRESSED_COORDINATES, INVALID_COMPRESSED_POINT);
      return 0;
    }
    if (!BN_usub(y, p, y)) return 0;
  }
  if (y_bit != BN_is_odd(y)) {
    OV_ERR_R(EC, EC_GFP_SIMPLE_SET_COMPRESSED_COORDINATES, ERR_R_INTERNAL_ERROR);
    return 0;
  }
  return gfp_set_affine(g, pt, x, y, ctx);
}

// The shared body of point-to-octets for both field kinds. `field_len` is f; `y_bit_ok` says
// whether compressed and hybrid forms are available.
size_t point2oct_common(const EC_GROUP* g, const EC_POINT* pt, point_conversion_form_t form,
                        unsigned char* buf, size_t len, BN_CTX* ctx_in, size_t field_len,
                        bool compress_ok, int func) {
  if (form != POINT_CONVERSION_COMPRESSED && form != POINT_CONVERSION_UNCOMPRESSED &&
      form != POINT_CONVERSION_HYBRID) {
    ERR_put_error(ERR_LIB_EC, func, EC_R_INVALID_FORM, __FILE__, __LINE__);
    return 0;
  }
  // Infinity is a single zero octet in every valid form, so this comes before the compress_ok test
  // and before any request for affine coordinates, which it lacks.
  if (EC_POINT_is_at_infinity(g, pt)) {
    if (buf == nullptr) return 1;
    if (len < 1) {
      ERR_put_error(ERR_LIB_EC, func, EC_R_BUFFER_TOO_SMALL, __FILE__, __LINE__);
      return 0;
    }
    buf[0] = 0;
    return 1;
  }
  if (!compress_ok && form != POINT_CONVERSION_UNCOMPRESSED) {
    ERR_put_error(ERR_LIB_EC, func, ERR_R_DISABLED, __FILE__, __LINE__);
    return 0;
  }
  const size_t ret = form == POINT_CONVERSION_COMPRESSED ? 1 + field_len : 1 + 2 * field_len;
  // A null buffer is a size query: a 32-byte field gives 33 compressed and 65 otherwise.
  if (buf == nullptr) return ret;
  if (len < ret) {
    ERR_put_error(ERR_LIB_EC, func, EC_R_BUFFER_TOO_SMALL, __FILE__, __LINE__);
    return 0;
  }
  Scratch s(ctx_in);
  BIGNUM *x, *y;
  if (!s.ok() || !s.get(x, y)) return 0;
  if (!g->meth->point_get_affine_coordinates(g, pt, x, y, s.ctx())) return 0;
  buf[0] = static_cast<unsigned char>(form);
  // The low bit of the form octet carries the parity of y, turning 2 into 3 and 6 into 7.
  if (form != POINT_CONVERSION_UNCOMPRESSED && BN_is_odd(y)) buf[0]++;
  // Right-aligns v in field_len bytes. BN_bn2bin drops leading zeros, so a 31-byte x in a 32-byte
  // field gets one zero byte in front.
  auto put = [&](const BIGNUM* v, size_t at) {
    const size_t n = static_cast<size_t>(BN_num_bytes(v));
    if (n > field_len) return false;
    for (size_t i = 0; i < field_len - n; ++i) buf[at + i] = 0;
    BN_bn2bin(v, buf + at + field_len - n);
    return true;
  };
  if (!put(x, 1) || (form != POINT_CONVERSION_COMPRESSED && !put(y, 1 + field_len))) {
    ERR_put_error(ERR_LIB_EC, func, ERR_R_INTERNAL_ERROR, __FILE__, __LINE__);
    return 0;
  }
  return ret;
}

size_t gfp_point2oct(const EC_GROUP* g, const EC_POINT* pt, point_conversion_form_t form,
                     unsigned char* buf, size_t len, BN_CTX* ctx) {
  return point2oct_common(g, pt, form, buf, len, ctx,
                          static_cast<size_t>(BN_num_bytes(&g->field)), true,
                          EC_F_EC_GFP_SIMPLE_POINT2OCT);
}

// Reads the form octet and checks the length; 0 on failure with the error queued, else 1 with
// form and y_bit set. Infinity is reported as form 0.
int oct_header(const unsigned char* buf, size_t len, size_t field_len, int func, int* form,
               int* y_bit) {
  // Must precede the read of buf[0].
  if (len == 0) {
    ERR_put_error(ERR_LIB_EC, func, EC_R_BUFFER_TOO_SMALL, __FILE__, __LINE__);
    return 0;
  }
  *form = buf[0] & ~1;
  *y_bit = buf[0] & 1;
  const bool bad_form = *form != 0 && *form != POINT_CONVERSION_COMPRESSED &&
                        *form != POINT_CONVERSION_UNCOMPRESSED && *form != POINT_CONVERSION_HYBRID;
  // The parity bit has meaning only for compressed and hybrid forms: 0x03 splits into form 2 and
  // bit 1, while 0x05 and 0x01 are refused. Infinity must be exactly one octet.
  if (bad_form || (*form == 0 && (*y_bit || len != 1)) ||
      (*form == POINT_CONVERSION_UNCOMPRESSED && *y_bit)) {
    ERR_put_error(ERR_LIB_EC, func, EC_R_INVALID_ENCODING, __FILE__, __LINE__);
    return 0;
  }
  if (*form == 0) return 1;
  const size_t want = *form == POINT_CONVERSION_COMPRESSED ? 1 + field_len : 1 + 2 * field_len;
  if (len != want) {
    ERR_put_error(ERR_LIB_EC, func, EC_R_INVALID_ENCODING, __FILE__, __LINE__);
    return 0;
  }
  return 1;
}

int gfp_oct2point(const EC_GROUP* g, EC_POINT* pt, const unsigned char* buf, size_t len,
                  BN_CTX* ctx_in) {
  const size_t f = static_cast<size_t>(BN_num_bytes(&g->field));
  int form = 0, y_bit = 0;
  if (!oct_header(buf, len, f, EC_F_EC_GFP_SIMPLE_OCT2POINT, &form, &y_bit)) return 0;
  if (form == 0) return EC_POINT_set_to_infinity(g, pt);
  Scratch s(ctx_in);
  BIGNUM *x, *y;
  if (!s.ok() || !s.get(x, y)) return 0;
  if (BN_bin2bn(buf + 1, static_cast<int>(f), x) == nullptr) return 0;
  // Values of p and above are refused rather than reduced, so a coordinate has one accepted
  // encoding.
  if (BN_ucmp(x, &g->field) >= 0) {
    OV_ERR(EC, EC_GFP_SIMPLE_OCT2POINT, INVALID_ENCODING);
    return 0;
  }
  if (form == POINT_CONVERSION_COMPRESSED) {
    if (!EC_POINT_set_compressed_coordinates_GFp(g, pt, x, y_bit, s.ctx())) return 0;
  } else {
    if (BN_bin2bn(buf + 1 + f, static_cast<int>(f), y) == nullptr) return 0;
    if (BN_ucmp(y, &g->field) >= 0) {
      OV_ERR(EC, EC_GFP_SIMPLE_OCT2POINT, INVALID_ENCODING);
      return 0;
    }
    // Hybrid states y twice, in full and as a parity bit, and the two must agree.
    if (form == POINT_CONVERSION_HYBRID && y_bit != BN_is_odd(y)) {
      OV_ERR(EC, EC_GFP_SIMPLE_OCT2POINT, INVALID_ENCODING);
      return 0;
    }
    if (!EC_POINT_set_affine_coordinates_GFp(g, pt, x, y, s.ctx())) return 0;
  }
  // Compares with 1 because the check can also return -1 for an internal failure, which must not
  // pass as success.
  if (EC_POINT_is_on_curve(g, pt, s.ctx()) != 1) {
    OV_ERR(EC, EC_GFP_SIMPLE_OCT2POINT, POINT_IS_NOT_ON_CURVE);
    return 0;
  }
  return 1;
}

}  // namespace ov::ec
