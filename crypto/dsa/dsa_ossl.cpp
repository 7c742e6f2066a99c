// crypto/dsa/dsa_ossl.cpp: the built-in DSA method: signing setup (the nonce and its power),
// signing and verification with one simultaneous double exponentiation.
// SPDX-License-Identifier: Apache-2.0
#include <orvane/bn.h>
#include <orvane/dsa.h>
#include <orvane/err.h>

#include "crypto/dsa/dsa_local.h"
#include "crypto/internal/err_put.h"
#include "crypto/internal/mem.h"

namespace {

using Bn = ov::Owned<BIGNUM, BN_clear_free>;
using Ctx = ov::Owned<BN_CTX, BN_CTX_free>;

bool has_params(const DSA* dsa) {
  return dsa->p != nullptr && dsa->q != nullptr && dsa->g != nullptr;
}

// A BN_CTX: the caller's, or one owned here.
struct CtxRef {
  explicit CtxRef(BN_CTX* given) : ctx(given) {
    if (ctx == nullptr) {
      own.reset(BN_CTX_new());
      ctx = own.get();
    }
  }
  BN_CTX* ctx;
  Ctx own;
};

// k uniformly in [1, q), kinv = k^-1 mod q and r = (g^k mod p) mod q. The exponent is padded
// to k + q or k + 2q, which has exactly bits(q) + 1 bits, so that the exponentiation's length
// says nothing about k; the padded exponent itself carries the constant-time flag, and so does
// k for its inversion.
int dsa_sign_setup(DSA* dsa, BN_CTX* ctx_in, BIGNUM** kinvp, BIGNUM** rp) {
  if (!has_params(dsa)) {
    OV_ERR(DSA, DSA_SIGN_SETUP, MISSING_PARAMETERS);
    return 0;
  }
  // k is drawn from [1, q): a q below 2 leaves nothing to draw.
  if (BN_is_negative(dsa->q) || BN_num_bits(dsa->q) < 2) {
    OV_ERR(DSA, DSA_SIGN_SETUP, BAD_Q_VALUE);
    return 0;
  }
  auto bn_lib = [] {
    OV_ERR_R(DSA, DSA_SIGN_SETUP, ERR_R_BN_LIB);
    return 0;
  };
  CtxRef c(ctx_in);
  Bn k(BN_new()), kq(BN_new()), r(BN_new());
  if (c.ctx == nullptr || !k || !kq || !r) return bn_lib();
  do {
    if (!BN_rand_range(k.get(), dsa->q)) return bn_lib();
  } while (BN_is_zero(k.get()));
  const bool ct = (dsa->flags & DSA_FLAG_NO_EXP_CONSTTIME) == 0;
  if (ct) BN_set_flags(k.get(), BN_FLG_CONSTTIME);
  if (!BN_add(kq.get(), k.get(), dsa->q)) return bn_lib();
  if (BN_num_bits(kq.get()) <= BN_num_bits(dsa->q) && !BN_add(kq.get(), kq.get(), dsa->q))
    return bn_lib();
  if (ct) BN_set_flags(kq.get(), BN_FLG_CONSTTIME);
  BN_MONT_CTX* mont = ov::dsa::mont_p(dsa, c.ctx);
  if ((dsa->flags & DSA_FLAG_CACHE_MONT_P) && mont == nullptr) return bn_lib();
  if (!ov::dsa::mod_exp(dsa, r.get(), dsa->g, kq.get(), c.ctx, mont)) return bn_lib();
  if (!BN_mod(r.get(), r.get(), dsa->q, c.ctx)) return bn_lib();
  BIGNUM* kinv = BN_mod_inverse(nullptr, k.get(), dsa->q, c.ctx);
  if (kinv == nullptr) return bn_lib();
  BN_clear_free(*kinvp);
  *kinvp = kinv;
  BN_clear_free(*rp);
  *rp = r.release();
  return 1;
}

DSA_SIG* dsa_do_sign(const unsigned char* dgst, int dlen, DSA* dsa) {
  if (!has_params(dsa) || dsa->priv_key == nullptr) {
    OV_ERR(DSA, DSA_DO_SIGN, MISSING_PARAMETERS);
    return nullptr;
  }
  if (dlen < 0 || dlen > BN_num_bytes(dsa->q) || dlen > 50) {
    OV_ERR(DSA, DSA_DO_SIGN, DATA_TOO_LARGE_FOR_KEY_SIZE);
    return nullptr;
  }
  auto bn_lib = [] {
    OV_ERR_R(DSA, DSA_DO_SIGN, ERR_R_BN_LIB);
    return nullptr;
  };
  Ctx ctx(BN_CTX_new());
  Bn m(BN_bin2bn(dgst, dlen, nullptr)), xr(BN_new()), s(BN_new());
  if (!ctx || !m || !xr || !s) return bn_lib();
  BIGNUM* kinv = nullptr;
  BIGNUM* r = nullptr;
  // A precomputed pair is used once: it leaves the key here.
  if (dsa->kinv != nullptr && dsa->r != nullptr) {
    kinv = dsa->kinv;
    r = dsa->r;
    dsa->kinv = nullptr;
    dsa->r = nullptr;
  }
  Bn kinv_owner(kinv), r_owner(r);
  // A zero r or s is no signature: draw another nonce. Sound parameters give one with
  // probability about 2^-159; parameters that give nothing else are refused after a few tries.
  for (int attempt = 0;; ++attempt) {
    if (attempt == 8) {
      OV_ERR(DSA, DSA_DO_SIGN, INVALID_PARAMETERS);
      return nullptr;
    }
    if (kinv_owner == nullptr || r_owner == nullptr) {
      BIGNUM* nk = nullptr;
      BIGNUM* nr = nullptr;
      if (!DSA_sign_setup(dsa, ctx.get(), &nk, &nr)) return nullptr;
      kinv_owner.reset(nk);
      r_owner.reset(nr);
    }
    // s = k^-1 (m + x r) mod q.
    if (!BN_mod_mul(xr.get(), dsa->priv_key, r_owner.get(), dsa->q, ctx.get()) ||
        !BN_add(s.get(), xr.get(), m.get()))
      return bn_lib();
    if (BN_cmp(s.get(), dsa->q) > 0 && !BN_sub(s.get(), s.get(), dsa->q)) return bn_lib();
    if (!BN_mod_mul(s.get(), s.get(), kinv_owner.get(), dsa->q, ctx.get())) return bn_lib();
    if (!BN_is_zero(r_owner.get()) && !BN_is_zero(s.get())) break;
    kinv_owner.reset();
    r_owner.reset();
  }
  DSA_SIG* sig = DSA_SIG_new();
  if (sig == nullptr) return nullptr;
  sig->r = r_owner.release();
  sig->s = s.release();
  return sig;
}

int dsa_do_verify(const unsigned char* dgst, int dgst_len, DSA_SIG* sig, DSA* dsa) {
  if (!has_params(dsa) || dsa->pub_key == nullptr) {
    OV_ERR(DSA, DSA_DO_VERIFY, MISSING_PARAMETERS);
    return -1;
  }
  if (BN_num_bits(dsa->q) != 160) {
    OV_ERR(DSA, DSA_DO_VERIFY, BAD_Q_VALUE);
    return -1;
  }
  if (BN_num_bits(dsa->p) > ORVANE_DSA_MAX_MODULUS_BITS) {
    OV_ERR(DSA, DSA_DO_VERIFY, MODULUS_TOO_LARGE);
    return -1;
  }
  if (sig == nullptr || sig->r == nullptr || sig->s == nullptr || dgst_len < 0) {
    OV_ERR_R(DSA, DSA_DO_VERIFY, ERR_R_PASSED_NULL_PARAMETER);
    return -1;
  }
  // 0 < r < q and 0 < s < q, or the signature is simply not valid.
  for (const BIGNUM* v : {sig->r, sig->s})
    if (BN_is_zero(v) || BN_is_negative(v) || BN_ucmp(v, dsa->q) >= 0) return 0;
  auto bn_lib = [] {
    OV_ERR_R(DSA, DSA_DO_VERIFY, ERR_R_BN_LIB);
    return -1;
  };
  Ctx ctx(BN_CTX_new());
  Bn w(BN_new()), u1(BN_new()), u2(BN_new()), v(BN_new());
  if (!ctx || !w || !u1 || !u2 || !v) return bn_lib();
  if (BN_mod_inverse(w.get(), sig->s, dsa->q, ctx.get()) == nullptr) return bn_lib();
  if (BN_bin2bn(dgst, dgst_len, u1.get()) == nullptr) return bn_lib();
  if (!BN_mod_mul(u1.get(), u1.get(), w.get(), dsa->q, ctx.get()) ||
      !BN_mod_mul(u2.get(), sig->r, w.get(), dsa->q, ctx.get()))
    return bn_lib();
  BN_MONT_CTX* mont = ov::dsa::mont_p(dsa, ctx.get());
  if ((dsa->flags & DSA_FLAG_CACHE_MONT_P) && mont == nullptr) return bn_lib();
  // v = g^u1 y^u2 mod p in one pass.
  const bool ok = dsa->meth->dsa_mod_exp != nullptr
                      ? dsa->meth->dsa_mod_exp(dsa, v.get(), dsa->g, u1.get(), dsa->pub_key,
                                               u2.get(), dsa->p, ctx.get(), mont) == 1
                      : BN_mod_exp2_mont(v.get(), dsa->g, u1.get(), dsa->pub_key, u2.get(),
                                         dsa->p, ctx.get(), mont) == 1;
  if (!ok) return bn_lib();
  if (!BN_mod(v.get(), v.get(), dsa->q, ctx.get())) return bn_lib();
  return BN_ucmp(v.get(), sig->r) == 0 ? 1 : 0;
}

int dsa_init(DSA* dsa) {
  dsa->flags |= DSA_FLAG_CACHE_MONT_P;
  return 1;
}

int dsa_finish(DSA* dsa) {
  BN_MONT_CTX_free(dsa->method_mont_p);
  dsa->method_mont_p = nullptr;
  return 1;
}

const DSA_METHOD_TABLE kOrvaneDsa = {
    "Orvane DSA method",
    dsa_do_sign,
    dsa_sign_setup,
    dsa_do_verify,
    nullptr,
    nullptr,
    dsa_init,
    dsa_finish,
    0,
    nullptr,
    nullptr,
    nullptr,
};

}  // namespace

extern "C" OV_API const DSA_METHOD_TABLE* DSA_Orvane(void) { return &kOrvaneDsa; }
