// crypto/asn1/tasn_utl.cpp: helpers of the template engine: CHOICE selectors, reference counts,
// cached encodings and the resolution of ANY DEFINED BY fields.
// SPDX-License-Identifier: Apache-2.0
#include <climits>
#include <cstring>

#include <orvane/objects.h>

#include "crypto/asn1/asn1_local.h"

namespace ov::asn1 {

namespace {

int32_t* selector_slot(ASN1_VALUE** pval, const ASN1_ITEM* it) {
  return reinterpret_cast<int32_t*>(reinterpret_cast<unsigned char*>(*pval) + it->utype);
}

ASN1_CACHED_ENCODING* cached_encoding(ASN1_VALUE** pval, const ASN1_ITEM* it) {
  if (pval == nullptr || *pval == nullptr) return nullptr;
  const ASN1_ITEM_HOOKS* h = item_hooks(it);
  if (h == nullptr || (h->flags & ASN1_HOOK_CACHE_ENCODING) == 0) return nullptr;
  return reinterpret_cast<ASN1_CACHED_ENCODING*>(reinterpret_cast<unsigned char*>(*pval) +
                                                 h->enc_offset);
}

// The value of an INTEGER selector, or -1 when it does not fit 32 bits. The value decides, not
// its encoding: redundant leading zero bytes (a decoded INTEGER may keep some of those it was
// sent with) are skipped, so a selector picks the same field before and after a re-encoding.
long integer_selector(const ASN1_INTEGER* a) {
  if (a == nullptr || a->data == nullptr) return 0;
  const int neg = a->type & V_ASN1_NEG;
  int start = 0;
  while (start < a->length && a->data[start] == 0) ++start;
  if ((a->type & ~V_ASN1_NEG) != V_ASN1_INTEGER || a->length - start > 4) return -1;
  unsigned long v = 0;
  for (int i = start; i < a->length; ++i) v = (v << 8) | a->data[i];
  if (v > 0x7fffffffUL) return -1;
  return neg ? -static_cast<long>(v) : static_cast<long>(v);
}

}  // namespace

int get_choice_selector(ASN1_VALUE** pval, const ASN1_ITEM* it) {
  return *selector_slot(pval, it);
}

int set_choice_selector(ASN1_VALUE** pval, int value, const ASN1_ITEM* it) {
  int32_t* sel = selector_slot(pval, it);
  const int old = *sel;
  *sel = value;
  return old;
}

int do_lock(ASN1_VALUE** pval, int op, const ASN1_ITEM* it) {
  if (it->kind != ASN1_KIND_SEQUENCE && it->kind != ASN1_KIND_NDEF_SEQUENCE) return 0;
  const ASN1_ITEM_HOOKS* h = item_hooks(it);
  if (h == nullptr || (h->flags & ASN1_HOOK_REFCOUNT) == 0) return 0;
  int* count = reinterpret_cast<int*>(reinterpret_cast<unsigned char*>(*pval) + h->ref_offset);
  if (op == 0) {
    *count = 1;
    return 1;
  }
  return CRYPTO_add_lock(count, op, h->ref_lock, __FILE__, __LINE__);
}

void enc_init(ASN1_VALUE** pval, const ASN1_ITEM* it) {
  ASN1_CACHED_ENCODING* enc = cached_encoding(pval, it);
  if (enc == nullptr) return;
  enc->enc = nullptr;
  enc->len = 0;
  enc->modified = 1;
}

void enc_free(ASN1_VALUE** pval, const ASN1_ITEM* it) {
  ASN1_CACHED_ENCODING* enc = cached_encoding(pval, it);
  if (enc == nullptr) return;
  OV_FREE(enc->enc);
  enc->enc = nullptr;
  enc->len = 0;
  enc->modified = 1;
}

bool enc_save(ASN1_VALUE** pval, const unsigned char* in, long inlen, const ASN1_ITEM* it) {
  ASN1_CACHED_ENCODING* enc = cached_encoding(pval, it);
  if (enc == nullptr) return true;
  OV_FREE(enc->enc);
  enc->enc = nullptr;
  enc->len = 0;
  enc->modified = 1;
  if (inlen <= 0 || inlen > INT_MAX) return false;
  enc->enc = static_cast<unsigned char*>(OV_MALLOC(inlen));
  if (enc->enc == nullptr) return false;
  std::memcpy(enc->enc, in, static_cast<size_t>(inlen));
  enc->len = static_cast<int>(inlen);
  enc->modified = 0;
  return true;
}

int enc_restore(int* len, unsigned char** out, ASN1_VALUE** pval, const ASN1_ITEM* it) {
  ASN1_CACHED_ENCODING* enc = cached_encoding(pval, it);
  if (enc == nullptr || enc->modified != 0 || enc->enc == nullptr) return 0;
  if (out != nullptr) {
    std::memcpy(*out, enc->enc, static_cast<size_t>(enc->len));
    *out += enc->len;
  }
  if (len != nullptr) *len = enc->len;
  return 1;
}

const ASN1_TEMPLATE* do_adb(ASN1_VALUE** pval, const ASN1_TEMPLATE* tt, bool report) {
  if ((tt->flags & ASN1_TPL_DEFINED_BY_MASK) == 0) return tt;
  // SAFETY: templates with a defined-by flag name a table, not an item, by construction.
  const auto* adb = reinterpret_cast<const ASN1_DEFINED_BY*>(tt->item());
  auto** sfld =
      reinterpret_cast<ASN1_VALUE**>(reinterpret_cast<unsigned char*>(*pval) + adb->offset);
  if (*sfld == nullptr) {
    if (adb->null_tt != nullptr) return adb->null_tt;
  } else {
    long selector;
    if (tt->flags & ASN1_TPL_DEFINED_BY_OBJECT)
      selector = OBJ_obj2nid(reinterpret_cast<const ASN1_OBJECT*>(*sfld));
    else
      selector = integer_selector(reinterpret_cast<const ASN1_INTEGER*>(*sfld));
    for (int32_t i = 0; i < adb->count; ++i) {
      if (adb->entries[i].value == selector) return &adb->entries[i].tt;
    }
    if (adb->default_tt != nullptr) return adb->default_tt;
  }
  if (report) OV_ERR(ASN1, ASN1_DO_ADB, UNSUPPORTED_ANY_DEFINED_BY_TYPE);
  return nullptr;
}

}  // namespace ov::asn1
