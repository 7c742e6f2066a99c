// crypto/bn/bn_gf2m_clmul.cpp: the carry-less word product with pclmulqdq: the 32-bit words
// are taken in pairs as 64-bit limbs, each limb product is one instruction.
// SPDX-License-Identifier: Apache-2.0
#include <immintrin.h>

#include <cstdint>

#include <orvane/bn.h>

#include "crypto/internal/gf2m_words.h"

namespace ov::bn {

namespace {

// Multiplies two n-word binary polynomials into 2 * n words by the schoolbook method on 64-bit
// limbs. The words are packed into limbs, each pair of limbs goes through clmul, and the XORed sum
// is unpacked into z at the end. The attribute enables the instructions for these functions alone,
// so the caller must make sure the processor has them.
#define OV_CLMUL_TARGET __attribute__((target("pclmul,sse2")))

OV_CLMUL_TARGET inline __m128i clmul(uint64_t x, uint64_t y) {
  return _mm_clmulepi64_si128(_mm_cvtsi64_si128(static_cast<long long>(x)),
                              _mm_cvtsi64_si128(static_cast<long long>(y)), 0x00);
}

}  // namespace

OV_CLMUL_TARGET void gf2m_mul_words_clmul(BN_ULONG* z, const BN_ULONG* a, const BN_ULONG* b,
                                          int n) {
  constexpr int kMaxLimbs = kGf2mKernelWords / 2;
  // The local buffers are fixed, so n must not exceed kGf2mKernelWords. An odd n leaves the top
  // half of the last limb zero.
  const int limbs = (n + 1) / 2;
  uint64_t a64[kMaxLimbs], b64[kMaxLimbs], z64[2 * kMaxLimbs];
  for (int i = 0; i < limbs; ++i) {
    const uint64_t ahi = 2 * i + 1 < n ? a[2 * i + 1] : 0;
    const uint64_t bhi = 2 * i + 1 < n ? b[2 * i + 1] : 0;
    a64[i] = a[2 * i] | ahi << 32;
    b64[i] = b[2 * i] | bhi << 32;
  }
  for (int i = 0; i < 2 * limbs; ++i) z64[i] = 0;
  for (int i = 0; i < limbs; ++i) {
    for (int j = 0; j < limbs; ++j) {
      const __m128i p = clmul(a64[i], b64[j]);
      z64[i + j] ^= static_cast<uint64_t>(_mm_cvtsi128_si64(p));
      z64[i + j + 1] ^= static_cast<uint64_t>(_mm_cvtsi128_si64(_mm_unpackhi_epi64(p, p)));
    }
  }
  // For n = 3, two limbs a side give eight words, but the top two are zero and only six are
  // written.
  for (int i = 0; i < 2 * n; ++i) {
    const uint64_t limb = z64[i / 2];
    z[i] = static_cast<BN_ULONG>(i % 2 ? limb >> 32 : limb);
  }
}

}  // namespace ov::bn
