// crypto/ec/ec_cvt.cpp: groups made from curve parameters: the NIST method for the NIST primes
// and the Montgomery method for any other prime; the binary method for polynomials.
// SPDX-License-Identifier: Apache-2.0
#include <orvane/ec.h>
#include <orvane/err.h>

#include "crypto/ec/ec_local.h"

extern "C" OV_API EC_GROUP* EC_GROUP_new_curve_GFp(const BIGNUM* p, const BIGNUM* a,
                                                   const BIGNUM* b, BN_CTX* ctx) {
  EC_GROUP* g = EC_GROUP_new(EC_GFp_nist_method());
  if (g == nullptr) return nullptr;
  ERR_set_mark();
  if (EC_GROUP_set_curve_GFp(g, p, a, b, ctx)) {
    ERR_pop_to_mark();
    return g;
  }
  const unsigned long err = ERR_peek_last_error();
  EC_GROUP_clear_free(g);
  if (!(ERR_GET_LIB(err) == ERR_LIB_EC && (ERR_GET_REASON(err) == EC_R_NOT_A_NIST_PRIME ||
                                           ERR_GET_REASON(err) == EC_R_NOT_A_SUPPORTED_NIST_PRIME)))
    return nullptr;
  ERR_pop_to_mark();  // not a NIST prime: the Montgomery method serves every odd prime
  g = EC_GROUP_new(EC_GFp_mont_method());
  if (g == nullptr) return nullptr;
  if (!EC_GROUP_set_curve_GFp(g, p, a, b, ctx)) {
    EC_GROUP_clear_free(g);
    return nullptr;
  }
  return g;
}

extern "C" OV_API EC_GROUP* EC_GROUP_new_curve_GF2m(const BIGNUM* p, const BIGNUM* a,
                                                    const BIGNUM* b, BN_CTX* ctx) {
  EC_GROUP* g = EC_GROUP_new(EC_GF2m_simple_method());
  if (g == nullptr) return nullptr;
  if (!EC_GROUP_set_curve_GF2m(g, p, a, b, ctx)) {
    EC_GROUP_clear_free(g);
    return nullptr;
  }
  return g;
}
