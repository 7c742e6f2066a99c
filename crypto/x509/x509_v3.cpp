// crypto/x509/x509_v3.cpp: extension lists (a stack of X509_EXTENSION, as held by certificates,
// CRLs and revoked entries) and extension records.
// SPDX-License-Identifier: Apache-2.0
#include <orvane/asn1.h>
#include <orvane/err.h>
#include <orvane/objects.h>
#include <orvane/x509.h>

#include "crypto/internal/err_put.h"
#include "crypto/internal/mem.h"

namespace {

// Searches and edits extension lists, and builds and reads the single records in them. A search
// returns an index that X509v3_get_ext and X509v3_delete_ext accept, and passing it back as
// lastpos continues behind that match; -1 starts at the front. Adding stores a copy, the getters
// return pointers still owned by the list or record, and deleting hands the record to the caller.
// The create functions fill a record through the three setters, which fix how each field is
// stored.
X509_EXTENSION* ext_at(const PTR_STACK* x, int i) {
  return static_cast<X509_EXTENSION*>(sk_value(x, i));
}

}  // namespace

extern "C" OV_API int X509v3_get_ext_count(const PTR_STACK* x) {
  if (x == nullptr) return 0;
  return sk_num(x);
}

extern "C" OV_API int X509v3_get_ext_by_OBJ(const PTR_STACK* x, ASN1_OBJECT* obj, int lastpos) {
  if (x == nullptr || obj == nullptr) return -1;
  // Any negative start means the front of the list; without this, -5 would make the loop begin at
  // index -4.
  if (lastpos < 0) lastpos = -1;
  for (int i = lastpos + 1; i < sk_num(x); ++i) {
    if (OBJ_cmp(ext_at(x, i)->object, obj) == 0) return i;
  }
  return -1;
}

extern "C" OV_API int X509v3_get_ext_by_NID(const PTR_STACK* x, int nid, int lastpos) {
  ASN1_OBJECT* obj = OBJ_nid2obj(nid);
  // -2 tells an unknown NID apart from -1, an extension that is not in the list, so callers should
  // test for a negative result.
  if (obj == nullptr) return -2;
  return X509v3_get_ext_by_OBJ(x, obj, lastpos);
}

// The next extension after lastpos whose critical flag has the truth value of crit.
extern "C" OV_API int X509v3_get_ext_by_critical(const PTR_STACK* x, int crit, int lastpos) {
  if (x == nullptr) return -1;
  if (lastpos < 0) lastpos = -1;
  // Both sides are reduced to a truth value, so a crit of 5 matches a flag stored as 255.
  const bool want = crit != 0;
  for (int i = lastpos + 1; i < sk_num(x); ++i) {
    if ((X509_EXTENSION_get_critical(ext_at(x, i)) != 0) == want) return i;
  }
  return -1;
}

extern "C" OV_API X509_EXTENSION* X509v3_get_ext(const PTR_STACK* x, int loc) {
  // The -1 or -2 of a failed search is caught here, so a search result can be passed in unchecked.
  if (x == nullptr || loc < 0 || loc >= sk_num(x)) return nullptr;
  return ext_at(x, loc);
}

extern "C" OV_API X509_EXTENSION* X509v3_delete_ext(PTR_STACK* x, int loc) {
  if (x == nullptr || loc < 0 || loc >= sk_num(x)) return nullptr;
  // The record now belongs to the caller, and later ones move down by one. After deleting index 2,
  // a search resumes with lastpos 1 so as not to skip the record that took its place.
  return static_cast<X509_EXTENSION*>(sk_delete(x, loc));
}

// Inserts a copy of ex at loc (out of range appends), creating the list when *x is null.
// Returns the list; on failure a list created here is released and *x left unchanged.
extern "C" OV_API PTR_STACK* X509v3_add_ext(PTR_STACK** x, X509_EXTENSION* ex, int loc) {
  if (x == nullptr || ex == nullptr) {
    OV_ERR_R(X509, X509V3_ADD_EXT, ERR_R_PASSED_NULL_PARAMETER);
    return nullptr;
  }
  PTR_STACK* sk = *x;
  const bool created = sk == nullptr;
  if (created) sk = sk_new_null();
  // A failed list allocation leaves copy null as well, so the one test below covers both failures.
  X509_EXTENSION* copy = sk != nullptr ? X509_EXTENSION_dup(ex) : nullptr;
  const int n = sk != nullptr ? sk_num(sk) : 0;
  // With three entries, a loc of -1 or 7 becomes 3, which appends.
  if (loc > n || loc < 0) loc = n;
  if (copy == nullptr || !sk_insert(sk, copy, loc)) {
    X509_EXTENSION_free(copy);
    if (created) sk_free(sk);
    OV_ERR_R(X509, X509V3_ADD_EXT, ERR_R_MALLOC_FAILURE);
    return nullptr;
  }
  *x = sk;
  return sk;
}

extern "C" OV_API X509_EXTENSION* X509_EXTENSION_create_by_NID(X509_EXTENSION** ex, int nid,
                                                               int crit,
                                                               ASN1_OCTET_STRING* data) {
  ASN1_OBJECT* obj = OBJ_nid2obj(nid);
  if (obj == nullptr) {
    OV_ERR(X509, X509_EXTENSION_CREATE_BY_NID, UNKNOWN_NID);
    return nullptr;
  }
  return X509_EXTENSION_create_by_OBJ(ex, obj, crit, data);
}

extern "C" OV_API X509_EXTENSION* X509_EXTENSION_create_by_OBJ(X509_EXTENSION** ex,
                                                               ASN1_OBJECT* obj, int crit,
                                                               ASN1_OCTET_STRING* data) {
  // A record supplied by the caller is refilled in place; otherwise a new one is made, which this
  // function must free on failure.
  const bool reuse = ex != nullptr && *ex != nullptr;
  X509_EXTENSION* ret = reuse ? *ex : X509_EXTENSION_new();
  if (ret == nullptr) {
    OV_ERR_R(X509, X509_EXTENSION_CREATE_BY_OBJ, ERR_R_MALLOC_FAILURE);
    return nullptr;
  }
  if (!X509_EXTENSION_set_object(ret, obj) || !X509_EXTENSION_set_critical(ret, crit) ||
      !X509_EXTENSION_set_data(ret, data)) {
    // A reused record stays with the caller, but keeps the fields set before the failing step.
    if (!reuse) X509_EXTENSION_free(ret);
    return nullptr;
  }
  if (ex != nullptr) *ex = ret;
  return ret;
}

extern "C" OV_API int X509_EXTENSION_set_object(X509_EXTENSION* ex, ASN1_OBJECT* obj) {
  if (ex == nullptr || obj == nullptr) return 0;
  // Copying before freeing keeps the old object when the copy fails, and also allows obj to be the
  // record's own object.
  ASN1_OBJECT* copy = OBJ_dup(obj);
  if (copy == nullptr) return 0;
  ASN1_OBJECT_free(ex->object);
  ex->object = copy;
  return 1;
}

// True is stored as 255 and false as -1 (absent), so that a false flag is not written.
extern "C" OV_API int X509_EXTENSION_set_critical(X509_EXTENSION* ex, int crit) {
  if (ex == nullptr) return 0;
  ex->critical = crit ? 0xff : -1;
  return 1;
}

extern "C" OV_API int X509_EXTENSION_set_data(X509_EXTENSION* ex, ASN1_OCTET_STRING* data) {
  if (ex == nullptr || data == nullptr) return 0;
  // Only the bytes and their length are handed over; the data object itself stays with the caller.
  return ASN1_STRING_set(ex->value, data->data, data->length);
}

extern "C" OV_API ASN1_OBJECT* X509_EXTENSION_get_object(X509_EXTENSION* ex) {
  // Still owned by the record: the next X509_EXTENSION_set_object frees it, so the pointer must
  // not be kept across that call.
  return ex != nullptr ? ex->object : nullptr;
}

extern "C" OV_API ASN1_OCTET_STRING* X509_EXTENSION_get_data(X509_EXTENSION* ex) {
  return ex != nullptr ? ex->value : nullptr;
}

extern "C" OV_API int X509_EXTENSION_get_critical(X509_EXTENSION* ex) {
  if (ex == nullptr) return 0;
  // Testing for a positive value maps 255 to 1, and both 0 and the absent marker -1 to 0.
  return ex->critical > 0 ? 1 : 0;
}
