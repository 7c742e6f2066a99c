// crypto/bn/bn_shift.cpp: shifts by one bit and by any number of bits. The sign is kept; the
// result may be the operand itself.
// SPDX-License-Identifier: Apache-2.0
#include "crypto/bn/bn_local.h"

extern "C" OV_API int BN_lshift1(BIGNUM* r, const BIGNUM* a) {
  const int top = a->top;
  const int neg = a->neg;
  if (bn_wexpand(r, top + 1) == nullptr) return 0;
  const BN_ULONG* ap = a->d;  // read after the growth: r may be a
  BN_ULONG* rp = r->d;
  BN_ULONG c = 0;
  for (int i = 0; i < top; ++i) {
    const BN_ULONG t = ap[i];
    rp[i] = (t << 1) | c;
    c = t >> (BN_BITS2 - 1);
  }
  rp[top] = c;
  r->top = top + static_cast<int>(c);
  r->neg = neg;
  return 1;
}

extern "C" OV_API int BN_rshift1(BIGNUM* r, const BIGNUM* a) {
  const int top = a->top;
  if (top == 0) {
    BN_zero(r);
    return 1;
  }
  const int neg = a->neg;
  if (r != a && bn_wexpand(r, top) == nullptr) return 0;
  const BN_ULONG* ap = a->d;
  BN_ULONG* rp = r->d;
  BN_ULONG c = 0;
  for (int i = top - 1; i >= 0; --i) {
    const BN_ULONG t = ap[i];
    rp[i] = (t >> 1) | c;
    c = t << (BN_BITS2 - 1);
  }
  r->top = top;
  r->neg = neg;
  bn_correct_top(r);
  return 1;
}

// A negative shift count is refused (it would index before the word array).
extern "C" OV_API int BN_lshift(BIGNUM* r, const BIGNUM* a, int n) {
  if (n < 0) return 0;
  const int top = a->top;
  if (top == 0) {
    BN_zero(r);
    return 1;
  }
  const int neg = a->neg;
  const int nw = n / BN_BITS2;
  const int lb = n % BN_BITS2;
  const int rb = BN_BITS2 - lb;
  // top + nw + 1 cannot overflow: top <= BN_MAX_WORDS and nw <= INT_MAX / 32.
  if (bn_wexpand(r, top + nw + 1) == nullptr) return 0;
  const BN_ULONG* f = a->d;  // read after the growth: r may be a
  BN_ULONG* t = r->d;
  // Descending, so that with r == a every word is read before it is overwritten.
  t[top + nw] = 0;
  if (lb == 0) {
    for (int i = top - 1; i >= 0; --i) t[nw + i] = f[i];
  } else {
    for (int i = top - 1; i >= 0; --i) {
      const BN_ULONG l = f[i];
      t[nw + i + 1] |= l >> rb;
      t[nw + i] = l << lb;
    }
  }
  for (int i = 0; i < nw; ++i) t[i] = 0;
  r->top = top + nw + 1;
  r->neg = neg;
  bn_correct_top(r);
  return 1;
}

extern "C" OV_API int BN_rshift(BIGNUM* r, const BIGNUM* a, int n) {
  if (n < 0) return 0;
  const int nw = n / BN_BITS2;
  const int rb = n % BN_BITS2;
  const int lb = BN_BITS2 - rb;
  if (a->top == 0 || nw >= a->top) {
    BN_zero(r);
    return 1;
  }
  const int neg = a->neg;
  const int j = a->top - nw;
  if (r != a && bn_wexpand(r, j) == nullptr) return 0;
  const BN_ULONG* f = a->d + nw;
  BN_ULONG* t = r->d;
  // Ascending, so that with r == a every word is read before it is overwritten.
  if (rb == 0) {
    for (int i = 0; i < j; ++i) t[i] = f[i];
  } else {
    BN_ULONG l = f[0];
    for (int i = 1; i < j; ++i) {
      const BN_ULONG low = l >> rb;
      l = f[i];
      t[i - 1] = low | (l << lb);
    }
    t[j - 1] = l >> rb;
  }
  r->top = j;
  r->neg = neg;
  bn_correct_top(r);
  return 1;
}
