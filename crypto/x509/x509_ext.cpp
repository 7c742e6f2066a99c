// crypto/x509/x509_ext.cpp: the extension-list functions of certificates, CRLs and revoked
// entries, each forwarding to the list functions on the record's own list. Changing the list
// of a CRL marks its cached encoding modified.
// SPDX-License-Identifier: Apache-2.0
#include <orvane/x509.h>

namespace {

PTR_STACK* exts_of(const X509* x) { return x != nullptr ? x->cert_info->extensions : nullptr; }
PTR_STACK** exts_slot(X509* x) { return &x->cert_info->extensions; }
PTR_STACK* exts_of(const X509_CRL* x) { return x != nullptr ? x->crl->extensions : nullptr; }
PTR_STACK** exts_slot(X509_CRL* x) {
  x->crl->enc.modified = 1;
  return &x->crl->extensions;
}
PTR_STACK* exts_of(const X509_REVOKED* x) { return x != nullptr ? x->extensions : nullptr; }
PTR_STACK** exts_slot(X509_REVOKED* x) { return &x->extensions; }

}  // namespace

extern "C" OV_API int X509_get_ext_count(X509* x) { return X509v3_get_ext_count(exts_of(x)); }

extern "C" OV_API int X509_get_ext_by_NID(X509* x, int nid, int lastpos) {
  return X509v3_get_ext_by_NID(exts_of(x), nid, lastpos);
}

extern "C" OV_API int X509_get_ext_by_OBJ(X509* x, ASN1_OBJECT* obj, int lastpos) {
  return X509v3_get_ext_by_OBJ(exts_of(x), obj, lastpos);
}

extern "C" OV_API int X509_get_ext_by_critical(X509* x, int crit, int lastpos) {
  return X509v3_get_ext_by_critical(exts_of(x), crit, lastpos);
}

extern "C" OV_API X509_EXTENSION* X509_get_ext(X509* x, int loc) {
  return X509v3_get_ext(exts_of(x), loc);
}

extern "C" OV_API X509_EXTENSION* X509_delete_ext(X509* x, int loc) {
  if (x == nullptr) return nullptr;
  return X509v3_delete_ext(*exts_slot(x), loc);
}

extern "C" OV_API int X509_add_ext(X509* x, X509_EXTENSION* ex, int loc) {
  if (x == nullptr) return 0;
  return X509v3_add_ext(exts_slot(x), ex, loc) != nullptr ? 1 : 0;
}

extern "C" OV_API int X509_CRL_get_ext_count(X509_CRL* x) { return X509v3_get_ext_count(exts_of(x)); }

extern "C" OV_API int X509_CRL_get_ext_by_NID(X509_CRL* x, int nid, int lastpos) {
  return X509v3_get_ext_by_NID(exts_of(x), nid, lastpos);
}

extern "C" OV_API int X509_CRL_get_ext_by_OBJ(X509_CRL* x, ASN1_OBJECT* obj, int lastpos) {
  return X509v3_get_ext_by_OBJ(exts_of(x), obj, lastpos);
}

extern "C" OV_API int X509_CRL_get_ext_by_critical(X509_CRL* x, int crit, int lastpos) {
  return X509v3_get_ext_by_critical(exts_of(x), crit, lastpos);
}

extern "C" OV_API X509_EXTENSION* X509_CRL_get_ext(X509_CRL* x, int loc) {
  return X509v3_get_ext(exts_of(x), loc);
}

extern "C" OV_API X509_EXTENSION* X509_CRL_delete_ext(X509_CRL* x, int loc) {
  if (x == nullptr) return nullptr;
  return X509v3_delete_ext(*exts_slot(x), loc);
}

extern "C" OV_API int X509_CRL_add_ext(X509_CRL* x, X509_EXTENSION* ex, int loc) {
  if (x == nullptr) return 0;
  return X509v3_add_ext(exts_slot(x), ex, loc) != nullptr ? 1 : 0;
}

extern "C" OV_API int X509_REVOKED_get_ext_count(X509_REVOKED* x) { return X509v3_get_ext_count(exts_of(x)); }

extern "C" OV_API int X509_REVOKED_get_ext_by_NID(X509_REVOKED* x, int nid, int lastpos) {
  return X509v3_get_ext_by_NID(exts_of(x), nid, lastpos);
}

extern "C" OV_API int X509_REVOKED_get_ext_by_OBJ(X509_REVOKED* x, ASN1_OBJECT* obj, int lastpos) {
  return X509v3_get_ext_by_OBJ(exts_of(x), obj, lastpos);
}

extern "C" OV_API int X509_REVOKED_get_ext_by_critical(X509_REVOKED* x, int crit, int lastpos) {
  return X509v3_get_ext_by_critical(exts_of(x), crit, lastpos);
}

extern "C" OV_API X509_EXTENSION* X509_REVOKED_get_ext(X509_REVOKED* x, int loc) {
  return X509v3_get_ext(exts_of(x), loc);
}

extern "C" OV_API X509_EXTENSION* X509_REVOKED_delete_ext(X509_REVOKED* x, int loc) {
  if (x == nullptr) return nullptr;
  return X509v3_delete_ext(*exts_slot(x), loc);
}

extern "C" OV_API int X509_REVOKED_add_ext(X509_REVOKED* x, X509_EXTENSION* ex, int loc) {
  if (x == nullptr) return 0;
  return X509v3_add_ext(exts_slot(x), ex, loc) != nullptr ? 1 : 0;
}
