// crypto/asn1/a_octet.cpp: OCTET STRING operations, which are those of every ASN1_STRING.
// SPDX-License-Identifier: Apache-2.0
#include "crypto/asn1/asn1_local.h"

extern "C" OV_API ASN1_OCTET_STRING* ASN1_OCTET_STRING_dup(const ASN1_OCTET_STRING* a) {
  return ASN1_STRING_dup(a);
}

extern "C" OV_API int ASN1_OCTET_STRING_cmp(const ASN1_OCTET_STRING* a,
                                            const ASN1_OCTET_STRING* b) {
  return ASN1_STRING_cmp(a, b);
}

extern "C" OV_API int ASN1_OCTET_STRING_set(ASN1_OCTET_STRING* str, const unsigned char* data,
                                            int len) {
  return ASN1_STRING_set(str, data, len);
}
