// crypto/sha/sha256_shani.cpp: the SHA-256 compression on the x86 SHA extensions (two rounds
// per sha256rnds2). Compiled for those instructions only; the SHA-256 kernel family decides
// whether it runs.
// SPDX-License-Identifier: Apache-2.0
#include "crypto/sha/sha_local.h"

#if defined(__i386__) || defined(__x86_64__)
#include <immintrin.h>

#include <utility>

#define OV_SHANI_TARGET __attribute__((target("sha,sse4.1,ssse3")))
// The rounds must inline into one straight-line loop body whatever the optimisation level.
#define OV_SHANI_INLINE OV_SHANI_TARGET inline __attribute__((always_inline))

namespace ov::sha {
namespace {

alignas(16) constexpr uint32_t K[64] = {
    0x428a2f98u, 0x71374491u, 0xb5c0fbcfu, 0xe9b5dba5u, 0x3956c25bu, 0x59f111f1u, 0x923f82a4u,
    0xab1c5ed5u, 0xd807aa98u, 0x12835b01u, 0x243185beu, 0x550c7dc3u, 0x72be5d74u, 0x80deb1feu,
    0x9bdc06a7u, 0xc19bf174u, 0xe49b69c1u, 0xefbe4786u, 0x0fc19dc6u, 0x240ca1ccu, 0x2de92c6fu,
    0x4a7484aau, 0x5cb0a9dcu, 0x76f988dau, 0x983e5152u, 0xa831c66du, 0xb00327c8u, 0xbf597fc7u,
    0xc6e00bf3u, 0xd5a79147u, 0x06ca6351u, 0x14292967u, 0x27b70a85u, 0x2e1b2138u, 0x4d2c6dfcu,
    0x53380d13u, 0x650a7354u, 0x766a0abbu, 0x81c2c92eu, 0x92722c85u, 0xa2bfe8a1u, 0xa81a664bu,
    0xc24b8b70u, 0xc76c51a3u, 0xd192e819u, 0xd6990624u, 0xf40e3585u, 0x106aa070u, 0x19a4c116u,
    0x1e376c08u, 0x2748774cu, 0x34b0bcb5u, 0x391c0cb3u, 0x4ed8aa4au, 0x5b9cca4fu, 0x682e6ff3u,
    0x748f82eeu, 0x78a5636fu, 0x84c87814u, 0x8cc70208u, 0x90befffau, 0xa4506cebu, 0xbef9a3f7u,
    0xc67178f2u};

struct Sha256Regs {
  __m128i abef, cdgh;
  __m128i m[4];
};

// Rounds 4i .. 4i+3; msg1/msg2 compute the schedule of later quads alongside.
template <int I>
OV_SHANI_INLINE void quad(Sha256Regs& r) {
  __m128i msg =
      _mm_add_epi32(r.m[I % 4], _mm_load_si128(reinterpret_cast<const __m128i*>(K + 4 * I)));
  r.cdgh = _mm_sha256rnds2_epu32(r.cdgh, r.abef, msg);
  if constexpr (I >= 3 && I <= 14) {
    const __m128i t = _mm_alignr_epi8(r.m[I % 4], r.m[(I + 3) % 4], 4);
    r.m[(I + 1) % 4] = _mm_sha256msg2_epu32(_mm_add_epi32(r.m[(I + 1) % 4], t), r.m[I % 4]);
  }
  msg = _mm_shuffle_epi32(msg, 0x0e);
  r.abef = _mm_sha256rnds2_epu32(r.abef, r.cdgh, msg);
  if constexpr (I >= 1 && I <= 12)
    r.m[(I + 3) % 4] = _mm_sha256msg1_epu32(r.m[(I + 3) % 4], r.m[I % 4]);
}

template <int... I>
OV_SHANI_INLINE void all_quads(Sha256Regs& r, std::integer_sequence<int, I...>) {
  (quad<I>(r), ...);
}

template <bool kBytes>
OV_SHANI_TARGET void compress(uint32_t state[8], const uint8_t* p, size_t blocks) {
  const __m128i kByteMask = _mm_set_epi64x(0x0c0d0e0f08090a0bLL, 0x0405060700010203LL);
  __m128i t = _mm_loadu_si128(reinterpret_cast<const __m128i*>(state));       // a b c d
  __m128i s1 = _mm_loadu_si128(reinterpret_cast<const __m128i*>(state + 4));  // e f g h
  t = _mm_shuffle_epi32(t, 0xb1);                                             // c d a b
  s1 = _mm_shuffle_epi32(s1, 0x1b);                                           // h g f e
  Sha256Regs r;
  r.abef = _mm_alignr_epi8(t, s1, 8);     // a b e f
  r.cdgh = _mm_blend_epi16(s1, t, 0xf0);  // c d g h
  for (; blocks != 0; --blocks, p += 64) {
    const __m128i abef_save = r.abef, cdgh_save = r.cdgh;
    for (int i = 0; i < 4; ++i) {
      const __m128i m = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + 16 * i));
      r.m[i] = kBytes ? _mm_shuffle_epi8(m, kByteMask) : m;
    }
    all_quads(r, std::make_integer_sequence<int, 16>{});
    r.abef = _mm_add_epi32(r.abef, abef_save);
    r.cdgh = _mm_add_epi32(r.cdgh, cdgh_save);
  }
  t = _mm_shuffle_epi32(r.abef, 0x1b);   // f e b a
  s1 = _mm_shuffle_epi32(r.cdgh, 0xb1);  // d c h g
  const __m128i abcd = _mm_blend_epi16(t, s1, 0xf0);
  const __m128i efgh = _mm_alignr_epi8(s1, t, 8);
  _mm_storeu_si128(reinterpret_cast<__m128i*>(state), abcd);
  _mm_storeu_si128(reinterpret_cast<__m128i*>(state + 4), efgh);
}

}  // namespace

void sha256_shani_bytes(uint32_t state[8], const uint8_t* p, size_t num) {
  compress<true>(state, p, num);
}
void sha256_shani_words(uint32_t state[8], const uint32_t* w, size_t num) {
  compress<false>(state, reinterpret_cast<const uint8_t*>(w), num);
}

}  // namespace ov::sha

#else  // no SHA extensions on this processor family: never selected

namespace ov::sha {
void sha256_shani_bytes(uint32_t*, const uint8_t*, size_t) {}
void sha256_shani_words(uint32_t*, const uint32_t*, size_t) {}
}  // namespace ov::sha

#endif
