// crypto/bn/bn_gf2m_words.cpp: the portable carry-less word product and the selector between
// it and the pclmulqdq kernel (bn_gf2m_clmul.cpp).
// SPDX-License-Identifier: Apache-2.0
#include "crypto/bn/bn_local.h"
#include "crypto/internal/dispatch.h"
#include "crypto/internal/gf2m_words.h"

namespace ov::bn {

void gf2m_mul_words_clmul(BN_ULONG* z, const BN_ULONG* a, const BN_ULONG* b, int n);

namespace {

// One 32 x 32 -> 64 product by 32 masked shifts.
uint64_t mul1x1_ct(BN_ULONG a, BN_ULONG b) {
  uint64_t acc = 0;
  const uint64_t bb = b;
  for (int k = 0; k < 32; ++k) acc ^= (bb << k) & (uint64_t{0} - ((a >> k) & 1));
  return acc;
}

void mul_words_portable(BN_ULONG* z, const BN_ULONG* a, const BN_ULONG* b, int n) {
  for (int i = 0; i < 2 * n; ++i) z[i] = 0;
  for (int i = 0; i < n; ++i) {
    for (int j = 0; j < n; ++j) {
      const uint64_t p = mul1x1_ct(a[i], b[j]);
      z[i + j] ^= static_cast<BN_ULONG>(p);
      z[i + j + 1] ^= static_cast<BN_ULONG>(p >> 32);
    }
  }
}

struct Gf2mKernels {
  void (*mul_words)(BN_ULONG*, const BN_ULONG*, const BN_ULONG*, int);
};

constexpr Gf2mKernels kPortable = {mul_words_portable};
constexpr Gf2mKernels kClmul = {gf2m_mul_words_clmul};

constinit ov::dispatch::Family<Gf2mKernels, 2> g_gf2m{"gf2m", {{
    {.name = "pclmul", .needs = ov::platform::kCpuSse2 | ov::platform::kCpuPclmul,
     .table = &kClmul},
    {.name = "portable", .cap_switch = "ORVANE_GF2M_PORTABLE", .table = &kPortable},
}}};

}  // namespace

void gf2m_mul_words_ct(BN_ULONG* z, const BN_ULONG* a, const BN_ULONG* b, int n) {
  if (n > kGf2mKernelWords) return mul_words_portable(z, a, b, n);  // beyond the kernel's buffers
  g_gf2m.get().mul_words(z, a, b, n);
}

}  // namespace ov::bn
