// crypto/asn1/a_sign.cpp: signing the DER encoding of a templated record. The algorithm fields
// are set first, since one of them usually sits inside the signed data.
// SPDX-License-Identifier: Apache-2.0
#include <orvane/asn1.h>
#include <orvane/err.h>
#include <orvane/evp.h>
#include <orvane/obj_mac.h>
#include <orvane/objects.h>
#include <orvane/x509.h>

#include "crypto/internal/err_put.h"
#include "crypto/internal/mem.h"

namespace {

// Sets alg to the signature algorithm of md. DSA and ECDSA identifiers carry no parameters
// (RFC 3279 2.2.2, 2.2.3); the others an explicit NULL.
bool set_sig_alg(X509_ALGOR* alg, const EVP_MD* md) {
  const int nid = EVP_MD_pkey_type(md);
  if (nid == NID_dsaWithSHA1 || nid == NID_ecdsa_with_SHA1) {
    ASN1_TYPE_free(alg->parameter);
    alg->parameter = nullptr;
  } else if (alg->parameter == nullptr || alg->parameter->type != V_ASN1_NULL) {
    ASN1_TYPE* null = ASN1_TYPE_new();
    if (null == nullptr) {
      OV_ERR_R(ASN1, ASN1_ITEM_SIGN, ERR_R_MALLOC_FAILURE);
      return false;
    }
    ASN1_TYPE_set(null, V_ASN1_NULL, nullptr);
    ASN1_TYPE_free(alg->parameter);
    alg->parameter = null;
  }
  ASN1_OBJECT* obj = OBJ_nid2obj(nid);
  if (obj == nullptr) {
    OV_ERR(ASN1, ASN1_ITEM_SIGN, UNKNOWN_OBJECT_TYPE);
    return false;
  }
  if (obj->length == 0) {
    OV_ERR(ASN1, ASN1_ITEM_SIGN, THE_ASN1_OBJECT_IDENTIFIER_IS_NOT_KNOWN_FOR_THIS_MD);
    return false;
  }
  ASN1_OBJECT_free(alg->algorithm);
  alg->algorithm = obj;
  return true;
}

}  // namespace

// Returns the signature length, 0 on failure (the signature is then unchanged).
extern "C" OV_API int ASN1_item_sign(const ASN1_ITEM* it, X509_ALGOR* algor1, X509_ALGOR* algor2,
                                     ASN1_BIT_STRING* signature, void* data, EVP_PKEY* pkey,
                                     const EVP_MD* type) {
  if (it == nullptr || signature == nullptr || data == nullptr || pkey == nullptr ||
      type == nullptr) {
    OV_ERR_R(ASN1, ASN1_ITEM_SIGN, ERR_R_PASSED_NULL_PARAMETER);
    return 0;
  }
  if ((algor1 != nullptr && !set_sig_alg(algor1, type)) ||
      (algor2 != nullptr && !set_sig_alg(algor2, type)))
    return 0;
  unsigned char* der = nullptr;
  const int inl = ASN1_item_i2d(static_cast<ASN1_VALUE*>(data), &der, it);
  const int size = EVP_PKEY_size(pkey);
  ov::OwnedMem<unsigned char> out(size > 0 ? static_cast<unsigned char*>(OV_MALLOC(size))
                                           : nullptr);
  if (inl <= 0 || out == nullptr) {
    if (der != nullptr) ORVANE_cleanse(der, static_cast<size_t>(inl > 0 ? inl : 0));
    OV_FREE(der);
    OV_ERR_R(ASN1, ASN1_ITEM_SIGN, ERR_R_MALLOC_FAILURE);
    return 0;
  }
  EVP_MD_CTX ctx;
  EVP_MD_CTX_init(&ctx);
  unsigned int outl = 0;
  const bool ok = EVP_SignInit_ex(&ctx, type, nullptr) &&
                  EVP_SignUpdate(&ctx, der, static_cast<size_t>(inl)) &&
                  EVP_SignFinal(&ctx, out.get(), &outl, pkey);
  EVP_MD_CTX_cleanup(&ctx);
  ORVANE_cleanse(der, static_cast<size_t>(inl));
  OV_FREE(der);
  if (!ok) {
    OV_ERR_R(ASN1, ASN1_ITEM_SIGN, ERR_R_EVP_LIB);
    return 0;
  }
  OV_FREE(signature->data);
  signature->data = out.release();
  signature->length = static_cast<int>(outl);
  // The signature is a whole number of bytes (RFC 5280 4.1.1.3).
  signature->flags &= ~(ASN1_STRING_FLAG_BITS_LEFT | 0x07);
  signature->flags |= ASN1_STRING_FLAG_BITS_LEFT;
  return static_cast<int>(outl);
}
