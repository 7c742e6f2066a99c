// crypto/ec/ec_mult_ct.cpp: multiplication by a secret scalar: a Montgomery ladder from
// (infinity, P) over every bit of the order's word length, whatever the scalar's own length,
// with masked exchanges of its two points. The field arithmetic is on fixed-width
// word arrays: Montgomery products (crypto/internal/bn_mont_words.h) with complete Jacobian
// formulas for GF(p), carry-less word products and the Lopez-Dahab ladder for GF(2^m).
// Results equal those of the windowed-NAF path.
// SPDX-License-Identifier: Apache-2.0
#include <orvane/ec.h>
#include <orvane/obj_mac.h>

#include <cstring>

#include "crypto/ec/ec_local.h"
#include "crypto/internal/bn_mont_words.h"
#include "crypto/internal/ct.h"
#include "crypto/internal/err_put.h"
#include "crypto/internal/gf2m_words.h"

namespace ov::ec {

namespace {

using W = BN_ULONG;
constexpr int kMaxWords = kMulCtMaxWords;  // fields up to 608 bits
using Fe = W[kMaxWords];

W zero_mask(const W* a, int n) {
  W acc = 0;
  for (int i = 0; i < n; ++i) acc |= a[i];
  return ct::is_zero(acc).value;
}

void cswap(W mask, W* a, W* b, int n) {
  for (int i = 0; i < n; ++i) {
    const W t = (a[i] ^ b[i]) & mask;
    a[i] ^= t;
    b[i] ^= t;
  }
}

void select(W* r, W mask, const W* a, const W* b, int n) { bn::select_words(r, mask, a, b, n); }

// Copies the words of a public value into a fixed-width array.
bool load(W* r, const BIGNUM* a, int n) {
  if (a->top > n) return false;
  for (int i = 0; i < n; ++i) r[i] = i < a->top ? a->d[i] : 0;
  return true;
}

// Writes n words into a BIGNUM, with the used length counted by masks.
bool store(BIGNUM* r, const W* a, int n) {
  if (bn_wexpand(r, n) == nullptr) return false;
  for (int i = 0; i < n; ++i) r->d[i] = a[i];
  r->top = bn::used_words_ct(a, n);
  r->neg = 0;
  return true;
}

// r = x y / 2^(64 nl) mod p over nl 64-bit limbs (word-level Montgomery, CIOS form), for a
// modulus of an even number of 32-bit words: the same R = 2^(32 num) as the 32-bit routine, in
// a quarter of the word products. x, y < p.
// CT: leaks only nl.
void mont_mul_64(W* r, const W* x, const W* y, const uint64_t* p, uint64_t n0, int nl) {
  using u128 = unsigned __int128;
  uint64_t a[kMaxWords / 2], b[kMaxWords / 2], t[kMaxWords / 2 + 2] = {};
  for (int i = 0; i < nl; ++i) {
    a[i] = x[2 * i] | uint64_t{x[2 * i + 1]} << 32;
    b[i] = y[2 * i] | uint64_t{y[2 * i + 1]} << 32;
  }
  for (int i = 0; i < nl; ++i) {
    u128 c = 0;
    for (int j = 0; j < nl; ++j) {
      c += u128{t[j]} + u128{a[j]} * b[i];
      t[j] = static_cast<uint64_t>(c);
      c >>= 64;
    }
    c += t[nl];
    t[nl] = static_cast<uint64_t>(c);
    t[nl + 1] = static_cast<uint64_t>(c >> 64);
    const uint64_t m = t[0] * n0;
    c = u128{t[0]} + u128{m} * p[0];
    c >>= 64;
    for (int j = 1; j < nl; ++j) {
      c += u128{t[j]} + u128{m} * p[j];
      t[j - 1] = static_cast<uint64_t>(c);
      c >>= 64;
    }
    c += t[nl];
    t[nl - 1] = static_cast<uint64_t>(c);
    t[nl] = t[nl + 1] + static_cast<uint64_t>(c >> 64);
  }
  // t < 2p: subtract p unless that borrows (and t has no bit above the limbs).
  uint64_t d[kMaxWords / 2];
  uint64_t borrow = 0;
  for (int j = 0; j < nl; ++j) {
    const u128 v = u128{t[j]} - p[j] - borrow;
    d[j] = static_cast<uint64_t>(v);
    borrow = static_cast<uint64_t>(v >> 127);
  }
  const uint64_t keep_t = (uint64_t{0} - borrow) & ~(uint64_t{0} - (t[nl] & 1));
  for (int j = 0; j < nl; ++j) {
    const uint64_t v = (t[j] & keep_t) | (d[j] & ~keep_t);
    r[2 * j] = static_cast<W>(v);
    r[2 * j + 1] = static_cast<W>(v >> 32);
  }
}

// GF(p) in Montgomery form over num words.
struct Fp {
  bn::MontWords m;
  int num;
  W p[kMaxWords];
  W a[kMaxWords];  // a R mod p
  W t[kMaxWords + 2];
  int limbs64 = 0;  // num / 2 when num is even: products in 64-bit limbs
  uint64_t p64[kMaxWords / 2];
  uint64_t n0_64 = 0;

  void init64() {
    if (num % 2 != 0) return;
    limbs64 = num / 2;
    for (int i = 0; i < limbs64; ++i) p64[i] = p[2 * i] | uint64_t{p[2 * i + 1]} << 32;
    uint64_t inv = p64[0];  // p^-1 mod 2^64 by Newton's iteration (p is odd and public)
    for (int i = 0; i < 5; ++i) inv *= 2 - p64[0] * inv;
    n0_64 = 0 - inv;
  }
  void mul(W* r, const W* x, const W* y) {
    if (limbs64 != 0)  // the field's shape is public
      mont_mul_64(r, x, y, p64, n0_64, limbs64);
    else
      bn::mont_mul_ct(r, x, y, m, t);
  }
  void add(W* r, const W* x, const W* y) {
    W s[kMaxWords], d[kMaxWords];
    W carry = 0, borrow = 0;
    for (int i = 0; i < num; ++i) {
      const uint64_t v = uint64_t{x[i]} + y[i] + carry;
      s[i] = static_cast<W>(v);
      carry = static_cast<W>(v >> 32);
    }
    for (int i = 0; i < num; ++i) {
      const uint64_t v = uint64_t{s[i]} - p[i] - borrow;
      d[i] = static_cast<W>(v);
      borrow = static_cast<W>(v >> 63);
    }
    // Keep s - p unless the subtraction borrowed and the sum did not carry.
    const W keep_s = (W{0} - borrow) & ~(W{0} - carry);
    select(r, keep_s, s, d, num);
  }
  void sub(W* r, const W* x, const W* y) {
    W d[kMaxWords], s[kMaxWords];
    W borrow = 0, carry = 0;
    for (int i = 0; i < num; ++i) {
      const uint64_t v = uint64_t{x[i]} - y[i] - borrow;
      d[i] = static_cast<W>(v);
      borrow = static_cast<W>(v >> 63);
    }
    for (int i = 0; i < num; ++i) {
      const uint64_t v = uint64_t{d[i]} + p[i] + carry;
      s[i] = static_cast<W>(v);
      carry = static_cast<W>(v >> 32);
    }
    select(r, W{0} - borrow, s, d, num);
  }
};

struct Jac {
  Fe X, Y, Z;
};

// r = 2 a (Jacobian, any a; Z = 0 stays infinity).
void jdbl(Fp& f, Jac& r, const Jac& a) {
  Fe xx, yy, yyyy, zz, m, s, t;
  const int n = f.num;
  f.mul(xx, a.X, a.X);
  f.mul(yy, a.Y, a.Y);
  f.mul(yyyy, yy, yy);
  f.mul(zz, a.Z, a.Z);
  f.mul(t, zz, zz);
  f.mul(t, t, f.a);      // a Z^4
  f.add(m, xx, xx);
  f.add(m, m, xx);
  f.add(m, m, t);        // M = 3X^2 + a Z^4
  f.mul(s, a.X, yy);
  f.add(s, s, s);
  f.add(s, s, s);        // S = 4 X Y^2
  Fe z3;
  f.mul(z3, a.Y, a.Z);
  f.add(z3, z3, z3);     // Z3 = 2 Y Z
  Fe x3;
  f.mul(x3, m, m);
  f.sub(x3, x3, s);
  f.sub(x3, x3, s);      // X3 = M^2 - 2S
  f.add(yyyy, yyyy, yyyy);
  f.add(yyyy, yyyy, yyyy);
  f.add(yyyy, yyyy, yyyy);  // 8 Y^4
  f.sub(t, s, x3);
  f.mul(t, m, t);
  f.sub(r.Y, t, yyyy);   // Y3 = M (S - X3) - 8Y^4
  std::memcpy(r.X, x3, sizeof(W) * static_cast<size_t>(n));
  std::memcpy(r.Z, z3, sizeof(W) * static_cast<size_t>(n));
}

// r = a + b for any a, b: the general formula, with the doubling and the infinity cases
// selected by masks.
void jadd(Fp& f, Jac& r, const Jac& a, const Jac& b) {
  const int n = f.num;
  Fe z1z1, z2z2, u1, u2, s1, s2, h, rr, hh, hhh, v, t;
  f.mul(z1z1, a.Z, a.Z);
  f.mul(z2z2, b.Z, b.Z);
  f.mul(u1, a.X, z2z2);
  f.mul(u2, b.X, z1z1);
  f.mul(s1, a.Y, z2z2);
  f.mul(s1, s1, b.Z);
  f.mul(s2, b.Y, z1z1);
  f.mul(s2, s2, a.Z);
  f.sub(h, u2, u1);
  f.sub(rr, s2, s1);
  f.mul(hh, h, h);
  f.mul(hhh, hh, h);
  f.mul(v, u1, hh);
  Jac sum;
  f.mul(sum.X, rr, rr);
  f.sub(sum.X, sum.X, hhh);
  f.sub(sum.X, sum.X, v);
  f.sub(sum.X, sum.X, v);
  f.sub(t, v, sum.X);
  f.mul(t, rr, t);
  f.mul(sum.Y, s1, hhh);
  f.sub(sum.Y, t, sum.Y);
  f.mul(sum.Z, a.Z, b.Z);
  f.mul(sum.Z, sum.Z, h);
  Jac twice;
  jdbl(f, twice, a);
  const W same = zero_mask(h, n) & zero_mask(rr, n);
  const W a_inf = zero_mask(a.Z, n);
  const W b_inf = zero_mask(b.Z, n);
  Jac out;
  select(out.X, same, twice.X, sum.X, n);
  select(out.Y, same, twice.Y, sum.Y, n);
  select(out.Z, same, twice.Z, sum.Z, n);
  select(out.X, b_inf, a.X, out.X, n);
  select(out.Y, b_inf, a.Y, out.Y, n);
  select(out.Z, b_inf, a.Z, out.Z, n);
  select(out.X, a_inf, b.X, out.X, n);
  select(out.Y, a_inf, b.Y, out.Y, n);
  select(out.Z, a_inf, b.Z, out.Z, n);
  r = out;
}

// x^(p-2) (the inverse, 0 for 0), square and multiply over the public exponent.
void fp_inv(Fp& f, W* r, const W* x, const W* one_m) {
  W e[kMaxWords];
  std::memcpy(e, f.p, sizeof(W) * static_cast<size_t>(f.num));
  W borrow = 2;  // e = p - 2 (p is odd and above 2)
  for (int i = 0; i < f.num; ++i) {
    const W before = e[i];
    e[i] = before - borrow;
    borrow = before < borrow ? 1 : 0;  // the modulus is public
  }
  Fe acc;
  std::memcpy(acc, one_m, sizeof(W) * static_cast<size_t>(f.num));
  for (int i = 32 * f.num - 1; i >= 0; --i) {
    f.mul(acc, acc, acc);
    if ((e[i / 32] >> (i % 32)) & 1) f.mul(acc, acc, x);  // the exponent is public
  }
  std::memcpy(r, acc, sizeof(W) * static_cast<size_t>(f.num));
}

int mul_ct_gfp(const EC_GROUP* g, EC_POINT* r, const W* kf, int L, const BIGNUM* bx,
               const BIGNUM* by, BN_CTX* ctx, W* x_out) {
  Fp f;
  f.num = g->field.top;
  if (f.num > kMaxWords - 1 || !load(f.p, &g->field, f.num)) return 0;
  if (!bn::mont_words_init_ct(&f.m, f.p, f.num)) return 0;
  f.init64();
  Scratch s(ctx);
  BIGNUM* a = nullptr;
  int ok = s.ok() && s.get(a) && EC_GROUP_get_curve_GFp(g, nullptr, a, nullptr, s.ctx());
  Fe one, one_m, x, y;
  if (ok) ok = load(f.a, a, f.num) && load(x, bx, f.num) && load(y, by, f.num);
  if (ok) {
    std::memset(one, 0, sizeof(one));
    one[0] = 1;
    f.mul(one_m, one, f.m.rr);
    f.mul(f.a, f.a, f.m.rr);
    Jac r0, r1;  // r0 = infinity, r1 = P; r1 - r0 = P throughout
    std::memcpy(r0.X, one_m, sizeof(one_m));
    std::memcpy(r0.Y, one_m, sizeof(one_m));
    std::memset(r0.Z, 0, sizeof(r0.Z));
    f.mul(r1.X, x, f.m.rr);
    f.mul(r1.Y, y, f.m.rr);
    std::memcpy(r1.Z, one_m, sizeof(one_m));
    W prev = 0;
    for (int i = L - 1; i >= 0; --i) {
      const W bit = (kf[i / 32] >> (i % 32)) & 1;
      const W mask = W{0} - (bit ^ prev);
      prev = bit;
      cswap(mask, r0.X, r1.X, f.num);
      cswap(mask, r0.Y, r1.Y, f.num);
      cswap(mask, r0.Z, r1.Z, f.num);
      jadd(f, r1, r0, r1);
      jdbl(f, r0, r0);
    }
    cswap(W{0} - prev, r0.X, r1.X, f.num);
    cswap(W{0} - prev, r0.Y, r1.Y, f.num);
    cswap(W{0} - prev, r0.Z, r1.Z, f.num);
    // Affine, in the representation of the group's method.
    Fe zi, zi2, ax, ay;
    fp_inv(f, zi, r0.Z, one_m);
    f.mul(zi2, zi, zi);
    f.mul(ax, r0.X, zi2);
    f.mul(zi2, zi2, zi);
    f.mul(ay, r0.Y, zi2);
    const bool mont = g->meth->field_encode != nullptr;
    Fe plain_x;
    f.mul(plain_x, ax, one);
    if (x_out != nullptr) std::memcpy(x_out, plain_x, sizeof(W) * static_cast<size_t>(f.num));
    if (!mont) {
      std::memcpy(ax, plain_x, sizeof(W) * static_cast<size_t>(f.num));
      f.mul(ay, ay, one);
    }
    ORVANE_cleanse(plain_x, sizeof(plain_x));
    const W inf = zero_mask(r0.Z, f.num);
    Fe z, zero_fe = {};
    select(z, inf, zero_fe, mont ? one_m : one, f.num);
    ok = store(&r->X, ax, f.num) && store(&r->Y, ay, f.num) && store(&r->Z, z, f.num);
    r->Z_is_one = static_cast<int>(~inf & 1);
    ORVANE_cleanse(&r0, sizeof(r0));
    ORVANE_cleanse(&r1, sizeof(r1));
  }
  bn::mont_words_free(&f.m);
  return ok;
}

// GF(2^m) over nw words, reduced by the group's polynomial (exponents public).
struct F2 {
  int nw;
  const int* poly;
  int m;

  // r = a b mod poly (pclmulqdq or masked shifts; no table either way).
  void mul(W* r, const W* a, const W* b) const {
    W z[2 * kMaxWords];
    bn::gf2m_mul_words_ct(z, a, b, nw);
    reduce(z);
    std::memcpy(r, z, sizeof(W) * static_cast<size_t>(nw));
  }
  // Folds z (2 nw words) below x^m: one pass over the words above the degree's word, then the
  // bits of that word at and above m. Needs m - poly[1] >= 32 (checked by the caller).
  void reduce(W* z) const {
    const int dN = m / 32;
    for (int j = 2 * nw - 1; j > dN; --j) {
      const W zz = z[j];
      z[j] = 0;
      for (int k = 1; poly[k] != -1; ++k) {
        const int n = m - poly[k];
        const int d0 = n % 32, nwd = n / 32;
        z[j - nwd] ^= zz >> d0;
        if (d0 != 0) z[j - nwd - 1] ^= zz << (32 - d0);
      }
    }
    const int d0 = m % 32;
    const W zz = z[dN] >> d0;
    z[dN] = d0 != 0 ? (z[dN] << (32 - d0)) >> (32 - d0) : 0;
    for (int k = 1; poly[k] != -1; ++k) {
      const int nwd = poly[k] / 32, s0 = poly[k] % 32;
      z[nwd] ^= zz << s0;
      if (s0 != 0) z[nwd + 1] ^= zz >> (32 - s0);
    }
  }
  void add(W* r, const W* a, const W* b) const {
    for (int i = 0; i < nw; ++i) r[i] = a[i] ^ b[i];
  }
  // a^(2^m - 2): the inverse (0 for 0).
  void inv(W* r, const W* a) const {
    Fe t;
    std::memcpy(t, a, sizeof(W) * static_cast<size_t>(nw));
    for (int i = 1; i < m - 1; ++i) {
      mul(t, t, t);
      mul(t, t, a);
    }
    mul(r, t, t);
  }
};

int mul_ct_gf2m(const EC_GROUP* g, EC_POINT* r, const W* kf, int L, const BIGNUM* bx,
                const BIGNUM* by, W* x_out) {
  F2 f{0, g->poly, g->poly[0]};
  f.nw = f.m / 32 + 1;
  if (f.nw > kMaxWords || f.m - g->poly[1] < 32) return -1;  // not for this field
  Fe x, y, b;
  if (!load(x, bx, f.nw) || !load(y, by, f.nw) || !load(b, &g->b, f.nw)) return 0;
  // (x1, z1) = infinity, (x2, z2) = P: x-only projective points whose difference is P.
  Fe x1 = {}, z1 = {}, x2, z2 = {}, t1, t2;
  x1[0] = 1;
  std::memcpy(x2, x, sizeof(x));
  z2[0] = 1;
  W prev = 0;
  for (int i = L - 1; i >= 0; --i) {
    const W bit = (kf[i / 32] >> (i % 32)) & 1;
    const W mask = W{0} - (bit ^ prev);
    prev = bit;
    cswap(mask, x1, x2, f.nw);
    cswap(mask, z1, z2, f.nw);
    // (x2, z2) = (x1, z1) + (x2, z2); (x1, z1) = 2 (x1, z1).
    f.mul(t1, x1, z2);
    f.mul(t2, x2, z1);
    f.add(z2, t1, t2);
    f.mul(z2, z2, z2);
    f.mul(t1, t1, t2);
    f.mul(x2, x, z2);
    f.add(x2, x2, t1);
    f.mul(x1, x1, x1);
    f.mul(t1, z1, z1);
    f.mul(z1, x1, t1);
    f.mul(x1, x1, x1);
    f.mul(t1, t1, t1);
    f.mul(t1, t1, b);
    f.add(x1, x1, t1);
  }
  cswap(W{0} - prev, x1, x2, f.nw);
  cswap(W{0} - prev, z1, z2, f.nw);
  // y recovery; z1 = 0 is infinity, z2 = 0 is kP = -P.
  const W inf = zero_mask(z1, f.nw);
  const W minus_p = zero_mask(z2, f.nw);
  Fe t3, t4, t5, ax, ay, neg_y;
  f.mul(t3, z1, z2);
  f.mul(t1, z1, x);
  f.add(t1, t1, x1);  // x1 + x z1
  f.mul(t2, z2, x);
  f.mul(ax, t2, x1);  // x x1 z2
  f.add(t2, t2, x2);  // x2 + x z2
  f.mul(t2, t2, t1);
  f.mul(t4, x, x);
  f.add(t4, t4, y);
  f.mul(t4, t4, t3);
  f.add(t4, t4, t2);
  f.mul(t3, t3, x);
  f.inv(t5, t3);
  f.mul(t4, t5, t4);
  f.mul(ax, ax, t5);  // x1 / z1
  f.add(ay, ax, x);
  f.mul(ay, ay, t4);
  f.add(ay, ay, y);
  f.add(neg_y, x, y);
  select(ax, minus_p, x, ax, f.nw);
  select(ay, minus_p, neg_y, ay, f.nw);
  Fe one = {}, zero_fe = {}, z;
  one[0] = 1;
  select(z, inf, zero_fe, one, f.nw);
  if (x_out != nullptr) select(x_out, inf, zero_fe, ax, f.nw);
  const int ok = store(&r->X, ax, f.nw) && store(&r->Y, ay, f.nw) && store(&r->Z, z, f.nw);
  r->Z_is_one = static_cast<int>(~inf & 1);
  ORVANE_cleanse(x1, sizeof(x1));
  ORVANE_cleanse(x2, sizeof(x2));
  ORVANE_cleanse(z1, sizeof(z1));
  ORVANE_cleanse(z2, sizeof(z2));
  return ok;
}

}  // namespace

int mul_ct(const EC_GROUP* g, EC_POINT* r, const BIGNUM* k_in, const EC_POINT* p, BN_CTX* ctx_in) {
  return mul_ct_x(g, r, k_in, p, ctx_in, nullptr);
}

int mul_ct_x(const EC_GROUP* g, EC_POINT* r, const BIGNUM* k_in, const EC_POINT* p,
             BN_CTX* ctx_in, W* x_out) {
  const EC_POINT* base = p != nullptr ? p : g->generator;
  if (base == nullptr) {
    OV_ERR(EC, EC_POINT_MUL_CT, UNDEFINED_GENERATOR);
    return 0;
  }
  const BIGNUM* n = &g->order;
  if (BN_is_zero(n)) {
    OV_ERR(EC, EC_POINT_MUL_CT, UNDEFINED_ORDER);
    return 0;
  }
  Scratch s(ctx_in);
  BIGNUM *k, *bx, *by;
  if (!s.ok() || !s.get(k, bx, by)) return 0;
  BN_CTX* ctx = s.ctx();
  if (x_out != nullptr) std::memset(x_out, 0, sizeof(W) * kMaxWords);
  if (EC_POINT_is_at_infinity(g, base)) return EC_POINT_set_to_infinity(g, r);
  const int words = n->top;
  if (words > kMaxWords) {
    if (x_out != nullptr) return 0;  // no fixed-width x for fields this wide
    return wnaf_mul(g, r, nullptr, 1, &base, &k_in, ctx);
  }
  // A negative scalar, or one with more words than the order, is first reduced modulo the
  // order: only such a scalar's length shows.
  const BIGNUM* kk = k_in;
  if (BN_is_negative(k_in) || k_in->top > words) {
    if (!BN_nnmod(k, k_in, n, ctx)) return 0;
    kk = k;
  }
  const int L = 32 * words;
  W kf[kMaxWords] = {};
  for (int i = 0; i < kk->top; ++i) kf[i] = kk->d[i];
  int ok = nistz_mul_ct(g, r, kf, p, x_out, ctx);
  if (ok >= 0) {
    ORVANE_cleanse(kf, sizeof(kf));
    return ok;
  }
  ok = g->meth->point_get_affine_coordinates(g, base, bx, by, ctx);
  if (ok && EC_METHOD_get_field_type(g->meth) == NID_X9_62_prime_field) {
    ok = mul_ct_gfp(g, r, kf, L, bx, by, ctx, x_out);
  } else if (ok) {
    ok = mul_ct_gf2m(g, r, kf, L, bx, by, x_out);
    if (ok < 0) {  // unusual polynomial
      ok = x_out == nullptr && wnaf_mul(g, r, nullptr, 1, &base, &k_in, ctx);
    }
  }
  ORVANE_cleanse(kf, sizeof(kf));
  return ok;
}

}  // namespace ov::ec
