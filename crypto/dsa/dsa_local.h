// crypto/dsa/dsa_local.h: what the DSA sources share: the built-in method's operations and the
// exponentiation helpers that honour a method's overrides.
// SPDX-License-Identifier: Apache-2.0
#pragma once

#include <orvane/bn.h>
#include <orvane/dsa.h>

#include "crypto/internal/dsa_key.h"

namespace ov::dsa {

// The cached Montgomery context of p when the key asks for one (null otherwise, or when it
// cannot be built: the exponentiations then make their own).
BN_MONT_CTX* mont_p(DSA* dsa, BN_CTX* ctx);

// r = a^e mod p through the method's exponentiation, or the library's.
[[nodiscard]] bool mod_exp(DSA* dsa, BIGNUM* r, BIGNUM* a, const BIGNUM* e, BN_CTX* ctx,
                           BN_MONT_CTX* mont);

// FIPS 186-2 parameter generation (Appendix 2.2), used when the method has no override.
int builtin_paramgen(DSA* dsa, int bits, const unsigned char* seed_in, int seed_len,
                     int* counter_ret, unsigned long* h_ret, BN_GENCB* cb);

}  // namespace ov::dsa
