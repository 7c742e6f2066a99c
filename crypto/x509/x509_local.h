// crypto/x509/x509_local.h: helpers shared by the files of the X.509 data model.
#pragma once

#include <orvane/x509.h>

namespace ov::x509 {

// Bit of X509.ex_flags: sha1_hash holds the digest of the encoding.
inline constexpr unsigned long kSha1Cached = 0x80000000UL;

// Makes sure the extension summary, which includes x->sha1_hash, is computed, and returns false
// if the certificate cannot be encoded.
[[nodiscard]] bool ensure_sha1_hash(const X509* x);

// Drops the cached extension summary of x, for a certificate its owner has just changed (the
// policy cache and its flag stay with the policy code). Not for certificates other threads read.
void clear_summary(X509* x);

// Marks the signed part of a certificate changed, so that it is encoded afresh.
inline void cert_modified(X509* x) {
  if (x != nullptr && x->cert_info != nullptr) x->cert_info->enc.modified = 1;
}

// The object a field name or dotted number stands for (a new one the caller releases), or null
// with "invalid field name" and the error data "name=<field>" pushed under func.
[[nodiscard]] ASN1_OBJECT* field_object(const char* field, int func);

// The extension list of a record, for the shared list functions.
inline PTR_STACK* cert_exts(const X509* x) {
  return x != nullptr && x->cert_info != nullptr ? x->cert_info->extensions : nullptr;
}

}  // namespace ov::x509
