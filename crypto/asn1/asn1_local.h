// crypto/asn1/asn1_local.h: internals shared by the files of the template codec.
// Records are reached through byte offsets from the item descriptions; every helper that turns
// an offset into a pointer lives here so the arithmetic is written once.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>

#include <orvane/asn1.h>
#include <orvane/asn1t.h>
#include <orvane/err.h>

#include "crypto/internal/err_put.h"
#include "crypto/internal/mem.h"

namespace ov::asn1 {

// Constructed nesting deeper than this is refused: real data stays far below, and the decoder
// recurses once per level.
inline constexpr int kMaxDepth = 30;

// The universal tag bit of MSTRING masks; 0 for tags without one.
unsigned long tag2bit(int tag);

// Field of a record: the slot at the template's offset.
inline ASN1_VALUE** field_ptr(ASN1_VALUE** pval, const ASN1_TEMPLATE* tt) {
  return reinterpret_cast<ASN1_VALUE**>(reinterpret_cast<unsigned char*>(*pval) + tt->offset);
}
// The 32-bit slot of a BOOLEAN or "long" value, which is stored in the field itself.
inline int32_t* int_slot(ASN1_VALUE** pval) { return reinterpret_cast<int32_t*>(pval); }

inline const ASN1_ITEM_HOOKS* item_hooks(const ASN1_ITEM* it) {
  return static_cast<const ASN1_ITEM_HOOKS*>(it->hooks);
}
inline ASN1_EVENT_CB* item_cb(const ASN1_ITEM* it) {
  const ASN1_ITEM_HOOKS* h = item_hooks(it);
  return h != nullptr ? h->cb : nullptr;
}

// CHOICE selector.
int get_choice_selector(ASN1_VALUE** pval, const ASN1_ITEM* it);
int set_choice_selector(ASN1_VALUE** pval, int value, const ASN1_ITEM* it);

// Reference count: op 0 sets it to 1, op -1 decrements and returns the new count; returns 0
// (or 1 for op -1) when the item keeps no count.
int do_lock(ASN1_VALUE** pval, int op, const ASN1_ITEM* it);

// Cached encoding.
void enc_init(ASN1_VALUE** pval, const ASN1_ITEM* it);
void enc_free(ASN1_VALUE** pval, const ASN1_ITEM* it);
[[nodiscard]] bool enc_save(ASN1_VALUE** pval, const unsigned char* in, long inlen,
                            const ASN1_ITEM* it);
// 1 and *len set when a valid cached encoding exists (copied to *out when out is given).
int enc_restore(int* len, unsigned char** out, ASN1_VALUE** pval, const ASN1_ITEM* it);

// Resolves an ANY DEFINED BY template against the record (tt itself when it has no such flag);
// null with "unsupported any defined by type" (when report is set) if nothing matches.
const ASN1_TEMPLATE* do_adb(ASN1_VALUE** pval, const ASN1_TEMPLATE* tt, bool report);

// Engine entry points with the internal extras: the embedded-record flag and the depth.
[[nodiscard]] int item_ex_new(ASN1_VALUE** pval, const ASN1_ITEM* it, bool combine);
void item_ex_free(ASN1_VALUE** pval, const ASN1_ITEM* it, bool combine);
[[nodiscard]] int template_new(ASN1_VALUE** pval, const ASN1_TEMPLATE* tt);
void template_free(ASN1_VALUE** pval, const ASN1_TEMPLATE* tt);
void primitive_free(ASN1_VALUE** pval, const ASN1_ITEM* it);

[[nodiscard]] int item_ex_d2i(ASN1_VALUE** pval, const unsigned char** in, long len,
                              const ASN1_ITEM* it, int tag, int aclass, bool opt,
                              ASN1_TAG_CACHE* ctx, bool combine, int depth);
[[nodiscard]] int template_ex_d2i(ASN1_VALUE** pval, const unsigned char** in, long len,
                                  const ASN1_TEMPLATE* tt, bool opt, ASN1_TAG_CACHE* ctx,
                                  int depth);

int template_ex_i2d(ASN1_VALUE** pval, unsigned char** out, const ASN1_TEMPLATE* tt, int tag,
                    int aclass);

// Adds part to *total unless the int sum overflows.
[[nodiscard]] bool checked_add_int(int* total, int part);

// DER order of two encodings: the common prefix byte-wise, then the shorter first.
int der_cmp(const unsigned char* a, int alen, const unsigned char* b, int blen);

// Clears the value of an ASN1_TYPE, releasing what it owns.
void type_clear_value(ASN1_TYPE* t);

// The salt of a PKCS#5 parameter record: saltlen bytes (0 or less means the default 8), copied
// from salt or random when salt is null. Null when memory or the generator fails.
ASN1_OCTET_STRING* pkcs5_salt(const unsigned char* salt, int saltlen);

}  // namespace ov::asn1
