// crypto/sha/sha512_avx2.cpp: the SHA-384/512 compression for processors with AVX2 and BMI2.
// The message schedule runs on 256-bit registers, four words per step, and is interleaved with
// the scalar rounds (rorx rotations), so that the integer units only do the rounds. Each step
// computes the words four groups ahead of the rounds that consume them, and adds the round
// constants on the way, so a round reads one ready W + K value.
// The SHA-512 kernel family decides whether it runs.
// SPDX-License-Identifier: Apache-2.0
#include "crypto/sha/sha512_core.h"

#if defined(__x86_64__)
#include <immintrin.h>

#define OV_AVX2_TARGET __attribute__((target("avx2,bmi2")))
#define OV_AVX2_INLINE OV_AVX2_TARGET inline __attribute__((always_inline))

namespace ov::sha {
namespace {

using core512::K;
using core512::S0;
using core512::S1;

template <int N>
OV_AVX2_INLINE __m256i rotr(__m256i x) {
  return _mm256_or_si256(_mm256_srli_epi64(x, N), _mm256_slli_epi64(x, 64 - N));
}

OV_AVX2_INLINE __m256i s1(__m256i x) {
  return _mm256_xor_si256(_mm256_xor_si256(rotr<19>(x), rotr<61>(x)), _mm256_srli_epi64(x, 6));
}

// W[t .. t+3] from x0 .. x3 = W[t-16 .. t-1]:
//   W[t] = s1(W[t-2]) + W[t-7] + s0(W[t-15]) + W[t-16].
// The first two words need W[t-2], W[t-1] (in x3); the last two need the first two, so s1 is
// applied twice, each time to one half with the other half zero (s1(0) = 0).
OV_AVX2_INLINE __m256i schedule(__m256i x0, __m256i x1, __m256i x2, __m256i x3) {
  // Rotating each 64-bit word right by 8 is a byte shuffle.
  const __m256i kRot8 = _mm256_setr_epi8(1, 2, 3, 4, 5, 6, 7, 0, 9, 10, 11, 12, 13, 14, 15, 8, 1,
                                         2, 3, 4, 5, 6, 7, 0, 9, 10, 11, 12, 13, 14, 15, 8);
  const __m256i w15 = _mm256_alignr_epi8(_mm256_permute2x128_si256(x0, x1, 0x21), x0, 8);
  const __m256i w7 = _mm256_alignr_epi8(_mm256_permute2x128_si256(x2, x3, 0x21), x2, 8);
  const __m256i s0 =
      _mm256_xor_si256(_mm256_xor_si256(rotr<1>(w15), _mm256_shuffle_epi8(w15, kRot8)),
                       _mm256_srli_epi64(w15, 7));
  __m256i t = _mm256_add_epi64(_mm256_add_epi64(x0, w7), s0);
  t = _mm256_add_epi64(t, s1(_mm256_permute2x128_si256(x3, x3, 0x81)));  // W[t-2], W[t-1], 0, 0
  t = _mm256_add_epi64(t, s1(_mm256_permute2x128_si256(t, t, 0x08)));    // 0, 0, W[t], W[t+1]
  return t;
}

OV_AVX2_INLINE void store_wk(uint64_t* wk, int t, __m256i w) {
  const __m256i k = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(K + t));
  _mm256_store_si256(reinterpret_cast<__m256i*>(wk + t), _mm256_add_epi64(w, k));
}

// Maj(a, b, c) = b ^ ((a ^ b) & (b ^ c)); this round's b ^ c is the previous round's a ^ b.
#define ROUND(a, b, c, d, e, f, g, h, wk, prev, cur)                         \
  do {                                                                       \
    const uint64_t t1 = h + S1(e) + ((g) ^ ((e) & ((f) ^ (g)))) + (wk);      \
    cur = (a) ^ (b);                                                         \
    h = S0(a) + ((b) ^ ((cur) & (prev)));                                    \
    d += t1;                                                                 \
    h += t1;                                                                 \
  } while (0)

#define EIGHT_ROUNDS(base)                                            \
  do {                                                                \
    ROUND(a, b, c, d, e, f, g, h, wk[(base) + 0], m0, m1);            \
    ROUND(h, a, b, c, d, e, f, g, wk[(base) + 1], m1, m0);            \
    ROUND(g, h, a, b, c, d, e, f, wk[(base) + 2], m0, m1);            \
    ROUND(f, g, h, a, b, c, d, e, wk[(base) + 3], m1, m0);            \
    ROUND(e, f, g, h, a, b, c, d, wk[(base) + 4], m0, m1);            \
    ROUND(d, e, f, g, h, a, b, c, wk[(base) + 5], m1, m0);            \
    ROUND(c, d, e, f, g, h, a, b, wk[(base) + 6], m0, m1);            \
    ROUND(b, c, d, e, f, g, h, a, wk[(base) + 7], m1, m0);            \
  } while (0)

OV_AVX2_TARGET void compress(SHA512_CTX* ctx, const uint8_t* p, size_t blocks) {
  // Byte order of each 64-bit word reversed: message words are big-endian.
  const __m256i kBswap = _mm256_setr_epi8(7, 6, 5, 4, 3, 2, 1, 0, 15, 14, 13, 12, 11, 10, 9, 8,
                                          7, 6, 5, 4, 3, 2, 1, 0, 15, 14, 13, 12, 11, 10, 9, 8);
  alignas(32) uint64_t wk[80];
  uint64_t a = ctx->h[0], b = ctx->h[1], c = ctx->h[2], d = ctx->h[3];
  uint64_t e = ctx->h[4], f = ctx->h[5], g = ctx->h[6], h = ctx->h[7];
  for (; blocks != 0; --blocks, p += 128) {
    __m256i x0 =
        _mm256_shuffle_epi8(_mm256_loadu_si256(reinterpret_cast<const __m256i*>(p)), kBswap);
    __m256i x1 =
        _mm256_shuffle_epi8(_mm256_loadu_si256(reinterpret_cast<const __m256i*>(p + 32)), kBswap);
    __m256i x2 =
        _mm256_shuffle_epi8(_mm256_loadu_si256(reinterpret_cast<const __m256i*>(p + 64)), kBswap);
    __m256i x3 =
        _mm256_shuffle_epi8(_mm256_loadu_si256(reinterpret_cast<const __m256i*>(p + 96)), kBswap);
    store_wk(wk, 0, x0);
    store_wk(wk, 4, x1);
    store_wk(wk, 8, x2);
    store_wk(wk, 12, x3);
    const uint64_t a0 = a, b0 = b, c0 = c, d0 = d, e0 = e, f0 = f, g0 = g, h0 = h;
    uint64_t m0 = b ^ c, m1;
    // Rounds 0 .. 63, each group of eight also scheduling the words for rounds 16 .. 23 later.
    for (int t = 0; t < 64; t += 8) {
      const __m256i n0 = schedule(x0, x1, x2, x3);
      store_wk(wk, t + 16, n0);
      const __m256i n1 = schedule(x1, x2, x3, n0);
      store_wk(wk, t + 20, n1);
      x0 = x2;
      x1 = x3;
      x2 = n0;
      x3 = n1;
      EIGHT_ROUNDS(t);
    }
    EIGHT_ROUNDS(64);
    EIGHT_ROUNDS(72);
    a += a0;
    b += b0;
    c += c0;
    d += d0;
    e += e0;
    f += f0;
    g += g0;
    h += h0;
  }
  ctx->h[0] = a;
  ctx->h[1] = b;
  ctx->h[2] = c;
  ctx->h[3] = d;
  ctx->h[4] = e;
  ctx->h[5] = f;
  ctx->h[6] = g;
  ctx->h[7] = h;
  // The schedule holds message-derived words (key material when this is an HMAC pad block).
  // Twenty vector stores; the empty asm that reads the buffer keeps them from being dropped.
  // The zero is hidden from the optimiser, which would otherwise merge the stores into a
  // `rep stos`, whose start-up costs more than the stores on some processors.
  __m256i zero = _mm256_setzero_si256();
  __asm__("" : "+x"(zero));
  for (int t = 0; t < 80; t += 4) _mm256_store_si256(reinterpret_cast<__m256i*>(wk + t), zero);
  __asm__ __volatile__("" : : "r"(wk) : "memory");
}

#undef EIGHT_ROUNDS
#undef ROUND

}  // namespace

void sha512_block_avx2(SHA512_CTX* c, const uint8_t* p, size_t num) { compress(c, p, num); }

}  // namespace ov::sha

#else  // no AVX2 on this processor family: never selected

namespace ov::sha {
void sha512_block_avx2(SHA512_CTX* c, const uint8_t* p, size_t num) {
  sha512_block_portable(c, p, num);
}
}  // namespace ov::sha

#endif
