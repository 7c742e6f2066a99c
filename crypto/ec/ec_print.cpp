// crypto/ec/ec_print.cpp: points as BIGNUMs and hexadecimal text, through the octet form.
// SPDX-License-Identifier: Apache-2.0
#include <orvane/crypto.h>
#include <orvane/ec.h>

#include "crypto/ec/ec_local.h"
#include "crypto/internal/err_put.h"

namespace {

// The octet form of p in a fresh buffer (length in *len), or null.
unsigned char* to_octets(const EC_GROUP* g, const EC_POINT* p, point_conversion_form_t form,
                         size_t* len, BN_CTX* ctx) {
  *len = EC_POINT_point2oct(g, p, form, nullptr, 0, ctx);
  // A null buffer makes the first call only measure, and a length of 0 is its failure result.
  if (*len == 0) return nullptr;
  auto* buf = static_cast<unsigned char*>(ov::ec::alloc(*len));
  if (buf == nullptr) return nullptr;
  // The second call has to write exactly the measured length; a short or failed encoding is
  // dropped here, so callers never own a partly filled buffer.
  if (EC_POINT_point2oct(g, p, form, buf, *len, ctx) != *len) {
    CRYPTO_free(buf);
    return nullptr;
  }
  return buf;
}

}  // namespace

// The octets are read as one big-endian number. Compressed, uncompressed and hybrid encodings
// begin with a nonzero octet, so that conversion loses none of their length. A null ret yields a
// new BIGNUM, otherwise the value goes into ret.
extern "C" OV_API BIGNUM* EC_POINT_point2bn(const EC_GROUP* g, const EC_POINT* p,
                                            point_conversion_form_t form, BIGNUM* ret,
                                            BN_CTX* ctx) {
  size_t len = 0;
  unsigned char* buf = to_octets(g, p, form, &len, ctx);
  if (buf == nullptr) return nullptr;
  BIGNUM* r = BN_bin2bn(buf, static_cast<int>(len), ret);
  CRYPTO_free(buf);
  return r;
}

extern "C" OV_API EC_POINT* EC_POINT_bn2point(const EC_GROUP* g, const BIGNUM* bn, EC_POINT* p,
                                              BN_CTX* ctx) {
  const int n = BN_num_bytes(bn);
  // The number zero has no bytes, so one byte is requested rather than an empty allocation.
  auto* buf = static_cast<unsigned char*>(ov::ec::alloc(n > 0 ? static_cast<size_t>(n) : 1));
  if (buf == nullptr) return nullptr;
  const size_t len = static_cast<size_t>(BN_bn2bin(bn, buf));
  EC_POINT* r = p != nullptr ? p : EC_POINT_new(g);
  if (r == nullptr || !EC_POINT_oct2point(g, r, buf, len, ctx)) {
    // Only a point created here is freed on failure; a point passed in as p stays with the caller.
    if (p == nullptr) EC_POINT_clear_free(r);
    r = nullptr;
  }
  CRYPTO_free(buf);
  return r;
}

extern "C" OV_API char* EC_POINT_point2hex(const EC_GROUP* g, const EC_POINT* p,
                                           point_conversion_form_t form, BN_CTX* ctx) {
  static const char kHex[] = "0123456789ABCDEF";
  size_t len = 0;
  unsigned char* buf = to_octets(g, p, form, &len, ctx);
  if (buf == nullptr) return nullptr;
  // Two digits per octet and the terminator: 33 octets need 67 characters.
  auto* out = static_cast<char*>(ov::ec::alloc(2 * len + 1));
  if (out != nullptr) {
    for (size_t i = 0; i < len; ++i) {
      // The high half comes first, so 0x4A becomes '4' then 'A'.
      out[2 * i] = kHex[buf[i] >> 4];
      out[2 * i + 1] = kHex[buf[i] & 0xf];
    }
    out[2 * len] = '\0';
  }
  CRYPTO_free(buf);
  return out;
}

extern "C" OV_API EC_POINT* EC_POINT_hex2point(const EC_GROUP* g, const char* hex, EC_POINT* p,
                                               BN_CTX* ctx) {
  BIGNUM* bn = nullptr;
  // With bn null, BN_hex2bn allocates the number itself; it returns 0 when it can't parse the
  // text.
  if (hex == nullptr || !BN_hex2bn(&bn, hex)) {
    OV_ERR(EC, EC_POINT_HEX2POINT, INVALID_ENCODING);
    return nullptr;
  }
  EC_POINT* r = EC_POINT_bn2point(g, bn, p, ctx);
  BN_clear_free(bn);
  return r;
}
