// crypto/bn/bn_div.cpp: long division (BN_div, with a constant-time path), and division and
// remainder by one word.
// SPDX-License-Identifier: Apache-2.0
#include <cstring>

#include "crypto/bn/bn_local.h"
#include "crypto/internal/err_put.h"

namespace ov::bn {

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
  BIGNUM* u = frame.get();
  BIGNUM* v = frame.get();
  BIGNUM* tmp = frame.get();
  BIGNUM* q = frame.get();
  if (q == nullptr) return 0;

  const int num_neg = num->neg;
  const int quot_neg = num->neg ^ divisor->neg;
  const int shift = (BN_BITS2 - BN_num_bits(divisor) % BN_BITS2) % BN_BITS2;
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
