// crypto/bn/bn_div.cpp: long division (BN_div, with a constant-time path), and division and
// remainder by one word.
// SPDX-License-Identifier: Apache-2.0
#include <cstring>

#include "crypto/bn/bn_local.h"
#include "crypto/internal/ct.h"
#include "crypto/internal/err_put.h"

namespace ov::bn {

namespace {

// The used length of d[0 .. n): the index past the highest non-zero word.
// CT: reads all n words whatever their values; leaks only n.
int used_words_ct(const BN_ULONG* d, int n) {
  BN_ULONG top = 0;
  for (int i = 0; i < n; ++i) {
    const ct::Mask<BN_ULONG> nonzero = ~ct::is_zero(d[i]);
    top = nonzero.select(static_cast<BN_ULONG>(i + 1), top);
  }
  return static_cast<int>(top);
}

// (hi:lo) / d for hi < d. Written as the processor's 64-by-32-bit divide where there is one:
// compilers may put a test of the dividend's top half in front of a plain 64-bit division, to
// take a shorter divide when it is zero, and that is a branch on the value.
// CT: one divide instruction whatever the operands (its latency on the values is the
// processor's; the valgrind tests see no branch); leaks nothing else.
inline BN_ULONG div_2by1_ct(BN_ULONG hi, BN_ULONG lo, BN_ULONG d) {
#if defined(__x86_64__) || defined(__i386__)
  BN_ULONG q;
  BN_ULONG r;
  __asm__("divl %4" : "=a"(q), "=d"(r) : "a"(lo), "d"(hi), "rm"(d) : "cc");
  return q;
#else
  return static_cast<BN_ULONG>(((static_cast<BN_ULLONG>(hi) << 32) | lo) / d);
#endif
}

// r = a's n words shifted left by `shift` (0..31) bits into n + 1 words.
// CT: the same n steps whatever the words; leaks n and shift (the divisor's bit length, which
// the constant-time division shows anyway).
void shift_left_words_ct(BN_ULONG* r, const BN_ULONG* a, int n, int shift) {
  BN_ULONG carry = 0;
  for (int i = 0; i < n; ++i) {
    const BN_ULLONG t = static_cast<BN_ULLONG>(a[i]) << shift;
    r[i] = static_cast<BN_ULONG>(t) | carry;
    carry = static_cast<BN_ULONG>(t >> 32);
  }
  r[n] = carry;
}

// Stores words d[0 .. n) into r, trimmed to their used length, with neg applied unless the
// result is zero.
// CT: copies and scans all n words whatever their values; leaks n and, in r->top, the used
// length of the result.
[[nodiscard]] bool store_ct(BIGNUM* r, const BN_ULONG* d, int n, int neg) {
  if (bn_wexpand(r, n > 0 ? n : 1) == nullptr) return false;
  for (int i = 0; i < n; ++i) r->d[i] = d[i];
  r->top = used_words_ct(r->d, n);
  const ct::Mask<unsigned> nonzero = ~ct::is_zero(static_cast<unsigned>(r->top));
  r->neg = static_cast<int>(nonzero.select(static_cast<unsigned>(neg), 0u));
  return true;
}

// The pool temporaries of one division and the normalising shift.
struct DivScratch {
  BIGNUM* u;    // the shifted dividend, one word longer
  BIGNUM* v;    // the shifted divisor
  BIGNUM* tmp;  // a multiple of the divisor
  BIGNUM* q;    // the quotient words
  int shift;    // bits that put the divisor's top bit at the top of its word
};

// Long division for operands marked constant-time: the same algorithm as below, but the work
// depends only on the word counts of the operands (and the divisor's bit length): the quotient
// always has the full count of words, every quotient estimate takes both correction steps and
// every window takes the add-back, each applied through a mask.
// CT: leaks the word counts of num and divisor, the divisor's bit length, and the final lengths
// of the quotient and remainder in their `top` fields.
int div_ct(BIGNUM* dv, BIGNUM* rem, const BIGNUM* num, const BIGNUM* divisor,
           const DivScratch& s) {
  BIGNUM* u = s.u;
  BIGNUM* v = s.v;
  BIGNUM* tmp = s.tmp;
  BIGNUM* q = s.q;
  const int num_neg = num->neg;
  const int quot_neg = num->neg ^ divisor->neg;
  const int shift = s.shift;
  const int n = divisor->top;
  const int un = (num->top > n ? num->top : n) + 1;
  const int qn = un - n;
  if (bn_wexpand(v, n + 1) == nullptr || bn_wexpand(u, un + 1) == nullptr ||
      bn_wexpand(q, qn) == nullptr || bn_wexpand(tmp, n + 1) == nullptr)
    return 0;
  shift_left_words_ct(v->d, divisor->d, n, shift);  // the top word of the divisor has no carry out
  shift_left_words_ct(u->d, num->d, num->top, shift);
  for (int i = num->top + 1; i <= un; ++i) u->d[i] = 0;

  using Mask64 = ct::Mask<BN_ULLONG>;
  const BN_ULONG d0 = v->d[n - 1];
  const BN_ULONG d1 = n >= 2 ? v->d[n - 2] : 0;
  for (int j = qn - 1; j >= 0; --j) {
    BN_ULONG* w = u->d + j;
    const BN_ULONG z = n >= 2 ? w[n - 2] : 0;
    // The window's top word never exceeds d0. When it equals d0 the estimate is 0xffffffff
    // (the division is then run on a zeroed top word only to keep the same instructions).
    const BN_ULLONG xy = (static_cast<BN_ULLONG>(w[n]) << 32) | w[n - 1];
    const ct::Mask<BN_ULONG> top_is_d0 = ct::eq(w[n], d0);
    const BN_ULONG estimate = div_2by1_ct(w[n] & ~top_is_d0.value, w[n - 1], d0);
    BN_ULLONG qhat = top_is_d0.select(BN_MASK2, estimate);
    BN_ULLONG rhat = xy - qhat * d0;
    for (int step = 0; step < 2; ++step) {
      const Mask64 fits = ct::is_zero<BN_ULLONG>(rhat >> 32);
      const Mask64 too_big = ct::lt<BN_ULLONG>((rhat << 32) | z, qhat * d1);
      const BN_ULLONG m = (fits & too_big).value;
      qhat -= m & 1;
      rhat += m & d0;
    }
    const auto qw = static_cast<BN_ULONG>(qhat);
    tmp->d[n] = bn_mul_words(tmp->d, v->d, n, qw);
    const BN_ULONG borrow = bn_sub_words(w, w, tmp->d, n + 1);
    const BN_ULONG back = BN_ULONG{0} - borrow;
    for (int i = 0; i < n; ++i) tmp->d[i] = v->d[i] & back;
    w[n] += bn_add_words(w, w, tmp->d, n);
    q->d[j] = qw - borrow;
  }

  if (dv != nullptr && !store_ct(dv, q->d, qn, quot_neg)) return 0;
  if (rem != nullptr) {
    // The remainder is the low n words of the window, shifted back down.
    for (int i = 0; i < n; ++i) {
      const BN_ULLONG pair = (static_cast<BN_ULLONG>(i + 1 < n ? u->d[i + 1] : 0) << 32) | u->d[i];
      tmp->d[i] = static_cast<BN_ULONG>(pair >> shift);
    }
    if (!store_ct(rem, tmp->d, n, num_neg)) return 0;
  }
  return 1;
}

}  // namespace

// Knuth's algorithm D on normalised operands: the divisor is shifted so that its top word has
// its top bit set, and each quotient word is estimated from the top two divisor words, which
// leaves at most one add-back. The dividend gets one extra zero word on top so that every
// window starts below the divisor.
int div(BIGNUM* dv, BIGNUM* rem, const BIGNUM* num, const BIGNUM* divisor, BN_CTX* ctx,
        bool consttime) {
  if (BN_is_zero(divisor)) {
    OV_ERR(BN, BN_DIV, DIV_BY_ZERO);
    return 0;
  }
  if (!consttime && BN_ucmp(num, divisor) < 0) {
    if (rem != nullptr && BN_copy(rem, num) == nullptr) return 0;
    if (dv != nullptr) BN_zero(dv);
    return 1;
  }
  CtxHolder holder(ctx);
  if (holder.get() == nullptr) return 0;
  BnFrame frame(holder.get());
  DivScratch scratch{frame.get(), frame.get(), frame.get(), frame.get(),
                     (BN_BITS2 - BN_num_bits(divisor) % BN_BITS2) % BN_BITS2};
  if (scratch.q == nullptr) return 0;
  if (consttime) return div_ct(dv, rem, num, divisor, scratch);

  BIGNUM* u = scratch.u;
  BIGNUM* v = scratch.v;
  BIGNUM* tmp = scratch.tmp;
  BIGNUM* q = scratch.q;
  const int shift = scratch.shift;
  const int num_neg = num->neg;
  const int quot_neg = num->neg ^ divisor->neg;
  if (!BN_lshift(v, divisor, shift) || !BN_lshift(u, num, shift)) return 0;
  const int n = v->top;
  const int un = (u->top > n ? u->top : n) + 1;
  if (bn_wexpand(u, un) == nullptr) return 0;
  for (int i = u->top; i < un; ++i) u->d[i] = 0;
  const int qn = un - n;
  if (bn_wexpand(q, qn) == nullptr || bn_wexpand(tmp, n + 1) == nullptr) return 0;

  const BN_ULONG d0 = v->d[n - 1];
  const BN_ULONG d1 = n >= 2 ? v->d[n - 2] : 0;
  for (int j = qn - 1; j >= 0; --j) {
    BN_ULONG* w = u->d + j;  // the window w[0 .. n], whose top n words are below v
    const BN_ULONG x = w[n];
    const BN_ULONG y = w[n - 1];
    const BN_ULONG z = n >= 2 ? w[n - 2] : 0;
    BN_ULLONG qhat;
    BN_ULLONG rhat;
    if (x == d0) {
      qhat = BN_MASK2;
      rhat = static_cast<BN_ULLONG>(y) + d0;
    } else {
      const BN_ULLONG xy = (static_cast<BN_ULLONG>(x) << 32) | y;
      qhat = xy / d0;
      rhat = xy % d0;
    }
    while (rhat <= BN_MASK2 && qhat * d1 > ((rhat << 32) | z)) {
      qhat--;
      rhat += d0;
    }
    const auto qw = static_cast<BN_ULONG>(qhat);
    tmp->d[n] = bn_mul_words(tmp->d, v->d, n, qw);
    BN_ULONG qword = qw;
    if (bn_sub_words(w, w, tmp->d, n + 1) != 0) {
      qword--;
      w[n] += bn_add_words(w, w, v->d, n);
    }
    q->d[j] = qword;
  }

  if (dv != nullptr) {
    q->top = qn;
    q->neg = quot_neg;
    bn_correct_top(q);
    if (BN_copy(dv, q) == nullptr) return 0;
  }
  if (rem != nullptr) {
    u->top = n;
    u->neg = 0;
    bn_correct_top(u);
    if (!BN_rshift(rem, u, shift)) return 0;
    rem->neg = rem->top != 0 ? num_neg : 0;
  }
  return 1;
}

}  // namespace ov::bn

extern "C" OV_API int BN_div(BIGNUM* dv, BIGNUM* rem, const BIGNUM* num, const BIGNUM* divisor,
                             BN_CTX* ctx) {
  const bool consttime =
      BN_get_flags(num, BN_FLG_CONSTTIME) != 0 || BN_get_flags(divisor, BN_FLG_CONSTTIME) != 0;
  return ov::bn::div(dv, rem, num, divisor, ctx, consttime);
}

extern "C" OV_API BN_ULONG BN_div_word(BIGNUM* a, BN_ULONG w) {
  if (w == 0) return BN_MASK2;
  BN_ULONG ret = 0;
  for (int i = a->top - 1; i >= 0; --i) {
    const BN_ULLONG l = (static_cast<BN_ULLONG>(ret) << 32) | a->d[i];
    a->d[i] = static_cast<BN_ULONG>(l / w);
    ret = static_cast<BN_ULONG>(l % w);
  }
  bn_correct_top(a);
  return ret;
}

extern "C" OV_API BN_ULONG BN_mod_word(const BIGNUM* a, BN_ULONG w) {
  if (w == 0) return BN_MASK2;
  BN_ULLONG ret = 0;
  for (int i = a->top - 1; i >= 0; --i) ret = ((ret << 32) | a->d[i]) % w;
  return static_cast<BN_ULONG>(ret);
}
