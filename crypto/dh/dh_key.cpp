// crypto/dh/dh_key.cpp: the built-in Diffie-Hellman method: key generation, the shared secret in
// its minimal length, and the exponentiation with its single-word-base shortcut.
// SPDX-License-Identifier: Apache-2.0
#include <orvane/bn.h>
#include <orvane/dh.h>
#include <orvane/err.h>

#include "crypto/internal/err_put.h"
#include "crypto/internal/mem.h"

namespace {

using Ctx = ov::Owned<BN_CTX, BN_CTX_free>;

BN_MONT_CTX* mont_p(DH* dh, BN_CTX* ctx) {
  if ((dh->flags & DH_FLAG_CACHE_MONT_P) == 0) return nullptr;
  return BN_MONT_CTX_set_locked(&dh->method_mont_p, CRYPTO_LOCK_DH, dh->p, ctx);
}

// A view of the private value that sends it to the constant-time exponentiation, unless the
// key asks otherwise. The view borrows the words: it must not outlive the value.
BIGNUM flagged_private(const DH* dh, BIGNUM* priv) {
  BIGNUM v;
  BN_init(&v);
  BN_with_flags(&v, priv, (dh->flags & DH_FLAG_NO_EXP_CONSTTIME) ? 0 : BN_FLG_CONSTTIME);
  return v;
}

int generate_key(DH* dh) {
  auto bn_lib = [] {
    OV_ERR_R(DH, GENERATE_KEY, ERR_R_BN_LIB);
    return 0;
  };
  if (dh->p == nullptr || dh->g == nullptr) {
    OV_ERR(DH, GENERATE_KEY, MISSING_PARAMETERS);
    return 0;
  }
  Ctx ctx(BN_CTX_new());
  if (!ctx) return bn_lib();
  ov::Owned<BIGNUM, BN_clear_free> new_priv(dh->priv_key == nullptr ? BN_new() : nullptr);
  ov::Owned<BIGNUM, BN_free> new_pub(dh->pub_key == nullptr ? BN_new() : nullptr);
  BIGNUM* priv = dh->priv_key != nullptr ? dh->priv_key : new_priv.get();
  BIGNUM* pub = dh->pub_key != nullptr ? dh->pub_key : new_pub.get();
  if (priv == nullptr || pub == nullptr) return bn_lib();
  BN_MONT_CTX* mont = mont_p(dh, ctx.get());
  if ((dh->flags & DH_FLAG_CACHE_MONT_P) && mont == nullptr) return bn_lib();
  // A new private value has exactly `length` bits (bits(p) - 1 by default), its top bit set.
  // A length beyond p (a decoded DHparams may carry any) is refused rather than drawn.
  if (new_priv) {
    const int l = dh->length != 0 ? dh->length : BN_num_bits(dh->p) - 1;
    if (l < 1 || l > BN_num_bits(dh->p)) {
      OV_ERR(DH, GENERATE_KEY, INVALID_LENGTH);
      return 0;
    }
    if (!BN_rand(priv, l, 0, 0)) return bn_lib();
  }
  BIGNUM x = flagged_private(dh, priv);
  if (!dh->meth->bn_mod_exp(dh, pub, dh->g, &x, dh->p, ctx.get(), mont)) return bn_lib();
  if (new_priv) dh->priv_key = new_priv.release();
  if (new_pub) dh->pub_key = new_pub.release();
  return 1;
}

int compute_key(unsigned char* key, const BIGNUM* pub_key, DH* dh) {
  if (dh->p == nullptr || dh->g == nullptr) {
    OV_ERR(DH, COMPUTE_KEY, MISSING_PARAMETERS);
    return -1;
  }
  if (BN_num_bits(dh->p) > ORVANE_DH_MAX_MODULUS_BITS) {
    OV_ERR(DH, COMPUTE_KEY, MODULUS_TOO_LARGE);
    return -1;
  }
  if (dh->priv_key == nullptr) {
    OV_ERR(DH, COMPUTE_KEY, NO_PRIVATE_VALUE);
    return -1;
  }
  auto bn_lib = [] {
    OV_ERR_R(DH, COMPUTE_KEY, ERR_R_BN_LIB);
    return -1;
  };
  Ctx ctx(BN_CTX_new());
  ov::Owned<BIGNUM, BN_clear_free> z(BN_new());
  if (!ctx || !z) return bn_lib();
  BN_MONT_CTX* mont = mont_p(dh, ctx.get());
  if ((dh->flags & DH_FLAG_CACHE_MONT_P) && mont == nullptr) return bn_lib();
  int codes = 0;
  if (!DH_check_pub_key(dh, pub_key, &codes) || codes != 0) {
    OV_ERR(DH, COMPUTE_KEY, INVALID_PUBKEY);
    return -1;
  }
  BIGNUM x = flagged_private(dh, dh->priv_key);
  if (!dh->meth->bn_mod_exp(dh, z.get(), pub_key, &x, dh->p, ctx.get(), mont)) return bn_lib();
  // The secret in its minimal length: leading zero bytes are not kept.
  return BN_bn2bin(z.get(), key);
}

int dh_bn_mod_exp(const DH* dh, BIGNUM* r, const BIGNUM* a, const BIGNUM* p, const BIGNUM* m,
                  BN_CTX* ctx, BN_MONT_CTX* m_ctx) {
  if (a->top == 1 && (dh->flags & DH_FLAG_NO_EXP_CONSTTIME) != 0)
    return BN_mod_exp_mont_word(r, a->d[0], p, m, ctx, m_ctx);
  return BN_mod_exp_mont(r, a, p, m, ctx, m_ctx);
}

int dh_init(DH* dh) {
  dh->flags |= DH_FLAG_CACHE_MONT_P;
  return 1;
}

int dh_finish(DH* dh) {
  BN_MONT_CTX_free(dh->method_mont_p);
  dh->method_mont_p = nullptr;
  return 1;
}

const DH_METHOD_TABLE kOrvaneDh = {
    "Orvane DH Method", generate_key, compute_key, dh_bn_mod_exp, dh_init, dh_finish, 0,
    nullptr,            nullptr,
};

}  // namespace

extern "C" OV_API const DH_METHOD_TABLE* DH_Orvane(void) { return &kOrvaneDh; }

extern "C" OV_API int DH_generate_key(DH* dh) { return dh->meth->generate_key(dh); }

extern "C" OV_API int DH_compute_key(unsigned char* key, const BIGNUM* pub_key, DH* dh) {
  return dh->meth->compute_key(key, pub_key, dh);
}
