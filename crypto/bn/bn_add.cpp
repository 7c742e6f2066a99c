// crypto/bn/bn_add.cpp: signed and unsigned addition and subtraction.
// SPDX-License-Identifier: Apache-2.0
#include <utility>

#include "crypto/bn/bn_local.h"
#include "crypto/internal/err_put.h"

extern "C" OV_API int BN_uadd(BIGNUM* r, const BIGNUM* a, const BIGNUM* b) {
  if (a->top < b->top) std::swap(a, b);
  const int max = a->top;
  const int min = b->top;
  if (bn_wexpand(r, max + 1) == nullptr) return 0;
  // r may be a or b: every word is read before the same index is written.
  BN_ULONG carry = bn_add_words(r->d, a->d, b->d, min);
  for (int i = min; i < max; ++i) {
    const BN_ULONG t = a->d[i] + carry;
    carry = (t < carry) ? 1 : 0;
    r->d[i] = t;
  }
  r->d[max] = carry;
  r->top = max + static_cast<int>(carry);
  r->neg = 0;
  return 1;
}

extern "C" OV_API int BN_usub(BIGNUM* r, const BIGNUM* a, const BIGNUM* b) {
  const int max = a->top;
  const int min = b->top;
  if (max < min || BN_ucmp(a, b) < 0) {
    OV_ERR(BN, BN_USUB, ARG2_LT_ARG3);
    return 0;
  }
  if (bn_wexpand(r, max) == nullptr) return 0;
  BN_ULONG borrow = bn_sub_words(r->d, a->d, b->d, min);
  for (int i = min; i < max; ++i) {
    const BN_ULONG t = a->d[i];
    r->d[i] = t - borrow;
    borrow = (t < borrow) ? 1 : 0;
  }
  r->top = max;
  r->neg = 0;
  bn_correct_top(r);
  return 1;
}

namespace {

// r = a + b, or a - b when `subtract` (a plus b with its sign flipped).
int add_signed(BIGNUM* r, const BIGNUM* a, const BIGNUM* b, bool subtract) {
  if ((a->neg == b->neg) != subtract) {
    // The terms have equal signs: the magnitudes add, the sign is a's.
    const int neg = a->neg;
    if (!BN_uadd(r, a, b)) return 0;
    r->neg = r->top != 0 ? neg : 0;
    return 1;
  }
  // Different signs: subtract the smaller magnitude from the larger, keep the larger's sign.
  const int cmp = BN_ucmp(a, b);
  if (cmp == 0) return BN_set_word(r, 0);
  const int neg = cmp > 0 ? a->neg : (subtract ? !b->neg : b->neg);
  if (!BN_usub(r, cmp > 0 ? a : b, cmp > 0 ? b : a)) return 0;
  r->neg = r->top != 0 ? neg : 0;
  return 1;
}

}  // namespace

extern "C" OV_API int BN_add(BIGNUM* r, const BIGNUM* a, const BIGNUM* b) {
  return add_signed(r, a, b, false);
}

extern "C" OV_API int BN_sub(BIGNUM* r, const BIGNUM* a, const BIGNUM* b) {
  return add_signed(r, a, b, true);
}
