// crypto/bn/bn_blind.cpp: blinding records for private-key operations: a random factor A and
// its inverse, refreshed every 32 uses, owned by the thread whose id they carry.
// SPDX-License-Identifier: Apache-2.0
#include <orvane/err.h>

#include "crypto/bn/bn_local.h"
#include "crypto/internal/err_put.h"
#include "crypto/internal/mem.h"

// Multiplies a number by a random factor before a modular operation and cancels that factor
// afterwards. The create step draws A and its inverse Ai, then raises A to e when an exponent is
// held, so a caller that raises the blinded value to the matching private exponent is left with
// one factor A, which Ai removes. Convert comes first and invert second; invert ends by changing
// the pair for the next round. The record owns its copies of the numbers, while the exponentiation
// callback and Montgomery context are borrowed.
extern "C" OV_API BN_BLINDING* BN_BLINDING_new(const BIGNUM* A, const BIGNUM* Ai, BIGNUM* mod) {
  auto* b = static_cast<BN_BLINDING*>(OV_MALLOC(sizeof(BN_BLINDING)));
  if (b == nullptr) {
    OV_ERR_R(BN, BN_BLINDING_NEW, ERR_R_MALLOC_FAILURE);
    return nullptr;
  }
  *b = BN_BLINDING{};
  b->counter = BN_BLINDING_COUNTER;
  // The && chain stops at the first failed copy; the fields after it are still null from the reset
  // above, so the record can be freed half-built.
  bool ok = (A == nullptr || (b->A = BN_dup(A)) != nullptr) &&
            (Ai == nullptr || (b->Ai = BN_dup(Ai)) != nullptr) &&
            (b->mod = BN_dup(mod)) != nullptr;
  if (!ok) {
    BN_BLINDING_free(b);
    return nullptr;
  }
  // The modulus keeps its constant-time flag.
  if (BN_get_flags(mod, BN_FLG_CONSTTIME)) BN_set_flags(b->mod, BN_FLG_CONSTTIME);
  return b;
}

extern "C" OV_API void BN_BLINDING_free(BN_BLINDING* b) {
  if (b == nullptr) return;
  BN_clear_free(b->A);
  BN_clear_free(b->Ai);
  BN_free(b->e);
  BN_free(b->mod);
  OV_FREE(b);
}

extern "C" OV_API int BN_BLINDING_update(BN_BLINDING* b, BN_CTX* ctx) {
  if (b->A == nullptr || b->Ai == nullptr) {
    OV_ERR(BN, BN_BLINDING_UPDATE, NOT_INITIALIZED);
    return 0;
  }
  // From a counter of 32, calls 1 to 31 take the squaring branch and call 32 redraws. Without e,
  // or with the no-recreate flag, call 32 squares too.
  if (--b->counter == 0 && b->e != nullptr && !(b->flags & BN_BLINDING_NO_RECREATE)) {
    // Fresh randomness: a new A and its inverse.
    if (BN_BLINDING_create_param(b, nullptr, nullptr, ctx, nullptr, nullptr) == nullptr) return 0;
  } else if (!(b->flags & BN_BLINDING_NO_UPDATE)) {
    // Squaring both keeps them matched without a new inversion. Modulo 55 with e = 3, a draw of 2
    // gives A = 8 and Ai = 28; squared they are 9 and 14, which is the pair for a draw of 4.
    if (!BN_mod_mul(b->A, b->A, b->A, b->mod, ctx) || !BN_mod_mul(b->Ai, b->Ai, b->Ai, b->mod, ctx))
      return 0;
  }
  if (b->counter == 0) b->counter = BN_BLINDING_COUNTER;
  return 1;
}

extern "C" OV_API int BN_BLINDING_convert_ex(BIGNUM* n, BIGNUM* r, BN_BLINDING* b, BN_CTX* ctx) {
  if (b->A == nullptr || b->Ai == nullptr) {
    OV_ERR(BN, BN_BLINDING_CONVERT_EX, NOT_INITIALIZED);
    return 0;
  }
  // Saves the inverse that belongs to the current A, so the caller can still unblind after an
  // update has changed b->Ai.
  if (r != nullptr && BN_copy(r, b->Ai) == nullptr) return 0;
  return BN_mod_mul(n, n, b->A, b->mod, ctx);
}

extern "C" OV_API int BN_BLINDING_convert(BIGNUM* n, BN_BLINDING* b, BN_CTX* ctx) {
  return BN_BLINDING_convert_ex(n, nullptr, b, ctx);
}

extern "C" OV_API int BN_BLINDING_invert_ex(BIGNUM* n, const BIGNUM* r, BN_BLINDING* b,
                                            BN_CTX* ctx) {
  if (b->A == nullptr || b->Ai == nullptr) {
    OV_ERR(BN, BN_BLINDING_INVERT_EX, NOT_INITIALIZED);
    return 0;
  }
  // The product must come before the update, which replaces the Ai that matches this n.
  if (!BN_mod_mul(n, n, r != nullptr ? r : b->Ai, b->mod, ctx)) return 0;
  return BN_BLINDING_update(b, ctx);
}

extern "C" OV_API int BN_BLINDING_invert(BIGNUM* n, BN_BLINDING* b, BN_CTX* ctx) {
  return BN_BLINDING_invert_ex(n, nullptr, b, ctx);
}

extern "C" OV_API unsigned long BN_BLINDING_get_thread_id(const BN_BLINDING* b) {
  return b->thread_id;
}
extern "C" OV_API void BN_BLINDING_set_thread_id(BN_BLINDING* b, unsigned long n) {
  b->thread_id = n;
}
extern "C" OV_API unsigned long BN_BLINDING_get_flags(const BN_BLINDING* b) { return b->flags; }
extern "C" OV_API void BN_BLINDING_set_flags(BN_BLINDING* b, unsigned long flags) {
  b->flags = flags;
}

// Refills b in place, or builds a new record from m when b is null; m is not used otherwise. Null
// e, callback or context leaves the stored one as it is.
extern "C" OV_API BN_BLINDING* BN_BLINDING_create_param(BN_BLINDING* b, const BIGNUM* e,
                                                        BIGNUM* m, BN_CTX* ctx,
                                                        BN_MOD_EXP_FN* bn_mod_exp,
                                                        BN_MONT_CTX* m_ctx) {
  BN_BLINDING* ret = b;
  if (ret == nullptr && (ret = BN_BLINDING_new(nullptr, nullptr, m)) == nullptr) return nullptr;
  auto fail = [&]() -> BN_BLINDING* {
    // Only a record made by this call is freed; one passed in stays with its caller.
    if (b == nullptr) BN_BLINDING_free(ret);
    return nullptr;
  };
  if ((ret->A == nullptr && (ret->A = BN_new()) == nullptr) ||
      (ret->Ai == nullptr && (ret->Ai = BN_new()) == nullptr))
    return fail();
  if (e != nullptr) {
    BN_free(ret->e);
    if ((ret->e = BN_dup(e)) == nullptr) return fail();
  }
  if (bn_mod_exp != nullptr) ret->bn_mod_exp = bn_mod_exp;
  if (m_ctx != nullptr) ret->m_ctx = m_ctx;
  constexpr int kAttempts = 33;
  for (int i = 0;; ++i) {
    if (!BN_rand_range(ret->A, ret->mod)) return fail();
    if (BN_mod_inverse(ret->Ai, ret->A, ret->mod, ctx) != nullptr) break;
    // A shares a factor with the modulus: draw again, a bounded number of times.
    const unsigned long err = ERR_peek_last_error();
    if (ERR_GET_LIB(err) != ERR_LIB_BN || ERR_GET_REASON(err) != BN_R_NO_INVERSE) return fail();
    if (i == kAttempts - 1) {
      OV_ERR(BN, BN_BLINDING_CREATE_PARAM, TOO_MANY_ITERATIONS);
      return fail();
    }
    ERR_clear_error();
  }
  // Ai was computed from the plain A above, so this power has to come after the inversion.
  if (ret->e != nullptr) {
    const int ok = (ret->bn_mod_exp != nullptr && ret->m_ctx != nullptr)
                       ? ret->bn_mod_exp(ret->A, ret->A, ret->e, ret->mod, ctx, ret->m_ctx)
                       : BN_mod_exp(ret->A, ret->A, ret->e, ret->mod, ctx);
    if (!ok) return fail();
  }
  return ret;
}
