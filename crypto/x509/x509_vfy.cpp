// crypto/x509/x509_vfy.cpp: chain verification (X509_verify_cert): building the chain from the
// untrusted list and the store, the extension, CA and path-length checks, trust, revocation
// through CRLs, signatures and validity periods, and the policy check. Problems go to the
// context's error fields and to the verify callback, which may override each of them.
//
// Signatures are checked on every run: nothing is remembered on the shared certificate objects,
// so a callback that overrode a failure in one run cannot make another run skip the check.
// SPDX-License-Identifier: Apache-2.0
#include <cstdint>
#include <cstring>

#include <orvane/crypto.h>
#include <orvane/err.h>
#include <orvane/evp.h>
#include <orvane/objects.h>
#include <orvane/stack.h>
#include <orvane/x509.h>
#include <orvane/x509_vfy.h>
#include <orvane/x509v3.h>

#include "crypto/internal/err_put.h"
#include "crypto/internal/lock.h"
#include "crypto/internal/mem.h"
#include "crypto/platform/platform.h"
#include "crypto/x509/x509_store_local.h"
#include "crypto/x509/x509_vfy_local.h"

namespace {

using ov::x509::chain_at;

// The three policy extensions: handled by the policy check when it runs.
constexpr int kPolicyExtensionNids[] = {NID_policy_constraints, NID_policy_mappings,
                                        NID_inhibit_any_policy};

void free_crl_void(void* p) { X509_CRL_free(static_cast<X509_CRL*>(p)); }
using OwnedList = ov::Owned<PTR_STACK, sk_free>;
using OwnedCert = ov::Owned<X509, X509_free>;
using OwnedCrl = ov::Owned<X509_CRL, X509_CRL_free>;
using OwnedKey = ov::Owned<EVP_PKEY, EVP_PKEY_free>;

X509* last_cert(X509_STORE_CTX* ctx) { return chain_at(ctx, sk_num(ctx->chain) - 1); }

bool self_issued(X509_STORE_CTX* ctx, X509* x) { return ctx->check_issued(ctx, x, x) != 0; }

// Records a problem and lets the callback decide: nonzero continues as if the check passed.
int report(X509_STORE_CTX* ctx, int code, int depth, X509* cert) {
  ctx->error = code;
  ctx->error_depth = depth;
  ctx->current_cert = cert;
  return ctx->verify_cb(0, ctx);
}

time_t reference_time(const X509_STORE_CTX* ctx) {
  if (ctx->param->flags & X509_V_FLAG_USE_CHECK_TIME) return ctx->param->check_time;
  return time(nullptr);
}

// Step 4 of the verification: the issuers found in the untrusted list. false on allocation
// failure (already reported).
bool add_untrusted(X509_STORE_CTX* ctx, PTR_STACK* pool, int depth) {
  int num = sk_num(ctx->chain);
  X509* x = last_cert(ctx);
  while (depth >= num && pool != nullptr) {
    if (self_issued(ctx, x)) break;
    X509* cand = nullptr;
    int idx = 0;
    for (; idx < sk_num(pool); ++idx) {
      auto* c = static_cast<X509*>(sk_value(pool, idx));
      if (ctx->check_issued(ctx, x, c)) {
        cand = c;
        break;
      }
    }
    if (cand == nullptr) break;
    if (!sk_push(ctx->chain, cand)) {
      OV_ERR_R(X509, X509_VERIFY_CERT, ERR_R_MALLOC_FAILURE);
      return false;
    }
    CRYPTO_add(&cand->references, 1, CRYPTO_LOCK_X509);
    sk_delete(pool, idx);
    ctx->last_untrusted++;
    ++num;
    x = cand;
  }
  return true;
}

// Step 6: issuers from the store. 1 done, 0 allocation failure, negative: the issuer lookup's
// retry answer, returned as it is.
int add_trusted(X509_STORE_CTX* ctx, int depth) {
  int num = sk_num(ctx->chain);
  X509* x = last_cert(ctx);
  while (depth >= num) {
    if (self_issued(ctx, x)) break;
    X509* issuer = nullptr;
    const int ok = ctx->get_issuer(&issuer, ctx, x);
    if (ok < 0) return ok;
    if (ok == 0) break;
    if (!sk_push(ctx->chain, issuer)) {
      X509_free(issuer);
      OV_ERR_R(X509, X509_VERIFY_CERT, ERR_R_MALLOC_FAILURE);
      return 0;
    }
    ++num;
    x = issuer;
  }
  return 1;
}

bool is_supported_critical(X509_EXTENSION* ext, bool policy_on) {
  if (X509_supported_extension(ext)) return true;
  if (!policy_on) return false;
  const int nid = OBJ_obj2nid(X509_EXTENSION_get_object(ext));
  for (int n : kPolicyExtensionNids)
    if (n == nid) return true;
  return false;
}

// The summary flags a critical extension that is not handled; when the policy check runs the
// policy extensions are handled by it, so the extensions are looked at again.
bool has_unhandled_critical(X509* x, bool policy_on) {
  if (!(x->ex_flags & EXFLAG_CRITICAL)) return false;
  if (!policy_on) return true;
  for (int i = 0; i < X509_get_ext_count(x); ++i) {
    X509_EXTENSION* ext = X509_get_ext(x, i);
    if (X509_EXTENSION_get_critical(ext) && !is_supported_critical(ext, policy_on)) return true;
  }
  return false;
}

bool proxy_allowed(const X509_STORE_CTX* ctx) {
  if (ctx->param->flags & X509_V_FLAG_ALLOW_PROXY_CERTS) return true;
  return ov::platform::secure_env("ORVANE_ALLOW_PROXY_CERTS") != nullptr;
}

// The CA result against what the position in the chain needs: -1 the target, 1 an issuer of an
// ordinary certificate, 0 the issuer of a proxy certificate.
int ca_error(int must_be_ca, int r, bool strict) {
  if (must_be_ca < 0) return strict && r != 0 && r != 1 ? X509_V_ERR_INVALID_CA : X509_V_OK;
  if (must_be_ca == 0) return r != 0 ? X509_V_ERR_INVALID_NON_CA : X509_V_OK;
  return r == 0 || (strict && r != 1) ? X509_V_ERR_INVALID_CA : X509_V_OK;
}

// Extension, CA, purpose and path-length checks over every certificate except a trust anchor
// at the end of the chain: a certificate taken from the store vouches for the certificates
// below it only if it is itself a CA allowed to issue at that depth.
int check_chain_extensions(X509_STORE_CTX* ctx) {
  const unsigned long flags = ctx->param->flags;
  const bool strict = flags & X509_V_FLAG_X509_STRICT;
  const bool policy_on = flags & X509_V_FLAG_POLICY_CHECK;
  const bool allow_proxy = proxy_allowed(ctx);
  const int n = sk_num(ctx->chain);
  const int checked = n > ctx->last_untrusted ? n - 1 : n;
  int must_be_ca = -1;
  int proxy_path_length = 0;
  for (int i = 0; i < checked; ++i) {
    X509* x = chain_at(ctx, i);
    X509_check_purpose(x, -1, 0);  // computes the extension summary
    if (!(flags & X509_V_FLAG_IGNORE_CRITICAL) && has_unhandled_critical(x, policy_on) &&
        !report(ctx, X509_V_ERR_UNHANDLED_CRITICAL_EXTENSION, i, x))
      return 0;
    if ((x->ex_flags & EXFLAG_INVALID) && !report(ctx, X509_V_ERR_INVALID_EXTENSION, i, x))
      return 0;
    if (!allow_proxy && (x->ex_flags & EXFLAG_PROXY) &&
        !report(ctx, X509_V_ERR_PROXY_CERTIFICATES_NOT_ALLOWED, i, x))
      return 0;
    const int ca = ca_error(must_be_ca, X509_check_ca(x), strict);
    if (ca != X509_V_OK && !report(ctx, ca, i, x)) return 0;
    if (ctx->param->purpose > 0) {
      const int p = X509_check_purpose(x, ctx->param->purpose, must_be_ca > 0);
      if ((p == 0 || (strict && p != 1)) && !report(ctx, X509_V_ERR_INVALID_PURPOSE, i, x))
        return 0;
    }
    if (i > 1 && x->ex_pathlen != -1 && i > x->ex_pathlen + proxy_path_length + 1 &&
        !report(ctx, X509_V_ERR_PATH_LENGTH_EXCEEDED, i, x))
      return 0;
    if (x->ex_flags & EXFLAG_PROXY) {
      if (x->ex_pcpathlen != -1 && i > x->ex_pcpathlen &&
          !report(ctx, X509_V_ERR_PROXY_PATH_LENGTH_EXCEEDED, i, x))
        return 0;
      ++proxy_path_length;
      must_be_ca = 0;
    } else {
      must_be_ca = 1;
    }
  }
  return 1;
}

int check_trust(X509_STORE_CTX* ctx) {
  const int i = sk_num(ctx->chain) - 1;
  X509* x = chain_at(ctx, i);
  const int r = X509_check_trust(x, ctx->param->trust, 0);
  if (r == X509_TRUST_TRUSTED) return 1;
  return report(ctx, r == X509_TRUST_REJECTED ? X509_V_ERR_CERT_REJECTED
                                              : X509_V_ERR_CERT_UNTRUSTED,
                i, x);
}

int check_revocation(X509_STORE_CTX* ctx) {
  if (!(ctx->param->flags & X509_V_FLAG_CRL_CHECK)) return 1;
  const int last = (ctx->param->flags & X509_V_FLAG_CRL_CHECK_ALL) ? sk_num(ctx->chain) - 1 : 0;
  for (int i = 0; i <= last; ++i) {
    ctx->error_depth = i;
    X509* x = chain_at(ctx, i);
    ctx->current_cert = x;
    X509_CRL* raw = nullptr;
    if (!ctx->get_crl(ctx, &raw, x)) {
      if (!report(ctx, X509_V_ERR_UNABLE_TO_GET_CRL, i, x)) return 0;
      continue;
    }
    OwnedCrl crl(raw);
    ctx->current_crl = crl.get();
    int ok = ctx->check_crl(ctx, crl.get());
    if (ok) ok = ctx->cert_crl(ctx, crl.get(), x);
    ctx->current_crl = nullptr;
    if (!ok) return 0;
  }
  return 1;
}

// The CRL's update times against the reference time. Without notify a failure only leaves its
// code in the context.
int check_crl_time(X509_STORE_CTX* ctx, X509_CRL* crl, bool notify) {
  ctx->current_crl = crl;
  time_t now = reference_time(ctx);
  auto fail = [&](int code) {
    ctx->error = code;
    return notify ? ctx->verify_cb(0, ctx) : 0;
  };
  const int last = X509_cmp_time(X509_CRL_get_lastUpdate(crl), &now);
  if (last == 0 && !fail(X509_V_ERR_ERROR_IN_CRL_LAST_UPDATE_FIELD)) return 0;
  if (last > 0 && !fail(X509_V_ERR_CRL_NOT_YET_VALID)) return 0;
  if (X509_CRL_get_nextUpdate(crl) != nullptr) {
    const int next = X509_cmp_time(X509_CRL_get_nextUpdate(crl), &now);
    if (next == 0 && !fail(X509_V_ERR_ERROR_IN_CRL_NEXT_UPDATE_FIELD)) return 0;
    if (next < 0 && !fail(X509_V_ERR_CRL_HAS_EXPIRED)) return 0;
  }
  ctx->current_crl = nullptr;
  return 1;
}

// Picks from the candidates the valid CRL with the latest lastUpdate; failing that the invalid
// one with the latest lastUpdate (its error is then reported by the CRL check). Returns it with
// a reference of its own, or null; *valid says which kind it is.
X509_CRL* pick_crl(X509_STORE_CTX* ctx, PTR_STACK* crls, X509_NAME* issuer, bool* valid) {
  X509_CRL* best = nullptr;
  bool best_valid = false;
  int64_t best_time = INT64_MIN;
  const int saved_error = ctx->error;
  X509_CRL* const saved_crl = ctx->current_crl;
  for (int i = 0; i < sk_num(crls); ++i) {
    auto* crl = static_cast<X509_CRL*>(sk_value(crls, i));
    if (X509_NAME_cmp(issuer, X509_CRL_get_issuer(crl)) != 0) continue;
    const bool ok = check_crl_time(ctx, crl, false) != 0;
    int64_t t = INT64_MIN;
    if (!ov::x509::time_to_epoch(X509_CRL_get_lastUpdate(crl), &t)) t = INT64_MIN;
    if (best != nullptr && (best_valid > ok || (best_valid == ok && best_time >= t))) continue;
    best = crl;
    best_valid = ok;
    best_time = t;
  }
  ctx->error = saved_error;
  ctx->current_crl = saved_crl;
  if (best != nullptr) CRYPTO_add(&best->references, 1, CRYPTO_LOCK_X509_CRL);
  *valid = best_valid;
  return best;
}

// The CRL of x's issuer: the newest valid one given directly, else the newest valid one the
// store holds, else the newest invalid one found (so that its problem is reported).
int get_crl(X509_STORE_CTX* ctx, X509_CRL** out, X509* x) {
  X509_NAME* issuer = X509_get_issuer_name(x);
  bool valid = false;
  OwnedCrl direct(pick_crl(ctx, ctx->crls, issuer, &valid));
  if (direct != nullptr && valid) {
    *out = direct.release();
    return 1;
  }
  X509_OBJECT obj{};
  if (ctx->ctx != nullptr &&
      X509_STORE_get_by_subject(ctx, X509_LU_CRL, issuer, &obj) > 0) {
    X509_OBJECT_free_contents(&obj);
    OwnedList cached(ov::x509::store_get1_crls(ctx->ctx, issuer));
    if (cached == nullptr) {
      OV_ERR_R(X509, X509_VERIFY_CERT, ERR_R_MALLOC_FAILURE);
      return 0;
    }
    bool stored_valid = false;
    OwnedCrl stored(pick_crl(ctx, cached.get(), issuer, &stored_valid));
    sk_pop_free(cached.release(), free_crl_void);
    if (stored != nullptr && (stored_valid || direct == nullptr)) {
      *out = stored.release();
      return 1;
    }
  }
  if (direct == nullptr) return 0;
  *out = direct.release();
  return 1;
}

int check_crl(X509_STORE_CTX* ctx, X509_CRL* crl) {
  const int d = ctx->error_depth;
  const int last = sk_num(ctx->chain) - 1;
  X509* issuer = nullptr;
  if (d < last) {
    issuer = chain_at(ctx, d + 1);
  } else {
    issuer = chain_at(ctx, last);
    if (!self_issued(ctx, issuer)) {
      ctx->error = X509_V_ERR_UNABLE_TO_GET_CRL_ISSUER;
      if (!ctx->verify_cb(0, ctx)) return 0;
    }
  }
  ctx->current_issuer = issuer;
  if ((issuer->ex_flags & EXFLAG_KUSAGE) && !(issuer->ex_kusage & KU_CRL_SIGN)) {
    ctx->error = X509_V_ERR_KEYUSAGE_NO_CRL_SIGN;
    if (!ctx->verify_cb(0, ctx)) return 0;
  }
  OwnedKey key(X509_get_pubkey(issuer));
  if (key == nullptr) {
    ctx->error = X509_V_ERR_UNABLE_TO_DECODE_ISSUER_PUBLIC_KEY;
    if (!ctx->verify_cb(0, ctx)) return 0;
  } else if (X509_CRL_verify(crl, key.get()) <= 0) {
    ctx->error = X509_V_ERR_CRL_SIGNATURE_FAILURE;
    if (!ctx->verify_cb(0, ctx)) return 0;
  }
  return check_crl_time(ctx, crl, true);
}

// Sorts the revoked list once, under the CRL lock, re-checking after taking it.
void ensure_revoked_sorted(PTR_STACK* revoked) {
  {
    ov::ReadLock r(CRYPTO_LOCK_X509_CRL);
    if (sk_is_sorted(revoked)) return;
  }
  ov::WriteLock w(CRYPTO_LOCK_X509_CRL);
  if (!sk_is_sorted(revoked)) sk_sort(revoked);
}

int cert_crl(X509_STORE_CTX* ctx, X509_CRL* crl, X509* x) {
  PTR_STACK* revoked = X509_CRL_get_REVOKED(crl);
  if (revoked != nullptr && sk_num(revoked) > 0) {
    ensure_revoked_sorted(revoked);
    X509_REVOKED key{};
    key.serialNumber = X509_get_serialNumber(x);
    int idx = -1;
    {
      ov::ReadLock r(CRYPTO_LOCK_X509_CRL);
      idx = sk_find(revoked, &key);
    }
    if (idx >= 0) {
      ctx->error = X509_V_ERR_CERT_REVOKED;
      if (!ctx->verify_cb(0, ctx)) return 0;
    }
  }
  if (ctx->param->flags & X509_V_FLAG_IGNORE_CRITICAL) return 1;
  for (int i = 0; i < X509_CRL_get_ext_count(crl); ++i) {
    if (X509_EXTENSION_get_critical(X509_CRL_get_ext(crl, i)) > 0) {
      ctx->error = X509_V_ERR_UNHANDLED_CRITICAL_CRL_EXTENSION;
      return ctx->verify_cb(0, ctx);
    }
  }
  return 1;
}

int check_cert_time(X509_STORE_CTX* ctx, X509* x, int depth) {
  time_t now = reference_time(ctx);
  const int nb = X509_cmp_time(X509_get_notBefore(x), &now);
  if (nb == 0 && !report(ctx, X509_V_ERR_ERROR_IN_CERT_NOT_BEFORE_FIELD, depth, x)) return 0;
  if (nb > 0 && !report(ctx, X509_V_ERR_CERT_NOT_YET_VALID, depth, x)) return 0;
  const int na = X509_cmp_time(X509_get_notAfter(x), &now);
  if (na == 0 && !report(ctx, X509_V_ERR_ERROR_IN_CERT_NOT_AFTER_FIELD, depth, x)) return 0;
  if (na < 0 && !report(ctx, X509_V_ERR_CERT_HAS_EXPIRED, depth, x)) return 0;
  return 1;
}

// Signatures and validity periods from the top of the chain down; the callback hears about
// each certificate that passed both.
int internal_verify(X509_STORE_CTX* ctx) {
  int n = sk_num(ctx->chain) - 1;
  ctx->error_depth = n;
  X509* xi = chain_at(ctx, n);
  X509* xs = xi;
  if (!self_issued(ctx, xi)) {
    if (n == 0) return report(ctx, X509_V_ERR_UNABLE_TO_VERIFY_LEAF_SIGNATURE, 0, xi);
    --n;
    xs = chain_at(ctx, n);
  }
  while (n >= 0) {
    ctx->error_depth = n;
    OwnedKey key(X509_get_pubkey(xi));
    if (key == nullptr) {
      if (!report(ctx, X509_V_ERR_UNABLE_TO_DECODE_ISSUER_PUBLIC_KEY, n, xi)) return 0;
    } else if (X509_verify(xs, key.get()) <= 0 &&
               !report(ctx, X509_V_ERR_CERT_SIGNATURE_FAILURE, n, xs)) {
      return 0;
    }
    if (!check_cert_time(ctx, xs, n)) return 0;
    ctx->error_depth = n;
    ctx->current_issuer = xi;
    ctx->current_cert = xs;
    if (!ctx->verify_cb(1, ctx)) return 0;
    if (--n >= 0) {
      xi = xs;
      xs = chain_at(ctx, n);
    }
  }
  return 1;
}

int check_policy(X509_STORE_CTX* ctx) {
  const int r = X509_policy_check(&ctx->tree, &ctx->explicit_policy, ctx->chain,
                                  ctx->param->policies, ctx->param->flags);
  if (r == 0) {
    OV_ERR_R(X509, CHECK_POLICY, ERR_R_MALLOC_FAILURE);
    return 0;
  }
  if (r == -1) {
    // Every certificate with invalid policy extensions is reported, the target included; a
    // result without one is still a failure.
    bool found = false;
    for (int i = 0; i < sk_num(ctx->chain); ++i) {
      X509* x = chain_at(ctx, i);
      if (!(x->ex_flags & EXFLAG_INVALID_POLICY)) continue;
      found = true;
      if (!report(ctx, X509_V_ERR_INVALID_POLICY_EXTENSION, i, x)) return 0;
    }
    return found ? 1 : report(ctx, X509_V_ERR_INVALID_POLICY_EXTENSION, 0, chain_at(ctx, 0));
  }
  if (r == -2) {
    ctx->current_cert = nullptr;
    ctx->error = X509_V_ERR_NO_EXPLICIT_POLICY;
    return ctx->verify_cb(0, ctx);
  }
  if (!(ctx->param->flags & X509_V_FLAG_NOTIFY_POLICY)) return 1;
  ctx->current_cert = nullptr;
  ctx->error = X509_V_OK;
  return ctx->verify_cb(2, ctx) ? 1 : 0;
}

// Steps 5 to 7: the self-issued end of the chain and the issuers from the store. 1 go on, 0
// failure, negative: a retry answer to return as it is. *root receives a set-aside root.
int build_trusted_part(X509_STORE_CTX* ctx, int depth, OwnedCert* root, bool* bad) {
  X509* x = last_cert(ctx);
  if (self_issued(ctx, x)) {
    if (sk_num(ctx->chain) == 1) {
      X509* found = nullptr;
      const int ok = ctx->get_issuer(&found, ctx, x);
      if (ok <= 0 || X509_cmp(x, found) != 0) {
        if (ok > 0) X509_free(found);
        *bad = true;
        ctx->current_cert = x;
        if (!report(ctx, X509_V_ERR_DEPTH_ZERO_SELF_SIGNED_CERT, 0, x)) return 0;
      } else {
        // The store's copy replaces the target: it carries the trust settings.
        X509_free(x);
        sk_set(ctx->chain, 0, found);
        ctx->last_untrusted = 0;
      }
    } else {
      root->reset(static_cast<X509*>(sk_pop(ctx->chain)));
      ctx->last_untrusted--;
    }
  }
  const int t = add_trusted(ctx, depth);
  if (t <= 0) return t;
  const int num = sk_num(ctx->chain);
  x = last_cert(ctx);
  if (self_issued(ctx, x)) return 1;
  int code = 0;
  if (*root != nullptr && ctx->check_issued(ctx, x, root->get())) {
    if (!sk_push(ctx->chain, root->get())) {
      OV_ERR_R(X509, X509_VERIFY_CERT, ERR_R_MALLOC_FAILURE);
      return 0;
    }
    x = root->release();
    ctx->last_untrusted = num + 1;
    code = X509_V_ERR_SELF_SIGNED_CERT_IN_CHAIN;
  } else {
    code = ctx->last_untrusted < num ? X509_V_ERR_UNABLE_TO_GET_ISSUER_CERT
                                     : X509_V_ERR_UNABLE_TO_GET_ISSUER_CERT_LOCALLY;
  }
  *bad = true;
  return report(ctx, code, sk_num(ctx->chain) - 1, x);
}

int verify_chain(X509_STORE_CTX* ctx) {
  if (ctx->chain == nullptr) {
    ctx->chain = sk_new_null();
    if (ctx->chain == nullptr || !sk_push(ctx->chain, ctx->cert)) {
      OV_ERR_R(X509, X509_VERIFY_CERT, ERR_R_MALLOC_FAILURE);
      return 0;
    }
    CRYPTO_add(&ctx->cert->references, 1, CRYPTO_LOCK_X509);
    ctx->last_untrusted = 1;
  }
  OwnedList pool;
  if (ctx->untrusted != nullptr && (pool.reset(sk_dup(ctx->untrusted)), pool == nullptr)) {
    OV_ERR_R(X509, X509_VERIFY_CERT, ERR_R_MALLOC_FAILURE);
    return 0;
  }
  const int depth = ctx->param->depth;
  if (!add_untrusted(ctx, pool.get(), depth)) return 0;
  OwnedCert root;
  bool bad = false;
  const int t = build_trusted_part(ctx, depth, &root, &bad);
  if (t <= 0) return t;
  if (!check_chain_extensions(ctx)) return 0;
  if (ctx->param->trust > 0 && !check_trust(ctx)) return 0;
  X509_get_pubkey_parameters(nullptr, ctx->chain);
  if (!ctx->check_revocation(ctx)) return 0;
  if (!ctx->verify(ctx)) return 0;
  if (!bad && (ctx->param->flags & X509_V_FLAG_POLICY_CHECK) && !ctx->check_policy(ctx))
    return 0;
  return 1;
}

}  // namespace

namespace ov::x509 {

int default_check_issued(X509_STORE_CTX* ctx, X509* x, X509* issuer) {
  const int r = X509_check_issued(issuer, x);
  if (r == X509_V_OK) return 1;
  if (!(ctx->param->flags & X509_V_FLAG_CB_ISSUER_CHECK)) return 0;
  ctx->error = r;
  ctx->current_cert = x;
  ctx->current_issuer = issuer;
  return ctx->verify_cb(0, ctx);
}

int default_verify_cb(int ok, X509_STORE_CTX*) { return ok; }

VerifyFunctions default_functions() {
  return {internal_verify, default_verify_cb, X509_STORE_CTX_get1_issuer, default_check_issued,
          check_revocation, get_crl, check_crl, cert_crl, check_policy};
}

}  // namespace ov::x509

extern "C" OV_API int X509_verify_cert(X509_STORE_CTX* ctx) {
  if (ctx == nullptr || ctx->cert == nullptr) {
    OV_ERR(X509, X509_VERIFY_CERT, NO_CERT_SET_FOR_US_TO_VERIFY);
    return -1;
  }
  const int r = verify_chain(ctx);
  if (r == 1) return 1;
  if (r == 0) X509_get_pubkey_parameters(nullptr, ctx->chain);
  return r;
}

extern "C" OV_API int X509_get_pubkey_parameters(EVP_PKEY* pkey, PTR_STACK* chain) {
  if (pkey != nullptr && !EVP_PKEY_missing_parameters(pkey)) return 1;
  const int n = sk_num(chain);
  int j = 0;
  OwnedKey found;
  for (; j < n; ++j) {
    OwnedKey k(X509_get_pubkey(static_cast<X509*>(sk_value(chain, j))));
    if (k == nullptr) {
      OV_ERR(X509, X509_GET_PUBKEY_PARAMETERS, UNABLE_TO_GET_CERTS_PUBLIC_KEY);
      return 0;
    }
    if (!EVP_PKEY_missing_parameters(k.get())) {
      found = std::move(k);
      break;
    }
  }
  if (found == nullptr) {
    OV_ERR(X509, X509_GET_PUBKEY_PARAMETERS, UNABLE_TO_FIND_PARAMETERS_IN_CHAIN);
    return 0;
  }
  for (--j; j >= 0; --j) {
    OwnedKey k(X509_get_pubkey(static_cast<X509*>(sk_value(chain, j))));
    if (k != nullptr) EVP_PKEY_copy_parameters(k.get(), found.get());
  }
  if (pkey != nullptr) EVP_PKEY_copy_parameters(pkey, found.get());
  return 1;
}
