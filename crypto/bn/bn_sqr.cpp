// crypto/bn/bn_sqr.cpp: squaring. From 4 words on BN_sqr runs on the 64-bit limb layer
// (bn_words64.h); the word forms remain: Comba for 4 and 8 words, Karatsuba squaring for powers
// of two from 16 words, and otherwise the schoolbook form that computes each cross product once.
// SPDX-License-Identifier: Apache-2.0
#include <cstring>

#include "crypto/bn/bn_local.h"
#include "crypto/bn/bn_words64.h"

namespace ov::bn {

bool sqr_limbs(BIGNUM* rr, const BIGNUM* a, BnFrame& frame) {
  using namespace words64;
  const size_t n = static_cast<size_t>(a->top + 1) / 2;
  BIGNUM* t = frame.get();
  if (t == nullptr || !grow(t, words_of(n + scratch_limbs(n))) || !grow(rr, words_of(2 * n)))
    return false;
  Limb* buf = limbs_of(t->d);
  size_t len = 0;
  const Limb* pa = limb_view(a, buf, &len);
  kernels().sqr(limbs_of(rr->d), pa, len, buf + n);
  return true;
}

}  // namespace ov::bn

void bn_sqr_normal(BN_ULONG* r, const BN_ULONG* a, int n, BN_ULONG* t) {
  const int max = 2 * n;
  std::memset(r, 0, sizeof(BN_ULONG) * static_cast<size_t>(max));
  // Cross products a[i]*a[j], i < j: row i is a[i] * a[i+1 .. n) at word 2i + 1.
  for (int i = 0; i + 1 < n; ++i) {
    r[i + n] = bn_mul_add_words(r + 2 * i + 1, a + i + 1, n - i - 1, a[i]);
  }
  bn_add_words(r, r, r, max);  // doubled: twice the cross sum stays below a^2
  bn_sqr_words(t, a, n);
  bn_add_words(r, r, t, max);
}

void bn_sqr_recursive(BN_ULONG* r, const BN_ULONG* a, int n2, BN_ULONG* t) {
  if (n2 == 4) {
    bn_sqr_comba4(r, a);
    return;
  }
  if (n2 == 8) {
    bn_sqr_comba8(r, a);
    return;
  }
  if (n2 < ov::bn::kMulRecursiveWords || (n2 & 1) != 0) {
    bn_sqr_normal(r, a, n2, t);
    return;
  }
  // a^2 = a0^2 + (a0^2 + a1^2 - (a0 - a1)^2) * B^h + a1^2 * B^n2.
  const int h = n2 / 2;
  const int c1 = bn_cmp_words(a, a + h, h);
  if (c1 >= 0) {
    bn_sub_words(t, a, a + h, h);
  } else {
    bn_sub_words(t, a + h, a, h);
  }
  BN_ULONG* mid = t + n2;
  if (c1 != 0) bn_sqr_recursive(mid, t, h, t + 2 * n2);
  bn_sqr_recursive(r, a, h, t + 2 * n2);
  bn_sqr_recursive(r + n2, a + h, h, t + 2 * n2);

  BN_ULONG c = bn_add_words(t, r, r + n2, n2);
  if (c1 != 0) c -= bn_sub_words(t, t, mid, n2);
  c += bn_add_words(r + h, r + h, t, n2);
  for (int i = h + n2; c != 0 && i < 2 * n2; ++i) {
    r[i] += c;
    c = r[i] < c ? 1 : 0;
  }
}

extern "C" OV_API int BN_sqr(BIGNUM* r, const BIGNUM* a, BN_CTX* ctx) {
  const int al = a->top;
  if (al <= 0) {
    BN_zero(r);
    return 1;
  }
  ov::bn::CtxHolder holder(ctx);
  if (holder.get() == nullptr) return 0;
  ov::bn::BnFrame frame(holder.get());
  BIGNUM* rr = (a != r) ? r : frame.get();
  BIGNUM* tmp = frame.get();
  if (rr == nullptr || tmp == nullptr) return 0;
  const int max = 2 * al;
  if (bn_wexpand(rr, max) == nullptr) return 0;

  if (al >= ov::bn::kMulLimbWords) {
    if (!ov::bn::sqr_limbs(rr, a, frame)) return 0;
  } else if (al == 4) {
    bn_sqr_comba4(rr->d, a->d);
  } else if (al == 8) {
    bn_sqr_comba8(rr->d, a->d);
  } else if (al >= ov::bn::kMulRecursiveWords && (al & (al - 1)) == 0) {
    if (bn_wexpand(tmp, 4 * al) == nullptr) return 0;
    bn_sqr_recursive(rr->d, a->d, al, tmp->d);
  } else {
    if (bn_wexpand(tmp, max) == nullptr) return 0;
    bn_sqr_normal(rr->d, a->d, al, tmp->d);
  }
  rr->neg = 0;
  // The top word of a below 65536 leaves the top word of the square zero.
  rr->top = max;
  bn_correct_top(rr);
  if (rr != r && BN_copy(r, rr) == nullptr) return 0;
  return 1;
}
