// crypto/evp/p_sign.cpp: signing and verifying a finished digest with a key, RSA key transport,
// and the envelope functions (a random session key sent under each recipient's RSA key).
// SPDX-License-Identifier: Apache-2.0
#include <orvane/crypto.h>
#include <orvane/err.h>
#include <orvane/evp.h>
#include <orvane/rand.h>
#include <orvane/rsa.h>

#include "crypto/internal/err_put.h"
#include "crypto/internal/mem.h"

namespace {

// Whether the digest descriptor lets keys of this type sign with it.
bool key_type_allowed(const EVP_MD* md, int type) {
  // The list has at most four entries and a zero ends it early. With entries {A, B, 0, 0}, type B
  // matches on the second pass and any other type stops at the third.
  for (int i = 0; i < 4 && md->required_pkey_type[i] != 0; ++i)
    if (md->required_pkey_type[i] == type) return true;
  return false;
}

// Finishes a copy of ctx, so the caller's context stays usable for further keys.
bool finish_copy(EVP_MD_CTX* ctx, unsigned char* md, unsigned int* len) {
  // EVP_DigestFinal_ex ends the context it works on, so it is given the copy. The cleanup runs
  // whether or not the copy or the final step succeeded.
  EVP_MD_CTX tmp;
  EVP_MD_CTX_init(&tmp);
  const bool ok = EVP_MD_CTX_copy_ex(&tmp, ctx) && EVP_DigestFinal_ex(&tmp, md, len);
  EVP_MD_CTX_cleanup(&tmp);
  return ok;
}

}  // namespace

extern "C" {

// Can be called repeatedly on one context, since only a copy is finished. The caller provides
// sigret with room for a signature of this key, EVP_PKEY_size bytes at most.
OV_API int EVP_SignFinal(EVP_MD_CTX* ctx, unsigned char* sigret, unsigned int* siglen,
                         EVP_PKEY* pkey) {
  unsigned char m[EVP_MAX_MD_SIZE];
  unsigned int m_len = 0;
  *siglen = 0;
  if (ctx->digest == nullptr || !finish_copy(ctx, m, &m_len)) return 0;
  const EVP_MD* md = ctx->digest;
  if (pkey == nullptr || !key_type_allowed(md, pkey->type)) {
    OV_ERR(EVP, EVP_SIGNFINAL, WRONG_PUBLIC_KEY_TYPE);
    return 0;
  }
  if (md->sign == nullptr) {
    OV_ERR(EVP, EVP_SIGNFINAL, NO_SIGN_FUNCTION_CONFIGURED);
    return 0;
  }
  // The digest descriptor supplies the signing routine and receives the untyped key pointer. The
  // type check above is what makes that pointer fit the routine.
  const int ret = md->sign(md->type, m, m_len, sigret, siglen, pkey->pkey.ptr);
  ORVANE_cleanse(m, sizeof(m));
  return ret;
}

// Returns -1 when the key type or the hashing fails, and 0 when the digest has no verify routine;
// otherwise the routine's own result is passed on. Only a positive result may be taken as a valid
// signature.
OV_API int EVP_VerifyFinal(EVP_MD_CTX* ctx, const unsigned char* sigbuf, unsigned int siglen,
                           EVP_PKEY* pkey) {
  const EVP_MD* md = ctx->digest;
  if (md == nullptr || pkey == nullptr || !key_type_allowed(md, pkey->type)) {
    OV_ERR(EVP, EVP_VERIFYFINAL, WRONG_PUBLIC_KEY_TYPE);
    return -1;
  }
  unsigned char m[EVP_MAX_MD_SIZE];
  unsigned int m_len = 0;
  if (!finish_copy(ctx, m, &m_len)) return -1;
  if (md->verify == nullptr) {
    OV_ERR(EVP, EVP_VERIFYFINAL, NO_VERIFY_FUNCTION_CONFIGURED);
    return 0;
  }
  return md->verify(md->type, m, m_len, sigbuf, siglen, pkey->pkey.ptr);
}

// Returns the length of the encrypted key, or a value of 0 or less on failure. The ek buffer needs
// RSA_size bytes, whatever key_len is.
OV_API int EVP_PKEY_encrypt(unsigned char* ek, const unsigned char* key, int key_len,
                            EVP_PKEY* pubk) {
  if (pubk == nullptr || pubk->type != EVP_PKEY_RSA || pubk->pkey.rsa == nullptr) {
    OV_ERR(EVP, EVP_PKEY_ENCRYPT, PUBLIC_KEY_NOT_RSA);
    return 0;
  }
  return RSA_public_encrypt(key_len, key, ek, pubk->pkey.rsa, RSA_PKCS1_PADDING);
}

// Returns the length of the recovered key, or -1 on failure.
OV_API int EVP_PKEY_decrypt(unsigned char* key, const unsigned char* ek, int ekl,
                            EVP_PKEY* priv) {
  if (priv == nullptr || priv->type != EVP_PKEY_RSA || priv->pkey.rsa == nullptr) {
    OV_ERR(EVP, EVP_PKEY_DECRYPT, PUBLIC_KEY_NOT_RSA);
    return -1;
  }
  return RSA_private_decrypt(ekl, ek, key, priv->pkey.rsa, RSA_PKCS1_PADDING);
}

// Can be used in two steps: a call with a type but no recipients only selects the cipher, and a
// later call with a null type keeps that context and adds the keys. Success with recipients
// returns npubk.
OV_API int EVP_SealInit(EVP_CIPHER_CTX* ctx, const EVP_CIPHER* type, unsigned char** ek,
                        int* ekl, unsigned char* iv, EVP_PKEY** pubk, int npubk) {
  if (type != nullptr) {
    EVP_CIPHER_CTX_init(ctx);
    if (!EVP_EncryptInit_ex(ctx, type, nullptr, nullptr, nullptr)) return 0;
  }
  if (pubk == nullptr || npubk <= 0) return 1;
  unsigned char key[EVP_MAX_KEY_LENGTH];
  int ret = npubk;
  if (EVP_CIPHER_CTX_rand_key(ctx, key) <= 0) {
    ret = 0;
  } else if (EVP_CIPHER_CTX_iv_length(ctx) > 0 &&
             RAND_bytes(iv, EVP_CIPHER_CTX_iv_length(ctx)) <= 0) {
    // The IV must not be predictable for the chaining modes, so only strong bytes do.
    ret = 0;
  } else if (!EVP_EncryptInit_ex(ctx, nullptr, nullptr, key, iv)) {
    ret = 0;
  } else {
    for (int i = 0; i < npubk; ++i) {
      // Each recipient gets the same session key under its own RSA key. If the second of three
      // fails, ekl[0] is usable, ekl[2] is never written and the result is -1.
      ekl[i] = EVP_PKEY_encrypt(ek[i], key, EVP_CIPHER_CTX_key_length(ctx), pubk[i]);
      if (ekl[i] <= 0) {
        ret = -1;
        break;
      }
    }
  }
  // All outcomes pass through here, so the session key does not remain on the stack.
  ORVANE_cleanse(key, sizeof(key));
  return ret;
}

OV_API int EVP_SealFinal(EVP_CIPHER_CTX* ctx, unsigned char* out, int* outl) {
  const int ret = EVP_EncryptFinal_ex(ctx, out, outl);
  // Restarts the context with the cipher and key it already holds; the result returned is that of
  // the final block.
  EVP_EncryptInit_ex(ctx, nullptr, nullptr, nullptr, nullptr);
  return ret;
}

// Mirrors EVP_SealInit: a null priv only selects the cipher, and a null type continues with the
// context as it was set up.
OV_API int EVP_OpenInit(EVP_CIPHER_CTX* ctx, const EVP_CIPHER* type, const unsigned char* ek,
                        int ekl, const unsigned char* iv, EVP_PKEY* priv) {
  if (type != nullptr) {
    EVP_CIPHER_CTX_init(ctx);
    if (!EVP_DecryptInit_ex(ctx, type, nullptr, nullptr, nullptr)) return 0;
  }
  if (priv == nullptr) return 1;
  if (priv->type != EVP_PKEY_RSA || priv->pkey.rsa == nullptr) {
    OV_ERR(EVP, EVP_OPENINIT, PUBLIC_KEY_NOT_RSA);
    return 0;
  }
  // The decrypted key can be no longer than the modulus, so this size bounds the buffer before the
  // real length is known.
  const int size = RSA_size(priv->pkey.rsa);
  auto* key = static_cast<unsigned char*>(OV_MALLOC(static_cast<size_t>(size) + 2));
  if (key == nullptr) {
    OV_ERR_R(EVP, EVP_OPENINIT, ERR_R_MALLOC_FAILURE);
    return 0;
  }
  int ret = 0;
  const int len = EVP_PKEY_decrypt(key, ek, ekl, priv);
  // The recovered length must be set before the key is loaded, because the init reads as many
  // bytes as the context's key length. A cipher that cannot take that length ends with 0.
  if (len > 0 && EVP_CIPHER_CTX_set_key_length(ctx, len) &&
      EVP_DecryptInit_ex(ctx, nullptr, nullptr, key, iv))
    ret = 1;
  ORVANE_cleanse(key, static_cast<size_t>(size));
  OV_FREE(key);
  return ret;
}

// A failed final block is reported through ret, and the context is restarted either way.
OV_API int EVP_OpenFinal(EVP_CIPHER_CTX* ctx, unsigned char* out, int* outl) {
  const int ret = EVP_DecryptFinal_ex(ctx, out, outl);
  EVP_DecryptInit_ex(ctx, nullptr, nullptr, nullptr, nullptr);
  return ret;
}

}  // extern "C"
