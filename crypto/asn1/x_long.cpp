// crypto/asn1/x_long.cpp: the LONG and ZLONG items, a signed 32-bit integer stored in the field
// itself. The item's size is the value that means "absent" (0x7fffffff, or 0 for ZLONG).
// SPDX-License-Identifier: Apache-2.0
#include <orvane/asn1t.h>

#include "crypto/asn1/asn1_local.h"

namespace {

int long_new(ASN1_VALUE** pval, const ASN1_ITEM* it) {
  *ov::asn1::int_slot(pval) = it->size;
  return 1;
}

void long_free(ASN1_VALUE** pval, const ASN1_ITEM* it) { *ov::asn1::int_slot(pval) = it->size; }

// Minimal two's complement: a leading 0x00 (or 0xff for negative values) when the bit count of
// the value (or of its complement) is a multiple of 8, so 0 is one 0x00 byte.
int long_i2c(ASN1_VALUE** pval, unsigned char* cont, int* putype, const ASN1_ITEM* it) {
  (void)putype;
  const int32_t v = *ov::asn1::int_slot(pval);
  if (v == it->size) return -1;
  const bool neg = v < 0;
  uint32_t u = neg ? ~static_cast<uint32_t>(v) : static_cast<uint32_t>(v);
  int bits = 0;
  for (uint32_t t = u; t != 0; t >>= 1) ++bits;
  const int pad = (bits & 7) == 0 ? 1 : 0;
  const int clen = (bits + 7) / 8;
  if (cont != nullptr) {
    if (pad) *cont++ = neg ? 0xff : 0;
    for (int i = clen - 1; i >= 0; --i) {
      const unsigned char b = static_cast<unsigned char>(u & 0xff);
      cont[i] = neg ? static_cast<unsigned char>(b ^ 0xff) : b;
      u >>= 8;
    }
  }
  return clen + pad;
}

int long_c2i(ASN1_VALUE** pval, const unsigned char* cont, int len, int utype, char* free_cont,
             const ASN1_ITEM* it) {
  (void)utype;
  (void)free_cont;
  if (len > 4) {
    OV_ERR(ASN1, LONG_C2I, INTEGER_TOO_LARGE_FOR_LONG);
    return 0;
  }
  const bool neg = len > 0 && (cont[0] & 0x80) != 0;
  uint32_t u = 0;
  for (int i = 0; i < len; ++i) u = (u << 8) | (neg ? (cont[i] ^ 0xffu) : cont[i]);
  const int64_t v = neg ? -static_cast<int64_t>(u) - 1 : static_cast<int64_t>(u);
  if (v == it->size || v > INT32_MAX || v < INT32_MIN) {
    OV_ERR(ASN1, LONG_C2I, INTEGER_TOO_LARGE_FOR_LONG);
    return 0;
  }
  *ov::asn1::int_slot(pval) = static_cast<int32_t>(v);
  return 1;
}

constexpr ASN1_PRIMITIVE_OPS kLongOps = {nullptr, 0, long_new, long_free, long_free, long_c2i,
                                         long_i2c};

}  // namespace

ASN1_PRIMITIVE_ITEM(LONG, V_ASN1_INTEGER, &kLongOps, 0x7fffffff)
ASN1_ITEM_EXPORT(LONG)
ASN1_PRIMITIVE_ITEM(ZLONG, V_ASN1_INTEGER, &kLongOps, 0)
ASN1_ITEM_EXPORT(ZLONG)
