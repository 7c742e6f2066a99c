// crypto/internal/bn_mont_words.h: Montgomery arithmetic on fixed-width word arrays, for the
// exponentiations whose exponent (and, in RSA, modulus) is secret. Lengths are public; no
// branch or memory index depends on the words. Shared by the bignum and RSA families.
// SPDX-License-Identifier: Apache-2.0
#pragma once

#include <cstddef>
#include <cstdint>

#include <orvane/bn.h>

namespace ov::bn {

// -n^-1 mod 2^32 for odd n (Newton's iteration, no branch).
BN_ULONG mont_n0(BN_ULONG n_low);

// A modulus prepared for the fixed-width routines: num words, R = 2^(32*num).
struct MontWords {
  const BN_ULONG* n = nullptr;
  int num = 0;
  BN_ULONG n0 = 0;
  uint64_t n0_64 = 0;  // -n^-1 mod 2^64, for the 64-bit limb kernels (even num)
  BN_ULONG* rr = nullptr;  // R^2 mod n, num words
  bool owns_rr = false;
};

// Fills m from the first num words of n (odd, top word non-zero) and computes R^2 mod n by
// doubling; false on allocation failure. Release with mont_words_free.
// CT: leaks only num.
[[nodiscard]] bool mont_words_init_ct(MontWords* m, const BN_ULONG* n, int num);
void mont_words_free(MontWords* m);
// Fills m with an R^2 mod n computed earlier (by mont_words_init_ct, or the constant-time set-up
// of a BN_MONT_CTX, whose RR holds num written words); rr stays the caller's.
void mont_words_borrow(MontWords* m, const BN_ULONG* n, int num, BN_ULONG* rr);

// r = a * b * R^-1 mod n; a < n, b < R. r may alias a or b. t: scratch of 2 * num + 4 words.
// An even num runs on 64-bit limbs (the processor's fastest row primitive), an odd one on words.
// CT: leaks only num.
void mont_mul_ct(BN_ULONG* r, const BN_ULONG* a, const BN_ULONG* b, const MontWords& m,
                 BN_ULONG* t);
// r = a^2 * R^-1 mod n, as mont_mul_ct(r, a, a) with the squaring kernel.
// CT: leaks only num.
void mont_sqr_ct(BN_ULONG* r, const BN_ULONG* a, const MontWords& m, BN_ULONG* t);
// r = t * R^-1 mod n for t (2 * num words, destroyed) below n * R.
// CT: leaks only num.
void mont_reduce_ct(BN_ULONG* r, BN_ULONG* t, const MontWords& m);
// r = x mod n for x of 2 * num words below n * R (x is kept). t: scratch of 4 * num + 4 words.
// CT: leaks only num.
void mod_words_ct(BN_ULONG* r, const BN_ULONG* x, const MontWords& m, BN_ULONG* t);

// r = a^p mod n for a < n (num words) and the exponent p of pwords words, in fixed windows over
// all 32 * pwords bits with every table entry read at each step. false on allocation failure.
// CT: leaks only num and pwords.
[[nodiscard]] bool mod_exp_ct(BN_ULONG* r, const BN_ULONG* a, const BN_ULONG* p, int pwords,
                              const MontWords& m);

// The used length of d[0 .. n) (the index past the last non-zero word), counted with masks.
// CT: leaks only n (the result itself is secret).
int used_words_ct(const BN_ULONG* d, int n);

// Selects a (mask all ones) or b into r over num words.
inline void select_words(BN_ULONG* r, BN_ULONG mask, const BN_ULONG* a, const BN_ULONG* b,
                         int num) {
  for (int i = 0; i < num; ++i) r[i] = (a[i] & mask) | (b[i] & ~mask);
}

}  // namespace ov::bn
