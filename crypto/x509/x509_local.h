// crypto/x509/x509_local.h: helpers shared by the files of the X.509 data model.
#pragma once

#include <orvane/x509.h>

namespace ov::x509 {

// Bit of X509.ex_flags: sha1_hash holds the digest of the encoding.
inline constexpr unsigned long kSha1Cached = 0x80000000UL;

// Fills x->sha1_hash once, under the certificate lock, and returns false if the certificate
// cannot be encoded. Later calls read the stored digest.
[[nodiscard]] bool ensure_sha1_hash(const X509* x);

// The object a field name or dotted number stands for (a new one the caller releases), or null
// with "invalid field name" and the error data "name=<field>" pushed under func.
[[nodiscard]] ASN1_OBJECT* field_object(const char* field, int func);

// The extension list of a record, for the shared list functions.
inline PTR_STACK* cert_exts(const X509* x) {
  return x != nullptr && x->cert_info != nullptr ? x->cert_info->extensions : nullptr;
}

}  // namespace ov::x509
