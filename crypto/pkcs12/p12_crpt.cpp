// crypto/pkcs12/p12_crpt.cpp: the PKCS#12 password-based-encryption algorithms: their entries
// in the PBE registry and the key-and-IV generator that derives both with the PKCS#12 key
// generator from a PBEPARAM.
// SPDX-License-Identifier: Apache-2.0
#include <orvane/crypto.h>
#include <orvane/evp.h>
#include <orvane/obj_mac.h>
#include <orvane/pkcs12.h>
#include <orvane/x509.h>

#include "crypto/internal/err_put.h"
#include "crypto/internal/mem.h"
#include "crypto/internal/pbe_count.h"

// Binds PBE algorithm ids to a cipher, SHA-1 and one shared generator, PKCS12_PBE_keyivgen. The
// generator takes salt and iteration count from the algorithm parameter, runs PKCS12_key_gen_asc
// once for the key and once for the IV, then loads both into the cipher context.
extern "C" OV_API void PKCS12_PBE_add(void) {
  EVP_PBE_alg_add(NID_pbe_WithSHA1And128BitRC4, EVP_rc4(), EVP_sha1(), PKCS12_PBE_keyivgen);
  EVP_PBE_alg_add(NID_pbe_WithSHA1And40BitRC4, EVP_rc4_40(), EVP_sha1(), PKCS12_PBE_keyivgen);
  EVP_PBE_alg_add(NID_pbe_WithSHA1And3_Key_TripleDES_CBC, EVP_des_ede3_cbc(), EVP_sha1(),
                  PKCS12_PBE_keyivgen);
  EVP_PBE_alg_add(NID_pbe_WithSHA1And2_Key_TripleDES_CBC, EVP_des_ede_cbc(), EVP_sha1(),
                  PKCS12_PBE_keyivgen);
  EVP_PBE_alg_add(NID_pbe_WithSHA1And128BitRC2_CBC, EVP_rc2_cbc(), EVP_sha1(),
                  PKCS12_PBE_keyivgen);
  EVP_PBE_alg_add(NID_pbe_WithSHA1And40BitRC2_CBC, EVP_rc2_40_cbc(), EVP_sha1(),
                  PKCS12_PBE_keyivgen);
}

extern "C" OV_API int PKCS12_PBE_keyivgen(EVP_CIPHER_CTX* ctx, const char* pass, int passlen,
                                          ASN1_TYPE* param, const EVP_CIPHER* cipher,
                                          const EVP_MD* md, int en_de) {
  int iter = 0;
  const ov::Owned<PBEPARAM, PBEPARAM_free> pbe = ov::decode_pbe_param(param, &iter);
  if (!pbe) {
    OV_ERR(PKCS12, PKCS12_PBE_KEYIVGEN, DECODE_ERROR);
    return 0;
  }
  const int keylen = EVP_CIPHER_key_length(cipher);
  const int ivlen = EVP_CIPHER_iv_length(cipher);
  // Borrowed from pbe, which must outlive both derivations.
  unsigned char* salt = pbe->salt->data;
  const int saltlen = pbe->salt->length;
  ov::SecretArray<EVP_MAX_KEY_LENGTH> key;
  ov::SecretArray<EVP_MAX_IV_LENGTH> iv;
  // The range check comes first because the generator writes keylen bytes into a fixed array. With
  // SHA-1, a 24-byte key takes two rounds: 20 bytes, then 4.
  if (keylen < 0 || keylen > EVP_MAX_KEY_LENGTH ||
      !PKCS12_key_gen_asc(pass, passlen, salt, saltlen, PKCS12_KEY_ID, iter, keylen, key.data(),
                          md)) {
    OV_ERR(PKCS12, PKCS12_PBE_KEYIVGEN, KEY_GEN_ERROR);
    return 0;
  }
  // Only the id differs from the key derivation, which gives the IV its own byte stream. RC4 has
  // ivlen 0: the call still succeeds and copies nothing.
  if (ivlen < 0 || ivlen > EVP_MAX_IV_LENGTH ||
      !PKCS12_key_gen_asc(pass, passlen, salt, saltlen, PKCS12_IV_ID, iter, ivlen, iv.data(),
                          md)) {
    OV_ERR(PKCS12, PKCS12_PBE_KEYIVGEN, IV_GEN_ERROR);
    return 0;
  }
  return EVP_CipherInit_ex(ctx, cipher, nullptr, key.data(), iv.data(), en_de);
}
