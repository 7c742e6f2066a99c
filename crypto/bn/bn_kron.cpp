// crypto/bn/bn_kron.cpp: the Kronecker symbol (a | b), by the binary algorithm.
// SPDX-License-Identifier: Apache-2.0
#include "crypto/bn/bn_local.h"

namespace {

// (-1)^((x^2 - 1) / 8) for x mod 8 (x odd); the even entries are not used with odd x.
constexpr int kTab[8] = {0, 1, 0, -1, 0, -1, 0, 1};

BN_ULONG lsw(const BIGNUM* a) { return a->top == 0 ? 0 : a->d[0]; }

}  // namespace

extern "C" OV_API int BN_kronecker(const BIGNUM* a, const BIGNUM* b, BN_CTX* ctx) {
  ov::bn::BnFrame frame(ctx);
  BIGNUM* A = frame.get();
  BIGNUM* B = frame.get();
  if (B == nullptr || BN_copy(A, a) == nullptr || BN_copy(B, b) == nullptr) return -2;
  // (a | 0) is 1 for a = +-1, else 0.
  if (BN_is_zero(B)) return BN_abs_is_word(A, 1) ? 1 : 0;
  if (!BN_is_odd(A) && !BN_is_odd(B)) return 0;
  // Take the powers of two out of b: (a | 2) = kTab[a mod 8] for odd a.
  int i = 0;
  while (!BN_is_bit_set(B, i)) ++i;
  if (!BN_rshift(B, B, i)) return -2;
  int ret = (i & 1) ? kTab[lsw(A) & 7] : 1;
  // (a | -1) is -1 for negative a.
  if (B->neg) {
    B->neg = 0;
    if (A->neg) ret = -ret;
  }
  // B is odd and positive from here on.
  for (;;) {
    if (BN_is_zero(A)) return BN_is_one(B) ? ret : 0;
    i = 0;
    while (!BN_is_bit_set(A, i)) ++i;
    if (!BN_rshift(A, A, i)) return -2;
    if (i & 1) ret *= kTab[lsw(B) & 7];
    // Reciprocity: a sign change when both are 3 mod 4 (for negative A, by its value).
    if (((A->neg ? ~lsw(A) : lsw(A)) & lsw(B) & 2) != 0) ret = -ret;
    // (A | B) = (B mod |A| | |A|).
    if (!BN_nnmod(B, B, A, ctx)) return -2;
    BN_swap(A, B);
    B->neg = 0;
  }
}
