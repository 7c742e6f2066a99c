// crypto/bn/bn_gf2m.cpp: arithmetic in GF(2^m) with elements as BIGNUMs whose bits are the
// coefficients of polynomials over GF(2), reduced by a trinomial or pentanomial given either as
// a BIGNUM or as its exponent array (decreasing, ending in 0 then -1).
// SPDX-License-Identifier: Apache-2.0
#include <orvane/bn.h>
#include <orvane/err.h>

#include <cstdint>

#include "crypto/bn/bn_local.h"
#include "crypto/internal/err_put.h"
#include "crypto/internal/gf2m_words.h"

namespace {

using ov::bn::BnFrame;
using ov::bn::CtxHolder;

// Multiplies, squares, inverts, divides, raises to powers, takes roots and solves z^2 + z = a for
// binary polynomials modulo p. The functions that take p as a BIGNUM mostly turn it into an
// exponent array and call their _arr counterpart; inversion and division go the other way, since
// Euclid's algorithm needs p itself as a polynomial. Products and squares are first built at full
// length in a scratch BIGNUM, then folded by BN_GF2m_mod_arr, so the result may be one of the
// operands. The array size here fits five exponents and the closing -1.
constexpr int kMaxTerms = 6;

// The 64-bit carry-less product of two words: four-bit windows of a over a table of b.
uint64_t clmul_1x1(BN_ULONG a, BN_ULONG b) {
  // With 29 bits left, a table entry, b64 times a polynomial of degree 3 at most, stays within 32
  // bits.
  const uint64_t b64 = b & 0x1fffffffU;  // top three bits handled below
  uint64_t tab[16];
  tab[0] = 0;
  tab[1] = b64;
  for (int i = 2; i < 16; i += 2) {
    // An even index is its half times x, and the odd one after it adds b64 once more: tab[6] =
    // tab[3] << 1, tab[7] = tab[6] ^ b64.
    tab[i] = tab[i / 2] << 1;
    tab[i + 1] = tab[i] ^ b64;
  }
  uint64_t r = 0;
  // The windows of a go from the highest down, so each earlier one is moved up four bits before
  // the next is added.
  for (int s = 28; s >= 0; s -= 4) r = (r << 4) ^ tab[(a >> s) & 0xf];
  // The three top bits of b, each one a shifted copy of a.
  const uint64_t a64 = a;
  if (b & 0x20000000U) r ^= a64 << 29;
  if (b & 0x40000000U) r ^= a64 << 30;
  if (b & 0x80000000U) r ^= a64 << 31;
  return r;
}

// r[0..4) = (a1 x + a0) * (b1 x + b0) with one Karatsuba step.
void clmul_2x2(BN_ULONG* r, BN_ULONG a1, BN_ULONG a0, BN_ULONG b1, BN_ULONG b0) {
  const uint64_t hi = clmul_1x1(a1, b1);
  const uint64_t lo = clmul_1x1(a0, b0);
  // The product of the sums contains hi and lo as well; XOR removes them, as addition and
  // subtraction are the same here, and leaves a1*b0 + a0*b1. With all four words 1, mid is 0 and
  // the result is x^2 + 1.
  const uint64_t mid = clmul_1x1(a0 ^ a1, b0 ^ b1) ^ hi ^ lo;
  r[0] = static_cast<BN_ULONG>(lo);
  r[1] = static_cast<BN_ULONG>(lo >> 32) ^ static_cast<BN_ULONG>(mid);
  r[2] = static_cast<BN_ULONG>(hi) ^ static_cast<BN_ULONG>(mid >> 32);
  r[3] = static_cast<BN_ULONG>(hi >> 32);
}

// Spreads the 16 low bits of w to the even bit positions of 32 bits.
BN_ULONG spread16(BN_ULONG w) {
  // Squaring over GF(2) has no cross terms, so it only moves bit i to bit 2i: 1011 (0xb) becomes
  // 1000101 (0x45).
  static constexpr BN_ULONG kSqr4[16] = {0x00, 0x01, 0x04, 0x05, 0x10, 0x11, 0x14, 0x15,
                                         0x40, 0x41, 0x44, 0x45, 0x50, 0x51, 0x54, 0x55};
  return kSqr4[w & 0xf] | kSqr4[(w >> 4) & 0xf] << 8 | kSqr4[(w >> 8) & 0xf] << 16 |
         kSqr4[(w >> 12) & 0xf] << 24;
}

int arr_degree(const int p[]) { return p[0]; }

}  // namespace

extern "C" OV_API int BN_GF2m_add(BIGNUM* r, const BIGNUM* a, const BIGNUM* b) {
  // at is the longer operand, whose extra words are copied unchanged. r may be a or b, because
  // r->top is set only after both loops have read the old lengths.
  const BIGNUM* at = a->top >= b->top ? a : b;
  const BIGNUM* bt = a->top >= b->top ? b : a;
  if (!ov::bn::grow(r, at->top)) return 0;
  int i = 0;
  for (; i < bt->top; ++i) r->d[i] = at->d[i] ^ bt->d[i];
  for (; i < at->top; ++i) r->d[i] = at->d[i];
  r->top = at->top;
  r->neg = 0;
  // Equal leading words cancel, so the length can shrink, down to zero when a equals b.
  bn_correct_top(r);
  return 1;
}

extern "C" OV_API int BN_GF2m_mod_arr(BIGNUM* r, const BIGNUM* a, const int p[]) {
  if (p[0] == 0) {  // the polynomial 1: everything reduces to 0
    BN_zero(r);
    return 1;
  }
  // The folding works in place on r, so a different a is copied first and stays unchanged.
  if (a != r) {
    if (!ov::bn::grow(r, a->top)) return 0;
    for (int j = 0; j < a->top; ++j) r->d[j] = a->d[j];
    r->top = a->top;
  }
  r->neg = 0;
  BN_ULONG* z = r->d;
  const int dN = p[0] / BN_BITS2;
  // Fold every word above the degree's word onto the lower words.
  for (int j = r->top - 1; j > dN;) {
    // j stays put after a fold: when p[0] - p[k] is below 32, part of zz lands back in word j,
    // which must be folded again until it is zero.
    BN_ULONG zz = z[j];
    if (zz == 0) {
      --j;
      continue;
    }
    z[j] = 0;
    for (int k = 1; p[k] != 0 && p[k] != -1; ++k) {
      // Modulo p, x^p[0] equals the sum of the lower terms, so a bit moves down by p[0] - p[k] for
      // each of them. For exponents 163 and 7 that is 156 bits: nw = 4 and d0 = 28, so zz >> 28
      // goes to word j - 4 and zz << 4 to word j - 5.
      const int n = p[0] - p[k];
      const int d0 = n % BN_BITS2, d1 = BN_BITS2 - d0;
      const int nw = n / BN_BITS2;
      z[j - nw] ^= zz >> d0;
      // With d0 = 0 the word moves whole, and a shift by d1 = 32 would be undefined.
      if (d0 != 0) z[j - nw - 1] ^= zz << d1;
    }
    // The constant term.
    const int n = p[0];
    const int d0 = n % BN_BITS2, d1 = BN_BITS2 - d0;
    const int nw = n / BN_BITS2;
    // nw equals dN here and j is above dN, so j - nw - 1 is never negative.
    z[j - nw] ^= zz >> d0;
    if (d0 != 0) z[j - nw - 1] ^= zz << d1;
  }
  // The bits of the top word at and above the degree.
  while (dN < r->top) {
    const int d0 = p[0] % BN_BITS2;
    // For degree 163, dN = 5 and d0 = 3: zz takes the bits from 163 up and word 5 keeps its low
    // three. The loop repeats because a middle term close to the degree can push bits back above
    // it; a value shorter than dN + 1 words is already reduced.
    const BN_ULONG zz = z[dN] >> d0;
    if (zz == 0) break;
    const int d1 = BN_BITS2 - d0;
    if (d0 != 0)
      z[dN] = (z[dN] << d1) >> d1;
    else
      z[dN] = 0;
    z[0] ^= zz;  // the constant term
    for (int k = 1; p[k] != 0 && p[k] != -1; ++k) {
      const int nw = p[k] / BN_BITS2;
      const int s0 = p[k] % BN_BITS2;
      z[nw] ^= zz << s0;
      const BN_ULONG tmp = s0 != 0 ? zz >> (BN_BITS2 - s0) : 0;
      // When p[k] lies in word dN, s0 is below d0 and nothing spills over, so the test keeps the
      // write from reaching word dN + 1, which may lie past the end of r.
      if (tmp != 0) z[nw + 1] ^= tmp;
    }
  }
  bn_correct_top(r);
  return 1;
}

// Returns the number of entries, counting the closing -1 when there is room for it, or 0 if a is
// zero or has no constant term. x^4 + x + 1 (0x13) gives 4, 1, 0, -1 and returns 4.
extern "C" OV_API int BN_GF2m_poly2arr(const BIGNUM* a, int p[], int max) {
  int k = 0;
  if (BN_is_zero(a)) return 0;
  for (int i = a->top - 1; i >= 0; --i) {
    const BN_ULONG w = a->d[i];
    if (w == 0) continue;
    for (int j = BN_BITS2 - 1; j >= 0; --j) {
      if (w & (static_cast<BN_ULONG>(1) << j)) {
        // Terms past max are counted but not stored, so a result above max tells the caller that
        // the array was too short.
        if (k < max) p[k] = BN_BITS2 * i + j;
        ++k;
      }
    }
  }
  // A reduction polynomial needs its constant term.
  if (!BN_is_bit_set(a, 0)) return 0;
  if (k < max) {
    p[k] = -1;
    ++k;
  }
  return k;
}

extern "C" OV_API int BN_GF2m_arr2poly(const int p[], BIGNUM* a) {
  BN_zero(a);
  for (int i = 0; p[i] != -1; ++i) {
    if (!BN_set_bit(a, p[i])) return 0;
    // Exponent 0 is the last term, so the array is not read beyond it.
    if (p[i] == 0) break;
  }
  return 1;
}

namespace {

// The exponent array of a polynomial argument, or false with BN reason 106 queued.
bool to_arr(const BIGNUM* p, int arr[kMaxTerms], int func) {
  const int n = BN_GF2m_poly2arr(p, arr, kMaxTerms);
  // 0 means a zero polynomial or one without a constant term; a count above kMaxTerms means some
  // exponents were not stored.
  if (n == 0 || n > kMaxTerms) {
    ERR_put_error(ERR_LIB_BN, func, BN_R_INVALID_LENGTH, __FILE__, __LINE__);
    return false;
  }
  return true;
}

}  // namespace

extern "C" OV_API int BN_GF2m_mod(BIGNUM* r, const BIGNUM* a, const BIGNUM* p) {
  int arr[kMaxTerms];
  if (!to_arr(p, arr, BN_F_BN_GF2M_MOD)) return 0;
  return BN_GF2m_mod_arr(r, a, arr);
}

extern "C" OV_API int BN_GF2m_mod_mul_arr(BIGNUM* r, const BIGNUM* a, const BIGNUM* b,
                                          const int p[], BN_CTX* ctx_in) {
  // Only the same pointer takes this shortcut; equal values in two BIGNUMs go through the general
  // product, with the same result.
  if (a == b) return BN_GF2m_mod_sqr_arr(r, a, p, ctx_in);
  CtxHolder h(ctx_in);
  if (h.get() == nullptr) return 0;
  BnFrame f(h.get());
  BIGNUM* s = f.get();
  if (s == nullptr) return 0;
  const int n = a->top > b->top ? a->top : b->top;
  if (n <= ov::bn::kGf2mKernelWords) {
    // Both operands padded to n words for the run-time selected kernel.
    BN_ULONG x[ov::bn::kGf2mKernelWords] = {}, y[ov::bn::kGf2mKernelWords] = {};
    for (int i = 0; i < a->top; ++i) x[i] = a->d[i];
    for (int i = 0; i < b->top; ++i) y[i] = b->d[i];
    // The kernel writes raw words to s->d, so all 2 * n must be allocated first. It sets each of
    // them, hence no clearing here, unlike the long path below.
    if (!ov::bn::grow(s, 2 * n)) return 0;
    ov::bn::gf2m_mul_words_ct(s->d, x, y, n);
    s->top = 2 * n;
    s->neg = 0;
    bn_correct_top(s);
    return BN_GF2m_mod_arr(r, s, p);
  }
  // Long operands: word products combined in 2 x 2 Karatsuba steps.
  const int zlen = a->top + b->top + 4;
  if (!ov::bn::grow(s, zlen)) return 0;
  s->top = zlen;
  for (int i = 0; i < zlen; ++i) s->d[i] = 0;
  for (int j = 0; j < b->top; j += 2) {
    const BN_ULONG y0 = b->d[j];
    // An odd length is padded with a zero high word.
    const BN_ULONG y1 = j + 1 == b->top ? 0 : b->d[j + 1];
    for (int i = 0; i < a->top; i += 2) {
      const BN_ULONG x0 = a->d[i];
      const BN_ULONG x1 = i + 1 == a->top ? 0 : a->d[i + 1];
      BN_ULONG zz[4];
      clmul_2x2(zz, x1, x0, y1, y0);
      for (int k = 0; k < 4; ++k) s->d[i + j + k] ^= zz[k];
    }
  }
  s->neg = 0;
  bn_correct_top(s);
  return BN_GF2m_mod_arr(r, s, p);
}

extern "C" OV_API int BN_GF2m_mod_sqr_arr(BIGNUM* r, const BIGNUM* a, const int p[],
                                          BN_CTX* ctx_in) {
  CtxHolder h(ctx_in);
  if (h.get() == nullptr) return 0;
  BnFrame f(h.get());
  BIGNUM* s = f.get();
  if (s == nullptr) return 0;
  if (!ov::bn::grow(s, 2 * a->top)) return 0;
  for (int i = a->top - 1; i >= 0; --i) {
    // Each word becomes two, its upper half filling the odd one; spread16 masks off the upper bits
    // itself in the line below.
    s->d[2 * i + 1] = spread16(a->d[i] >> 16);
    s->d[2 * i] = spread16(a->d[i]);
  }
  s->top = 2 * a->top;
  s->neg = 0;
  bn_correct_top(s);
  return BN_GF2m_mod_arr(r, s, p);
}

extern "C" OV_API int BN_GF2m_mod_mul(BIGNUM* r, const BIGNUM* a, const BIGNUM* b,
                                      const BIGNUM* p, BN_CTX* ctx) {
  int arr[kMaxTerms];
  if (!to_arr(p, arr, BN_F_BN_GF2M_MOD_MUL)) return 0;
  return BN_GF2m_mod_mul_arr(r, a, b, arr, ctx);
}

extern "C" OV_API int BN_GF2m_mod_sqr(BIGNUM* r, const BIGNUM* a, const BIGNUM* p, BN_CTX* ctx) {
  int arr[kMaxTerms];
  if (!to_arr(p, arr, BN_F_BN_GF2M_MOD_SQR)) return 0;
  return BN_GF2m_mod_sqr_arr(r, a, arr, ctx);
}

// Inversion by the extended Euclidean algorithm on polynomials: keeps b * a = u and
// c * a = v (mod p) while the degrees of u and v fall.
extern "C" OV_API int BN_GF2m_mod_inv(BIGNUM* r, const BIGNUM* a, const BIGNUM* p,
                                      BN_CTX* ctx_in) {
  CtxHolder h(ctx_in);
  if (h.get() == nullptr) return 0;
  BnFrame f(h.get());
  BIGNUM *b = f.get(), *c = f.get(), *u = f.get(), *v = f.get(), *t = f.get();
  if (t == nullptr) return 0;
  // Starts with u = a mod p, b = 1 and v = p, c = 0, which satisfy both relations.
  if (!BN_GF2m_mod(u, a, p) || BN_copy(v, p) == nullptr || !BN_one(b)) return 0;
  BN_zero(c);
  // a is a multiple of p, so it has no inverse.
  if (BN_is_zero(u)) {
    ERR_put_error(ERR_LIB_BN, BN_F_BN_GF2M_MOD_INV, BN_R_NO_INVERSE, __FILE__, __LINE__);
    return 0;
  }
  while (!BN_is_one(u)) {
    if (BN_is_zero(u)) {  // a and p share a factor
      ERR_put_error(ERR_LIB_BN, BN_F_BN_GF2M_MOD_INV, BN_R_NO_INVERSE, __FILE__, __LINE__);
      return 0;
    }
    // Shifting v by the length difference lines up the leading bits, so adding it cancels the top
    // term of u. The swap keeps u the longer one, and b and c must move with u and v to keep the
    // relations true.
    int j = BN_num_bits(u) - BN_num_bits(v);
    if (j < 0) {
      BN_swap(u, v);
      BN_swap(b, c);
      j = -j;
    }
    if (!BN_lshift(t, v, j) || !BN_GF2m_add(u, u, t)) return 0;
    // The same step on the cofactors. For a = x and p = x^2 + x + 1, u goes x, then x + 1 after a
    // swap, then 1, while b goes 1, x, x + 1; indeed x(x + 1) = x^2 + x = 1 mod p.
    if (!BN_lshift(t, c, j) || !BN_GF2m_add(b, b, t)) return 0;
  }
  return BN_GF2m_mod(r, b, p);
}

extern "C" OV_API int BN_GF2m_mod_inv_arr(BIGNUM* r, const BIGNUM* a, const int p[],
                                          BN_CTX* ctx_in) {
  CtxHolder h(ctx_in);
  if (h.get() == nullptr) return 0;
  BnFrame f(h.get());
  BIGNUM* poly = f.get();
  // The inversion needs p as a polynomial, so the array is expanded into a scratch BIGNUM that
  // lives as long as this frame.
  if (poly == nullptr || !BN_GF2m_arr2poly(p, poly)) return 0;
  return BN_GF2m_mod_inv(r, a, poly, h.get());
}

extern "C" OV_API int BN_GF2m_mod_div(BIGNUM* r, const BIGNUM* y, const BIGNUM* x,
                                      const BIGNUM* p, BN_CTX* ctx_in) {
  CtxHolder h(ctx_in);
  if (h.get() == nullptr) return 0;
  BnFrame f(h.get());
  BIGNUM* xi = f.get();
  // Division is multiplication by the inverse of x, so it fails whenever x has none, zero
  // included.
  if (xi == nullptr || !BN_GF2m_mod_inv(xi, x, p, h.get())) return 0;
  return BN_GF2m_mod_mul(r, y, xi, p, h.get());
}

extern "C" OV_API int BN_GF2m_mod_div_arr(BIGNUM* r, const BIGNUM* y, const BIGNUM* x,
                                          const int p[], BN_CTX* ctx_in) {
  CtxHolder h(ctx_in);
  if (h.get() == nullptr) return 0;
  BnFrame f(h.get());
  BIGNUM* poly = f.get();
  if (poly == nullptr || !BN_GF2m_arr2poly(p, poly)) return 0;
  return BN_GF2m_mod_div(r, y, x, poly, h.get());
}

extern "C" OV_API int BN_GF2m_mod_exp_arr(BIGNUM* r, const BIGNUM* a, const BIGNUM* b,
                                          const int p[], BN_CTX* ctx_in) {
  CtxHolder h(ctx_in);
  if (h.get() == nullptr) return 0;
  BnFrame f(h.get());
  BIGNUM *u = f.get(), *acc = f.get();
  if (acc == nullptr || !BN_GF2m_mod_arr(u, a, p)) return 0;
  if (!BN_one(acc)) return 0;
  // Goes through b from its top bit: square for each bit, multiply by u for each set one. For b =
  // 5 (101) acc runs u, u^2, u^4 * u = u^5. With b = 0 the loop is skipped and acc stays 1.
  for (int i = BN_num_bits(b) - 1; i >= 0; --i) {
    if (!BN_GF2m_mod_sqr_arr(acc, acc, p, h.get())) return 0;
    if (BN_is_bit_set(b, i) && !BN_GF2m_mod_mul_arr(acc, acc, u, p, h.get())) return 0;
  }
  // Modulo the polynomial 1 the only residue is 0, yet an empty loop would leave 1.
  if (arr_degree(p) == 0) BN_zero(acc);
  return BN_copy(r, acc) != nullptr;
}

extern "C" OV_API int BN_GF2m_mod_exp(BIGNUM* r, const BIGNUM* a, const BIGNUM* b,
                                      const BIGNUM* p, BN_CTX* ctx) {
  int arr[kMaxTerms];
  if (!to_arr(p, arr, BN_F_BN_GF2M_MOD_EXP)) return 0;
  return BN_GF2m_mod_exp_arr(r, a, b, arr, ctx);
}

// sqrt(a) = a^(2^(m-1)): squaring is a bijection of GF(2^m) of order m.
extern "C" OV_API int BN_GF2m_mod_sqrt_arr(BIGNUM* r, const BIGNUM* a, const int p[],
                                           BN_CTX* ctx_in) {
  if (p[0] == 0) {
    BN_zero(r);
    return 1;
  }
  CtxHolder h(ctx_in);
  if (h.get() == nullptr) return 0;
  BnFrame f(h.get());
  BIGNUM* u = f.get();
  if (u == nullptr || !BN_GF2m_mod_arr(u, a, p)) return 0;
  // For p = x^4 + x + 1 and a = x, three squarings give x^2, x + 1 and x^2 + 1; squaring that once
  // more gives x^4 + 1 = x. This relies on p being irreducible, and the cost grows with the
  // degree.
  for (int i = 0; i < p[0] - 1; ++i)
    if (!BN_GF2m_mod_sqr_arr(u, u, p, h.get())) return 0;
  return BN_copy(r, u) != nullptr;
}

extern "C" OV_API int BN_GF2m_mod_sqrt(BIGNUM* r, const BIGNUM* a, const BIGNUM* p,
                                       BN_CTX* ctx) {
  int arr[kMaxTerms];
  if (!to_arr(p, arr, BN_F_BN_GF2M_MOD_SQRT)) return 0;
  return BN_GF2m_mod_sqrt_arr(r, a, arr, ctx);
}

// z with z^2 + z = a: the half-trace for odd m, otherwise a randomized search through
// z = sum of rho^(2^i) a^(2^j) (the generic construction of IEEE P1363 A.4.7).
extern "C" OV_API int BN_GF2m_mod_solve_quad_arr(BIGNUM* r, const BIGNUM* a_, const int p[],
                                                 BN_CTX* ctx_in) {
  CtxHolder h(ctx_in);
  if (h.get() == nullptr) return 0;
  BN_CTX* ctx = h.get();
  BnFrame f(ctx);
  BIGNUM *a = f.get(), *z = f.get(), *w = f.get(), *rho = f.get(), *w2 = f.get(), *t = f.get();
  if (t == nullptr || !BN_GF2m_mod_arr(a, a_, p)) return 0;
  const int m = p[0];
  // z = 0 solves the equation for a = 0, so no search is needed.
  if (BN_is_zero(a)) {
    BN_zero(r);
    return 1;
  }
  if (m & 1) {
    if (BN_copy(z, a) == nullptr) return 0;
    // Each round makes z = z^4 + a, which builds the sum of a^(4^i) for i from 0 to (m - 1) / 2.
    // For m = 3, z = a^4 + a and z^2 + z = a^4 + a^2, which equals a exactly when a + a^2 + a^4 =
    // 0.
    for (int i = 1; i <= (m - 1) / 2; ++i) {
      if (!BN_GF2m_mod_sqr_arr(z, z, p, ctx) || !BN_GF2m_mod_sqr_arr(z, z, p, ctx) ||
          !BN_GF2m_add(z, z, a))
        return 0;
    }
  } else {
    int count = 0;
    do {
      if (!BN_rand(rho, m, 0, 0) || !BN_GF2m_mod_arr(rho, rho, p)) return 0;
      BN_zero(z);
      if (BN_copy(w, rho) == nullptr) return 0;
      for (int i = 1; i <= m - 1; ++i) {
        // w2 is the square of the old w; it is used both in the term added to z and in the next w,
        // so it must be computed before w changes.
        if (!BN_GF2m_mod_sqr_arr(z, z, p, ctx) || !BN_GF2m_mod_sqr_arr(w2, w, p, ctx)) return 0;
        if (!BN_GF2m_mod_mul_arr(t, w2, a, p, ctx) || !BN_GF2m_add(z, z, t)) return 0;
        if (!BN_GF2m_add(w, w2, rho)) return 0;
      }
      // w is now the trace of rho. If it is 0, z does not solve the equation, so another rho is
      // drawn, up to 50 in all.
      ++count;
    } while (BN_is_zero(w) && count < 50);
    if (BN_is_zero(w)) {
      ERR_put_error(ERR_LIB_BN, BN_F_BN_GF2M_MOD_SOLVE_QUAD_ARR, BN_R_TOO_MANY_ITERATIONS,
                    __FILE__, __LINE__);
      return 0;
    }
  }
  // About half of the field's elements have no solution, and neither branch above notices that, so
  // z is checked by putting it back into the equation. When z is a solution, z + 1 is the other
  // one; only z is returned.
  if (!BN_GF2m_mod_sqr_arr(w, z, p, ctx) || !BN_GF2m_add(w, z, w)) return 0;
  if (BN_GF2m_cmp(w, a) != 0) {
    ERR_put_error(ERR_LIB_BN, BN_F_BN_GF2M_MOD_SOLVE_QUAD_ARR, BN_R_NO_SOLUTION, __FILE__,
                  __LINE__);
    return 0;
  }
  return BN_copy(r, z) != nullptr;
}

extern "C" OV_API int BN_GF2m_mod_solve_quad(BIGNUM* r, const BIGNUM* a, const BIGNUM* p,
                                             BN_CTX* ctx) {
  int arr[kMaxTerms];
  if (!to_arr(p, arr, BN_F_BN_GF2M_MOD_SOLVE_QUAD)) return 0;
  return BN_GF2m_mod_solve_quad_arr(r, a, arr, ctx);
}
