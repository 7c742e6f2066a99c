// crypto/asn1/a_digest.cpp: the digest of a value's DER encoding.
// SPDX-License-Identifier: Apache-2.0
#include <orvane/evp.h>

#include "crypto/asn1/asn1_local.h"

// Hashes the encoding of a value, built in a temporary buffer that is freed before returning. One
// function runs the caller's encoder twice, to measure and to fill; the other lets ASN1_item_i2d
// allocate.
extern "C" OV_API int ASN1_digest(i2d_of_void* i2d, const EVP_MD* md, void* val,
                                  unsigned char* out, unsigned int* outlen) {
  const int n = i2d(val, nullptr);
  if (n <= 0) return 0;
  auto* buf = static_cast<unsigned char*>(OV_MALLOC(n));
  if (buf == nullptr) {
    OV_ERR_R(ASN1, ASN1_DIGEST, ERR_R_MALLOC_FAILURE);
    return 0;
  }
  unsigned char* p = buf;
  int ret = 0;
  // A second pass of a different length is not hashed, and ret stays 0.
  if (i2d(val, &p) == n)
    ret = EVP_Digest(buf, static_cast<size_t>(n), out, outlen, md, nullptr) ? 1 : 0;
  OV_FREE(buf);
  return ret;
}

extern "C" OV_API int ASN1_item_digest(const ASN1_ITEM* it, const EVP_MD* md, void* val,
                                       unsigned char* out, unsigned int* outlen) {
  // The null pointer asks ASN1_item_i2d to allocate the buffer, which this function then owns.
  unsigned char* buf = nullptr;
  const int n = ASN1_item_i2d(static_cast<ASN1_VALUE*>(val), &buf, it);
  if (buf == nullptr || n <= 0) {
    OV_FREE(buf);
    if (n < 0) OV_ERR_R(ASN1, ASN1_ITEM_DIGEST, ERR_R_MALLOC_FAILURE);
    return 0;
  }
  const int ret = EVP_Digest(buf, static_cast<size_t>(n), out, outlen, md, nullptr) ? 1 : 0;
  OV_FREE(buf);
  return ret;
}
