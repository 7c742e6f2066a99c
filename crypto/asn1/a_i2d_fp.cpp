// crypto/asn1/a_i2d_fp.cpp: writing one DER value to a BIO or stdio stream, repeating partial
// writes until all of it is written. The encoding is wiped before release: it may be a
// private key.
// SPDX-License-Identifier: Apache-2.0
#include <orvane/bio.h>
#include <orvane/crypto.h>

#include "crypto/asn1/asn1_local.h"

namespace {

// Returns 1 once n reaches zero. If 4 of 10 bytes go out first, the next call sends 6 from buf +
// 4. A result of zero or less ends it with 0, leaving earlier bytes on the stream.
int write_all(BIO* out, const unsigned char* buf, int n) {
  int j = 0;
  while (n > 0) {
    const int i = BIO_write(out, buf + j, n);
    if (i <= 0) return 0;
    j += i;
    n -= i;
  }
  return 1;
}

}  // namespace

extern "C" OV_API int ASN1_i2d_bio(i2d_of_void* i2d, BIO* out, unsigned char* val) {
  // With a null output this pass only measures the encoding, which sizes the buffer.
  const int n = i2d(val, nullptr);
  if (n <= 0) return 0;
  auto* b = static_cast<unsigned char*>(OV_MALLOC(n));
  if (b == nullptr) {
    OV_ERR_R(ASN1, ASN1_I2D_BIO, ERR_R_MALLOC_FAILURE);
    return 0;
  }
  // i2d advances the pointer it is given, so b keeps the start for writing, wiping and freeing.
  unsigned char* p = b;
  const int written = i2d(val, &p);
  // If the two passes disagree on the length, nothing is written.
  const int ret = written == n ? write_all(out, b, n) : 0;
  ORVANE_cleanse(b, static_cast<size_t>(n));
  OV_FREE(b);
  return ret;
}

extern "C" OV_API int ASN1_item_i2d_bio(const ASN1_ITEM* it, BIO* out, void* val) {
  // Starting from null makes ASN1_item_i2d allocate the buffer, which is freed here.
  unsigned char* b = nullptr;
  const int n = ASN1_item_i2d(static_cast<ASN1_VALUE*>(val), &b, it);
  if (b == nullptr) {
    OV_ERR_R(ASN1, ASN1_ITEM_I2D_BIO, ERR_R_MALLOC_FAILURE);
    return 0;
  }
  const int ret = write_all(out, b, n);
  ORVANE_cleanse(b, static_cast<size_t>(n));
  OV_FREE(b);
  return ret;
}

extern "C" OV_API int ASN1_i2d_fp(i2d_of_void* i2d, FILE* out, void* val) {
  // BIO_NOCLOSE leaves the caller's FILE open when BIO_free drops the wrapper.
  BIO* b = BIO_new_fp(out, BIO_NOCLOSE);
  if (b == nullptr) {
    OV_ERR_R(ASN1, ASN1_I2D_FP, ERR_R_BUF_LIB);
    return 0;
  }
  const int ret = ASN1_i2d_bio(i2d, b, static_cast<unsigned char*>(val));
  BIO_free(b);
  return ret;
}

extern "C" OV_API int ASN1_item_i2d_fp(const ASN1_ITEM* it, FILE* out, void* val) {
  BIO* b = BIO_new_fp(out, BIO_NOCLOSE);
  if (b == nullptr) {
    OV_ERR_R(ASN1, ASN1_ITEM_I2D_FP, ERR_R_BUF_LIB);
    return 0;
  }
  const int ret = ASN1_item_i2d_bio(it, b, val);
  BIO_free(b);
  return ret;
}
