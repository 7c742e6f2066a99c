// crypto/sha/sha1_shani.cpp: the SHA-1 compression on the x86 SHA extensions (four rounds per
// sha1rnds4). Compiled for those instructions only; the SHA-1 kernel family decides whether
// it runs.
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

struct Sha1Regs {
  __m128i abcd, e0, e1;
  __m128i m[4];
};

// Rounds 4i .. 4i+3. The message schedule runs three quads ahead: msg1 prepares, xor mixes
// and msg2 completes the words of later quads.
template <int I>
OV_SHANI_INLINE void quad(Sha1Regs& r) {
  __m128i& e_cur = (I % 2 == 0) ? r.e0 : r.e1;
  __m128i& e_next = (I % 2 == 0) ? r.e1 : r.e0;
  if constexpr (I == 0) {
    e_cur = _mm_add_epi32(e_cur, r.m[0]);
  } else {
    e_cur = _mm_sha1nexte_epu32(e_cur, r.m[I % 4]);
  }
  e_next = r.abcd;
  if constexpr (I >= 3 && I <= 18)
    r.m[(I + 1) % 4] = _mm_sha1msg2_epu32(r.m[(I + 1) % 4], r.m[I % 4]);
  r.abcd = _mm_sha1rnds4_epu32(r.abcd, e_cur, I / 5);
  if constexpr (I >= 1 && I <= 16)
    r.m[(I + 3) % 4] = _mm_sha1msg1_epu32(r.m[(I + 3) % 4], r.m[I % 4]);
  if constexpr (I >= 2 && I <= 17) r.m[(I + 2) % 4] = _mm_xor_si128(r.m[(I + 2) % 4], r.m[I % 4]);
}

template <int... I>
OV_SHANI_INLINE void all_quads(Sha1Regs& r, std::integer_sequence<int, I...>) {
  (quad<I>(r), ...);
}

// kBytes: message bytes (big-endian words) or packed words in host order.
template <bool kBytes>
OV_SHANI_TARGET void compress(uint32_t state[5], const uint8_t* p, size_t blocks) {
  const __m128i kByteMask = _mm_set_epi64x(0x0001020304050607LL, 0x08090a0b0c0d0e0fLL);
  Sha1Regs r;
  r.abcd = _mm_shuffle_epi32(_mm_loadu_si128(reinterpret_cast<const __m128i*>(state)), 0x1b);
  r.e0 = _mm_set_epi32(static_cast<int>(state[4]), 0, 0, 0);
  for (; blocks != 0; --blocks, p += 64) {
    const __m128i abcd_save = r.abcd, e0_save = r.e0;
    for (int i = 0; i < 4; ++i) {
      const __m128i m = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + 16 * i));
      // Lane 3 must hold the first word of the group.
      r.m[i] = kBytes ? _mm_shuffle_epi8(m, kByteMask) : _mm_shuffle_epi32(m, 0x1b);
    }
    all_quads(r, std::make_integer_sequence<int, 20>{});
    r.e0 = _mm_sha1nexte_epu32(r.e0, e0_save);
    r.abcd = _mm_add_epi32(r.abcd, abcd_save);
  }
  _mm_storeu_si128(reinterpret_cast<__m128i*>(state), _mm_shuffle_epi32(r.abcd, 0x1b));
  state[4] = static_cast<uint32_t>(_mm_extract_epi32(r.e0, 3));
}

}  // namespace

void sha1_shani_bytes(uint32_t state[5], const uint8_t* p, size_t num) {
  compress<true>(state, p, num);
}
void sha1_shani_words(uint32_t state[5], const uint32_t* w, size_t num) {
  compress<false>(state, reinterpret_cast<const uint8_t*>(w), num);
}

}  // namespace ov::sha

#else  // no SHA extensions on this processor family: never selected

namespace ov::sha {
void sha1_shani_bytes(uint32_t*, const uint8_t*, size_t) {}
void sha1_shani_words(uint32_t*, const uint32_t*, size_t) {}
}  // namespace ov::sha

#endif
