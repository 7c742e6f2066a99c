// crypto/x509v3/v3_ia5.cpp: the IA5String extensions of Netscape (base URL, revocation and
// renewal URLs, policy URL, server name, comment): the text itself, with NUL and control bytes
// escaped when shown.
// SPDX-License-Identifier: Apache-2.0
#include <orvane/asn1.h>
#include <orvane/objects.h>
#include <orvane/x509v3.h>

#include <cstring>

#include "crypto/internal/err_put.h"
#include "crypto/x509v3/x509v3_local.h"

namespace ov::x509v3 {
namespace {

// Converts between an IA5String and plain text for a family of extensions that differ only in
// their NID. Showing a value goes through escaped_text, and reading one stores the configuration
// text as it stands. A missing string or one without data gives null with no error queued, unlike
// a failed allocation.
char* i2s_ia5(const X509V3_EXT_METHOD*, void* value) {
  auto* ia5 = static_cast<ASN1_IA5STRING*>(value);
  if (ia5 == nullptr || ia5->data == nullptr) return nullptr;
  char* s = escaped_text(ia5);
  if (s == nullptr) OV_ERR_R(X509V3, S2I_ASN1_IA5STRING, ERR_R_MALLOC_FAILURE);
  return s;
}

// The new string belongs to the caller. An empty text is accepted and gives a string of length 0;
// only a null pointer is refused.
void* s2i_ia5(const X509V3_EXT_METHOD*, X509V3_CTX*, const char* str) {
  if (str == nullptr) {
    OV_ERR(X509V3, S2I_ASN1_IA5STRING, INVALID_NULL_ARGUMENT);
    return nullptr;
  }
  ASN1_IA5STRING* ia5 = ASN1_IA5STRING_new();
  if (ia5 == nullptr || !ASN1_STRING_set(ia5, str, static_cast<int>(std::strlen(str)))) {
    ASN1_IA5STRING_free(ia5);
    OV_ERR_R(X509V3, S2I_ASN1_IA5STRING, ERR_R_MALLOC_FAILURE);
    return nullptr;
  }
  return ia5;
}

// Must stay constexpr, because the constinit objects below require their initializers to be
// evaluated at compile time.
constexpr X509V3_EXT_METHOD ia5_method(int nid) {
  return {nid, 0, ASN1_IA5STRING_it, nullptr, nullptr, nullptr, nullptr, i2s_ia5, s2i_ia5,
          nullptr, nullptr, nullptr, nullptr, nullptr};
}

}  // namespace

constinit const X509V3_EXT_METHOD kNsBaseUrl = ia5_method(NID_netscape_base_url);
constinit const X509V3_EXT_METHOD kNsRevocationUrl = ia5_method(NID_netscape_revocation_url);
constinit const X509V3_EXT_METHOD kNsCaRevocationUrl = ia5_method(NID_netscape_ca_revocation_url);
constinit const X509V3_EXT_METHOD kNsRenewalUrl = ia5_method(NID_netscape_renewal_url);
constinit const X509V3_EXT_METHOD kNsCaPolicyUrl = ia5_method(NID_netscape_ca_policy_url);
constinit const X509V3_EXT_METHOD kNsSslServerName = ia5_method(NID_netscape_ssl_server_name);
constinit const X509V3_EXT_METHOD kNsComment = ia5_method(NID_netscape_comment);

}  // namespace ov::x509v3
