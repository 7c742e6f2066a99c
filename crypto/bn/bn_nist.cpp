// crypto/bn/bn_nist.cpp: the five NIST primes and their fast reductions. A value below p^2 is
// folded as sums and differences of its 32-bit words (the generalized-Mersenne identities of
// each prime), then corrected by a few multiples of p; P-521 folds the bits above 521.
// SPDX-License-Identifier: Apache-2.0
#include <orvane/bn.h>

#include <cstdint>

#include "crypto/bn/bn_local.h"

namespace {

// Words are stored least significant first, the opposite of the index rows in the folding tables
// below. This is 2^192 - 2^64 - 1, so the borrow shows up as the fffffffe in word 2.
constexpr BN_ULONG kP192[] = {0xffffffff, 0xffffffff, 0xfffffffe, 0xffffffff, 0xffffffff,
                              0xffffffff};
constexpr BN_ULONG kP224[] = {0x00000001, 0x00000000, 0x00000000, 0xffffffff, 0xffffffff,
                              0xffffffff, 0xffffffff};
constexpr BN_ULONG kP256[] = {0xffffffff, 0xffffffff, 0xffffffff, 0x00000000, 0x00000000,
                              0x00000000, 0x00000001, 0xffffffff};
constexpr BN_ULONG kP384[] = {0xffffffff, 0x00000000, 0x00000000, 0xffffffff, 0xfffffffe,
                              0xffffffff, 0xffffffff, 0xffffffff, 0xffffffff, 0xffffffff,
                              0xffffffff, 0xffffffff};
// Sixteen full words give 512 bits and the top word 0x1ff adds the other 9.
constexpr BN_ULONG kP521[] = {0xffffffff, 0xffffffff, 0xffffffff, 0xffffffff, 0xffffffff,
                              0xffffffff, 0xffffffff, 0xffffffff, 0xffffffff, 0xffffffff,
                              0xffffffff, 0xffffffff, 0xffffffff, 0xffffffff, 0xffffffff,
                              0xffffffff, 0x000001ff};

// Wraps a word array as a BIGNUM without copying it. The const_cast only satisfies the field type:
// the words are constant, so nothing may write through the result. The top word must be nonzero,
// since top is set to N without normalizing.
template <size_t N>
BIGNUM static_prime(const BN_ULONG (&w)[N]) {
  return BIGNUM{const_cast<BN_ULONG*>(w), static_cast<int>(N), static_cast<int>(N), 0,
                BN_FLG_STATIC_DATA};
}

const BIGNUM kBn192 = static_prime(kP192);
const BIGNUM kBn224 = static_prime(kP224);
const BIGNUM kBn256 = static_prime(kP256);
const BIGNUM kBn384 = static_prime(kP384);
const BIGNUM kBn521 = static_prime(kP521);

// One term of a folding: coef times the words idx (most significant first; -1 is a zero word).
struct Term {
  int coef;
  // Rows shorter than 12 are filled with 0, which is a real word index and not Z, so fold must be
  // given the n that matches the row width.
  int idx[12];
};

constexpr int Z = -1;

// Since 2^192 = 2^64 + 1 (mod p), word 6 lands on words 0 and 2: that is the second row.
constexpr Term k192[] = {{1, {5, 4, 3, 2, 1, 0}},
                         {1, {Z, Z, 7, 6, 7, 6}},
                         {1, {9, 8, 9, 8, Z, Z}},
                         {1, {11, 10, 11, 10, 11, 10}}};
// 2^224 = 2^96 - 1 (mod p), so word 7 is added at word 3 and subtracted at word 0.
constexpr Term k224[] = {{1, {6, 5, 4, 3, 2, 1, 0}},
                         {1, {10, 9, 8, 7, Z, Z, Z}},
                         {1, {Z, 13, 12, 11, Z, Z, Z}},
                         {-1, {13, 12, 11, 10, 9, 8, 7}},
                         {-1, {Z, Z, Z, Z, 13, 12, 11}}};
// 2^256 = 2^224 - 2^192 - 2^96 + 1 (mod p): word 8 is added at words 7 and 0 and subtracted at
// words 6 and 3.
constexpr Term k256[] = {{1, {7, 6, 5, 4, 3, 2, 1, 0}},
                         {2, {15, 14, 13, 12, 11, Z, Z, Z}},
                         {2, {Z, 15, 14, 13, 12, Z, Z, Z}},
                         {1, {15, 14, Z, Z, Z, 10, 9, 8}},
                         {1, {8, 13, 15, 14, 13, 11, 10, 9}},
                         {-1, {10, 8, Z, Z, Z, 13, 12, 11}},
                         {-1, {11, 9, Z, Z, 15, 14, 13, 12}},
                         {-1, {12, Z, 10, 9, 8, 15, 14, 13}},
                         {-1, {13, Z, 11, 10, 9, Z, 15, 14}}};
// 2^384 = 2^128 + 2^96 - 2^32 + 1 (mod p): word 12 is added at words 0, 3 and 4 and subtracted at
// word 1.
constexpr Term k384[] = {{1, {11, 10, 9, 8, 7, 6, 5, 4, 3, 2, 1, 0}},
                         {2, {Z, Z, Z, Z, Z, 23, 22, 21, Z, Z, Z, Z}},
                         {1, {23, 22, 21, 20, 19, 18, 17, 16, 15, 14, 13, 12}},
                         {1, {20, 19, 18, 17, 16, 15, 14, 13, 12, 23, 22, 21}},
                         {1, {19, 18, 17, 16, 15, 14, 13, 12, 20, Z, 23, Z}},
                         {1, {Z, Z, Z, Z, 23, 22, 21, 20, Z, Z, Z, Z}},
                         {1, {Z, Z, Z, Z, Z, Z, 23, 22, 21, Z, Z, 20}},
                         {-1, {22, 21, 20, 19, 18, 17, 16, 15, 14, 13, 12, 23}},
                         {-1, {Z, Z, Z, Z, Z, Z, Z, 23, 22, 21, 20, Z}},
                         {-1, {Z, Z, Z, Z, Z, Z, Z, 23, 23, Z, Z, Z}}};

// r = a mod p for 0 <= a < p^2, p of n words, by the folding `terms`.
template <size_t T>
int fold(BIGNUM* r, const BIGNUM* a, const BIGNUM* p, const Term (&terms)[T], int n,
         BN_CTX* ctx) {
  // The tables index at most 2n words, and w holds 24, enough for n = 12; other input takes the
  // general division.
  if (BN_is_negative(a) || a->top > 2 * n) return BN_nnmod(r, a, p, ctx);
  if (BN_ucmp(a, p) < 0) return BN_copy(r, a) != nullptr;
  // The zero padding lets the tables read words above a->top. Working from this copy also lets r
  // be the same object as a.
  BN_ULONG w[24] = {};
  for (int i = 0; i < a->top; ++i) w[i] = a->d[i];
  // Signed 64-bit columns cannot overflow here, as each gathers only a few 32-bit words with
  // coefficients of at most 2.
  int64_t acc[12] = {};
  for (const Term& t : terms) {
    for (int i = 0; i < n; ++i) {
      const int src = t.idx[n - 1 - i];
      if (src != Z) acc[i] += t.coef * static_cast<int64_t>(w[src]);
    }
  }
  if (!ov::bn::grow(r, n + 1)) return 0;
  int64_t carry = 0;
  for (int i = 0; i < n; ++i) {
    const int64_t v = acc[i] + carry;
    r->d[i] = static_cast<BN_ULONG>(v);
    // Subtracting the low word first makes the division exact, so the carry rounds down for
    // negative v too: v = -1 stores 0xffffffff and carries -1.
    carry = (v - static_cast<int64_t>(static_cast<BN_ULONG>(v))) / (int64_t{1} << 32);
  }
  r->top = n;
  r->neg = 0;
  bn_correct_top(r);
  // The value is r + carry * 2^(32 n); carry is a small signed count.
  for (; carry > 0; --carry) {
    // 2^(32n) mod p = 2^(32n) - p: add it.
    BIGNUM* t = BN_CTX_get(ctx);
    if (t == nullptr || !BN_set_word(t, 1) || !BN_lshift(t, t, 32 * n) || !BN_sub(t, t, p) ||
        !BN_add(r, r, t))
      return 0;
  }
  // A negative carry removes the same residue, which may leave r below zero until the next loop.
  for (; carry < 0; ++carry) {
    BIGNUM* t = BN_CTX_get(ctx);
    if (t == nullptr || !BN_set_word(t, 1) || !BN_lshift(t, t, 32 * n) || !BN_sub(t, t, p) ||
        !BN_sub(r, r, t))
      return 0;
  }
  // This has to come before the comparison below, because BN_ucmp and BN_usub ignore the sign.
  while (BN_is_negative(r))
    if (!BN_add(r, r, p)) return 0;
  while (BN_ucmp(r, p) >= 0)
    if (!BN_usub(r, r, p)) return 0;
  return 1;
}

// Opens the frame that the BN_CTX_get calls in fold draw from. The holder is declared first, so it
// outlives the frame.
template <size_t T>
int fold_entry(BIGNUM* r, const BIGNUM* a, const BIGNUM* p, const Term (&terms)[T], int n,
               BN_CTX* ctx_in) {
  ov::bn::CtxHolder h(ctx_in);
  if (h.get() == nullptr) return 0;
  ov::bn::BnFrame f(h.get());
  return fold(r, a, p, terms, n, h.get());
}

}  // namespace

// These getters return pointers to shared static objects, which callers must neither modify nor
// free.
extern "C" OV_API const BIGNUM* BN_get0_nist_prime_192(void) { return &kBn192; }
extern "C" OV_API const BIGNUM* BN_get0_nist_prime_224(void) { return &kBn224; }
extern "C" OV_API const BIGNUM* BN_get0_nist_prime_256(void) { return &kBn256; }
extern "C" OV_API const BIGNUM* BN_get0_nist_prime_384(void) { return &kBn384; }
extern "C" OV_API const BIGNUM* BN_get0_nist_prime_521(void) { return &kBn521; }

// The modulus argument is ignored here and in the variants below; reduction is by the built-in
// prime.
extern "C" OV_API int BN_nist_mod_192(BIGNUM* r, const BIGNUM* a, const BIGNUM*, BN_CTX* ctx) {
  return fold_entry(r, a, &kBn192, k192, 6, ctx);
}
extern "C" OV_API int BN_nist_mod_224(BIGNUM* r, const BIGNUM* a, const BIGNUM*, BN_CTX* ctx) {
  return fold_entry(r, a, &kBn224, k224, 7, ctx);
}
extern "C" OV_API int BN_nist_mod_256(BIGNUM* r, const BIGNUM* a, const BIGNUM*, BN_CTX* ctx) {
  return fold_entry(r, a, &kBn256, k256, 8, ctx);
}
extern "C" OV_API int BN_nist_mod_384(BIGNUM* r, const BIGNUM* a, const BIGNUM*, BN_CTX* ctx) {
  return fold_entry(r, a, &kBn384, k384, 12, ctx);
}

// 2^521 = 1 (mod p): add the bits above 521 to the low 521 bits, fold the one carry back.
extern "C" OV_API int BN_nist_mod_521(BIGNUM* r, const BIGNUM* a, const BIGNUM*, BN_CTX* ctx_in) {
  if (BN_is_negative(a) || a->top > 2 * 17) return BN_nnmod(r, a, &kBn521, ctx_in);
  ov::bn::CtxHolder h(ctx_in);
  if (h.get() == nullptr) return 0;
  ov::bn::BnFrame f(h.get());
  BIGNUM* hi = f.get();
  if (hi == nullptr) return 0;
  // Such a value is at most 2^521 - 1, which is p itself, so the last step is enough to reduce it.
  if (BN_num_bits(a) <= 521) {
    if (BN_copy(r, a) == nullptr) return 0;
  } else {
    // The high part is taken before r is written, since r may be a. For a < p^2 both parts are
    // below 2^521, so the sum has at most 522 bits.
    if (!BN_rshift(hi, a, 521) || BN_copy(r, a) == nullptr || !BN_mask_bits(r, 521) ||
        !BN_uadd(r, r, hi))
      return 0;
    // The sum is at most 2^522 - 2, so after clearing bit 521 and adding 1 it is at most p, and no
    // second carry can arise.
    if (BN_is_bit_set(r, 521)) {
      if (!BN_clear_bit(r, 521) || !BN_add_word(r, 1)) return 0;
    }
  }
  // Only r = p is left to correct, and it becomes 0.
  if (BN_ucmp(r, &kBn521) >= 0 && !BN_usub(r, r, &kBn521)) return 0;
  return 1;
}
