// crypto/objects/obj_lib.cpp: copying and comparing ASN1_OBJECT values.
// Only records that own themselves are copied; shared database objects are returned as they are.
// SPDX-License-Identifier: Apache-2.0
#include <cstring>

#include <orvane/asn1.h>
#include <orvane/err.h>
#include <orvane/objects.h>

#include "crypto/internal/err_put.h"
#include "crypto/internal/mem.h"
#include "crypto/objects/obj_local.h"

namespace {

// Duplicates object records and orders them by encoding. OBJ_dup either hands back the pointer it
// was given or calls deep_copy, which builds a new record and uses copy_text for both names. A
// failed step there pushes an error under the caller's function code and yields null. OBJ_cmp
// reads only length and data, so nid, names and flags never affect the order.
char* copy_text(const char* s) {
  const size_t n = strlen(s) + 1;
  auto* p = static_cast<char*>(OV_MALLOC(n));
  if (p != nullptr) memcpy(p, s, n);
  return p;
}

}  // namespace

ASN1_OBJECT* ov::obj::deep_copy(const ASN1_OBJECT* o, int err_func) {
  ASN1_OBJECT* r = ASN1_OBJECT_new();
  if (r == nullptr) {
    ERR_put_error(ERR_LIB_OBJ, err_func, ERR_R_ASN1_LIB, __FILE__, __LINE__);
    return nullptr;
  }
  // Every part allocated so far is released by ASN1_OBJECT_free on a later failure.
  r->flags = o->flags | ASN1_OBJECT_OWNS_RECORD | ASN1_OBJECT_OWNS_NAMES |
             ASN1_OBJECT_OWNS_ENCODING;
  r->nid = o->nid;
  bool ok = true;
  if (o->data != nullptr && o->length > 0) {
    auto* d = static_cast<unsigned char*>(OV_MALLOC(o->length));
    ok = d != nullptr;
    if (ok) memcpy(d, o->data, static_cast<size_t>(o->length));
    r->data = d;
    // A failed allocation leaves length 0 beside the null data, so the record passed to
    // ASN1_OBJECT_free claims no bytes.
    r->length = ok ? o->length : 0;
  }
  if (ok && o->ln != nullptr) ok = (r->ln = copy_text(o->ln)) != nullptr;
  if (ok && o->sn != nullptr) ok = (r->sn = copy_text(o->sn)) != nullptr;
  if (!ok) {
    ERR_put_error(ERR_LIB_OBJ, err_func, OBJ_R_MALLOC_FAILURE, __FILE__, __LINE__);
    ASN1_OBJECT_free(r);
    return nullptr;
  }
  return r;
}

extern "C" OV_API ASN1_OBJECT* OBJ_dup(const ASN1_OBJECT* o) {
  if (o == nullptr) return nullptr;
  if ((o->flags & ASN1_OBJECT_OWNS_RECORD) == 0) return const_cast<ASN1_OBJECT*>(o);
  return ov::obj::deep_copy(o, OBJ_F_OBJ_DUP);
}

// Shorter encodings sort first whatever their bytes: lengths 3 and 5 give -2. Neither pointer may
// be null.
extern "C" OV_API int OBJ_cmp(const ASN1_OBJECT* a, const ASN1_OBJECT* b) {
  const int j = a->length - b->length;
  if (j != 0) return j;
  if (a->length <= 0) return 0;
  return memcmp(a->data, b->data, static_cast<size_t>(a->length));
}
