// crypto/bn/bn_mul.cpp: multiplication. BN_mul runs operands of 4 words and more on the 64-bit
// limb layer (bn_words64.h); shorter ones take the word forms below: Comba for 8 by 8 words,
// Karatsuba for balanced operands of 16 words and more (the part-recursive form when the longer
// one is not a power of two), and schoolbook otherwise. The word internals stay for their
// callers, with scratch from the pool.
// SPDX-License-Identifier: Apache-2.0
#include <cstring>
#include <utility>

#include "crypto/bn/bn_local.h"
#include "crypto/bn/bn_words64.h"

namespace {

void zero_words(BN_ULONG* r, int n) {
  if (n > 0) std::memset(r, 0, sizeof(BN_ULONG) * static_cast<size_t>(n));
}

// Adds the carry word c into r[0 .. n); the caller knows the sum fits.
void propagate(BN_ULONG* r, int n, BN_ULONG c) {
  for (int i = 0; c != 0 && i < n; ++i) {
    r[i] += c;
    c = r[i] < c ? 1 : 0;
  }
}

// Karatsuba on two full operands of n words: r[0 .. 2n); t is scratch of 4n words.
// With a = a0 + a1*B^h and b = b0 + b1*B^h, the middle term is
//   a0*b1 + a1*b0 = a0*b0 + a1*b1 + (a0 - a1)*(b1 - b0).
void karatsuba(BN_ULONG* r, const BN_ULONG* a, const BN_ULONG* b, int n, BN_ULONG* t) {
  if (n == 8) {
    bn_mul_comba8(r, a, b);
    return;
  }
  if (n == 4) {
    bn_mul_comba4(r, a, b);
    return;
  }
  if (n < ov::bn::kMulRecursiveWords || (n & 1) != 0) {
    bn_mul_normal(r, a, n, b, n);
    return;
  }
  const int h = n / 2;
  const int c1 = bn_cmp_words(a, a + h, h);
  const int c2 = bn_cmp_words(b + h, b, h);
  if (c1 >= 0) {
    bn_sub_words(t, a, a + h, h);
  } else {
    bn_sub_words(t, a + h, a, h);
  }
  if (c2 >= 0) {
    bn_sub_words(t + h, b + h, b, h);
  } else {
    bn_sub_words(t + h, b, b + h, h);
  }
  const bool zero = c1 == 0 || c2 == 0;
  const bool neg = (c1 < 0) != (c2 < 0);
  BN_ULONG* mid = t + n;
  if (!zero) karatsuba(mid, t, t + h, h, t + 2 * n);
  karatsuba(r, a, b, h, t + 2 * n);
  karatsuba(r + n, a + h, b + h, h, t + 2 * n);

  BN_ULONG c = bn_add_words(t, r, r + n, n);
  if (zero) {
    // the difference product is 0
  } else if (neg) {
    c -= bn_sub_words(t, t, mid, n);
  } else {
    c += bn_add_words(t, t, mid, n);
  }
  c += bn_add_words(r + h, r + h, t, n);
  propagate(r + h + n, h, c);
}

}  // namespace

void bn_mul_normal(BN_ULONG* r, const BN_ULONG* a, int na, const BN_ULONG* b, int nb) {
  if (na < nb) {
    std::swap(a, b);
    std::swap(na, nb);
  }
  // The shorter operand b drives the outer loop.
  if (nb <= 0) {
    zero_words(r, na);
    return;
  }
  r[na] = bn_mul_words(r, a, na, b[0]);
  for (int j = 1; j < nb; ++j) r[na + j] = bn_mul_add_words(r + j, a, na, b[j]);
}

void bn_mul_low_normal(BN_ULONG* r, const BN_ULONG* a, const BN_ULONG* b, int n) {
  if (n <= 0) return;
  bn_mul_words(r, a, n, b[0]);
  for (int i = 1; i < n; ++i) bn_mul_add_words(r + i, a, n - i, b[i]);
}

void bn_mul_recursive(BN_ULONG* r, const BN_ULONG* a, const BN_ULONG* b, int n2, int dna,
                      int dnb, BN_ULONG* t) {
  if (dna == 0 && dnb == 0) {
    karatsuba(r, a, b, n2, t);
    return;
  }
  // Short operands are zero-extended to n2 words in the scratch space.
  BN_ULONG* pa = t;
  BN_ULONG* pb = t + n2;
  std::memcpy(pa, a, sizeof(BN_ULONG) * static_cast<size_t>(n2 + dna));
  zero_words(pa + n2 + dna, -dna);
  std::memcpy(pb, b, sizeof(BN_ULONG) * static_cast<size_t>(n2 + dnb));
  zero_words(pb + n2 + dnb, -dnb);
  karatsuba(r, pa, pb, n2, t + 2 * n2);
}

void bn_mul_part_recursive(BN_ULONG* r, const BN_ULONG* a, const BN_ULONG* b, int n, int tna,
                           int tnb, BN_ULONG* t) {
  // a = a0 + a1*B^n with a0 of n words and a1 of tna words (likewise b).
  const int c1 = bn_cmp_part_words(a, a + n, tna, n - tna);
  const int c2 = bn_cmp_part_words(b + n, b, tnb, tnb - n);
  if (c1 >= 0) {
    bn_sub_part_words(t, a, a + n, tna, n - tna);
  } else {
    bn_sub_part_words(t, a + n, a, tna, tna - n);
  }
  if (c2 > 0) {
    bn_sub_part_words(t + n, b + n, b, tnb, tnb - n);
  } else {
    bn_sub_part_words(t + n, b, b + n, tnb, n - tnb);
  }
  const bool zero = c1 == 0 || c2 == 0;
  const bool neg = (c1 < 0) != (c2 < 0);
  BN_ULONG* mid = t + 2 * n;
  if (!zero) karatsuba(mid, t, t + n, n, t + 4 * n);
  karatsuba(r, a, b, n, t + 4 * n);
  // The high product a1*b1 has at most tna + tnb words; the rest of r is zero.
  zero_words(r + 2 * n, 2 * n);
  if (tna > 0 && tnb > 0) bn_mul_normal(r + 2 * n, a + n, tna, b + n, tnb);

  BN_ULONG c = bn_add_words(t, r, r + 2 * n, 2 * n);
  if (zero) {
    // the difference product is 0
  } else if (neg) {
    c -= bn_sub_words(t, t, mid, 2 * n);
  } else {
    c += bn_add_words(t, t, mid, 2 * n);
  }
  c += bn_add_words(r + n, r + n, t, 2 * n);
  propagate(r + 3 * n, n, c);
}

void bn_mul_low_recursive(BN_ULONG* r, const BN_ULONG* a, const BN_ULONG* b, int n2,
                          BN_ULONG* t) {
  if (n2 < ov::bn::kMulRecursiveWords) {
    bn_mul_low_normal(r, a, b, n2);
    return;
  }
  karatsuba(t, a, b, n2, t + 2 * n2);
  std::memcpy(r, t, sizeof(BN_ULONG) * static_cast<size_t>(n2));
}

void bn_mul_high(BN_ULONG* r, const BN_ULONG* a, const BN_ULONG* b, const BN_ULONG* /*l*/,
                 int n2, BN_ULONG* t) {
  karatsuba(t, a, b, n2, t + 2 * n2);
  std::memcpy(r, t + n2, sizeof(BN_ULONG) * static_cast<size_t>(n2));
}

namespace ov::bn {

// rr = |a| * |b| on 64-bit limbs; rr overlaps neither.
bool mul_limbs(BIGNUM* rr, const BIGNUM* a, const BIGNUM* b, BnFrame& frame) {
  using namespace words64;
  if (a->top < b->top) std::swap(a, b);
  const size_t na = static_cast<size_t>(a->top + 1) / 2;
  const size_t nb = static_cast<size_t>(b->top + 1) / 2;
  BIGNUM* t = frame.get();
  if (t == nullptr || !grow(t, words_of(na + nb + scratch_limbs(na))) ||
      !grow(rr, words_of(na + nb)))
    return false;
  Limb* buf = limbs_of(t->d);
  size_t la = 0;
  size_t lb = 0;
  const Limb* pa = limb_view(a, buf, &la);
  const Limb* pb = limb_view(b, buf + na, &lb);
  kernels().mul(limbs_of(rr->d), pa, la, pb, lb, buf + na + nb);
  return true;
}

}  // namespace ov::bn

extern "C" OV_API int BN_mul(BIGNUM* r, const BIGNUM* a, const BIGNUM* b, BN_CTX* ctx) {
  const int al = a->top;
  const int bl = b->top;
  if (al == 0 || bl == 0) {
    BN_zero(r);
    return 1;
  }
  ov::bn::CtxHolder holder(ctx);
  if (holder.get() == nullptr) return 0;
  ov::bn::BnFrame frame(holder.get());
  BIGNUM* rr = (r == a || r == b) ? frame.get() : r;
  if (rr == nullptr) return 0;
  const int top = al + bl;
  const int diff = al - bl;

  if (al >= ov::bn::kMulLimbWords && bl >= ov::bn::kMulLimbWords) {
    if (!ov::bn::mul_limbs(rr, a, b, frame)) return 0;
  } else if (al == 8 && bl == 8) {
    if (bn_wexpand(rr, 16) == nullptr) return 0;
    bn_mul_comba8(rr->d, a->d, b->d);
  } else if (al >= ov::bn::kMulRecursiveWords && bl >= ov::bn::kMulRecursiveWords &&
             diff >= -1 && diff <= 1) {
    // j: the largest power of two not above the longer length.
    const int longer = al > bl ? al : bl;
    const int j = 1 << (BN_num_bits_word(static_cast<BN_ULONG>(longer)) - 1);
    BIGNUM* t = frame.get();
    if (t == nullptr || bn_wexpand(t, 8 * j) == nullptr) return 0;
    if (al > j || bl > j) {
      if (bn_wexpand(rr, 4 * j) == nullptr) return 0;
      bn_mul_part_recursive(rr->d, a->d, b->d, j, al - j, bl - j, t->d);
    } else {
      if (bn_wexpand(rr, 2 * j) == nullptr) return 0;
      bn_mul_recursive(rr->d, a->d, b->d, j, al - j, bl - j, t->d);
    }
  } else {
    if (bn_wexpand(rr, top) == nullptr) return 0;
    bn_mul_normal(rr->d, a->d, al, b->d, bl);
  }
  rr->top = top;
  rr->neg = a->neg ^ b->neg;
  bn_correct_top(rr);
  if (rr != r && BN_copy(r, rr) == nullptr) return 0;
  return 1;
}
