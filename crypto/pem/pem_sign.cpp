// crypto/pem/pem_sign.cpp: base64 signatures, the digest half: PEM_SignInit and
// PEM_SignUpdate run the message through the digest that the signature will cover.
// SPDX-License-Identifier: Apache-2.0
#include <orvane/evp.h>
#include <orvane/pem.h>

extern "C" OV_API int PEM_SignInit(EVP_MD_CTX* ctx, const EVP_MD* type) {
  return EVP_DigestInit_ex(ctx, type, nullptr);
}

extern "C" OV_API int PEM_SignUpdate(EVP_MD_CTX* ctx, const unsigned char* data,
                                     unsigned int len) {
  return EVP_DigestUpdate(ctx, data, len);
}
