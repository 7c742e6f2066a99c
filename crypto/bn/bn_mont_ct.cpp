// crypto/bn/bn_mont_ct.cpp: fixed-width Montgomery multiplication, reduction and the windowed
// exponentiation behind BN_mod_exp_mont_consttime and the RSA private operation. Every loop
// runs over public lengths; carries and the final subtraction are folded in with masks.
// SPDX-License-Identifier: Apache-2.0
#include <bit>
#include <cstring>

#include "crypto/bn/bn_local.h"
#include "crypto/bn/bn_mont64.h"
#include "crypto/internal/bn_mont_words.h"
#include "crypto/internal/ct.h"
#include "crypto/internal/mem.h"

namespace ov::bn {
namespace {

inline BN_ULONG lo(BN_ULLONG v) { return static_cast<BN_ULONG>(v); }
inline BN_ULONG hi(BN_ULLONG v) { return static_cast<BN_ULONG>(v >> 32); }

void zero(BN_ULONG* r, int n) { std::memset(r, 0, sizeof(BN_ULONG) * static_cast<size_t>(n)); }

// r = (carry:t) - n when that is non-negative, else t; (carry:t) < 2n.
void final_sub(BN_ULONG* r, const BN_ULONG* t, BN_ULONG carry, const BN_ULONG* n, int num,
               BN_ULONG* d) {
  const BN_ULONG borrow = bn_sub_words(d, t, n, num);
  // Keep t only when the subtraction borrowed past the carry word.
  const BN_ULONG keep_t = ct::barrier(static_cast<BN_ULONG>(0u - ((~carry & borrow) & 1u)));
  select_words(r, keep_t, t, d, num);
}

// Fixed window by exponent length in bits.
int ct_window(int bits) {
  if (bits > 937) return 6;
  if (bits > 306) return 5;
  if (bits > 89) return 4;
  if (bits > 22) return 3;
  return 1;
}

// Bits [k, k + w) of p (pwords words), zero beyond the end; k and w are public.
BN_ULONG window_bits(const BN_ULONG* p, int pwords, int k, int w) {
  BN_ULONG v = 0;
  for (int i = w - 1; i >= 0; --i) {
    const int bit = k + i;
    const BN_ULONG b = bit < 32 * pwords ? (p[bit / 32] >> (bit % 32)) & 1u : 0u;
    v = (v << 1) | b;
  }
  return v;
}

}  // namespace

int used_words_ct(const BN_ULONG* d, int n) {
  BN_ULONG top = 0;
  for (int i = 0; i < n; ++i) top = (~ct::is_zero(d[i])).select(static_cast<BN_ULONG>(i + 1), top);
  return static_cast<int>(top);
}

BN_ULONG mont_n0(BN_ULONG n_low) {
  // x = n is n^-1 mod 8 for odd n; each step doubles the correct low bits (3, 6, 12, 24, 48).
  BN_ULONG x = n_low;
  for (int i = 0; i < 4; ++i) x *= 2u - n_low * x;
  return 0u - x;
}

namespace {

using mont64::Limb;
Limb* limbs(BN_ULONG* p) { return reinterpret_cast<Limb*>(p); }
const Limb* limbs(const BN_ULONG* p) { return reinterpret_cast<const Limb*>(p); }
// The lowest 64-bit limb of n, read bytewise: word arrays need only the word's alignment.
Limb low_limb(const BN_ULONG* n) {
  Limb l;
  std::memcpy(&l, n, sizeof(l));
  return l;
}
bool wide(const MontWords& m) { return (m.num & 1) == 0; }

// The 32-bit form, for odd word counts.
void mont_mul_words(BN_ULONG* r, const BN_ULONG* a, const BN_ULONG* b, const MontWords& m,
                    BN_ULONG* t) {
  const int num = m.num;
  zero(t, num + 2);
  for (int i = 0; i < num; ++i) {
    // t += a * b[i], then add the multiple of n that clears the low word, and drop that word.
    BN_ULONG c = bn_mul_add_words(t, a, num, b[i]);
    BN_ULLONG s = static_cast<BN_ULLONG>(t[num]) + c;
    t[num] = lo(s);
    t[num + 1] = hi(s);
    const BN_ULONG q = t[0] * m.n0;
    c = bn_mul_add_words(t, m.n, num, q);
    s = static_cast<BN_ULLONG>(t[num]) + c;
    t[num] = lo(s);
    t[num + 1] += hi(s);
    std::memmove(t, t + 1, sizeof(BN_ULONG) * static_cast<size_t>(num + 1));
    t[num + 1] = 0;
  }
  // t < 2n: one masked subtraction. r never aliases the scratch, and a and b are done with.
  final_sub(r, t, t[num], m.n, num, r);
}

}  // namespace

void mont_mul_ct(BN_ULONG* r, const BN_ULONG* a, const BN_ULONG* b, const MontWords& m,
                 BN_ULONG* t) {
  if (!wide(m)) return mont_mul_words(r, a, b, m, t);
  mont64::kernels().mul(limbs(r), limbs(a), limbs(b), limbs(m.n), m.n0_64,
                        static_cast<size_t>(m.num / 2), limbs(t));
}

void mont_sqr_ct(BN_ULONG* r, const BN_ULONG* a, const MontWords& m, BN_ULONG* t) {
  if (!wide(m)) return mont_mul_words(r, a, a, m, t);
  mont64::kernels().sqr(limbs(r), limbs(a), limbs(m.n), m.n0_64, static_cast<size_t>(m.num / 2),
                        limbs(t));
}

void mont_reduce_ct(BN_ULONG* r, BN_ULONG* t, const MontWords& m) {
  const int num = m.num;
  if (wide(m)) {
    mont64::kernels().reduce(limbs(r), limbs(t), limbs(m.n), m.n0_64, static_cast<size_t>(num / 2));
    return;
  }
  BN_ULONG carry = 0;  // the carry out of word i + num, which belongs to word i + num + 1
  for (int i = 0; i < num; ++i) {
    const BN_ULONG c = bn_mul_add_words(t + i, m.n, num, t[i] * m.n0);
    const BN_ULLONG s = static_cast<BN_ULLONG>(t[i + num]) + c + carry;
    t[i + num] = lo(s);
    carry = hi(s);
  }
  final_sub(r, t + num, carry, m.n, num, r);
}

void mod_words_ct(BN_ULONG* r, const BN_ULONG* x, const MontWords& m, BN_ULONG* t) {
  const int num = m.num;
  std::memcpy(t, x, sizeof(BN_ULONG) * static_cast<size_t>(2 * num));
  mont_reduce_ct(r, t, m);               // x / R
  mont_mul_ct(r, r, m.rr, m, t + 2 * num);  // x / R * R^2 / R = x
}

bool mont_words_init_ct(MontWords* m, const BN_ULONG* n, int num) {
  m->n = n;
  m->num = num;
  m->n0 = mont_n0(n[0]);
  if ((num & 1) == 0) m->n0_64 = mont64::n0_of(low_limb(n));
  m->rr = static_cast<BN_ULONG*>(OV_MALLOC(sizeof(BN_ULONG) * static_cast<size_t>(2 * num)));
  if (m->rr == nullptr) return false;
  m->owns_rr = true;
  SecretMem scratch(sizeof(BN_ULONG) * static_cast<size_t>(2 * num + 4));
  if (!scratch.ok()) {
    mont_words_free(m);
    return false;
  }
  // R^2 mod n with 32 * num = j0 * 2^k (j0 odd): x = 2^(32 (num - 1)), below n, doubled
  // 32 + j0 times (each step reduced with one masked subtraction) is R 2^j0 mod n in
  // Montgomery form; k Montgomery squarings take it to R 2^(j0 2^k) = R^2 mod n.
  BN_ULONG* x = m->rr;
  BN_ULONG* d = m->rr + num;
  zero(x, num);
  x[num - 1] = 1;
  const int k = std::countr_zero(static_cast<unsigned>(32 * num));
  const int j0 = (32 * num) >> k;
  for (int step = 0; step < 32 + j0; ++step) {
    const BN_ULONG carry = x[num - 1] >> 31;
    for (int i = num - 1; i > 0; --i) x[i] = (x[i] << 1) | (x[i - 1] >> 31);
    x[0] <<= 1;
    final_sub(x, x, carry, n, num, d);
  }
  auto* t = reinterpret_cast<BN_ULONG*>(scratch.data());
  for (int i = 0; i < k; ++i) mont_sqr_ct(x, x, *m, t);
  ORVANE_cleanse(d, sizeof(BN_ULONG) * static_cast<size_t>(num));
  return true;
}

void mont_words_borrow(MontWords* m, const BN_ULONG* n, int num, BN_ULONG* rr) {
  m->n = n;
  m->num = num;
  m->n0 = mont_n0(n[0]);
  if ((num & 1) == 0) m->n0_64 = mont64::n0_of(low_limb(n));
  m->rr = rr;
  m->owns_rr = false;
}

void mont_words_free(MontWords* m) {
  if (m->rr != nullptr && m->owns_rr) {
    ORVANE_cleanse(m->rr, sizeof(BN_ULONG) * static_cast<size_t>(2 * m->num));
    OV_FREE(m->rr);
  }
  m->rr = nullptr;
}

bool mod_exp_ct(BN_ULONG* r, const BN_ULONG* a, const BN_ULONG* p, int pwords,
                const MontWords& m) {
  const int num = m.num;
  const int bits = 32 * pwords;
  const int w = ct_window(bits);
  const int entries = 1 << w;
  // The table holds every power a^0 .. a^(2^w - 1) in Montgomery form, word j of power i at
  // j * entries + i, so that the powers share cache lines; then the accumulator, one, a*R and
  // the multiplication scratch.
  const size_t table_words = static_cast<size_t>(entries) * static_cast<size_t>(num);
  const size_t total = table_words + 5 * static_cast<size_t>(num) + 4;
  SecretMem mem(sizeof(BN_ULONG) * total);
  if (!mem.ok()) return false;
  auto* table = reinterpret_cast<BN_ULONG*>(mem.data());
  BN_ULONG* acc = table + table_words;
  BN_ULONG* one = acc + num;
  BN_ULONG* pow = one + num;
  BN_ULONG* t = pow + num;

  zero(one, num);
  one[0] = 1;
  // The table is read in 64-bit units when the length allows (half the masked reads).
  const bool w64 = wide(m);
  const int units = w64 ? num / 2 : num;
  auto scatter = [&](const BN_ULONG* v, int i) {
    if (w64) {
      Limb* tab = limbs(table);
      for (int j = 0; j < units; ++j) tab[static_cast<size_t>(j) * entries + i] = limbs(v)[j];
      return;
    }
    for (int j = 0; j < units; ++j) table[static_cast<size_t>(j) * entries + i] = v[j];
  };
  // Reads entry g (secret) by touching every entry and keeping the one whose index matches.
  auto gather = [&](BN_ULONG* out, BN_ULONG g) {
    uint64_t mask[1 << 6];
    for (int i = 0; i < entries; ++i) mask[i] = ct::eq<uint64_t>(static_cast<uint64_t>(i), g).value;
    if (w64) {
      const Limb* tab = limbs(table);
      for (int j = 0; j < units; ++j) {
        const Limb* row = tab + static_cast<size_t>(j) * entries;
        Limb v = 0;
        for (int i = 0; i < entries; ++i) v |= row[i] & mask[i];
        limbs(out)[j] = v;
      }
      return;
    }
    for (int j = 0; j < units; ++j) {
      const BN_ULONG* row = table + static_cast<size_t>(j) * entries;
      BN_ULONG v = 0;
      for (int i = 0; i < entries; ++i) v |= row[i] & static_cast<BN_ULONG>(mask[i]);
      out[j] = v;
    }
  };

  mont_mul_ct(acc, m.rr, one, m, t);  // R mod n, the Montgomery form of 1
  scatter(acc, 0);
  mont_mul_ct(pow, a, m.rr, m, t);  // a * R
  scatter(pow, 1);
  std::memcpy(acc, pow, sizeof(BN_ULONG) * static_cast<size_t>(num));
  for (int i = 2; i < entries; ++i) {
    mont_mul_ct(acc, acc, pow, m, t);
    scatter(acc, i);
  }

  const int windows = (bits + w - 1) / w;
  int k = w * (windows - 1);
  gather(acc, window_bits(p, pwords, k, w));
  while (k > 0) {
    k -= w;
    for (int s = 0; s < w; ++s) mont_sqr_ct(acc, acc, m, t);
    gather(pow, window_bits(p, pwords, k, w));
    mont_mul_ct(acc, acc, pow, m, t);
  }
  mont_mul_ct(r, acc, one, m, t);  // out of Montgomery form
  return true;
}

}  // namespace ov::bn
