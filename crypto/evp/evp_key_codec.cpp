// crypto/evp/evp_key_codec.cpp: DER codecs of keys in a holder, dispatching on the key type:
// the private forms (RSAPrivateKey, the DSA private SEQUENCE), the public forms (RSAPublicKey,
// the DSA public INTEGER, the EC point octets) and the private-key reader that guesses the type
// from the layout.
// SPDX-License-Identifier: Apache-2.0
#include <orvane/asn1.h>
#include <orvane/dsa.h>
#include <orvane/ec.h>
#include <orvane/err.h>
#include <orvane/evp.h>
#include <orvane/rsa.h>

#include "crypto/internal/err_put.h"

namespace {

// The holder to decode into: *a when given, else a new one; typed as type. Null on failure.
EVP_PKEY* target(EVP_PKEY** a, int type, bool* created, int func) {
  EVP_PKEY* ret = a != nullptr ? *a : nullptr;
  *created = ret == nullptr;
  if (ret == nullptr) {
    ret = EVP_PKEY_new();
    if (ret == nullptr) {
      ERR_put_error(ERR_LIB_ASN1, func, ERR_R_EVP_LIB, __FILE__, __LINE__);
      return nullptr;
    }
  } else if (ret->pkey.ptr != nullptr) {
    EVP_PKEY_assign(ret, ret->type, nullptr);  // the old key goes
  }
  ret->save_type = type;
  ret->type = EVP_PKEY_type(type);
  return ret;
}

EVP_PKEY* finish(EVP_PKEY** a, EVP_PKEY* ret, bool created, bool ok, int func, int reason) {
  if (!ok) {
    ERR_put_error(ERR_LIB_ASN1, func, reason, __FILE__, __LINE__);
    if (created) EVP_PKEY_free(ret);
    return nullptr;
  }
  if (a != nullptr) *a = ret;
  return ret;
}

// The point octets of an EC public key go into the key the holder already has: only that key
// knows the curve.
EVP_PKEY* decode_ec_public(EVP_PKEY** a, const unsigned char** pp, long length) {
  EVP_PKEY* ret = a != nullptr ? *a : nullptr;
  if (ret == nullptr || ret->type != EVP_PKEY_EC || ret->pkey.ec == nullptr) {
    OV_ERR_R(ASN1, D2I_PUBLICKEY, ERR_R_PASSED_NULL_PARAMETER);
    return nullptr;
  }
  if (o2i_ECPublicKey(&ret->pkey.ec, pp, length) == nullptr) {
    OV_ERR_R(ASN1, D2I_PUBLICKEY, ERR_R_ASN1_LIB);
    return nullptr;
  }
  return ret;
}

EVP_PKEY* decode(int type, EVP_PKEY** a, const unsigned char** pp, long length, bool priv) {
  if (!priv && EVP_PKEY_type(type) == EVP_PKEY_EC) return decode_ec_public(a, pp, length);
  const int func = priv ? ASN1_F_D2I_PRIVATEKEY : ASN1_F_D2I_PUBLICKEY;
  bool created = false;
  EVP_PKEY* ret = target(a, type, &created, func);
  if (ret == nullptr) return nullptr;
  switch (ret->type) {
    case EVP_PKEY_RSA: {
      RSA* rsa = priv ? d2i_RSAPrivateKey(nullptr, pp, length) : d2i_RSAPublicKey(nullptr, pp, length);
      ret->pkey.rsa = rsa;
      return finish(a, ret, created, rsa != nullptr, func, ERR_R_ASN1_LIB);
    }
    case EVP_PKEY_DSA: {
      DSA* dsa = priv ? d2i_DSAPrivateKey(nullptr, pp, length) : d2i_DSAPublicKey(nullptr, pp, length);
      ret->pkey.dsa = dsa;
      return finish(a, ret, created, dsa != nullptr, func, ERR_R_ASN1_LIB);
    }
    case EVP_PKEY_EC: {
      EC_KEY* ec = d2i_ECPrivateKey(nullptr, pp, length);
      ret->pkey.ec = ec;
      return finish(a, ret, created, ec != nullptr, func, ERR_R_ASN1_LIB);
    }
    default:
      return finish(a, ret, created, false, func, ASN1_R_UNKNOWN_PUBLIC_KEY_TYPE);
  }
}

}  // namespace

extern "C" {

OV_API EVP_PKEY* d2i_PrivateKey(int type, EVP_PKEY** a, const unsigned char** pp, long length) {
  return decode(type, a, pp, length, true);
}

OV_API EVP_PKEY* d2i_PublicKey(int type, EVP_PKEY** a, const unsigned char** pp, long length) {
  return decode(type, a, pp, length, false);
}

OV_API EVP_PKEY* d2i_AutoPrivateKey(EVP_PKEY** a, const unsigned char** pp, long length) {
  // Count the elements of the outer SEQUENCE without consuming the input: a DSA private key
  // has six (version, p, q, g, y, x), an EC key four, anything else is taken for RSA.
  const unsigned char* p = *pp;
  long len = 0;
  int tag = 0;
  int cls = 0;
  const int r = ASN1_get_object(&p, &len, &tag, &cls, length);
  if ((r & ASN1_HDR_ERROR) != 0 || (r & ASN1_HDR_INDEFINITE) != 0 || tag != V_ASN1_SEQUENCE ||
      (r & ASN1_HDR_CONSTRUCTED) == 0) {
    OV_ERR_R(ASN1, D2I_AUTOPRIVATEKEY, ERR_R_ASN1_LIB);
    return nullptr;
  }
  const unsigned char* end = p + len;
  int count = 0;
  while (p < end) {
    const unsigned char* q = p;
    long elen = 0;
    const int er = ASN1_get_object(&q, &elen, &tag, &cls, end - p);
    if ((er & ASN1_HDR_ERROR) != 0 || (er & ASN1_HDR_INDEFINITE) != 0 || elen > end - q) {
      OV_ERR_R(ASN1, D2I_AUTOPRIVATEKEY, ERR_R_ASN1_LIB);
      return nullptr;
    }
    p = q + elen;
    ++count;
  }
  const int type = count == 6 ? EVP_PKEY_DSA : count == 4 ? EVP_PKEY_EC : EVP_PKEY_RSA;
  return d2i_PrivateKey(type, a, pp, length);
}

OV_API int i2d_PrivateKey(EVP_PKEY* a, unsigned char** pp) {
  if (a != nullptr && a->pkey.ptr != nullptr) {
    if (a->type == EVP_PKEY_RSA) return i2d_RSAPrivateKey(a->pkey.rsa, pp);
    if (a->type == EVP_PKEY_DSA) return i2d_DSAPrivateKey(a->pkey.dsa, pp);
    if (a->type == EVP_PKEY_EC) return i2d_ECPrivateKey(a->pkey.ec, pp);
  }
  OV_ERR(ASN1, I2D_PRIVATEKEY, UNSUPPORTED_PUBLIC_KEY_TYPE);
  return -1;
}

OV_API int i2d_PublicKey(EVP_PKEY* a, unsigned char** pp) {
  if (a != nullptr && a->pkey.ptr != nullptr) {
    if (a->type == EVP_PKEY_RSA) return i2d_RSAPublicKey(a->pkey.rsa, pp);
    if (a->type == EVP_PKEY_DSA) return i2d_DSAPublicKey(a->pkey.dsa, pp);
    if (a->type == EVP_PKEY_EC) return i2o_ECPublicKey(a->pkey.ec, pp);
  }
  OV_ERR(ASN1, I2D_PUBLICKEY, UNSUPPORTED_PUBLIC_KEY_TYPE);
  return -1;
}

}  // extern "C"
