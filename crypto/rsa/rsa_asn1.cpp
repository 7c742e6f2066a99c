// crypto/rsa/rsa_asn1.cpp: the PKCS#1 DER forms RSAPrivateKey { version, n, e, d, p, q, dmp1,
// dmq1, iqmp } and RSAPublicKey { n, e }, whose records are made by RSA_new and released by
// RSA_free through the template hooks; private numbers are wiped on release.
// SPDX-License-Identifier: Apache-2.0
#include <orvane/asn1t.h>

#include "crypto/rsa/rsa_local.h"

namespace {

int rsa_cb(int event, ASN1_VALUE** pval, const ASN1_ITEM* /*it*/) {
  if (event == ASN1_EV_NEW_BEFORE) {
    *pval = reinterpret_cast<ASN1_VALUE*>(RSA_new());
    return *pval != nullptr ? 2 : 0;
  }
  if (event == ASN1_EV_FREE_BEFORE) {
    RSA_free(reinterpret_cast<RSA*>(*pval));
    *pval = nullptr;
    return 2;
  }
  return 1;
}

const ASN1_ITEM_HOOKS kRsaHooks = {nullptr, 0, 0, 0, rsa_cb, 0};

}  // namespace

ASN1_SEQUENCE(RSAPrivateKey) = {
    ASN1_SIMPLE(RSA, version, LONG),
    ASN1_SIMPLE(RSA, n, BIGNUM),
    ASN1_SIMPLE(RSA, e, BIGNUM),
    ASN1_SIMPLE(RSA, d, CBIGNUM),
    ASN1_SIMPLE(RSA, p, CBIGNUM),
    ASN1_SIMPLE(RSA, q, CBIGNUM),
    ASN1_SIMPLE(RSA, dmp1, CBIGNUM),
    ASN1_SIMPLE(RSA, dmq1, CBIGNUM),
    ASN1_SIMPLE(RSA, iqmp, CBIGNUM),
} ASN1_SEQUENCE_END_NAME(RSA, RSAPrivateKey, &kRsaHooks)
ASN1_ITEM_EXPORT(RSAPrivateKey)

ASN1_SEQUENCE(RSAPublicKey) = {
    ASN1_SIMPLE(RSA, n, BIGNUM),
    ASN1_SIMPLE(RSA, e, BIGNUM),
} ASN1_SEQUENCE_END_NAME(RSA, RSAPublicKey, &kRsaHooks)
ASN1_ITEM_EXPORT(RSAPublicKey)

extern "C" OV_API RSA* d2i_RSAPrivateKey(RSA** a, const unsigned char** in, long len) {
  return reinterpret_cast<RSA*>(
      ASN1_item_d2i(reinterpret_cast<ASN1_VALUE**>(a), in, len, RSAPrivateKey_it()));
}
extern "C" OV_API int i2d_RSAPrivateKey(const RSA* a, unsigned char** out) {
  return ASN1_item_i2d(reinterpret_cast<ASN1_VALUE*>(const_cast<RSA*>(a)), out, RSAPrivateKey_it());
}
extern "C" OV_API RSA* d2i_RSAPublicKey(RSA** a, const unsigned char** in, long len) {
  return reinterpret_cast<RSA*>(
      ASN1_item_d2i(reinterpret_cast<ASN1_VALUE**>(a), in, len, RSAPublicKey_it()));
}
extern "C" OV_API int i2d_RSAPublicKey(const RSA* a, unsigned char** out) {
  return ASN1_item_i2d(reinterpret_cast<ASN1_VALUE*>(const_cast<RSA*>(a)), out, RSAPublicKey_it());
}
extern "C" OV_API RSA* RSAPrivateKey_dup(RSA* rsa) {
  return static_cast<RSA*>(ASN1_item_dup(RSAPrivateKey_it(), rsa));
}
extern "C" OV_API RSA* RSAPublicKey_dup(RSA* rsa) {
  return static_cast<RSA*>(ASN1_item_dup(RSAPublicKey_it(), rsa));
}
