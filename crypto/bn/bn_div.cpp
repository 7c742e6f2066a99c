// crypto/bn/bn_div.cpp: long division (BN_div: public values on 64-bit limbs, values marked
// constant-time on 32-bit words with a fixed amount of work), and division and remainder by one
// word.
// SPDX-License-Identifier: Apache-2.0
#include <cstring>

#include "crypto/bn/bn_local.h"
#include "crypto/bn/bn_words64.h"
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

using words64::Limb;

// r[0 .. n] = a[0 .. n) << s, 0 <= s < 64.
void shift_left_limbs(Limb* r, const Limb* a, size_t n, int s) {
  Limb carry = 0;
  for (size_t i = 0; i < n; ++i) {
    const Limb v = a[i];
    r[i] = (v << s) | carry;
    carry = s == 0 ? 0 : v >> (64 - s);
  }
  r[n] = carry;
}

// Stores limbs x[0 .. n) >> s (0 <= s < 64) into r with the sign neg (dropped for zero).
[[nodiscard]] bool store_limbs(BIGNUM* r, const Limb* x, size_t n, int s, int neg) {
  if (!grow(r, words64::words_of(n))) return false;
  Limb* d = words64::limbs_of(r->d);
  for (size_t i = 0; i < n; ++i) {
    const Limb hi = i + 1 < n ? x[i + 1] : 0;
    d[i] = s == 0 ? x[i] : (x[i] >> s) | (hi << (64 - s));
  }
  r->top = words64::words_of(n);
  bn_correct_top(r);
  r->neg = r->top != 0 ? neg : 0;
  return true;
}

// Long division on 64-bit limbs for |num| >= |divisor| > 0 (values public): Knuth's algorithm D
// with the divisor normalised so that its top limb has its top bit set, each quotient limb
// estimated from the top two divisor limbs (at most one add-back follows).
int div_limbs(BIGNUM* dv, BIGNUM* rem, const BIGNUM* num, const BIGNUM* divisor, BN_CTX* ctx) {
  using namespace words64;
  const int num_neg = num->neg;
  const int quot_neg = num->neg ^ divisor->neg;
  const size_t m = static_cast<size_t>(num->top + 1) / 2;
  const size_t n = static_cast<size_t>(divisor->top + 1) / 2;
  BnFrame frame(ctx);
  BIGNUM* t = frame.get();
  if (t == nullptr || !grow(t, words_of(3 * m + n + 4))) return 0;
  Limb* vn = limbs_of(t->d);     // n limbs (+1 for the shift's carry, which is 0)
  Limb* un = vn + n + 1;         // m + 1 limbs
  Limb* q = un + m + 1;          // m - n + 1 limbs
  Limb* buf = q + (m - n + 1);   // m limbs, for an odd word count
  size_t len = 0;
  const Limb* pv = limb_view(divisor, buf, &len);
  const int s = __builtin_clzll(pv[n - 1]);
  shift_left_limbs(vn, pv, n, s);
  const Limb* pu = limb_view(num, buf, &len);
  shift_left_limbs(un, pu, m, s);

  const Kernels& k = kernels();
  const Limb d0 = vn[n - 1];
  const Limb d1 = n >= 2 ? vn[n - 2] : 0;
  for (size_t j = m - n + 1; j-- > 0;) {
    Limb* w = un + j;  // the window w[0 .. n], whose top n limbs are below vn
    const Limb x = w[n];
    const Limb y = w[n - 1];
    const Limb z = n >= 2 ? w[n - 2] : 0;
    Limb qhat;
    unsigned __int128 rhat;
    if (x == d0) {
      qhat = ~Limb{0};
      rhat = static_cast<unsigned __int128>(y) + d0;
    } else {
      const unsigned __int128 xy = (static_cast<unsigned __int128>(x) << 64) | y;
      qhat = k.div_2by1(x, y, d0);
      rhat = xy - static_cast<unsigned __int128>(qhat) * d0;
    }
    while ((rhat >> 64) == 0 &&
           static_cast<unsigned __int128>(qhat) * d1 > ((rhat << 64) | z)) {
      --qhat;
      rhat += d0;
    }
    const Limb borrow = k.submul(w, vn, n, qhat);
    const Limb top = w[n];
    w[n] = top - borrow;
    if (top < borrow) {
      --qhat;
      w[n] += add_n(w, w, vn, n);
    }
    q[j] = qhat;
  }
  if (dv != nullptr && !store_limbs(dv, q, m - n + 1, 0, quot_neg)) return 0;
  if (rem != nullptr && !store_limbs(rem, un, n, s, num_neg)) return 0;
  return 1;
}

}  // namespace

// Public values divide on 64-bit limbs; values marked constant-time take the 32-bit word form
// whose work depends only on the lengths.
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
  if (!consttime) return div_limbs(dv, rem, num, divisor, holder.get());
  BnFrame frame(holder.get());
  DivScratch scratch{frame.get(), frame.get(), frame.get(), frame.get(),
                     (BN_BITS2 - BN_num_bits(divisor) % BN_BITS2) % BN_BITS2};
  if (scratch.q == nullptr) return 0;
  return div_ct(dv, rem, num, divisor, scratch);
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
