// crypto/rsa/rsa_asn1.cpp: the PKCS#1 DER forms RSAPrivateKey { version, n, e, d, p, q, dmp1,
// dmq1, iqmp } and RSAPublicKey { n, e }, whose records are made by RSA_new and released by
// RSA_free through the template hooks; private numbers are wiped on release.
// SPDX-License-Identifier: Apache-2.0
#include <orvane/asn1t.h>

#include "crypto/internal/der_functions.h"
#include "crypto/rsa/rsa_local.h"

namespace {

const ASN1_ITEM_HOOKS& kRsaHooks = ov::asn1::kRecordHooks<RSA, RSA_new, RSA_free>;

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

OV_DER_FUNCTIONS(RSA, RSAPrivateKey)
OV_DER_FUNCTIONS(RSA, RSAPublicKey)

extern "C" OV_API RSA* RSAPrivateKey_dup(RSA* rsa) {
  return static_cast<RSA*>(ASN1_item_dup(RSAPrivateKey_it(), rsa));
}
extern "C" OV_API RSA* RSAPublicKey_dup(RSA* rsa) {
  return static_cast<RSA*>(ASN1_item_dup(RSAPublicKey_it(), rsa));
}
