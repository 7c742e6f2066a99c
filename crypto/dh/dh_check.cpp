// crypto/dh/dh_check.cpp: checks of Diffie-Hellman parameters and of a peer's public value.
// SPDX-License-Identifier: Apache-2.0
#include <orvane/bn.h>
#include <orvane/dh.h>
#include <orvane/err.h>

#include "crypto/internal/err_put.h"
#include "crypto/internal/mem.h"

// The generator test follows the residues that DH_generate_parameters_ex produces (p = 11 mod 24
// for 2, p = 3 or 7 mod 10 for 5); p and (p - 1) / 2 must be prime.
extern "C" OV_API int DH_check(const DH* dh, int* codes) {
  *codes = 0;
  if (dh->p == nullptr || dh->g == nullptr) {
    OV_ERR(DH, DH_CHECK, MISSING_PARAMETERS);
    return 0;
  }
  ov::Owned<BN_CTX, BN_CTX_free> ctx(BN_CTX_new());
  ov::Owned<BIGNUM, BN_free> half(BN_new());
  if (!ctx || !half) return 0;
  if (BN_is_word(dh->g, DH_GENERATOR_2)) {
    const BN_ULONG l = BN_mod_word(dh->p, 24);
    if (l == static_cast<BN_ULONG>(-1)) return 0;
    if (l != 11) *codes |= DH_NOT_SUITABLE_GENERATOR;
  } else if (BN_is_word(dh->g, DH_GENERATOR_5)) {
    const BN_ULONG l = BN_mod_word(dh->p, 10);
    if (l == static_cast<BN_ULONG>(-1)) return 0;
    if (l != 3 && l != 7) *codes |= DH_NOT_SUITABLE_GENERATOR;
  } else {
    *codes |= DH_UNABLE_TO_CHECK_GENERATOR;
  }
  const int prime = BN_is_prime_ex(dh->p, BN_prime_checks, ctx.get(), nullptr);
  if (prime < 0) return 0;
  if (prime == 0) {
    *codes |= DH_CHECK_P_NOT_PRIME;
    return 1;
  }
  if (!BN_rshift1(half.get(), dh->p)) return 0;
  const int safe = BN_is_prime_ex(half.get(), BN_prime_checks, ctx.get(), nullptr);
  if (safe < 0) return 0;
  if (safe == 0) *codes |= DH_CHECK_P_NOT_SAFE_PRIME;
  return 1;
}

// 1 < y < p - 1; when the group carries the order q of g (X9.42 and DSA-style groups), y must
// also lie in that subgroup, y^q = 1 (mod p), or a peer could confine the secret to a small
// subgroup and learn the private value piece by piece.
extern "C" OV_API int DH_check_pub_key(const DH* dh, const BIGNUM* pub_key, int* codes) {
  *codes = 0;
  if (dh->p == nullptr || pub_key == nullptr) {
    OV_ERR(DH, DH_CHECK, MISSING_PARAMETERS);
    return 0;
  }
  ov::Owned<BIGNUM, BN_free> t(BN_new());
  if (!t || !BN_set_word(t.get(), 1)) return 0;
  if (BN_cmp(pub_key, t.get()) <= 0) *codes |= DH_CHECK_PUBKEY_TOO_SMALL;
  if (!BN_copy(t.get(), dh->p) || !BN_sub_word(t.get(), 1)) return 0;
  if (BN_cmp(pub_key, t.get()) >= 0) *codes |= DH_CHECK_PUBKEY_TOO_LARGE;
  if (dh->q != nullptr && *codes == 0) {
    ov::Owned<BN_CTX, BN_CTX_free> ctx(BN_CTX_new());
    if (!ctx || !BN_mod_exp_mont(t.get(), pub_key, dh->q, dh->p, ctx.get(), nullptr)) return 0;
    if (!BN_is_one(t.get())) *codes |= DH_CHECK_PUBKEY_INVALID;
  }
  return 1;
}
