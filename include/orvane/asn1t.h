/* include/orvane/asn1t.h: the records that describe ASN.1 structures to the template codec, and
 * macros that write those descriptions as constant data. A structure is an ASN1_ITEM with an
 * array of ASN1_TEMPLATEs (one per field); items refer to each other through accessor functions
 * named <type>_it, so that descriptors in other libraries are reached through exported functions.
 *
 *   typedef struct { ASN1_INTEGER *version; ASN1_OCTET_STRING *data; } EXAMPLE;
 *   ASN1_SEQUENCE(EXAMPLE) = {
 *     ASN1_EXP_OPT(EXAMPLE, version, ASN1_INTEGER, 0),
 *     ASN1_SIMPLE(EXAMPLE, data, ASN1_OCTET_STRING),
 *   } ASN1_SEQUENCE_END(EXAMPLE)
 *   ASN1_ITEM_EXPORT(EXAMPLE)   (or ASN1_ITEM_LOCAL(EXAMPLE) for a file-local accessor)
 */
#ifndef ORVANE_ASN1T_H
#define ORVANE_ASN1T_H

#include <orvane/ovconf.h>
#include <orvane/types.h>
#include <orvane/asn1.h>
#include <stddef.h>
#include <stdint.h>

#ifdef __cplusplus
extern "C" {
#endif

/* Item kinds. */
#define ASN1_KIND_PRIMITIVE 0x0
#define ASN1_KIND_SEQUENCE 0x1
#define ASN1_KIND_CHOICE 0x2
#define ASN1_KIND_COMPAT 0x3
#define ASN1_KIND_EXTERN 0x4
#define ASN1_KIND_MSTRING 0x5
#define ASN1_KIND_NDEF_SEQUENCE 0x6

/* Template flags. */
#define ASN1_TPL_OPTIONAL 0x001
#define ASN1_TPL_SET_OF 0x002
#define ASN1_TPL_SEQUENCE_OF 0x004
#define ASN1_TPL_SET_ORDER 0x006
#define ASN1_TPL_LIST_MASK 0x006
#define ASN1_TPL_IMPLICIT 0x008
#define ASN1_TPL_EXPLICIT 0x010
#define ASN1_TPL_TAG_MASK 0x018
#define ASN1_TPL_UNIVERSAL 0x000
#define ASN1_TPL_APPLICATION 0x040
#define ASN1_TPL_CONTEXT 0x080
#define ASN1_TPL_PRIVATE 0x0c0
#define ASN1_TPL_CLASS_MASK 0x0c0
#define ASN1_TPL_DEFINED_BY_OBJECT 0x100
#define ASN1_TPL_DEFINED_BY_INTEGER 0x200
#define ASN1_TPL_DEFINED_BY_MASK 0x300
#define ASN1_TPL_COMBINE 0x400
#define ASN1_TPL_NDEF 0x800

/* Item hook flags (ASN1_ITEM_HOOKS.flags). */
#define ASN1_HOOK_REFCOUNT 0x01
#define ASN1_HOOK_CACHE_ENCODING 0x02
#define ASN1_HOOK_LENIENT_LENGTH 0x04

/* Events of the item callback. */
#define ASN1_EV_NEW_BEFORE 0
#define ASN1_EV_NEW_AFTER 1
#define ASN1_EV_FREE_BEFORE 2
#define ASN1_EV_FREE_AFTER 3
#define ASN1_EV_DECODE_BEFORE 4
#define ASN1_EV_DECODE_AFTER 5
#define ASN1_EV_ENCODE_BEFORE 6
#define ASN1_EV_ENCODE_AFTER 7

/* Size field of the primitive items with special meaning. */
#define ASN1_BIGNUM_WIPE 0x01         /* BIGNUM items: wipe on release */
#define ASN1_OCTET_STRING_STREAM 0x800 /* OCTET STRING: supports streamed output */

typedef const ASN1_ITEM *ASN1_ITEM_EXP(void);

struct asn1_item_st {
  char kind; /* ASN1_KIND_*; the field occupies a 32-bit slot */
  int32_t utype;
  const ASN1_TEMPLATE *templates;
  int32_t tcount;
  const void *hooks;
  int32_t size;
  const char *sname;
};

struct asn1_template_st {
  uint32_t flags;
  int32_t tag;
  size_t offset;
  const char *field_name;
  ASN1_ITEM_EXP *item;
};

/* Header cache of the decoder: one parsed header that several OPTIONAL fields or CHOICE
 * alternatives may test without parsing it again. */
struct asn1_tag_cache_st {
  int32_t valid;
  int32_t ret;
  long plen;
  int32_t ptag;
  int32_t pclass;
  int32_t hdrlen;
};

/* ANY DEFINED BY: the template's item accessor returns a pointer to this table instead. */
typedef struct asn1_defined_by_entry_st {
  int32_t value; /* nid or integer of the selector */
  ASN1_TEMPLATE tt;
} ASN1_DEFINED_BY_ENTRY;

typedef struct asn1_defined_by_st {
  uint32_t flags;
  size_t offset; /* of the selector field in the record */
  const void *reserved;
  const ASN1_DEFINED_BY_ENTRY *entries;
  int32_t count;
  const ASN1_TEMPLATE *default_tt; /* selector value not in the table; may be null */
  const ASN1_TEMPLATE *null_tt;    /* selector field null; may be null */
} ASN1_DEFINED_BY;

/* Hooks of SEQUENCE, NDEF SEQUENCE and CHOICE items. */
typedef int ASN1_EVENT_CB(int event, ASN1_VALUE **pval, const ASN1_ITEM *it);
typedef struct asn1_item_hooks_st {
  void *app_data;
  int32_t flags;
  int32_t ref_offset;
  int32_t ref_lock;
  ASN1_EVENT_CB *cb;
  int32_t enc_offset;
} ASN1_ITEM_HOOKS;

/* Hooks of PRIMITIVE and MSTRING items. c2i returns 1 or 0; i2c returns the content length,
 * -1 to omit the value, -2 for streamed content; it may change *putype. */
typedef struct asn1_primitive_ops_st {
  void *app_data;
  uint32_t flags;
  int (*prim_new)(ASN1_VALUE **pval, const ASN1_ITEM *it);
  void (*prim_free)(ASN1_VALUE **pval, const ASN1_ITEM *it);
  void (*prim_clear)(ASN1_VALUE **pval, const ASN1_ITEM *it);
  int (*prim_c2i)(ASN1_VALUE **pval, const unsigned char *cont, int len, int utype,
                  char *free_cont, const ASN1_ITEM *it);
  int (*prim_i2c)(ASN1_VALUE **pval, unsigned char *cont, int *putype, const ASN1_ITEM *it);
} ASN1_PRIMITIVE_OPS;

/* Hooks of EXTERN items: the decoder and encoder take the engine's own arguments. */
typedef struct asn1_extern_ops_st {
  void *app_data;
  int (*ext_new)(ASN1_VALUE **pval, const ASN1_ITEM *it);
  void (*ext_free)(ASN1_VALUE **pval, const ASN1_ITEM *it);
  void (*ext_clear)(ASN1_VALUE **pval, const ASN1_ITEM *it);
  int (*ext_d2i)(ASN1_VALUE **pval, const unsigned char **in, long len, const ASN1_ITEM *it,
                 int tag, int aclass, char opt, ASN1_TAG_CACHE *ctx);
  int (*ext_i2d)(ASN1_VALUE **pval, unsigned char **out, const ASN1_ITEM *it, int tag,
                 int aclass);
} ASN1_EXTERN_OPS;

/* Hooks of COMPAT items: old-style functions. */
typedef struct asn1_compat_ops_st {
  ASN1_VALUE *(*asn1_new)(void);
  void (*asn1_free)(ASN1_VALUE *val);
  ASN1_VALUE *(*asn1_d2i)(ASN1_VALUE **val, const unsigned char **in, long len);
  int (*asn1_i2d)(ASN1_VALUE *val, unsigned char **out);
} ASN1_COMPAT_OPS;

/* ---- Description macros ---- */

#ifdef __cplusplus
#define ASN1_EXTERN_C extern "C"
#else
#define ASN1_EXTERN_C
#endif
/* Linkage of the definitions that the macros below generate for exported functions. */
#define ASN1_EXPORTED_FN ASN1_EXTERN_C OV_API

#define ASN1_ITEM_REF(tname) tname##_it
#define ASN1_ITEM_PTR(ref) ((ref)())
#define ASN1_ARRAY_COUNT(a) ((int32_t)(sizeof(a) / sizeof((a)[0])))

/* Accessors: an exported one (declare it OV_API in the family's header) or a file-local one. */
#define ASN1_ITEM_EXPORT(tname) \
  ASN1_EXPORTED_FN const ASN1_ITEM *tname##_it(void) { return &tname##_item_rec; }
#define ASN1_ITEM_LOCAL_DECL(tname) static const ASN1_ITEM *tname##_it(void);
#define ASN1_ITEM_LOCAL(tname) \
  static const ASN1_ITEM *tname##_it(void) { return &tname##_item_rec; }

/* A field template. */
#define ASN1_EX_TEMPLATE(flags, tag, stname, field, type) \
  { (uint32_t)(flags), (int32_t)(tag), offsetof(stname, field), #field, ASN1_ITEM_REF(type) }
/* A template with no field (the item of a SEQUENCE OF / SET OF at top level). */
#define ASN1_EX_TEMPLATE_TYPE(flags, tag, name, type) \
  { (uint32_t)(flags), (int32_t)(tag), 0, #name, ASN1_ITEM_REF(type) }

#define ASN1_SIMPLE(st, f, type) ASN1_EX_TEMPLATE(0, -1, st, f, type)
#define ASN1_OPT(st, f, type) ASN1_EX_TEMPLATE(ASN1_TPL_OPTIONAL, -1, st, f, type)
#define ASN1_EMBED(st, f, type) ASN1_EX_TEMPLATE(ASN1_TPL_COMBINE, -1, st, f, type)
#define ASN1_IMP_EX(st, f, type, tag, ex) \
  ASN1_EX_TEMPLATE(ASN1_TPL_IMPLICIT | ASN1_TPL_CONTEXT | (ex), tag, st, f, type)
#define ASN1_EXP_EX(st, f, type, tag, ex) \
  ASN1_EX_TEMPLATE(ASN1_TPL_EXPLICIT | ASN1_TPL_CONTEXT | (ex), tag, st, f, type)
#define ASN1_IMP(st, f, type, tag) ASN1_IMP_EX(st, f, type, tag, 0)
#define ASN1_IMP_OPT(st, f, type, tag) ASN1_IMP_EX(st, f, type, tag, ASN1_TPL_OPTIONAL)
#define ASN1_EXP(st, f, type, tag) ASN1_EXP_EX(st, f, type, tag, 0)
#define ASN1_EXP_OPT(st, f, type, tag) ASN1_EXP_EX(st, f, type, tag, ASN1_TPL_OPTIONAL)
#define ASN1_NDEF_EXP(st, f, type, tag) ASN1_EXP_EX(st, f, type, tag, ASN1_TPL_NDEF)
#define ASN1_NDEF_EXP_OPT(st, f, type, tag) \
  ASN1_EXP_EX(st, f, type, tag, ASN1_TPL_OPTIONAL | ASN1_TPL_NDEF)

#define ASN1_SET_OF(st, f, type) ASN1_EX_TEMPLATE(ASN1_TPL_SET_OF, -1, st, f, type)
#define ASN1_SET_OF_OPT(st, f, type) \
  ASN1_EX_TEMPLATE(ASN1_TPL_SET_OF | ASN1_TPL_OPTIONAL, -1, st, f, type)
#define ASN1_SEQUENCE_OF(st, f, type) ASN1_EX_TEMPLATE(ASN1_TPL_SEQUENCE_OF, -1, st, f, type)
#define ASN1_SEQUENCE_OF_OPT(st, f, type) \
  ASN1_EX_TEMPLATE(ASN1_TPL_SEQUENCE_OF | ASN1_TPL_OPTIONAL, -1, st, f, type)
#define ASN1_IMP_SET_OF(st, f, type, tag) ASN1_IMP_EX(st, f, type, tag, ASN1_TPL_SET_OF)
#define ASN1_IMP_SET_OF_OPT(st, f, type, tag) \
  ASN1_IMP_EX(st, f, type, tag, ASN1_TPL_SET_OF | ASN1_TPL_OPTIONAL)
#define ASN1_EXP_SET_OF(st, f, type, tag) ASN1_EXP_EX(st, f, type, tag, ASN1_TPL_SET_OF)
#define ASN1_EXP_SET_OF_OPT(st, f, type, tag) \
  ASN1_EXP_EX(st, f, type, tag, ASN1_TPL_SET_OF | ASN1_TPL_OPTIONAL)
#define ASN1_IMP_SEQUENCE_OF(st, f, type, tag) ASN1_IMP_EX(st, f, type, tag, ASN1_TPL_SEQUENCE_OF)
#define ASN1_IMP_SEQUENCE_OF_OPT(st, f, type, tag) \
  ASN1_IMP_EX(st, f, type, tag, ASN1_TPL_SEQUENCE_OF | ASN1_TPL_OPTIONAL)
#define ASN1_EXP_SEQUENCE_OF(st, f, type, tag) ASN1_EXP_EX(st, f, type, tag, ASN1_TPL_SEQUENCE_OF)
#define ASN1_EXP_SEQUENCE_OF_OPT(st, f, type, tag) \
  ASN1_EXP_EX(st, f, type, tag, ASN1_TPL_SEQUENCE_OF | ASN1_TPL_OPTIONAL)
#define ASN1_SET_ORDER_OF(st, f, type) ASN1_EX_TEMPLATE(ASN1_TPL_SET_ORDER, -1, st, f, type)

/* ANY DEFINED BY: the field is resolved through the table tblname (see ASN1_ADB below). */
#define ASN1_ADB_OBJECT(st, f, tblname) \
  { ASN1_TPL_DEFINED_BY_OBJECT, -1, offsetof(st, f), #f, tblname##_adb_it }
#define ASN1_ADB_INTEGER(st, f, tblname) \
  { ASN1_TPL_DEFINED_BY_INTEGER, -1, offsetof(st, f), #f, tblname##_adb_it }

/* The defined-by table: entries, then the default and null templates (pointers, may be NULL).
 *   ASN1_ADB(EXAMPLE_PARAMS) = {
 *     ASN1_ADB_ENTRY(NID_rsaEncryption, ASN1_EX_TEMPLATE_TYPE(0, -1, params, ASN1_NULL)),
 *   } ASN1_ADB_END(EXAMPLE_PARAMS, EXAMPLE, algorithm, &EXAMPLE_default_tt, NULL);
 * Its templates' offsets are those of the field holding the value. */
#define ASN1_ADB(tblname) static const ASN1_DEFINED_BY_ENTRY tblname##_adbtbl[]
#define ASN1_ADB_ENTRY(val, template) { (int32_t)(val), template }
#define ASN1_ADB_END(tblname, stname, selector, def, null)                                   \
  ;                                                                                          \
  static const ASN1_DEFINED_BY tblname##_adb = {0, offsetof(stname, selector), NULL,         \
                                                tblname##_adbtbl,                            \
                                                ASN1_ARRAY_COUNT(tblname##_adbtbl), def, null}; \
  static const ASN1_ITEM *tblname##_adb_it(void) { return (const ASN1_ITEM *)&tblname##_adb; }

/* Items. Each *_END macro defines tname##_item_rec; follow it with ASN1_ITEM_EXPORT/LOCAL. */
#define ASN1_SEQUENCE(tname) static const ASN1_TEMPLATE tname##_seq_tt[]
#define ASN1_SEQUENCE_END_NAME(stname, tname, hooks)                                   \
  ;                                                                                    \
  static const ASN1_ITEM tname##_item_rec = {ASN1_KIND_SEQUENCE, V_ASN1_SEQUENCE,      \
                                             tname##_seq_tt,                           \
                                             ASN1_ARRAY_COUNT(tname##_seq_tt), (hooks), \
                                             (int32_t)sizeof(stname), #tname};
#define ASN1_SEQUENCE_END(tname) ASN1_SEQUENCE_END_NAME(tname, tname, NULL)
#define ASN1_SEQUENCE_END_HOOKS(tname, hooks) ASN1_SEQUENCE_END_NAME(tname, tname, hooks)

#define ASN1_NDEF_SEQUENCE(tname) ASN1_SEQUENCE(tname)
#define ASN1_NDEF_SEQUENCE_END_HOOKS(tname, hooks)                                      \
  ;                                                                                     \
  static const ASN1_ITEM tname##_item_rec = {ASN1_KIND_NDEF_SEQUENCE, V_ASN1_SEQUENCE,  \
                                             tname##_seq_tt,                            \
                                             ASN1_ARRAY_COUNT(tname##_seq_tt), (hooks),  \
                                             (int32_t)sizeof(tname), #tname};
#define ASN1_NDEF_SEQUENCE_END(tname) ASN1_NDEF_SEQUENCE_END_HOOKS(tname, NULL)

/* CHOICE: the record has an int selector field followed by the alternatives (usually a union). */
#define ASN1_CHOICE(tname) static const ASN1_TEMPLATE tname##_ch_tt[]
#define ASN1_CHOICE_END_SELECTOR_HOOKS(stname, tname, selname, hooks)                     \
  ;                                                                                       \
  static const ASN1_ITEM tname##_item_rec = {ASN1_KIND_CHOICE,                            \
                                             (int32_t)offsetof(stname, selname),          \
                                             tname##_ch_tt, ASN1_ARRAY_COUNT(tname##_ch_tt), \
                                             (hooks), (int32_t)sizeof(stname), #tname};
#define ASN1_CHOICE_END(tname) ASN1_CHOICE_END_SELECTOR_HOOKS(tname, tname, type, NULL)
#define ASN1_CHOICE_END_HOOKS(tname, hooks) \
  ASN1_CHOICE_END_SELECTOR_HOOKS(tname, tname, type, hooks)

/* A single template as the whole item (SEQUENCE OF / SET OF at top level, tagged types). */
#define ASN1_ITEM_TEMPLATE(tname) static const ASN1_TEMPLATE tname##_item_tt
#define ASN1_ITEM_TEMPLATE_END(tname)                                                   \
  ;                                                                                     \
  static const ASN1_ITEM tname##_item_rec = {ASN1_KIND_PRIMITIVE, -1, &tname##_item_tt, 0, \
                                             NULL, 0, #tname};

/* Primitive, MSTRING, EXTERN and COMPAT items. */
#define ASN1_PRIMITIVE_ITEM(tname, utype, ops, size) \
  static const ASN1_ITEM tname##_item_rec = {ASN1_KIND_PRIMITIVE, (utype), NULL, 0, (ops), (size), #tname};
#define ASN1_MSTRING_ITEM(tname, mask)                                          \
  static const ASN1_ITEM tname##_item_rec = {ASN1_KIND_MSTRING, (int32_t)(mask), NULL, 0, NULL, \
                                             (int32_t)sizeof(ASN1_STRING), #tname};
#define ASN1_EXTERN_ITEM(tname, tag, ops, size) \
  static const ASN1_ITEM tname##_item_rec = {ASN1_KIND_EXTERN, (tag), NULL, 0, (ops), (size), #tname};
#define ASN1_COMPAT_ITEM(tname, tag, ops, size) \
  static const ASN1_ITEM tname##_item_rec = {ASN1_KIND_COMPAT, (tag), NULL, 0, (ops), (size), #tname};

/* Typed wrappers over the generic operations for a type with an item tname##_it. */
#define ASN1_IMPLEMENT_FUNCTIONS_NAME(stname, itname, fname)                                \
  ASN1_EXPORTED_FN stname *fname##_new(void) {                                          \
    return (stname *)ASN1_item_new(itname##_it());                                          \
  }                                                                                         \
  ASN1_EXPORTED_FN void fname##_free(stname *a) {                                       \
    ASN1_item_free((ASN1_VALUE *)a, itname##_it());                                         \
  }                                                                                         \
  ASN1_EXPORTED_FN stname *d2i_##fname(stname **a, const unsigned char **in, long len) { \
    return (stname *)ASN1_item_d2i((ASN1_VALUE **)a, in, len, itname##_it());              \
  }                                                                                         \
  ASN1_EXPORTED_FN int i2d_##fname(stname *a, unsigned char **out) {                    \
    return ASN1_item_i2d((ASN1_VALUE *)a, out, itname##_it());                              \
  }
#define ASN1_IMPLEMENT_FUNCTIONS(stname) ASN1_IMPLEMENT_FUNCTIONS_NAME(stname, stname, stname)

#ifdef __cplusplus
}
#endif

#endif /* ORVANE_ASN1T_H */
