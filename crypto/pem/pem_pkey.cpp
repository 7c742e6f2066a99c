// crypto/pem/pem_pkey.cpp: PEM forms of keys and key parameters: one read and write pair per
// form over a BIO and over a stdio stream, and the private-key reader that takes any
// private-key block (traditional, PKCS#8, encrypted PKCS#8).
// SPDX-License-Identifier: Apache-2.0
#include <cstdio>
#include <cstring>

#include <orvane/bio.h>
#include <orvane/crypto.h>
#include <orvane/dh.h>
#include <orvane/dsa.h>
#include <orvane/ec.h>
#include <orvane/err.h>
#include <orvane/evp.h>
#include <orvane/pem.h>
#include <orvane/rsa.h>
#include <orvane/x509.h>

#include "crypto/internal/der_functions.h"
#include "crypto/internal/err_put.h"
#include "crypto/internal/mem.h"
#include "crypto/pem/pem_local.h"

namespace {

using ov::asn1::d2i_as_void;
using ov::asn1::i2d_as_void;

// The key of the wanted type out of a holder, stored into *x when given; the holder goes.
template <typename T, T* (*Get1)(EVP_PKEY*), void (*Free)(T*)>
T* typed_key(EVP_PKEY* pkey, T** x) {
  // Lets the typed readers pass a reader's result straight in: a failed read arrives as null, and
  // *x stays as it was.
  if (pkey == nullptr) return nullptr;
  // Get1 takes its own reference, so the inner key survives the release of its holder: its count
  // goes from 1 to 2 here and back to 1 after EVP_PKEY_free. Swapping the two calls would leave
  // nothing to fetch the key from.
  T* key = Get1(pkey);
  EVP_PKEY_free(pkey);
  // Reached when the holder carries another key type, for instance a DSA key read through
  // PEM_read_bio_RSAPrivateKey. The holder is already gone and *x is unchanged.
  if (key == nullptr) return nullptr;
  if (x != nullptr) {
    Free(*x);
    *x = key;
  }
  return key;
}

// Decodes an unencrypted PrivateKeyInfo. It mirrors the parameters of a d2i function, so
// PEM_read_bio_PrivateKey can hand over x as it does for the traditional forms; *p moves forward
// with the decoding.
EVP_PKEY* pkcs8_to_pkey(const unsigned char** p, long len, EVP_PKEY** x) {
  PKCS8_PRIV_KEY_INFO* p8 = d2i_PKCS8_PRIV_KEY_INFO(nullptr, p, len);
  if (p8 == nullptr) return nullptr;
  EVP_PKEY* ret = EVP_PKCS82PKEY(p8);
  PKCS8_PRIV_KEY_INFO_free(p8);
  // The previous key is dropped only when a new one exists, so bad input never costs the caller
  // the key already held in *x.
  if (ret != nullptr && x != nullptr) {
    EVP_PKEY_free(*x);
    *x = ret;
  }
  return ret;
}

}  // namespace

using ov::pem::on_fp;

extern "C" {

// Reads one block, then lets the name on its BEGIN line choose the decoder. The caller owns the
// result; when x is given, *x has to be null or a key that may be freed, and after success it
// equals the return value.
OV_API EVP_PKEY* PEM_read_bio_PrivateKey(BIO* bp, EVP_PKEY** x, pem_password_cb* cb, void* u) {
  unsigned char* data = nullptr;
  long len = 0;
  char* nm = nullptr;
  // The request name stands for any private-key type, and nm receives the name actually found. On
  // success data and nm belong to this function and are released at the end; the early return is
  // taken before either is used.
  if (!PEM_bytes_read_bio(&data, &len, &nm, PEM_STRING_EVP_PKEY, bp, cb, u)) {
    // The block layer does not report every malformed body itself.
    if (ERR_peek_error() == 0) OV_ERR(PEM, PEM_READ_BIO_PRIVATEKEY, READ_KEY);
    return nullptr;
  }
  // The decoders advance the pointer they are given, so they work on a copy; data must keep the
  // start of the block for the wipe and the free below.
  const unsigned char* p = data;
  EVP_PKEY* ret = nullptr;
  bool queued = false;  // the reason is on the queue already
  // The three traditional names each fix the key type, because those encodings are bare key
  // structures. d2i_PrivateKey receives x and stores the result itself, so these branches must not
  // assign *x again.
  if (strcmp(nm, PEM_STRING_RSA) == 0) {
    ret = d2i_PrivateKey(EVP_PKEY_RSA, x, &p, len);
  } else if (strcmp(nm, PEM_STRING_DSA) == 0) {
    ret = d2i_PrivateKey(EVP_PKEY_DSA, x, &p, len);
  } else if (strcmp(nm, PEM_STRING_ECPRIVATEKEY) == 0) {
    ret = d2i_PrivateKey(EVP_PKEY_EC, x, &p, len);
  } else if (strcmp(nm, PEM_STRING_PKCS8INF) == 0) {
    ret = pkcs8_to_pkey(&p, len, x);
  } else if (strcmp(nm, PEM_STRING_PKCS8) == 0) {
    // This body is still encrypted at the PKCS#8 level, so the same cb and u are used to ask for
    // its pass phrase.
    X509_SIG* p8 = d2i_X509_SIG(nullptr, &p, len);
    if (p8 != nullptr) {
      ret = ov::pem::decrypt_pkcs8(p8, PEM_F_PEM_READ_BIO_PRIVATEKEY, cb, u);
      X509_SIG_free(p8);
      // Without a pass phrase the reason is already queued: no decoder to blame.
      if (ret == nullptr && ERR_GET_REASON(ERR_peek_last_error()) == PEM_R_BAD_PASSWORD_READ)
        queued = true;
    }
    // decrypt_pkcs8 has no x parameter, so the replacement is done here, for this branch only.
    // Doing it after the if chain instead would free a key that the other branches had just
    // stored.
    if (ret != nullptr && x != nullptr) {
      EVP_PKEY_free(*x);
      *x = ret;
    }
  } else {
    // No other name matches the wanted "ANY PRIVATE KEY".
    OV_ERR(PEM, PEM_READ_BIO_PRIVATEKEY, UNSUPPORTED_ENCRYPTION);
    queued = true;
  }
  // Covers every decoding or decryption failure that has not set queued, including an encrypted
  // block whose outer structure does not parse. A missing pass phrase thus ends with the password
  // error last in the queue, not with an ASN.1 one.
  if (ret == nullptr && !queued) OV_ERR_R(PEM, PEM_READ_BIO_PRIVATEKEY, ERR_R_ASN1_LIB);
  // The body may be a private key in the clear, so all len bytes are wiped on success and failure
  // alike. This has to follow the last decoder, since p points into the same memory.
  ORVANE_cleanse(data, static_cast<size_t>(len));
  OV_FREE(data);
  OV_FREE(nm);
  return ret;
}

// The block goes through the BIO reader, so both accept the same names. The temporary BIO does not
// close fp.
OV_API EVP_PKEY* PEM_read_PrivateKey(FILE* fp, EVP_PKEY** x, pem_password_cb* cb, void* u) {
  return on_fp<EVP_PKEY*>(fp, PEM_F_PEM_READ_PRIVATEKEY, nullptr,
                          [&](BIO* b) { return PEM_read_bio_PrivateKey(b, x, cb, u); });
}

// Writes the traditional, type-specific form; the PKCS#8 forms come from
// PEM_write_bio_PKCS8PrivateKey. The name must agree with what i2d_PrivateKey emits, because
// PEM_read_bio_PrivateKey picks its decoder from it: an EC key goes out under
// PEM_STRING_ECPRIVATEKEY and comes back as EVP_PKEY_EC.
OV_API int PEM_write_bio_PrivateKey(BIO* bp, EVP_PKEY* x, const EVP_CIPHER* enc,
                                    unsigned char* kstr, int klen, pem_password_cb* cb,
                                    void* u) {
  // Another type is refused by i2d_PrivateKey; the name only has to be some string then.
  const char* name = x != nullptr && x->type == EVP_PKEY_DSA   ? PEM_STRING_DSA
                     : x != nullptr && x->type == EVP_PKEY_EC  ? PEM_STRING_ECPRIVATEKEY
                                                               : PEM_STRING_RSA;
  // enc and the pass-phrase arguments go on unchanged; a null enc gives an unencrypted body.
  return PEM_ASN1_write_bio(i2d_as_void<EVP_PKEY, i2d_PrivateKey>, name, bp, x, enc, kstr, klen,
                            cb, u);
}

OV_API int PEM_write_PrivateKey(FILE* fp, EVP_PKEY* x, const EVP_CIPHER* enc, unsigned char* kstr,
                                int klen, pem_password_cb* cb, void* u) {
  return on_fp<int>(fp, PEM_F_PEM_WRITE, 0, [&](BIO* b) {
    return PEM_write_bio_PrivateKey(b, x, enc, kstr, klen, cb, u);
  });
}

// The generic reader gets null for x because the caller's x is an RSA** and not an EVP_PKEY**;
// typed_key does the storing. Any private-key block is accepted as long as it holds an RSA key,
// PKCS#8 included.
OV_API RSA* PEM_read_bio_RSAPrivateKey(BIO* bp, RSA** x, pem_password_cb* cb, void* u) {
  return typed_key<RSA, EVP_PKEY_get1_RSA, RSA_free>(PEM_read_bio_PrivateKey(bp, nullptr, cb, u),
                                                     x);
}

OV_API RSA* PEM_read_RSAPrivateKey(FILE* fp, RSA** x, pem_password_cb* cb, void* u) {
  return typed_key<RSA, EVP_PKEY_get1_RSA, RSA_free>(PEM_read_PrivateKey(fp, nullptr, cb, u), x);
}

// A block holding another key type is read in full, pass phrase included, before typed_key turns
// it down.
OV_API DSA* PEM_read_bio_DSAPrivateKey(BIO* bp, DSA** x, pem_password_cb* cb, void* u) {
  return typed_key<DSA, EVP_PKEY_get1_DSA, DSA_free>(PEM_read_bio_PrivateKey(bp, nullptr, cb, u),
                                                     x);
}

OV_API DSA* PEM_read_DSAPrivateKey(FILE* fp, DSA** x, pem_password_cb* cb, void* u) {
  return typed_key<DSA, EVP_PKEY_get1_DSA, DSA_free>(PEM_read_PrivateKey(fp, nullptr, cb, u), x);
}

// EVP_PKEY_get1_EC_KEY supplies the extra reference that typed_key relies on, so the result is
// freed with EC_KEY_free independently of the holder.
OV_API EC_KEY* PEM_read_bio_ECPrivateKey(BIO* bp, EC_KEY** x, pem_password_cb* cb, void* u) {
  return typed_key<EC_KEY, EVP_PKEY_get1_EC_KEY, EC_KEY_free>(
      PEM_read_bio_PrivateKey(bp, nullptr, cb, u), x);
}

OV_API EC_KEY* PEM_read_ECPrivateKey(FILE* fp, EC_KEY** x, pem_password_cb* cb, void* u) {
  return typed_key<EC_KEY, EVP_PKEY_get1_EC_KEY, EC_KEY_free>(
      PEM_read_PrivateKey(fp, nullptr, cb, u), x);
}

}  // extern "C"

// The plain forms: a type string and the record's own codecs.
#define OV_PEM_READ(name, T, str, d2i)                                                        \
  extern "C" OV_API T* PEM_read_bio_##name(BIO* bp, T** x, pem_password_cb* cb, void* u) {   \
    return static_cast<T*>(PEM_ASN1_read_bio(d2i_as_void<T, d2i>, str, bp,                   \
                                             reinterpret_cast<void**>(x), cb, u));           \
  }                                                                                          \
  extern "C" OV_API T* PEM_read_##name(FILE* fp, T** x, pem_password_cb* cb, void* u) {      \
    return static_cast<T*>(                                                                  \
        PEM_ASN1_read(d2i_as_void<T, d2i>, str, fp, reinterpret_cast<void**>(x), cb, u));    \
  }
// Writers for data that goes out in the clear: cipher, pass phrase and callback are fixed to null.
// The codec is a template argument, so i2d_as_void is instantiated for each record type and
// matches the void-pointer signature of the PEM layer.
#define OV_PEM_WRITE(name, T, str, i2d)                                                       \
  extern "C" OV_API int PEM_write_bio_##name(BIO* bp, T* x) {                                \
    return PEM_ASN1_write_bio(i2d_as_void<T, i2d>, str, bp, x, nullptr, nullptr, 0, nullptr, \
                              nullptr);                                                      \
  }                                                                                          \
  extern "C" OV_API int PEM_write_##name(FILE* fp, T* x) {                                   \
    return PEM_ASN1_write(i2d_as_void<T, i2d>, str, fp, x, nullptr, nullptr, 0, nullptr,     \
                          nullptr);                                                          \
  }
// Adds the encryption arguments for private keys. The generated names take a typed key, so no
// EVP_PKEY holder is needed to write one.
#define OV_PEM_WRITE_CB(name, T, str, i2d)                                                    \
  extern "C" OV_API int PEM_write_bio_##name(BIO* bp, T* x, const EVP_CIPHER* enc,           \
                                             unsigned char* kstr, int klen,                  \
                                             pem_password_cb* cb, void* u) {                 \
    return PEM_ASN1_write_bio(i2d_as_void<T, i2d>, str, bp, x, enc, kstr, klen, cb, u);      \
  }                                                                                          \
  extern "C" OV_API int PEM_write_##name(FILE* fp, T* x, const EVP_CIPHER* enc,              \
                                         unsigned char* kstr, int klen, pem_password_cb* cb, \
                                         void* u) {                                          \
    return PEM_ASN1_write(i2d_as_void<T, i2d>, str, fp, x, enc, kstr, klen, cb, u);          \
  }

// Private keys get only writers from the macros. Their readers are the typed_key functions above,
// which also take PKCS#8 blocks; a reader generated from one type string would ask for that string
// alone.
OV_PEM_WRITE_CB(RSAPrivateKey, RSA, PEM_STRING_RSA, i2d_RSAPrivateKey)
OV_PEM_WRITE_CB(DSAPrivateKey, DSA, PEM_STRING_DSA, i2d_DSAPrivateKey)
OV_PEM_WRITE_CB(ECPrivateKey, EC_KEY, PEM_STRING_ECPRIVATEKEY, i2d_ECPrivateKey)
OV_PEM_READ(EC_PUBKEY, EC_KEY, PEM_STRING_PUBLIC, d2i_EC_PUBKEY)
OV_PEM_WRITE(EC_PUBKEY, EC_KEY, PEM_STRING_PUBLIC, i2d_EC_PUBKEY)
OV_PEM_READ(ECPKParameters, EC_GROUP, PEM_STRING_ECPARAMETERS, d2i_ECPKParameters)

extern "C" OV_API int PEM_write_bio_ECPKParameters(BIO* bp, const EC_GROUP* x) {
  // Written out by hand because OV_PEM_WRITE would declare the group parameter without const. The
  // cast only fits the group to the void pointer the PEM layer takes.
  return PEM_ASN1_write_bio(i2d_as_void<EC_GROUP, i2d_ECPKParameters>, PEM_STRING_ECPARAMETERS, bp,
                            const_cast<EC_GROUP*>(x), nullptr, nullptr, 0, nullptr, nullptr);
}
extern "C" OV_API int PEM_write_ECPKParameters(FILE* fp, const EC_GROUP* x) {
  return PEM_ASN1_write(i2d_as_void<EC_GROUP, i2d_ECPKParameters>, PEM_STRING_ECPARAMETERS, fp,
                        const_cast<EC_GROUP*>(x), nullptr, nullptr, 0, nullptr, nullptr);
}
// RSA_PUBKEY, DSA_PUBKEY, EC_PUBKEY and PUBKEY share one type string, so the name cannot tell the
// algorithms apart; the codec has to reject a key of the wrong kind. RSAPublicKey is a different
// encoding with its own string. The PKCS8 and PKCS8_PRIV_KEY_INFO writers generated here are the
// ones do_pk8pkey calls for its PEM output.
OV_PEM_READ(RSAPublicKey, RSA, PEM_STRING_RSA_PUBLIC, d2i_RSAPublicKey)
OV_PEM_WRITE(RSAPublicKey, RSA, PEM_STRING_RSA_PUBLIC, i2d_RSAPublicKey)
OV_PEM_READ(RSA_PUBKEY, RSA, PEM_STRING_PUBLIC, d2i_RSA_PUBKEY)
OV_PEM_WRITE(RSA_PUBKEY, RSA, PEM_STRING_PUBLIC, i2d_RSA_PUBKEY)
OV_PEM_READ(DSA_PUBKEY, DSA, PEM_STRING_PUBLIC, d2i_DSA_PUBKEY)
OV_PEM_WRITE(DSA_PUBKEY, DSA, PEM_STRING_PUBLIC, i2d_DSA_PUBKEY)
OV_PEM_READ(DSAparams, DSA, PEM_STRING_DSAPARAMS, d2i_DSAparams)
OV_PEM_WRITE(DSAparams, DSA, PEM_STRING_DSAPARAMS, i2d_DSAparams)
OV_PEM_READ(DHparams, DH, PEM_STRING_DHPARAMS, d2i_DHparams)
OV_PEM_WRITE(DHparams, DH, PEM_STRING_DHPARAMS, i2d_DHparams)
OV_PEM_READ(PUBKEY, EVP_PKEY, PEM_STRING_PUBLIC, d2i_PUBKEY)
OV_PEM_WRITE(PUBKEY, EVP_PKEY, PEM_STRING_PUBLIC, i2d_PUBKEY)
OV_PEM_READ(PKCS8, X509_SIG, PEM_STRING_PKCS8, d2i_X509_SIG)
OV_PEM_WRITE(PKCS8, X509_SIG, PEM_STRING_PKCS8, i2d_X509_SIG)
OV_PEM_READ(PKCS8_PRIV_KEY_INFO, PKCS8_PRIV_KEY_INFO, PEM_STRING_PKCS8INF,
            d2i_PKCS8_PRIV_KEY_INFO)
OV_PEM_WRITE(PKCS8_PRIV_KEY_INFO, PKCS8_PRIV_KEY_INFO, PEM_STRING_PKCS8INF,
             i2d_PKCS8_PRIV_KEY_INFO)
