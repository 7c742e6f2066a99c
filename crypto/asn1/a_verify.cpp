// crypto/asn1/a_verify.cpp: verifying a signature over the DER encoding of a templated record.
// Records that keep their received encoding are verified over the bytes that were signed.
// SPDX-License-Identifier: Apache-2.0
#include <orvane/asn1.h>
#include <orvane/err.h>
#include <orvane/evp.h>
#include <orvane/objects.h>
#include <orvane/x509.h>

#include "crypto/internal/err_put.h"
#include "crypto/internal/mem.h"

// 1 valid, 0 invalid, -1 when the algorithm has no digest or the data cannot be encoded.
extern "C" OV_API int ASN1_item_verify(const ASN1_ITEM* it, X509_ALGOR* alg,
                                       ASN1_BIT_STRING* signature, void* data, EVP_PKEY* pkey) {
  if (it == nullptr || alg == nullptr || signature == nullptr || data == nullptr ||
      pkey == nullptr) {
    OV_ERR_R(ASN1, ASN1_ITEM_VERIFY, ERR_R_PASSED_NULL_PARAMETER);
    return -1;
  }
  const EVP_MD* md = EVP_get_digestbyname(OBJ_nid2sn(OBJ_obj2nid(alg->algorithm)));
  if (md == nullptr) {
    OV_ERR(ASN1, ASN1_ITEM_VERIFY, UNKNOWN_MESSAGE_DIGEST_ALGORITHM);
    return -1;
  }
  // A signature is a whole number of bytes; unused bits mean the value is not one we made or
  // any conforming signer made.
  if ((signature->flags & ASN1_STRING_FLAG_BITS_LEFT) && (signature->flags & 0x07) != 0) {
    OV_ERR(ASN1, ASN1_ITEM_VERIFY, INVALID_BIT_STRING_BITS_LEFT);
    return 0;
  }
  unsigned char* der = nullptr;
  const int inl = ASN1_item_i2d(static_cast<ASN1_VALUE*>(data), &der, it);
  if (inl <= 0 || der == nullptr) {
    OV_ERR_R(ASN1, ASN1_ITEM_VERIFY, ERR_R_MALLOC_FAILURE);
    return -1;
  }
  EVP_MD_CTX ctx;
  EVP_MD_CTX_init(&ctx);
  const bool digested = EVP_VerifyInit_ex(&ctx, md, nullptr) &&
                        EVP_VerifyUpdate(&ctx, der, static_cast<size_t>(inl));
  ORVANE_cleanse(der, static_cast<size_t>(inl));
  OV_FREE(der);
  int ret = 0;
  if (digested)
    ret = EVP_VerifyFinal(&ctx, signature->data, static_cast<unsigned int>(signature->length),
                          pkey);
  EVP_MD_CTX_cleanup(&ctx);
  if (ret <= 0) {
    OV_ERR_R(ASN1, ASN1_ITEM_VERIFY, ERR_R_EVP_LIB);
    return 0;
  }
  return 1;
}
