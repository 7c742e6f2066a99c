// crypto/pem/pem_seal.cpp: base64 signatures (the signing half) and sealed output: an envelope
// whose ciphertext is written in base64 while the plaintext is digested for a signature.
// SPDX-License-Identifier: Apache-2.0
#include <cstring>

#include <orvane/crypto.h>
#include <orvane/err.h>
#include <orvane/evp.h>
#include <orvane/pem.h>
#include <orvane/rsa.h>

#include "crypto/internal/err_put.h"
#include "crypto/internal/mem.h"

extern "C" {

// Closes the sequence begun by PEM_SignInit and PEM_SignUpdate on the same ctx. sigret needs room
// for the base64 text and its terminating zero: a 256-byte signature takes 344 + 1 bytes, while
// *siglen reports 344.
OV_API int PEM_SignFinal(EVP_MD_CTX* ctx, unsigned char* sigret, unsigned int* siglen,
                         EVP_PKEY* pkey) {
  const int size = EVP_PKEY_size(pkey);
  auto* m = static_cast<unsigned char*>(OV_MALLOC(static_cast<size_t>(size) + 2));
  if (m == nullptr) {
    OV_ERR_R(PEM, PEM_SIGNFINAL, ERR_R_MALLOC_FAILURE);
    return 0;
  }
  unsigned int len = 0;
  int ret = 0;
  // The raw signature goes to a scratch block first, since the encoded form is longer. *siglen is
  // written only on success.
  if (EVP_SignFinal(ctx, m, &len, pkey) > 0) {
    *siglen = static_cast<unsigned int>(EVP_EncodeBlock(sigret, m, static_cast<int>(len)));
    ret = 1;
  }
  OV_FREE(m);
  return ret;
}

// Returns npubk on success. A -1 for a non-RSA key or a failed allocation comes before ctx is
// initialised, so the state must not be used then. Each ek[i] must hold the base64 text as well as
// the raw encrypted key.
OV_API int PEM_SealInit(PEM_SEAL_STATE* ctx, const EVP_CIPHER* type, const EVP_MD* md_type,
                        unsigned char** ek, int* ekl, unsigned char* iv, EVP_PKEY** pubk,
                        int npubk) {
  int max = 0;
  for (int i = 0; i < npubk; ++i) {
    if (pubk[i] == nullptr || pubk[i]->type != EVP_PKEY_RSA) {
      OV_ERR(PEM, PEM_SEALINIT, PUBLIC_KEY_NO_RSA);
      return -1;
    }
    const int j = RSA_size(pubk[i]->pkey.rsa);
    if (j > max) max = j;
  }
  // One scratch block serves all recipients, sized for the largest modulus. With 256 bytes it has
  // 516, and the text needs 345.
  auto* s = static_cast<unsigned char*>(OV_MALLOC(static_cast<size_t>(max) * 2 + 4));
  if (s == nullptr) {
    OV_ERR_R(PEM, PEM_SEALINIT, ERR_R_MALLOC_FAILURE);
    return -1;
  }
  EVP_EncodeInit(&ctx->encode);
  EVP_MD_CTX_init(&ctx->md);
  EVP_CIPHER_CTX_init(&ctx->cipher);
  // Both contexts are initialised before the first step that can fail, so the cleanup in the
  // failure branch works on valid contexts whichever step failed.
  int ret = EVP_DigestInit_ex(&ctx->md, md_type, nullptr) ? 1 : 0;
  if (ret) ret = EVP_SealInit(&ctx->cipher, type, ek, ekl, iv, pubk, npubk);
  if (ret > 0) {
    // Each encrypted key is replaced in place by its base64 text, with its terminating zero.
    for (int i = 0; i < npubk; ++i) {
      // An RSA-encrypted key is as long as the modulus, so RSA_size gives the input length. For
      // 256 bytes j is 344, and 345 are copied back to include the zero.
      const int j = EVP_EncodeBlock(s, ek[i], RSA_size(pubk[i]->pkey.rsa));
      ekl[i] = j;
      memcpy(ek[i], s, static_cast<size_t>(j) + 1);
    }
    ret = npubk;
  } else {
    EVP_MD_CTX_cleanup(&ctx->md);
    EVP_CIPHER_CTX_cleanup(&ctx->cipher);
  }
  OV_FREE(s);
  return ret;
}

// May be called repeatedly between PEM_SealInit and PEM_SealFinal. out must hold the base64 of the
// whole input with its line breaks; *outl counts this call only.
OV_API void PEM_SealUpdate(PEM_SEAL_STATE* ctx, unsigned char* out, int* outl,
                           const unsigned char* in, int inl) {
  unsigned char buffer[1600];
  *outl = 0;
  // The digest takes the plaintext, so the signature made in PEM_SealFinal covers the message and
  // not its ciphertext.
  EVP_DigestUpdate(&ctx->md, in, static_cast<size_t>(inl));
  while (inl > 0) {
    // Pieces of at most 1200 bytes leave spare room in the 1600-byte buffer for a cipher block
    // carried over from earlier: 2700 bytes go through as 1200, 1200 and 300.
    const int i = inl > 1200 ? 1200 : inl;
    int j = 0;
    if (!EVP_EncryptUpdate(&ctx->cipher, buffer, &j, in, i)) break;
    // The encoder holds back an incomplete line until more data arrives, so a short piece can
    // yield j = 0.
    EVP_EncodeUpdate(&ctx->encode, out, &j, buffer, j);
    out += j;
    *outl += j;
    in += i;
    inl -= i;
  }
  ORVANE_cleanse(buffer, sizeof(buffer));
}

OV_API int PEM_SealFinal(PEM_SEAL_STATE* ctx, unsigned char* sig, int* sigl, unsigned char* out,
                         int* outl, EVP_PKEY* priv) {
  int ret = 0;
  unsigned char* s = nullptr;
  if (priv == nullptr || priv->type != EVP_PKEY_RSA) {
    OV_ERR(PEM, PEM_SEALFINAL, PUBLIC_KEY_NO_RSA);
  } else {
    int size = RSA_size(priv->pkey.rsa);
    // The block first takes the last cipher output and later the signature, so a small key must
    // not make it too small: a 64-byte modulus is raised to 100, giving 200 bytes.
    if (size < 100) size = 100;
    s = static_cast<unsigned char*>(OV_MALLOC(static_cast<size_t>(size) * 2));
    if (s == nullptr) OV_ERR_R(PEM, PEM_SEALFINAL, ERR_R_MALLOC_FAILURE);
  }
  if (s != nullptr) {
    int i = 0;
    int j = 0;
    if (EVP_EncryptFinal_ex(&ctx->cipher, s, &i)) {
      EVP_EncodeUpdate(&ctx->encode, out, &j, s, i);
      *outl = j;
      out += j;
      // Flushes the partial line kept since the last update. It must follow the final cipher
      // block, and its length is added to what that block produced.
      EVP_EncodeFinal(&ctx->encode, out, &j);
      *outl += j;
      unsigned int len = 0;
      // The ciphertext is already encoded out of s, so s can be reused. *outl is set even if
      // signing fails; *sigl is not.
      if (EVP_SignFinal(&ctx->md, s, &len, priv) > 0) {
        *sigl = EVP_EncodeBlock(sig, s, static_cast<int>(len));
        ret = 1;
      }
    }
    OV_FREE(s);
  }
  // Runs on every path, a rejected key included, so the state cannot be used again without
  // PEM_SealInit.
  EVP_MD_CTX_cleanup(&ctx->md);
  EVP_CIPHER_CTX_cleanup(&ctx->cipher);
  return ret;
}

}  // extern "C"
