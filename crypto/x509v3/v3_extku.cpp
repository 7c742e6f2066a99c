// crypto/x509v3/v3_extku.cpp: the extendedKeyUsage value (also the OCSP acceptableResponses).
// SPDX-License-Identifier: Apache-2.0
#include <orvane/asn1t.h>
#include <orvane/objects.h>
#include <orvane/x509v3.h>

#include "crypto/internal/err_put.h"
#include "crypto/x509v3/x509v3_local.h"

// Describes a SEQUENCE OF object identifiers and converts it from and to a list of text items. Two
// extension methods share the template and both conversion functions, so a change to either
// function affects extended key usage and the OCSP acceptable responses alike.
ASN1_ITEM_TEMPLATE(EXTENDED_KEY_USAGE) =
    ASN1_EX_TEMPLATE_TYPE(ASN1_TPL_SEQUENCE_OF, -1, EXTENDED_KEY_USAGE, ASN1_OBJECT)
ASN1_ITEM_TEMPLATE_END(EXTENDED_KEY_USAGE)
ASN1_ITEM_EXPORT(EXTENDED_KEY_USAGE)
ASN1_IMPLEMENT_FUNCTIONS(EXTENDED_KEY_USAGE)

// Text form: object names or dotted identifiers, one per list item.
namespace ov::x509v3 {
namespace {

// Adds one entry per identifier to list, with no name and the text as its value. i2t_ASN1_OBJECT
// is given the buffer size, which bounds the text it writes.
PTR_STACK* i2v_eku(const X509V3_EXT_METHOD*, void* value, PTR_STACK* list) {
  auto* eku = static_cast<EXTENDED_KEY_USAGE*>(value);
  for (int i = 0; i < sk_num(eku); ++i) {
    char buf[80];
    i2t_ASN1_OBJECT(buf, sizeof buf, static_cast<ASN1_OBJECT*>(sk_value(eku, i)));
    if (!X509V3_add_value(nullptr, buf, &list)) return nullptr;
  }
  return list;
}

void free_obj(void* p) { ASN1_OBJECT_free(static_cast<ASN1_OBJECT*>(p)); }

void* v2i_eku(const X509V3_EXT_METHOD*, X509V3_CTX*, PTR_STACK* values) {
  PTR_STACK* eku = sk_new_null();
  if (eku == nullptr) {
    OV_ERR_R(X509V3, V2I_EXTENDED_KEY_USAGE, ERR_R_MALLOC_FAILURE);
    return nullptr;
  }
  for (int i = 0; i < sk_CONF_ENTRY_num(values); ++i) {
    CONF_ENTRY* val = sk_CONF_ENTRY_value(values, i);
    // A bare item such as "serverAuth" has its text in name and a null value; an item written
    // "x:1.2.3" has "1.2.3" in value, which then wins over the name.
    const char* text = val->value != nullptr ? val->value : val->name;
    ASN1_OBJECT* obj = object_from_text(text);
    if (obj == nullptr) {
      sk_pop_free(eku, free_obj);
      OV_ERR(X509V3, V2I_EXTENDED_KEY_USAGE, INVALID_OBJECT_IDENTIFIER);
      conf_err(val);
      return nullptr;
    }
    if (!sk_push(eku, obj)) {
      // obj is not in eku when the push fails, so freeing the list alone would leak it.
      ASN1_OBJECT_free(obj);
      sk_pop_free(eku, free_obj);
      OV_ERR_R(X509V3, V2I_EXTENDED_KEY_USAGE, ERR_R_MALLOC_FAILURE);
      return nullptr;
    }
  }
  return eku;
}

}  // namespace

constinit const X509V3_EXT_METHOD kExtendedKeyUsage = {
    NID_ext_key_usage, 0, EXTENDED_KEY_USAGE_it, nullptr, nullptr, nullptr, nullptr, nullptr,
    nullptr, i2v_eku, v2i_eku, nullptr, nullptr, nullptr};
constinit const X509V3_EXT_METHOD kOcspAcceptableResponses = {
    NID_id_pkix_OCSP_acceptableResponses, 0, EXTENDED_KEY_USAGE_it, nullptr, nullptr, nullptr,
    nullptr, nullptr, nullptr, i2v_eku, v2i_eku, nullptr, nullptr, nullptr};

}  // namespace ov::x509v3
