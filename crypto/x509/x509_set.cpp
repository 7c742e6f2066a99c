// crypto/x509/x509_set.cpp, with the CRL and request setters: each replaces a field with a copy
// of its argument and leaves the old field in place when the copy fails. Records that keep
// their received encoding are marked modified.
// SPDX-License-Identifier: Apache-2.0
#include <orvane/asn1.h>
#include <orvane/x509.h>

#include "crypto/x509/x509_local.h"

namespace {

// Creates the version INTEGER when absent and stores v in it.
int version_set(ASN1_INTEGER** field, long v) {
  if (*field == nullptr) {
    *field = ASN1_INTEGER_new();
    if (*field == nullptr) return 0;
  }
  return ASN1_INTEGER_set(*field, v);
}

// Replaces *field with a copy of value (no change when it is the same object).
int string_set(ASN1_STRING** field, ASN1_STRING* value) {
  if (value == nullptr) return 0;
  if (*field == value) return 1;
  ASN1_STRING* copy = ASN1_STRING_dup(value);
  if (copy == nullptr) return 0;
  ASN1_STRING_free(*field);
  *field = copy;
  return 1;
}

}  // namespace

extern "C" OV_API int X509_set_version(X509* x, long version) {
  if (x == nullptr) return 0;
  ov::x509::cert_modified(x);
  return version_set(&x->cert_info->version, version);
}

extern "C" OV_API int X509_set_serialNumber(X509* x, ASN1_INTEGER* serial) {
  if (x == nullptr) return 0;
  ov::x509::cert_modified(x);
  return string_set(&x->cert_info->serialNumber, serial);
}

extern "C" OV_API int X509_set_issuer_name(X509* x, X509_NAME* name) {
  if (x == nullptr) return 0;
  ov::x509::cert_modified(x);
  return X509_NAME_set(&x->cert_info->issuer, name);
}

extern "C" OV_API int X509_set_subject_name(X509* x, X509_NAME* name) {
  if (x == nullptr) return 0;
  ov::x509::cert_modified(x);
  return X509_NAME_set(&x->cert_info->subject, name);
}

extern "C" OV_API int X509_set_notBefore(X509* x, ASN1_TIME* tm) {
  if (x == nullptr || x->cert_info->validity == nullptr) return 0;
  ov::x509::cert_modified(x);
  return string_set(&x->cert_info->validity->notBefore, tm);
}

extern "C" OV_API int X509_set_notAfter(X509* x, ASN1_TIME* tm) {
  if (x == nullptr || x->cert_info->validity == nullptr) return 0;
  ov::x509::cert_modified(x);
  return string_set(&x->cert_info->validity->notAfter, tm);
}

extern "C" OV_API int X509_CRL_set_version(X509_CRL* x, long version) {
  if (x == nullptr) return 0;
  x->crl->enc.modified = 1;
  return version_set(&x->crl->version, version);
}

extern "C" OV_API int X509_CRL_set_issuer_name(X509_CRL* x, X509_NAME* name) {
  if (x == nullptr) return 0;
  x->crl->enc.modified = 1;
  return X509_NAME_set(&x->crl->issuer, name);
}

extern "C" OV_API int X509_CRL_set_lastUpdate(X509_CRL* x, ASN1_TIME* tm) {
  if (x == nullptr) return 0;
  x->crl->enc.modified = 1;
  return string_set(&x->crl->lastUpdate, tm);
}

extern "C" OV_API int X509_CRL_set_nextUpdate(X509_CRL* x, ASN1_TIME* tm) {
  if (x == nullptr) return 0;
  x->crl->enc.modified = 1;
  return string_set(&x->crl->nextUpdate, tm);
}

extern "C" OV_API int X509_REVOKED_set_serialNumber(X509_REVOKED* x, ASN1_INTEGER* serial) {
  if (x == nullptr) return 0;
  return string_set(&x->serialNumber, serial);
}

extern "C" OV_API int X509_REVOKED_set_revocationDate(X509_REVOKED* x, ASN1_TIME* tm) {
  if (x == nullptr) return 0;
  return string_set(&x->revocationDate, tm);
}

extern "C" OV_API int X509_REQ_set_version(X509_REQ* x, long version) {
  if (x == nullptr) return 0;
  x->req_info->enc.modified = 1;
  return version_set(&x->req_info->version, version);
}

extern "C" OV_API int X509_REQ_set_subject_name(X509_REQ* x, X509_NAME* name) {
  if (x == nullptr) return 0;
  x->req_info->enc.modified = 1;
  return X509_NAME_set(&x->req_info->subject, name);
}
