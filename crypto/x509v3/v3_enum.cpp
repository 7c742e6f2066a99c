// crypto/x509v3/v3_enum.cpp: ENUMERATED extensions shown through a table of names (CRLReason,
// RFC 5280 5.3.1); values outside the table as decimal.
// SPDX-License-Identifier: Apache-2.0
#include <orvane/asn1.h>
#include <orvane/crypto.h>
#include <orvane/objects.h>
#include <orvane/buffer.h>
#include <orvane/x509v3.h>

#include "crypto/x509v3/x509v3_local.h"

namespace ov::x509v3 {

// Maps CRLReason numbers to display names and turns an ENUMERATED into text by searching such a
// table. The kCrlReason method carries the table in usr_data, i2s_table forwards to the lookup,
// and a number with no row is printed as a number: 1 gives "Key Compromise", 7 gives "7".
constinit const NAMED_BIT kCrlReasons[] = {
    {0, "Unspecified", "unspecified"},
    {1, "Key Compromise", "keyCompromise"},
    {2, "CA Compromise", "CACompromise"},
    {3, "Affiliation Changed", "affiliationChanged"},
    {4, "Superseded", "superseded"},
    {5, "Cessation Of Operation", "cessationOfOperation"},
    {6, "Certificate Hold", "certificateHold"},
    {8, "Remove From CRL", "removeFromCRL"},
    {-1, nullptr, nullptr},
};

}  // namespace ov::x509v3

extern "C" OV_API char* i2s_ASN1_ENUMERATED_TABLE(X509V3_EXT_METHOD* method, ASN1_ENUMERATED* e) {
  if (e == nullptr) return nullptr;
  const long strval = ASN1_ENUMERATED_get(e);
  if (method != nullptr && method->usr_data != nullptr) {
    // The null lname ends the search, not the bitnum of -1, so a value of -1 never matches the
    // closing row.
    for (auto* enam = static_cast<const NAMED_BIT*>(method->usr_data); enam->lname; ++enam) {
      // A copy is returned, so the caller can free the text without touching the constant table.
      if (strval == enam->bitnum) return BUF_strdup(enam->lname);
    }
  }
  return i2s_ASN1_ENUMERATED(method, e);
}

namespace ov::x509v3 {
namespace {
char* i2s_table(const X509V3_EXT_METHOD* m, void* v) {
  return i2s_ASN1_ENUMERATED_TABLE(const_cast<X509V3_EXT_METHOD*>(m), static_cast<ASN1_ENUMERATED*>(v));
}
}  // namespace

constinit const X509V3_EXT_METHOD kCrlReason = {
    NID_crl_reason, 0, ASN1_ENUMERATED_it, nullptr, nullptr, nullptr, nullptr, i2s_table,
    nullptr, nullptr, nullptr, nullptr, nullptr, const_cast<NAMED_BIT*>(kCrlReasons)};

}  // namespace ov::x509v3
