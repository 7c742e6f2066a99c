// crypto/pkcs12/p12_p8e.cpp: encrypting a PKCS#8 PrivateKeyInfo into an EncryptedPrivateKeyInfo
// (X509_SIG): PBES2 with a cipher, or a PKCS#5 v1.5 / PKCS#12 algorithm by NID.
// SPDX-License-Identifier: Apache-2.0
#include <orvane/asn1.h>
#include <orvane/evp.h>
#include <orvane/pkcs12.h>
#include <orvane/x509.h>

#include "crypto/internal/err_put.h"
#include "crypto/internal/mem.h"

// Builds the result in an owned X509_SIG: derives the algorithm record, stores it, encrypts p8
// under it and stores the ciphertext. PKCS8_decrypt later reads those same two fields back.
extern "C" OV_API X509_SIG* PKCS8_encrypt(int pbe_nid, const EVP_CIPHER* cipher,
                                          const char* pass, int passlen, unsigned char* salt,
                                          int saltlen, int iter, PKCS8_PRIV_KEY_INFO* p8) {
  ov::Owned<X509_SIG, X509_SIG_free> p8enc(X509_SIG_new());
  if (p8enc == nullptr) {
    OV_ERR_R(PKCS12, PKCS8_ENCRYPT, ERR_R_MALLOC_FAILURE);
    return nullptr;
  }
  // A pbe_nid of -1 selects PBES2 with cipher; with any other value cipher is ignored.
  X509_ALGOR* pbe = pbe_nid == -1 ? PKCS5_pbe2_set(cipher, iter, salt, saltlen)
                                  : PKCS5_pbe_set(pbe_nid, iter, salt, saltlen);
  if (pbe == nullptr) {
    OV_ERR_R(PKCS12, PKCS8_ENCRYPT, ERR_R_ASN1_LIB);
    return nullptr;
  }
  // Once stored, pbe belongs to p8enc, so a failed encryption below frees it along with the
  // structure and needs no separate cleanup.
  X509_ALGOR_free(p8enc->algor);
  p8enc->algor = pbe;
  ASN1_OCTET_STRING* oct =
      PKCS12_item_i2d_encrypt(pbe, PKCS8_PRIV_KEY_INFO_it(), pass, passlen, p8, 1);
  if (oct == nullptr) {
    OV_ERR(PKCS12, PKCS8_ENCRYPT, ENCRYPT_ERROR);
    return nullptr;
  }
  ASN1_OCTET_STRING_free(p8enc->digest);
  p8enc->digest = oct;
  // release() passes ownership to the caller; without it the structure would be freed on return.
  return p8enc.release();
}
