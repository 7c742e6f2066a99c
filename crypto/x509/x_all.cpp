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

// The digest of the whole DER encoding of each record.
#define OV_ITEM_DIGEST(T, fn, item)                                                         \
  extern "C" OV_API int fn(const T* data, const EVP_MD* type, unsigned char* md,            \
                           unsigned int* len) {                                             \
    return ASN1_item_digest(item(), type, const_cast<T*>(data), md, len);                   \
  }

OV_ITEM_DIGEST(X509, X509_digest, X509_it)
OV_ITEM_DIGEST(X509_CRL, X509_CRL_digest, X509_CRL_it)
OV_ITEM_DIGEST(X509_REQ, X509_REQ_digest, X509_REQ_it)
OV_ITEM_DIGEST(X509_NAME, X509_NAME_digest, X509_NAME_it)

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
