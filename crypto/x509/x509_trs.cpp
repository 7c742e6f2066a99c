// crypto/x509/x509_trs.cpp: the trust table: what a certificate at the top of a chain is
// trusted for, read from its auxiliary trust data or, without any, from whether it is
// self-issued.
// SPDX-License-Identifier: Apache-2.0
#include <array>

#include <orvane/err.h>
#include <orvane/obj_mac.h>
#include <orvane/objects.h>
#include <orvane/x509.h>
#include <orvane/x509v3.h>

#include "crypto/internal/err_put.h"
#include "crypto/internal/id_table.h"
#include "crypto/internal/mem.h"

namespace {

// Decides whether a certificate is trusted for a use by finding the table entry for a trust id and
// calling that entry's check function. The built-in entries end in obj_trust, which reads the
// certificate's own lists, or in trust_compat, which looks at the self-issued flag. Ids without an
// entry go to a replaceable default function instead. X509_TRUST_add changes the table, and the
// lookup by id gives the index that X509_TRUST_get0 takes. The table and the default function are
// process-wide, so a change affects later checks by every caller.
bool lists_nid(const PTR_STACK* objs, int nid) {
  for (int i = 0; i < sk_num(objs); ++i)
    if (OBJ_obj2nid(static_cast<ASN1_OBJECT*>(sk_value(objs, i))) == nid) return true;
  return false;
}

// The trust data's verdict on the use nid: a rejection wins over a trust entry.
int obj_trust(int nid, X509* x, int) {
  const X509_CERT_AUX* ax = x->aux;
  if (ax == nullptr) return X509_TRUST_UNTRUSTED;
  if (lists_nid(ax->reject, nid)) return X509_TRUST_REJECTED;
  if (lists_nid(ax->trust, nid)) return X509_TRUST_TRUSTED;
  // Trust data that does not name this use gives no trust even to a self-issued certificate, as
  // there is no fallback to trust_compat from here.
  return X509_TRUST_UNTRUSTED;
}

// Without trust data, a self-issued certificate is trusted for compatibility.
int trust_compat(X509_TRUST*, X509* x, int) {
  // Called for its side effect: purpose -1 only computes the extension summary, which fills the
  // ex_flags read below.
  X509_check_purpose(x, -1, 0);
  return (x->ex_flags & EXFLAG_SI) ? X509_TRUST_TRUSTED : X509_TRUST_UNTRUSTED;
}

// The strict form: without trust data the answer is untrusted, self-issued or not.
int trust_1oid(X509_TRUST* trust, X509* x, int flags) {
  return obj_trust(trust->arg1, x, flags);
}

int trust_1oidany(X509_TRUST* trust, X509* x, int flags) {
  // One list of either kind is enough to make the explicit data decide alone; trust data with both
  // lists null counts as having none.
  if (x->aux != nullptr && (x->aux->trust != nullptr || x->aux->reject != nullptr))
    return obj_trust(trust->arg1, x, flags);
  return trust_compat(trust, x, flags);
}

// The name field is a plain char*, so the literals need a cast. They must never be written to or
// freed.
constexpr char* text(const char* s) { return const_cast<char*>(s); }

// The NID column becomes arg1, the use that obj_trust looks for; trust_compat ignores its entry,
// so its row holds 0.
constexpr std::array<X509_TRUST, 7> kDefaultTrusts = {{
    {X509_TRUST_COMPAT, 0, trust_compat, text("compatible"), 0, nullptr},
    {X509_TRUST_SSL_CLIENT, 0, trust_1oidany, text("SSL Client"), NID_client_auth, nullptr},
    {X509_TRUST_SSL_SERVER, 0, trust_1oidany, text("SSL Server"), NID_server_auth, nullptr},
    {X509_TRUST_EMAIL, 0, trust_1oidany, text("S/MIME email"), NID_email_protect, nullptr},
    {X509_TRUST_OBJECT_SIGN, 0, trust_1oidany, text("Object Signer"), NID_code_sign, nullptr},
    {X509_TRUST_OCSP_SIGN, 0, trust_1oid, text("OCSP responder"), NID_OCSP_sign, nullptr},
    {X509_TRUST_OCSP_REQUEST, 0, trust_1oid, text("OCSP request"), NID_ad_OCSP, nullptr},
}};

void release_trust_name(X509_TRUST* t) {
  OV_FREE(t->name);
  t->name = nullptr;
}

std::array<X509_TRUST, 7> g_trusts = kDefaultTrusts;
int (*g_default_trust)(int, X509*, int) = obj_trust;

// constinit forces compile-time initialization, so the table is usable even from constructors that
// run before main.
constinit ov::IdTable<X509_TRUST, &X509_TRUST::trust, release_trust_name> g_table(
    g_trusts, kDefaultTrusts);

auto& trusts() { return g_table; }

}  // namespace

extern "C" OV_API int (*X509_TRUST_set_default(int (*trust)(int, X509*, int)))(int, X509*, int) {
  int (*old)(int, X509*, int) = g_default_trust;
  // Null puts obj_trust back, so the pointer called by X509_check_trust is never null.
  g_default_trust = trust != nullptr ? trust : obj_trust;
  return old;
}

extern "C" OV_API int X509_check_trust(X509* x, int id, int flags) {
  if (id == -1) return 1;
  if (x == nullptr) return X509_TRUST_UNTRUSTED;
  const int idx = trusts().index_of(id);
  // The id itself is passed where obj_trust expects a NID, so by default an id without an entry is
  // searched for directly in the certificate's reject and trust lists.
  if (idx == -1) return g_default_trust(id, x, flags);
  X509_TRUST* pt = trusts().get0(idx);
  return pt->check_trust(pt, x, flags);
}

extern "C" OV_API int X509_TRUST_get_count(void) { return trusts().count(); }

extern "C" OV_API X509_TRUST* X509_TRUST_get0(int idx) { return trusts().get0(idx); }

extern "C" OV_API int X509_TRUST_get_by_id(int id) { return trusts().index_of(id); }

extern "C" OV_API int X509_TRUST_set(int* t, int trust) {
  // The id is checked before the store, so *t keeps its old value on failure; a null t makes this
  // a pure validity check.
  if (trusts().index_of(trust) == -1) {
    OV_ERR(X509, X509_TRUST_SET, INVALID_TRUST);
    return 0;
  }
  if (t != nullptr) *t = trust;
  return 1;
}

extern "C" OV_API int X509_TRUST_add(int id, int flags, int (*ck)(X509_TRUST*, X509*, int),
                                     const char* name, int arg1, void* arg2) {
  const bool ok = trusts().upsert(id, flags, [&](X509_TRUST* t) {
    char* n = nullptr;
    // The new name is copied before the old one is released, so a failed copy leaves the entry's
    // name and check as they were.
    if (!ov::copy_table_name(name, &n)) return false;
    // Only an allocated name may be freed; the built-in rows point at string literals.
    if (t->flags & ov::kIdTableDynamicName) release_trust_name(t);
    t->name = n;
    t->check_trust = ck;
    t->arg1 = arg1;
    t->arg2 = arg2;
    return true;
  });
  if (!ok) OV_ERR_R(X509, X509_TRUST_ADD, ERR_R_MALLOC_FAILURE);
  return ok ? 1 : 0;
}

extern "C" OV_API void X509_TRUST_cleanup(void) { trusts().cleanup(); }

extern "C" OV_API int X509_TRUST_get_flags(X509_TRUST* xp) {
  return xp != nullptr ? xp->flags : 0;
}
extern "C" OV_API char* X509_TRUST_get0_name(X509_TRUST* xp) {
  return xp != nullptr ? xp->name : nullptr;
}
extern "C" OV_API int X509_TRUST_get_trust(X509_TRUST* xp) {
  return xp != nullptr ? xp->trust : -1;
}
