// crypto/ec/ecp_nistz.cpp: hands the multiplications on P-256, P-384 and P-521 to the 64-bit
// kernels when the group is the named curve with its standard generator (whatever prime-field
// method holds it), and writes the results back in the method's field representation. Any
// other group or input shape takes the generic code.
// SPDX-License-Identifier: Apache-2.0
#include <orvane/bn.h>
#include <orvane/ec.h>
#include <orvane/obj_mac.h>

#include <cstring>

#include "crypto/ec/ec_local.h"
#include "crypto/ec/ecp_nistz.h"
#include "crypto/internal/bn_mont_words.h"
#include "crypto/internal/ct_declassify.h"

namespace ov::ec {

namespace {

using nistz::u64;

// True when b (non-negative) equals the N-limb value v.
template <int N>
bool equals(const BIGNUM* b, const u64* v) {
  if (b->neg || b->top > 2 * N) return false;
  for (int i = 0; i < 2 * N; ++i) {
    const BN_ULONG w = i < b->top ? b->d[i] : 0;
    if (w != static_cast<BN_ULONG>(v[i / 2] >> (32 * (i % 2)))) return false;
  }
  return true;
}

// The limbs of a public non-negative value of at most N limbs.
template <int N>
bool to_limbs(u64* r, const BIGNUM* b) {
  if (b->neg || b->top > 2 * N) return false;
  for (int i = 0; i < N; ++i) {
    const u64 lo = 2 * i < b->top ? b->d[2 * i] : 0;
    const u64 hi = 2 * i + 1 < b->top ? b->d[2 * i + 1] : 0;
    r[i] = lo | hi << 32;
  }
  return true;
}

// Writes N limbs into a BIGNUM at full width, with the used length counted by masks.
template <int N>
bool store(BIGNUM* r, const u64* v) {
  if (bn_wexpand(r, 2 * N) == nullptr) return false;
  for (int i = 0; i < 2 * N; ++i) r->d[i] = static_cast<BN_ULONG>(v[i / 2] >> (32 * (i % 2)));
  r->top = bn::used_words_ct(r->d, 2 * N);
  r->neg = 0;
  return true;
}

// The curve's kernels and constants when g is that curve with its standard generator; mont
// tells whether the method keeps Montgomery forms (then with the same R as the kernels).
template <int N>
struct Fit {
  const nistz::Kernels<N>* k = nullptr;
  const nistz::Curve<N>* c = nullptr;
  bool mont = false;
  const nistz::Curve<N>* o = nullptr;  // the order as a modulus
};

template <int N, int W>
bool matches(const EC_GROUP* g, const nistz::Curve<N>& c, const u64 (&table)[W][15][2 * N],
             bool mont) {
  if (!equals<N>(&g->field, c.p) || !equals<N>(&g->order, c.order)) return false;
  if (mont && g->field.top != 2 * N) return false;  // the method's R is not the kernels' R
  const EC_POINT* gen = g->generator;
  if (gen == nullptr || !gen->Z_is_one) return false;
  const u64* gm = table[0][0];  // G in Montgomery form
  return mont ? equals<N>(&g->a, c.a_m) && equals<N>(&g->b, c.b_m) && equals<N>(&gen->X, gm) &&
                    equals<N>(&gen->Y, gm + N)
              : equals<N>(&g->a, c.a) && equals<N>(&g->b, c.b) && equals<N>(&gen->X, c.gx) &&
                    equals<N>(&gen->Y, c.gy);
}

template <int N>
Fit<N> fit(const EC_GROUP* g);

template <>
Fit<4> fit<4>(const EC_GROUP* g) {
  const bool mont = g->meth->field_encode != nullptr;
  if (!matches<4>(g, nistz::kP256, nistz::kP256Table, mont)) return {};
  return {&nistz::kernels().p256, &nistz::kP256, mont, &nistz::kP256Order};
}
template <>
Fit<6> fit<6>(const EC_GROUP* g) {
  const bool mont = g->meth->field_encode != nullptr;
  if (!matches<6>(g, nistz::kP384, nistz::kP384Table, mont)) return {};
  return {&nistz::kernels().p384, &nistz::kP384, mont, &nistz::kP384Order};
}
template <>
Fit<9> fit<9>(const EC_GROUP* g) {
  const bool mont = g->meth->field_encode != nullptr;
  if (!matches<9>(g, nistz::kP521, nistz::kP521Table, mont)) return {};
  return {&nistz::kernels().p521, &nistz::kP521, mont, &nistz::kP521Order};
}

// Stores plain affine (x, y) into r in the method's representation; infinity when inf.
template <int N>
int store_point(const Fit<N>& f, EC_POINT* r, u64* x, u64* y, u64 inf) {
  u64 z[N] = {1};
  if (f.mont) {
    f.k->mul(x, x, f.c->rr);
    f.k->mul(y, y, f.c->rr);
    std::memcpy(z, f.c->one, sizeof z);
  }
  nistz::u64 zero[N] = {};
  for (int i = 0; i < N; ++i) z[i] = (z[i] & ~inf) | (zero[i] & inf);
  if (!store<N>(&r->X, x) || !store<N>(&r->Y, y) || !store<N>(&r->Z, z)) return 0;
  r->Z_is_one = static_cast<int>(~inf & 1);
  return 1;
}

// The plain affine coordinates of a public point that is not at infinity.
template <int N>
bool affine_limbs(const EC_GROUP* g, const EC_POINT* p, u64* x, u64* y, BN_CTX* ctx) {
  Scratch s(ctx);
  BIGNUM *bx, *by;
  return s.ok() && s.get(bx, by) &&
         g->meth->point_get_affine_coordinates(g, p, bx, by, s.ctx()) && to_limbs<N>(x, bx) &&
         to_limbs<N>(y, by);
}

template <int N>
int mul_public_n(const Fit<N>& f, const EC_GROUP* g, EC_POINT* r, const BIGNUM* scalar,
                 const EC_POINT* point, const BIGNUM* pscalar, BN_CTX* ctx) {
  u64 gk[N], pk[N], px[N], py[N], x[N], y[N];
  // Only non-negative scalars that fit the tables' windows; the rest take the generic path.
  const int max_bits = 4 * (N == 4 ? nistz::kP256Windows
                                   : N == 6 ? nistz::kP384Windows : nistz::kP521Windows);
  if (scalar != nullptr && (BN_num_bits(scalar) > max_bits || !to_limbs<N>(gk, scalar)))
    return -1;
  const bool with_point = point != nullptr && !EC_POINT_is_at_infinity(g, point);
  if (point != nullptr && !to_limbs<N>(pk, pscalar)) return -1;
  if (with_point && !affine_limbs<N>(g, point, px, py, ctx)) return 0;
  const u64 inf = f.k->mul_public(x, y, scalar != nullptr ? gk : nullptr,
                                  with_point ? pk : nullptr, px, py);
  if (inf != 0) return EC_POINT_set_to_infinity(g, r);
  return store_point<N>(f, r, x, y, 0);
}

template <int N>
int mul_ct_n(const Fit<N>& f, const EC_GROUP* g, EC_POINT* r, const BN_ULONG* kw,
             const EC_POINT* p, BN_ULONG* x_out, BN_CTX* ctx) {
  u64 k[N], px[N], py[N], x[N], y[N];
  for (int i = 0; i < N; ++i) k[i] = kw[2 * i] | u64{kw[2 * i + 1]} << 32;
  // The kernels take k below the order. k has at most the order's words; where that allows
  // k >= 2n (P-521 only), whether k >= 2^521 is released and such a k takes the ladder
  // (never one below the order). Then one masked subtraction of n.
  if constexpr (N == 9) {
    u64 high = k[8] >> 9;
    high = high != 0;
    ov::ct::declassify(&high, sizeof high);
    if (high != 0) return -1;
  }
  u64 d[N];
  unsigned char borrow = 0;
  for (int i = 0; i < N; ++i) {
    const unsigned __int128 v = static_cast<unsigned __int128>(k[i]) - f.c->order[i] - borrow;
    d[i] = static_cast<u64>(v);
    borrow = static_cast<unsigned char>((v >> 64) & 1);
  }
  const u64 keep = u64{0} - borrow;  // k < n: keep k
  for (int i = 0; i < N; ++i) k[i] = (k[i] & keep) | (d[i] & ~keep);
  ORVANE_cleanse(d, sizeof d);
  u64 inf = 0;
  if (p == nullptr) {
    inf = f.k->mul_g_ct(x, y, k);
  } else {
    if (!affine_limbs<N>(g, p, px, py, ctx)) return 0;
    inf = f.k->mul_p_ct(x, y, k, px, py);
  }
  ORVANE_cleanse(k, sizeof k);
  if (x_out != nullptr)
    for (int i = 0; i < 2 * N; ++i) x_out[i] = static_cast<BN_ULONG>(x[i / 2] >> (32 * (i % 2)));
  const int ok = store_point<N>(f, r, x, y, inf);
  ORVANE_cleanse(x, sizeof x);
  ORVANE_cleanse(y, sizeof y);
  return ok;
}

// kinv = k^-1 mod n over the order's words, by Fermat's little theorem in Montgomery form.
template <int N>
int order_inverse_n(const Fit<N>& f, const EC_GROUP* g, BN_ULONG* kinv, const BN_ULONG* kw) {
  // On P-521 the 521-bit exponent costs more than the blinded inverse by division.
  if constexpr (N == 9) return -1;
  const int words = g->order.top;
  u64 k[N] = {}, t[N], one[N] = {1};
  for (int i = 0; i < words; ++i) k[i / 2] |= u64{kw[i]} << (32 * (i % 2));
  f.k->ord_mul(t, k, f.o->rr);
  f.k->ord_inv(t, t);
  f.k->ord_mul(t, t, one);
  for (int i = 0; i < words; ++i) kinv[i] = static_cast<BN_ULONG>(t[i / 2] >> (32 * (i % 2)));
  ORVANE_cleanse(k, sizeof k);
  ORVANE_cleanse(t, sizeof t);
  return 1;
}

bool prime_field(const EC_GROUP* g) {
  return g->meth->field_type == NID_X9_62_prime_field && g->a_is_minus3;
}

// Calls fn with the Fit of g's curve when g is one of the three, else returns fallback.
template <class Fn>
int with_fit(const EC_GROUP* g, int fallback, Fn fn) {
  if (!prime_field(g)) return fallback;
  if (g->field.top == 8)
    if (const auto f = fit<4>(g); f.k != nullptr) return fn(f);
  if (g->field.top == 12)
    if (const auto f = fit<6>(g); f.k != nullptr) return fn(f);
  if (g->field.top == 17)
    if (const auto f = fit<9>(g); f.k != nullptr) return fn(f);
  return fallback;
}

}  // namespace

int nistz_mul(const EC_GROUP* g, EC_POINT* r, const BIGNUM* scalar, size_t num,
              const EC_POINT* points[], const BIGNUM* scalars[], BN_CTX* ctx) {
  if (num > 1) return -1;
  const EC_POINT* p = num == 1 ? points[0] : nullptr;
  const BIGNUM* ps = num == 1 ? scalars[0] : nullptr;
  if (num == 1 && (p == nullptr || ps == nullptr)) return -1;
  return with_fit(g, -1, [&](const auto& f) { return mul_public_n(f, g, r, scalar, p, ps, ctx); });
}

int nistz_mul_ct(const EC_GROUP* g, EC_POINT* r, const BN_ULONG* kw, const EC_POINT* p,
                 BN_ULONG* x_out, BN_CTX* ctx) {
  return with_fit(g, -1, [&](const auto& f) { return mul_ct_n(f, g, r, kw, p, x_out, ctx); });
}

int nistz_order_inverse_ct(const EC_GROUP* g, BN_ULONG* kinv, const BN_ULONG* k) {
  return with_fit(g, -1, [&](const auto& f) { return order_inverse_n(f, g, kinv, k); });
}

bool nistz_prime_order(const EC_GROUP* g) {
  return with_fit(g, 0, [](const auto&) { return 1; }) == 1;
}

}  // namespace ov::ec
