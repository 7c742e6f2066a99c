// crypto/ec/ecp_nist.cpp: the GF(p) method for the five NIST primes: products and squares are
// reduced with the prime's own folding routine instead of a division.
// SPDX-License-Identifier: Apache-2.0
#include <orvane/ec.h>
#include <orvane/obj_mac.h>

#include "crypto/ec/ec_local.h"
#include "crypto/internal/err_put.h"

namespace ov::ec {

namespace {

// Returns null when p is none of the five primes. BN_ucmp compares magnitudes only, so a negated
// prime matches too and the caller has to check the sign.
NistModFn nist_routine(const BIGNUM* p) {
  struct Row {
    const BIGNUM* (*prime)(void);
    NistModFn mod;
  };
  // Each row ties a prime to the routine written for it; a mismatched pair would reduce by the
  // wrong modulus without any error.
  static const Row kRows[] = {{BN_get0_nist_prime_192, BN_nist_mod_192},
                              {BN_get0_nist_prime_224, BN_nist_mod_224},
                              {BN_get0_nist_prime_256, BN_nist_mod_256},
                              {BN_get0_nist_prime_384, BN_nist_mod_384},
                              {BN_get0_nist_prime_521, BN_nist_mod_521}};
  for (const Row& r : kRows)
    if (BN_ucmp(r.prime(), p) == 0) return r.mod;
  return nullptr;
}

int nist_group_copy(EC_GROUP* dst, const EC_GROUP* src) {
  // This is a plain function pointer, so dst can share it and nothing needs freeing.
  dst->field_mod_func = src->field_mod_func;
  return gfp_group_copy(dst, src);
}

int nist_group_set_curve(EC_GROUP* g, const BIGNUM* p, const BIGNUM* a, const BIGNUM* b,
                         BN_CTX* ctx) {
  NistModFn f = nist_routine(p);
  // The sign test catches the negated primes that nist_routine lets through.
  if (f == nullptr || BN_is_negative(p)) {
    OV_ERR(EC, EC_GFP_NIST_GROUP_SET_CURVE, NOT_A_NIST_PRIME);
    return 0;
  }
  // The field operations call this pointer without a null check, so a curve must be set, or copied
  // from a group that has one, before any multiplication.
  g->field_mod_func = f;
  return gfp_group_set_curve(g, p, a, b, ctx);
}

int nist_field_mul(const EC_GROUP* g, BIGNUM* r, const BIGNUM* a, const BIGNUM* b,
                   BN_CTX* ctx_in) {
  Scratch s(ctx_in);
  if (!s.ok()) return 0;
  // r briefly holds the full product, up to 384 bits for the 192-bit prime, and is then reduced in
  // place.
  if (!BN_mul(r, a, b, s.ctx())) return 0;
  return g->field_mod_func(r, r, &g->field, s.ctx());
}

int nist_field_sqr(const EC_GROUP* g, BIGNUM* r, const BIGNUM* a, BN_CTX* ctx_in) {
  Scratch s(ctx_in);
  if (!s.ok()) return 0;
  if (!BN_sqr(r, a, s.ctx())) return 0;
  return g->field_mod_func(r, r, &g->field, s.ctx());
}

// The three nulls are the encode, decode and set-to-one hooks: elements are ordinary residues
// here, and fit in ecp_nistz.cpp takes the missing encode as a sign to compare plain coordinates.
constexpr EC_METHOD kGFpNist = gfp_method({gfp_group_init, gfp_group_finish,
                                           gfp_group_clear_finish, nist_group_copy,
                                           nist_group_set_curve, nist_field_mul, nist_field_sqr,
                                           nullptr, nullptr, nullptr});

}  // namespace

}  // namespace ov::ec

extern "C" OV_API const EC_METHOD* EC_GFp_nist_method(void) { return &ov::ec::kGFpNist; }
