// crypto/bn/bn_word.cpp: adding, subtracting and multiplying by one word, in place.
// SPDX-License-Identifier: Apache-2.0
#include "crypto/bn/bn_local.h"

// Adds, subtracts or multiplies a signed number by one unsigned word, in place. Adding and
// subtracting work on magnitudes: for a negative number each clears the sign, calls the other,
// then sets the sign again. So -3 + 5 becomes 3 - 5 = -2, which is flipped to 2. Only a carry out
// of the top word makes the number longer.
extern "C" OV_API int BN_add_word(BIGNUM* a, BN_ULONG w) {
  if (w == 0) return 1;
  if (BN_is_zero(a)) return BN_set_word(a, w);
  if (a->neg) {
    // -|a| + w = -(|a| - w)
    a->neg = 0;
    const int ok = BN_sub_word(a, w);
    if (!BN_is_zero(a)) a->neg = !a->neg;
    return ok;
  }
  int i = 0;
  for (; w != 0 && i < a->top; ++i) {
    a->d[i] += w;
    w = a->d[i] < w ? 1 : 0;
  }
  if (w != 0 && i == a->top) {
    if (bn_wexpand(a, a->top + 1) == nullptr) return 0;
    a->top++;
    a->d[i] = w;
  }
  return 1;
}

extern "C" OV_API int BN_sub_word(BIGNUM* a, BN_ULONG w) {
  if (w == 0) return 1;
  if (BN_is_zero(a)) {
    if (!BN_set_word(a, w)) return 0;
    a->neg = 1;
    return 1;
  }
  if (a->neg) {
    // -|a| - w = -(|a| + w)
    a->neg = 0;
    const int ok = BN_add_word(a, w);
    a->neg = 1;
    return ok;
  }
  if (a->top == 1 && a->d[0] < w) {
    a->d[0] = w - a->d[0];
    a->neg = 1;
    return 1;
  }
  // Needs no bound on i: the value is at least w here, so a higher non-zero word absorbs the
  // borrow.
  for (int i = 0; w != 0; ++i) {
    const BN_ULONG t = a->d[i];
    a->d[i] = t - w;
    w = t < w ? 1 : 0;
  }
  bn_correct_top(a);
  return 1;
}

extern "C" OV_API int BN_mul_word(BIGNUM* a, BN_ULONG w) {
  if (a->top == 0) return 1;
  if (w == 0) {
    BN_zero(a);
    return 1;
  }
  const BN_ULONG carry = bn_mul_words(a->d, a->d, a->top, w);
  if (carry != 0) {
    if (bn_wexpand(a, a->top + 1) == nullptr) return 0;
    a->d[a->top++] = carry;
  }
  return 1;
}
