// crypto/dsa/dsa_lib.cpp: DSA key records: creation through the default method or an engine's,
// reference counting and release, method switching, application data, the signature size and
// the conversion to a Diffie-Hellman key.
// SPDX-License-Identifier: Apache-2.0
#include <orvane/dh.h>
#include <orvane/dsa.h>
#include <orvane/engine.h>
#include <orvane/err.h>

#include "crypto/dsa/dsa_local.h"
#include "crypto/internal/err_put.h"
#include "crypto/internal/ex_data.h"
#include "crypto/internal/key_record.h"
#include "crypto/internal/mem.h"

namespace {

const DSA_METHOD_TABLE* g_default_method = nullptr;

// Size of a DER element whose content has n bytes.
int der_size(int n) {
  int len_bytes = 1;
  if (n >= 0x80)
    for (int v = n; v > 0; v >>= 8) ++len_bytes;
  return 1 + len_bytes + n;
}

}  // namespace

namespace ov::dsa {

BN_MONT_CTX* mont_p(DSA* dsa, BN_CTX* ctx) {
  if ((dsa->flags & DSA_FLAG_CACHE_MONT_P) == 0) return nullptr;
  return BN_MONT_CTX_set_locked(&dsa->method_mont_p, CRYPTO_LOCK_DSA, dsa->p, ctx);
}

bool mod_exp(DSA* dsa, BIGNUM* r, BIGNUM* a, const BIGNUM* e, BN_CTX* ctx, BN_MONT_CTX* mont) {
  if (dsa->meth->bn_mod_exp != nullptr)
    return dsa->meth->bn_mod_exp(dsa, r, a, e, dsa->p, ctx, mont) == 1;
  return BN_mod_exp_mont(r, a, e, dsa->p, ctx, mont) == 1;
}

bool public_from_private(DSA* dsa, BIGNUM* pub, BN_CTX* ctx) {
  // The exponent is the private key: a flagged view sends it to the constant-time ladder.
  BIGNUM x;
  BN_init(&x);
  const int ct = (dsa->flags & DSA_FLAG_NO_EXP_CONSTTIME) ? 0 : BN_FLG_CONSTTIME;
  BN_with_flags(&x, dsa->priv_key, ct);
  return mod_exp(dsa, pub, dsa->g, &x, ctx, mont_p(dsa, ctx));
}

}  // namespace ov::dsa

extern "C" OV_API void DSA_set_default_method(const DSA_METHOD_TABLE* meth) {
  g_default_method = meth;
}

extern "C" OV_API const DSA_METHOD_TABLE* DSA_get_default_method(void) {
  if (g_default_method == nullptr) g_default_method = DSA_Orvane();
  return g_default_method;
}

extern "C" OV_API DSA* DSA_new(void) { return DSA_new_method(nullptr); }

extern "C" OV_API DSA* DSA_new_method(ENGINE* engine) {
  ov::key_record::NewResult why;
  DSA* ret = ov::key_record::make<DSA>(
      engine, DSA_get_default_method(),
      ov::key_record::EngineHooks<DSA_METHOD_TABLE>{ENGINE_get_default_DSA, ENGINE_get_DSA},
      CRYPTO_EX_INDEX_DSA, &why, [](DSA* d) { d->write_params = 1; });
  if (why == ov::key_record::NewResult::kNoMemory)
    OV_ERR_R(DSA, DSA_NEW_METHOD, ERR_R_MALLOC_FAILURE);
  else if (why == ov::key_record::NewResult::kEngineFailed)
    OV_ERR_R(DSA, DSA_NEW_METHOD, ERR_R_ENGINE_LIB);
  return ret;
}

extern "C" OV_API void DSA_free(DSA* r) {
  if (r == nullptr || !ov::key_record::release(r, CRYPTO_LOCK_DSA, CRYPTO_EX_INDEX_DSA)) return;
  for (BIGNUM* b : {r->p, r->q, r->g, r->pub_key, r->priv_key, r->kinv, r->r}) BN_clear_free(b);
  ORVANE_cleanse(r, sizeof(*r));
  OV_FREE(r);
}

extern "C" OV_API int DSA_up_ref(DSA* r) {
  return CRYPTO_add(&r->references, 1, CRYPTO_LOCK_DSA) > 1 ? 1 : 0;
}

extern "C" OV_API int DSA_set_method(DSA* dsa, const DSA_METHOD_TABLE* meth) {
  return ov::key_record::set_method(dsa, meth);
}

OV_EX_DATA_FUNCTIONS(DSA, CRYPTO_EX_INDEX_DSA, DSA)

// The largest DER signature: two INTEGERs of bytes(q) + 1 content bytes (a leading zero when
// the top bit is set) in a SEQUENCE.
extern "C" OV_API int DSA_size(const DSA* dsa) {
  if (dsa == nullptr || dsa->q == nullptr) return 0;
  const int one = der_size(BN_num_bytes(dsa->q) + 1);
  return der_size(2 * one);
}

extern "C" OV_API DH* DSA_dup_DH(const DSA* r) {
  if (r == nullptr) return nullptr;
  ov::Owned<DH, DH_free> ret(DH_new());
  if (!ret) return nullptr;
  // q travels with the group so that DH_check_pub_key can test subgroup membership.
  struct Field {
    const BIGNUM* from;
    BIGNUM** to;
  };
  for (const Field& f : {Field{r->p, &ret->p}, Field{r->q, &ret->q}, Field{r->g, &ret->g},
                         Field{r->pub_key, &ret->pub_key}, Field{r->priv_key, &ret->priv_key}}) {
    if (f.from == nullptr) continue;
    *f.to = BN_dup(f.from);
    if (*f.to == nullptr) return nullptr;
  }
  if (r->q != nullptr) ret->length = BN_num_bits(r->q);
  return ret.release();
}
