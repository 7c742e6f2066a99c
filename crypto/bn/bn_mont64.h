// crypto/bn/bn_mont64.h: Montgomery multiplication, squaring and reduction over 64-bit limbs,
// read from the same little-endian 32-bit word arrays as the rest of the family (an even word
// count is a whole number of limbs, and R = 2^(32 num) is the same). One row primitive,
// t[0 .. n) += a[0 .. n) * b returning the carry limb, drives every kernel; it has a portable
// form (unsigned __int128) and, on x86-64 with BMI2 and ADX, a form with two carry chains
// (mulx, adcx, adox). The choice is made once per process (ORVANE_BN_PORTABLE forces the
// portable form). Lengths are public; nothing branches on or indexes by the values.
// SPDX-License-Identifier: Apache-2.0
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>

namespace ov::bn::mont64 {

// Limb access to 32-bit word arrays (the same bytes on a little-endian machine). The arrays are
// only as aligned as their 32-bit words (a caller's number may live on the stack), so the limb
// type promises 4-byte alignment; x86-64 loads and stores it at any address at full speed.
typedef uint64_t __attribute__((may_alias, aligned(4))) Limb;

using RowFn = Limb (*)(Limb* t, const Limb* a, size_t n, Limb b);

Limb row_portable(Limb* t, const Limb* a, size_t n, Limb b);
#if defined(__x86_64__)
Limb row_adx(Limb* t, const Limb* a, size_t n, Limb b);
#endif

// -n^-1 mod 2^64 for odd n.
inline Limb n0_of(Limb n) {
  Limb x = n;  // correct to 3 bits; each step doubles
  for (int i = 0; i < 5; ++i) x *= 2 - n * x;
  return 0 - x;
}

// a + b + *carry, with the carry out in *carry (0 or 1); a - b - *borrow likewise. Written on
// plain limbs (the compilers turn the comparisons into flag reads, without branches), which
// keeps the values in registers where 128-bit sums would go through the stack.
inline Limb add_carry(Limb a, Limb b, Limb* carry) {
  const Limb s = a + b;
  const Limb c1 = s < a;
  const Limb s2 = s + *carry;
  *carry = c1 | (s2 < s);
  return s2;
}
inline Limb sub_borrow(Limb a, Limb b, Limb* borrow) {
  const Limb d = a - b;
  const Limb b1 = a < b;
  const Limb d2 = d - *borrow;
  *borrow = b1 | (d < *borrow);
  return d2;
}

// r = (carry:t) - n when non-negative, else t, chosen by a mask; d is scratch of n limbs (it may
// be r when r does not alias t).
inline void final_sub(Limb* r, const Limb* t, Limb carry, const Limb* n, size_t len, Limb* d) {
  Limb borrow = 0;
  for (size_t i = 0; i < len; ++i) d[i] = sub_borrow(t[i], n[i], &borrow);
  Limb keep_t = 0 - ((~carry & borrow) & 1);
  __asm__("" : "+r"(keep_t));
  for (size_t i = 0; i < len; ++i) r[i] = (t[i] & keep_t) | (d[i] & ~keep_t);
}

// t[0..1] += c (a two-limb accumulator top).
inline void add_top(Limb* t, Limb c) {
  Limb carry = 0;
  t[0] = add_carry(t[0], c, &carry);
  t[1] += carry;
}

// r = a * b / R mod n (a, b < n; r may alias either). t: scratch of 2n + 2 limbs.
template <RowFn Row>
void mul(Limb* r, const Limb* a, const Limb* b, const Limb* n, Limb n0, size_t len, Limb* t) {
  std::memset(t, 0, sizeof(Limb) * (2 * len + 2));
  // Row i accumulates at offset i, so the running value never needs shifting down.
  for (size_t i = 0; i < len; ++i) {
    Limb* ti = t + i;
    add_top(ti + len, Row(ti, a, len, b[i]));
    add_top(ti + len, Row(ti, n, len, ti[0] * n0));
  }
  final_sub(r, t + len, t[2 * len], n, len, r);
}

// r = t / R mod n for t of 2n limbs (destroyed) below n * R.
template <RowFn Row>
void reduce(Limb* r, Limb* t, const Limb* n, Limb n0, size_t len) {
  Limb carry = 0;  // out of limb i + len, owed to limb i + len + 1
  for (size_t i = 0; i < len; ++i) {
    const Limb c = Row(t + i, n, len, t[i] * n0);
    t[i + len] = add_carry(t[i + len], c, &carry);
  }
  final_sub(r, t + len, carry, n, len, r);
}

// t[0 .. 2 len) = 2 t + the squares a[i]^2 at limb 2i: turns the sum of the cross products of a
// square (which twice over stays below a^2) into the square.
inline void double_add_squares(Limb* t, const Limb* a, size_t len) {
  Limb top = 0;
  for (size_t i = 0; i < 2 * len; ++i) {
    const Limb v = t[i];
    t[i] = (v << 1) | top;
    top = v >> 63;
  }
  Limb carry = 0;
  for (size_t i = 0; i < len; ++i) {
    const unsigned __int128 sq = static_cast<unsigned __int128>(a[i]) * a[i];
    t[2 * i] = add_carry(t[2 * i], static_cast<Limb>(sq), &carry);
    t[2 * i + 1] = add_carry(t[2 * i + 1], static_cast<Limb>(sq >> 64), &carry);
  }
}

#if defined(__x86_64__)
// double_add_squares on the BMI2/ADX chains: the doubling down CF, the squares down OF.
void double_add_squares_adx(Limb* t, const Limb* a, size_t len);
#endif

// The doubling pass that goes with a row primitive.
template <RowFn Row>
inline void double_add_squares_for(Limb* t, const Limb* a, size_t len) {
#if defined(__x86_64__)
  if constexpr (Row == &row_adx) {
    double_add_squares_adx(t, a, len);
    return;
  }
#endif
  double_add_squares(t, a, len);
}

// r = a^2 / R mod n: the cross products once, doubled, plus the squares, then one reduction.
template <RowFn Row>
void sqr(Limb* r, const Limb* a, const Limb* n, Limb n0, size_t len, Limb* t) {
  std::memset(t, 0, sizeof(Limb) * (2 * len + 2));
  for (size_t i = 0; i + 1 < len; ++i) t[i + len] = Row(t + 2 * i + 1, a + i + 1, len - i - 1, a[i]);
  double_add_squares_for<Row>(t, a, len);
  reduce<Row>(r, t, n, n0, len);
}

// The kernels of one row primitive.
struct Kernels {
  void (*mul)(Limb*, const Limb*, const Limb*, const Limb*, Limb, size_t, Limb*);
  void (*sqr)(Limb*, const Limb*, const Limb*, Limb, size_t, Limb*);
  void (*reduce)(Limb*, Limb*, const Limb*, Limb, size_t);
};

const Kernels& kernels();

}  // namespace ov::bn::mont64
