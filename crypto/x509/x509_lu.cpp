// crypto/x509/x509_lu.cpp: the certificate store (X509_STORE) with its sorted object cache, and
// the life cycle and calls of lookups (X509_LOOKUP).
//
// The object list is shared by every thread using the store. It is only read under the read
// lock and only changed under the write lock; additions leave it unsorted, and the first search
// afterwards sorts it under the write lock, re-checking once it holds the lock.
// SPDX-License-Identifier: Apache-2.0
#include <cstring>

#include <orvane/crypto.h>
#include <orvane/err.h>
#include <orvane/stack.h>
#include <orvane/x509.h>
#include <orvane/x509_vfy.h>

#include "crypto/internal/err_put.h"
#include "crypto/internal/mem.h"
#include "crypto/x509/x509_store_local.h"
#include "crypto/x509/x509_vfy_local.h"

namespace {

// Holds certificates and CRLs in one list ordered by type and name, and falls back to pluggable
// lookups when the list has no match. Additions pass through add_object, which rejects duplicates
// under the write lock; searches call read_lock_sorted and then sorted_idx, and walk on from the
// first match while key_cmp gives 0. Subject queries reach store_get_by_subject, which tries the
// list, then each lookup in turn, and adds a reference to what it found. The store owns its
// lookups and holds one reference to each cached object.
X509_NAME* object_name(const X509_OBJECT* o) {
  switch (o->type) {
    case X509_LU_X509:
      return X509_get_subject_name(o->data.x509);
    case X509_LU_CRL:
      return X509_CRL_get_issuer(o->data.crl);
    default:
      return nullptr;
  }
}

// Order of the cache: type, then name.
int key_cmp(int atype, const X509_NAME* aname, const X509_OBJECT* b) {
  // Grouping by type first keeps the certificates and CRLs of one name in separate runs, so a
  // search for one type cannot run into the other.
  if (atype != b->type) return atype < b->type ? -1 : 1;
  const X509_NAME* bname = object_name(b);
  if (aname == nullptr || bname == nullptr) return 0;
  return X509_NAME_cmp(aname, bname);
}

// The stack passes pointers to its elements, hence the extra level of indirection. It must order
// exactly as key_cmp does, or the binary search in sorted_idx would miss objects.
int object_cmp(const void* const* a, const void* const* b) {
  const auto* oa = static_cast<const X509_OBJECT*>(*a);
  return key_cmp(oa->type, object_name(oa), static_cast<const X509_OBJECT*>(*b));
}

void object_free(void* p) {
  auto* o = static_cast<X509_OBJECT*>(p);
  X509_OBJECT_free_contents(o);
  OV_FREE(o);
}

void lookup_free(void* p) {
  auto* l = static_cast<X509_LOOKUP*>(p);
  // Shutdown runs before free because the method still needs its lookup data at that point.
  X509_LOOKUP_shutdown(l);
  X509_LOOKUP_free(l);
}

// Takes the read lock over a sorted list.
void read_lock_sorted(X509_STORE* s) {
  CRYPTO_r_lock(CRYPTO_LOCK_X509_STORE);
  // This is a loop because another thread may add an object between the release of the write lock
  // and the new read lock, leaving the list unsorted again. The function returns with the read
  // lock held, and the caller must release it.
  while (!sk_is_sorted(s->objs)) {
    CRYPTO_r_unlock(CRYPTO_LOCK_X509_STORE);
    CRYPTO_w_lock(CRYPTO_LOCK_X509_STORE);
    sk_sort(s->objs);
    CRYPTO_w_unlock(CRYPTO_LOCK_X509_STORE);
    CRYPTO_r_lock(CRYPTO_LOCK_X509_STORE);
  }
}

// Index of the first object with that key in a sorted list, -1 if none.
int sorted_idx(PTR_STACK* h, int type, const X509_NAME* name) {
  int lo = 0, hi = sk_num(h);
  while (lo < hi) {
    const int mid = lo + (hi - lo) / 2;
    // Moving hi down on equality leads to the first of several equal keys. For names A, B, B, C
    // and a search for B, mid is 2, then 1, then 0, and lo ends at 1, the first B. Callers rely on
    // this to walk the whole run.
    if (key_cmp(type, name, static_cast<X509_OBJECT*>(sk_value(h, mid))) > 0)
      lo = mid + 1;
    else
      hi = mid;
  }
  if (lo < sk_num(h) && key_cmp(type, name, static_cast<X509_OBJECT*>(sk_value(h, lo))) == 0)
    return lo;
  return -1;
}

// Two CRLs are the same when their encodings are.
bool same_crl(X509_CRL* a, X509_CRL* b) {
  if (a == b) return true;
  const int na = i2d_X509_CRL(a, nullptr);
  const int nb = i2d_X509_CRL(b, nullptr);
  // Different lengths settle the question before any buffer is allocated. A CRL that cannot be
  // encoded never equals a different object, so add_object does not take it for a duplicate.
  if (na <= 0 || na != nb) return false;
  ov::OwnedMem<unsigned char> ea(static_cast<unsigned char*>(OV_MALLOC(na)));
  ov::OwnedMem<unsigned char> eb(static_cast<unsigned char*>(OV_MALLOC(nb)));
  if (ea == nullptr || eb == nullptr) return false;
  // The encoder moves the pointer it is given past the bytes written, so it gets copies and the
  // holders keep the start of each buffer.
  unsigned char* pa = ea.get();
  unsigned char* pb = eb.get();
  if (i2d_X509_CRL(a, &pa) != na || i2d_X509_CRL(b, &pb) != nb) return false;
  return std::memcmp(ea.get(), eb.get(), static_cast<size_t>(na)) == 0;
}

int add_object(X509_STORE* ctx, int type, void* ptr, int func) {
  if (ctx == nullptr || ptr == nullptr) return 0;
  auto* obj = static_cast<X509_OBJECT*>(OV_MALLOC(sizeof(X509_OBJECT)));
  if (obj == nullptr) {
    ERR_PUT_error(ERR_LIB_X509, func, ERR_R_MALLOC_FAILURE, __FILE__, __LINE__);
    return 0;
  }
  obj->type = type;
  obj->data.ptr = static_cast<char*>(ptr);
  // The cache takes its own reference and the caller keeps theirs. It is taken before the list is
  // touched, so that object_free on the failure path gives back exactly this one.
  X509_OBJECT_up_ref_count(obj);
  int ret = 1;
  CRYPTO_w_lock(CRYPTO_LOCK_X509_STORE);
  // The duplicate check and the push share one hold of the write lock; otherwise two threads could
  // both add the same object. The check also sorts the list in place, which needs that lock in any
  // case.
  if (X509_OBJECT_retrieve_match(ctx->objs, obj) != nullptr) {
    ERR_PUT_error(ERR_LIB_X509, func, X509_R_CERT_ALREADY_IN_HASH_TABLE, __FILE__, __LINE__);
    ret = 0;
  } else if (!sk_push(ctx->objs, obj)) {
    ERR_PUT_error(ERR_LIB_X509, func, ERR_R_MALLOC_FAILURE, __FILE__, __LINE__);
    ret = 0;
  }
  CRYPTO_w_unlock(CRYPTO_LOCK_X509_STORE);
  // Runs after the lock is released, and drops both the wrapper and the reference taken above.
  if (!ret) object_free(obj);
  return ret;
}

}  // namespace

extern "C" OV_API X509_STORE* X509_STORE_new(void) {
  auto* ret = static_cast<X509_STORE*>(OV_MALLOC(sizeof(X509_STORE)));
  if (ret == nullptr) {
    OV_ERR_R(X509, X509_STORE_NEW, ERR_R_MALLOC_FAILURE);
    return nullptr;
  }
  // Zeroing first leaves any member not set below null or 0.
  std::memset(ret, 0, sizeof(*ret));
  ret->cache = 1;
  ret->objs = sk_new(object_cmp);
  ret->get_cert_methods = sk_new_null();
  ret->references = 1;
  ret->param = X509_VERIFY_PARAM_new();
  // The extra data is set up last, so when any step fails there is none to release, and both
  // stacks are still empty.
  if (ret->objs == nullptr || ret->get_cert_methods == nullptr || ret->param == nullptr ||
      !CRYPTO_new_ex_data(CRYPTO_EX_INDEX_X509_STORE, ret, &ret->ex_data)) {
    sk_free(ret->objs);
    sk_free(ret->get_cert_methods);
    X509_VERIFY_PARAM_free(ret->param);
    OV_FREE(ret);
    OV_ERR_R(X509, X509_STORE_NEW, ERR_R_MALLOC_FAILURE);
    return nullptr;
  }
  return ret;
}

extern "C" OV_API void X509_STORE_free(X509_STORE* vfy) {
  if (vfy == nullptr) return;
  // CRYPTO_add returns the new count: with two holders the first call gets 1 and stops here, and
  // the second gets 0 and goes on to release everything.
  if (CRYPTO_add(&vfy->references, -1, CRYPTO_LOCK_X509_STORE) > 0) return;
  // Lookups point back to the store through store_ctx, so they are shut down while its other
  // members still exist.
  sk_pop_free(vfy->get_cert_methods, lookup_free);
  sk_pop_free(vfy->objs, object_free);
  CRYPTO_free_ex_data(CRYPTO_EX_INDEX_X509_STORE, vfy, &vfy->ex_data);
  X509_VERIFY_PARAM_free(vfy->param);
  OV_FREE(vfy);
}

extern "C" OV_API X509_LOOKUP* X509_STORE_add_lookup(X509_STORE* v, X509_LOOKUP_METHOD* m) {
  if (v == nullptr || m == nullptr) return nullptr;
  for (int i = 0; i < sk_num(v->get_cert_methods); ++i) {
    auto* lu = static_cast<X509_LOOKUP*>(sk_value(v->get_cert_methods, i));
    // One lookup per method: a repeated call returns the existing one, and the caller must not
    // free it, since the store does.
    if (lu->method == m) return lu;
  }
  X509_LOOKUP* lu = X509_LOOKUP_new(m);
  if (lu == nullptr) return nullptr;
  // Set only after X509_LOOKUP_new returns, so a method's new_item hook cannot use the store yet.
  lu->store_ctx = v;
  if (!sk_push(v->get_cert_methods, lu)) {
    X509_LOOKUP_free(lu);
    return nullptr;
  }
  return lu;
}

extern "C" OV_API int X509_STORE_add_cert(X509_STORE* ctx, X509* x) {
  return add_object(ctx, X509_LU_X509, x, X509_F_X509_STORE_ADD_CERT);
}

extern "C" OV_API int X509_STORE_add_crl(X509_STORE* ctx, X509_CRL* x) {
  return add_object(ctx, X509_LU_CRL, x, X509_F_X509_STORE_ADD_CRL);
}

extern "C" OV_API int X509_OBJECT_idx_by_subject(PTR_STACK* h, int type, X509_NAME* name) {
  if (h == nullptr || (type != X509_LU_X509 && type != X509_LU_CRL)) return -1;
  // Sorting changes the list, so a caller passing a store's shared list must hold the write lock.
  // Code that holds just the read lock uses sorted_idx on a list already sorted.
  sk_sort(h);
  return sorted_idx(h, type, name);
}

extern "C" OV_API X509_OBJECT* X509_OBJECT_retrieve_by_subject(PTR_STACK* h, int type,
                                                               X509_NAME* name) {
  const int idx = X509_OBJECT_idx_by_subject(h, type, name);
  return idx < 0 ? nullptr : static_cast<X509_OBJECT*>(sk_value(h, idx));
}

extern "C" OV_API X509_OBJECT* X509_OBJECT_retrieve_match(PTR_STACK* h, X509_OBJECT* x) {
  if (x == nullptr) return nullptr;
  X509_NAME* name = object_name(x);
  int idx = X509_OBJECT_idx_by_subject(h, x->type, name);
  if (idx < 0) return nullptr;
  // Objects of one name are told apart by their encodings: an issuer may publish a newer CRL
  // beside the one already cached, and verification picks among them.
  for (; idx < sk_num(h); ++idx) {
    auto* o = static_cast<X509_OBJECT*>(sk_value(h, idx));
    // Equal keys lie side by side in the sorted list, so the first different key ends the search.
    if (key_cmp(x->type, name, o) != 0) return nullptr;
    if (x->type == X509_LU_X509 ? X509_cmp(o->data.x509, x->data.x509) == 0
                                : same_crl(o->data.crl, x->data.crl))
      return o;
  }
  return nullptr;
}

// Each type has its own counter and lock; an object of any other type carries no reference, and
// X509_OBJECT_free_contents skips it in the same way.
extern "C" OV_API void X509_OBJECT_up_ref_count(X509_OBJECT* a) {
  if (a == nullptr) return;
  if (a->type == X509_LU_X509)
    CRYPTO_add(&a->data.x509->references, 1, CRYPTO_LOCK_X509);
  else if (a->type == X509_LU_CRL)
    CRYPTO_add(&a->data.crl->references, 1, CRYPTO_LOCK_X509_CRL);
}

// Drops the reference but not the X509_OBJECT itself, so it also suits objects on the stack, as in
// X509_STORE_CTX_get1_issuer.
extern "C" OV_API void X509_OBJECT_free_contents(X509_OBJECT* a) {
  if (a == nullptr) return;
  if (a->type == X509_LU_X509)
    X509_free(a->data.x509);
  else if (a->type == X509_LU_CRL)
    X509_CRL_free(a->data.crl);
}

extern "C" OV_API X509_LOOKUP* X509_LOOKUP_new(X509_LOOKUP_METHOD* method) {
  auto* ret = static_cast<X509_LOOKUP*>(OV_MALLOC(sizeof(X509_LOOKUP)));
  if (ret == nullptr) {
    OV_ERR_R(X509, X509_LOOKUP_NEW, ERR_R_MALLOC_FAILURE);
    return nullptr;
  }
  std::memset(ret, 0, sizeof(*ret));
  ret->method = method;
  // When new_item refuses, only the bare memory is released; the method's free hook is not called
  // for an item that was never set up.
  if (method != nullptr && method->new_item != nullptr && !method->new_item(ret)) {
    OV_FREE(ret);
    return nullptr;
  }
  return ret;
}

extern "C" OV_API void X509_LOOKUP_free(X509_LOOKUP* ctx) {
  if (ctx == nullptr) return;
  if (ctx->method != nullptr && ctx->method->free != nullptr) ctx->method->free(ctx);
  OV_FREE(ctx);
}

extern "C" OV_API int X509_LOOKUP_init(X509_LOOKUP* ctx) {
  if (ctx == nullptr || ctx->method == nullptr) return 0;
  return ctx->method->init != nullptr ? ctx->method->init(ctx) : 1;
}

extern "C" OV_API int X509_LOOKUP_shutdown(X509_LOOKUP* ctx) {
  if (ctx == nullptr || ctx->method == nullptr) return 0;
  return ctx->method->shutdown != nullptr ? ctx->method->shutdown(ctx) : 1;
}

extern "C" OV_API int X509_LOOKUP_ctrl(X509_LOOKUP* ctx, int cmd, const char* argc, long argl,
                                       char** ret) {
  if (ctx == nullptr || ctx->method == nullptr) return -1;
  // A method without a ctrl hook accepts every command with 1, while -1 means there is no lookup
  // or method at all.
  return ctx->method->ctrl != nullptr ? ctx->method->ctrl(ctx, cmd, argc, argl, ret) : 1;
}

extern "C" OV_API int X509_LOOKUP_by_subject(X509_LOOKUP* ctx, int type, X509_NAME* name,
                                             X509_OBJECT* ret) {
  // A lookup marked skip, or whose method lacks this search, reports 0, so store_get_by_subject
  // simply goes on to the next one. The three searches below follow the same rule.
  if (ctx == nullptr || ctx->method == nullptr || ctx->method->get_by_subject == nullptr ||
      ctx->skip)
    return 0;
  return ctx->method->get_by_subject(ctx, type, name, ret);
}

extern "C" OV_API int X509_LOOKUP_by_issuer_serial(X509_LOOKUP* ctx, int type, X509_NAME* name,
                                                   ASN1_INTEGER* serial, X509_OBJECT* ret) {
  if (ctx == nullptr || ctx->method == nullptr ||
      ctx->method->get_by_issuer_serial == nullptr || ctx->skip)
    return 0;
  return ctx->method->get_by_issuer_serial(ctx, type, name, serial, ret);
}

extern "C" OV_API int X509_LOOKUP_by_fingerprint(X509_LOOKUP* ctx, int type,
                                                 unsigned char* bytes, int len,
                                                 X509_OBJECT* ret) {
  if (ctx == nullptr || ctx->method == nullptr || ctx->method->get_by_fingerprint == nullptr ||
      ctx->skip)
    return 0;
  return ctx->method->get_by_fingerprint(ctx, type, bytes, len, ret);
}

extern "C" OV_API int X509_LOOKUP_by_alias(X509_LOOKUP* ctx, int type, char* str, int len,
                                           X509_OBJECT* ret) {
  if (ctx == nullptr || ctx->method == nullptr || ctx->method->get_by_alias == nullptr ||
      ctx->skip)
    return 0;
  return ctx->method->get_by_alias(ctx, type, str, len, ret);
}

extern "C" OV_API int X509_STORE_get_by_subject(X509_STORE_CTX* vs, int type, X509_NAME* name,
                                                X509_OBJECT* ret) {
  if (vs == nullptr || vs->ctx == nullptr || ret == nullptr) return 0;
  return ov::x509::store_get_by_subject(vs->ctx, &vs->current_method, type, name, ret);
}

// Returns 1 with a reference the caller must release, 0 when no issuer was found, and -1 on error
// or when the lookup should be retried. The first match by name is tried alone, and the cached
// certificates of that name are scanned only if it did not issue x.
extern "C" OV_API int X509_STORE_CTX_get1_issuer(X509** issuer, X509_STORE_CTX* ctx, X509* x) {
  *issuer = nullptr;
  X509_NAME* xn = X509_get_issuer_name(x);
  X509_OBJECT obj{};
  const int ok = X509_STORE_get_by_subject(ctx, X509_LU_X509, xn, &obj);
  if (ok != X509_LU_X509) {
    if (ok == X509_LU_RETRY) {
      X509_OBJECT_free_contents(&obj);
      OV_ERR(X509, X509_STORE_CTX_GET1_ISSUER, SHOULD_RETRY);
      return -1;
    }
    return ok != X509_LU_FAIL ? -1 : 0;
  }
  // The reference that came with obj passes straight to the caller, so none is added and none is
  // freed.
  if (ctx->check_issued(ctx, x, obj.data.x509)) {
    *issuer = obj.data.x509;
    return 1;
  }
  X509_OBJECT_free_contents(&obj);
  // Several certificates may share the subject name: the first that issued x.
  X509_STORE* store = ctx->ctx;
  read_lock_sorted(store);
  X509* found = nullptr;
  for (int i = sorted_idx(store->objs, X509_LU_X509, xn); i >= 0 && i < sk_num(store->objs);
       ++i) {
    auto* o = static_cast<X509_OBJECT*>(sk_value(store->objs, i));
    if (key_cmp(X509_LU_X509, xn, o) != 0) break;
    // The check runs with the store's read lock held, so check_issued must not add to the store or
    // otherwise ask for the write lock.
    if (ctx->check_issued(ctx, x, o->data.x509)) {
      found = o->data.x509;
      // Counted before the lock is released, so the certificate cannot vanish between being found
      // and being returned.
      CRYPTO_add(&found->references, 1, CRYPTO_LOCK_X509);
      break;
    }
  }
  CRYPTO_r_unlock(CRYPTO_LOCK_X509_STORE);
  *issuer = found;
  return found != nullptr ? 1 : 0;
}

// This and the next four setters act on the store's own parameter object and return 0 for a null
// store.
extern "C" OV_API int X509_STORE_set_flags(X509_STORE* ctx, unsigned long flags) {
  return ctx != nullptr ? X509_VERIFY_PARAM_set_flags(ctx->param, flags) : 0;
}

extern "C" OV_API int X509_STORE_set_depth(X509_STORE* ctx, int depth) {
  if (ctx == nullptr) return 0;
  X509_VERIFY_PARAM_set_depth(ctx->param, depth);
  return 1;
}

extern "C" OV_API int X509_STORE_set_purpose(X509_STORE* ctx, int purpose) {
  return ctx != nullptr ? X509_VERIFY_PARAM_set_purpose(ctx->param, purpose) : 0;
}

extern "C" OV_API int X509_STORE_set_trust(X509_STORE* ctx, int trust) {
  return ctx != nullptr ? X509_VERIFY_PARAM_set_trust(ctx->param, trust) : 0;
}

extern "C" OV_API int X509_STORE_set1_param(X509_STORE* ctx, X509_VERIFY_PARAM* pm) {
  return ctx != nullptr ? X509_VERIFY_PARAM_set1(ctx->param, pm) : 0;
}

extern "C" OV_API void X509_STORE_set_verify_cb(X509_STORE* ctx,
                                                int (*verify_cb)(int, X509_STORE_CTX*)) {
  if (ctx != nullptr) ctx->verify_cb = verify_cb;
}

namespace ov::x509 {

// Returns every cached CRL of the issuer, each with its own reference, in a new stack the caller
// frees with its contents. An empty stack means none are cached, while null means memory ran out.
// Lookups are not asked.
PTR_STACK* store_get1_crls(X509_STORE* store, X509_NAME* issuer) {
  PTR_STACK* out = sk_new_null();
  if (out == nullptr) return nullptr;
  bool complete = true;
  read_lock_sorted(store);
  for (int i = sorted_idx(store->objs, X509_LU_CRL, issuer); i >= 0 && i < sk_num(store->objs);
       ++i) {
    auto* o = static_cast<X509_OBJECT*>(sk_value(store->objs, i));
    if (key_cmp(X509_LU_CRL, issuer, o) != 0) break;
    if (!sk_push(out, o->data.crl)) {
      complete = false;
      break;
    }
    // Counted only after a successful push, so the cleanup of a partial list gives back exactly
    // the references that were taken.
    CRYPTO_add(&o->data.crl->references, 1, CRYPTO_LOCK_X509_CRL);
  }
  CRYPTO_r_unlock(CRYPTO_LOCK_X509_STORE);
  if (complete) return out;
  // A partial list could hide the newest CRL: none at all.
  sk_pop_free(out, [](void* c) { X509_CRL_free(static_cast<X509_CRL*>(c)); });
  return nullptr;
}

bool store_find_cached(X509_STORE* store, int type, X509_NAME* name, X509_OBJECT* out) {
  if (type != X509_LU_X509 && type != X509_LU_CRL) return false;
  read_lock_sorted(store);
  const int idx = sorted_idx(store->objs, type, name);
  // Copies the type and pointer only and adds no reference; store_get_by_subject does that for its
  // caller.
  if (idx >= 0) *out = *static_cast<X509_OBJECT*>(sk_value(store->objs, idx));
  CRYPTO_r_unlock(CRYPTO_LOCK_X509_STORE);
  return idx >= 0;
}

int store_get_by_subject(X509_STORE* store, int* retry_from, int type, X509_NAME* name,
                         X509_OBJECT* out) {
  X509_OBJECT found{};
  if (!store_find_cached(store, type, name, &found)) {
    bool have = false;
    // Lookups are asked in the order they were added. If lookup 1 of 3 returns a negative result,
    // *retry_from becomes 1 and the next call resumes there without asking lookup 0 again. A walk
    // that ends normally resets it to 0.
    for (int i = *retry_from; i < sk_num(store->get_cert_methods); ++i) {
      auto* lu = static_cast<X509_LOOKUP*>(sk_value(store->get_cert_methods, i));
      const int j = X509_LOOKUP_by_subject(lu, type, name, &found);
      if (j < 0) {
        *retry_from = i;
        return j;
      }
      if (j > 0) {
        have = true;
        break;
      }
    }
    *retry_from = 0;
    if (!have) return 0;
  }
  *out = found;
  // Cached and looked-up results both get their reference here, so a lookup method hands back a
  // pointer without adding one for the caller.
  X509_OBJECT_up_ref_count(out);
  return 1;
}

}  // namespace ov::x509
