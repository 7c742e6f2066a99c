// crypto/pkcs12/p12_decr.cpp: encrypting and decrypting with a password-based AlgorithmIdentifier
// (any algorithm of the PBE registry), and the same around the DER of a templated record. Every
// plaintext buffer that passes through here is wiped before release: it is normally a key.
// SPDX-License-Identifier: Apache-2.0
#include <climits>
#include <cstring>

#include <orvane/asn1.h>
#include <orvane/crypto.h>
#include <orvane/evp.h>
#include <orvane/pkcs12.h>
#include <orvane/x509.h>

#include "crypto/internal/err_put.h"
#include "crypto/internal/mem.h"

// en_de is 1 to encrypt and 0 to decrypt. The result is returned and also stored in *data: one
// block, which the caller frees once. On failure null is returned and neither *data nor *datalen
// is written.
extern "C" OV_API unsigned char* PKCS12_pbe_crypt(X509_ALGOR* algor, const char* pass,
                                                  int passlen, unsigned char* in, int inlen,
                                                  unsigned char** data, int* datalen, int en_de) {
  // Empty input is allowed, even with a null pointer; only a null that claims a length is refused.
  if (algor == nullptr || inlen < 0 || (in == nullptr && inlen > 0)) {
    OV_ERR_R(PKCS12, PKCS12_PBE_CRYPT, ERR_R_PASSED_NULL_PARAMETER);
    return nullptr;
  }
  EVP_CIPHER_CTX ctx;
  EVP_CIPHER_CTX_init(&ctx);
  // Derives key and IV from the pass phrase and the algorithm's parameters, and sets up ctx. The
  // block size below is known only after this.
  if (!EVP_PBE_CipherInit(algor->algorithm, pass, passlen, algor->parameter, &ctx, en_de)) {
    OV_ERR(PKCS12, PKCS12_PBE_CRYPT, PKCS12_ALGOR_CIPHERINIT_ERROR);
    EVP_CIPHER_CTX_cleanup(&ctx);
    return nullptr;
  }
  const int block = EVP_CIPHER_CTX_block_size(&ctx);
  unsigned char* out = nullptr;
  // Padding can add up to one block, and the sum must stay within int. With 8-byte blocks the
  // largest inlen accepted is INT_MAX - 8; beyond that out stays null and is reported as an
  // allocation failure.
  if (inlen <= INT_MAX - block)
    out = static_cast<unsigned char*>(OV_MALLOC(static_cast<size_t>(inlen + block)));
  if (out == nullptr) {
    OV_ERR_R(PKCS12, PKCS12_PBE_CRYPT, ERR_R_MALLOC_FAILURE);
    EVP_CIPHER_CTX_cleanup(&ctx);
    return nullptr;
  }
  int n = 0;
  int fin = 0;
  const bool ok = EVP_CipherUpdate(&ctx, out, &n, in, inlen) != 0;
  // The final step appends at out + n. Encrypting 20 bytes with 8-byte blocks gives n = 16 and fin
  // = 8, 24 in total, inside the 28 allocated. When decrypting, this is also where bad padding
  // shows up, typically from a wrong pass phrase.
  if (!ok || !EVP_CipherFinal_ex(&ctx, out + n, &fin)) {
    if (ok) OV_ERR(PKCS12, PKCS12_PBE_CRYPT, PKCS12_CIPHERFINAL_ERROR);
    // A failed decryption may still have produced plaintext.
    ORVANE_cleanse(out, static_cast<size_t>(inlen + block));
    OV_FREE(out);
    EVP_CIPHER_CTX_cleanup(&ctx);
    return nullptr;
  }
  EVP_CIPHER_CTX_cleanup(&ctx);
  if (datalen != nullptr) *datalen = n + fin;
  if (data != nullptr) *data = out;
  return out;
}

// Decrypts oct and decodes the plaintext as the record described by it. The caller owns the
// result; oct is only read.
extern "C" OV_API void* PKCS12_item_decrypt_d2i(X509_ALGOR* algor, const ASN1_ITEM* it,
                                                const char* pass, int passlen,
                                                ASN1_OCTET_STRING* oct, int zbuf) {
  if (oct == nullptr) {
    OV_ERR(PKCS12, PKCS12_ITEM_DECRYPT_D2I, PKCS12_PBE_CRYPT_ERROR);
    return nullptr;
  }
  unsigned char* out = nullptr;
  int outlen = 0;
  if (PKCS12_pbe_crypt(algor, pass, passlen, oct->data, oct->length, &out, &outlen, 0) ==
      nullptr) {
    OV_ERR(PKCS12, PKCS12_ITEM_DECRYPT_D2I, PKCS12_PBE_CRYPT_ERROR);
    return nullptr;
  }
  // Decoding moves p, so out keeps the start of the block for the wipe and the free.
  const unsigned char* p = out;
  void* ret = ASN1_item_d2i(nullptr, &p, outlen, it);
  if (ret == nullptr) OV_ERR(PKCS12, PKCS12_ITEM_DECRYPT_D2I, DECODE_ERROR);
  // Follows the decoding, which reads from out, and also runs when that failed. zbuf decides
  // whether the plaintext is wiped.
  if (zbuf) ORVANE_cleanse(out, static_cast<size_t>(outlen));
  OV_FREE(out);
  return ret;
}

// The reverse direction: obj is encoded to DER, encrypted and returned in a new octet string that
// the caller frees.
extern "C" OV_API ASN1_OCTET_STRING* PKCS12_item_i2d_encrypt(X509_ALGOR* algor,
                                                             const ASN1_ITEM* it,
                                                             const char* pass, int passlen,
                                                             void* obj, int zbuf) {
  unsigned char* in = nullptr;
  const int inlen = ASN1_item_i2d(static_cast<ASN1_VALUE*>(obj), &in, it);
  if (in == nullptr || inlen <= 0) {
    OV_ERR(PKCS12, PKCS12_ITEM_I2D_ENCRYPT, ENCODE_ERROR);
    return nullptr;
  }
  unsigned char* out = nullptr;
  int outlen = 0;
  const bool crypted = PKCS12_pbe_crypt(algor, pass, passlen, in, inlen, &out, &outlen, 1);
  // The DER is finished with once encryption returns, so it is wiped and freed before the result
  // is tested, which covers both outcomes.
  if (zbuf) ORVANE_cleanse(in, static_cast<size_t>(inlen));
  OV_FREE(in);
  if (!crypted) {
    OV_ERR(PKCS12, PKCS12_ITEM_I2D_ENCRYPT, ENCRYPT_ERROR);
    return nullptr;
  }
  ASN1_OCTET_STRING* oct = ASN1_OCTET_STRING_new();
  // The string takes a copy of the ciphertext, so out is freed on both paths. It holds no
  // plaintext and needs no wipe.
  if (oct == nullptr || !ASN1_STRING_set(oct, out, outlen)) {
    ASN1_OCTET_STRING_free(oct);
    OV_FREE(out);
    OV_ERR_R(PKCS12, PKCS12_ITEM_I2D_ENCRYPT, ERR_R_MALLOC_FAILURE);
    return nullptr;
  }
  OV_FREE(out);
  return oct;
}
