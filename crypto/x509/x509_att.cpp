// crypto/x509/x509_att.cpp: attribute lists (a stack of X509_ATTRIBUTE, as held by requests)
// and attribute records.
// SPDX-License-Identifier: Apache-2.0
#include <orvane/asn1.h>
#include <orvane/err.h>
#include <orvane/objects.h>
#include <orvane/x509.h>

#include "crypto/internal/err_put.h"
#include "crypto/internal/mem.h"
#include "crypto/x509/x509_local.h"

namespace {

// Edits and searches a stack of attributes and builds the attribute records held in it. The
// X509at_add1_attr_by_* functions build a temporary record through the matching
// X509_ATTRIBUTE_create_by_* function, and add_created hands it to X509at_add1_attr, which stores
// a copy. The create functions by NID and by text resolve an object and end in
// X509_ATTRIBUTE_create_by_OBJ, which sets the object first and then the data, because text
// conversion in X509_ATTRIBUTE_set1_data looks up its rules by that object. Functions with get in
// their name return pointers that still belong to the list or record.
X509_ATTRIBUTE* attr_at(const PTR_STACK* x, int i) {
  return static_cast<X509_ATTRIBUTE*>(sk_value(x, i));
}

// Releases a value that no ASN1_TYPE owns yet. NULL has no storage and a BOOLEAN is held in the
// pointer itself, so passing either to a free function would release an address that was never
// allocated.
void value_free(int type, void* value) {
  if (type == V_ASN1_NULL || type == V_ASN1_BOOLEAN) return;
  if (type == V_ASN1_OBJECT)
    ASN1_OBJECT_free(static_cast<ASN1_OBJECT*>(value));
  else
    ASN1_STRING_free(static_cast<ASN1_STRING*>(value));
}

// A copy of a value of the given type, as an ASN1_TYPE holds it.
void* value_copy(int type, const void* data) {
  switch (type) {
    // The null returned here is a valid result, not a failed copy; X509_ATTRIBUTE_set1_data tells
    // the two apart by the type.
    case V_ASN1_NULL:
      return nullptr;
    case V_ASN1_BOOLEAN:
      return const_cast<void*>(data);  // held in the pointer itself
    case V_ASN1_OBJECT:
      return OBJ_dup(static_cast<const ASN1_OBJECT*>(data));
    default:
      return ASN1_STRING_dup(static_cast<const ASN1_STRING*>(data));
  }
}

}  // namespace

extern "C" OV_API int X509at_get_attr_count(const PTR_STACK* x) {
  return x != nullptr ? sk_num(x) : 0;
}

// Searches from the entry after lastpos, so a caller starts with -1 and passes each result back to
// find the next one. With matches at 1 and 4, the calls return 1, then 4, then -1.
extern "C" OV_API int X509at_get_attr_by_OBJ(const PTR_STACK* sk, ASN1_OBJECT* obj,
                                             int lastpos) {
  if (sk == nullptr || obj == nullptr) return -1;
  // Any negative start means the beginning; without this, -5 would make the loop begin at index
  // -4.
  if (lastpos < 0) lastpos = -1;
  for (int i = lastpos + 1; i < sk_num(sk); ++i) {
    if (OBJ_cmp(attr_at(sk, i)->object, obj) == 0) return i;
  }
  return -1;
}

extern "C" OV_API int X509at_get_attr_by_NID(const PTR_STACK* x, int nid, int lastpos) {
  // An unknown NID gives -2, which keeps it apart from the -1 for an attribute that is not in the
  // list.
  ASN1_OBJECT* obj = OBJ_nid2obj(nid);
  if (obj == nullptr) return -2;
  return X509at_get_attr_by_OBJ(x, obj, lastpos);
}

extern "C" OV_API X509_ATTRIBUTE* X509at_get_attr(const PTR_STACK* x, int loc) {
  if (x == nullptr || loc < 0 || loc >= sk_num(x)) return nullptr;
  return attr_at(x, loc);
}

extern "C" OV_API X509_ATTRIBUTE* X509at_delete_attr(PTR_STACK* x, int loc) {
  if (x == nullptr || loc < 0 || loc >= sk_num(x)) return nullptr;
  // The record leaves the list without being freed, so the caller now owns it.
  return static_cast<X509_ATTRIBUTE*>(sk_delete(x, loc));
}

// Appends a copy of attr, creating the list when *x is null; on failure a list created here
// is released and *x left unchanged.
extern "C" OV_API PTR_STACK* X509at_add1_attr(PTR_STACK** x, X509_ATTRIBUTE* attr) {
  if (x == nullptr || attr == nullptr) {
    OV_ERR_R(X509, X509AT_ADD1_ATTR, ERR_R_PASSED_NULL_PARAMETER);
    return nullptr;
  }
  PTR_STACK* sk = *x;
  // Remembers who made the stack: on failure a list passed in by the caller must survive, while
  // one made here would otherwise leak.
  const bool created = sk == nullptr;
  if (created) sk = sk_new_null();
  X509_ATTRIBUTE* copy = sk != nullptr ? X509_ATTRIBUTE_dup(attr) : nullptr;
  if (copy == nullptr || !sk_push(sk, copy)) {
    // The copy was not pushed, so nothing else refers to it. A stack created here is still empty
    // at this point, so freeing the stack alone is enough.
    X509_ATTRIBUTE_free(copy);
    if (created) sk_free(sk);
    OV_ERR_R(X509, X509AT_ADD1_ATTR, ERR_R_MALLOC_FAILURE);
    return nullptr;
  }
  *x = sk;
  return sk;
}

namespace {

// Takes over attr and frees it whether or not the append worked, since X509at_add1_attr stores its
// own copy. A null attr means that creation failed, and it returns before a second error is pushed
// on top of the first.
PTR_STACK* add_created(PTR_STACK** x, X509_ATTRIBUTE* attr) {
  if (attr == nullptr) return nullptr;
  PTR_STACK* ret = X509at_add1_attr(x, attr);
  X509_ATTRIBUTE_free(attr);
  return ret;
}

}  // namespace

extern "C" OV_API PTR_STACK* X509at_add1_attr_by_OBJ(PTR_STACK** x, const ASN1_OBJECT* obj,
                                                     int type, const unsigned char* bytes,
                                                     int len) {
  return add_created(x, X509_ATTRIBUTE_create_by_OBJ(nullptr, obj, type, bytes, len));
}

extern "C" OV_API PTR_STACK* X509at_add1_attr_by_NID(PTR_STACK** x, int nid, int type,
                                                     const unsigned char* bytes, int len) {
  return add_created(x, X509_ATTRIBUTE_create_by_NID(nullptr, nid, type, bytes, len));
}

extern "C" OV_API PTR_STACK* X509at_add1_attr_by_txt(PTR_STACK** x, const char* attrname,
                                                     int type, const unsigned char* bytes,
                                                     int len) {
  return add_created(x, X509_ATTRIBUTE_create_by_txt(nullptr, attrname, type, bytes, len));
}

extern "C" OV_API X509_ATTRIBUTE* X509_ATTRIBUTE_create_by_NID(X509_ATTRIBUTE** attr, int nid,
                                                               int atrtype, const void* data,
                                                               int len) {
  ASN1_OBJECT* obj = OBJ_nid2obj(nid);
  if (obj == nullptr) {
    OV_ERR(X509, X509_ATTRIBUTE_CREATE_BY_NID, UNKNOWN_NID);
    return nullptr;
  }
  return X509_ATTRIBUTE_create_by_OBJ(attr, obj, atrtype, data, len);
}

extern "C" OV_API X509_ATTRIBUTE* X509_ATTRIBUTE_create_by_OBJ(X509_ATTRIBUTE** attr,
                                                               const ASN1_OBJECT* obj,
                                                               int atrtype, const void* data,
                                                               int len) {
  // With a record in *attr the call changes that record in place, and X509_ATTRIBUTE_set1_data
  // adds to the values it already holds in its SET. Otherwise a new record is made.
  const bool reuse = attr != nullptr && *attr != nullptr;
  X509_ATTRIBUTE* ret = reuse ? *attr : X509_ATTRIBUTE_new();
  if (ret == nullptr) {
    OV_ERR_R(X509, X509_ATTRIBUTE_CREATE_BY_OBJ, ERR_R_MALLOC_FAILURE);
    return nullptr;
  }
  if (!X509_ATTRIBUTE_set1_object(ret, obj) ||
      !X509_ATTRIBUTE_set1_data(ret, atrtype, data, len)) {
    // A reused record still belongs to the caller, so only one made here is freed. The reused one
    // may already carry the new object when setting the data fails.
    if (!reuse) X509_ATTRIBUTE_free(ret);
    return nullptr;
  }
  if (attr != nullptr) *attr = ret;
  return ret;
}

extern "C" OV_API X509_ATTRIBUTE* X509_ATTRIBUTE_create_by_txt(X509_ATTRIBUTE** attr,
                                                               const char* atrname, int type,
                                                               const unsigned char* bytes,
                                                               int len) {
  ASN1_OBJECT* obj = ov::x509::field_object(atrname, X509_F_X509_ATTRIBUTE_CREATE_BY_TXT);
  if (obj == nullptr) return nullptr;
  X509_ATTRIBUTE* ret = X509_ATTRIBUTE_create_by_OBJ(attr, obj, type, bytes, len);
  // field_object returns a new object and the attribute has taken its own copy, so this one is
  // released on success and on failure alike.
  ASN1_OBJECT_free(obj);
  return ret;
}

extern "C" OV_API int X509_ATTRIBUTE_set1_object(X509_ATTRIBUTE* attr, const ASN1_OBJECT* obj) {
  if (attr == nullptr || obj == nullptr) return 0;
  // Copying before the old object is freed leaves the attribute intact when the copy fails, and
  // lets obj be the attribute's own current object.
  ASN1_OBJECT* copy = OBJ_dup(obj);
  if (copy == nullptr) return 0;
  ASN1_OBJECT_free(attr->object);
  attr->object = copy;
  return 1;
}

// Adds a value to the attribute's SET. A type with the input-form bit converts text through
// the attribute's string rules; len -1 means data is already a value of that type (copied);
// otherwise the bytes make a string of that type. Type 0 leaves the SET empty.
extern "C" OV_API int X509_ATTRIBUTE_set1_data(X509_ATTRIBUTE* attr, int attrtype,
                                               const void* data, int len) {
  if (attr == nullptr) return 0;
  // The field single tells the form of the value: 1 is one bare value, 0 is a SET, and anything
  // else is treated as having no value. A bare value is dropped here and not moved into the new
  // SET.
  if (attr->single == 1) {
    ASN1_TYPE_free(attr->value.single);
    attr->value.set = nullptr;
  }
  if (attr->single != 0 || attr->value.set == nullptr) {
    attr->value.set = sk_new_null();
    if (attr->value.set == nullptr) {
      OV_ERR_R(X509, X509_ATTRIBUTE_SET1_DATA, ERR_R_MALLOC_FAILURE);
      return 0;
    }
    attr->single = 0;
  }
  if (attrtype == 0) return 1;
  int type = attrtype;
  void* value = nullptr;
  if (attrtype & CHARFORM_FLAG) {
    // For text types attrtype carries the allowed input form, not a final ASN.1 type, so the type
    // is read back from the string that the conversion produced.
    ASN1_STRING* s = ASN1_STRING_set_by_NID(nullptr, static_cast<const unsigned char*>(data),
                                            len, attrtype, OBJ_obj2nid(attr->object));
    if (s == nullptr) {
      OV_ERR_R(X509, X509_ATTRIBUTE_SET1_DATA, ERR_R_ASN1_LIB);
      return 0;
    }
    type = s->type;
    value = s;
  } else if (len == -1) {
    value = value_copy(attrtype, data);
    // A null value is an error only for types with storage: NULL has no value, and a BOOLEAN of
    // zero is itself a null pointer.
    if (value == nullptr && attrtype != V_ASN1_NULL && attrtype != V_ASN1_BOOLEAN) {
      OV_ERR_R(X509, X509_ATTRIBUTE_SET1_DATA, ERR_R_MALLOC_FAILURE);
      return 0;
    }
  } else {
    ASN1_STRING* s = ASN1_STRING_type_new(attrtype);
    if (s == nullptr || !ASN1_STRING_set(s, data, len)) {
      ASN1_STRING_free(s);
      OV_ERR_R(X509, X509_ATTRIBUTE_SET1_DATA, ERR_R_MALLOC_FAILURE);
      return 0;
    }
    value = s;
  }
  ASN1_TYPE* t = ASN1_TYPE_new();
  if (t == nullptr) {
    // The value has no owner until ASN1_TYPE_set, so it is freed by hand here. After that call,
    // freeing t releases the value with it.
    value_free(type, value);
    OV_ERR_R(X509, X509_ATTRIBUTE_SET1_DATA, ERR_R_MALLOC_FAILURE);
    return 0;
  }
  ASN1_TYPE_set(t, type, value);
  if (!sk_push(attr->value.set, t)) {
    ASN1_TYPE_free(t);
    OV_ERR_R(X509, X509_ATTRIBUTE_SET1_DATA, ERR_R_MALLOC_FAILURE);
    return 0;
  }
  return 1;
}

extern "C" OV_API int X509_ATTRIBUTE_count(X509_ATTRIBUTE* attr) {
  if (attr == nullptr) return 0;
  if (attr->single == 1) return 1;
  // Any form other than a bare value or a SET counts as empty.
  if (attr->single != 0) return 0;
  return sk_num(attr->value.set);
}

extern "C" OV_API ASN1_OBJECT* X509_ATTRIBUTE_get0_object(X509_ATTRIBUTE* attr) {
  return attr != nullptr ? attr->object : nullptr;
}

extern "C" OV_API ASN1_TYPE* X509_ATTRIBUTE_get0_type(X509_ATTRIBUTE* attr, int idx) {
  if (attr == nullptr) return nullptr;
  // A bare value behaves like a list of one, so only index 0 finds it.
  if (attr->single == 1) return idx == 0 ? attr->value.single : nullptr;
  if (attr->single != 0 || idx < 0 || idx >= sk_num(attr->value.set)) return nullptr;
  return static_cast<ASN1_TYPE*>(sk_value(attr->value.set, idx));
}

extern "C" OV_API void* X509_ATTRIBUTE_get0_data(X509_ATTRIBUTE* attr, int idx, int atrtype,
                                                 void*) {
  ASN1_TYPE* t = X509_ATTRIBUTE_get0_type(attr, idx);
  if (t == nullptr) return nullptr;
  // The type must match exactly; a UTF8String is not returned to a caller asking for a
  // PrintableString. The pointer returned below stays owned by the attribute.
  if (ASN1_TYPE_get(t) != atrtype) {
    OV_ERR(X509, X509_ATTRIBUTE_GET0_DATA, WRONG_TYPE);
    return nullptr;
  }
  return t->value.ptr;
}
