// crypto/x509/x_all.cpp: digests of certificates, CRLs, requests, names and public keys, and
// the DER read/write wrappers of these records and of keys on stdio streams and BIOs.
// SPDX-License-Identifier: Apache-2.0
#include <orvane/dsa.h>
#include <orvane/ec.h>
#include <orvane/evp.h>
#include <orvane/rsa.h>
#include <orvane/x509.h>

#include "crypto/internal/der_functions.h"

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
OV_DER_STREAMS(X509_SIG, PKCS8, X509_SIG_it)
OV_DER_STREAMS(PKCS8_PRIV_KEY_INFO, PKCS8_PRIV_KEY_INFO, PKCS8_PRIV_KEY_INFO_it)

// Keys without an item of their own go through their d2i and i2d functions.
using ov::asn1::d2i_as_void;
using ov::asn1::i2d_as_void;

#define OV_KEY_STREAMS(T, name)                                                              \
  extern "C" OV_API T* d2i_##name##_fp(FILE* fp, T** x) {                                    \
    return static_cast<T*>(                                                                  \
        ASN1_d2i_fp(nullptr, d2i_as_void<T, d2i_##name>, fp, reinterpret_cast<void**>(x)));  \
  }                                                                                          \
  extern "C" OV_API int i2d_##name##_fp(FILE* fp, T* x) {                                    \
    return ASN1_i2d_fp(i2d_as_void<T, i2d_##name>, fp, x);                                   \
  }                                                                                          \
  extern "C" OV_API T* d2i_##name##_bio(BIO* bp, T** x) {                                    \
    return static_cast<T*>(                                                                  \
        ASN1_d2i_bio(nullptr, d2i_as_void<T, d2i_##name>, bp, reinterpret_cast<void**>(x))); \
  }                                                                                          \
  extern "C" OV_API int i2d_##name##_bio(BIO* bp, T* x) {                                    \
    return ASN1_i2d_bio(i2d_as_void<T, i2d_##name>, bp, reinterpret_cast<unsigned char*>(x)); \
  }

OV_KEY_STREAMS(EVP_PKEY, PUBKEY)
OV_KEY_STREAMS(RSA, RSA_PUBKEY)
OV_KEY_STREAMS(DSA, DSA_PUBKEY)
OV_KEY_STREAMS(EC_KEY, EC_PUBKEY)
OV_KEY_STREAMS(EC_KEY, ECPrivateKey)

// A private key of any type: the reader guesses the type from the layout.
extern "C" OV_API EVP_PKEY* d2i_PrivateKey_bio(BIO* bp, EVP_PKEY** a) {
  return static_cast<EVP_PKEY*>(ASN1_d2i_bio(nullptr, d2i_as_void<EVP_PKEY, d2i_AutoPrivateKey>,
                                             bp, reinterpret_cast<void**>(a)));
}
extern "C" OV_API EVP_PKEY* d2i_PrivateKey_fp(FILE* fp, EVP_PKEY** a) {
  return static_cast<EVP_PKEY*>(ASN1_d2i_fp(nullptr, d2i_as_void<EVP_PKEY, d2i_AutoPrivateKey>,
                                            fp, reinterpret_cast<void**>(a)));
}
extern "C" OV_API int i2d_PrivateKey_bio(BIO* bp, EVP_PKEY* pkey) {
  return ASN1_i2d_bio(i2d_as_void<EVP_PKEY, i2d_PrivateKey>, bp,
                      reinterpret_cast<unsigned char*>(pkey));
}
extern "C" OV_API int i2d_PrivateKey_fp(FILE* fp, EVP_PKEY* pkey) {
  return ASN1_i2d_fp(i2d_as_void<EVP_PKEY, i2d_PrivateKey>, fp, pkey);
}

// The key converted to an unencrypted PKCS#8 PrivateKeyInfo first.
extern "C" OV_API int i2d_PKCS8PrivateKeyInfo_bio(BIO* bp, EVP_PKEY* key) {
  PKCS8_PRIV_KEY_INFO* p8 = EVP_PKEY2PKCS8(key);
  if (p8 == nullptr) return 0;
  const int ret = i2d_PKCS8_PRIV_KEY_INFO_bio(bp, p8);
  PKCS8_PRIV_KEY_INFO_free(p8);
  return ret;
}
extern "C" OV_API int i2d_PKCS8PrivateKeyInfo_fp(FILE* fp, EVP_PKEY* key) {
  PKCS8_PRIV_KEY_INFO* p8 = EVP_PKEY2PKCS8(key);
  if (p8 == nullptr) return 0;
  const int ret = i2d_PKCS8_PRIV_KEY_INFO_fp(fp, p8);
  PKCS8_PRIV_KEY_INFO_free(p8);
  return ret;
}
