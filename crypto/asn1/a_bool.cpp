// crypto/asn1/a_bool.cpp: BOOLEAN as a complete TLV, outside the template codec.
// SPDX-License-Identifier: Apache-2.0
#include "crypto/asn1/asn1_local.h"
#include "crypto/asn1/asn1_prim_local.h"

// Writes and reads a BOOLEAN as three bytes: tag, length 1 and one value byte. Without an output
// buffer the writer just returns the size, 3, so a caller can measure first and write second.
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

// Returns the content byte as 0 to 255, which leaves -1 free to signal failure.
extern "C" OV_API int d2i_ASN1_BOOLEAN(int* a, const unsigned char** in, long len) {
  const unsigned char* p = nullptr;
  long clen = 0;
  if (!ov::asn1prim::read_tlv_header(in, len, V_ASN1_BOOLEAN, ASN1_F_D2I_ASN1_BOOLEAN,
                                     ASN1_R_EXPECTING_A_BOOLEAN, &p, &clen))
    return -1;
  if (clen != 1) {
    OV_ERR(ASN1, D2I_ASN1_BOOLEAN, BOOLEAN_IS_WRONG_LENGTH);
    return -1;
  }
  const int ret = *p++;
  if (a != nullptr) *a = ret;
  *in = p;
  return ret;
}
