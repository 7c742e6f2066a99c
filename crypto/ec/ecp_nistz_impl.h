// crypto/ec/ecp_nistz_impl.h: the field and point arithmetic of crypto/ec/ecp_nistz.h as
// templates over the limb count, included by each kernel file with OV_NZ set to that file's
// function attributes (nothing, or the BMI2/ADX target); everything here has internal linkage,
// so that the two builds never merge. Jacobian coordinates with a = -3 doubling.
// SPDX-License-Identifier: Apache-2.0
#pragma once

#include <cstdint>
#include <cstring>
#if defined(__x86_64__)
#include <x86intrin.h>
#endif

#include "crypto/ec/ecp_nistz.h"

#ifndef OV_NZ
#error "define OV_NZ to the kernel's function attributes before including this file"
#endif

namespace ov::ec::nistz {
namespace {

using u128 = unsigned __int128;

// Add and subtract with carry: the processor's carry chain where there is one.
#if defined(__x86_64__)
OV_NZ inline u64 addc(u64 a, u64 b, unsigned char& c) {
  unsigned long long r;
  c = _addcarry_u64(c, a, b, &r);
  return r;
}
OV_NZ inline u64 subb(u64 a, u64 b, unsigned char& c) {
  unsigned long long r;
  c = _subborrow_u64(c, a, b, &r);
  return r;
}
#else
OV_NZ inline u64 addc(u64 a, u64 b, unsigned char& c) {
  const u128 v = u128{a} + b + c;
  c = static_cast<unsigned char>(v >> 64);
  return static_cast<u64>(v);
}
OV_NZ inline u64 subb(u64 a, u64 b, unsigned char& c) {
  const u128 v = u128{a} - b - c;
  c = static_cast<unsigned char>((v >> 64) & 1);
  return static_cast<u64>(v);
}
#endif

// All ones when v is zero, else 0.
OV_NZ inline u64 zero_word_mask(u64 v) {
  return (u64{0} - ((v | (u64{0} - v)) >> 63)) ^ ~u64{0};
}

template <int N>
OV_NZ inline u64 fe_is_zero(const u64* a) {
  u64 acc = 0;
  for (int i = 0; i < N; ++i) acc |= a[i];
  return zero_word_mask(acc);
}

template <int N>
OV_NZ inline void fe_select(u64* r, u64 mask, const u64* a, const u64* b) {  // mask ? a : b
  _Pragma("GCC unroll 18") for (int i = 0; i < N; ++i) r[i] = (a[i] & mask) | (b[i] & ~mask);
}

// r = t - p when that does not borrow out of t (N limbs and the top word hi), else t.
template <int N>
OV_NZ inline void fe_reduce_once(u64* r, const u64* t, u64 hi, const u64* p) {
  u64 d[N];
  unsigned char borrow = 0;
  _Pragma("GCC unroll 18") for (int i = 0; i < N; ++i) d[i] = subb(t[i], p[i], borrow);
  (void)subb(hi, 0, borrow);
  fe_select<N>(r, u64{0} - borrow, t, d);
}

// t[0, N + 2) += a b (a of N limbs): the products first, then the low and the high halves
// each down one unbroken carry chain (a multiply instruction would clobber the carry).
template <int N>
OV_NZ inline void mac_row(u64* t, const u64* a, u64 b) {
  u64 lo[N], hi[N];
  _Pragma("GCC unroll 18") for (int j = 0; j < N; ++j) {
    const u128 p = u128{a[j]} * b;
    lo[j] = static_cast<u64>(p);
    hi[j] = static_cast<u64>(p >> 64);
  }
  unsigned char c = 0;
  _Pragma("GCC unroll 18") for (int j = 0; j < N; ++j) t[j] = addc(t[j], lo[j], c);
  t[N] = addc(t[N], 0, c);
  t[N + 1] += c;
  c = 0;
  _Pragma("GCC unroll 18") for (int j = 0; j < N; ++j) t[j + 1] = addc(t[j + 1], hi[j], c);
  t[N + 1] += c;
}

// True for p = 2^256 - 2^224 + 2^192 + 2^96 - 1.
template <int N>
constexpr bool is_p256(const Curve<N>& c) {
  return N == 4 && c.p[0] == ~u64{0} && c.p[1] == 0xffffffffu && c.p[2] == 0 &&
         c.p[3] == 0xffffffff00000001u;
}

// r = a b / 2^256 mod P-256. -p^-1 = 1 mod 2^64, so each reduction round adds m p with m = t0,
// and m p = m 2^96 - m + m p3 2^192: the -m clears t0, m 2^96 is two shifted halves, and one
// product remains (a quarter of the general round's).
OV_NZ inline void fe_mul_p256(u64* r, const u64* a, const u64* b, const u64* p) {
  u64 t[6] = {};
  _Pragma("GCC unroll 4") for (int i = 0; i < 4; ++i) {
    mac_row<4>(t, a, b[i]);
    const u64 m = t[0];
    const u128 q = u128{m} * p[3];
    unsigned char c = 0;
    t[1] = addc(t[1], m << 32, c);
    t[2] = addc(t[2], m >> 32, c);
    t[3] = addc(t[3], static_cast<u64>(q), c);
    t[4] = addc(t[4], static_cast<u64>(q >> 64), c);
    t[5] += c;
    _Pragma("GCC unroll 5") for (int j = 0; j < 5; ++j) t[j] = t[j + 1];
    t[5] = 0;
  }
  fe_reduce_once<4>(r, t, t[4], p);
}

// True for p = 2^384 - 2^128 - 2^96 + 2^32 - 1.
template <int N>
constexpr bool is_p384(const Curve<N>& c) {
  return N == 6 && c.p[0] == 0xffffffffu && c.p[1] == 0xffffffff00000000u &&
         c.p[2] == 0xfffffffffffffffeu && c.p[3] == ~u64{0} && c.p[4] == ~u64{0} &&
         c.p[5] == ~u64{0};
}

// r = a b / 2^384 mod P-384. -p^-1 = 2^32 + 1 mod 2^64, and each reduction round adds
// m p = m 2^384 + m 2^32 - (m + m 2^96 + m 2^128): shifted copies of m, no product.
OV_NZ inline void fe_mul_p384(u64* r, const u64* a, const u64* b, const u64* p) {
  u64 t[8] = {};
  _Pragma("GCC unroll 6") for (int i = 0; i < 6; ++i) {
    mac_row<6>(t, a, b[i]);
    const u64 m = t[0] + (t[0] << 32);
    unsigned char c = 0;
    const u64 s2 = addc(m >> 32, m, c);  // the subtrahend m + m 2^96 + m 2^128, limbs 0..3
    const u64 s3 = c;
    c = 0;
    t[0] = addc(t[0], m << 32, c);
    t[1] = addc(t[1], m >> 32, c);
    _Pragma("GCC unroll 4") for (int j = 2; j < 6; ++j) t[j] = addc(t[j], 0, c);
    t[6] = addc(t[6], m, c);
    t[7] += c;
    unsigned char bw = 0;
    t[0] = subb(t[0], m, bw);
    t[1] = subb(t[1], m << 32, bw);
    t[2] = subb(t[2], s2, bw);
    t[3] = subb(t[3], s3, bw);
    _Pragma("GCC unroll 4") for (int j = 4; j < 8; ++j) t[j] = subb(t[j], 0, bw);
    _Pragma("GCC unroll 7") for (int j = 0; j < 7; ++j) t[j] = t[j + 1];  // t[0] is now 0
    t[7] = 0;
  }
  fe_reduce_once<6>(r, t, t[6], p);
}

// True for p = 2^521 - 1.
template <int N>
constexpr bool is_p521(const Curve<N>& c) {
  if (N != 9 || c.p[8] != 0x1ff) return false;
  for (int i = 0; i < 8; ++i)
    if (c.p[i] != ~u64{0}) return false;
  return true;
}

// r = a b / 2^576 mod p for p = 2^521 - 1 (the Montgomery product of that modulus, without
// the reduction rows): the 1042-bit product folded at bit 521 (2^521 = 1 mod p), then
// multiplied by 2^-576 = 2^-55, which is a rotation of the 521-bit value right by 55 bits.
OV_NZ inline void fe_mul_p521(u64* r, const u64* a, const u64* b) {
  u64 z[19] = {};
#ifdef OV_NZ_MUL9
  OV_NZ_MUL9(z, a, b);  // the including file's nine-limb product
#else
  _Pragma("GCC unroll 9") for (int i = 0; i < 9; ++i) mac_row<9>(z + i, a, b[i]);
#endif
  u64 x[9];
  unsigned char c = 0;
  _Pragma("GCC unroll 9") for (int i = 0; i < 9; ++i) {
    const u64 hi = (z[8 + i] >> 9) | (z[9 + i] << 55);  // the product is below 2^1042
    x[i] = addc(i < 8 ? z[i] : z[8] & 0x1ff, hi, c);
  }
  // x < 2^522: fold its bit 521 and above once more; then x <= p, and p itself is 0.
  const u64 top = x[8] >> 9;
  x[8] &= 0x1ff;
  c = 0;
  x[0] = addc(x[0], top, c);
  _Pragma("GCC unroll 9") for (int i = 1; i < 9; ++i) x[i] = addc(x[i], 0, c);
  u64 ones = x[8] ^ 0x1ff;
  for (int i = 0; i < 8; ++i) ones |= ~x[i];
  const u64 is_p = zero_word_mask(ones);
  _Pragma("GCC unroll 9") for (int i = 0; i < 9; ++i) x[i] &= ~is_p;
  // Rotate right by 55 within 521 bits.
  _Pragma("GCC unroll 9") for (int i = 0; i < 8; ++i) r[i] = (x[i] >> 55) | (x[i + 1] << 9);
  r[8] = 0;
  r[7] = (r[7] & ((u64{1} << 18) - 1)) | ((x[0] & ((u64{1} << 55) - 1)) << 18);
  r[8] = (x[0] & ((u64{1} << 55) - 1)) >> 46;
}

// r = a b / R mod p (Montgomery product, operand scanning with the reduction interleaved).
template <int N, const Curve<N>& C>
OV_NZ inline void fe_mul(u64* r, const u64* a, const u64* b) {
  if constexpr (is_p521<N>(C)) {
    fe_mul_p521(r, a, b);
    return;
  }
#ifdef OV_NZ_MONT4
  if constexpr (N == 4) {  // the including file's four-limb products
    u64 t[5];
    if constexpr (is_p256<N>(C))
      OV_NZ_MONT_P256(t, a, b, C.p);
    else
      OV_NZ_MONT4(t, a, b, C);
    fe_reduce_once<N>(r, t, t[4], C.p);
    return;
  }
#endif
  if constexpr (is_p256<N>(C)) {
    fe_mul_p256(r, a, b, C.p);
    return;
  }
  if constexpr (is_p384<N>(C)) {
    fe_mul_p384(r, a, b, C.p);
    return;
  }
  u64 t[N + 2] = {};
  _Pragma("GCC unroll 18") for (int i = 0; i < N; ++i) {
    mac_row<N>(t, a, b[i]);
    mac_row<N>(t, C.p, t[0] * C.n0);  // clears t[0]
    _Pragma("GCC unroll 18") for (int j = 0; j <= N; ++j) t[j] = t[j + 1];
    t[N + 1] = 0;
  }
  fe_reduce_once<N>(r, t, t[N], C.p);
}

template <int N, const Curve<N>& C>
OV_NZ inline void fe_sqr(u64* r, const u64* a) {
  fe_mul<N, C>(r, a, a);
}

template <int N, const Curve<N>& C>
OV_NZ inline void fe_add(u64* r, const u64* a, const u64* b) {
  u64 s[N];
  unsigned char carry = 0;
  _Pragma("GCC unroll 18") for (int i = 0; i < N; ++i) s[i] = addc(a[i], b[i], carry);
  fe_reduce_once<N>(r, s, carry, C.p);
}

template <int N, const Curve<N>& C>
OV_NZ inline void fe_sub(u64* r, const u64* a, const u64* b) {
  u64 d[N];
  unsigned char borrow = 0, carry = 0;
  _Pragma("GCC unroll 18") for (int i = 0; i < N; ++i) d[i] = subb(a[i], b[i], borrow);
  const u64 mask = u64{0} - borrow;  // add p back when a < b
  _Pragma("GCC unroll 18") for (int i = 0; i < N; ++i) r[i] = addc(d[i], C.p[i] & mask, carry);
}

// r = a^(p-2) = a^-1 (0 for 0): 4-bit fixed windows over the public exponent.
template <int N, const Curve<N>& C>
OV_NZ void fe_inv(u64* r, const u64* a) {
  u64 e[N];
  std::memcpy(e, C.p, sizeof e);
  e[0] -= 2;  // p is odd and its low limb is above 2 for these primes
  u64 pow[16][N];
  std::memcpy(pow[0], C.one, sizeof pow[0]);
  std::memcpy(pow[1], a, sizeof pow[1]);
  for (int j = 2; j < 16; ++j) fe_mul<N, C>(pow[j], pow[j - 1], a);
  int top = 16 * N - 1;
  while (top > 0 && ((e[top / 16] >> (4 * (top % 16))) & 15) == 0) --top;
  u64 acc[N];
  std::memcpy(acc, pow[(e[top / 16] >> (4 * (top % 16))) & 15], sizeof acc);
  for (int i = top - 1; i >= 0; --i) {
    for (int s = 0; s < 4; ++s) fe_sqr<N, C>(acc, acc);
    const unsigned d = (e[i / 16] >> (4 * (i % 16))) & 15;  // the exponent is public
    if (d != 0) fe_mul<N, C>(acc, acc, pow[d]);
  }
  std::memcpy(r, acc, sizeof acc);
}

template <int N>
struct Jac {
  u64 X[N], Y[N], Z[N];
};

// r = 2 a (dbl-2001-b, a = -3); infinity (Z = 0) stays infinity.
template <int N, const Curve<N>& C>
OV_NZ void pt_dbl(Jac<N>& r, const Jac<N>& a) {
  u64 delta[N], gamma[N], beta[N], alpha[N], t0[N], t1[N], x3[N], z3[N];
  fe_sqr<N, C>(delta, a.Z);
  fe_sqr<N, C>(gamma, a.Y);
  fe_mul<N, C>(beta, a.X, gamma);
  fe_sub<N, C>(t0, a.X, delta);
  fe_add<N, C>(t1, a.X, delta);
  fe_mul<N, C>(alpha, t0, t1);
  fe_add<N, C>(t0, alpha, alpha);
  fe_add<N, C>(alpha, t0, alpha);  // 3 (X - Z^2)(X + Z^2)
  fe_add<N, C>(t0, a.Y, a.Z);
  fe_sqr<N, C>(t0, t0);
  fe_sub<N, C>(t0, t0, gamma);
  fe_sub<N, C>(z3, t0, delta);  // Z3 = (Y + Z)^2 - Y^2 - Z^2 = 2 Y Z
  fe_add<N, C>(beta, beta, beta);
  fe_add<N, C>(beta, beta, beta);  // 4 beta
  fe_sqr<N, C>(x3, alpha);
  fe_sub<N, C>(x3, x3, beta);
  fe_sub<N, C>(x3, x3, beta);  // X3 = alpha^2 - 8 beta
  fe_sqr<N, C>(gamma, gamma);
  fe_add<N, C>(gamma, gamma, gamma);
  fe_add<N, C>(gamma, gamma, gamma);
  fe_add<N, C>(gamma, gamma, gamma);  // 8 Y^4
  fe_sub<N, C>(t0, beta, x3);
  fe_mul<N, C>(t0, alpha, t0);
  fe_sub<N, C>(r.Y, t0, gamma);  // Y3 = alpha (4 beta - X3) - 8 Y^4
  std::memcpy(r.X, x3, sizeof x3);
  std::memcpy(r.Z, z3, sizeof z3);
}

// The common tail of the additions: from U1, S1, H = U2 - U1 and rr = S2 - S1,
// X3 = rr^2 - H^3 - 2 U1 H^2 and Y3 = rr (U1 H^2 - X3) - S1 H^3 (Z3 is the caller's).
template <int N, const Curve<N>& C>
OV_NZ void pt_add_tail(Jac<N>& s, const u64* u1, const u64* s1, const u64* h, const u64* rr) {
  u64 hh[N], hhh[N], v[N], t[N];
  fe_sqr<N, C>(hh, h);
  fe_mul<N, C>(hhh, hh, h);
  fe_mul<N, C>(v, u1, hh);
  fe_sqr<N, C>(s.X, rr);
  fe_sub<N, C>(s.X, s.X, hhh);
  fe_sub<N, C>(s.X, s.X, v);
  fe_sub<N, C>(s.X, s.X, v);
  fe_sub<N, C>(t, v, s.X);
  fe_mul<N, C>(t, rr, t);
  fe_mul<N, C>(s.Y, s1, hhh);
  fe_sub<N, C>(s.Y, t, s.Y);
}

// The sum of a and b by the general formula (add-2007-bl without the I term), with
// h = U2 - U1 and rr = S2 - S1 left for the caller to recognise the doubling case (both zero)
// and the opposite case (h zero only, where Z3 = 0 is infinity).
template <int N, const Curve<N>& C>
OV_NZ void pt_add_formula(Jac<N>& r, const Jac<N>& a, const Jac<N>& b, u64* h, u64* rr) {
  u64 z1z1[N], z2z2[N], u1[N], u2[N], s1[N], s2[N];
  fe_sqr<N, C>(z1z1, a.Z);
  fe_sqr<N, C>(z2z2, b.Z);
  fe_mul<N, C>(u1, a.X, z2z2);
  fe_mul<N, C>(u2, b.X, z1z1);
  fe_mul<N, C>(s1, a.Y, z2z2);
  fe_mul<N, C>(s1, s1, b.Z);
  fe_mul<N, C>(s2, b.Y, z1z1);
  fe_mul<N, C>(s2, s2, a.Z);
  fe_sub<N, C>(h, u2, u1);
  fe_sub<N, C>(rr, s2, s1);
  Jac<N> s;
  pt_add_tail<N, C>(s, u1, s1, h, rr);
  fe_mul<N, C>(s.Z, a.Z, b.Z);
  fe_mul<N, C>(s.Z, s.Z, h);
  r = s;
}

// The same with b affine (Z2 = 1, so U1 = X1 and S1 = Y1).
template <int N, const Curve<N>& C>
OV_NZ void pt_add_mixed_formula(Jac<N>& r, const Jac<N>& a, const u64* bx, const u64* by, u64* h,
                                u64* rr) {
  u64 z1z1[N], u2[N], s2[N];
  fe_sqr<N, C>(z1z1, a.Z);
  fe_mul<N, C>(u2, bx, z1z1);
  fe_mul<N, C>(s2, by, z1z1);
  fe_mul<N, C>(s2, s2, a.Z);
  fe_sub<N, C>(h, u2, a.X);
  fe_sub<N, C>(rr, s2, a.Y);
  Jac<N> s;
  pt_add_tail<N, C>(s, a.X, a.Y, h, rr);
  fe_mul<N, C>(s.Z, a.Z, h);
  r = s;
}

template <int N>
OV_NZ inline void pt_select(Jac<N>& r, u64 mask, const Jac<N>& a, const Jac<N>& b) {
  fe_select<N>(r.X, mask, a.X, b.X);
  fe_select<N>(r.Y, mask, a.Y, b.Y);
  fe_select<N>(r.Z, mask, a.Z, b.Z);
}

// r = a + b for a != b, either of them possibly infinity (chosen by masks); opposite points
// give Z = 0, infinity, by the formula itself. The callers' scalars exclude a == b.
template <int N, const Curve<N>& C>
OV_NZ void pt_add_ct(Jac<N>& r, const Jac<N>& a, const Jac<N>& b) {
  u64 h[N], rr[N];
  Jac<N> sum;
  pt_add_formula<N, C>(sum, a, b, h, rr);
  const u64 a_inf = fe_is_zero<N>(a.Z);
  const u64 b_inf = fe_is_zero<N>(b.Z);
  pt_select<N>(sum, b_inf, a, sum);
  pt_select<N>(r, a_inf, b, sum);
}

// r = a + (bx, by), or a when b_inf is all ones, for a != b (a may be infinity).
template <int N, const Curve<N>& C>
OV_NZ void pt_add_mixed_ct(Jac<N>& r, const Jac<N>& a, const u64* bx, const u64* by, u64 b_inf) {
  u64 h[N], rr[N];
  Jac<N> sum, b;
  pt_add_mixed_formula<N, C>(sum, a, bx, by, h, rr);
  std::memcpy(b.X, bx, sizeof b.X);
  std::memcpy(b.Y, by, sizeof b.Y);
  std::memcpy(b.Z, C.one, sizeof b.Z);
  const u64 a_inf = fe_is_zero<N>(a.Z);
  pt_select<N>(sum, a_inf, b, sum);
  pt_select<N>(r, b_inf, a, sum);
}

// r = a + b, branching on the cases (public points).
template <int N, const Curve<N>& C>
OV_NZ void pt_add_vt(Jac<N>& r, const Jac<N>& a, const Jac<N>& b) {
  if (fe_is_zero<N>(a.Z)) {
    r = b;
    return;
  }
  if (fe_is_zero<N>(b.Z)) {
    r = a;
    return;
  }
  u64 h[N], rr[N];
  Jac<N> sum;
  pt_add_formula<N, C>(sum, a, b, h, rr);
  if (fe_is_zero<N>(h) && fe_is_zero<N>(rr)) {
    pt_dbl<N, C>(r, a);
    return;
  }
  r = sum;  // h = 0 alone: opposite points, and Z3 = 0 is infinity
}

template <int N, const Curve<N>& C>
OV_NZ void pt_add_mixed_vt(Jac<N>& r, const Jac<N>& a, const u64* bx, const u64* by) {
  if (fe_is_zero<N>(a.Z)) {
    std::memcpy(r.X, bx, sizeof r.X);
    std::memcpy(r.Y, by, sizeof r.Y);
    std::memcpy(r.Z, C.one, sizeof r.Z);
    return;
  }
  u64 h[N], rr[N];
  Jac<N> sum;
  pt_add_mixed_formula<N, C>(sum, a, bx, by, h, rr);
  if (fe_is_zero<N>(h) && fe_is_zero<N>(rr)) {
    pt_dbl<N, C>(r, a);
    return;
  }
  r = sum;
}

template <int N, const Curve<N>& C>
OV_NZ void pt_infinity(Jac<N>& r) {
  std::memcpy(r.X, C.one, sizeof r.X);
  std::memcpy(r.Y, C.one, sizeof r.Y);
  std::memset(r.Z, 0, sizeof r.Z);
}

// Plain affine coordinates of a; the infinity mask is returned (x = y = 0 then).
template <int N, const Curve<N>& C>
OV_NZ u64 pt_to_affine(u64* x, u64* y, const Jac<N>& a) {
  u64 zi[N], zi2[N], one[N] = {1};
  fe_inv<N, C>(zi, a.Z);
  fe_sqr<N, C>(zi2, zi);
  fe_mul<N, C>(x, a.X, zi2);
  fe_mul<N, C>(zi2, zi2, zi);
  fe_mul<N, C>(y, a.Y, zi2);
  fe_mul<N, C>(x, x, one);
  fe_mul<N, C>(y, y, one);
  return fe_is_zero<N>(a.Z);
}

template <int N>
OV_NZ inline unsigned digit(const u64* k, int i) {  // window i of k (the position is public)
  return static_cast<unsigned>(k[i / 16] >> (4 * (i % 16))) & 15;
}

// All ones when d == j, else 0, without a branch.
OV_NZ inline u64 eq_mask(unsigned d, unsigned j) {
  return u64{0} - ((u64{d ^ j} - 1) >> 63);
}

// k G for k below the order: the partial sum before window i is below 16^i and the entry
// added is d 16^i G with d 16^i below the order, so the two never coincide.
template <int N, const Curve<N>& C, int W, const u64 (&T)[W][15][2 * N]>
OV_NZ u64 mul_g_ct(u64* x, u64* y, const u64* k) {
  Jac<N> acc;
  pt_infinity<N, C>(acc);
  for (int i = 0; i < W; ++i) {
    const unsigned d = digit<N>(k, i);
    u64 sel[2 * N] = {};
    for (unsigned j = 1; j < 16; ++j) {  // every entry is read whatever d is
      const u64 m = eq_mask(d, j);
      _Pragma("GCC unroll 18") for (int l = 0; l < 2 * N; ++l) sel[l] |= T[i][j - 1][l] & m;
    }
    pt_add_mixed_ct<N, C>(acc, acc, sel, sel + N, zero_word_mask(d));
  }
  const u64 inf = pt_to_affine<N, C>(x, y, acc);
  std::memset(&acc, 0, sizeof acc);
  return inf;
}

// k P for k below the order and P of the order: before each addition the running sum is
// 16 s P with 16 s <= k, and the entry d P (d < 16) equals it only for s = 0, infinity.
template <int N, const Curve<N>& C, int W>
OV_NZ u64 mul_p_ct(u64* x, u64* y, const u64* k, const u64* px, const u64* py) {
  Jac<N> t[16];
  pt_infinity<N, C>(t[0]);
  fe_mul<N, C>(t[1].X, px, C.rr);
  fe_mul<N, C>(t[1].Y, py, C.rr);
  std::memcpy(t[1].Z, C.one, sizeof t[1].Z);
  pt_dbl<N, C>(t[2], t[1]);
  for (int j = 3; j < 16; ++j) pt_add_ct<N, C>(t[j], t[j - 1], t[1]);
  Jac<N> acc;
  pt_infinity<N, C>(acc);
  for (int i = W - 1; i >= 0; --i) {  // k < n < 2^(4 W)
    for (int s = 0; s < 4; ++s) pt_dbl<N, C>(acc, acc);
    const unsigned d = digit<N>(k, i);
    Jac<N> sel = {};
    for (unsigned j = 0; j < 16; ++j) pt_select<N>(sel, eq_mask(d, j), t[j], sel);
    pt_add_ct<N, C>(acc, acc, sel);
  }
  const u64 inf = pt_to_affine<N, C>(x, y, acc);
  std::memset(&acc, 0, sizeof acc);
  return inf;
}

template <int N, const Curve<N>& C, int W, const u64 (&T)[W][15][2 * N]>
OV_NZ u64 mul_public(u64* x, u64* y, const u64* gk, const u64* pk, const u64* px, const u64* py) {
  Jac<N> acc;
  pt_infinity<N, C>(acc);
  if (pk != nullptr) {
    // Width-5 NAF of pk: odd digits in (-16, 16), each followed by four zeros at least.
    signed char naf[64 * N + 1];
    u64 k[N + 1];
    std::memcpy(k, pk, sizeof(u64) * N);
    k[N] = 0;
    int len = 0;
    for (;;) {
      u64 any = 0;
      for (int i = 0; i <= N; ++i) any |= k[i];
      if (any == 0) break;
      int d = 0;
      if (k[0] & 1) {
        d = static_cast<int>(k[0] & 31);
        if (d >= 16) d -= 32;
        unsigned char c = 0;  // k -= d, leaving k even
        if (d > 0) {
          k[0] = subb(k[0], static_cast<u64>(d), c);
          for (int i = 1; i <= N; ++i) k[i] = subb(k[i], 0, c);
        } else {
          k[0] = addc(k[0], static_cast<u64>(-d), c);
          for (int i = 1; i <= N; ++i) k[i] = addc(k[i], 0, c);
        }
      }
      naf[len++] = static_cast<signed char>(d);
      for (int i = 0; i < N; ++i) k[i] = (k[i] >> 1) | (k[i + 1] << 63);
      k[N] >>= 1;
    }
    // P, 3P, ..., 15P.
    Jac<N> t[8], twice;
    fe_mul<N, C>(t[0].X, px, C.rr);
    fe_mul<N, C>(t[0].Y, py, C.rr);
    std::memcpy(t[0].Z, C.one, sizeof t[0].Z);
    pt_dbl<N, C>(twice, t[0]);
    for (int j = 1; j < 8; ++j) pt_add_vt<N, C>(t[j], t[j - 1], twice);
    bool started = false;
    for (int i = len - 1; i >= 0; --i) {
      if (started) pt_dbl<N, C>(acc, acc);
      const int d = naf[i];
      if (d == 0) continue;
      Jac<N> e = t[(d > 0 ? d : -d) / 2];
      if (d < 0) {
        const u64 zero[N] = {};
        fe_sub<N, C>(e.Y, zero, e.Y);
      }
      pt_add_vt<N, C>(acc, acc, e);
      started = true;
    }
  }
  if (gk != nullptr) {
    for (int i = 0; i < W; ++i) {
      const unsigned d = digit<N>(gk, i);
      if (d != 0) pt_add_mixed_vt<N, C>(acc, acc, T[i][d - 1], T[i][d - 1] + N);
    }
  }
  return pt_to_affine<N, C>(x, y, acc);
}

template <int N, const Curve<N>& C, const Curve<N>& O, int W, const u64 (&T)[W][15][2 * N]>
constexpr Kernels<N> make_kernels() {
  return {fe_mul<N, C>,          fe_sqr<N, C>,   fe_inv<N, C>,  mul_g_ct<N, C, W, T>,
          mul_p_ct<N, C, W>,     mul_public<N, C, W, T>, fe_mul<N, O>, fe_inv<N, O>};
}

constexpr KernelSet make_kernel_set() {
  return {make_kernels<4, kP256, kP256Order, kP256Windows, kP256Table>(),
          make_kernels<6, kP384, kP384Order, kP384Windows, kP384Table>(),
          make_kernels<9, kP521, kP521Order, kP521Windows, kP521Table>()};
}

}  // namespace
}  // namespace ov::ec::nistz
