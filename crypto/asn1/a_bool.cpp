// crypto/asn1/a_bool.cpp: BOOLEAN as a complete TLV, outside the template codec.
// SPDX-License-Identifier: Apache-2.0
#include "crypto/asn1/asn1_local.h"

extern "C" OV_API int i2d_ASN1_BOOLEAN(int v, unsigned char** out) {
  constexpr int kLen = 3;
  if (out == nullptr || *out == nullptr) return kLen;
  unsigned char* p = *out;
  p[0] = V_ASN1_BOOLEAN;
  p[1] = 1;
  p[2] = static_cast<unsigned char>(v & 0xff);
  *out = p + kLen;
  return kLen;
}

extern "C" OV_API int d2i_ASN1_BOOLEAN(int* a, const unsigned char** in, long len) {
  if (in == nullptr || *in == nullptr || len < 0) {
    OV_ERR(ASN1, D2I_ASN1_BOOLEAN, BAD_OBJECT_HEADER);
    return -1;
  }
  const unsigned char* p = *in;
  long clen = 0;
  int tag = 0;
  int aclass = 0;
  const int bits = ASN1_get_object(&p, &clen, &tag, &aclass, len);
  if (bits & ASN1_HDR_ERROR) {
    OV_ERR(ASN1, D2I_ASN1_BOOLEAN, BAD_OBJECT_HEADER);
    return -1;
  }
  if (tag != V_ASN1_BOOLEAN) {
    OV_ERR(ASN1, D2I_ASN1_BOOLEAN, EXPECTING_A_BOOLEAN);
    return -1;
  }
  if (clen != 1) {
    OV_ERR(ASN1, D2I_ASN1_BOOLEAN, BOOLEAN_IS_WRONG_LENGTH);
    return -1;
  }
  const int ret = *p++;
  if (a != nullptr) *a = ret;
  *in = p;
  return ret;
}
