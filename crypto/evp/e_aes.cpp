// crypto/evp/e_aes.cpp: the AES descriptors (128, 192 and 256-bit keys in ECB, CBC, CFB128,
// CFB1, CFB8 and OFB). ECB, CBC, CFB128 and OFB hand whole spans to the AES functions, which
// run the multi-block kernels; the feedback modes always use the encryption schedule.
// SPDX-License-Identifier: Apache-2.0
#include <orvane/aes.h>
#include <orvane/evp.h>
#include <orvane/obj_mac.h>

#include "crypto/evp/evp_cipher_local.h"
#include "crypto/internal/aes_blocks.h"
#include "crypto/internal/err_put.h"

namespace ov::evp {
namespace {

// Views the context's private cipher state as the AES key schedule; make() records sizeof(AES_KEY)
// as the size of that state.
AES_KEY* ks(EVP_CIPHER_CTX* ctx) { return cipher_state<AES_KEY>(ctx); }

// Expands the key into the context's schedule for the mode and direction in use. The IV argument
// is ignored here; the chained modes read ctx->iv when they process data.
int aes_init_key(EVP_CIPHER_CTX* ctx, const unsigned char* key, const unsigned char*, int enc) {
  const unsigned long mode = mode_of(ctx);
  // key_len is in bytes and the AES functions take bits: 16, 24 and 32 become 128, 192 and 256.
  const int bits = ctx->key_len * 8;
  // CFB and OFB run the block cipher forwards to make a keystream, even when decrypting, so enc
  // counts only for ECB and CBC. A decryption schedule in a feedback mode would give wrong output.
  const int ret = (mode == EVP_CIPH_CFB_MODE || mode == EVP_CIPH_OFB_MODE || enc != 0)
                      ? AES_set_encrypt_key(key, bits, ks(ctx))
                      : AES_set_decrypt_key(key, bits, ks(ctx));
  // The AES key setup functions report failure with a negative value, while this slot reports it
  // with 0.
  if (ret < 0) {
    OV_ERR(EVP, AES_INIT_KEY, AES_KEY_SETUP_FAILED);
    return 0;
  }
  return 1;
}

// Only whole blocks are processed: inl / 16 drops a remainder, so 40 bytes would give two blocks
// and leave the last 8 untouched. Callers must pass multiples of the block size.
int aes_ecb(EVP_CIPHER_CTX* ctx, unsigned char* out, const unsigned char* in, unsigned int inl) {
  // Whole blocks in one call, so that the kernels keep many blocks in flight.
  ov::aes::ecb_blocks(in, out, inl / 16, ks(ctx), encrypting(ctx));
  return 1;
}

// AES_cbc_encrypt leaves the last ciphertext block in ctx->iv, so the chain runs on across chunks
// and across separate calls. As in ECB, lengths should be whole blocks.
int aes_cbc(EVP_CIPHER_CTX* ctx, unsigned char* out, const unsigned char* in, unsigned int inl) {
  for_chunks(in, out, inl, [ctx](const unsigned char* i, unsigned char* o, long n) {
    AES_cbc_encrypt(i, o, static_cast<unsigned long>(n), ks(ctx), ctx->iv, ctx->encrypt);
  });
  return 1;
}

// ctx->num holds the position inside the current keystream block, so input may be split anywhere.
// Starting from 0, a 5-byte call leaves num at 5 and the next call goes on with the sixth
// keystream byte. Resetting iv or num between calls would break the stream.
int aes_cfb128(EVP_CIPHER_CTX* ctx, unsigned char* out, const unsigned char* in,
               unsigned int inl) {
  for_chunks(in, out, inl, [ctx](const unsigned char* i, unsigned char* o, long n) {
    AES_cfb128_encrypt(i, o, static_cast<unsigned long>(n), ks(ctx), ctx->iv, &ctx->num,
                       ctx->encrypt);
  });
  return 1;
}

// CFB8 feeds back one ciphertext byte at a time through ctx->iv, at the cost of a block encryption
// per byte, so it is far slower than CFB128.
int aes_cfb8(EVP_CIPHER_CTX* ctx, unsigned char* out, const unsigned char* in, unsigned int inl) {
  for_chunks(in, out, inl, [ctx](const unsigned char* i, unsigned char* o, long n) {
    AES_cfb8_encrypt(i, o, static_cast<unsigned long>(n), ks(ctx), ctx->iv, &ctx->num,
                     ctx->encrypt);
  });
  return 1;
}

// AES_cfb1_encrypt counts bits; the pieces keep the bit count inside its unsigned long.
int aes_cfb1(EVP_CIPHER_CTX* ctx, unsigned char* out, const unsigned char* in, unsigned int inl) {
  // A piece of 2^24 bytes is 2^27 bits, which fits a 32-bit unsigned long; an unsplit input of
  // 2^29 bytes would wrap to 0 there.
  for_chunks<1u << 24>(in, out, inl, [ctx](const unsigned char* i, unsigned char* o, long n) {
    AES_cfb1_encrypt(i, o, static_cast<unsigned long>(n) * 8, ks(ctx), ctx->iv, &ctx->num,
                     ctx->encrypt);
  });
  return 1;
}

// No direction is passed: OFB XORs the same keystream into the data both ways, so encrypting and
// decrypting are one operation. ctx->iv and ctx->num carry the keystream on between calls.
int aes_ofb(EVP_CIPHER_CTX* ctx, unsigned char* out, const unsigned char* in, unsigned int inl) {
  for_chunks(in, out, inl, [ctx](const unsigned char* i, unsigned char* o, long n) {
    AES_ofb128_encrypt(i, o, static_cast<unsigned long>(n), ks(ctx), ctx->iv, &ctx->num);
  });
  return 1;
}

// Adds what the AES descriptors share, aes_init_key and the state size. A mode function using ks()
// depends on both, as the schedule must be allocated and filled before data arrives.
constexpr EVP_CIPHER make(int nid, int block, int key, int iv, unsigned long mode, CipherFn fn) {
  return make_cipher(nid, block, key, iv, mode, aes_init_key, fn,
                     static_cast<int>(sizeof(AES_KEY)));
}

// Defines the six descriptors of one key size; bits / 8 gives the key length in bytes, 24 for 192.
// ECB and CBC have block size 16, while the feedback modes have 1 because they accept any length.
// The three CFB widths share EVP_CIPH_CFB_MODE, so aes_init_key treats them alike and only the
// data function differs.
#define OV_AES_FAMILY(bits)                                                                     \
  constexpr EVP_CIPHER kAes##bits##Ecb =                                                        \
      make(NID_aes_##bits##_ecb, 16, bits / 8, 16, EVP_CIPH_ECB_MODE, aes_ecb);                \
  constexpr EVP_CIPHER kAes##bits##Cbc =                                                        \
      make(NID_aes_##bits##_cbc, 16, bits / 8, 16, EVP_CIPH_CBC_MODE, aes_cbc);                \
  constexpr EVP_CIPHER kAes##bits##Cfb128 =                                                     \
      make(NID_aes_##bits##_cfb128, 1, bits / 8, 16, EVP_CIPH_CFB_MODE, aes_cfb128);           \
  constexpr EVP_CIPHER kAes##bits##Cfb1 =                                                       \
      make(NID_aes_##bits##_cfb1, 1, bits / 8, 16, EVP_CIPH_CFB_MODE, aes_cfb1);               \
  constexpr EVP_CIPHER kAes##bits##Cfb8 =                                                       \
      make(NID_aes_##bits##_cfb8, 1, bits / 8, 16, EVP_CIPH_CFB_MODE, aes_cfb8);               \
  constexpr EVP_CIPHER kAes##bits##Ofb =                                                        \
      make(NID_aes_##bits##_ofb128, 1, bits / 8, 16, EVP_CIPH_OFB_MODE, aes_ofb);

// Each key size expanded here needs its matching OV_AES_EXPORTS line below to be reachable from
// outside, since the descriptors have internal linkage.
OV_AES_FAMILY(128)
OV_AES_FAMILY(192)
OV_AES_FAMILY(256)
#undef OV_AES_FAMILY

}  // namespace
}  // namespace ov::evp

// Defines the public getters of one key size, such as EVP_aes_256_cbc for 256. Each returns the
// address of a constant with static lifetime, so callers must not free or modify it, and repeated
// calls give the same pointer.
#define OV_AES_EXPORTS(bits)                                                                  \
  extern "C" OV_API const EVP_CIPHER* EVP_aes_##bits##_ecb(void) {                            \
    return &ov::evp::kAes##bits##Ecb;                                                         \
  }                                                                                           \
  extern "C" OV_API const EVP_CIPHER* EVP_aes_##bits##_cbc(void) {                            \
    return &ov::evp::kAes##bits##Cbc;                                                         \
  }                                                                                           \
  extern "C" OV_API const EVP_CIPHER* EVP_aes_##bits##_cfb128(void) {                         \
    return &ov::evp::kAes##bits##Cfb128;                                                      \
  }                                                                                           \
  extern "C" OV_API const EVP_CIPHER* EVP_aes_##bits##_cfb1(void) {                           \
    return &ov::evp::kAes##bits##Cfb1;                                                        \
  }                                                                                           \
  extern "C" OV_API const EVP_CIPHER* EVP_aes_##bits##_cfb8(void) {                           \
    return &ov::evp::kAes##bits##Cfb8;                                                        \
  }                                                                                           \
  extern "C" OV_API const EVP_CIPHER* EVP_aes_##bits##_ofb(void) {                            \
    return &ov::evp::kAes##bits##Ofb;                                                         \
  }

// Expanded outside the namespaces, hence the qualified names in the macro. A size without an
// OV_AES_FAMILY line above would not compile.
OV_AES_EXPORTS(128)
OV_AES_EXPORTS(192)
OV_AES_EXPORTS(256)
