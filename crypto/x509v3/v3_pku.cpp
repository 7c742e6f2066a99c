// crypto/x509v3/v3_pku.cpp: privateKeyUsagePeriod (notBefore [0], notAfter [1], both optional
// GeneralizedTime).
// SPDX-License-Identifier: Apache-2.0
#include <orvane/asn1t.h>
#include <orvane/bio.h>
#include <orvane/objects.h>
#include <orvane/x509v3.h>

#include "crypto/x509v3/x509v3_local.h"

// Decodes a pair of optional times, told apart by implicit tags 0 and 1, and prints them on one
// line. It offers output only: the method table has a raw printer and no converter from text.
ASN1_SEQUENCE(PKEY_USAGE_PERIOD) = {
    ASN1_IMP_OPT(PKEY_USAGE_PERIOD, notBefore, ASN1_GENERALIZEDTIME, 0),
    ASN1_IMP_OPT(PKEY_USAGE_PERIOD, notAfter, ASN1_GENERALIZEDTIME, 1),
} ASN1_SEQUENCE_END(PKEY_USAGE_PERIOD)
ASN1_ITEM_EXPORT(PKEY_USAGE_PERIOD)
ASN1_IMPLEMENT_FUNCTIONS(PKEY_USAGE_PERIOD)

namespace ov::x509v3 {
namespace {

int i2r_pku(const X509V3_EXT_METHOD*, void* value, BIO* out, int indent) {
  auto* usage = static_cast<PKEY_USAGE_PERIOD*>(value);
  // Padding an empty string to the width writes exactly indent spaces, and this is all that
  // appears when both times are absent.
  BIO_printf(out, "%*s", indent, "");
  if (usage->notBefore != nullptr) {
    BIO_write(out, "Not Before: ", 12);
    ASN1_GENERALIZEDTIME_print(out, usage->notBefore);
    // The separator needs both times, so a lone one prints without a stray comma.
    if (usage->notAfter != nullptr) BIO_write(out, ", ", 2);
  }
  if (usage->notAfter != nullptr) {
    BIO_write(out, "Not After: ", 11);
    ASN1_GENERALIZEDTIME_print(out, usage->notAfter);
  }
  return 1;
}

}  // namespace

constinit const X509V3_EXT_METHOD kPkeyUsagePeriod = {
    NID_private_key_usage_period, 0, PKEY_USAGE_PERIOD_it, nullptr, nullptr, nullptr, nullptr,
    nullptr, nullptr, nullptr, nullptr, i2r_pku, nullptr, nullptr};

}  // namespace ov::x509v3
