// crypto/asn1/x_info.cpp: X509_INFO, one certificate/CRL/key group of a mixed PEM file, and
// X509_PKEY, the key record inside it.
// SPDX-License-Identifier: Apache-2.0
#include <cstring>

#include <orvane/asn1.h>
#include <orvane/crypto.h>
#include <orvane/err.h>
#include <orvane/evp.h>
#include <orvane/objects.h>
#include <orvane/x509.h>

#include "crypto/internal/err_put.h"
#include "crypto/internal/mem.h"

// Manages the lifetime of two reference-counted records and decodes the inner one from DER. Both
// start zeroed with one reference, and their free functions drop a reference and release the
// contents only when none is left. Freeing an X509_INFO also drops its reference on the X509_PKEY
// it holds. d2i_X509_PKEY builds everything in locals first, so a failed decode leaves the
// caller's record and input pointer unchanged.
extern "C" OV_API X509_INFO* X509_INFO_new(void) {
  auto* ret = static_cast<X509_INFO*>(OV_MALLOC(sizeof(X509_INFO)));
  if (ret == nullptr) {
    OV_ERR_R(ASN1, X509_INFO_NEW, ERR_R_MALLOC_FAILURE);
    return nullptr;
  }
  std::memset(ret, 0, sizeof(*ret));
  ret->references = 1;
  return ret;
}

extern "C" OV_API void X509_INFO_free(X509_INFO* x) {
  if (x == nullptr) return;
  // While other holders remain, only the count changes; the last one goes on to free the members
  // and the record.
  if (CRYPTO_add(&x->references, -1, CRYPTO_LOCK_X509_INFO) > 0) return;
  X509_free(x->x509);
  X509_CRL_free(x->crl);
  X509_PKEY_free(x->x_pkey);
  if (x->enc_data != nullptr) {
    // The kept body of an encrypted key: ciphertext, but wiped like any key material.
    ORVANE_cleanse(x->enc_data, static_cast<size_t>(x->enc_len));
    OV_FREE(x->enc_data);
  }
  OV_FREE(x);
}

extern "C" OV_API X509_PKEY* X509_PKEY_new(void) {
  auto* ret = static_cast<X509_PKEY*>(OV_MALLOC(sizeof(X509_PKEY)));
  if (ret != nullptr) {
    std::memset(ret, 0, sizeof(*ret));
    ret->enc_algor = X509_ALGOR_new();
    ret->enc_pkey = ASN1_OCTET_STRING_new();
    ret->references = 1;
  }
  // One path handles all three allocation failures. The record was zeroed first, so both pointers
  // are either valid or null here.
  if (ret == nullptr || ret->enc_algor == nullptr || ret->enc_pkey == nullptr) {
    if (ret != nullptr) {
      X509_ALGOR_free(ret->enc_algor);
      ASN1_OCTET_STRING_free(ret->enc_pkey);
      OV_FREE(ret);
    }
    OV_ERR_R(ASN1, X509_PKEY_NEW, ERR_R_MALLOC_FAILURE);
    return nullptr;
  }
  return ret;
}

extern "C" OV_API void X509_PKEY_free(X509_PKEY* x) {
  if (x == nullptr) return;
  if (CRYPTO_add(&x->references, -1, CRYPTO_LOCK_X509_PKEY) > 0) return;
  X509_ALGOR_free(x->enc_algor);
  ASN1_OCTET_STRING_free(x->enc_pkey);
  EVP_PKEY_free(x->dec_pkey);
  // key_data is wiped and freed only when key_free marks it as owned by this record; otherwise it
  // is left alone.
  if (x->key_free && x->key_data != nullptr) {
    ORVANE_cleanse(x->key_data, static_cast<size_t>(x->key_length));
    OV_FREE(x->key_data);
  }
  OV_FREE(x);
}

// SEQUENCE { AlgorithmIdentifier, OCTET STRING }: the cipher is named by the algorithm's long
// name and its IV is an OCTET STRING parameter.
extern "C" OV_API X509_PKEY* d2i_X509_PKEY(X509_PKEY** a, const unsigned char** in, long len) {
  if (in == nullptr || *in == nullptr) return nullptr;
  const unsigned char* p = *in;
  long body = 0;
  int tag = 0, xclass = 0;
  const int r = ASN1_get_object(&p, &body, &tag, &xclass, len);
  // Bit 0x80 in the result reports a bad header; the tag must also be a constructed SEQUENCE.
  if ((r & 0x80) != 0 || tag != V_ASN1_SEQUENCE || (r & V_ASN1_CONSTRUCTED) == 0) {
    OV_ERR_R(ASN1, D2I_X509_PKEY, ERR_R_NESTED_ASN1_ERROR);
    return nullptr;
  }
  const unsigned char* end = p + body;
  X509_ALGOR* alg = d2i_X509_ALGOR(nullptr, &p, end - p);
  ASN1_OCTET_STRING* os = alg == nullptr ? nullptr : d2i_ASN1_OCTET_STRING(nullptr, &p, end - p);
  // Both fields must parse and fill the SEQUENCE body exactly, so trailing bytes inside it are an
  // error. If alg failed, os is null too, and this one test catches either case.
  if (os == nullptr || p != end) {
    X509_ALGOR_free(alg);
    ASN1_OCTET_STRING_free(os);
    OV_ERR_R(ASN1, D2I_X509_PKEY, ERR_R_NESTED_ASN1_ERROR);
    return nullptr;
  }
  const EVP_CIPHER* cipher = EVP_get_cipherbyname(OBJ_nid2ln(OBJ_obj2nid(alg->algorithm)));
  // Zero-filled because the whole array is copied into the record later, even when the parameter
  // is absent or shorter.
  unsigned char iv[EVP_MAX_IV_LENGTH] = {};
  int bad = 0;
  if (cipher == nullptr) {
    OV_ERR(ASN1, D2I_X509_PKEY, UNSUPPORTED_CIPHER);
    bad = 1;
  } else if (alg->parameter != nullptr && alg->parameter->type == V_ASN1_OCTET_STRING) {
    const ASN1_OCTET_STRING* ivs = alg->parameter->value.octet_string;
    // The length comes from the input, so it is checked before the copy into the fixed array.
    if (ivs->length > static_cast<int>(sizeof(iv))) {
      OV_ERR(ASN1, D2I_X509_PKEY, IV_TOO_LARGE);
      bad = 1;
    } else {
      std::memcpy(iv, ivs->data, static_cast<size_t>(ivs->length));
    }
  }
  if (bad) {
    X509_ALGOR_free(alg);
    ASN1_OCTET_STRING_free(os);
    return nullptr;
  }
  // A record supplied through a is reused; otherwise a new one is made.
  X509_PKEY* ret = (a != nullptr && *a != nullptr) ? *a : X509_PKEY_new();
  if (ret == nullptr) {
    X509_ALGOR_free(alg);
    ASN1_OCTET_STRING_free(os);
    return nullptr;
  }
  // Nothing can fail from here on, so the old members can be released and ownership of alg and os
  // passes to the record.
  X509_ALGOR_free(ret->enc_algor);
  ASN1_OCTET_STRING_free(ret->enc_pkey);
  ret->enc_algor = alg;
  ret->enc_pkey = os;
  ret->cipher.cipher = cipher;
  std::memcpy(ret->cipher.iv, iv, sizeof(iv));
  if (a != nullptr) *a = ret;
  *in = end;
  return ret;
}

// The record is never written in this form.
extern "C" OV_API int i2d_X509_PKEY(X509_PKEY*, unsigned char**) { return 0; }
