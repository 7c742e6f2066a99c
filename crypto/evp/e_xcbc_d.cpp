// crypto/evp/e_xcbc_d.cpp: the DESX-CBC descriptor: a DES key (bytes 0..7) with input (8..15)
// and output (16..23) whitening, processed by DES_xcbc_encrypt.
// SPDX-License-Identifier: Apache-2.0
#include <orvane/des.h>
#include <orvane/evp.h>
#include <orvane/obj_mac.h>

#include <cstring>

#include "crypto/evp/evp_cipher_local.h"

namespace ov::evp {
namespace {

// Implements DESX in CBC mode by keeping a DES schedule and two 8-byte whitening values together
// in the context's private state. Key setup splits the 24-byte key into these three parts, and the
// cipher function passes them with the context's IV to the library routine.
struct Desx {
  DES_key_schedule ks;
  DES_cblock inw;
  DES_cblock outw;
};

Desx* st(EVP_CIPHER_CTX* ctx) { return cipher_state<Desx>(ctx); }

int desx_init_key(EVP_CIPHER_CTX* ctx, const unsigned char* key, const unsigned char*, int) {
  DES_set_key_unchecked(reinterpret_cast<const_DES_cblock*>(const_cast<unsigned char*>(key)),
                        &st(ctx)->ks);
  // The whitening values are used as raw bytes, so they are copied unchanged and need no schedule.
  std::memcpy(st(ctx)->inw, key + 8, 8);
  std::memcpy(st(ctx)->outw, key + 16, 8);
  return 1;
}

int desx_cbc(EVP_CIPHER_CTX* ctx, unsigned char* out, const unsigned char* in, unsigned int inl) {
  Desx* s = st(ctx);
  for_chunks(in, out, inl, [ctx, s](const unsigned char* i, unsigned char* o, long n) {
    // The IV in the context is updated by the call, so successive chunks form one CBC chain.
    DES_xcbc_encrypt(i, o, n, &s->ks, reinterpret_cast<DES_cblock*>(ctx->iv), &s->inw, &s->outw,
                     ctx->encrypt);
  });
  return 1;
}

// The key length of 24 is what lets desx_init_key read up to key + 23.
constexpr EVP_CIPHER kDesxCbc = make_cipher(NID_desx_cbc, 8, 24, 8, EVP_CIPH_CBC_MODE,
                                            desx_init_key, desx_cbc,
                                            static_cast<int>(sizeof(Desx)));

}  // namespace
}  // namespace ov::evp

extern "C" OV_API const EVP_CIPHER* EVP_desx_cbc(void) { return &ov::evp::kDesxCbc; }
