// crypto/bn/bn_words64.h: the 64-bit limb layer under BN_mul, BN_sqr, BN_div and the
// public-exponent Montgomery powers. Numbers are read from the family's 32-bit word arrays as
// 64-bit limbs (an odd word count is first copied and zero-extended); the products run on the
// row primitive of bn_mont64.h (mulx/adcx/adox where the processor has BMI2 and ADX, the
// unsigned __int128 twin otherwise or with ORVANE_BN_PORTABLE set), schoolbook below the
// Karatsuba thresholds and Karatsuba above them; squaring computes each cross product once.
// SPDX-License-Identifier: Apache-2.0
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>

#include <orvane/bn.h>

#include "crypto/bn/bn_mont64.h"

namespace ov::bn::words64 {

using mont64::Limb;

// Balanced products of at least this many limbs split in halves (Karatsuba); the thresholds
// were measured with the mulx/adx row.
inline constexpr size_t kMulKaratsubaLimbs = 40;
inline constexpr size_t kSqrKaratsubaLimbs = 96;

// Scratch, in limbs, that mul and sqr need for operands of up to n limbs.
inline size_t scratch_limbs(size_t n) { return 16 * n + 1024; }

// The kernels of one row primitive.
struct Kernels {
  // r[0 .. na + nb) = a[0 .. na) * b[0 .. nb), na >= nb >= 1; r overlaps neither; t: scratch of
  // scratch_limbs(na) limbs.
  void (*mul)(Limb* r, const Limb* a, size_t na, const Limb* b, size_t nb, Limb* t);
  // r[0 .. 2n) = a[0 .. n)^2, n >= 1; r does not overlap a; t as for mul.
  void (*sqr)(Limb* r, const Limb* a, size_t n, Limb* t);
  // t[0 .. n) -= a[0 .. n) * b; returns the borrow limb.
  Limb (*submul)(Limb* t, const Limb* a, size_t n, Limb b);
  // (hi:lo) / d for hi < d. Public values only (the x86-64 form's time depends on them).
  Limb (*div_2by1)(Limb hi, Limb lo, Limb d);
};

const Kernels& kernels();

Limb submul_portable(Limb* t, const Limb* a, size_t n, Limb b);
Limb div_2by1_portable(Limb hi, Limb lo, Limb d);
#if defined(__x86_64__)
Limb submul_adx(Limb* t, const Limb* a, size_t n, Limb b);
Limb div_2by1_divq(Limb hi, Limb lo, Limb d);
#endif

// r = a + b over n limbs (r may be a or b); returns the carry.
inline Limb add_n(Limb* r, const Limb* a, const Limb* b, size_t n) {
  Limb c = 0;
  for (size_t i = 0; i < n; ++i) r[i] = mont64::add_carry(a[i], b[i], &c);
  return c;
}

// r = a - b over n limbs (r may be a or b); returns the borrow.
inline Limb sub_n(Limb* r, const Limb* a, const Limb* b, size_t n) {
  Limb c = 0;
  for (size_t i = 0; i < n; ++i) r[i] = mont64::sub_borrow(a[i], b[i], &c);
  return c;
}

// Adds c into r[0 .. n); returns the carry out.
inline Limb add_1(Limb* r, size_t n, Limb c) {
  for (size_t i = 0; i < n && c != 0; ++i) {
    r[i] += c;
    c = r[i] < c ? 1 : 0;
  }
  return c;
}

// Subtracts c from r[0 .. n); returns the borrow out.
inline Limb sub_1(Limb* r, size_t n, Limb c) {
  for (size_t i = 0; i < n && c != 0; ++i) {
    const Limb v = r[i];
    r[i] = v - c;
    c = v < c ? 1 : 0;
  }
  return c;
}

// -1, 0 or 1 as a[0 .. n) compares with b[0 .. n).
inline int cmp_n(const Limb* a, const Limb* b, size_t n) {
  while (n-- > 0) {
    if (a[n] != b[n]) return a[n] > b[n] ? 1 : -1;
  }
  return 0;
}

// The limbs of a non-negative number's magnitude: its own words when their count is even, else
// a zero-extended copy in buf (at least (top + 1) / 2 limbs). *n gets the limb count.
inline const Limb* limb_view(const BIGNUM* a, Limb* buf, size_t* n) {
  const size_t words = static_cast<size_t>(a->top);
  *n = (words + 1) / 2;
  // SAFETY: d holds top words; an even count is a whole number of limbs.
  if ((words & 1) == 0) return reinterpret_cast<const Limb*>(a->d);
  buf[*n - 1] = 0;
  std::memcpy(buf, a->d, sizeof(BN_ULONG) * words);
  return buf;
}

inline Limb* limbs_of(BN_ULONG* d) { return reinterpret_cast<Limb*>(d); }

// Words (32-bit) that n limbs occupy.
inline int words_of(size_t n) { return static_cast<int>(2 * n); }

}  // namespace ov::bn::words64
