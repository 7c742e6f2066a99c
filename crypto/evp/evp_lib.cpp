// crypto/evp/evp_lib.cpp: the cipher descriptors' ASN.1 parameters (the IV as an OCTET STRING),
// the NID a cipher carries in AlgorithmIdentifiers, and the descriptor and context accessors.
// SPDX-License-Identifier: Apache-2.0
#include <orvane/asn1.h>
#include <orvane/crypto.h>
#include <orvane/evp.h>
#include <orvane/obj_mac.h>
#include <orvane/objects.h>

#include <cstring>

extern "C" OV_API int EVP_CIPHER_param_to_asn1(EVP_CIPHER_CTX* c, ASN1_TYPE* type) {
  if (c->cipher->set_asn1_parameters == nullptr) return -1;
  return c->cipher->set_asn1_parameters(c, type);
}

extern "C" OV_API int EVP_CIPHER_asn1_to_param(EVP_CIPHER_CTX* c, ASN1_TYPE* type) {
  if (c->cipher->get_asn1_parameters == nullptr) return -1;
  return c->cipher->get_asn1_parameters(c, type);
}

// Reads exactly iv_len bytes into the initial IV and the working IV; -1 for another length.
extern "C" OV_API int EVP_CIPHER_get_asn1_iv(EVP_CIPHER_CTX* c, ASN1_TYPE* type) {
  if (type == nullptr) return 0;
  const int l = EVP_CIPHER_CTX_iv_length(c);
  if (l < 0 || l > static_cast<int>(sizeof(c->iv)))
    OrvaneDie(__FILE__, __LINE__, "l <= sizeof(c->iv)");
  unsigned char iv[EVP_MAX_IV_LENGTH];
  const int i = ASN1_TYPE_get_octetstring(type, iv, l);
  if (i != l) return -1;
  if (l > 0) {
    std::memcpy(c->oiv, iv, static_cast<size_t>(l));
    std::memcpy(c->iv, iv, static_cast<size_t>(l));
  }
  return i;
}

extern "C" OV_API int EVP_CIPHER_set_asn1_iv(EVP_CIPHER_CTX* c, ASN1_TYPE* type) {
  if (type == nullptr) return 0;
  const int j = EVP_CIPHER_CTX_iv_length(c);
  if (j < 0 || j > static_cast<int>(sizeof(c->iv)))
    OrvaneDie(__FILE__, __LINE__, "j <= sizeof(c->iv)");
  return ASN1_TYPE_set_octetstring(type, c->oiv, j);
}

// Variants that share one AlgorithmIdentifier (key sizes, feedback widths) report the NID of
// the identifier; a NID without an object identifier gives 0.
extern "C" OV_API int EVP_CIPHER_type(const EVP_CIPHER* cipher) {
  const int nid = EVP_CIPHER_nid(cipher);
  switch (nid) {
    case NID_rc2_cbc:
    case NID_rc2_64_cbc:
    case NID_rc2_40_cbc:
      return NID_rc2_cbc;
    case NID_rc4:
    case NID_rc4_40:
      return NID_rc4;
    case NID_aes_128_cfb128:
    case NID_aes_128_cfb8:
    case NID_aes_128_cfb1:
      return NID_aes_128_cfb128;
    case NID_aes_192_cfb128:
    case NID_aes_192_cfb8:
    case NID_aes_192_cfb1:
      return NID_aes_192_cfb128;
    case NID_aes_256_cfb128:
    case NID_aes_256_cfb8:
    case NID_aes_256_cfb1:
      return NID_aes_256_cfb128;
    case NID_des_cfb64:
    case NID_des_cfb8:
    case NID_des_cfb1:
      return NID_des_cfb64;
    default: {
      ASN1_OBJECT* obj = OBJ_nid2obj(nid);
      const bool has_oid = obj != nullptr && obj->length > 0 && obj->data != nullptr;
      ASN1_OBJECT_free(obj);
      return has_oid ? nid : NID_undef;
    }
  }
}

extern "C" OV_API int EVP_CIPHER_nid(const EVP_CIPHER* cipher) { return cipher->nid; }
extern "C" OV_API int EVP_CIPHER_block_size(const EVP_CIPHER* e) { return e->block_size; }
extern "C" OV_API int EVP_CIPHER_key_length(const EVP_CIPHER* cipher) { return cipher->key_len; }
extern "C" OV_API int EVP_CIPHER_iv_length(const EVP_CIPHER* cipher) { return cipher->iv_len; }
extern "C" OV_API unsigned long EVP_CIPHER_flags(const EVP_CIPHER* cipher) {
  return cipher->flags;
}
extern "C" OV_API const EVP_CIPHER* EVP_CIPHER_CTX_cipher(const EVP_CIPHER_CTX* ctx) {
  return ctx->cipher;
}
extern "C" OV_API int EVP_CIPHER_CTX_nid(const EVP_CIPHER_CTX* ctx) { return ctx->cipher->nid; }
extern "C" OV_API int EVP_CIPHER_CTX_block_size(const EVP_CIPHER_CTX* ctx) {
  return ctx->cipher->block_size;
}
// The context's current key length, which a variable-length cipher may have changed.
extern "C" OV_API int EVP_CIPHER_CTX_key_length(const EVP_CIPHER_CTX* ctx) { return ctx->key_len; }
extern "C" OV_API int EVP_CIPHER_CTX_iv_length(const EVP_CIPHER_CTX* ctx) {
  return ctx->cipher->iv_len;
}
extern "C" OV_API unsigned long EVP_CIPHER_CTX_flags(const EVP_CIPHER_CTX* ctx) {
  return ctx->cipher->flags;
}
extern "C" OV_API void* EVP_CIPHER_CTX_get_app_data(const EVP_CIPHER_CTX* ctx) {
  return ctx->app_data;
}
extern "C" OV_API void EVP_CIPHER_CTX_set_app_data(EVP_CIPHER_CTX* ctx, void* data) {
  ctx->app_data = data;
}
