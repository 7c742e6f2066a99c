// crypto/x509v3/v3_pcons.cpp: the policyConstraints record (RFC 5280 4.2.1.11) and its text
// forms "requireExplicitPolicy:n", "inhibitPolicyMapping:n".
// SPDX-License-Identifier: Apache-2.0
#include <orvane/asn1t.h>
#include <orvane/objects.h>
#include <orvane/x509v3.h>

#include <cstring>

#include "crypto/internal/err_put.h"
#include "crypto/x509v3/x509v3_local.h"

// Carries two optional integers between DER, where implicit tags 0 and 1 tell them apart, and
// name/value text. The template drives allocation, release and coding, while the two converters
// work on the decoded struct. They are reached through the method table at the end, which
// X509V3_EXT_print consults for output.
ASN1_SEQUENCE(POLICY_CONSTRAINTS) = {
    ASN1_IMP_OPT(POLICY_CONSTRAINTS, requireExplicitPolicy, ASN1_INTEGER, 0),
    ASN1_IMP_OPT(POLICY_CONSTRAINTS, inhibitPolicyMapping, ASN1_INTEGER, 1),
} ASN1_SEQUENCE_END(POLICY_CONSTRAINTS)
ASN1_ITEM_EXPORT(POLICY_CONSTRAINTS)

extern "C" OV_API POLICY_CONSTRAINTS* POLICY_CONSTRAINTS_new(void) {
  return reinterpret_cast<POLICY_CONSTRAINTS*>(ASN1_item_new(POLICY_CONSTRAINTS_it()));
}

extern "C" OV_API void POLICY_CONSTRAINTS_free(POLICY_CONSTRAINTS* a) {
  ASN1_item_free(reinterpret_cast<ASN1_VALUE*>(a), POLICY_CONSTRAINTS_it());
}

namespace ov::x509v3 {
namespace {

PTR_STACK* i2v_pcons(const X509V3_EXT_METHOD*, void* value, PTR_STACK* list) {
  auto* pcons = static_cast<POLICY_CONSTRAINTS*>(value);
  // The helpers take the address of the local list pointer, so the pointer returned can differ
  // from the one passed in and callers must go on with the result.
  if (!X509V3_add_value_int("Require Explicit Policy", pcons->requireExplicitPolicy, &list) ||
      !X509V3_add_value_int("Inhibit Policy Mapping", pcons->inhibitPolicyMapping, &list)) {
    return nullptr;
  }
  return list;
}

void* v2i_pcons(const X509V3_EXT_METHOD*, X509V3_CTX*, PTR_STACK* values) {
  POLICY_CONSTRAINTS* pcons = POLICY_CONSTRAINTS_new();
  if (pcons == nullptr) {
    OV_ERR_R(X509V3, V2I_POLICY_CONSTRAINTS, ERR_R_MALLOC_FAILURE);
    return nullptr;
  }
  for (int i = 0; i < sk_CONF_ENTRY_num(values); ++i) {
    CONF_ENTRY* val = sk_CONF_ENTRY_value(values, i);
    ASN1_INTEGER** field = nullptr;
    if (val->name != nullptr && std::strcmp(val->name, "requireExplicitPolicy") == 0) {
      field = &pcons->requireExplicitPolicy;
    } else if (val->name != nullptr && std::strcmp(val->name, "inhibitPolicyMapping") == 0) {
      field = &pcons->inhibitPolicyMapping;
    } else {
      OV_ERR(X509V3, V2I_POLICY_CONSTRAINTS, INVALID_NAME);
      conf_err(val);
      POLICY_CONSTRAINTS_free(pcons);
      return nullptr;
    }
    // Dropping the earlier value first makes a repeated name replace it: entries with 1 and then 3
    // for the same name leave 3.
    ASN1_INTEGER_free(*field);
    *field = nullptr;
    if (!X509V3_get_value_int(val, field)) {
      POLICY_CONSTRAINTS_free(pcons);
      return nullptr;
    }
  }
  // Optional fields start out null, so both are still null only when values held no entries; such
  // a record would encode as an empty SEQUENCE and is refused.
  if (pcons->requireExplicitPolicy == nullptr && pcons->inhibitPolicyMapping == nullptr) {
    OV_ERR(X509V3, V2I_POLICY_CONSTRAINTS, ILLEGAL_EMPTY_EXTENSION);
    POLICY_CONSTRAINTS_free(pcons);
    return nullptr;
  }
  return pcons;
}

}  // namespace

// With no i2s, printing falls to i2v_pcons; zero flags leave out X509V3_EXT_MULTILINE, so the
// pairs share one line, separated by ", ".
constinit const X509V3_EXT_METHOD kPolicyConstraints = {
    NID_policy_constraints, 0, POLICY_CONSTRAINTS_it, nullptr, nullptr, nullptr, nullptr,
    nullptr, nullptr, i2v_pcons, v2i_pcons, nullptr, nullptr, nullptr};

}  // namespace ov::x509v3
