// crypto/ec/ecp_nistz.h: the 64-bit arithmetic of P-256, P-384 and P-521: Montgomery field
// elements on 4, 6 and 9 limbs, the curve constants, the generator tables and the kernel table
// chosen at run time (portable, or the same code built for BMI2 and ADX). Private to crypto/ec.
// SPDX-License-Identifier: Apache-2.0
#pragma once

#include <cstdint>

namespace ov::ec::nistz {

using u64 = uint64_t;

// A NIST prime curve (a = -3): p, -p^-1 mod 2^64, R^2 mod p and R mod p (R = 2^(64 N)), a and
// b in Montgomery form and plain, the generator (plain) and the order. The curve's order as a
// modulus has the same record with the first four fields only (k<tag>Order).
template <int N>
struct Curve {
  u64 p[N];
  u64 n0;
  u64 rr[N];
  u64 one[N];
  u64 a_m[N];
  u64 b_m[N];
  u64 a[N];
  u64 b[N];
  u64 gx[N];
  u64 gy[N];
  u64 order[N];
};

#include "crypto/ec/ecp_nistz_curves.inc"

// Generator tables: [i][j - 1] = j 16^i G, affine x then y, Montgomery form.
extern const u64 kP256Table[kP256Windows][15][8];
extern const u64 kP384Table[kP384Windows][15][12];
extern const u64 kP521Table[kP521Windows][15][18];

// One curve's kernels. Field elements are N limbs below p, in Montgomery form; points in and
// out are plain affine coordinates; a scalar is N limbs, little-endian. The multiplications
// return an all-ones word when the result is the point at infinity (x = y = 0 then), else 0.
template <int N>
struct Kernels {
  void (*mul)(u64* r, const u64* a, const u64* b);
  void (*sqr)(u64* r, const u64* a);
  void (*inv)(u64* r, const u64* a);  // a^(p-2); 0 for 0
  // k G and k P for k below the order (P on the curve), with no branch or memory index on
  // k's value.
  // CT: leaks nothing of k.
  u64 (*mul_g_ct)(u64* x, u64* y, const u64* k);
  u64 (*mul_p_ct)(u64* x, u64* y, const u64* k, const u64* px, const u64* py);
  // gk G + pk P, either term may be null: public scalars, variable time. gk must be below
  // 2^(4 windows).
  u64 (*mul_public)(u64* x, u64* y, const u64* gk, const u64* pk, const u64* px, const u64* py);
  // Montgomery product and inverse modulo the order n (elements below n, R = 2^(64 N)).
  void (*ord_mul)(u64* r, const u64* a, const u64* b);
  void (*ord_inv)(u64* r, const u64* a);
};

struct KernelSet {
  Kernels<4> p256;
  Kernels<6> p384;
  Kernels<9> p521;
};

extern const KernelSet kPortable;
#if defined(__x86_64__)
extern const KernelSet kAdx;  // needs BMI2 and ADX
#endif

// The set chosen for this processor (ORVANE_EC_PORTABLE forces the portable one).
const KernelSet& kernels();

}  // namespace ov::ec::nistz
