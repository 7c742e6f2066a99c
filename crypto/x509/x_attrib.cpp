// crypto/x509/x_attrib.cpp: Attribute (X509_ATTRIBUTE): a type and a SET OF values, or (legacy
// form, selected by the "single" field) one bare value. The choice between the two forms is
// embedded in the record from the selector on, so it never touches the type field.
// SPDX-License-Identifier: Apache-2.0
#include <cstddef>

#include <orvane/asn1t.h>
#include <orvane/objects.h>
#include <orvane/x509.h>

#include "crypto/internal/mem.h"

namespace {

constexpr size_t kChoiceStart = offsetof(X509_ATTRIBUTE, single);

const ASN1_TEMPLATE kAttributeValueTt[] = {
    {ASN1_TPL_SET_OF, -1, offsetof(X509_ATTRIBUTE, value.set) - kChoiceStart, "value.set",
     ASN1_ANY_it},
    {0, -1, offsetof(X509_ATTRIBUTE, value.single) - kChoiceStart, "value.single", ASN1_ANY_it},
};
const ASN1_ITEM kAttributeValueItem = {
    ASN1_KIND_CHOICE, 0, kAttributeValueTt, ASN1_ARRAY_COUNT(kAttributeValueTt), nullptr,
    static_cast<int32_t>(sizeof(X509_ATTRIBUTE) - kChoiceStart), "X509_ATTRIBUTE_SET"};
const ASN1_ITEM* X509_ATTRIBUTE_SET_it() { return &kAttributeValueItem; }

}  // namespace

ASN1_SEQUENCE(X509_ATTRIBUTE) = {
    ASN1_SIMPLE(X509_ATTRIBUTE, object, ASN1_OBJECT),
    ASN1_EX_TEMPLATE(ASN1_TPL_COMBINE, -1, X509_ATTRIBUTE, single, X509_ATTRIBUTE_SET),
} ASN1_SEQUENCE_END(X509_ATTRIBUTE)
ASN1_ITEM_EXPORT(X509_ATTRIBUTE)
ASN1_IMPLEMENT_FUNCTIONS(X509_ATTRIBUTE)

extern "C" OV_API X509_ATTRIBUTE* X509_ATTRIBUTE_dup(X509_ATTRIBUTE* a) {
  return static_cast<X509_ATTRIBUTE*>(ASN1_item_dup(X509_ATTRIBUTE_it(), a));
}

// An attribute of type nid holding a SET with the one value (which it takes over).
extern "C" OV_API X509_ATTRIBUTE* X509_ATTRIBUTE_create(int nid, int atrtype, void* value) {
  ASN1_OBJECT* obj = OBJ_nid2obj(nid);
  if (obj == nullptr) return nullptr;
  ov::Owned<X509_ATTRIBUTE, X509_ATTRIBUTE_free> ret(X509_ATTRIBUTE_new());
  ov::Owned<ASN1_TYPE, ASN1_TYPE_free> val(ASN1_TYPE_new());
  if (ret == nullptr || val == nullptr) return nullptr;
  ASN1_OBJECT_free(ret->object);
  ret->object = obj;
  ret->single = 0;
  ret->value.set = sk_new_null();
  if (ret->value.set == nullptr || !sk_push(ret->value.set, val.get())) return nullptr;
  ASN1_TYPE* t = val.release();
  ASN1_TYPE_set(t, atrtype, value);
  return ret.release();
}
