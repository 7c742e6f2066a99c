// crypto/x509/x509_ext.cpp: the extension-list functions of certificates, CRLs and revoked
// entries, each forwarding to the list functions on the record's own list. Changing the list
// of a certificate or CRL marks its cached encoding modified.
// SPDX-License-Identifier: Apache-2.0
#include <orvane/x509.h>

namespace {

// Gives certificates, CRLs and revoked entries the same set of extension functions, generated by
// one macro. The overloads of exts_of fetch the list for reading and accept a null record, which
// then acts like one without extensions. The overloads of exts_slot return the address of the list
// for changes and need a record that is not null, so the generated functions test for that first.
// Overload resolution on the record type ties each generated function to the right pair.
PTR_STACK* exts_of(const X509* x) { return x != nullptr ? x->cert_info->extensions : nullptr; }
// Marking happens before the change is tried, so a failed add or delete also leaves the mark set.
// Without the mark, the encoder could go on using the cached bytes of the old list.
PTR_STACK** exts_slot(X509* x) {
  x->cert_info->enc.modified = 1;
  return &x->cert_info->extensions;
}
PTR_STACK* exts_of(const X509_CRL* x) { return x != nullptr ? x->crl->extensions : nullptr; }
PTR_STACK** exts_slot(X509_CRL* x) {
  x->crl->enc.modified = 1;
  return &x->crl->extensions;
}
PTR_STACK* exts_of(const X509_REVOKED* x) { return x != nullptr ? x->extensions : nullptr; }
// An entry's list sits directly in the record, and no modified mark is set here.
PTR_STACK** exts_slot(X509_REVOKED* x) { return &x->extensions; }

}  // namespace

// The extension-list functions of the record type T: T_get_ext_count and so on.
#define OV_EXT_LIST_FUNCTIONS(T)                                                         \
  extern "C" OV_API int T##_get_ext_count(T* x) {                                        \
    return X509v3_get_ext_count(exts_of(x));                                             \
  }                                                                                      \
  extern "C" OV_API int T##_get_ext_by_NID(T* x, int nid, int lastpos) {                 \
    return X509v3_get_ext_by_NID(exts_of(x), nid, lastpos);                              \
  }                                                                                      \
  extern "C" OV_API int T##_get_ext_by_OBJ(T* x, ASN1_OBJECT* obj, int lastpos) {        \
    return X509v3_get_ext_by_OBJ(exts_of(x), obj, lastpos);                              \
  }                                                                                      \
  extern "C" OV_API int T##_get_ext_by_critical(T* x, int crit, int lastpos) {           \
    return X509v3_get_ext_by_critical(exts_of(x), crit, lastpos);                        \
  }                                                                                      \
  extern "C" OV_API X509_EXTENSION* T##_get_ext(T* x, int loc) {                         \
    return X509v3_get_ext(exts_of(x), loc);                                              \
  }                                                                                      \
  extern "C" OV_API X509_EXTENSION* T##_delete_ext(T* x, int loc) {                      \
    if (x == nullptr) return nullptr;                                                    \
    return X509v3_delete_ext(*exts_slot(x), loc);                                        \
  }                                                                                      \
  extern "C" OV_API int T##_add_ext(T* x, X509_EXTENSION* ex, int loc) {                 \
    if (x == nullptr) return 0;                                                          \
    return X509v3_add_ext(exts_slot(x), ex, loc) != nullptr ? 1 : 0;                     \
  }

// Each use generates seven exported functions for one record type. Adding passes the address of
// the list, because X509v3_add_ext may have to create it; deleting needs only the list itself. A
// further record type needs its own exts_of and exts_slot overloads above.
OV_EXT_LIST_FUNCTIONS(X509)
OV_EXT_LIST_FUNCTIONS(X509_CRL)
OV_EXT_LIST_FUNCTIONS(X509_REVOKED)
