// crypto/asn1/a_dup.cpp: copies of values by encoding and decoding them again.
// SPDX-License-Identifier: Apache-2.0
#include <climits>

#include "crypto/asn1/asn1_local.h"

// Copies a value by encoding it into a temporary buffer and decoding that into a new object, so
// encoder and decoder must match.
extern "C" OV_API void* ASN1_item_dup(const ASN1_ITEM* it, void* val) {
  if (val == nullptr || it == nullptr) return nullptr;
  unsigned char* buf = nullptr;
  const int len = ASN1_item_i2d(static_cast<ASN1_VALUE*>(val), &buf, it);
  if (buf == nullptr || len <= 0) {
    if (len < 0 || buf == nullptr) OV_ERR_R(ASN1, ASN1_ITEM_DUP, ERR_R_MALLOC_FAILURE);
    OV_FREE(buf);
    return nullptr;
  }
  const unsigned char* p = buf;
  void* ret = ASN1_item_d2i(nullptr, &p, len, it);
  OV_FREE(buf);
  return ret;
}

extern "C" OV_API void* ASN1_dup(i2d_of_void* i2d, d2i_of_void* d2i, void* val) {
  if (val == nullptr || i2d == nullptr || d2i == nullptr) return nullptr;
  const int len = i2d(val, nullptr);
  // The upper bound keeps len + 10 within an int.
  if (len <= 0 || len > INT_MAX - 10) return nullptr;
  auto* buf = static_cast<unsigned char*>(OV_MALLOC(len + 10));
  if (buf == nullptr) {
    OV_ERR_R(ASN1, ASN1_DUP, ERR_R_MALLOC_FAILURE);
    return nullptr;
  }
  unsigned char* w = buf;
  const int written = i2d(val, &w);
  void* ret = nullptr;
  // The decoder is given the count from the second pass, which may exceed the first by the 10
  // spare bytes: after a first result of 20, up to 30 is accepted.
  if (written > 0 && written <= len + 10) {
    const unsigned char* p = buf;
    ret = d2i(nullptr, &p, written);
  }
  OV_FREE(buf);
  return ret;
}
