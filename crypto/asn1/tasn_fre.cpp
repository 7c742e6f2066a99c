// crypto/asn1/tasn_fre.cpp: release of values through their item descriptions.
// SEQUENCE fields are released last to first, so an ANY DEFINED BY field is released while the
// selector it depends on still exists.
// SPDX-License-Identifier: Apache-2.0
#include <orvane/objects.h>
#include <orvane/stack.h>

#include "crypto/asn1/asn1_local.h"

namespace ov::asn1 {

// Releases a value by walking its item description. item_ex_free picks the action by kind,
// template_free unpacks lists and embedded fields, and primitive_free ends the recursion at single
// values. Slots are passed by address so that a released pointer can be cleared in its owner. The
// combine flag marks a record stored inside its parent: its contents are released but its memory
// is not.
void type_clear_value(ASN1_TYPE* t) {
  switch (t->type) {
    case V_ASN1_OBJECT:
      ASN1_OBJECT_free(t->value.object);
      break;
    case V_ASN1_BOOLEAN:
    case V_ASN1_NULL:
    case V_ASN1_UNDEF:
      break;
    default:
      ASN1_STRING_free(t->value.asn1_string);
      break;
  }
  t->value.ptr = nullptr;
}

void item_ex_free(ASN1_VALUE** pval, const ASN1_ITEM* it, bool combine) {
  if (pval == nullptr) return;
  // A primitive passes even with a null slot, because a BOOLEAN is an int kept in the slot itself
  // and FALSE can look like a null pointer.
  if (it->kind != ASN1_KIND_PRIMITIVE && *pval == nullptr) return;
  ASN1_EVENT_CB* cb = nullptr;
  if (it->kind == ASN1_KIND_SEQUENCE || it->kind == ASN1_KIND_NDEF_SEQUENCE ||
      it->kind == ASN1_KIND_CHOICE)
    cb = item_cb(it);
  switch (it->kind) {
    case ASN1_KIND_PRIMITIVE:
      if (it->templates != nullptr)
        template_free(pval, it->templates);
      else
        primitive_free(pval, it);
      return;
    case ASN1_KIND_MSTRING:
      primitive_free(pval, it);
      return;
    case ASN1_KIND_CHOICE: {
      // A callback returning 2 has taken over the release, so the fields, the storage and the
      // closing callback are all skipped.
      if (cb != nullptr && cb(ASN1_EV_FREE_BEFORE, pval, it) == 2) return;
      const int i = get_choice_selector(pval, it);
      // A new CHOICE has selector -1, which matches no alternative, so only its storage is
      // released.
      if (i >= 0 && i < it->tcount) {
        const ASN1_TEMPLATE* tt = &it->templates[i];
        template_free(field_ptr(pval, tt), tt);
      }
      if (cb != nullptr) cb(ASN1_EV_FREE_AFTER, pval, it);
      if (!combine) {
        OV_FREE(*pval);
        *pval = nullptr;
      }
      return;
    }
    case ASN1_KIND_COMPAT: {
      const auto* cf = static_cast<const ASN1_COMPAT_OPS*>(it->hooks);
      if (cf != nullptr && cf->asn1_free != nullptr) cf->asn1_free(*pval);
      *pval = nullptr;
      return;
    }
    case ASN1_KIND_EXTERN: {
      const auto* ef = static_cast<const ASN1_EXTERN_OPS*>(it->hooks);
      if (ef != nullptr && ef->ext_free != nullptr) ef->ext_free(pval, it);
      return;
    }
    case ASN1_KIND_SEQUENCE:
    case ASN1_KIND_NDEF_SEQUENCE: {
      // A positive result means other references remain: the record stays intact and the caller's
      // pointer is not cleared.
      if (do_lock(pval, -1, it) > 0) return;
      if (cb != nullptr && cb(ASN1_EV_FREE_BEFORE, pval, it) == 2) return;
      // The cached encoding's bookkeeping lies inside the record, so it must go before the
      // record's memory does.
      enc_free(pval, it);
      for (int32_t i = it->tcount - 1; i >= 0; --i) {
        const ASN1_TEMPLATE* seqtt = do_adb(pval, &it->templates[i], false);
        if (seqtt == nullptr) continue;
        template_free(field_ptr(pval, seqtt), seqtt);
      }
      if (cb != nullptr) cb(ASN1_EV_FREE_AFTER, pval, it);
      if (!combine) {
        OV_FREE(*pval);
        *pval = nullptr;
      }
      return;
    }
    default:
      return;
  }
}

void template_free(ASN1_VALUE** pval, const ASN1_TEMPLATE* tt) {
  if (tt->flags & ASN1_TPL_LIST_MASK) {
    auto* sk = reinterpret_cast<PTR_STACK*>(*pval);
    if (sk != nullptr) {
      const ASN1_ITEM* it = tt->item();
      for (int i = 0; i < sk_num(sk); ++i) {
        // elem is a local copy, so the stack keeps stale pointers until sk_free drops it.
        auto* elem = static_cast<ASN1_VALUE*>(sk_value(sk, i));
        item_ex_free(&elem, it, false);
      }
      sk_free(sk);
    }
    *pval = nullptr;
    return;
  }
  if (tt->flags & ASN1_TPL_COMBINE) {
    // An embedded field holds the record's bytes, not a pointer, so its address becomes the record
    // pointer.
    auto* embedded = reinterpret_cast<ASN1_VALUE*>(pval);
    item_ex_free(&embedded, tt->item(), true);
    return;
  }
  item_ex_free(pval, tt->item(), false);
}

void primitive_free(ASN1_VALUE** pval, const ASN1_ITEM* it) {
  const auto* pf = static_cast<const ASN1_PRIMITIVE_OPS*>(it->hooks);
  if (pf != nullptr && pf->prim_free != nullptr) {
    pf->prim_free(pval, it);
    return;
  }
  const int utype = it->kind == ASN1_KIND_MSTRING ? -1 : it->utype;
  // Tested before the null check, since this slot holds a number; release resets it to the item's
  // default.
  if (utype == V_ASN1_BOOLEAN) {
    *int_slot(pval) = it->size;
    return;
  }
  if (*pval == nullptr) return;
  switch (utype) {
    case V_ASN1_OBJECT:
      ASN1_OBJECT_free(reinterpret_cast<ASN1_OBJECT*>(*pval));
      break;
    // The slot holds only a non-null marker, with no memory behind it.
    case V_ASN1_NULL:
      break;
    case V_ASN1_ANY: {
      auto* typ = reinterpret_cast<ASN1_TYPE*>(*pval);
      type_clear_value(typ);
      OV_FREE(typ);
      break;
    }
    default:
      ASN1_STRING_free(reinterpret_cast<ASN1_STRING*>(*pval));
      break;
  }
  *pval = nullptr;
}

}  // namespace ov::asn1

extern "C" OV_API void ASN1_item_ex_free(ASN1_VALUE** pval, const ASN1_ITEM* it) {
  if (it == nullptr) return;
  ov::asn1::item_ex_free(pval, it, false);
}

extern "C" OV_API void ASN1_item_free(ASN1_VALUE* val, const ASN1_ITEM* it) {
  // Only the local copy is cleared; the caller's pointer is left dangling.
  ASN1_item_ex_free(&val, it);
}

extern "C" OV_API void ASN1_template_free(ASN1_VALUE** pval, const ASN1_TEMPLATE* tt) {
  if (pval == nullptr || tt == nullptr) return;
  ov::asn1::template_free(pval, tt);
}

extern "C" OV_API void ASN1_primitive_free(ASN1_VALUE** pval, const ASN1_ITEM* it) {
  if (pval == nullptr || it == nullptr) return;
  ov::asn1::primitive_free(pval, it);
}
