// crypto/bn/bn_mont64_portable.cpp: the portable 64-bit row primitive (unsigned __int128) and
// the run-time choice between it and the BMI2/ADX one.
// SPDX-License-Identifier: Apache-2.0
#include <cstdlib>

#include "crypto/bn/bn_mont64.h"
#include "crypto/internal/cpu_features.h"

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

bool use_adx() {
#if defined(__x86_64__)
  const char* v = std::getenv("ORVANE_BN_PORTABLE");
  if (v != nullptr && *v != '\0') return false;
  const cpu::Features f = cpu::query();
  return f.bmi2 && f.adx;
#else
  return false;
#endif
}

const Kernels kPortable = {mul<row_portable>, sqr<row_portable>, reduce<row_portable>};
#if defined(__x86_64__)
const Kernels kAdx = {mul<row_adx>, sqr<row_adx>, reduce<row_adx>};
#endif

}  // namespace

RowFn selected_row(bool* adx) {
  static const bool chosen = use_adx();  // once per process
  if (adx != nullptr) *adx = chosen;
#if defined(__x86_64__)
  if (chosen) return row_adx;
#endif
  return row_portable;
}

const Kernels& kernels() {
  bool adx = false;
  selected_row(&adx);
#if defined(__x86_64__)
  if (adx) return kAdx;
#endif
  return kPortable;
}

}  // namespace ov::bn::mont64
