// crypto/x509/x509_vfy_ctx.cpp: the verification context (X509_STORE_CTX): set-up from a store,
// clean-up, the trusted-stack mode, purpose and trust inheritance, and field access.
// SPDX-License-Identifier: Apache-2.0
#include <cstring>

#include <orvane/crypto.h>
#include <orvane/err.h>
#include <orvane/stack.h>
#include <orvane/x509.h>
#include <orvane/x509_vfy.h>
#include <orvane/x509v3.h>

#include "crypto/internal/err_put.h"
#include "crypto/internal/mem.h"
#include "crypto/x509/x509_vfy_local.h"

namespace {

// Sets up, adjusts and tears down the state of one certificate verification. X509_STORE_CTX_init
// has to run before the setters, because it wipes the whole struct, then settles the parameters
// and after them the function pointers. The context owns its param, policy tree, chain and
// ex_data, which the clean-up releases; the store, the certificate, the untrusted list and the CRL
// list are borrowed and must stay alive while the context uses them. The setters for flags, depth,
// time, purpose and trust write to the context's own param, so the store's param is not changed.
void free_x509(void* p) { X509_free(static_cast<X509*>(p)); }

// Issuer lookup of the trusted-stack mode: the first certificate of the list that issued x.
int get_issuer_from_list(X509** issuer, X509_STORE_CTX* ctx, X509* x) {
  // other_ctx holds the list only because X509_STORE_CTX_trusted_stack put it there together with
  // this function; the cast depends on the two being set as a pair.
  auto* list = static_cast<PTR_STACK*>(ctx->other_ctx);
  for (int i = 0; i < sk_num(list); ++i) {
    auto* cand = static_cast<X509*>(sk_value(list, i));
    if (ctx->check_issued(ctx, x, cand)) {
      // The list keeps its own reference, so the caller gets an extra one and has to release it
      // with X509_free.
      CRYPTO_add(&cand->references, 1, CRYPTO_LOCK_X509);
      *issuer = cand;
      return 1;
    }
  }
  *issuer = nullptr;
  return 0;
}

// F is deduced from both arguments, so a null from the store must already have the pointer type;
// the conditional expressions in set_functions provide that.
template <typename F>
F pick(F from_store, F builtin) {
  return from_store != nullptr ? from_store : builtin;
}

// Takes the store's functions where it sets them, else the built-in ones.
void set_functions(X509_STORE_CTX* ctx, const X509_STORE* store) {
  const ov::x509::VerifyFunctions d = ov::x509::default_functions();
  const bool s = store != nullptr;
  ctx->check_issued = pick(s ? store->check_issued : nullptr, d.check_issued);
  ctx->get_issuer = pick(s ? store->get_issuer : nullptr, d.get_issuer);
  ctx->verify_cb = pick(s ? store->verify_cb : nullptr, d.verify_cb);
  ctx->verify = pick(s ? store->verify : nullptr, d.verify);
  ctx->check_revocation = pick(s ? store->check_revocation : nullptr, d.check_revocation);
  ctx->get_crl = pick(s ? store->get_crl : nullptr, d.get_crl);
  ctx->check_crl = pick(s ? store->check_crl : nullptr, d.check_crl);
  ctx->cert_crl = pick(s ? store->cert_crl : nullptr, d.cert_crl);
  // No store function is consulted for the policy check, so it is the built-in one for every
  // context.
  ctx->check_policy = d.check_policy;
  // There is no built-in cleanup hook: without a store this stays null, which
  // X509_STORE_CTX_cleanup tests for.
  ctx->cleanup = s ? store->cleanup : nullptr;
}

// The "default" row fills in only what nothing set: inheriting it with the default flag would
// replace the store's depth by the row's.
int fill_from_default_row(X509_VERIFY_PARAM* param) {
  // The flags are saved because two of them are masked for this one call and the caller's choice
  // must survive it. Example: a store depth of 5 stays 5, while an unset depth of -1 becomes the
  // built-in row's 9.
  const unsigned long inh = param->inh_flags;
  param->inh_flags &= ~static_cast<unsigned long>(X509_VP_FLAG_DEFAULT | X509_VP_FLAG_OVERWRITE);
  const int ok = X509_VERIFY_PARAM_inherit(param, X509_VERIFY_PARAM_lookup("default"));
  // A once flag is used up by this inheritance, so all flags end at 0; otherwise the saved set,
  // including the masked bits, comes back.
  param->inh_flags = (inh & X509_VP_FLAG_ONCE) ? 0 : inh;
  return ok;
}

}  // namespace

extern "C" OV_API X509_STORE_CTX* X509_STORE_CTX_new(void) {
  auto* ctx = static_cast<X509_STORE_CTX*>(OV_MALLOC(sizeof(X509_STORE_CTX)));
  if (ctx == nullptr) {
    OV_ERR_R(X509, X509_STORE_CTX_NEW, ERR_R_MALLOC_FAILURE);
    return nullptr;
  }
  // With every pointer null, a context that never reached init can be passed to
  // X509_STORE_CTX_free: the clean-up finds no hook, param or chain to work on.
  std::memset(ctx, 0, sizeof(*ctx));
  return ctx;
}

extern "C" OV_API void X509_STORE_CTX_free(X509_STORE_CTX* ctx) {
  if (ctx == nullptr) return;
  X509_STORE_CTX_cleanup(ctx);
  OV_FREE(ctx);
}

// Fills a context from any prior contents, even uninitialised memory. Since nothing old is
// released, a context already in use needs X509_STORE_CTX_cleanup first or its param and chain are
// lost. After a failure the param may already be allocated, so the caller still has to clean up.
extern "C" OV_API int X509_STORE_CTX_init(X509_STORE_CTX* ctx, X509_STORE* store, X509* x509,
                                          PTR_STACK* chain) {
  if (ctx == nullptr) return 0;
  std::memset(ctx, 0, sizeof(*ctx));
  ctx->ctx = store;
  ctx->cert = x509;
  ctx->untrusted = chain;
  ctx->param = X509_VERIFY_PARAM_new();
  if (ctx->param == nullptr) {
    OV_ERR_R(X509, X509_STORE_CTX_INIT, ERR_R_MALLOC_FAILURE);
    return 0;
  }
  int ok = 1;
  if (store != nullptr) {
    // The new param has no values and carries the default flag, so each value the store has set is
    // taken over.
    ok = X509_VERIFY_PARAM_inherit(ctx->param, store->param);
  } else {
    // The once flag makes the next step reset inh_flags to 0, so later inheritance into this param
    // fills only fields that are still unset.
    ctx->param->inh_flags |= X509_VP_FLAG_DEFAULT | X509_VP_FLAG_ONCE;
  }
  // This has to follow the store's values, since the row may only fill the gaps they leave.
  if (ok) ok = fill_from_default_row(ctx->param);
  if (!ok) {
    OV_ERR_R(X509, X509_STORE_CTX_INIT, ERR_R_MALLOC_FAILURE);
    return 0;
  }
  set_functions(ctx, store);
  if (!CRYPTO_new_ex_data(CRYPTO_EX_INDEX_X509_STORE_CTX, ctx, &ctx->ex_data)) {
    OV_ERR_R(X509, X509_STORE_CTX_INIT, ERR_R_MALLOC_FAILURE);
    return 0;
  }
  return 1;
}

// Releases what the context owns and nulls each field as it goes, so a second call, such as the
// one made by X509_STORE_CTX_free, does not release anything twice. The borrowed certificate,
// lists and store are left alone.
extern "C" OV_API void X509_STORE_CTX_cleanup(X509_STORE_CTX* ctx) {
  if (ctx == nullptr) return;
  // The store's hook runs first, while param, tree and chain are still there for it to use.
  if (ctx->cleanup != nullptr) ctx->cleanup(ctx);
  ctx->cleanup = nullptr;
  X509_VERIFY_PARAM_free(ctx->param);
  ctx->param = nullptr;
  X509_policy_tree_free(ctx->tree);
  ctx->tree = nullptr;
  if (ctx->chain != nullptr) sk_pop_free(ctx->chain, free_x509);
  ctx->chain = nullptr;
  CRYPTO_free_ex_data(CRYPTO_EX_INDEX_X509_STORE_CTX, ctx, &ctx->ex_data);
  std::memset(&ctx->ex_data, 0, sizeof(ctx->ex_data));
}

// Makes issuer lookup search sk instead of the store. It must come after init, which would reset
// both fields. The list is not copied and gets no reference, so the caller keeps it alive and
// frees it.
extern "C" OV_API void X509_STORE_CTX_trusted_stack(X509_STORE_CTX* ctx, PTR_STACK* sk) {
  if (ctx == nullptr) return;
  ctx->other_ctx = sk;
  ctx->get_issuer = get_issuer_from_list;
}

extern "C" OV_API void X509_STORE_CTX_set_cert(X509_STORE_CTX* c, X509* x) {
  if (c != nullptr) c->cert = x;
}

extern "C" OV_API void X509_STORE_CTX_set_chain(X509_STORE_CTX* c, PTR_STACK* sk) {
  if (c != nullptr) c->untrusted = sk;
}

// Ownership stays with the caller: the clean-up does not free this list.
extern "C" OV_API void X509_STORE_CTX_set0_crls(X509_STORE_CTX* c, PTR_STACK* sk) {
  if (c != nullptr) c->crls = sk;
}

// Settles purpose and trust together. A purpose of 0 falls back to def_purpose, and a trust of 0
// is derived from the purpose found. If both purposes are 0, only the trust is handled. Everything
// is checked before the first write, so a failure leaves param as it was.
extern "C" OV_API int X509_STORE_CTX_purpose_inherit(X509_STORE_CTX* ctx, int def_purpose,
                                                     int purpose, int trust) {
  if (ctx == nullptr || ctx->param == nullptr) return 0;
  if (purpose == 0) purpose = def_purpose;
  if (purpose != 0) {
    int idx = X509_PURPOSE_get_by_id(purpose);
    if (idx == -1) {
      OV_ERR(X509, X509_STORE_CTX_PURPOSE_INHERIT, UNKNOWN_PURPOSE_ID);
      return 0;
    }
    X509_PURPOSE* ptmp = X509_PURPOSE_get0(idx);
    // A purpose without a trust of its own borrows the trust of def_purpose; the purpose to be
    // stored is still the one asked for.
    if (ptmp->trust == X509_TRUST_DEFAULT) {
      idx = X509_PURPOSE_get_by_id(def_purpose);
      if (idx == -1) {
        OV_ERR(X509, X509_STORE_CTX_PURPOSE_INHERIT, UNKNOWN_PURPOSE_ID);
        return 0;
      }
      ptmp = X509_PURPOSE_get0(idx);
    }
    if (trust == 0) trust = ptmp->trust;
  }
  if (trust != 0 && X509_TRUST_get_by_id(trust) == -1) {
    OV_ERR(X509, X509_STORE_CTX_PURPOSE_INHERIT, UNKNOWN_TRUST_ID);
    return 0;
  }
  // Only unset fields are written. If param already has purpose 2, a call asking for 1 leaves the
  // 2 and still returns 1, so success does not mean the value was stored.
  if (purpose != 0 && ctx->param->purpose == 0) ctx->param->purpose = purpose;
  if (trust != 0 && ctx->param->trust == 0) ctx->param->trust = trust;
  return 1;
}

extern "C" OV_API int X509_STORE_CTX_set_purpose(X509_STORE_CTX* ctx, int purpose) {
  return X509_STORE_CTX_purpose_inherit(ctx, 0, purpose, 0);
}

extern "C" OV_API int X509_STORE_CTX_set_trust(X509_STORE_CTX* ctx, int trust) {
  return X509_STORE_CTX_purpose_inherit(ctx, 0, 0, trust);
}

extern "C" OV_API void X509_STORE_CTX_set_flags(X509_STORE_CTX* ctx, unsigned long flags) {
  if (ctx != nullptr) X509_VERIFY_PARAM_set_flags(ctx->param, flags);
}

extern "C" OV_API void X509_STORE_CTX_set_depth(X509_STORE_CTX* ctx, int depth) {
  if (ctx != nullptr) X509_VERIFY_PARAM_set_depth(ctx->param, depth);
}

// The unnamed flags argument is ignored; the time goes to param, which also turns on the
// fixed-time flag.
extern "C" OV_API void X509_STORE_CTX_set_time(X509_STORE_CTX* ctx, unsigned long, time_t t) {
  if (ctx != nullptr) X509_VERIFY_PARAM_set_time(ctx->param, t);
}

// A null callback is ignored rather than stored, so the one chosen by init stays in place.
extern "C" OV_API void X509_STORE_CTX_set_verify_cb(X509_STORE_CTX* ctx,
                                                    int (*verify_cb)(int, X509_STORE_CTX*)) {
  if (ctx != nullptr && verify_cb != nullptr) ctx->verify_cb = verify_cb;
}

extern "C" OV_API X509_VERIFY_PARAM* X509_STORE_CTX_get0_param(X509_STORE_CTX* ctx) {
  return ctx != nullptr ? ctx->param : nullptr;
}

// The context takes ownership of param and frees the one it had. Passing the param it already
// holds is a no-op, which the pointer comparison ensures.
extern "C" OV_API void X509_STORE_CTX_set0_param(X509_STORE_CTX* ctx, X509_VERIFY_PARAM* param) {
  if (ctx == nullptr) return;
  if (ctx->param != param) X509_VERIFY_PARAM_free(ctx->param);
  ctx->param = param;
}

// Merges a named row into param under the inheritance rules. Example: the built-in "ssl_server"
// row gives purpose 2 and trust 3 to a param that has neither, and leaves a depth of 9 because the
// row's own depth is unset.
extern "C" OV_API int X509_STORE_CTX_set_default(X509_STORE_CTX* ctx, const char* name) {
  const X509_VERIFY_PARAM* p = X509_VERIFY_PARAM_lookup(name);
  if (ctx == nullptr || p == nullptr) return 0;
  return X509_VERIFY_PARAM_inherit(ctx->param, p);
}

extern "C" OV_API int X509_STORE_CTX_get_error(X509_STORE_CTX* ctx) {
  return ctx != nullptr ? ctx->error : X509_V_OK;
}

extern "C" OV_API void X509_STORE_CTX_set_error(X509_STORE_CTX* ctx, int s) {
  if (ctx != nullptr) ctx->error = s;
}

extern "C" OV_API int X509_STORE_CTX_get_error_depth(X509_STORE_CTX* ctx) {
  return ctx != nullptr ? ctx->error_depth : 0;
}

extern "C" OV_API X509* X509_STORE_CTX_get_current_cert(X509_STORE_CTX* ctx) {
  return ctx != nullptr ? ctx->current_cert : nullptr;
}

extern "C" OV_API PTR_STACK* X509_STORE_CTX_get_chain(X509_STORE_CTX* ctx) {
  return ctx != nullptr ? ctx->chain : nullptr;
}

// Unlike X509_STORE_CTX_get_chain, the result outlives the context: the caller owns the list and
// one reference to each certificate, and must release both.
extern "C" OV_API PTR_STACK* X509_STORE_CTX_get1_chain(X509_STORE_CTX* ctx) {
  if (ctx == nullptr || ctx->chain == nullptr) return nullptr;
  PTR_STACK* copy = sk_dup(ctx->chain);
  if (copy == nullptr) return nullptr;
  // The copy holds the same certificate pointers as the chain, so each needs a reference of its
  // own before the clean-up drops the chain's.
  for (int i = 0; i < sk_num(copy); ++i)
    CRYPTO_add(&static_cast<X509*>(sk_value(copy, i))->references, 1, CRYPTO_LOCK_X509);
  return copy;
}

extern "C" OV_API X509_POLICY_TREE* X509_STORE_CTX_get0_policy_tree(X509_STORE_CTX* ctx) {
  return ctx != nullptr ? ctx->tree : nullptr;
}

extern "C" OV_API int X509_STORE_CTX_get_explicit_policy(X509_STORE_CTX* ctx) {
  return ctx != nullptr ? ctx->explicit_policy : 0;
}

extern "C" OV_API int X509_STORE_CTX_get_ex_new_index(long argl, void* argp,
                                                      CRYPTO_EX_new* new_func,
                                                      CRYPTO_EX_dup* dup_func,
                                                      CRYPTO_EX_free* free_func) {
  return CRYPTO_get_ex_new_index(CRYPTO_EX_INDEX_X509_STORE_CTX, argl, argp, new_func, dup_func,
                                 free_func);
}

extern "C" OV_API int X509_STORE_CTX_set_ex_data(X509_STORE_CTX* ctx, int idx, void* data) {
  return ctx != nullptr ? CRYPTO_set_ex_data(&ctx->ex_data, idx, data) : 0;
}

extern "C" OV_API void* X509_STORE_CTX_get_ex_data(X509_STORE_CTX* ctx, int idx) {
  return ctx != nullptr ? CRYPTO_get_ex_data(&ctx->ex_data, idx) : nullptr;
}
