// crypto/bn/bn_mont64_portable.cpp: the portable 64-bit row primitive (unsigned __int128) and
// the run-time choice between it and the BMI2/ADX one (ORVANE_BN_PORTABLE forces it).
// SPDX-License-Identifier: Apache-2.0
#include "crypto/bn/bn_mont64.h"
#include "crypto/internal/dispatch.h"

namespace ov::bn::mont64 {

Limb row_portable(Limb* t, const Limb* a, size_t n, Limb b) {
  Limb carry = 0;
  for (size_t j = 0; j < n; ++j) {
    const unsigned __int128 p = static_cast<unsigned __int128>(a[j]) * b + t[j] + carry;
    t[j] = static_cast<Limb>(p);
    carry = static_cast<Limb>(p >> 64);
  }
  return carry;
}

namespace {

constexpr Kernels kPortable = {mul<row_portable>, sqr<row_portable>, reduce<row_portable>};
#if defined(__x86_64__)
constexpr Kernels kAdx = {mul<row_adx>, sqr<row_adx>, reduce<row_adx>};

constinit ov::dispatch::Family<Kernels, 2> g_mont64{"bn_mont64", {{
    {.name = "adx",
     .needs = ov::platform::kCpuX86_64 | ov::platform::kCpuBmi2 | ov::platform::kCpuAdx,
     .table = &kAdx},
    {.name = "portable", .cap_switch = "ORVANE_BN_PORTABLE", .table = &kPortable},
}}};
#else
constinit ov::dispatch::Family<Kernels, 1> g_mont64{"bn_mont64", {{
    {.name = "portable", .table = &kPortable},
}}};
#endif

}  // namespace

const Kernels& kernels() { return g_mont64.get(); }

}  // namespace ov::bn::mont64
