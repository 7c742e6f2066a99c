// crypto/evp/evp_cipher_local.h: what the cipher descriptors and the cipher layer share: typed
// access to a context's private state, the chunking that keeps lengths inside the primitives'
// `long`, and the constant-time padding check.
// SPDX-License-Identifier: Apache-2.0
#pragma once

#include <orvane/evp.h>

#include <climits>
#include <cstddef>
#include <cstdint>
#include <span>

#include "crypto/internal/ct.h"

namespace ov::evp {

template <typename State>
inline State* cipher_state(EVP_CIPHER_CTX* ctx) {
  return static_cast<State*>(ctx->cipher_data);
}

inline bool encrypting(const EVP_CIPHER_CTX* ctx) { return ctx->encrypt != 0; }
inline unsigned long mode_of(const EVP_CIPHER_CTX* ctx) {
  return ctx->cipher->flags & EVP_CIPH_MODE;
}

// The primitives take `long` lengths (32 bits on the target), so a span longer than this is
// handed over in pieces. The piece size is a multiple of every block size.
inline constexpr unsigned int kMaxChunk = 1u << 30;

// Calls fn(in, out, n) over [in, in + inl) in pieces of at most Max bytes.
template <unsigned int Max = kMaxChunk, typename Fn>
inline void for_chunks(const unsigned char* in, unsigned char* out, unsigned int inl, Fn&& fn) {
  while (inl > 0) {
    const unsigned int n = inl < Max ? inl : Max;
    fn(in, out, static_cast<long>(n));
    in += n;
    out += n;
    inl -= n;
  }
}

// ECB over whole blocks: a trailing remainder is ignored (the update logic never passes one).
template <size_t Block, typename Fn>
inline void for_blocks(const unsigned char* in, unsigned char* out, unsigned int inl, Fn&& fn) {
  for (unsigned int i = 0; i + Block <= inl; i += Block) fn(in + i, out + i);
}

// CFB1 through a one-bit CFB step: every input bit, most significant first, goes through
// step(c, d) with the bit in the top position of c[0]; the result replaces the same output bit.
template <typename Step>
inline void cfb1_bits(const unsigned char* in, unsigned char* out, unsigned int inl, Step&& step) {
  for (unsigned int byte = 0; byte < inl; ++byte) {
    for (unsigned bit = 0; bit < 8; ++bit) {
      unsigned char c[1], d[1];
      c[0] = (in[byte] & (0x80u >> bit)) != 0 ? 0x80 : 0;
      step(c, d);
      out[byte] = static_cast<unsigned char>((out[byte] & ~(0x80u >> bit)) |
                                             ((d[0] & 0x80u) >> bit));
    }
  }
}

// Checks the block padding of the last decrypted block: the last byte n must be 1..size and
// each of the last n bytes must equal n. Returns all ones when it is well formed, else 0.
// CT: reads every byte of the block whatever the padding; leaks only the block size.
inline uint32_t padding_ok_ct(std::span<const uint8_t> block) {
  const uint32_t size = static_cast<uint32_t>(block.size());
  const uint32_t n = block[size - 1];
  uint32_t good = ~ov::ct::is_zero<uint32_t>(n).value;           // n >= 1
  good &= ~ov::ct::lt<uint32_t>(size, n).value;                   // n <= size
  for (uint32_t i = 0; i < size; ++i) {
    // Byte i is padding when size - 1 - i < n.
    const uint32_t in_pad = ov::ct::lt<uint32_t>(size - 1 - i, n).value;
    const uint32_t same = ov::ct::eq<uint32_t>(block[i], n).value;
    good &= ~in_pad | same;
  }
  return ov::ct::barrier(good);
}

using InitFn = int (*)(EVP_CIPHER_CTX*, const unsigned char*, const unsigned char*, int);
using CipherFn = int (*)(EVP_CIPHER_CTX*, unsigned char*, const unsigned char*, unsigned int);
using Asn1Fn = int (*)(EVP_CIPHER_CTX*, ASN1_TYPE*);
using CtrlFn = int (*)(EVP_CIPHER_CTX*, int, int, void*);

// One descriptor record; the parameter handlers default to the IV as an OCTET STRING.
constexpr EVP_CIPHER make_cipher(int nid, int block, int key, int iv, unsigned long flags,
                                 InitFn init, CipherFn fn, int ctx_size,
                                 Asn1Fn set = EVP_CIPHER_set_asn1_iv,
                                 Asn1Fn get = EVP_CIPHER_get_asn1_iv, CtrlFn ctrl = nullptr) {
  return EVP_CIPHER{.nid = nid,
                    .block_size = block,
                    .key_len = key,
                    .iv_len = iv,
                    .flags = flags,
                    .init = init,
                    .do_cipher = fn,
                    .cleanup = nullptr,
                    .ctx_size = ctx_size,
                    .set_asn1_parameters = set,
                    .get_asn1_parameters = get,
                    .ctrl = ctrl,
                    .app_data = nullptr};
}

// Key setup through a function taking (schedule, the context's key length, key): Blowfish,
// CAST5 and RC4.
template <typename Key, auto SetKey>
int glue_init_key(EVP_CIPHER_CTX* ctx, const unsigned char* key, const unsigned char*, int) {
  SetKey(cipher_state<Key>(ctx), ctx->key_len, key);
  return 1;
}

// Mode glue for the 64-bit block ciphers whose mode functions share one shape
// (in, out, length, schedule, ivec[, num][, enc]): RC2, Blowfish, CAST5 and IDEA. KeyOf finds
// the schedule in the private state; by default the state is the schedule.
template <typename Key, auto Cbc, auto KeyOf = cipher_state<Key>>
int glue_cbc(EVP_CIPHER_CTX* ctx, unsigned char* out, const unsigned char* in, unsigned int inl) {
  for_chunks(in, out, inl, [ctx](const unsigned char* i, unsigned char* o, long n) {
    Cbc(i, o, n, KeyOf(ctx), ctx->iv, ctx->encrypt);
  });
  return 1;
}

template <typename Key, auto Cfb, auto KeyOf = cipher_state<Key>>
int glue_cfb64(EVP_CIPHER_CTX* ctx, unsigned char* out, const unsigned char* in,
               unsigned int inl) {
  for_chunks(in, out, inl, [ctx](const unsigned char* i, unsigned char* o, long n) {
    Cfb(i, o, n, KeyOf(ctx), ctx->iv, &ctx->num, ctx->encrypt);
  });
  return 1;
}

template <typename Key, auto Ofb, auto KeyOf = cipher_state<Key>>
int glue_ofb64(EVP_CIPHER_CTX* ctx, unsigned char* out, const unsigned char* in,
               unsigned int inl) {
  for_chunks(in, out, inl, [ctx](const unsigned char* i, unsigned char* o, long n) {
    Ofb(i, o, n, KeyOf(ctx), ctx->iv, &ctx->num);
  });
  return 1;
}

// ECB through a one-block function taking (in, out, schedule, enc).
template <typename Key, auto Ecb, auto KeyOf = cipher_state<Key>>
int glue_ecb(EVP_CIPHER_CTX* ctx, unsigned char* out, const unsigned char* in, unsigned int inl) {
  Key* k = KeyOf(ctx);
  const int enc = ctx->encrypt;
  for_blocks<8>(in, out, inl,
                [k, enc](const unsigned char* i, unsigned char* o) { Ecb(i, o, k, enc); });
  return 1;
}

}  // namespace ov::evp
