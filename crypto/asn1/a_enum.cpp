// crypto/asn1/a_enum.cpp: ENUMERATED values from and to C integers and BIGNUMs. They share the
// INTEGER routines; only the type numbers, the error codes and the zero form differ.
// SPDX-License-Identifier: Apache-2.0
#include "crypto/asn1/asn1_local.h"
#include "crypto/asn1/asn1_prim_local.h"

using ov::asn1prim::kEnumerated;

extern "C" OV_API int ASN1_ENUMERATED_set(ASN1_ENUMERATED* a, long v) {
  return ov::asn1prim::int_set(kEnumerated, a, v);
}

extern "C" OV_API long ASN1_ENUMERATED_get(const ASN1_ENUMERATED* a) {
  return ov::asn1prim::int_get(kEnumerated, a);
}

extern "C" OV_API ASN1_ENUMERATED* BN_to_ASN1_ENUMERATED(const BIGNUM* bn, ASN1_ENUMERATED* ai) {
  return ov::asn1prim::bn_to_int(kEnumerated, bn, ai);
}

extern "C" OV_API BIGNUM* ASN1_ENUMERATED_to_BN(const ASN1_ENUMERATED* ai, BIGNUM* bn) {
  return ov::asn1prim::int_to_bn(kEnumerated, ai, bn);
}
