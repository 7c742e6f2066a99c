// crypto/evp/e_des3.cpp: the two-key (16-byte) and three-key (24-byte) triple-DES descriptors.
// The private state holds three DES schedules; two-key triple DES reuses the first as the third.
// CBC hands the whole span to DES_ede3_cbc_encrypt.
// SPDX-License-Identifier: Apache-2.0
#include <orvane/des.h>
#include <orvane/evp.h>
#include <orvane/obj_mac.h>
#include <orvane/rand.h>

#include <cstring>

#include "crypto/evp/evp_cipher_local.h"

namespace ov::evp {
namespace {

// Provides triple DES in several modes for both key sizes through one set of mode functions. Key
// setup fills all three schedules in the context whatever the key size, so the mode functions
// never need to know which size is in use. They pass the schedules to the DES_ede3 and DES_ecb3
// routines and keep the IV and block offset in the context between calls. The ede() helper picks
// the key setup from the key length and builds the constant descriptors that the getters return.
struct Ede3 {
  DES_key_schedule ks1, ks2, ks3;
};
// A DES schedule is 16 round keys of 8 bytes, or 128 bytes, so the state is exactly 384 bytes with
// no padding. A change in the schedule's layout stops the build here.
static_assert(sizeof(Ede3) == 3 * 128);

Ede3* st(EVP_CIPHER_CTX* ctx) { return cipher_state<Ede3>(ctx); }
DES_cblock* iv(EVP_CIPHER_CTX* ctx) { return reinterpret_cast<DES_cblock*>(ctx->iv); }
// Points at the i-th 8-byte DES key inside the caller's key without copying: part(key, 2) starts
// at byte 16, so it is valid only for a 24-byte key.
const_DES_cblock* part(const unsigned char* key, int i) {
  return reinterpret_cast<const_DES_cblock*>(const_cast<unsigned char*>(key + 8 * i));
}

int ede_init_key(EVP_CIPHER_CTX* ctx, const unsigned char* key, const unsigned char*, int) {
  DES_set_key_unchecked(part(key, 0), &st(ctx)->ks1);
  DES_set_key_unchecked(part(key, 1), &st(ctx)->ks2);
  // The copy must follow the setup of ks1. With the third key equal to the first, 16 key bytes are
  // enough for the three-schedule routines.
  std::memcpy(&st(ctx)->ks3, &st(ctx)->ks1, sizeof(DES_key_schedule));
  return 1;
}

// Reads 24 bytes from key, so it must be paired only with descriptors whose key length is 24.
int ede3_init_key(EVP_CIPHER_CTX* ctx, const unsigned char* key, const unsigned char*, int) {
  DES_set_key_unchecked(part(key, 0), &st(ctx)->ks1);
  DES_set_key_unchecked(part(key, 1), &st(ctx)->ks2);
  DES_set_key_unchecked(part(key, 2), &st(ctx)->ks3);
  return 1;
}

int ede_ecb(EVP_CIPHER_CTX* ctx, unsigned char* out, const unsigned char* in, unsigned int inl) {
  Ede3* s = st(ctx);
  const int enc = ctx->encrypt;
  for_blocks<8>(in, out, inl, [s, enc](const unsigned char* i, unsigned char* o) {
    // The schedules are passed in the same order for both directions; enc tells the routine
    // whether to run them as encrypt-decrypt-encrypt or as the reverse.
    DES_ecb3_encrypt(reinterpret_cast<const_DES_cblock*>(const_cast<unsigned char*>(i)),
                     reinterpret_cast<DES_cblock*>(o), &s->ks1, &s->ks2, &s->ks3, enc);
  });
  return 1;
}

int ede_cbc(EVP_CIPHER_CTX* ctx, unsigned char* out, const unsigned char* in, unsigned int inl) {
  Ede3* s = st(ctx);
  for_chunks(in, out, inl, [ctx, s](const unsigned char* i, unsigned char* o, long n) {
    // The routine updates the IV in place, which carries the chain from one chunk or call to the
    // next.
    DES_ede3_cbc_encrypt(i, o, n, &s->ks1, &s->ks2, &s->ks3, iv(ctx), ctx->encrypt);
  });
  return 1;
}

int ede_cfb64(EVP_CIPHER_CTX* ctx, unsigned char* out, const unsigned char* in,
              unsigned int inl) {
  Ede3* s = st(ctx);
  for_chunks(in, out, inl, [ctx, s](const unsigned char* i, unsigned char* o, long n) {
    // ctx->num records how much of the current 8-byte keystream block is used, so a call may end
    // mid-block and the next one resumes there.
    DES_ede3_cfb64_encrypt(i, o, n, &s->ks1, &s->ks2, &s->ks3, iv(ctx), &ctx->num,
                           ctx->encrypt);
  });
  return 1;
}

int ede_cfb8(EVP_CIPHER_CTX* ctx, unsigned char* out, const unsigned char* in, unsigned int inl) {
  Ede3* s = st(ctx);
  for_chunks(in, out, inl, [ctx, s](const unsigned char* i, unsigned char* o, long n) {
    // With an 8-bit feedback width, every byte needs a full triple-DES operation, about eight
    // times the work of CFB64 on the same data.
    DES_ede3_cfb_encrypt(i, o, 8, n, &s->ks1, &s->ks2, &s->ks3, iv(ctx), ctx->encrypt);
  });
  return 1;
}

int ede_cfb1(EVP_CIPHER_CTX* ctx, unsigned char* out, const unsigned char* in, unsigned int inl) {
  Ede3* s = st(ctx);
  cfb1_bits(in, out, inl, [ctx, s](const unsigned char* c, unsigned char* d) {
    // The first 1 is the feedback width in bits and the second the length in bytes, since each bit
    // arrives in a byte of its own.
    DES_ede3_cfb_encrypt(c, d, 1, 1, &s->ks1, &s->ks2, &s->ks3, iv(ctx), ctx->encrypt);
  });
  return 1;
}

int ede_ofb(EVP_CIPHER_CTX* ctx, unsigned char* out, const unsigned char* in, unsigned int inl) {
  Ede3* s = st(ctx);
  for_chunks(in, out, inl, [ctx, s](const unsigned char* i, unsigned char* o, long n) {
    // OFB generates the same keystream in both directions, so ctx->encrypt is not consulted.
    DES_ede3_ofb64_encrypt(i, o, n, &s->ks1, &s->ks2, &s->ks3, iv(ctx), &ctx->num);
  });
  return 1;
}

// A random key over the context's key length (16 or 24 bytes), odd parity on each DES key.
int ede_ctrl(EVP_CIPHER_CTX* ctx, int type, int, void* ptr) {
  if (type != EVP_CTRL_RAND_KEY) return -1;
  auto* key = static_cast<unsigned char*>(ptr);
  // A non-positive length is refused before it reaches RAND_bytes. The buffer at ptr must hold
  // ctx->key_len bytes.
  if (ctx->key_len <= 0 || RAND_bytes(key, ctx->key_len) <= 0) return 0;
  // For a 24-byte key i takes the values 0, 8 and 16; for 16 bytes it stops after 8. The bound
  // keeps each parity write inside the key.
  for (int i = 0; i + 8 <= ctx->key_len; i += 8)
    DES_set_odd_parity(reinterpret_cast<DES_cblock*>(key + i));
  return 1;
}

// Any key value other than 16 selects the three-key setup, so callers should pass only 16 or 24.
constexpr EVP_CIPHER ede(int nid, int block, int key, unsigned long mode, CipherFn fn) {
  return make_cipher(nid, block, key, 8, mode | EVP_CIPH_RAND_KEY,
                     key == 16 ? ede_init_key : ede3_init_key, fn, static_cast<int>(sizeof(Ede3)),
                     EVP_CIPHER_set_asn1_iv, EVP_CIPHER_get_asn1_iv, ede_ctrl);
}

constexpr EVP_CIPHER kEdeEcb = ede(NID_des_ede_ecb, 8, 16, EVP_CIPH_ECB_MODE, ede_ecb);
constexpr EVP_CIPHER kEdeCbc = ede(NID_des_ede_cbc, 8, 16, EVP_CIPH_CBC_MODE, ede_cbc);
constexpr EVP_CIPHER kEdeCfb64 = ede(NID_des_ede_cfb64, 1, 16, EVP_CIPH_CFB_MODE, ede_cfb64);
constexpr EVP_CIPHER kEdeOfb = ede(NID_des_ede_ofb64, 1, 16, EVP_CIPH_OFB_MODE, ede_ofb);
constexpr EVP_CIPHER kEde3Ecb = ede(NID_des_ede3_ecb, 8, 24, EVP_CIPH_ECB_MODE, ede_ecb);
constexpr EVP_CIPHER kEde3Cbc = ede(NID_des_ede3_cbc, 8, 24, EVP_CIPH_CBC_MODE, ede_cbc);
constexpr EVP_CIPHER kEde3Cfb64 = ede(NID_des_ede3_cfb64, 1, 24, EVP_CIPH_CFB_MODE, ede_cfb64);
constexpr EVP_CIPHER kEde3Cfb1 = ede(NID_des_ede3_cfb1, 1, 24, EVP_CIPH_CFB_MODE, ede_cfb1);
constexpr EVP_CIPHER kEde3Cfb8 = ede(NID_des_ede3_cfb8, 1, 24, EVP_CIPH_CFB_MODE, ede_cfb8);
constexpr EVP_CIPHER kEde3Ofb = ede(NID_des_ede3_ofb64, 1, 24, EVP_CIPH_OFB_MODE, ede_ofb);

}  // namespace
}  // namespace ov::evp

// The name without a mode is an alias for ECB and returns the same descriptor as EVP_des_ede_ecb,
// so the two pointers compare equal.
extern "C" OV_API const EVP_CIPHER* EVP_des_ede(void) { return &ov::evp::kEdeEcb; }
extern "C" OV_API const EVP_CIPHER* EVP_des_ede_ecb(void) { return &ov::evp::kEdeEcb; }
extern "C" OV_API const EVP_CIPHER* EVP_des_ede_cbc(void) { return &ov::evp::kEdeCbc; }
extern "C" OV_API const EVP_CIPHER* EVP_des_ede_cfb64(void) { return &ov::evp::kEdeCfb64; }
extern "C" OV_API const EVP_CIPHER* EVP_des_ede_ofb(void) { return &ov::evp::kEdeOfb; }
extern "C" OV_API const EVP_CIPHER* EVP_des_ede3(void) { return &ov::evp::kEde3Ecb; }
extern "C" OV_API const EVP_CIPHER* EVP_des_ede3_ecb(void) { return &ov::evp::kEde3Ecb; }
extern "C" OV_API const EVP_CIPHER* EVP_des_ede3_cbc(void) { return &ov::evp::kEde3Cbc; }
extern "C" OV_API const EVP_CIPHER* EVP_des_ede3_cfb64(void) { return &ov::evp::kEde3Cfb64; }
extern "C" OV_API const EVP_CIPHER* EVP_des_ede3_cfb1(void) { return &ov::evp::kEde3Cfb1; }
extern "C" OV_API const EVP_CIPHER* EVP_des_ede3_cfb8(void) { return &ov::evp::kEde3Cfb8; }
extern "C" OV_API const EVP_CIPHER* EVP_des_ede3_ofb(void) { return &ov::evp::kEde3Ofb; }
