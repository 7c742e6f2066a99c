/* include/orvane/asn1.h: ASN.1 values, the template codec and the primitive types. */
#ifndef ORVANE_ASN1_H
#define ORVANE_ASN1_H

#include <orvane/ovconf.h>
#include <orvane/types.h>
#include <stddef.h>
#include <stdint.h>
#include <time.h>
#include <orvane/crypto.h>

#ifdef __cplusplus
extern "C" {
#endif

/* BEGIN objects */
/* One object identifier: its names, its id in the object database and the content octets of its
 * DER encoding (no tag, no length). Objects of the built-in table have flags 0: they are shared
 * and never released. */
struct asn1_object_st {
  const char *sn;
  const char *ln;
  int nid;
  int length;
  const unsigned char *data;
  int flags;
};

/* Ownership bits of ASN1_OBJECT.flags. */
#define ASN1_OBJECT_OWNS_RECORD 0x01   /* the record is released by ASN1_OBJECT_free */
#define ASN1_OBJECT_OWNS_NAMES 0x04    /* both name texts are released with the record */
#define ASN1_OBJECT_OWNS_ENCODING 0x08 /* the data bytes are released with the record */
#define ASN1_OBJECT_FLAG_DYNAMIC ASN1_OBJECT_OWNS_RECORD
#define ASN1_OBJECT_FLAG_DYNAMIC_STRINGS ASN1_OBJECT_OWNS_NAMES
#define ASN1_OBJECT_FLAG_DYNAMIC_DATA ASN1_OBJECT_OWNS_ENCODING

/* Content octets that are not a valid identifier encoding (empty, a last byte with 0x80 set, or
 * a sub-identifier that starts with 0x80). */
#define ASN1_R_INVALID_OBJECT_ENCODING 216

OV_API ASN1_OBJECT *ASN1_OBJECT_new(void);
OV_API void ASN1_OBJECT_free(ASN1_OBJECT *a);
OV_API ASN1_OBJECT *ASN1_OBJECT_create(int nid, const unsigned char *data, int len, const char *sn,
                                       const char *ln);
OV_API int i2d_ASN1_OBJECT(const ASN1_OBJECT *a, unsigned char **pp);
OV_API ASN1_OBJECT *d2i_ASN1_OBJECT(ASN1_OBJECT **a, const unsigned char **pp, long length);
OV_API ASN1_OBJECT *c2i_ASN1_OBJECT(ASN1_OBJECT **a, const unsigned char **pp, long length);
/* Dotted text ("." or space separated) to content octets; the length, or 0 on error. */
OV_API int a2d_ASN1_OBJECT(unsigned char *out, int olen, const char *buf, int num);
OV_API int i2t_ASN1_OBJECT(char *buf, int buf_len, const ASN1_OBJECT *a);
OV_API int i2a_ASN1_OBJECT(BIO *bp, const ASN1_OBJECT *a);
/* The "oid_section" configuration module. */
OV_API void ASN1_add_oid_module(void);
/* END objects */

/* BEGIN codec */
/* Classes, the constructed bit and the tag field of an identifier byte. */
#define V_ASN1_UNIVERSAL 0x00
#define V_ASN1_APPLICATION 0x40
#define V_ASN1_CONTEXT_SPECIFIC 0x80
#define V_ASN1_PRIVATE 0xc0
#define V_ASN1_CONSTRUCTED 0x20
#define V_ASN1_PRIMITIVE_TAG 0x1f

/* Universal tags, and the pseudo types of the codec. */
#define V_ASN1_APP_CHOOSE -2
#define V_ASN1_OTHER -3
#define V_ASN1_ANY -4
#define V_ASN1_UNDEF -1
#define V_ASN1_EOC 0
#define V_ASN1_BOOLEAN 1
#define V_ASN1_INTEGER 2
#define V_ASN1_BIT_STRING 3
#define V_ASN1_OCTET_STRING 4
#define V_ASN1_NULL 5
#define V_ASN1_OBJECT 6
#define V_ASN1_OBJECT_DESCRIPTOR 7
#define V_ASN1_EXTERNAL 8
#define V_ASN1_REAL 9
#define V_ASN1_ENUMERATED 10
#define V_ASN1_UTF8STRING 12
#define V_ASN1_SEQUENCE 16
#define V_ASN1_SET 17
#define V_ASN1_NUMERICSTRING 18
#define V_ASN1_PRINTABLESTRING 19
#define V_ASN1_T61STRING 20
#define V_ASN1_TELETEXSTRING 20
#define V_ASN1_VIDEOTEXSTRING 21
#define V_ASN1_IA5STRING 22
#define V_ASN1_UTCTIME 23
#define V_ASN1_GENERALIZEDTIME 24
#define V_ASN1_GRAPHICSTRING 25
#define V_ASN1_ISO64STRING 26
#define V_ASN1_VISIBLESTRING 26
#define V_ASN1_GENERALSTRING 27
#define V_ASN1_UNIVERSALSTRING 28
#define V_ASN1_BMPSTRING 30
/* Added to the type of a negative INTEGER or ENUMERATED. */
#define V_ASN1_NEG 0x100
#define V_ASN1_NEG_INTEGER (2 | V_ASN1_NEG)
#define V_ASN1_NEG_ENUMERATED (10 | V_ASN1_NEG)

/* One bit per universal tag, for MSTRING masks and character-set masks. */
#define B_ASN1_NUMERICSTRING 0x0001
#define B_ASN1_PRINTABLESTRING 0x0002
#define B_ASN1_T61STRING 0x0004
#define B_ASN1_TELETEXSTRING 0x0004
#define B_ASN1_VIDEOTEXSTRING 0x0008
#define B_ASN1_IA5STRING 0x0010
#define B_ASN1_GRAPHICSTRING 0x0020
#define B_ASN1_ISO64STRING 0x0040
#define B_ASN1_VISIBLESTRING 0x0040
#define B_ASN1_GENERALSTRING 0x0080
#define B_ASN1_UNIVERSALSTRING 0x0100
#define B_ASN1_OCTET_STRING 0x0200
#define B_ASN1_BIT_STRING 0x0400
#define B_ASN1_BMPSTRING 0x0800
#define B_ASN1_UNKNOWN 0x1000
#define B_ASN1_UTF8STRING 0x2000
#define B_ASN1_UTCTIME 0x4000
#define B_ASN1_GENERALIZEDTIME 0x8000
#define B_ASN1_SEQUENCE 0x10000
#define B_ASN1_PRINTABLE 0x13d16
#define B_ASN1_DISPLAYTEXT 0x2850
#define B_ASN1_DIRECTORYSTRING 0x2906
#define B_ASN1_TIME 0xc000

/* Flags of ASN1_STRING. */
#define ASN1_STRING_FLAG_BITS_LEFT 0x08 /* low three bits hold the unused-bit count */
#define ASN1_STRING_FLAG_NDEF 0x10      /* OCTET STRING whose content is streamed */

/* Return bits of ASN1_get_object. */
#define ASN1_HDR_INDEFINITE 0x01
#define ASN1_HDR_CONSTRUCTED 0x20
#define ASN1_HDR_ERROR 0x80

/* The value of every string-like type, INTEGER, ENUMERATED, BIT STRING and the times. data is
 * always followed by one zero byte that length does not count. */
struct asn1_string_st {
  int length;
  int type;
  unsigned char *data;
  int flags;
};

/* The value of ANY. type -1 means not set; a BOOLEAN is held in value.boolean; a NULL has a null
 * value; a non-universal element is held whole (type V_ASN1_OTHER). */
struct asn1_type_st {
  int type;
  union {
    char *ptr;
    ASN1_BOOLEAN boolean;
    ASN1_STRING *asn1_string;
    ASN1_OBJECT *object;
    ASN1_INTEGER *integer;
    ASN1_ENUMERATED *enumerated;
    ASN1_BIT_STRING *bit_string;
    ASN1_OCTET_STRING *octet_string;
    ASN1_PRINTABLESTRING *printablestring;
    ASN1_T61STRING *t61string;
    ASN1_IA5STRING *ia5string;
    ASN1_GENERALSTRING *generalstring;
    ASN1_BMPSTRING *bmpstring;
    ASN1_UNIVERSALSTRING *universalstring;
    ASN1_UTCTIME *utctime;
    ASN1_GENERALIZEDTIME *generalizedtime;
    ASN1_VISIBLESTRING *visiblestring;
    ASN1_UTF8STRING *utf8string;
    ASN1_STRING *set;      /* kept encoded */
    ASN1_STRING *sequence; /* kept encoded */
    ASN1_VALUE *asn1_value;
  } value;
};

/* The received encoding of a record, kept so that it is re-emitted unchanged until modified. */
struct asn1_cached_encoding_st {
  unsigned char *enc;
  int len;
  int modified;
};

/* Old-style coders of one value. */
typedef int i2d_of_void(void *val, unsigned char **out);
typedef void *d2i_of_void(void **val, const unsigned char **in, long len);

/* The older method record of a type: its coders, constructor and destructor. */
typedef struct asn1_method_st {
  i2d_of_void *i2d;
  d2i_of_void *d2i;
  void *(*create)(void);
  void (*destroy)(void *);
} ASN1_METHOD;

/* Generic item operations. */
OV_API ASN1_VALUE *ASN1_item_new(const ASN1_ITEM *it);
OV_API void ASN1_item_free(ASN1_VALUE *val, const ASN1_ITEM *it);
OV_API int ASN1_item_ex_new(ASN1_VALUE **pval, const ASN1_ITEM *it);
OV_API void ASN1_item_ex_free(ASN1_VALUE **pval, const ASN1_ITEM *it);
OV_API ASN1_VALUE *ASN1_item_d2i(ASN1_VALUE **pval, const unsigned char **in, long len,
                                 const ASN1_ITEM *it);
OV_API int ASN1_item_ex_d2i(ASN1_VALUE **pval, const unsigned char **in, long len,
                            const ASN1_ITEM *it, int tag, int aclass, char opt,
                            ASN1_TAG_CACHE *ctx);
OV_API int ASN1_item_i2d(ASN1_VALUE *val, unsigned char **out, const ASN1_ITEM *it);
OV_API int ASN1_item_ndef_i2d(ASN1_VALUE *val, unsigned char **out, const ASN1_ITEM *it);
OV_API int ASN1_item_ex_i2d(ASN1_VALUE **pval, unsigned char **out, const ASN1_ITEM *it, int tag,
                            int aclass);
OV_API int ASN1_template_new(ASN1_VALUE **pval, const ASN1_TEMPLATE *tt);
OV_API void ASN1_template_free(ASN1_VALUE **pval, const ASN1_TEMPLATE *tt);
OV_API int ASN1_template_d2i(ASN1_VALUE **pval, const unsigned char **in, long len,
                             const ASN1_TEMPLATE *tt);
OV_API int ASN1_template_i2d(ASN1_VALUE **pval, unsigned char **out, const ASN1_TEMPLATE *tt);
OV_API int ASN1_primitive_new(ASN1_VALUE **pval, const ASN1_ITEM *it);
OV_API void ASN1_primitive_free(ASN1_VALUE **pval, const ASN1_ITEM *it);
OV_API void *ASN1_item_dup(const ASN1_ITEM *it, void *val);
OV_API void *ASN1_dup(i2d_of_void *i2d, d2i_of_void *d2i, void *val);
OV_API int ASN1_item_digest(const ASN1_ITEM *it, const EVP_MD *md, void *val, unsigned char *out,
                            unsigned int *outlen);
OV_API int ASN1_digest(i2d_of_void *i2d, const EVP_MD *md, void *val, unsigned char *out,
                       unsigned int *outlen);

/* DER through streams. The _fp forms wrap the caller's stream without closing it. */
OV_API void *ASN1_item_d2i_bio(const ASN1_ITEM *it, BIO *in, void *pval);
OV_API void *ASN1_item_d2i_fp(const ASN1_ITEM *it, FILE *in, void *pval);
OV_API void *ASN1_d2i_bio(void *(*xnew)(void), d2i_of_void *d2i, BIO *in, void **pval);
OV_API void *ASN1_d2i_fp(void *(*xnew)(void), d2i_of_void *d2i, FILE *in, void **pval);
OV_API int ASN1_item_i2d_bio(const ASN1_ITEM *it, BIO *out, void *val);
OV_API int ASN1_item_i2d_fp(const ASN1_ITEM *it, FILE *out, void *val);
OV_API int ASN1_i2d_bio(i2d_of_void *i2d, BIO *out, unsigned char *val);
OV_API int ASN1_i2d_fp(i2d_of_void *i2d, FILE *out, void *val);

/* Values packed into the data of an OCTET STRING (or any string). */
OV_API ASN1_STRING *ASN1_item_pack(void *val, const ASN1_ITEM *it, ASN1_OCTET_STRING **pstr);
OV_API void *ASN1_item_unpack(ASN1_STRING *str, const ASN1_ITEM *it);
OV_API ASN1_STRING *ASN1_pack_string(void *val, i2d_of_void *i2d, ASN1_OCTET_STRING **pstr);
OV_API void *ASN1_unpack_string(ASN1_STRING *str, d2i_of_void *d2i);
OV_API unsigned char *ASN1_seq_pack(PTR_STACK *stack, i2d_of_void *i2d, unsigned char **buf,
                                    int *len);
OV_API PTR_STACK *ASN1_seq_unpack(const unsigned char *buf, int len, d2i_of_void *d2i,
                                  void (*free_func)(void *));

/* Old-style SET OF / SEQUENCE OF. */
OV_API int i2d_ASN1_SET(PTR_STACK *stack, unsigned char **out, i2d_of_void *i2d, int tag,
                        int aclass, int is_set);
OV_API PTR_STACK *d2i_ASN1_SET(PTR_STACK **stack, const unsigned char **in, long len,
                               d2i_of_void *d2i, void (*free_func)(void *), int tag, int aclass);

/* Identifier and length octets. */
OV_API int ASN1_get_object(const unsigned char **in, long *plength, int *ptag, int *pclass,
                           long max);
OV_API void ASN1_put_object(unsigned char **out, int constructed, int length, int tag, int aclass);
OV_API int ASN1_put_eoc(unsigned char **out);
OV_API int ASN1_object_size(int constructed, int length, int tag);
OV_API int ASN1_check_infinite_end(unsigned char **p, long len);
OV_API int ASN1_const_check_infinite_end(const unsigned char **p, long len);

/* ASN1_STRING. */
OV_API ASN1_STRING *ASN1_STRING_new(void);
OV_API ASN1_STRING *ASN1_STRING_type_new(int type);
OV_API void ASN1_STRING_free(ASN1_STRING *str);
OV_API int ASN1_STRING_set(ASN1_STRING *str, const void *data, int len);
OV_API ASN1_STRING *ASN1_STRING_dup(const ASN1_STRING *str);
OV_API int ASN1_STRING_cmp(const ASN1_STRING *a, const ASN1_STRING *b);
OV_API int ASN1_STRING_length(const ASN1_STRING *str);
OV_API void ASN1_STRING_length_set(ASN1_STRING *str, int len);
OV_API int ASN1_STRING_type(ASN1_STRING *str);
OV_API unsigned char *ASN1_STRING_data(ASN1_STRING *str);

/* ASN1_TYPE. */
OV_API int ASN1_TYPE_get(ASN1_TYPE *t);
OV_API void ASN1_TYPE_set(ASN1_TYPE *t, int type, void *value);

/* Content octets of INTEGER/ENUMERATED and BIT STRING, as the codec reads and writes them. */
OV_API int i2c_ASN1_INTEGER(ASN1_INTEGER *a, unsigned char **out);
OV_API ASN1_INTEGER *c2i_ASN1_INTEGER(ASN1_INTEGER **a, const unsigned char **in, long len);
OV_API int i2c_ASN1_BIT_STRING(ASN1_BIT_STRING *a, unsigned char **out);
OV_API ASN1_BIT_STRING *c2i_ASN1_BIT_STRING(ASN1_BIT_STRING **a, const unsigned char **in,
                                            long len);

/* Built-in items. Each string item also has X_new, X_free, d2i_X and i2d_X. */
OV_API const ASN1_ITEM *ASN1_INTEGER_it(void);
OV_API ASN1_INTEGER *ASN1_INTEGER_new(void);
OV_API void ASN1_INTEGER_free(ASN1_INTEGER *a);
OV_API ASN1_INTEGER *d2i_ASN1_INTEGER(ASN1_INTEGER **a, const unsigned char **in, long len);
OV_API int i2d_ASN1_INTEGER(ASN1_INTEGER *a, unsigned char **out);
OV_API const ASN1_ITEM *ASN1_ENUMERATED_it(void);
OV_API ASN1_ENUMERATED *ASN1_ENUMERATED_new(void);
OV_API void ASN1_ENUMERATED_free(ASN1_ENUMERATED *a);
OV_API ASN1_ENUMERATED *d2i_ASN1_ENUMERATED(ASN1_ENUMERATED **a, const unsigned char **in,
                                            long len);
OV_API int i2d_ASN1_ENUMERATED(ASN1_ENUMERATED *a, unsigned char **out);
OV_API const ASN1_ITEM *ASN1_BIT_STRING_it(void);
OV_API ASN1_BIT_STRING *ASN1_BIT_STRING_new(void);
OV_API void ASN1_BIT_STRING_free(ASN1_BIT_STRING *a);
OV_API ASN1_BIT_STRING *d2i_ASN1_BIT_STRING(ASN1_BIT_STRING **a, const unsigned char **in,
                                            long len);
OV_API int i2d_ASN1_BIT_STRING(ASN1_BIT_STRING *a, unsigned char **out);
OV_API const ASN1_ITEM *ASN1_OCTET_STRING_it(void);
OV_API ASN1_OCTET_STRING *ASN1_OCTET_STRING_new(void);
OV_API void ASN1_OCTET_STRING_free(ASN1_OCTET_STRING *a);
OV_API ASN1_OCTET_STRING *d2i_ASN1_OCTET_STRING(ASN1_OCTET_STRING **a, const unsigned char **in,
                                                long len);
OV_API int i2d_ASN1_OCTET_STRING(ASN1_OCTET_STRING *a, unsigned char **out);
OV_API const ASN1_ITEM *ASN1_NULL_it(void);
OV_API ASN1_NULL *ASN1_NULL_new(void);
OV_API void ASN1_NULL_free(ASN1_NULL *a);
OV_API ASN1_NULL *d2i_ASN1_NULL(ASN1_NULL **a, const unsigned char **in, long len);
OV_API int i2d_ASN1_NULL(ASN1_NULL *a, unsigned char **out);
OV_API const ASN1_ITEM *ASN1_OBJECT_it(void);
OV_API const ASN1_ITEM *ASN1_UTF8STRING_it(void);
OV_API ASN1_UTF8STRING *ASN1_UTF8STRING_new(void);
OV_API void ASN1_UTF8STRING_free(ASN1_UTF8STRING *a);
OV_API ASN1_UTF8STRING *d2i_ASN1_UTF8STRING(ASN1_UTF8STRING **a, const unsigned char **in,
                                            long len);
OV_API int i2d_ASN1_UTF8STRING(ASN1_UTF8STRING *a, unsigned char **out);
OV_API const ASN1_ITEM *ASN1_PRINTABLESTRING_it(void);
OV_API ASN1_PRINTABLESTRING *ASN1_PRINTABLESTRING_new(void);
OV_API void ASN1_PRINTABLESTRING_free(ASN1_PRINTABLESTRING *a);
OV_API ASN1_PRINTABLESTRING *d2i_ASN1_PRINTABLESTRING(ASN1_PRINTABLESTRING **a,
                                                      const unsigned char **in, long len);
OV_API int i2d_ASN1_PRINTABLESTRING(ASN1_PRINTABLESTRING *a, unsigned char **out);
OV_API const ASN1_ITEM *ASN1_T61STRING_it(void);
OV_API ASN1_T61STRING *ASN1_T61STRING_new(void);
OV_API void ASN1_T61STRING_free(ASN1_T61STRING *a);
OV_API ASN1_T61STRING *d2i_ASN1_T61STRING(ASN1_T61STRING **a, const unsigned char **in, long len);
OV_API int i2d_ASN1_T61STRING(ASN1_T61STRING *a, unsigned char **out);
OV_API const ASN1_ITEM *ASN1_IA5STRING_it(void);
OV_API ASN1_IA5STRING *ASN1_IA5STRING_new(void);
OV_API void ASN1_IA5STRING_free(ASN1_IA5STRING *a);
OV_API ASN1_IA5STRING *d2i_ASN1_IA5STRING(ASN1_IA5STRING **a, const unsigned char **in, long len);
OV_API int i2d_ASN1_IA5STRING(ASN1_IA5STRING *a, unsigned char **out);
OV_API const ASN1_ITEM *ASN1_GENERALSTRING_it(void);
OV_API ASN1_GENERALSTRING *ASN1_GENERALSTRING_new(void);
OV_API void ASN1_GENERALSTRING_free(ASN1_GENERALSTRING *a);
OV_API ASN1_GENERALSTRING *d2i_ASN1_GENERALSTRING(ASN1_GENERALSTRING **a,
                                                  const unsigned char **in, long len);
OV_API int i2d_ASN1_GENERALSTRING(ASN1_GENERALSTRING *a, unsigned char **out);
OV_API const ASN1_ITEM *ASN1_UTCTIME_it(void);
OV_API ASN1_UTCTIME *ASN1_UTCTIME_new(void);
OV_API void ASN1_UTCTIME_free(ASN1_UTCTIME *a);
OV_API ASN1_UTCTIME *d2i_ASN1_UTCTIME(ASN1_UTCTIME **a, const unsigned char **in, long len);
OV_API int i2d_ASN1_UTCTIME(ASN1_UTCTIME *a, unsigned char **out);
OV_API const ASN1_ITEM *ASN1_GENERALIZEDTIME_it(void);
OV_API ASN1_GENERALIZEDTIME *ASN1_GENERALIZEDTIME_new(void);
OV_API void ASN1_GENERALIZEDTIME_free(ASN1_GENERALIZEDTIME *a);
OV_API ASN1_GENERALIZEDTIME *d2i_ASN1_GENERALIZEDTIME(ASN1_GENERALIZEDTIME **a,
                                                      const unsigned char **in, long len);
OV_API int i2d_ASN1_GENERALIZEDTIME(ASN1_GENERALIZEDTIME *a, unsigned char **out);
OV_API const ASN1_ITEM *ASN1_VISIBLESTRING_it(void);
OV_API ASN1_VISIBLESTRING *ASN1_VISIBLESTRING_new(void);
OV_API void ASN1_VISIBLESTRING_free(ASN1_VISIBLESTRING *a);
OV_API ASN1_VISIBLESTRING *d2i_ASN1_VISIBLESTRING(ASN1_VISIBLESTRING **a,
                                                  const unsigned char **in, long len);
OV_API int i2d_ASN1_VISIBLESTRING(ASN1_VISIBLESTRING *a, unsigned char **out);
OV_API const ASN1_ITEM *ASN1_UNIVERSALSTRING_it(void);
OV_API ASN1_UNIVERSALSTRING *ASN1_UNIVERSALSTRING_new(void);
OV_API void ASN1_UNIVERSALSTRING_free(ASN1_UNIVERSALSTRING *a);
OV_API ASN1_UNIVERSALSTRING *d2i_ASN1_UNIVERSALSTRING(ASN1_UNIVERSALSTRING **a,
                                                      const unsigned char **in, long len);
OV_API int i2d_ASN1_UNIVERSALSTRING(ASN1_UNIVERSALSTRING *a, unsigned char **out);
OV_API const ASN1_ITEM *ASN1_BMPSTRING_it(void);
OV_API ASN1_BMPSTRING *ASN1_BMPSTRING_new(void);
OV_API void ASN1_BMPSTRING_free(ASN1_BMPSTRING *a);
OV_API ASN1_BMPSTRING *d2i_ASN1_BMPSTRING(ASN1_BMPSTRING **a, const unsigned char **in, long len);
OV_API int i2d_ASN1_BMPSTRING(ASN1_BMPSTRING *a, unsigned char **out);
/* ANY: the value is an ASN1_TYPE. */
OV_API const ASN1_ITEM *ASN1_ANY_it(void);
OV_API ASN1_TYPE *ASN1_TYPE_new(void);
OV_API void ASN1_TYPE_free(ASN1_TYPE *a);
OV_API ASN1_TYPE *d2i_ASN1_TYPE(ASN1_TYPE **a, const unsigned char **in, long len);
OV_API int i2d_ASN1_TYPE(ASN1_TYPE *a, unsigned char **out);
/* A SEQUENCE kept in encoded form (an ASN1_STRING holding the whole encoding). */
OV_API const ASN1_ITEM *ASN1_SEQUENCE_it(void);
/* BOOLEAN fields: no default, default TRUE, default FALSE. */
OV_API const ASN1_ITEM *ASN1_BOOLEAN_it(void);
OV_API const ASN1_ITEM *ASN1_TBOOLEAN_it(void);
OV_API const ASN1_ITEM *ASN1_FBOOLEAN_it(void);
/* OCTET STRING that may be written with streamed (indefinite) content. */
OV_API const ASN1_ITEM *ASN1_OCTET_STRING_NDEF_it(void);
/* MSTRING items. */
OV_API const ASN1_ITEM *ASN1_PRINTABLE_it(void);
OV_API ASN1_STRING *ASN1_PRINTABLE_new(void);
OV_API void ASN1_PRINTABLE_free(ASN1_STRING *a);
OV_API ASN1_STRING *d2i_ASN1_PRINTABLE(ASN1_STRING **a, const unsigned char **in, long len);
OV_API int i2d_ASN1_PRINTABLE(ASN1_STRING *a, unsigned char **out);
OV_API const ASN1_ITEM *DISPLAYTEXT_it(void);
OV_API ASN1_STRING *DISPLAYTEXT_new(void);
OV_API void DISPLAYTEXT_free(ASN1_STRING *a);
OV_API ASN1_STRING *d2i_DISPLAYTEXT(ASN1_STRING **a, const unsigned char **in, long len);
OV_API int i2d_DISPLAYTEXT(ASN1_STRING *a, unsigned char **out);
OV_API const ASN1_ITEM *DIRECTORYSTRING_it(void);
OV_API ASN1_STRING *DIRECTORYSTRING_new(void);
OV_API void DIRECTORYSTRING_free(ASN1_STRING *a);
OV_API ASN1_STRING *d2i_DIRECTORYSTRING(ASN1_STRING **a, const unsigned char **in, long len);
OV_API int i2d_DIRECTORYSTRING(ASN1_STRING *a, unsigned char **out);
/* Signed 32-bit integers stored in the field ("long"), absent value 0x7fffffff or (ZLONG) 0,
 * and big numbers (CBIGNUM wipes on release). */
OV_API const ASN1_ITEM *LONG_it(void);
OV_API const ASN1_ITEM *ZLONG_it(void);
OV_API const ASN1_ITEM *BIGNUM_it(void);
OV_API const ASN1_ITEM *CBIGNUM_it(void);

OV_API void ERR_load_ASN1_strings(void);

/* Error codes of the ASN.1 library (13). */
#define ASN1_F_ASN1_GET_OBJECT 100
#define ASN1_F_ASN1_CHECK_TLEN 101
#define ASN1_F_ASN1_COLLECT 102
#define ASN1_F_ASN1_FIND_END 103
#define ASN1_F_ASN1_D2I_EX_PRIMITIVE 104
#define ASN1_F_ASN1_EX_C2I 105
#define ASN1_F_ASN1_ITEM_EX_D2I 106
#define ASN1_F_ASN1_TEMPLATE_EX_D2I 107
#define ASN1_F_ASN1_TEMPLATE_NOEXP_D2I 108
#define ASN1_F_ASN1_ITEM_EX_COMBINE_NEW 109
#define ASN1_F_ASN1_TEMPLATE_NEW 110
#define ASN1_F_ASN1_PRIMITIVE_NEW 111
#define ASN1_F_ASN1_DO_ADB 112
#define ASN1_F_ASN1_ITEM_EX_I2D 113
#define ASN1_F_ASN1_SET_SEQ_OUT 114
#define ASN1_F_ASN1_ITEM_I2D 115
#define ASN1_F_ASN1_ITEM_DUP 116
#define ASN1_F_ASN1_DUP 117
#define ASN1_F_ASN1_DIGEST 118
#define ASN1_F_ASN1_ITEM_DIGEST 119
#define ASN1_F_ASN1_D2I_READ_BIO 120
#define ASN1_F_ASN1_D2I_FP 121
#define ASN1_F_ASN1_ITEM_D2I_FP 122
#define ASN1_F_ASN1_I2D_BIO 123
#define ASN1_F_ASN1_I2D_FP 124
#define ASN1_F_ASN1_ITEM_I2D_BIO 125
#define ASN1_F_ASN1_ITEM_I2D_FP 126
#define ASN1_F_ASN1_ITEM_PACK 127
#define ASN1_F_ASN1_ITEM_UNPACK 128
#define ASN1_F_ASN1_PACK_STRING 129
#define ASN1_F_ASN1_UNPACK_STRING 130
#define ASN1_F_ASN1_SEQ_PACK 131
#define ASN1_F_ASN1_SEQ_UNPACK 132
#define ASN1_F_I2D_ASN1_SET 133
#define ASN1_F_D2I_ASN1_SET 134
#define ASN1_F_ASN1_STRING_TYPE_NEW 135
#define ASN1_F_ASN1_STRING_SET 136
#define ASN1_F_LONG_C2I 137
#define ASN1_F_BN_C2I 138
#define ASN1_F_C2I_ASN1_INTEGER 139
#define ASN1_F_C2I_ASN1_BIT_STRING 140
#define ASN1_F_D2I_ASN1_OBJECT 141
#define ASN1_F_C2I_ASN1_OBJECT 142
#define ASN1_F_A2D_ASN1_OBJECT 143
#define ASN1_F_ASN1_OBJECT_NEW 144
#define ASN1_F_I2D_ASN1_OBJECT 145
#define ASN1_R_HEADER_TOO_LONG 100
#define ASN1_R_TOO_LONG 101
#define ASN1_R_INVALID_BIT_STRING_BITS_LEFT 220
#define ASN1_R_BAD_OBJECT_HEADER 102
#define ASN1_R_WRONG_TAG 103
#define ASN1_R_ILLEGAL_TAGGED_ANY 104
#define ASN1_R_ILLEGAL_OPTIONAL_ANY 105
#define ASN1_R_TYPE_NOT_CONSTRUCTED 106
#define ASN1_R_MISSING_EOC 107
#define ASN1_R_UNEXPECTED_EOC 108
#define ASN1_R_NESTED_ASN1_STRING 109
#define ASN1_R_NULL_IS_WRONG_LENGTH 110
#define ASN1_R_BOOLEAN_IS_WRONG_LENGTH 111
#define ASN1_R_ILLEGAL_OPTIONS_ON_ITEM_TEMPLATE 112
#define ASN1_R_MSTRING_NOT_UNIVERSAL 113
#define ASN1_R_MSTRING_WRONG_TAG 114
#define ASN1_R_NO_MATCHING_CHOICE_TYPE 115
#define ASN1_R_SEQUENCE_NOT_CONSTRUCTED 116
#define ASN1_R_SEQUENCE_LENGTH_MISMATCH 117
#define ASN1_R_FIELD_MISSING 118
#define ASN1_R_AUX_ERROR 119
#define ASN1_R_EXPLICIT_TAG_NOT_CONSTRUCTED 120
#define ASN1_R_EXPLICIT_LENGTH_MISMATCH 121
#define ASN1_R_UNSUPPORTED_ANY_DEFINED_BY_TYPE 122
#define ASN1_R_NOT_ENOUGH_DATA 123
#define ASN1_R_BAD_CLASS 124
#define ASN1_R_BAD_TAG 125
#define ASN1_R_LENGTH_ERROR 126
#define ASN1_R_ERROR_PARSING_SET_ELEMENT 127
#define ASN1_R_ENCODE_ERROR 128
#define ASN1_R_DECODE_ERROR 129
#define ASN1_R_INTEGER_TOO_LARGE_FOR_LONG 130
#define ASN1_R_STRING_TOO_SHORT 131
#define ASN1_R_NESTED_TOO_DEEP 132
#define ASN1_R_EXPECTING_AN_OBJECT 133
#define ASN1_R_FIRST_NUM_TOO_LARGE 134
#define ASN1_R_MISSING_SECOND_NUMBER 135
#define ASN1_R_INVALID_SEPARATOR 136
#define ASN1_R_INVALID_DIGIT 137
#define ASN1_R_SECOND_NUMBER_TOO_LARGE 138
#define ASN1_R_BUFFER_TOO_SMALL 139
#define ASN1_R_ADDING_OBJECT 171
#define ASN1_R_ERROR_LOADING_SECTION 172
#define ASN1_F_OID_MODULE_INIT 174
/* The distinguished-name codec (crypto/x509) reports under these. */
#define ASN1_F_X509_NAME_EX_NEW 180
#define ASN1_F_X509_NAME_EX_D2I 181
#define ASN1_F_X509_NAME_ENCODE 182
/* END codec */

/* BEGIN primitives */
/* Input character forms of the string converter. */
#define CHARFORM_FLAG 0x1000
#define CHARFORM_UTF8 (CHARFORM_FLAG)
#define CHARFORM_ASCII (CHARFORM_FLAG | 1)
#define CHARFORM_BMP (CHARFORM_FLAG | 2)
#define CHARFORM_UNIVERSAL (CHARFORM_FLAG | 4)

/* The output types of a directory string (PrintableString, T61String, BMPString, UTF8String)
 * and of the PKCS#9 attributes (the same plus IA5String). */
#define DIRSTRING_TYPE \
  (B_ASN1_PRINTABLESTRING | B_ASN1_T61STRING | B_ASN1_BMPSTRING | B_ASN1_UTF8STRING)
#define PKCS9STRING_TYPE (DIRSTRING_TYPE | B_ASN1_IA5STRING)

/* Flags of ASN1_STRING_TABLE. */
#define STABLE_FLAGS_MALLOC 0x01 /* allocated at run time, released by the table clean-up */
#define STABLE_NO_MASK 0x02      /* mask used unchanged, not restricted by the default mask */

/* The string rules of one attribute: sizes in characters (-1: no limit) and the permitted
 * output types. */
typedef struct asn1_string_table_st {
  int nid;
  long minsize;
  long maxsize;
  unsigned long mask;
  unsigned long flags;
} ASN1_STRING_TABLE;

/* INTEGER and ENUMERATED. The _get functions read at most 4 magnitude bytes (a 32-bit value)
 * and return -1 for anything longer or of another type. */
OV_API int ASN1_INTEGER_set(ASN1_INTEGER *a, long v);
OV_API long ASN1_INTEGER_get(const ASN1_INTEGER *a);
OV_API ASN1_INTEGER *BN_to_ASN1_INTEGER(const BIGNUM *bn, ASN1_INTEGER *ai);
OV_API BIGNUM *ASN1_INTEGER_to_BN(const ASN1_INTEGER *ai, BIGNUM *bn);
OV_API int ASN1_INTEGER_cmp(const ASN1_INTEGER *x, const ASN1_INTEGER *y);
OV_API ASN1_INTEGER *ASN1_INTEGER_dup(const ASN1_INTEGER *x);
/* A whole INTEGER TLV read as an unsigned magnitude (one leading zero byte dropped). */
OV_API ASN1_INTEGER *d2i_ASN1_UINTEGER(ASN1_INTEGER **a, const unsigned char **in, long len);
OV_API int ASN1_ENUMERATED_set(ASN1_ENUMERATED *a, long v);
OV_API long ASN1_ENUMERATED_get(const ASN1_ENUMERATED *a);
OV_API ASN1_ENUMERATED *BN_to_ASN1_ENUMERATED(const BIGNUM *bn, ASN1_ENUMERATED *ai);
OV_API BIGNUM *ASN1_ENUMERATED_to_BN(const ASN1_ENUMERATED *ai, BIGNUM *bn);

/* BIT STRING: bit n is bit (7 - n % 8) of byte n / 8. Negative n is refused. */
OV_API int ASN1_BIT_STRING_set(ASN1_BIT_STRING *a, const unsigned char *data, int len);
OV_API int ASN1_BIT_STRING_set_bit(ASN1_BIT_STRING *a, int n, int value);
OV_API int ASN1_BIT_STRING_get_bit(const ASN1_BIT_STRING *a, int n);

/* BOOLEAN as a whole TLV. d2i returns the content byte (0 to 255), or -1 on error. With a null
 * *out, i2d only measures. */
OV_API int i2d_ASN1_BOOLEAN(int v, unsigned char **out);
OV_API int d2i_ASN1_BOOLEAN(int *a, const unsigned char **in, long len);

/* UTCTime and GeneralizedTime hold the text of their content. UTCTime covers the years 1950 to
 * 2049 and GeneralizedTime the years 0 to 9999: the _set functions refuse other years. */
OV_API int ASN1_UTCTIME_check(const ASN1_UTCTIME *t);
OV_API int ASN1_UTCTIME_set_string(ASN1_UTCTIME *t, const char *text);
OV_API ASN1_UTCTIME *ASN1_UTCTIME_set(ASN1_UTCTIME *t, time_t when);
/* -1 if t is earlier than when, 1 if later, 0 if equal; -2 (with an error) if t is not in the
 * full form YYMMDDhhmmss followed by "Z" or a signed four-digit offset. */
OV_API int ASN1_UTCTIME_cmp_time_t(const ASN1_UTCTIME *t, time_t when);
OV_API int ASN1_GENERALIZEDTIME_check(const ASN1_GENERALIZEDTIME *t);
OV_API int ASN1_GENERALIZEDTIME_set_string(ASN1_GENERALIZEDTIME *t, const char *text);
OV_API ASN1_GENERALIZEDTIME *ASN1_GENERALIZEDTIME_set(ASN1_GENERALIZEDTIME *t, time_t when);
/* ASN1_TIME: either time type (UTCTime for 1950 to 2049). */
OV_API const ASN1_ITEM *ASN1_TIME_it(void);
OV_API ASN1_TIME *ASN1_TIME_new(void);
OV_API void ASN1_TIME_free(ASN1_TIME *a);
OV_API ASN1_TIME *d2i_ASN1_TIME(ASN1_TIME **a, const unsigned char **in, long len);
OV_API int i2d_ASN1_TIME(ASN1_TIME *a, unsigned char **out);
OV_API int ASN1_TIME_check(const ASN1_TIME *t);
OV_API ASN1_TIME *ASN1_TIME_set(ASN1_TIME *t, time_t when);
OV_API ASN1_GENERALIZEDTIME *ASN1_TIME_to_generalizedtime(const ASN1_TIME *t,
                                                          ASN1_GENERALIZEDTIME **out);

/* Character strings. The converter returns the universal tag of the chosen type, or -1. */
OV_API int ASN1_mbstring_copy(ASN1_STRING **out, const unsigned char *in, int len, int inform,
                              unsigned long mask);
OV_API int ASN1_mbstring_ncopy(ASN1_STRING **out, const unsigned char *in, int len, int inform,
                               unsigned long mask, long minsize, long maxsize);
/* One UTF-8 sequence of 1 to 6 bytes: its length, 0 for len <= 0, -1 cut off, -2 bad first
 * byte, -3 bad continuation byte, -4 overlong form. */
OV_API int UTF8_getc(const unsigned char *in, int len, unsigned long *out);
/* Encodes value (at most 0x7fffffff) and returns the byte count; -1 if len is too small, -2 for
 * a larger value. A null out only measures. */
OV_API int UTF8_putc(unsigned char *out, int len, unsigned long value);
OV_API ASN1_STRING *ASN1_STRING_set_by_NID(ASN1_STRING **out, const unsigned char *in, int len,
                                           int inform, int nid);
OV_API ASN1_STRING_TABLE *ASN1_STRING_TABLE_get(int nid);
OV_API int ASN1_STRING_TABLE_add(int nid, long minsize, long maxsize, unsigned long mask,
                                 unsigned long flags);
OV_API void ASN1_STRING_TABLE_cleanup(void);
OV_API void ASN1_STRING_set_default_mask(unsigned long mask);
OV_API unsigned long ASN1_STRING_get_default_mask(void);
OV_API int ASN1_STRING_set_default_mask_asc(const char *text);
OV_API int ASN1_PRINTABLE_type(const unsigned char *text, int max);
OV_API int ASN1_UNIVERSALSTRING_to_string(ASN1_UNIVERSALSTRING *s);

/* OCTET STRING, and OCTET STRING values held in an ASN1_TYPE. The _get functions copy at most
 * max bytes and return the full length, or -1. */
OV_API ASN1_OCTET_STRING *ASN1_OCTET_STRING_dup(const ASN1_OCTET_STRING *a);
OV_API int ASN1_OCTET_STRING_cmp(const ASN1_OCTET_STRING *a, const ASN1_OCTET_STRING *b);
OV_API int ASN1_OCTET_STRING_set(ASN1_OCTET_STRING *str, const unsigned char *data, int len);
OV_API int ASN1_TYPE_set_octetstring(ASN1_TYPE *t, const unsigned char *data, int len);
OV_API int ASN1_TYPE_get_octetstring(const ASN1_TYPE *t, unsigned char *buf, int max);
OV_API int ASN1_TYPE_set_int_octetstring(ASN1_TYPE *t, long num, const unsigned char *data,
                                         int len);
OV_API int ASN1_TYPE_get_int_octetstring(const ASN1_TYPE *t, long *num, unsigned char *buf,
                                         int max);

/* Error codes of the primitive types. */
#define ASN1_F_ASN1_INTEGER_SET 200
#define ASN1_F_ASN1_INTEGER_TO_BN 201
#define ASN1_F_BN_TO_ASN1_INTEGER 202
#define ASN1_F_D2I_ASN1_UINTEGER 203
#define ASN1_F_ASN1_ENUMERATED_SET 204
#define ASN1_F_ASN1_ENUMERATED_TO_BN 205
#define ASN1_F_BN_TO_ASN1_ENUMERATED 206
#define ASN1_F_ASN1_BIT_STRING_SET_BIT 207
#define ASN1_F_D2I_ASN1_BOOLEAN 208
#define ASN1_F_ASN1_UTCTIME_SET 209
#define ASN1_F_ASN1_GENERALIZEDTIME_SET 210
#define ASN1_F_ASN1_TIME_SET 211
#define ASN1_F_ASN1_MBSTRING_NCOPY 212
#define ASN1_F_ASN1_STRING_TABLE_ADD 213
#define ASN1_F_ASN1_TYPE_GET_OCTETSTRING 214
#define ASN1_F_ASN1_TYPE_GET_INT_OCTETSTRING 215
#define ASN1_F_ASN1_UTCTIME_CMP_TIME_T 216
#define ASN1_F_ASN1_TIME_TO_GENERALIZEDTIME 217
#define ASN1_F_ASN1_TYPE_SET_INT_OCTETSTRING 218
#define ASN1_R_EXPECTING_AN_INTEGER 200
#define ASN1_R_EXPECTING_A_BOOLEAN 201
#define ASN1_R_STRING_TOO_LONG 202
#define ASN1_R_INVALID_UTF8STRING 203
#define ASN1_R_INVALID_BMPSTRING_LENGTH 204
#define ASN1_R_INVALID_UNIVERSALSTRING_LENGTH 205
#define ASN1_R_UNKNOWN_FORMAT 206
#define ASN1_R_ILLEGAL_CHARACTERS 207
#define ASN1_R_ERROR_GETTING_TIME 208
#define ASN1_R_DATA_IS_WRONG 209
#define ASN1_R_ILLEGAL_TIME_VALUE 210
#define ASN1_R_INVALID_TIME_FORMAT 211
/* END primitives */

/* BEGIN text */
/* Flags of ASN1_STRING_print_ex. The low four bits are the escape rules. */
#define PRINT_ESC_2253 0x001      /* backslash before RFC 2253 specials, a leading # or space
                                   * and a trailing space */
#define PRINT_ESC_CTRL 0x002      /* control characters as \XX */
#define PRINT_ESC_MSB 0x004       /* bytes with the top bit set as \XX */
#define PRINT_ESC_QUOTE 0x008     /* quote the whole value instead of escaping RFC 2253 specials */
#define PRINT_UTF8_CONVERT 0x010  /* convert to UTF-8 first, then escape the bytes */
#define PRINT_IGNORE_TYPE 0x020   /* one byte per character whatever the type */
#define PRINT_SHOW_TYPE 0x040     /* "TYPE:" before the value */
#define PRINT_DUMP_ALL 0x080      /* always a hex dump */
#define PRINT_DUMP_UNKNOWN 0x100  /* a hex dump for types without a character width */
#define PRINT_DUMP_DER 0x200      /* a hex dump shows the whole DER encoding */
#define PRINT_ESC_MASK (PRINT_ESC_2253 | PRINT_ESC_CTRL | PRINT_ESC_MSB | PRINT_ESC_QUOTE)

/* One named bit of a BIT STRING; a table ends with an entry whose lname is null. */
typedef struct named_bit_st {
  int bitnum;
  const char *lname;
  const char *sname;
} NAMED_BIT;

/* Escaped printing. The result is the number of characters written (with a null bio, that
 * would be written), or -1. */
OV_API int ASN1_STRING_print_ex(BIO *out, const ASN1_STRING *str, unsigned long flags);
OV_API int ASN1_STRING_print_ex_fp(FILE *fp, const ASN1_STRING *str, unsigned long flags);
/* A new UTF-8 buffer (release with ORVANE_free) and its length, or -1. */
OV_API int ASN1_STRING_to_UTF8(unsigned char **out, const ASN1_STRING *in);
/* Raw print: bytes other than LF, CR and 0x20 to 0x7e become "."; 1, or 0. */
OV_API int ASN1_STRING_print(BIO *bp, const ASN1_STRING *v);
/* The type name of a universal tag (negative INTEGER and ENUMERATED by their plain names). */
OV_API const char *ASN1_tag2str(int tag);

/* "Oct 11 12:00:00 2007 GMT"; "Bad time value" and 0 for a malformed value. */
OV_API int ASN1_UTCTIME_print(BIO *bp, const ASN1_UTCTIME *tm);
OV_API int ASN1_GENERALIZEDTIME_print(BIO *bp, const ASN1_GENERALIZEDTIME *tm);
OV_API int ASN1_TIME_print(BIO *bp, const ASN1_TIME *tm);

/* Hexadecimal text, a backslash and a line feed after every 35 bytes. i2a returns the
 * characters written, -1 on a write failure, 0 for null; a2i reads the text back through buf
 * (size bytes) one line at a time and returns 1, or 0. */
OV_API int i2a_ASN1_INTEGER(BIO *bp, const ASN1_INTEGER *a);
OV_API int i2a_ASN1_ENUMERATED(BIO *bp, const ASN1_ENUMERATED *a);
OV_API int i2a_ASN1_STRING(BIO *bp, const ASN1_STRING *a, int type);
OV_API int a2i_ASN1_INTEGER(BIO *bp, ASN1_INTEGER *bs, char *buf, int size);
OV_API int a2i_ASN1_ENUMERATED(BIO *bp, ASN1_ENUMERATED *bs, char *buf, int size);
OV_API int a2i_ASN1_STRING(BIO *bp, ASN1_STRING *bs, char *buf, int size);

/* Named bits. */
OV_API int ASN1_BIT_STRING_name_print(BIO *out, const ASN1_BIT_STRING *bs, const NAMED_BIT *tbl,
                                      int indent);
OV_API int ASN1_BIT_STRING_num_asc(const char *name, const NAMED_BIT *tbl);
OV_API int ASN1_BIT_STRING_set_asc(ASN1_BIT_STRING *bs, const char *name, int value,
                                   const NAMED_BIT *tbl);

/* Structural dump of DER (one line per element); dump > 0 shows at most that many bytes of
 * unprintable contents as a hex dump, -1 all of them. 1, or 0 on bad input or a write failure. */
OV_API int ASN1_parse(BIO *bp, const unsigned char *pp, long len, int indent);
OV_API int ASN1_parse_dump(BIO *bp, const unsigned char *pp, long len, int indent, int dump);

/* A value built from a generation text such as "EXPLICIT:0,IA5STRING:text"; SEQUENCE and SET
 * read the generation texts of a section of conf (which may be null). */
OV_API ASN1_TYPE *ASN1_generate_nconf(const char *str, const CONF *nconf);

/* Error codes of the text forms. */
#define ASN1_F_A2I_ASN1_INTEGER 300
#define ASN1_F_A2I_ASN1_ENUMERATED 301
#define ASN1_F_A2I_ASN1_STRING 302
#define ASN1_F_ASN1_GENERATE_V3 303
#define ASN1_F_ASN1_CB 304
#define ASN1_F_PARSE_TAGGING 305
#define ASN1_F_APPEND_EXP 306
#define ASN1_F_BITSTR_CB 307
#define ASN1_F_ASN1_PARSE2 308
#define ASN1_F_DO_DUMP 309
#define ASN1_R_SHORT_LINE 300
#define ASN1_R_ODD_NUMBER_OF_CHARS 301
#define ASN1_R_NON_HEX_CHARACTERS 302
#define ASN1_R_UNKNOWN_TAG 303
#define ASN1_R_MISSING_VALUE 304
#define ASN1_R_ILLEGAL_NESTED_TAGGING 305
#define ASN1_R_UNKOWN_FORMAT 306
#define ASN1_R_INVALID_NUMBER 307
#define ASN1_R_INVALID_MODIFIER 308
#define ASN1_R_ILLEGAL_IMPLICIT_TAG 309
#define ASN1_R_DEPTH_EXCEEDED 310
#define ASN1_R_SEQUENCE_OR_SET_NEEDS_CONFIG 311
#define ASN1_R_ILLEGAL_NULL_VALUE 312
#define ASN1_R_NOT_ASCII_FORMAT 313
#define ASN1_R_ILLEGAL_BOOLEAN 314
#define ASN1_R_INTEGER_NOT_ASCII_FORMAT 315
#define ASN1_R_ILLEGAL_INTEGER 316
#define ASN1_R_OBJECT_NOT_ASCII_FORMAT 317
#define ASN1_R_ILLEGAL_OBJECT 318
#define ASN1_R_TIME_NOT_ASCII_FORMAT 319
#define ASN1_R_ILLEGAL_HEX 320
#define ASN1_R_LIST_ERROR 321
#define ASN1_R_ILLEGAL_BITSTRING_FORMAT 322
#define ASN1_R_UNSUPPORTED_TYPE 323
/* END text */

/* BEGIN info */
/* Codes of the key records of mixed PEM files. */
#define ASN1_F_X509_INFO_NEW 400
#define ASN1_F_X509_PKEY_NEW 401
#define ASN1_F_D2I_X509_PKEY 402
#define ASN1_R_UNSUPPORTED_CIPHER 400
#define ASN1_R_IV_TOO_LARGE 401
/* END info */

/* BEGIN sign */
/* Signing and verifying the DER of a templated record. alg1 (inside the signed data) and alg2
 * (beside it) are set to the digest's signature algorithm before the data is encoded. */
OV_API int ASN1_item_sign(const ASN1_ITEM *it, X509_ALGOR *algor1, X509_ALGOR *algor2,
                          ASN1_BIT_STRING *signature, void *data, EVP_PKEY *pkey,
                          const EVP_MD *type);
OV_API int ASN1_item_verify(const ASN1_ITEM *it, X509_ALGOR *alg, ASN1_BIT_STRING *signature,
                            void *data, EVP_PKEY *pkey);
#define ASN1_F_ASN1_ITEM_SIGN 430
#define ASN1_F_ASN1_ITEM_VERIFY 431
#define ASN1_R_UNKNOWN_OBJECT_TYPE 430
#define ASN1_R_THE_ASN1_OBJECT_IDENTIFIER_IS_NOT_KNOWN_FOR_THIS_MD 431
#define ASN1_R_UNKNOWN_MESSAGE_DIGEST_ALGORITHM 432
/* END sign */
/* Codes of the password-based encryption parameters (PKCS5_pbe_set, PKCS5_pbe2_set). */
#define ASN1_F_PKCS5_PBE_SET 450
#define ASN1_F_PKCS5_PBE2_SET 451
#define ASN1_R_CIPHER_HAS_NO_OBJECT_IDENTIFIER 450
#define ASN1_R_ERROR_SETTING_CIPHER_PARAMS 451

#ifdef __cplusplus
}
#endif

#endif /* ORVANE_ASN1_H */
