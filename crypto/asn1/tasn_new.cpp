// crypto/asn1/tasn_new.cpp: creation of values from their item descriptions.
// An embedded ("combine") record lives inside its parent: it is zeroed and set up in place,
// never allocated.
// SPDX-License-Identifier: Apache-2.0
#include <cstring>

#include <orvane/obj_mac.h>
#include <orvane/objects.h>
#include <orvane/stack.h>

#include "crypto/asn1/asn1_local.h"

namespace ov::asn1 {

namespace {

// Builds a value from its item description. item_ex_new and template_new call each other down
// through nested records, and ASN1_primitive_new creates the single values at the bottom.
// item_clear and template_clear instead write the empty state of an optional field without
// allocating. Results are 1 for success and 0 for failure, and a record that fails partway is
// handed to item_ex_free before the error is returned.
const ASN1_PRIMITIVE_OPS* prim_ops(const ASN1_ITEM* it) {
  return static_cast<const ASN1_PRIMITIVE_OPS*>(it->hooks);
}

void item_clear(ASN1_VALUE** pval, const ASN1_ITEM* it);

void template_clear(ASN1_VALUE** pval, const ASN1_TEMPLATE* tt) {
  if (tt->flags & (ASN1_TPL_LIST_MASK | ASN1_TPL_DEFINED_BY_MASK | ASN1_TPL_COMBINE)) {
    // An embedded field is left alone, because its slot is the start of the record's own bytes and
    // a null written there would overwrite them.
    if ((tt->flags & ASN1_TPL_COMBINE) == 0) *pval = nullptr;
    return;
  }
  item_clear(pval, tt->item());
}

void item_clear(ASN1_VALUE** pval, const ASN1_ITEM* it) {
  switch (it->kind) {
    case ASN1_KIND_EXTERN: {
      const auto* ef = static_cast<const ASN1_EXTERN_OPS*>(it->hooks);
      if (ef != nullptr && ef->ext_clear != nullptr)
        ef->ext_clear(pval, it);
      else
        *pval = nullptr;
      return;
    }
    case ASN1_KIND_PRIMITIVE:
      if (it->templates != nullptr) {
        template_clear(pval, it->templates);
        return;
      }
      if (prim_ops(it) != nullptr && prim_ops(it)->prim_clear != nullptr) {
        prim_ops(it)->prim_clear(pval, it);
        return;
      }
      // An absent BOOLEAN holds the item's default from it->size, not a null pointer.
      if (it->utype == V_ASN1_BOOLEAN) {
        *int_slot(pval) = it->size;
        return;
      }
      *pval = nullptr;
      return;
    default:
      *pval = nullptr;
      return;
  }
}

// Returns 0 so that callers can report and fail in one statement. Enclosing records call it too
// when a field fails, so one failure can queue several errors.
int malloc_failure() {
  OV_ERR_R(ASN1, ASN1_ITEM_EX_COMBINE_NEW, ERR_R_MALLOC_FAILURE);
  return 0;
}

int aux_failure() {
  OV_ERR(ASN1, ASN1_ITEM_EX_COMBINE_NEW, AUX_ERROR);
  return 0;
}

}  // namespace

// With combine set, *pval must already point at the record's storage inside the parent; otherwise
// a record's block is allocated here and *pval is overwritten.
int item_ex_new(ASN1_VALUE** pval, const ASN1_ITEM* it, bool combine) {
  ASN1_EVENT_CB* cb = nullptr;
  if (it->kind == ASN1_KIND_SEQUENCE || it->kind == ASN1_KIND_NDEF_SEQUENCE ||
      it->kind == ASN1_KIND_CHOICE)
    cb = item_cb(it);
  switch (it->kind) {
    case ASN1_KIND_EXTERN: {
      const auto* ef = static_cast<const ASN1_EXTERN_OPS*>(it->hooks);
      // An item without a constructor counts as success and leaves the slot as it was.
      if (ef == nullptr || ef->ext_new == nullptr || ef->ext_new(pval, it)) return 1;
      return malloc_failure();
    }
    case ASN1_KIND_COMPAT: {
      const auto* cf = static_cast<const ASN1_COMPAT_OPS*>(it->hooks);
      if (cf != nullptr && cf->asn1_new != nullptr) {
        *pval = cf->asn1_new();
        if (*pval == nullptr) return malloc_failure();
      }
      return 1;
    }
    case ASN1_KIND_PRIMITIVE:
      if (it->templates != nullptr) {
        if (!template_new(pval, it->templates)) return malloc_failure();
        return 1;
      }
      if (!ASN1_primitive_new(pval, it)) return malloc_failure();
      return 1;
    case ASN1_KIND_MSTRING:
      if (!ASN1_primitive_new(pval, it)) return malloc_failure();
      return 1;
    case ASN1_KIND_CHOICE:
    case ASN1_KIND_SEQUENCE:
    case ASN1_KIND_NDEF_SEQUENCE: {
      if (cb != nullptr) {
        const int i = cb(ASN1_EV_NEW_BEFORE, pval, it);
        if (i == 0) return aux_failure();
        // A result of 2 means the callback has built the value itself, so nothing more is done to
        // it.
        if (i == 2) return 1;
      }
      if (!combine) {
        *pval = static_cast<ASN1_VALUE*>(OV_MALLOC(it->size));
        if (*pval == nullptr) return malloc_failure();
      }
      // Zeroing comes before any field is built, so that a release after a failure finds null in
      // pointer fields not yet reached. If field 1 of 4 fails, fields 3 and 2 are visited first
      // and are still empty.
      std::memset(*pval, 0, static_cast<size_t>(it->size));
      if (it->kind == ASN1_KIND_CHOICE) {
        // Zero would select the first alternative; -1 selects none.
        set_choice_selector(pval, -1, it);
      } else {
        // Operation 0 sets the reference count to 1, where the item keeps one, so the release on a
        // failure below drops the last reference.
        do_lock(pval, 0, it);
        // Marks the cache as modified, so enc_restore declines to use it until enc_save has stored
        // an encoding.
        enc_init(pval, it);
        for (int32_t i = 0; i < it->tcount; ++i) {
          const ASN1_TEMPLATE* tt = &it->templates[i];
          if (!template_new(field_ptr(pval, tt), tt)) {
            // Passing combine on keeps an embedded record's storage with its parent, which
            // releases it.
            item_ex_free(pval, it, combine);
            return malloc_failure();
          }
        }
      }
      if (cb != nullptr && !cb(ASN1_EV_NEW_AFTER, pval, it)) {
        item_ex_free(pval, it, combine);
        return aux_failure();
      }
      return 1;
    }
    default:
      return 1;
  }
}

int template_new(ASN1_VALUE** pval, const ASN1_TEMPLATE* tt) {
  if (tt->flags & ASN1_TPL_OPTIONAL) {
    // An optional embedded record still needs its storage set up; others start empty.
    if ((tt->flags & ASN1_TPL_COMBINE) == 0) {
      template_clear(pval, tt);
      return 1;
    }
  }
  // The field's type depends on a selector that has no final value yet, so it starts empty.
  if (tt->flags & ASN1_TPL_DEFINED_BY_MASK) {
    *pval = nullptr;
    return 1;
  }
  // A required list starts as an empty stack, while an optional one was already set to null above.
  if (tt->flags & ASN1_TPL_LIST_MASK) {
    PTR_STACK* sk = sk_new_null();
    if (sk == nullptr) {
      OV_ERR_R(ASN1, ASN1_TEMPLATE_NEW, ERR_R_MALLOC_FAILURE);
      return 0;
    }
    *pval = reinterpret_cast<ASN1_VALUE*>(sk);
    return 1;
  }
  if (tt->flags & ASN1_TPL_COMBINE) {
    // The slot's address is the record itself; the local pointer supplies the extra level of
    // indirection that item_ex_new expects.
    auto* embedded = reinterpret_cast<ASN1_VALUE*>(pval);
    return item_ex_new(&embedded, tt->item(), true);
  }
  return item_ex_new(pval, tt->item(), false);
}

}  // namespace ov::asn1

extern "C" OV_API int ASN1_item_ex_new(ASN1_VALUE** pval, const ASN1_ITEM* it) {
  if (pval == nullptr || it == nullptr) return 0;
  return ov::asn1::item_ex_new(pval, it, false);
}

extern "C" OV_API ASN1_VALUE* ASN1_item_new(const ASN1_ITEM* it) {
  ASN1_VALUE* ret = nullptr;
  if (ASN1_item_ex_new(&ret, it) <= 0) return nullptr;
  return ret;
}

extern "C" OV_API int ASN1_template_new(ASN1_VALUE** pval, const ASN1_TEMPLATE* tt) {
  if (pval == nullptr || tt == nullptr) return 0;
  return ov::asn1::template_new(pval, tt);
}

extern "C" OV_API int ASN1_primitive_new(ASN1_VALUE** pval, const ASN1_ITEM* it) {
  if (pval == nullptr || it == nullptr) return 0;
  const auto* pf = static_cast<const ASN1_PRIMITIVE_OPS*>(it->hooks);
  // A custom constructor replaces all the defaults below, and its result is returned unchanged.
  if (pf != nullptr && pf->prim_new != nullptr) return pf->prim_new(pval, it);
  const int utype = it->kind == ASN1_KIND_MSTRING ? -1 : it->utype;
  switch (utype) {
    case V_ASN1_OBJECT:
      *pval = reinterpret_cast<ASN1_VALUE*>(OBJ_nid2obj(NID_undef));
      return 1;
    case V_ASN1_BOOLEAN:
      *ov::asn1::int_slot(pval) = it->size;
      return 1;
    // The value 1 only marks the NULL as present. It must not be dereferenced, and primitive_free
    // clears it without freeing.
    case V_ASN1_NULL:
      *pval = reinterpret_cast<ASN1_VALUE*>(1);
      return 1;
    case V_ASN1_ANY: {
      auto* typ = static_cast<ASN1_TYPE*>(OV_MALLOC(sizeof(ASN1_TYPE)));
      if (typ == nullptr) {
        OV_ERR_R(ASN1, ASN1_PRIMITIVE_NEW, ERR_R_MALLOC_FAILURE);
        return 0;
      }
      typ->value.ptr = nullptr;
      // With no type chosen and a null value, the wrapper exists but holds nothing yet.
      typ->type = -1;
      *pval = reinterpret_cast<ASN1_VALUE*>(typ);
      return 1;
    }
    default: {
      // An MSTRING arrives here with type -1, as its concrete string type is not yet chosen. On
      // failure the slot becomes null and 0 is returned.
      ASN1_STRING* str = ASN1_STRING_type_new(utype);
      *pval = reinterpret_cast<ASN1_VALUE*>(str);
      return str != nullptr ? 1 : 0;
    }
  }
}
