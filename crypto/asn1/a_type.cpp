// crypto/asn1/a_type.cpp: reading and setting the value of an ASN1_TYPE (the value of ANY).
// SPDX-License-Identifier: Apache-2.0
#include "crypto/asn1/asn1_local.h"

extern "C" OV_API int ASN1_TYPE_get(ASN1_TYPE* t) {
  if (t == nullptr) return 0;
  if (t->value.ptr != nullptr) return t->type;
  if (t->type == V_ASN1_NULL) return V_ASN1_NULL;
  return 0;
}

extern "C" OV_API void ASN1_TYPE_set(ASN1_TYPE* t, int type, void* value) {
  if (t == nullptr) return;
  if (t->value.ptr != nullptr) ov::asn1::type_clear_value(t);
  t->type = type;
  // A BOOLEAN is held as the pointer value itself; everything else is owned from now on.
  t->value.ptr = static_cast<char*>(value);
}

