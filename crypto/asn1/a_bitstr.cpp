// crypto/asn1/a_bitstr.cpp: BIT STRING content octets: one byte with the count of unused bits
// in the last byte, then the bits, most significant first. Unused bits are always cleared.
// SPDX-License-Identifier: Apache-2.0
#include <climits>
#include <cstring>

#include "crypto/asn1/asn1_local.h"
#include "crypto/asn1/asn1_prim_local.h"

extern "C" OV_API int i2c_ASN1_BIT_STRING(ASN1_BIT_STRING* a, unsigned char** out) {
  if (a == nullptr || a->length < 0) return 0;
  int len = a->data != nullptr ? a->length : 0;
  int bits = 0;
  if (len > 0) {
    if (a->flags & ASN1_STRING_FLAG_BITS_LEFT) {
      bits = a->flags & 0x07;
    } else {
      // Work the count out: drop trailing zero bytes, then count the trailing zero bits.
      while (len > 0 && a->data[len - 1] == 0) --len;
      if (len > 0) {
        const unsigned char j = a->data[len - 1];
        while (bits < 7 && (j & (1u << bits)) == 0) ++bits;
      }
    }
  }
  const int ret = len + 1;
  if (out == nullptr || *out == nullptr) return ret;
  unsigned char* p = *out;
  *p++ = static_cast<unsigned char>(bits);
  if (len > 0) {
    std::memcpy(p, a->data, static_cast<size_t>(len));
    p[len - 1] &= static_cast<unsigned char>(0xff << bits);
    p += len;
  }
  *out = p;
  return ret;
}

extern "C" OV_API ASN1_BIT_STRING* c2i_ASN1_BIT_STRING(ASN1_BIT_STRING** a,
                                                       const unsigned char** in, long len) {
  if (len < 1) {
    OV_ERR(ASN1, C2I_ASN1_BIT_STRING, STRING_TOO_SHORT);
    return nullptr;
  }
  if (in == nullptr || *in == nullptr || len > INT_MAX - 1) {
    OV_ERR(ASN1, C2I_ASN1_BIT_STRING, TOO_LONG);
    return nullptr;
  }
  // The first content byte counts the unused bits of the last byte: 0 to 7, and 0 when no
  // byte follows (X.690 8.6.2.2-8.6.2.3). Anything else has no meaning to decode into.
  if ((*in)[0] > 7 || (len == 1 && (*in)[0] != 0)) {
    OV_ERR(ASN1, C2I_ASN1_BIT_STRING, INVALID_BIT_STRING_BITS_LEFT);
    return nullptr;
  }
  const auto [ret, created] = ov::asn1prim::decode_target(a, V_ASN1_BIT_STRING);
  if (ret == nullptr) {
    OV_ERR_R(ASN1, C2I_ASN1_BIT_STRING, ERR_R_MALLOC_FAILURE);
    return nullptr;
  }
  const unsigned char* p = *in;
  const int unused = p[0];
  const int n = static_cast<int>(len - 1);
  auto* s = static_cast<unsigned char*>(OV_MALLOC(n + 1));
  if (s == nullptr) {
    OV_ERR_R(ASN1, C2I_ASN1_BIT_STRING, ERR_R_MALLOC_FAILURE);
    if (created) ASN1_STRING_free(ret);
    return nullptr;
  }
  if (n > 0) {
    std::memcpy(s, p + 1, static_cast<size_t>(n));
    s[n - 1] &= static_cast<unsigned char>(0xff << unused);
  }
  s[n] = 0;
  ret->flags &= ~(ASN1_STRING_FLAG_BITS_LEFT | 0x07);
  ret->flags |= ASN1_STRING_FLAG_BITS_LEFT | unused;
  OV_FREE(ret->data);
  ret->data = s;
  ret->length = n;
  ret->type = V_ASN1_BIT_STRING;
  if (a != nullptr) *a = ret;
  *in = p + len;
  return ret;
}
