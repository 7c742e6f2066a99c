// crypto/ec/ec_mult_ct.cpp: multiplication by a secret scalar. The scalar is made fixed-length
// (k + n or k + 2n, whose top bit is bit L of an L-bit order), and a Montgomery ladder runs
// over the same number of bits for every k, with both branches of each step replaced by a
// masked exchange of the two running points. Results equal those of the windowed-NAF path.
// SPDX-License-Identifier: Apache-2.0
#include <orvane/ec.h>

#include "crypto/ec/ec_local.h"
#include "crypto/internal/err_put.h"

namespace ov::ec {

namespace {

// Exchanges a and b when mask is all ones, over the same number of words whatever the values.
bool cswap_bn(BN_ULONG mask, BIGNUM* a, BIGNUM* b, int words) {
  if (bn_wexpand(a, words) == nullptr || bn_wexpand(b, words) == nullptr) return false;
  for (int i = a->top; i < words; ++i) a->d[i] = 0;
  for (int i = b->top; i < words; ++i) b->d[i] = 0;
  for (int i = 0; i < words; ++i) {
    const BN_ULONG t = (a->d[i] ^ b->d[i]) & mask;
    a->d[i] ^= t;
    b->d[i] ^= t;
  }
  const int t = (a->top ^ b->top) & static_cast<int>(mask);
  a->top ^= t;
  b->top ^= t;
  return true;
}

bool cswap_point(BN_ULONG mask, EC_POINT* a, EC_POINT* b, int words) {
  if (!cswap_bn(mask, &a->X, &b->X, words) || !cswap_bn(mask, &a->Y, &b->Y, words) ||
      !cswap_bn(mask, &a->Z, &b->Z, words))
    return false;
  const int t = (a->Z_is_one ^ b->Z_is_one) & static_cast<int>(mask);
  a->Z_is_one ^= t;
  b->Z_is_one ^= t;
  return true;
}

}  // namespace

int mul_ct(const EC_GROUP* g, EC_POINT* r, const BIGNUM* k_in, const EC_POINT* p, BN_CTX* ctx_in) {
  const EC_POINT* base = p != nullptr ? p : g->generator;
  if (base == nullptr) {
    OV_ERR(EC, EC_POINT_MUL_CT, UNDEFINED_GENERATOR);
    return 0;
  }
  if (BN_is_zero(&g->order)) {
    OV_ERR(EC, EC_POINT_MUL_CT, UNDEFINED_ORDER);
    return 0;
  }
  Scratch s(ctx_in);
  BIGNUM *k, *k1, *k2;
  if (!s.ok() || !s.get(k, k1, k2)) return 0;
  BN_CTX* ctx = s.ctx();
  const BIGNUM* n = &g->order;
  const int L = BN_num_bits(n);
  // Scalars outside [0, 2^L) are first reduced modulo n.
  if (BN_is_negative(k_in) || k_in->top > n->top) {
    if (!BN_nnmod(k, k_in, n, ctx)) return 0;
  } else if (BN_copy(k, k_in) == nullptr) {
    return 0;
  }
  // k1 = k + n, k2 = k + 2n; keep the one with bit L set (k1 if k + n >= 2^L).
  const int words = L / BN_BITS2 + 2;
  if (!BN_add(k1, k, n) || !BN_add(k2, k1, n)) return 0;
  if (bn_wexpand(k1, words) == nullptr || bn_wexpand(k2, words) == nullptr) return 0;
  for (int i = k1->top; i < words; ++i) k1->d[i] = 0;
  for (int i = k2->top; i < words; ++i) k2->d[i] = 0;
  const BN_ULONG use_k1 =
      static_cast<BN_ULONG>(0) - ((k1->d[L / BN_BITS2] >> (L % BN_BITS2)) & 1);
  if (!cswap_bn(~use_k1, k1, k2, words)) return 0;  // k1 now holds the fixed-length scalar
  const int fw = g->field.top + 1;
  EC_POINT* r0 = EC_POINT_new(g);
  EC_POINT* r1 = EC_POINT_new(g);
  int ok = r0 != nullptr && r1 != nullptr && EC_POINT_copy(r0, base) &&
           EC_POINT_dbl(g, r1, base, ctx);
  // Ladder invariant: r1 = r0 + base. Bits L-1 .. 0 of the fixed-length scalar.
  BN_ULONG prev = 0;
  for (int i = L - 1; ok && i >= 0; --i) {
    const BN_ULONG bit = (k1->d[i / BN_BITS2] >> (i % BN_BITS2)) & 1;
    const BN_ULONG mask = static_cast<BN_ULONG>(0) - (bit ^ prev);
    prev = bit;
    ok = cswap_point(mask, r0, r1, fw) && EC_POINT_add(g, r1, r0, r1, ctx) &&
         EC_POINT_dbl(g, r0, r0, ctx);
  }
  if (ok) ok = cswap_point(static_cast<BN_ULONG>(0) - prev, r0, r1, fw);
  if (ok) {
    bn_correct_top(&r0->X);
    bn_correct_top(&r0->Y);
    bn_correct_top(&r0->Z);
    ok = EC_POINT_copy(r, r0) && EC_POINT_make_affine(g, r, ctx);
  }
  EC_POINT_clear_free(r0);
  EC_POINT_clear_free(r1);
  BN_clear(k);
  BN_clear(k1);
  BN_clear(k2);
  return ok;
}

}  // namespace ov::ec
