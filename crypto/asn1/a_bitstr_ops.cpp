// crypto/asn1/a_bitstr_ops.cpp: setting and reading single bits of a BIT STRING. Bit n is bit
// (7 - n % 8) of byte n / 8; trailing zero bytes are dropped after every change so that the
// encoder works out the unused-bit count itself.
// SPDX-License-Identifier: Apache-2.0
#include <cstring>

#include "crypto/asn1/asn1_local.h"

extern "C" OV_API int ASN1_BIT_STRING_set(ASN1_BIT_STRING* a, const unsigned char* data, int len) {
  return ASN1_STRING_set(a, data, len);
}

extern "C" OV_API int ASN1_BIT_STRING_set_bit(ASN1_BIT_STRING* a, int n, int value) {
  if (a == nullptr || n < 0) return 0;
  const int w = n / 8;
  const auto bit = static_cast<unsigned char>(1u << (7 - (n & 7)));
  // The received unused-bit count no longer describes the data.
  a->flags &= ~(ASN1_STRING_FLAG_BITS_LEFT | 0x07);
  const int have = a->data != nullptr && a->length > 0 ? a->length : 0;
  if (have < w + 1) {
    if (!value) return 1;  // clearing a bit beyond the data changes nothing
    // Grow with zero bytes, keeping one more for the terminating zero.
    auto* p = static_cast<unsigned char*>(OV_MALLOC(w + 2));
    if (p == nullptr) {
      OV_ERR_R(ASN1, ASN1_BIT_STRING_SET_BIT, ERR_R_MALLOC_FAILURE);
      return 0;
    }
    std::memset(p, 0, static_cast<size_t>(w) + 2);
    if (have > 0) std::memcpy(p, a->data, static_cast<size_t>(have));
    OV_FREE(a->data);
    a->data = p;
    a->length = w + 1;
  }
  if (value)
    a->data[w] |= bit;
  else
    a->data[w] &= static_cast<unsigned char>(~bit);
  while (a->length > 0 && a->data[a->length - 1] == 0) --a->length;
  return 1;
}

extern "C" OV_API int ASN1_BIT_STRING_get_bit(const ASN1_BIT_STRING* a, int n) {
  if (a == nullptr || a->data == nullptr || n < 0) return 0;
  const int w = n / 8;
  if (a->length < w + 1) return 0;
  return (a->data[w] & (1u << (7 - (n & 7)))) != 0 ? 1 : 0;
}
