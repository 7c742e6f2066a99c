// crypto/bn/bn_mod.cpp: non-negative reduction and the modular operations built on it, with the
// quick forms for operands already reduced below the modulus.
// SPDX-License-Identifier: Apache-2.0
#include "crypto/bn/bn_local.h"
#include "crypto/internal/err_put.h"

namespace ov::bn {
namespace {

// r = r mod m for 0 <= r < 2|m| (one conditional subtraction).
[[nodiscard]] bool reduce_once(BIGNUM* r, const BIGNUM* m) {
  if (BN_ucmp(r, m) >= 0) return BN_usub(r, r, m) != 0;
  return true;
}

}  // namespace
}  // namespace ov::bn

extern "C" OV_API int BN_nnmod(BIGNUM* r, const BIGNUM* m, const BIGNUM* d, BN_CTX* ctx) {
  // The remainder of BN_mod has the sign of m; fold a negative one into [0, |d|).
  if (!BN_mod(r, m, d, ctx)) return 0;
  if (!r->neg) return 1;
  return (d->neg ? BN_sub : BN_add)(r, r, d);
}

extern "C" OV_API int BN_mod_add(BIGNUM* r, const BIGNUM* a, const BIGNUM* b, const BIGNUM* m,
                                 BN_CTX* ctx) {
  if (!BN_add(r, a, b)) return 0;
  return BN_nnmod(r, r, m, ctx);
}

extern "C" OV_API int BN_mod_add_quick(BIGNUM* r, const BIGNUM* a, const BIGNUM* b,
                                       const BIGNUM* m) {
  if (!BN_uadd(r, a, b)) return 0;
  return ov::bn::reduce_once(r, m) ? 1 : 0;
}

extern "C" OV_API int BN_mod_sub(BIGNUM* r, const BIGNUM* a, const BIGNUM* b, const BIGNUM* m,
                                 BN_CTX* ctx) {
  if (!BN_sub(r, a, b)) return 0;
  return BN_nnmod(r, r, m, ctx);
}

extern "C" OV_API int BN_mod_sub_quick(BIGNUM* r, const BIGNUM* a, const BIGNUM* b,
                                       const BIGNUM* m) {
  if (!BN_sub(r, a, b)) return 0;
  if (r->neg) return BN_add(r, r, m);
  return 1;
}

extern "C" OV_API int BN_mod_mul(BIGNUM* r, const BIGNUM* a, const BIGNUM* b, const BIGNUM* m,
                                 BN_CTX* ctx) {
  ov::bn::BnFrame frame(ctx);
  BIGNUM* t = frame.get();
  if (t == nullptr) return 0;
  if (!(a == b ? BN_sqr(t, a, ctx) : BN_mul(t, a, b, ctx))) return 0;
  return BN_nnmod(r, t, m, ctx);
}

extern "C" OV_API int BN_mod_sqr(BIGNUM* r, const BIGNUM* a, const BIGNUM* m, BN_CTX* ctx) {
  if (!BN_sqr(r, a, ctx)) return 0;
  return BN_mod(r, r, m, ctx);  // the square is non-negative, and so is its remainder
}

extern "C" OV_API int BN_mod_lshift1(BIGNUM* r, const BIGNUM* a, const BIGNUM* m, BN_CTX* ctx) {
  if (!BN_lshift1(r, a)) return 0;
  return BN_nnmod(r, r, m, ctx);
}

extern "C" OV_API int BN_mod_lshift1_quick(BIGNUM* r, const BIGNUM* a, const BIGNUM* m) {
  if (!BN_lshift1(r, a)) return 0;
  return ov::bn::reduce_once(r, m) ? 1 : 0;
}

extern "C" OV_API int BN_mod_lshift(BIGNUM* r, const BIGNUM* a, int n, const BIGNUM* m,
                                    BN_CTX* ctx) {
  if (!BN_nnmod(r, a, m, ctx)) return 0;
  if (!m->neg) return BN_mod_lshift_quick(r, r, n, m);
  // The quick form needs a positive modulus: work with |m|.
  BIGNUM* abs_m = BN_dup(m);
  if (abs_m == nullptr) return 0;
  abs_m->neg = 0;
  const int ret = BN_mod_lshift_quick(r, r, n, abs_m);
  BN_free(abs_m);
  return ret;
}

extern "C" OV_API int BN_mod_lshift_quick(BIGNUM* r, const BIGNUM* a, int n, const BIGNUM* m) {
  if (r != a && BN_copy(r, a) == nullptr) return 0;
  while (n > 0) {
    const int max_shift = BN_num_bits(m) - BN_num_bits(r);  // r < m, so this is >= 0 ...
    if (max_shift < 0) {
      OV_ERR(BN, BN_MOD_LSHIFT_QUICK, INPUT_NOT_REDUCED);
      return 0;
    }
    if (max_shift > n) {
      return BN_lshift(r, r, n);
    }
    // ... shift up to the length of m (below 2m), then one subtraction.
    const int step = max_shift == 0 ? 1 : max_shift;
    if (!BN_lshift(r, r, step)) return 0;
    n -= step;
    if (BN_cmp(r, m) >= 0 && !BN_sub(r, r, m)) return 0;
  }
  return 1;
}
