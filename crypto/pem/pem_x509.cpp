// crypto/pem/pem_x509.cpp: typed PEM readers and writers of certificates, trusted
// certificates, requests, CRLs, certificate pairs and certificate sequences, each a thin
// binding of PEM_ASN1_read_bio / PEM_ASN1_write_bio to the record's codec and type string.
// SPDX-License-Identifier: Apache-2.0
#include <orvane/pem.h>
#include <orvane/x509.h>

namespace {

// Gives a typed decoder the exact void-pointer signature PEM_ASN1_read_bio expects. Casting the
// function pointer instead would call it through a mismatched type, which is undefined behaviour
// in C++.
template <typename T, T* (*D2i)(T**, const unsigned char**, long)>
void* d2i_void(void** a, const unsigned char** in, long len) {
  return D2i(reinterpret_cast<T**>(a), in, len);
}

// The encoding counterpart: T is restored from the void pointer before the call, so the object
// passed in must really be a T.
template <typename T, int (*I2d)(T*, unsigned char**)>
int i2d_void(void* a, unsigned char** out) {
  return I2d(static_cast<T*>(a), out);
}

}  // namespace

// Each reader exists for a BIO and for a stdio stream. They take a callback although the writers
// never encrypt, because a block found in the input may be encrypted.
#define OV_PEM_READ_PAIR(name, type, str, d2i)                                              \
  extern "C" OV_API type* PEM_read_bio_##name(BIO* bp, type** x, pem_password_cb* cb,       \
                                              void* u) {                                    \
    return static_cast<type*>(PEM_ASN1_read_bio(d2i_void<type, d2i>, str, bp,               \
                                                reinterpret_cast<void**>(x), cb, u));       \
  }                                                                                         \
  extern "C" OV_API type* PEM_read_##name(FILE* fp, type** x, pem_password_cb* cb, void* u) { \
    return static_cast<type*>(PEM_ASN1_read(d2i_void<type, d2i>, str, fp,                   \
                                            reinterpret_cast<void**>(x), cb, u));           \
  }

// No cipher and no pass phrase are passed, as these records are public data.
#define OV_PEM_WRITE_PAIR(name, type, str, i2d)                                             \
  extern "C" OV_API int PEM_write_bio_##name(BIO* bp, type* x) {                            \
    return PEM_ASN1_write_bio(i2d_void<type, i2d>, str, bp, x, nullptr, nullptr, 0, nullptr, \
                              nullptr);                                                     \
  }                                                                                         \
  extern "C" OV_API int PEM_write_##name(FILE* fp, type* x) {                               \
    return PEM_ASN1_write(i2d_void<type, i2d>, str, fp, x, nullptr, nullptr, 0, nullptr,    \
                          nullptr);                                                         \
  }

// Builds the codec names from name and not from type: X509_AUX handles an X509 object but uses
// d2i_X509_AUX and i2d_X509_AUX, which carry the trust data too.
#define OV_PEM_PAIR(name, type, str)                 \
  OV_PEM_READ_PAIR(name, type, str, d2i_##name)      \
  OV_PEM_WRITE_PAIR(name, type, str, i2d_##name)

// Type strings are not unique here: a certificate sequence uses the same one as a single
// certificate, so the chosen function decides how the body is decoded. X509_REQ_NEW is a writer
// only, emitting the ordinary request encoding under the older name.
OV_PEM_PAIR(X509, X509, PEM_STRING_X509)
OV_PEM_PAIR(X509_AUX, X509, PEM_STRING_X509_TRUSTED)
OV_PEM_PAIR(X509_REQ, X509_REQ, PEM_STRING_X509_REQ)
OV_PEM_WRITE_PAIR(X509_REQ_NEW, X509_REQ, PEM_STRING_X509_REQ_OLD, i2d_X509_REQ)
OV_PEM_PAIR(X509_CRL, X509_CRL, PEM_STRING_X509_CRL)
OV_PEM_PAIR(X509_CERT_PAIR, X509_CERT_PAIR, PEM_STRING_X509_PAIR)
OV_PEM_PAIR(NETSCAPE_CERT_SEQUENCE, NETSCAPE_CERT_SEQUENCE, PEM_STRING_X509)
