// crypto/x509v3/v3_bcons.cpp: the basicConstraints value.
// SPDX-License-Identifier: Apache-2.0
#include <orvane/asn1t.h>
#include <orvane/objects.h>
#include <orvane/x509v3.h>

#include <cstring>

#include "crypto/internal/err_put.h"
#include "crypto/x509v3/x509v3_local.h"

// Defines the DER layout of basic constraints and converts the value to and from name/value pairs.
// Both fields may be absent, and ca defaults to FALSE, so "CA:FALSE" alone encodes as an empty
// sequence, 30 00. From text, v2i_bcons starts with a fresh structure and applies the entries in
// order, so a later entry overrides an earlier one of the same name.
ASN1_SEQUENCE(BASIC_CONSTRAINTS) = {
    ASN1_OPT(BASIC_CONSTRAINTS, ca, ASN1_FBOOLEAN),
    ASN1_OPT(BASIC_CONSTRAINTS, pathlen, ASN1_INTEGER),
} ASN1_SEQUENCE_END(BASIC_CONSTRAINTS)
ASN1_ITEM_EXPORT(BASIC_CONSTRAINTS)
ASN1_IMPLEMENT_FUNCTIONS(BASIC_CONSTRAINTS)

// Text form: "CA:TRUE|FALSE", "pathlen:n".
namespace ov::x509v3 {
namespace {

PTR_STACK* i2v_bcons(const X509V3_EXT_METHOD*, void* value, PTR_STACK* list) {
  auto* bcons = static_cast<BASIC_CONSTRAINTS*>(value);
  if (!X509V3_add_value_bool("CA", bcons->ca, &list) ||
      !X509V3_add_value_int("pathlen", bcons->pathlen, &list)) {
    return nullptr;
  }
  return list;
}

void* v2i_bcons(const X509V3_EXT_METHOD*, X509V3_CTX*, PTR_STACK* values) {
  BASIC_CONSTRAINTS* bcons = BASIC_CONSTRAINTS_new();
  if (bcons == nullptr) {
    OV_ERR_R(X509V3, V2I_BASIC_CONSTRAINTS, ERR_R_MALLOC_FAILURE);
    return nullptr;
  }
  for (int i = 0; i < sk_CONF_ENTRY_num(values); ++i) {
    CONF_ENTRY* val = sk_CONF_ENTRY_value(values, i);
    bool ok = false;
    if (std::strcmp(val->name, "CA") == 0) {
      ok = X509V3_get_value_bool(val, &bcons->ca);
    } else if (std::strcmp(val->name, "pathlen") == 0) {
      // A repeated pathlen replaces the earlier number, which must be freed first. Clearing the
      // pointer keeps a failed conversion from leaving a freed number for BASIC_CONSTRAINTS_free.
      ASN1_INTEGER_free(bcons->pathlen);
      bcons->pathlen = nullptr;
      ok = X509V3_get_value_int(val, &bcons->pathlen);
    } else {
      OV_ERR(X509V3, V2I_BASIC_CONSTRAINTS, INVALID_NAME);
      conf_err(val);
    }
    // Unknown names and bad values leave through this one exit, which drops the partly filled
    // structure.
    if (!ok) {
      BASIC_CONSTRAINTS_free(bcons);
      return nullptr;
    }
  }
  return bcons;
}

}  // namespace

constinit const X509V3_EXT_METHOD kBasicConstraints = {
    NID_basic_constraints, 0, BASIC_CONSTRAINTS_it, nullptr, nullptr, nullptr, nullptr, nullptr,
    nullptr, i2v_bcons, v2i_bcons, nullptr, nullptr, nullptr};

}  // namespace ov::x509v3
