// crypto/evp/p5_crpt.cpp: PKCS#5 v1.5 password-based encryption: the key and IV from
// md(password || salt) iterated, keyed into the context; and the registration of the PKCS#5
// algorithms (v1.5 with DES and RC2, and PBES2).
// SPDX-License-Identifier: Apache-2.0
#include <orvane/crypto.h>
#include <orvane/evp.h>
#include <orvane/obj_mac.h>
#include <orvane/x509.h>

#include <cstring>

#include "crypto/internal/err_put.h"
#include "crypto/internal/mem.h"
#include "crypto/internal/pbe_count.h"

extern "C" OV_API void PKCS5_PBE_add(void) {
  EVP_PBE_alg_add(NID_pbeWithMD5AndDES_CBC, EVP_des_cbc(), EVP_md5(), PKCS5_PBE_keyivgen);
  EVP_PBE_alg_add(NID_pbeWithMD2AndDES_CBC, EVP_des_cbc(), EVP_md2(), PKCS5_PBE_keyivgen);
  EVP_PBE_alg_add(NID_pbeWithSHA1AndDES_CBC, EVP_des_cbc(), EVP_sha1(), PKCS5_PBE_keyivgen);
  EVP_PBE_alg_add(NID_pbeWithMD5AndRC2_CBC, EVP_rc2_64_cbc(), EVP_md5(), PKCS5_PBE_keyivgen);
  EVP_PBE_alg_add(NID_pbeWithMD2AndRC2_CBC, EVP_rc2_64_cbc(), EVP_md2(), PKCS5_PBE_keyivgen);
  EVP_PBE_alg_add(NID_pbeWithSHA1AndRC2_CBC, EVP_rc2_64_cbc(), EVP_sha1(), PKCS5_PBE_keyivgen);
  EVP_PBE_alg_add(NID_pbes2, nullptr, nullptr, PKCS5_v2_PBE_keyivgen);
}

// The key is the first key-length bytes of D and the IV the iv-length bytes ending at byte 16.
// Both must fit the one digest block kept here.
extern "C" OV_API int PKCS5_PBE_keyivgen(EVP_CIPHER_CTX* cctx, const char* pass, int passlen,
                                         ASN1_TYPE* param, const EVP_CIPHER* cipher,
                                         const EVP_MD* md, int en_de) {
  int iter = 0;
  const ov::Owned<PBEPARAM, PBEPARAM_free> pbe = ov::decode_pbe_param(param, &iter);
  if (!pbe) {
    OV_ERR(EVP, PKCS5_PBE_KEYIVGEN, DECODE_ERROR);
    return 0;
  }
  const int keylen = EVP_CIPHER_key_length(cipher);
  const int ivlen = EVP_CIPHER_iv_length(cipher);
  if (keylen < 0 || keylen > EVP_MAX_MD_SIZE) {
    OV_ERR(EVP, PKCS5_PBE_KEYIVGEN, INVALID_KEY_LENGTH);
    return 0;
  }
  if (ivlen < 0 || ivlen > 16) {
    OV_ERR(EVP, PKCS5_PBE_KEYIVGEN, INVALID_IV_LENGTH);
    return 0;
  }
  if (pass == nullptr) {
    pass = "";
    passlen = 0;
  } else if (passlen == -1) {
    passlen = static_cast<int>(std::strlen(pass));
  }
  if (passlen < 0) return 0;
  const ASN1_OCTET_STRING* salt = pbe->salt;
  ov::Owned<EVP_MD_CTX, EVP_MD_CTX_destroy> ctx(EVP_MD_CTX_create());
  if (!ctx) {
    OV_ERR_R(EVP, PKCS5_PBE_KEYIVGEN, ERR_R_MALLOC_FAILURE);
    return 0;
  }
  ov::SecretArray<EVP_MAX_MD_SIZE> d;
  if (!EVP_DigestInit_ex(ctx.get(), md, nullptr) ||
      !EVP_DigestUpdate(ctx.get(), pass, static_cast<size_t>(passlen)) ||
      !EVP_DigestUpdate(ctx.get(), salt->data, static_cast<size_t>(salt->length)) ||
      !EVP_DigestFinal_ex(ctx.get(), d.data(), nullptr))
    return 0;
  const int mdsize = EVP_MD_size(md);
  for (int i = 1; i < iter; ++i) {
    if (!EVP_DigestInit_ex(ctx.get(), md, nullptr) ||
        !EVP_DigestUpdate(ctx.get(), d.data(), static_cast<size_t>(mdsize)) ||
        !EVP_DigestFinal_ex(ctx.get(), d.data(), nullptr))
      return 0;
  }
  ov::SecretArray<EVP_MAX_KEY_LENGTH + EVP_MAX_MD_SIZE> key;
  ov::SecretArray<EVP_MAX_IV_LENGTH> iv;
  std::memcpy(key.data(), d.data(), static_cast<size_t>(keylen));
  std::memcpy(iv.data(), d.data() + 16 - ivlen, static_cast<size_t>(ivlen));
  return EVP_CipherInit_ex(cctx, cipher, nullptr, key.data(), iv.data(), en_de);
}
