// crypto/x509v3/v3_pmaps.cpp: the policyMappings records (RFC 5280 4.2.1.5) and their text
// forms: "issuer-policy:subject-policy" pairs in both directions.
// SPDX-License-Identifier: Apache-2.0
#include <orvane/asn1t.h>
#include <orvane/objects.h>
#include <orvane/x509v3.h>

#include "crypto/internal/err_put.h"
#include "crypto/x509v3/x509v3_local.h"

// Converts a sequence of policy identifier pairs to and from name/value text, with the issuer's
// policy as the name and the subject's as the value. One template describes a pair and a second
// the list, which in memory is a plain pointer stack. Building from text hands each parsed
// identifier to a pair and each pair to the stack, so one release of the stack frees everything
// collected so far.
ASN1_SEQUENCE(POLICY_MAPPING) = {
    ASN1_SIMPLE(POLICY_MAPPING, issuerDomainPolicy, ASN1_OBJECT),
    ASN1_SIMPLE(POLICY_MAPPING, subjectDomainPolicy, ASN1_OBJECT),
} ASN1_SEQUENCE_END(POLICY_MAPPING)
ASN1_ITEM_EXPORT(POLICY_MAPPING)

ASN1_ITEM_TEMPLATE(POLICY_MAPPINGS) =
    ASN1_EX_TEMPLATE_TYPE(ASN1_TPL_SEQUENCE_OF, -1, POLICY_MAPPINGS, POLICY_MAPPING)
ASN1_ITEM_TEMPLATE_END(POLICY_MAPPINGS)
ASN1_ITEM_EXPORT(POLICY_MAPPINGS)

extern "C" OV_API POLICY_MAPPING* POLICY_MAPPING_new(void) {
  return reinterpret_cast<POLICY_MAPPING*>(ASN1_item_new(POLICY_MAPPING_it()));
}

extern "C" OV_API void POLICY_MAPPING_free(POLICY_MAPPING* a) {
  ASN1_item_free(reinterpret_cast<ASN1_VALUE*>(a), POLICY_MAPPING_it());
}

namespace ov::x509v3 {
namespace {

PTR_STACK* i2v_mappings(const X509V3_EXT_METHOD*, void* value, PTR_STACK* list) {
  auto* maps = static_cast<POLICY_MAPPINGS*>(value);
  for (int i = 0; i < sk_POLICY_MAPPING_num(maps); ++i) {
    const POLICY_MAPPING* pmap = sk_POLICY_MAPPING_value(maps, i);
    char issuer[80], subject[80];
    // The size argument bounds the text to the 80-byte buffer, terminator included.
    i2t_ASN1_OBJECT(issuer, sizeof issuer, pmap->issuerDomainPolicy);
    i2t_ASN1_OBJECT(subject, sizeof subject, pmap->subjectDomainPolicy);
    if (!X509V3_add_value(issuer, subject, &list)) return nullptr;
  }
  return list;
}

// Gives the typed release function the void pointer signature that sk_pop_free calls for each
// element.
void free_mapping(void* p) { POLICY_MAPPING_free(static_cast<POLICY_MAPPING*>(p)); }

void* v2i_mappings(const X509V3_EXT_METHOD*, X509V3_CTX*, PTR_STACK* values) {
  PTR_STACK* maps = sk_new_null();
  if (maps == nullptr) {
    OV_ERR_R(X509V3, V2I_POLICY_MAPPINGS, ERR_R_MALLOC_FAILURE);
    return nullptr;
  }
  for (int i = 0; i < sk_CONF_ENTRY_num(values); ++i) {
    CONF_ENTRY* val = sk_CONF_ENTRY_value(values, i);
    // Both halves are required, so an entry with only a name fails the whole conversion, including
    // pairs already built.
    if (val->value == nullptr || val->name == nullptr) {
      sk_pop_free(maps, free_mapping);
      OV_ERR(X509V3, V2I_POLICY_MAPPINGS, INVALID_OBJECT_IDENTIFIER);
      conf_err(val);
      return nullptr;
    }
    ASN1_OBJECT* issuer = object_from_text(val->name);
    ASN1_OBJECT* subject = object_from_text(val->value);
    // Both halves are parsed before this test, so one may be valid while the other is null; both
    // are released.
    if (issuer == nullptr || subject == nullptr) {
      ASN1_OBJECT_free(issuer);
      ASN1_OBJECT_free(subject);
      sk_pop_free(maps, free_mapping);
      OV_ERR(X509V3, V2I_POLICY_MAPPINGS, INVALID_OBJECT_IDENTIFIER);
      conf_err(val);
      return nullptr;
    }
    POLICY_MAPPING* pmap = POLICY_MAPPING_new();
    // A pair whose push failed is not in the stack and needs its own release, as do the two
    // identifiers, which no pair owns yet.
    if (pmap == nullptr || !sk_push(maps, pmap)) {
      POLICY_MAPPING_free(pmap);
      ASN1_OBJECT_free(issuer);
      ASN1_OBJECT_free(subject);
      sk_pop_free(maps, free_mapping);
      OV_ERR_R(X509V3, V2I_POLICY_MAPPINGS, ERR_R_MALLOC_FAILURE);
      return nullptr;
    }
    // Both fields are mandatory in the template, so a new pair comes with placeholder objects that
    // must go before the parsed ones take their place. The stack already owns the pair, and
    // nothing after the push can fail.
    ASN1_OBJECT_free(pmap->issuerDomainPolicy);
    ASN1_OBJECT_free(pmap->subjectDomainPolicy);
    pmap->issuerDomainPolicy = issuer;
    pmap->subjectDomainPolicy = subject;
  }
  return maps;
}

}  // namespace

// Zero flags put the pairs on one line: two mappings print as "a:b, c:d".
constinit const X509V3_EXT_METHOD kPolicyMappings = {
    NID_policy_mappings, 0, POLICY_MAPPINGS_it, nullptr, nullptr, nullptr, nullptr, nullptr,
    nullptr, i2v_mappings, v2i_mappings, nullptr, nullptr, nullptr};

}  // namespace ov::x509v3
