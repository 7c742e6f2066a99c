// crypto/x509/x_all.cpp: digests of certificates, CRLs, requests, names and public keys, and
// the DER read/write wrappers of these records on stdio streams and BIOs.
// SPDX-License-Identifier: Apache-2.0
#include <orvane/evp.h>
#include <orvane/x509.h>

namespace {

template <typename T>
T* read_bio(const ASN1_ITEM* it, BIO* bp, T** x) {
  return static_cast<T*>(ASN1_item_d2i_bio(it, bp, x));
}
template <typename T>
T* read_fp(const ASN1_ITEM* it, FILE* fp, T** x) {
  return static_cast<T*>(ASN1_item_d2i_fp(it, fp, x));
}

}  // namespace

extern "C" OV_API int X509_digest(const X509* data, const EVP_MD* type, unsigned char* md,
                                  unsigned int* len) {
  return ASN1_item_digest(X509_it(), type, const_cast<X509*>(data), md, len);
}

extern "C" OV_API int X509_CRL_digest(const X509_CRL* data, const EVP_MD* type,
                                      unsigned char* md, unsigned int* len) {
  return ASN1_item_digest(X509_CRL_it(), type, const_cast<X509_CRL*>(data), md, len);
}

extern "C" OV_API int X509_REQ_digest(const X509_REQ* data, const EVP_MD* type,
                                      unsigned char* md, unsigned int* len) {
  return ASN1_item_digest(X509_REQ_it(), type, const_cast<X509_REQ*>(data), md, len);
}

extern "C" OV_API int X509_NAME_digest(const X509_NAME* data, const EVP_MD* type,
                                       unsigned char* md, unsigned int* len) {
  return ASN1_item_digest(X509_NAME_it(), type, const_cast<X509_NAME*>(data), md, len);
}

// The key bits only: no tag, length or unused-bits byte.
extern "C" OV_API int X509_pubkey_digest(const X509* data, const EVP_MD* type,
                                         unsigned char* md, unsigned int* len) {
  if (data == nullptr || data->cert_info == nullptr || data->cert_info->key == nullptr)
    return 0;
  const ASN1_BIT_STRING* key = data->cert_info->key->public_key;
  if (key == nullptr) return 0;
  return EVP_Digest(key->data, static_cast<size_t>(key->length), md, len, type, nullptr);
}

#define OV_DER_STREAMS(T, name, item)                                                     \
  extern "C" OV_API T* d2i_##name##_fp(FILE* fp, T** x) { return read_fp(item(), fp, x); } \
  extern "C" OV_API int i2d_##name##_fp(FILE* fp, T* x) {                                 \
    return ASN1_item_i2d_fp(item(), fp, x);                                               \
  }                                                                                       \
  extern "C" OV_API T* d2i_##name##_bio(BIO* bp, T** x) { return read_bio(item(), bp, x); } \
  extern "C" OV_API int i2d_##name##_bio(BIO* bp, T* x) { return ASN1_item_i2d_bio(item(), bp, x); }

OV_DER_STREAMS(X509, X509, X509_it)
OV_DER_STREAMS(X509_CRL, X509_CRL, X509_CRL_it)
OV_DER_STREAMS(X509_REQ, X509_REQ, X509_REQ_it)
