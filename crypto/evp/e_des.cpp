// crypto/evp/e_des.cpp: the single-DES descriptors (ECB, CBC, CFB64, CFB1, CFB8, OFB). Keys are
// set without parity or weak-key checks; control code 6 makes a random odd-parity key.
// SPDX-License-Identifier: Apache-2.0
#include <orvane/des.h>
#include <orvane/evp.h>
#include <orvane/obj_mac.h>
#include <orvane/rand.h>

#include "crypto/evp/evp_cipher_local.h"

namespace ov::evp {
namespace {

// Adapts the DES library routines to the cipher descriptor interface. Key setup writes one
// DES_key_schedule into the context's private state, and each mode function then reads that
// schedule along with the direction, IV and block offset it needs from the context. Because the
// chaining state lives in the context, a message may be fed in over several calls. The des()
// helper ties these functions into the constant descriptors returned by the getters.
DES_key_schedule* ks(EVP_CIPHER_CTX* ctx) { return cipher_state<DES_key_schedule>(ctx); }
DES_cblock* iv(EVP_CIPHER_CTX* ctx) { return reinterpret_cast<DES_cblock*>(ctx->iv); }

// The IV and direction arguments are ignored: one DES schedule serves both directions, and the
// mode functions take the IV from ctx->iv.
int des_init_key(EVP_CIPHER_CTX* ctx, const unsigned char* key, const unsigned char*, int) {
  DES_set_key_unchecked(reinterpret_cast<const_DES_cblock*>(const_cast<unsigned char*>(key)),
                        ks(ctx));
  return 1;
}

int des_ecb(EVP_CIPHER_CTX* ctx, unsigned char* out, const unsigned char* in, unsigned int inl) {
  const int enc = ctx->encrypt;
  for_blocks<8>(in, out, inl, [ctx, enc](const unsigned char* i, unsigned char* o) {
    DES_ecb_encrypt(reinterpret_cast<const_DES_cblock*>(const_cast<unsigned char*>(i)),
                    reinterpret_cast<DES_cblock*>(o), ks(ctx), enc);
  });
  return 1;
}

int des_cbc(EVP_CIPHER_CTX* ctx, unsigned char* out, const unsigned char* in, unsigned int inl) {
  for_chunks(in, out, inl, [ctx](const unsigned char* i, unsigned char* o, long n) {
    // The ncbc variant writes the last ciphertext block back to the IV, so the next chunk or call
    // continues the chain. DES_cbc_encrypt leaves the IV unchanged and would break chaining here.
    DES_ncbc_encrypt(i, o, n, ks(ctx), iv(ctx), ctx->encrypt);
  });
  return 1;
}

int des_cfb64(EVP_CIPHER_CTX* ctx, unsigned char* out, const unsigned char* in,
              unsigned int inl) {
  for_chunks(in, out, inl, [ctx](const unsigned char* i, unsigned char* o, long n) {
    // ctx->num keeps the position within the current 8-byte keystream block. After 5 bytes it is
    // 5, and the next call uses up the 3 remaining bytes before encrypting the IV again.
    DES_cfb64_encrypt(i, o, n, ks(ctx), iv(ctx), &ctx->num, ctx->encrypt);
  });
  return 1;
}

int des_cfb8(EVP_CIPHER_CTX* ctx, unsigned char* out, const unsigned char* in, unsigned int inl) {
  for_chunks(in, out, inl, [ctx](const unsigned char* i, unsigned char* o, long n) {
    // The 8 is the feedback width in bits and n is the byte count, so each byte costs one DES
    // operation and shifts the IV by one byte.
    DES_cfb_encrypt(i, o, 8, n, ks(ctx), iv(ctx), ctx->encrypt);
  });
  return 1;
}

int des_cfb1(EVP_CIPHER_CTX* ctx, unsigned char* out, const unsigned char* in, unsigned int inl) {
  // Each callback handles a single bit, held in its own byte, with a feedback width of 1; a full
  // input byte therefore takes eight DES operations.
  cfb1_bits(in, out, inl, [ctx](const unsigned char* c, unsigned char* d) {
    DES_cfb_encrypt(c, d, 1, 1, ks(ctx), iv(ctx), ctx->encrypt);
  });
  return 1;
}

int des_ofb(EVP_CIPHER_CTX* ctx, unsigned char* out, const unsigned char* in, unsigned int inl) {
  for_chunks(in, out, inl, [ctx](const unsigned char* i, unsigned char* o, long n) {
    // No direction is passed, since OFB XORs the same keystream to encrypt and to decrypt.
    DES_ofb64_encrypt(i, o, n, ks(ctx), iv(ctx), &ctx->num);
  });
  return 1;
}

// Returns -1 for a control code it does not handle, 0 when random generation fails and 1 on
// success. The buffer at ptr must have room for 8 bytes.
int des_ctrl(EVP_CIPHER_CTX*, int type, int, void* ptr) {
  if (type != EVP_CTRL_RAND_KEY) return -1;
  auto* key = static_cast<unsigned char*>(ptr);
  if (RAND_bytes(key, 8) <= 0) return 0;
  DES_set_odd_parity(reinterpret_cast<DES_cblock*>(key));
  return 1;
}

// Fills in what the DES modes share: 8-byte key and IV, key setup, ASN.1 IV handlers and the
// control function. The EVP_CIPH_RAND_KEY flag announces that des_ctrl can generate keys.
constexpr EVP_CIPHER des(int nid, int block, unsigned long mode, CipherFn fn) {
  return make_cipher(nid, block, 8, 8, mode | EVP_CIPH_RAND_KEY, des_init_key, fn,
                     static_cast<int>(sizeof(DES_key_schedule)), EVP_CIPHER_set_asn1_iv,
                     EVP_CIPHER_get_asn1_iv, des_ctrl);
}

constexpr EVP_CIPHER kDesEcb = des(NID_des_ecb, 8, EVP_CIPH_ECB_MODE, des_ecb);
constexpr EVP_CIPHER kDesCbc = des(NID_des_cbc, 8, EVP_CIPH_CBC_MODE, des_cbc);
constexpr EVP_CIPHER kDesCfb64 = des(NID_des_cfb64, 1, EVP_CIPH_CFB_MODE, des_cfb64);
constexpr EVP_CIPHER kDesCfb1 = des(NID_des_cfb1, 1, EVP_CIPH_CFB_MODE, des_cfb1);
constexpr EVP_CIPHER kDesCfb8 = des(NID_des_cfb8, 1, EVP_CIPH_CFB_MODE, des_cfb8);
constexpr EVP_CIPHER kDesOfb = des(NID_des_ofb64, 1, EVP_CIPH_OFB_MODE, des_ofb);

}  // namespace
}  // namespace ov::evp

extern "C" OV_API const EVP_CIPHER* EVP_des_ecb(void) { return &ov::evp::kDesEcb; }
extern "C" OV_API const EVP_CIPHER* EVP_des_cbc(void) { return &ov::evp::kDesCbc; }
extern "C" OV_API const EVP_CIPHER* EVP_des_cfb64(void) { return &ov::evp::kDesCfb64; }
extern "C" OV_API const EVP_CIPHER* EVP_des_cfb1(void) { return &ov::evp::kDesCfb1; }
extern "C" OV_API const EVP_CIPHER* EVP_des_cfb8(void) { return &ov::evp::kDesCfb8; }
extern "C" OV_API const EVP_CIPHER* EVP_des_ofb(void) { return &ov::evp::kDesOfb; }
