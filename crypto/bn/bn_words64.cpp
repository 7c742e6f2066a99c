// crypto/bn/bn_words64.cpp: schoolbook, Karatsuba and squaring kernels over 64-bit limbs, one
// set per row primitive of bn_mont64.h, and the run-time choice between them
// (ORVANE_BN_PORTABLE forces the unsigned __int128 set). The products are exact: no branch
// here depends on more than lengths and, in Karatsuba, the signs of the half differences.
// SPDX-License-Identifier: Apache-2.0
#include "crypto/bn/bn_words64.h"

#include <cstring>

#include "crypto/internal/dispatch.h"

namespace ov::bn::words64 {

Limb submul_portable(Limb* t, const Limb* a, size_t n, Limb b) {
  Limb borrow = 0;
  for (size_t j = 0; j < n; ++j) {
    const unsigned __int128 p = static_cast<unsigned __int128>(a[j]) * b + borrow;
    const Limb lo = static_cast<Limb>(p);
    const Limb v = t[j];
    t[j] = v - lo;
    borrow = static_cast<Limb>(p >> 64) + (v < lo ? 1 : 0);
  }
  return borrow;
}

Limb div_2by1_portable(Limb hi, Limb lo, Limb d) {
  return static_cast<Limb>(((static_cast<unsigned __int128>(hi) << 64) | lo) / d);
}

namespace {

using mont64::RowFn;

void zero(Limb* r, size_t n) { std::memset(r, 0, sizeof(Limb) * n); }

template <RowFn Row>
void mul_basecase(Limb* r, const Limb* a, size_t na, const Limb* b, size_t nb) {
  zero(r, na);
  for (size_t j = 0; j < nb; ++j) r[na + j] = Row(r + j, a, na, b[j]);
}

template <RowFn Row>
void sqr_basecase(Limb* r, const Limb* a, size_t n) {
  // The cross products a[i] * a[j], i < j, once: row i starts at limb 2i + 1 and its carry
  // lands on limb i + n, which no earlier row has written.
  zero(r, n);
  r[2 * n - 1] = 0;
  for (size_t i = 0; i + 1 < n; ++i) r[i + n] = Row(r + 2 * i + 1, a + i + 1, n - i - 1, a[i]);
  mont64::double_add_squares_for<Row>(r, a, n);
}

// d[0 .. k) = |lo - hi| for lo of h limbs and hi of k limbs (k is h or h + 1); true when
// lo > hi.
bool abs_diff(Limb* d, const Limb* lo, size_t h, const Limb* hi, size_t k) {
  const bool lo_bigger = !(k > h && hi[h] != 0) && cmp_n(lo, hi, h) > 0;
  if (lo_bigger) {
    sub_n(d, lo, hi, h);
    if (k > h) d[h] = 0;
    return true;
  }
  const Limb b = sub_n(d, hi, lo, h);
  if (k > h) d[h] = hi[h] - b;
  return false;
}

// Adds the 2k + 1 limbs of s into r at limb h of a 2n-limb product, carrying to its top.
void add_middle(Limb* r, size_t n, size_t h, const Limb* s, size_t k) {
  const Limb c = add_n(r + h, r + h, s, 2 * k + 1);
  add_1(r + h + 2 * k + 1, 2 * n - h - 2 * k - 1, c);
}

// s[0 .. 2k] = z2 (2k limbs) + z0 (2h limbs).
void sum_halves(Limb* s, const Limb* z0, size_t h, const Limb* z2, size_t k) {
  std::memcpy(s, z2, sizeof(Limb) * 2 * k);
  Limb c = add_n(s, s, z0, 2 * h);
  s[2 * k] = add_1(s + 2 * h, 2 * k - 2 * h, c);
}

// r[0 .. 2n) = a * b for two n-limb operands. With a = a0 + a1 B^h and b = b0 + b1 B^h the
// middle term is a0 b0 + a1 b1 - (a0 - a1)(b0 - b1).
template <RowFn Row>
void mul_balanced(Limb* r, const Limb* a, const Limb* b, size_t n, Limb* t) {
  if (n < kMulKaratsubaLimbs) {
    mul_basecase<Row>(r, a, n, b, n);
    return;
  }
  const size_t h = n / 2;
  const size_t k = n - h;
  Limb* da = t;
  Limb* db = t + k;
  Limb* m = t + 2 * k;
  Limb* s = t + 4 * k;
  Limb* tt = t + 6 * k + 2;
  const bool pa = abs_diff(da, a, h, a + h, k);
  const bool pb = abs_diff(db, b, h, b + h, k);
  mul_balanced<Row>(m, da, db, k, tt);
  mul_balanced<Row>(r, a, b, h, tt);
  mul_balanced<Row>(r + 2 * h, a + h, b + h, k, tt);
  sum_halves(s, r, h, r + 2 * h, k);
  if (pa == pb) {
    s[2 * k] -= sub_n(s, s, m, 2 * k);
  } else {
    s[2 * k] += add_n(s, s, m, 2 * k);
  }
  add_middle(r, n, h, s, k);
}

template <RowFn Row>
void sqr_any(Limb* r, const Limb* a, size_t n, Limb* t) {
  if (n < kSqrKaratsubaLimbs) {
    sqr_basecase<Row>(r, a, n);
    return;
  }
  const size_t h = n / 2;
  const size_t k = n - h;
  Limb* da = t;
  Limb* m = t + k;
  Limb* s = t + 3 * k;
  Limb* tt = t + 5 * k + 2;
  abs_diff(da, a, h, a + h, k);
  sqr_any<Row>(m, da, k, tt);
  sqr_any<Row>(r, a, h, tt);
  sqr_any<Row>(r + 2 * h, a + h, k, tt);
  sum_halves(s, r, h, r + 2 * h, k);
  s[2 * k] -= sub_n(s, s, m, 2 * k);
  add_middle(r, n, h, s, k);
}

// na >= nb: Karatsuba on nb-limb slices of a when b is long enough, schoolbook otherwise.
template <RowFn Row>
void mul_any(Limb* r, const Limb* a, size_t na, const Limb* b, size_t nb, Limb* t) {
  if (nb < kMulKaratsubaLimbs) {
    mul_basecase<Row>(r, a, na, b, nb);
    return;
  }
  if (na == nb) {
    mul_balanced<Row>(r, a, b, na, t);
    return;
  }
  zero(r, na + nb);
  Limb* p = t;
  Limb* tt = t + 2 * nb;
  for (size_t off = 0; off < na; off += nb) {
    const size_t len = na - off < nb ? na - off : nb;
    if (len == nb) {
      mul_balanced<Row>(p, a + off, b, nb, tt);
    } else if (len >= kMulKaratsubaLimbs) {
      mul_any<Row>(p, b, nb, a + off, len, tt);
    } else {
      mul_basecase<Row>(p, b, nb, a + off, len);
    }
    const Limb c = add_n(r + off, r + off, p, len + nb);
    add_1(r + off + len + nb, na + nb - off - len - nb, c);
  }
}

constexpr Kernels kPortable = {mul_any<mont64::row_portable>, sqr_any<mont64::row_portable>,
                               submul_portable, div_2by1_portable};
#if defined(__x86_64__)
constexpr Kernels kAdx = {mul_any<mont64::row_adx>, sqr_any<mont64::row_adx>, submul_adx,
                          div_2by1_divq};

constinit ov::dispatch::Family<Kernels, 2> g_words64{"bn_words64", {{
    {.name = "adx",
     .needs = ov::platform::kCpuX86_64 | ov::platform::kCpuBmi2 | ov::platform::kCpuAdx,
     .table = &kAdx},
    {.name = "portable", .cap_switch = "ORVANE_BN_PORTABLE", .table = &kPortable},
}}};
#else
constinit ov::dispatch::Family<Kernels, 1> g_words64{"bn_words64", {{
    {.name = "portable", .table = &kPortable},
}}};
#endif

}  // namespace

const Kernels& kernels() { return g_words64.get(); }

}  // namespace ov::bn::words64
