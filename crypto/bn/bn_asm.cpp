// crypto/bn/bn_asm.cpp: the portable word kernels and Comba multipliers. Every inner loop of the
// bignum code runs on these; they work on 32-bit words with 64-bit intermediate products, so
// they are the same on 32-bit and 64-bit builds.
// SPDX-License-Identifier: Apache-2.0
#include "crypto/bn/bn_local.h"

namespace {

inline BN_ULONG lo(BN_ULLONG v) { return static_cast<BN_ULONG>(v); }
inline BN_ULONG hi(BN_ULLONG v) { return static_cast<BN_ULONG>(v >> 32); }

// A three-word column accumulator (c2:c1:c0) for the Comba products.
struct Acc {
  BN_ULONG c0 = 0, c1 = 0, c2 = 0;
  void mul_add(BN_ULONG a, BN_ULONG b) {
    const BN_ULLONG t = static_cast<BN_ULLONG>(a) * b;
    add(lo(t), hi(t));
  }
  // Adds 2*a*b (the cross terms of a square).
  void mul_add2(BN_ULONG a, BN_ULONG b) {
    const BN_ULLONG t = static_cast<BN_ULLONG>(a) * b;
    add(lo(t), hi(t));
    add(lo(t), hi(t));
  }
  void add(BN_ULONG l, BN_ULONG h) {
    const BN_ULLONG s0 = static_cast<BN_ULLONG>(c0) + l;
    c0 = lo(s0);
    const BN_ULLONG s1 = static_cast<BN_ULLONG>(c1) + h + hi(s0);
    c1 = lo(s1);
    c2 += hi(s1);
  }
  // Emits the finished column and shifts the accumulator down one word.
  BN_ULONG shift() {
    const BN_ULONG out = c0;
    c0 = c1;
    c1 = c2;
    c2 = 0;
    return out;
  }
};

template <int N>
void mul_comba(BN_ULONG* r, const BN_ULONG* a, const BN_ULONG* b) {
  Acc acc;
  for (int k = 0; k < 2 * N - 1; ++k) {
    const int i0 = k < N ? 0 : k - N + 1;
    const int i1 = k < N ? k : N - 1;
    for (int i = i0; i <= i1; ++i) acc.mul_add(a[i], b[k - i]);
    r[k] = acc.shift();
  }
  r[2 * N - 1] = acc.shift();
}

template <int N>
void sqr_comba(BN_ULONG* r, const BN_ULONG* a) {
  Acc acc;
  for (int k = 0; k < 2 * N - 1; ++k) {
    const int i0 = k < N ? 0 : k - N + 1;
    // Cross terms a[i]*a[k-i] with i < k-i appear twice; the square a[k/2]^2 once.
    for (int i = i0; 2 * i < k; ++i) acc.mul_add2(a[i], a[k - i]);
    if ((k & 1) == 0) acc.mul_add(a[k / 2], a[k / 2]);
    r[k] = acc.shift();
  }
  r[2 * N - 1] = acc.shift();
}

}  // namespace

extern "C" OV_API BN_ULONG bn_mul_add_words(BN_ULONG* rp, const BN_ULONG* ap, int num,
                                            BN_ULONG w) {
  BN_ULONG carry = 0;
  for (int i = 0; i < num; ++i) {
    const BN_ULLONG t = static_cast<BN_ULLONG>(ap[i]) * w + rp[i] + carry;
    rp[i] = lo(t);
    carry = hi(t);
  }
  return carry;
}

extern "C" OV_API BN_ULONG bn_mul_words(BN_ULONG* rp, const BN_ULONG* ap, int num, BN_ULONG w) {
  BN_ULONG carry = 0;
  for (int i = 0; i < num; ++i) {
    const BN_ULLONG t = static_cast<BN_ULLONG>(ap[i]) * w + carry;
    rp[i] = lo(t);
    carry = hi(t);
  }
  return carry;
}

extern "C" OV_API void bn_sqr_words(BN_ULONG* rp, const BN_ULONG* ap, int num) {
  for (int i = 0; i < num; ++i) {
    const BN_ULLONG t = static_cast<BN_ULLONG>(ap[i]) * ap[i];
    rp[2 * i] = lo(t);
    rp[2 * i + 1] = hi(t);
  }
}

// The low 32 bits of (h:l) / d; 0xffffffff for d = 0. Callers keep h < d so the quotient fits.
extern "C" OV_API BN_ULONG bn_div_words(BN_ULONG h, BN_ULONG l, BN_ULONG d) {
  if (d == 0) return BN_MASK2;
  const BN_ULLONG n = (static_cast<BN_ULLONG>(h) << 32) | l;
  return lo(n / d);
}

extern "C" OV_API BN_ULONG bn_add_words(BN_ULONG* rp, const BN_ULONG* ap, const BN_ULONG* bp,
                                        int num) {
  BN_ULLONG carry = 0;
  for (int i = 0; i < num; ++i) {
    const BN_ULLONG t = static_cast<BN_ULLONG>(ap[i]) + bp[i] + carry;
    rp[i] = lo(t);
    carry = t >> 32;
  }
  return static_cast<BN_ULONG>(carry);
}

extern "C" OV_API BN_ULONG bn_sub_words(BN_ULONG* rp, const BN_ULONG* ap, const BN_ULONG* bp,
                                        int num) {
  BN_ULONG borrow = 0;
  for (int i = 0; i < num; ++i) {
    const BN_ULLONG t = static_cast<BN_ULLONG>(ap[i]) - bp[i] - borrow;
    rp[i] = lo(t);
    borrow = static_cast<BN_ULONG>((t >> 32) & 1);
  }
  return borrow;
}

// r = a - b over cl common words plus |dl| words of only one operand: for dl < 0, b has -dl
// more words (a is taken as zero there); for dl > 0, a has dl more words. Returns the borrow.
extern "C" OV_API BN_ULONG bn_sub_part_words(BN_ULONG* r, const BN_ULONG* a, const BN_ULONG* b,
                                             int cl, int dl) {
  BN_ULONG borrow = bn_sub_words(r, a, b, cl);
  if (dl == 0) return borrow;
  r += cl;
  a += cl;
  b += cl;
  if (dl < 0) {
    for (int i = 0; i < -dl; ++i) {
      const BN_ULLONG t = BN_ULLONG{0} - b[i] - borrow;
      r[i] = lo(t);
      borrow = static_cast<BN_ULONG>((t >> 32) & 1);
    }
    return borrow;
  }
  for (int i = 0; i < dl; ++i) {
    const BN_ULLONG t = static_cast<BN_ULLONG>(a[i]) - borrow;
    r[i] = lo(t);
    borrow = static_cast<BN_ULONG>((t >> 32) & 1);
  }
  return borrow;
}

extern "C" OV_API void bn_mul_comba4(BN_ULONG* r, const BN_ULONG* a, const BN_ULONG* b) {
  mul_comba<4>(r, a, b);
}

extern "C" OV_API void bn_mul_comba8(BN_ULONG* r, const BN_ULONG* a, const BN_ULONG* b) {
  mul_comba<8>(r, a, b);
}

extern "C" OV_API void bn_sqr_comba4(BN_ULONG* r, const BN_ULONG* a) { sqr_comba<4>(r, a); }

extern "C" OV_API void bn_sqr_comba8(BN_ULONG* r, const BN_ULONG* a) { sqr_comba<8>(r, a); }
