// crypto/x509/x_all.cpp: signing and verifying certificates, CRLs, requests and signed public
// keys, digests of these records, names and public keys, and the DER read/write wrappers of
// these records and of keys on stdio streams and BIOs.
// SPDX-License-Identifier: Apache-2.0
#include <cstring>

#include <orvane/dsa.h>
#include <orvane/ec.h>
#include <orvane/err.h>
#include <orvane/evp.h>
#include <orvane/rsa.h>
#include <orvane/x509.h>

#include "crypto/internal/der_functions.h"
#include "crypto/internal/err_put.h"
#include "crypto/internal/mem.h"
#include "crypto/x509/x509_local.h"

namespace {

template <typename T>
T* read_bio(const ASN1_ITEM* it, BIO* bp, T** x) {
  return static_cast<T*>(ASN1_item_d2i_bio(it, bp, x));
}
template <typename T>
T* read_fp(const ASN1_ITEM* it, FILE* fp, T** x) {
  return static_cast<T*>(ASN1_item_d2i_fp(it, fp, x));
}

// Whether two algorithm identifiers have the same encoding (object and parameters).
bool same_algorithm(X509_ALGOR* a, X509_ALGOR* b) {
  if (a == nullptr || b == nullptr) return false;
  unsigned char* da = nullptr;
  unsigned char* db = nullptr;
  const int la = i2d_X509_ALGOR(a, &da);
  const int lb = i2d_X509_ALGOR(b, &db);
  const bool same = la > 0 && la == lb && std::memcmp(da, db, static_cast<size_t>(la)) == 0;
  OV_FREE(da);
  OV_FREE(db);
  return same;
}

}  // namespace

// Signing sets the algorithm inside the signed part and the one beside it; the signed part is
// encoded afresh.
extern "C" OV_API int X509_sign(X509* x, EVP_PKEY* pkey, const EVP_MD* md) {
  if (x == nullptr) return 0;
  ov::x509::cert_modified(x);
  const int n = ASN1_item_sign(X509_CINF_it(), x->cert_info->signature, x->sig_alg,
                               x->signature, x->cert_info, pkey, md);
  // The digest and the other cached values described the certificate before signing.
  if (n > 0) ov::x509::clear_summary(x);
  return n;
}

extern "C" OV_API int X509_REQ_sign(X509_REQ* x, EVP_PKEY* pkey, const EVP_MD* md) {
  if (x == nullptr) return 0;
  x->req_info->enc.modified = 1;
  return ASN1_item_sign(X509_REQ_INFO_it(), x->sig_alg, nullptr, x->signature, x->req_info,
                        pkey, md);
}

extern "C" OV_API int X509_CRL_sign(X509_CRL* x, EVP_PKEY* pkey, const EVP_MD* md) {
  if (x == nullptr) return 0;
  x->crl->enc.modified = 1;
  return ASN1_item_sign(X509_CRL_INFO_it(), x->crl->sig_alg, x->sig_alg, x->signature, x->crl,
                        pkey, md);
}

extern "C" OV_API int NETSCAPE_SPKI_sign(NETSCAPE_SPKI* x, EVP_PKEY* pkey, const EVP_MD* md) {
  if (x == nullptr) return 0;
  return ASN1_item_sign(NETSCAPE_SPKAC_it(), x->sig_algor, nullptr, x->signature, x->spkac,
                        pkey, md);
}

// RFC 5280 4.1.1.2: the outer signatureAlgorithm MUST equal the signature field of the signed
// part; a certificate whose two differ is not verified.
extern "C" OV_API int X509_verify(X509* a, EVP_PKEY* r) {
  if (a == nullptr) return -1;
  if (!same_algorithm(a->sig_alg, a->cert_info->signature)) {
    OV_ERR(X509, X509_VERIFY, SIGNATURE_ALGORITHM_MISMATCH);
    return 0;
  }
  return ASN1_item_verify(X509_CINF_it(), a->sig_alg, a->signature, a->cert_info, r);
}

extern "C" OV_API int X509_REQ_verify(X509_REQ* a, EVP_PKEY* r) {
  if (a == nullptr) return -1;
  return ASN1_item_verify(X509_REQ_INFO_it(), a->sig_alg, a->signature, a->req_info, r);
}

// RFC 5280 5.1.1.2: the same rule for CRLs.
extern "C" OV_API int X509_CRL_verify(X509_CRL* a, EVP_PKEY* r) {
  if (a == nullptr) return -1;
  if (!same_algorithm(a->sig_alg, a->crl->sig_alg)) {
    OV_ERR(X509, X509_CRL_VERIFY, SIGNATURE_ALGORITHM_MISMATCH);
    return 0;
  }
  return ASN1_item_verify(X509_CRL_INFO_it(), a->sig_alg, a->signature, a->crl, r);
}

extern "C" OV_API int NETSCAPE_SPKI_verify(NETSCAPE_SPKI* a, EVP_PKEY* r) {
  if (a == nullptr) return -1;
  return ASN1_item_verify(NETSCAPE_SPKAC_it(), a->sig_algor, a->signature, a->spkac, r);
}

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
