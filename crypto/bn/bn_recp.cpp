// crypto/bn/bn_recp.cpp: reciprocal (Barrett-style) contexts, division and modular
// multiplication through a stored reciprocal of the divisor.
// SPDX-License-Identifier: Apache-2.0
#include <algorithm>

#include "crypto/bn/bn_local.h"
#include "crypto/internal/err_put.h"
#include "crypto/internal/mem.h"

// Divides by multiplying with a stored reciprocal, which pays off when many numbers are reduced by
// one divisor. BN_RECP_CTX_set stores the divisor, and the first BN_div_recp that needs the
// reciprocal computes it and keeps it in the context. Since division can rewrite Nr and shift, a
// context is mutable state even while its divisor stays the same.
extern "C" OV_API void BN_RECP_CTX_init(BN_RECP_CTX* recp) {
  BN_init(&recp->N);
  BN_init(&recp->Nr);
  recp->num_bits = 0;
  recp->shift = 0;
  recp->flags = 0;
}

extern "C" OV_API BN_RECP_CTX* BN_RECP_CTX_new(void) {
  auto* recp = static_cast<BN_RECP_CTX*>(OV_MALLOC(sizeof(BN_RECP_CTX)));
  if (recp == nullptr) return nullptr;
  BN_RECP_CTX_init(recp);
  // Set after init, which clears flags; BN_RECP_CTX_free releases the struct itself only when this
  // bit is present.
  recp->flags = BN_FLG_MALLOCED;
  return recp;
}

extern "C" OV_API void BN_RECP_CTX_free(BN_RECP_CTX* recp) {
  if (recp == nullptr) return;
  BN_free(&recp->N);
  BN_free(&recp->Nr);
  if (recp->flags & BN_FLG_MALLOCED) OV_FREE(recp);
}

extern "C" OV_API int BN_RECP_CTX_set(BN_RECP_CTX* recp, const BIGNUM* d, BN_CTX* /*ctx*/) {
  if (BN_copy(&recp->N, d) == nullptr) return 0;
  BN_zero(&recp->Nr);
  recp->num_bits = BN_num_bits(d);
  // No reciprocal has length 0, so the next full division recomputes Nr for the new divisor.
  recp->shift = 0;
  return 1;
}

// Sets r to 2^len / m, rounded toward zero, and returns len, or -1 on failure.
extern "C" OV_API int BN_reciprocal(BIGNUM* r, const BIGNUM* m, int len, BN_CTX* ctx) {
  ov::bn::BnFrame frame(ctx);
  BIGNUM* t = frame.get();
  if (t == nullptr) return -1;
  BN_zero(t);
  if (!BN_set_bit(t, len)) return -1;
  if (!BN_div(r, nullptr, t, m, ctx)) return -1;
  return len;
}

extern "C" OV_API int BN_div_recp(BIGNUM* dv, BIGNUM* rem, const BIGNUM* m, BN_RECP_CTX* recp,
                                  BN_CTX* ctx) {
  ov::bn::BnFrame frame(ctx);
  BIGNUM* a = frame.get();
  BIGNUM* b = frame.get();
  BIGNUM* d = dv != nullptr ? dv : frame.get();
  BIGNUM* r = rem != nullptr ? rem : frame.get();
  if (a == nullptr || b == nullptr || d == nullptr || r == nullptr) return 0;
  if (BN_is_zero(&recp->N)) {
    OV_ERR(BN, BN_DIV_RECP, DIV_BY_ZERO);
    return 0;
  }
  if (BN_ucmp(m, &recp->N) < 0) {
    BN_zero(d);
    return BN_copy(r, m) != nullptr ? 1 : 0;
  }
  // With i >= 2 * num_bits, q = ((m >> num_bits) * Nr) >> (i - num_bits) is the quotient or
  // falls short of it by at most two.
  const int i = std::max(2 * recp->num_bits, BN_num_bits(m));
  // Operands of up to 2 * num_bits bits share one reciprocal; a longer one replaces it.
  if (i != recp->shift) {
    recp->shift = BN_reciprocal(&recp->Nr, &recp->N, i, ctx);
    if (recp->shift == -1) {
      // Forgets the failed reciprocal, so a later call computes it again.
      recp->shift = 0;
      return 0;
    }
  }
  // For 100 / 7: i = 7, Nr = 128 / 7 = 18, a = 100 >> 3 = 12, d = 216 >> 4 = 13; the remainder 9
  // then needs one correction, giving 14 and 2.
  if (!BN_rshift(a, m, recp->num_bits) || !BN_mul(b, a, &recp->Nr, ctx) ||
      !BN_rshift(d, b, i - recp->num_bits))
    return 0;
  d->neg = 0;
  if (!BN_mul(b, &recp->N, d, ctx) || !BN_usub(r, m, b)) return 0;
  r->neg = 0;
  for (int k = 0; BN_ucmp(r, &recp->N) >= 0; ++k) {
    if (k == 2) {
      OV_ERR(BN, BN_DIV_RECP, BAD_RECIPROCAL);
      return 0;
    }
    if (!BN_usub(r, r, &recp->N) || !BN_add_word(d, 1)) return 0;
  }
  // Truncated division: -100 / 7 gives -14 and -2, and zero is never negative.
  r->neg = BN_is_zero(r) ? 0 : m->neg;
  d->neg = BN_is_zero(d) ? 0 : (m->neg ^ recp->N.neg);
  return 1;
}

// With y null, x alone is reduced. A negative product leaves a remainder that is negative or zero.
extern "C" OV_API int BN_mod_mul_reciprocal(BIGNUM* r, const BIGNUM* x, const BIGNUM* y,
                                            BN_RECP_CTX* recp, BN_CTX* ctx) {
  ov::bn::BnFrame frame(ctx);
  BIGNUM* a = frame.get();
  if (a == nullptr) return 0;
  const BIGNUM* ca = x;
  if (y != nullptr) {
    if (!(x == y ? BN_sqr(a, x, ctx) : BN_mul(a, x, y, ctx))) return 0;
    ca = a;
  }
  return BN_div_recp(nullptr, r, ca, recp, ctx);
}
