/* include/orvane/x509v3.h: X.509 v3 certificate extensions: the registry of extension methods,
 * the value records (names, key identifiers, constraints, usages, distribution points, access
 * descriptions, policies), creation from configuration text, the cached per-certificate
 * summary, the purpose table, and the certificate policy tree. */
#ifndef ORVANE_X509V3_H
#define ORVANE_X509V3_H

#include <orvane/ovconf.h>
#include <orvane/types.h>
#include <orvane/asn1.h>
#include <orvane/safestack.h>
#include <orvane/x509.h>
#include <orvane/conf.h>
#include <stdio.h>

#ifdef __cplusplus
extern "C" {
#endif

/* The texts belong to the X509V3_F_ and X509V3_R_ codes near the end of this header; a code added
   there needs its text added too. */
OV_API void ERR_load_X509V3_strings(void);

/* ==== Extension registry, configuration context and policy records ==== */

/* The converters of an extension method. Each may be null. */
typedef struct v3_ext_method X509V3_EXT_METHOD;
/* Both struct names are declared ahead of their bodies because the function types below take
   pointers to them, and the method struct in turn stores those function types. */
typedef struct v3_ext_ctx X509V3_CTX;
typedef void *(*X509V3_EXT_NEW)(void);
typedef void (*X509V3_EXT_FREE)(void *value);
/* Takes the value as a plain void pointer, while the typed d2i functions below take a pointer to a
   pointer, so a typed function only fits this slot through a cast. By the usual d2i convention *in
   is moved past the bytes read, so pass a copy of the start pointer if the start is still needed. */
typedef void *(*X509V3_EXT_D2I)(void *value, const unsigned char **in, long len);
/* By the usual i2d convention a null out only measures: call once for the length, allocate that
   many bytes, then call again to write. */
typedef int (*X509V3_EXT_I2D)(void *value, unsigned char **out);
/* The list is both argument and result, so pairs can be added to a list that already has entries.
   Carry on with the returned pointer, since a list passed in as null can only come back that way. */
typedef PTR_STACK *(*X509V3_EXT_I2V)(const X509V3_EXT_METHOD *method, void *value,
                                     PTR_STACK *list);
/* Reverse of the i2v form: values is a stack of CONF_ENTRY records, and ctx supplies what the text
   alone can't give, such as the issuer certificate. */
typedef void *(*X509V3_EXT_V2I)(const X509V3_EXT_METHOD *method, X509V3_CTX *ctx,
                                PTR_STACK *values);
typedef char *(*X509V3_EXT_I2S)(const X509V3_EXT_METHOD *method, void *value);
typedef void *(*X509V3_EXT_S2I)(const X509V3_EXT_METHOD *method, X509V3_CTX *ctx,
                                const char *text);
/* Writes straight to out instead of returning text, which is why it takes the indent itself and
   returns only a status. */
typedef int (*X509V3_EXT_I2R)(const X509V3_EXT_METHOD *method, void *value, BIO *out,
                              int indent);
/* Same signature as X509V3_EXT_S2I, so the compiler accepts a function in the wrong slot; only the
   member it is stored in (s2i or r2i) tells the two apart. */
typedef void *(*X509V3_EXT_R2I)(const X509V3_EXT_METHOD *method, X509V3_CTX *ctx,
                                const char *text);

/* One extension method: the nid, flags, the value item (or the four old-style functions when
 * it is null), the text converters and an application data pointer (named-bit and enumerated
 * tables). */
struct v3_ext_method {
  int ext_nid;
  /* A set of the X509V3_EXT_ bits defined below the struct; 0x5, for example, is a dynamic method
     that prints its list one value per line. */
  int ext_flags;
  /* A function that returns the item, not the item itself, so functions such as GENERAL_NAMES_it
     fit here directly. */
  const ASN1_ITEM *(*it)(void);
  X509V3_EXT_NEW ext_new;
  X509V3_EXT_FREE ext_free;
  X509V3_EXT_D2I d2i;
  X509V3_EXT_I2D i2d;
  /* The text converters come in pairs by the shape of the text: i2s and s2i for one string, i2v
     and v2i for a name/value list, i2r and r2i for free-form output and input. As any may be null,
     test a slot before calling it. */
  X509V3_EXT_I2S i2s;
  X509V3_EXT_S2I s2i;
  X509V3_EXT_I2V i2v;
  X509V3_EXT_V2I v2i;
  X509V3_EXT_I2R i2r;
  X509V3_EXT_R2I r2i;
  /* Untyped, so the converters of a method must agree with its table entry on what this points to. */
  void *usr_data;
};
typedef X509V3_EXT_METHOD EXTENSION_METHOD;

#define X509V3_EXT_DYNAMIC 0x1   /* allocated at run time; released by X509V3_EXT_cleanup */
#define X509V3_EXT_CTX_DEP 0x2
#define X509V3_EXT_MULTILINE 0x4 /* print list values one per line */

/* How an extension context reaches its configuration database. */
typedef struct X509V3_CONF_METHOD_st {
  /* The first argument of these callbacks is the db pointer stored beside db_meth in the context.
     The two have to be set as a pair: callbacks written for a CONF would misread an LHASH. */
  char *(*get_string)(void *db, const char *section, const char *name);
  PTR_STACK *(*get_section)(void *db, const char *section);
  /* Text obtained from get_string goes back through here and not to a general free, because only
     the database behind it knows whether the text was allocated for the caller or is its own. */
  void (*free_string)(void *db, char *text);
  /* Counterpart of get_section, for the same reason as free_string. */
  void (*free_section)(void *db, PTR_STACK *section);
} X509V3_CONF_METHOD;

/* Extension context: what some values need besides their text. */
struct v3_ext_ctx {
  int flags;
  /* X509V3_set_ctx takes the issuer, subject, request and CRL in the order of these fields, but
     flags comes last there and first here. */
  X509 *issuer_cert;
  X509 *subject_cert;
  X509_REQ *subject_req;
  X509_CRL *crl;
  /* X509V3_set_ctx has no parameter for this pair; the database comes in through X509V3_set_nconf
     or X509V3_set_conf_lhash. */
  X509V3_CONF_METHOD *db_meth;
  void *db;
};
typedef X509V3_CTX EXTENSION_CONTEXT;

#define CTX_TEST 0x1 /* create syntactically, without the certificates some values need */

/* Operations of X509V3_add1_i2d (flags AND X509V3_ADD_OP_MASK). */
#define X509V3_ADD_OP_MASK 0xfL
/* The operations are numbers, not bits: 3 is a separate operation and not 1 and 2 together. Mask
   the flags first and compare for equality; testing for bit 1 would also match 3 and 5. */
#define X509V3_ADD_DEFAULT 0L
#define X509V3_ADD_APPEND 1L
#define X509V3_ADD_REPLACE 2L
#define X509V3_ADD_REPLACE_EXISTING 3L
#define X509V3_ADD_KEEP_EXISTING 4L
#define X509V3_ADD_DELETE 5L
/* Lies outside X509V3_ADD_OP_MASK, so it can be combined with an operation: 0x12 masked with 0xf
   gives 2, X509V3_ADD_REPLACE, and the silent bit is tested separately. */
#define X509V3_ADD_SILENT 0x10

/* Flags of X509V3_EXT_print and X509V3_extensions_print for values without a method. */
#define X509V3_EXT_UNKNOWN_MASK (0xfL << 16)
/* The choice occupies bits 16 to 19, and zero in that field is the default. The lower 16 bits stay
   clear of it. */
#define X509V3_EXT_DEFAULT 0
#define X509V3_EXT_ERROR_UNKNOWN (1L << 16)
#define X509V3_EXT_PARSE_UNKNOWN (2L << 16)
/* Equals the error and parse values combined (0x30000 = 0x10000 + 0x20000), so apply
   X509V3_EXT_UNKNOWN_MASK and compare the whole field; a single-bit test would take dump for one
   of the others. */
#define X509V3_EXT_DUMP_UNKNOWN (3L << 16)

/* NoticeReference ::= SEQUENCE { organization DisplayText, noticeNumbers SEQUENCE OF INTEGER } */
typedef struct NOTICEREF_st {
  /* DisplayText is a choice of several string types, so this is the general ASN1_STRING and the
     string's own type tells which was encoded. */
  ASN1_STRING *organization;
  PTR_STACK *noticenos; /* of ASN1_INTEGER */
} NOTICEREF;

/* UserNotice ::= SEQUENCE { noticeRef NoticeReference OPTIONAL, explicitText DisplayText OPTIONAL } */
typedef struct USERNOTICE_st {
  /* A null pointer is an absent field, and since both fields are optional both can be null in one
     notice. */
  NOTICEREF *noticeref;
  ASN1_STRING *exptext;
} USERNOTICE;

/* PolicyQualifierInfo: the qualifier field is chosen by pqualid (id-qt-cps, id-qt-unotice). */
typedef struct POLICYQUALINFO_st {
  /* Read this before touching d. The union members share one pointer, so reading or freeing
     through the wrong member treats one record as another; when the id is changed, the value must
     be changed with it. */
  ASN1_OBJECT *pqualid;
  union {
    ASN1_IA5STRING *cpsuri;
    USERNOTICE *usernotice;
    /* Generic form for a qualifier whose id is neither of the two named above. */
    ASN1_TYPE *other;
  } d;
} POLICYQUALINFO;

/* PolicyInformation: one policy with the qualifiers attached to it. */
typedef struct POLICYINFO_st {
  ASN1_OBJECT *policyid;
  PTR_STACK *qualifiers; /* of POLICYQUALINFO, may be null */
} POLICYINFO;

/* This and the other list types are plain aliases of PTR_STACK. The compiler therefore can't tell
   a CERTIFICATEPOLICIES from a POLICY_MAPPINGS or a GENERAL_NAMES, and passing the wrong list
   compiles without complaint. */
typedef PTR_STACK CERTIFICATEPOLICIES; /* of POLICYINFO */

/* States that the issuer treats its own policy as equivalent to one of the subject's domain. Both
   fields have the same type, so swapping them compiles but reverses the mapping. */
typedef struct POLICY_MAPPING_st {
  ASN1_OBJECT *issuerDomainPolicy;
  ASN1_OBJECT *subjectDomainPolicy;
} POLICY_MAPPING;

typedef PTR_STACK POLICY_MAPPINGS; /* of POLICY_MAPPING */

/* Both fields count certificates: how many more may follow in the path before the constraint takes
   effect. */
typedef struct POLICY_CONSTRAINTS_st {
  /* Null and zero differ: null means there is no such constraint, while a present 0 applies at
     once. Test the pointer before reading the number. */
  ASN1_INTEGER *requireExplicitPolicy;
  ASN1_INTEGER *inhibitPolicyMapping;
} POLICY_CONSTRAINTS;

/* PTR_STACK doesn't record what it holds, so these wrappers name the element type for the caller.
   Choose the set that matches the "of ..." note on the list's type or field. */
#define sk_POLICYINFO_num(st) SKM_sk_num(POLICYINFO, (st))
#define sk_POLICYINFO_value(st, i) SKM_sk_value(POLICYINFO, (st), (i))
#define sk_POLICYINFO_push(st, val) SKM_sk_push(POLICYINFO, (st), (val))
/* f is the free function of one element, here POLICYINFO_free; the call releases the elements and
   then the stack. Freeing just the stack would leak its records. */
#define sk_POLICYINFO_pop_free(st, f) SKM_sk_pop_free(POLICYINFO, (st), (f))
#define sk_POLICYQUALINFO_num(st) SKM_sk_num(POLICYQUALINFO, (st))
#define sk_POLICYQUALINFO_value(st, i) SKM_sk_value(POLICYQUALINFO, (st), (i))
#define sk_POLICYQUALINFO_pop_free(st, f) SKM_sk_pop_free(POLICYQUALINFO, (st), (f))
#define sk_POLICY_MAPPING_num(st) SKM_sk_num(POLICY_MAPPING, (st))
#define sk_POLICY_MAPPING_value(st, i) SKM_sk_value(POLICY_MAPPING, (st), (i))
#define sk_POLICY_MAPPING_pop_free(st, f) SKM_sk_pop_free(POLICY_MAPPING, (st), (f))
/* Read access to name/value lists. Entries are added with X509V3_add_value and its relatives, and
   one record is released with X509V3_conf_free. */
#define sk_CONF_ENTRY_num(st) SKM_sk_num(CONF_ENTRY, (st))
#define sk_CONF_ENTRY_value(st, i) SKM_sk_value(CONF_ENTRY, (st), (i))

/* The record types below follow one pattern: the _it function returns the item that describes the
   encoding, _new and _free manage one value, and d2i_ and i2d_ convert from and to DER. */
OV_API const ASN1_ITEM *CERTIFICATEPOLICIES_it(void);
OV_API CERTIFICATEPOLICIES *CERTIFICATEPOLICIES_new(void);
OV_API void CERTIFICATEPOLICIES_free(CERTIFICATEPOLICIES *a);
/* The usual d2i contract: the result is null on failure, and on success it is also stored in *a
   when a isn't null. *in moves forward past the value, so a caller can compare it with the end of
   its buffer to detect trailing bytes. */
OV_API CERTIFICATEPOLICIES *d2i_CERTIFICATEPOLICIES(CERTIFICATEPOLICIES **a,
                                                    const unsigned char **in, long len);
/* The usual i2d contract: the result is the length of the encoding, so check it for a failure
   before using it as a size. When out points to a buffer pointer, that pointer is moved past the
   written bytes; keep the start separately. */
OV_API int i2d_CERTIFICATEPOLICIES(CERTIFICATEPOLICIES *a, unsigned char **out);
OV_API const ASN1_ITEM *POLICYINFO_it(void);
OV_API POLICYINFO *POLICYINFO_new(void);
OV_API void POLICYINFO_free(POLICYINFO *a);
OV_API POLICYINFO *d2i_POLICYINFO(POLICYINFO **a, const unsigned char **in, long len);
OV_API int i2d_POLICYINFO(POLICYINFO *a, unsigned char **out);
OV_API const ASN1_ITEM *POLICYQUALINFO_it(void);
OV_API POLICYQUALINFO *POLICYQUALINFO_new(void);
OV_API void POLICYQUALINFO_free(POLICYQUALINFO *a);
OV_API POLICYQUALINFO *d2i_POLICYQUALINFO(POLICYQUALINFO **a, const unsigned char **in, long len);
OV_API int i2d_POLICYQUALINFO(POLICYQUALINFO *a, unsigned char **out);
OV_API const ASN1_ITEM *USERNOTICE_it(void);
OV_API USERNOTICE *USERNOTICE_new(void);
OV_API void USERNOTICE_free(USERNOTICE *a);
OV_API USERNOTICE *d2i_USERNOTICE(USERNOTICE **a, const unsigned char **in, long len);
OV_API int i2d_USERNOTICE(USERNOTICE *a, unsigned char **out);
OV_API const ASN1_ITEM *NOTICEREF_it(void);
OV_API NOTICEREF *NOTICEREF_new(void);
OV_API void NOTICEREF_free(NOTICEREF *a);
OV_API NOTICEREF *d2i_NOTICEREF(NOTICEREF **a, const unsigned char **in, long len);
OV_API int i2d_NOTICEREF(NOTICEREF *a, unsigned char **out);
/* No d2i or i2d functions are declared for this type, so encoding and decoding go through its
   item. */
OV_API const ASN1_ITEM *POLICY_MAPPING_it(void);
OV_API POLICY_MAPPING *POLICY_MAPPING_new(void);
OV_API void POLICY_MAPPING_free(POLICY_MAPPING *a);
/* Only the item is declared for the list. Release a list held in memory with
   sk_POLICY_MAPPING_pop_free and POLICY_MAPPING_free. */
OV_API const ASN1_ITEM *POLICY_MAPPINGS_it(void);
OV_API const ASN1_ITEM *POLICY_CONSTRAINTS_it(void);
OV_API POLICY_CONSTRAINTS *POLICY_CONSTRAINTS_new(void);
OV_API void POLICY_CONSTRAINTS_free(POLICY_CONSTRAINTS *a);

/* Registry. */
OV_API int X509V3_EXT_add(X509V3_EXT_METHOD *method);
/* No count is passed, so the array itself has to mark its end. A table without its closing entry
   would be read past its last method. */
OV_API int X509V3_EXT_add_list(X509V3_EXT_METHOD *methods);
/* The destination comes first. Both arguments are plain ints, so swapping them compiles and asks
   for the alias in the wrong direction. */
OV_API int X509V3_EXT_add_alias(int nid_to, int nid_from);
/* Releases methods marked X509V3_EXT_DYNAMIC, so a pointer to such a method obtained earlier from
   X509V3_EXT_get or X509V3_EXT_get_nid must not be used afterwards. */
OV_API void X509V3_EXT_cleanup(void);
OV_API int X509V3_add_standard_extensions(void);
/* The method is returned as const because it belongs to the registry; the caller neither changes
   nor frees it. */
OV_API const X509V3_EXT_METHOD *X509V3_EXT_get(X509_EXTENSION *ext);
OV_API const X509V3_EXT_METHOD *X509V3_EXT_get_nid(int nid);
/* The result has no static type: what it points to follows from the extension's nid. Assign it to
   the matching record, for example BASIC_CONSTRAINTS for basicConstraints, and release it with
   that record's own free function. */
OV_API void *X509V3_EXT_d2i(X509_EXTENSION *ext);
/* Works on a list of extensions rather than on one. As with X509V3_EXT_d2i, nid alone fixes the
   type behind the returned pointer, while crit and idx let the call report more than the value. */
OV_API void *X509V3_get_d2i(PTR_STACK *exts, int nid, int *crit, int *idx);
/* value must be the record type that belongs to ext_nid; being a void pointer, it isn't checked by
   the compiler. Note that crit comes before value here, but after it in X509V3_add1_i2d. */
OV_API X509_EXTENSION *X509V3_EXT_i2d(int ext_nid, int crit, void *value);
/* pexts is a pointer to the list pointer so that the call can hand back a list when the caller has
   none yet. flags takes one X509V3_ADD_ operation, optionally with X509V3_ADD_SILENT. */
OV_API int X509V3_add1_i2d(PTR_STACK **pexts, int nid, void *value, int crit,
                           unsigned long flags);
/* This and the two calls below take the same nid, crit and idx as X509V3_get_d2i, but start from a
   certificate, a CRL or a revoked entry instead of a bare list. */
OV_API void *X509_get_ext_d2i(X509 *x, int nid, int *crit, int *idx);
OV_API void *X509_CRL_get_ext_d2i(X509_CRL *x, int nid, int *crit, int *idx);
OV_API void *X509_REVOKED_get_ext_d2i(X509_REVOKED *x, int nid, int *crit, int *idx);
/* The three add1 forms take a value, crit and flags in the order of X509V3_add1_i2d, with the
   owning object in place of the list. */
OV_API int X509_add1_ext_i2d(X509 *x, int nid, void *value, int crit, unsigned long flags);
OV_API int X509_CRL_add1_ext_i2d(X509_CRL *x, int nid, void *value, int crit,
                                 unsigned long flags);
OV_API int X509_REVOKED_add1_ext_i2d(X509_REVOKED *x, int nid, void *value, int crit,
                                     unsigned long flags);

/* Text helpers. Name/value lists are stacks of CONF_ENTRY records. */
OV_API int X509V3_add_value(const char *name, const char *value, PTR_STACK **extlist);
/* Accepts the unsigned data pointer of an ASN.1 string, but no length, so the text has to end in a
   zero byte and an embedded zero would cut it short. */
OV_API int X509V3_add_value_uchar(const char *name, const unsigned char *value,
                                  PTR_STACK **extlist);
OV_API int X509V3_add_value_bool(const char *name, int asn1_bool, PTR_STACK **extlist);
OV_API int X509V3_add_value_bool_nf(const char *name, int asn1_bool, PTR_STACK **extlist);
OV_API int X509V3_add_value_int(const char *name, ASN1_INTEGER *aint, PTR_STACK **extlist);
/* The return value reports whether the text was valid and the boolean itself goes out through the
   pointer. Using the return value as the answer would read a valid FALSE as true. */
OV_API int X509V3_get_value_bool(CONF_ENTRY *value, int *asn1_bool);
/* Here too the return value is only the status; the integer is handed out through aint. */
OV_API int X509V3_get_value_int(CONF_ENTRY *value, ASN1_INTEGER **aint);
/* Releases one record, not a list; for a whole list it is the element function to give to the
   stack's pop_free. */
OV_API void X509V3_conf_free(CONF_ENTRY *val);
OV_API PTR_STACK *X509V3_parse_list(const char *line);
OV_API char *i2s_ASN1_INTEGER(X509V3_EXT_METHOD *method, ASN1_INTEGER *aint);
OV_API char *i2s_ASN1_ENUMERATED(X509V3_EXT_METHOD *method, ASN1_ENUMERATED *aint);
OV_API ASN1_INTEGER *s2i_ASN1_INTEGER(X509V3_EXT_METHOD *method, const char *value);
/* The names of this pair read backwards: this one takes bytes and returns text, and string_to_hex
   takes text and returns bytes. */
OV_API char *hex_to_string(const unsigned char *buffer, long len);
/* The length has to come back through len because the bytes may include zeros, so strlen can't
   find it. Two digits make one byte: 0AFF gives the 2 bytes 0x0A and 0xFF, and an odd number of
   digits has its own reason code. */
OV_API unsigned char *string_to_hex(const char *str, long *len);
OV_API int name_cmp(const char *name, const char *cmp);
/* No buffer size is passed, so ipout must have room for the longest address, 16 bytes for IPv6,
   even when IPv4 text with its 4 bytes is expected. */
OV_API int a2i_ipadd(unsigned char *ipout, const char *ipasc);
OV_API ASN1_OCTET_STRING *a2i_IPADDRESS(const char *ipasc);
OV_API ASN1_OCTET_STRING *a2i_IPADDRESS_NC(const char *ipasc);

/* ==== end of the extension registry section ==== */
/* ---- Value records: names, constraints, key identifiers, usages, proxy information ---- */

/* OtherName { type-id OBJECT, value [0] EXPLICIT ANY }. */
typedef struct otherName_st {
  /* Decides how value is to be read; without knowing this object the value can only be handled as
     an opaque ASN1_TYPE. */
  ASN1_OBJECT *type_id;
  ASN1_TYPE *value;
} OTHERNAME;

/* EDIPartyName { nameAssigner [0] DirectoryString OPTIONAL, partyName [1] DirectoryString }. */
typedef struct EDIPartyName_st {
  /* Null when absent. partyName is the part the syntax requires. */
  ASN1_STRING *nameAssigner;
  ASN1_STRING *partyName;
} EDIPARTYNAME;

/* GeneralName: type selects the member of d. */
#define GEN_OTHERNAME 0
/* The GEN_ numbers equal the context tag numbers of GeneralName in the encoding, so they can't be
   renumbered. A URI, for example, is written with tag byte 0x86, which is 0x80 + 6. */
#define GEN_EMAIL 1
#define GEN_DNS 2
#define GEN_X400 3
#define GEN_DIRNAME 4
#define GEN_EDIPARTY 5
#define GEN_URI 6
#define GEN_IPADD 7
#define GEN_RID 8

typedef struct GENERAL_NAME_st {
  /* Has to agree with the member stored in d, as the value is encoded and released according to
     it. Set both together: a new type over an old pointer would make GENERAL_NAME_free treat the
     value as the wrong record. */
  int type;
  union {
    /* The union members are all pointers, so this one gives the raw pointer when its type doesn't
       matter, as in a test for null. */
    char *ptr;
    OTHERNAME *otherName;
    ASN1_IA5STRING *rfc822Name;
    /* An ASN.1 string carries its own length and can contain zero bytes. Compare names using that
       length; C string functions would stop early and could take a longer name for a shorter one. */
    ASN1_IA5STRING *dNSName;
    ASN1_STRING *x400Address; /* the whole SEQUENCE, kept as received */
    X509_NAME *directoryName;
    EDIPARTYNAME *ediPartyName;
    ASN1_IA5STRING *uniformResourceIdentifier;
    ASN1_OCTET_STRING *iPAddress;
    ASN1_OBJECT *registeredID;
    /* short aliases of the members above */
    ASN1_OCTET_STRING *ip;
    X509_NAME *dirn;
    /* Serves the three types whose value is an IA5String: GEN_EMAIL, GEN_DNS and GEN_URI. */
    ASN1_IA5STRING *ia5;
    ASN1_OBJECT *rid;
    ASN1_TYPE *other;
  } d;
} GENERAL_NAME;

/* GeneralNames: a SEQUENCE OF GENERAL_NAME. */
typedef PTR_STACK GENERAL_NAMES;

/* Starts an empty list without a comparison function, so entries stay in the order in which they
   are pushed. */
#define sk_GENERAL_NAME_new_null() SKM_sk_new_null(GENERAL_NAME)
#define sk_GENERAL_NAME_num(st) SKM_sk_num(GENERAL_NAME, (st))
#define sk_GENERAL_NAME_value(st, i) SKM_sk_value(GENERAL_NAME, (st), (i))
#define sk_GENERAL_NAME_push(st, val) SKM_sk_push(GENERAL_NAME, (st), (val))
#define sk_GENERAL_NAME_pop_free(st, free_func) SKM_sk_pop_free(GENERAL_NAME, (st), (free_func))

/* BasicConstraints { cA BOOLEAN DEFAULT FALSE, pathLenConstraint INTEGER OPTIONAL }. */
typedef struct BASIC_CONSTRAINTS_st {
  /* Test for nonzero, not for 1: DER writes TRUE as 0xFF. FALSE is the default and is left out of
     a DER encoding. */
  int ca;
  /* Null means no limit, which isn't the same as 0. The number counts the intermediate CA
     certificates that may follow: with 0 only an end certificate may come below, with 1 there may
     be one more CA in between. */
  ASN1_INTEGER *pathlen;
} BASIC_CONSTRAINTS;

/* AuthorityKeyIdentifier { keyIdentifier [0], authorityCertIssuer [1], serial [2] }, each
 * optional. */
struct AUTHORITY_KEYID_st {
  /* Null when absent, like the two fields below. This one is compared with the subject key
     identifier of the issuing certificate. */
  ASN1_OCTET_STRING *keyid;
  /* Used together with serial to identify the issuing certificate. The name is therefore that
     certificate's own issuer, not its subject. */
  GENERAL_NAMES *issuer;
  ASN1_INTEGER *serial;
};

/* ExtKeyUsageSyntax: a SEQUENCE OF OBJECT. */
typedef PTR_STACK EXTENDED_KEY_USAGE;

/* ProxyPolicy { policyLanguage OBJECT, policy OCTET STRING OPTIONAL }. */
typedef struct PROXY_POLICY_st {
  /* Determines whether a policy may follow at all: some languages require policy to be absent, and
     there is a reason code for a policy given with such a language. */
  ASN1_OBJECT *policyLanguage;
  ASN1_OCTET_STRING *policy;
} PROXY_POLICY;

/* ProxyCertInfo { pCPathLenConstraint INTEGER OPTIONAL, proxyPolicy ProxyPolicy }. */
typedef struct PROXY_CERT_INFO_EXTENSION_st {
  /* Null means no limit on further proxies, while a present 0 forbids issuing any below this one. */
  ASN1_INTEGER *pcPathLengthConstraint;
  PROXY_POLICY *proxyPolicy;
} PROXY_CERT_INFO_EXTENSION;

OV_API const ASN1_ITEM *OTHERNAME_it(void);
OV_API OTHERNAME *OTHERNAME_new(void);
OV_API void OTHERNAME_free(OTHERNAME *a);
OV_API OTHERNAME *d2i_OTHERNAME(OTHERNAME **a, const unsigned char **in, long len);
OV_API int i2d_OTHERNAME(OTHERNAME *a, unsigned char **out);
OV_API const ASN1_ITEM *EDIPARTYNAME_it(void);
OV_API EDIPARTYNAME *EDIPARTYNAME_new(void);
OV_API void EDIPARTYNAME_free(EDIPARTYNAME *a);
OV_API EDIPARTYNAME *d2i_EDIPARTYNAME(EDIPARTYNAME **a, const unsigned char **in, long len);
OV_API int i2d_EDIPARTYNAME(EDIPARTYNAME *a, unsigned char **out);
OV_API const ASN1_ITEM *GENERAL_NAME_it(void);
OV_API GENERAL_NAME *GENERAL_NAME_new(void);
OV_API void GENERAL_NAME_free(GENERAL_NAME *a);
OV_API GENERAL_NAME *d2i_GENERAL_NAME(GENERAL_NAME **a, const unsigned char **in, long len);
OV_API int i2d_GENERAL_NAME(GENERAL_NAME *a, unsigned char **out);
/* The copy is independent of the original and needs its own GENERAL_NAME_free. */
OV_API GENERAL_NAME *GENERAL_NAME_dup(GENERAL_NAME *a);
OV_API int GENERAL_NAME_cmp(GENERAL_NAME *a, GENERAL_NAME *b);
OV_API const ASN1_ITEM *GENERAL_NAMES_it(void);
OV_API GENERAL_NAMES *GENERAL_NAMES_new(void);
/* Releases the names together with the list. A name that must outlive the list, or that another
   record also owns, has to be a separate copy from GENERAL_NAME_dup. */
OV_API void GENERAL_NAMES_free(GENERAL_NAMES *a);
OV_API GENERAL_NAMES *d2i_GENERAL_NAMES(GENERAL_NAMES **a, const unsigned char **in, long len);
OV_API int i2d_GENERAL_NAMES(GENERAL_NAMES *a, unsigned char **out);
OV_API const ASN1_ITEM *BASIC_CONSTRAINTS_it(void);
OV_API BASIC_CONSTRAINTS *BASIC_CONSTRAINTS_new(void);
OV_API void BASIC_CONSTRAINTS_free(BASIC_CONSTRAINTS *a);
OV_API BASIC_CONSTRAINTS *d2i_BASIC_CONSTRAINTS(BASIC_CONSTRAINTS **a, const unsigned char **in,
                                                long len);
OV_API int i2d_BASIC_CONSTRAINTS(BASIC_CONSTRAINTS *a, unsigned char **out);
OV_API const ASN1_ITEM *AUTHORITY_KEYID_it(void);
OV_API AUTHORITY_KEYID *AUTHORITY_KEYID_new(void);
OV_API void AUTHORITY_KEYID_free(AUTHORITY_KEYID *a);
OV_API AUTHORITY_KEYID *d2i_AUTHORITY_KEYID(AUTHORITY_KEYID **a, const unsigned char **in,
                                            long len);
OV_API int i2d_AUTHORITY_KEYID(AUTHORITY_KEYID *a, unsigned char **out);
OV_API const ASN1_ITEM *EXTENDED_KEY_USAGE_it(void);
OV_API EXTENDED_KEY_USAGE *EXTENDED_KEY_USAGE_new(void);
OV_API void EXTENDED_KEY_USAGE_free(EXTENDED_KEY_USAGE *a);
OV_API EXTENDED_KEY_USAGE *d2i_EXTENDED_KEY_USAGE(EXTENDED_KEY_USAGE **a,
                                                  const unsigned char **in, long len);
OV_API int i2d_EXTENDED_KEY_USAGE(EXTENDED_KEY_USAGE *a, unsigned char **out);
OV_API const ASN1_ITEM *PROXY_POLICY_it(void);
OV_API PROXY_POLICY *PROXY_POLICY_new(void);
OV_API void PROXY_POLICY_free(PROXY_POLICY *a);
OV_API PROXY_POLICY *d2i_PROXY_POLICY(PROXY_POLICY **a, const unsigned char **in, long len);
OV_API int i2d_PROXY_POLICY(PROXY_POLICY *a, unsigned char **out);
OV_API const ASN1_ITEM *PROXY_CERT_INFO_EXTENSION_it(void);
OV_API PROXY_CERT_INFO_EXTENSION *PROXY_CERT_INFO_EXTENSION_new(void);
OV_API void PROXY_CERT_INFO_EXTENSION_free(PROXY_CERT_INFO_EXTENSION *a);
OV_API PROXY_CERT_INFO_EXTENSION *d2i_PROXY_CERT_INFO_EXTENSION(PROXY_CERT_INFO_EXTENSION **a,
                                                                const unsigned char **in,
                                                                long len);
OV_API int i2d_PROXY_CERT_INFO_EXTENSION(PROXY_CERT_INFO_EXTENSION *a, unsigned char **out);


/* ==== Value records of the other built-in extensions, and the functions that turn values into
 * text and back ==== */

/* PrivateKeyUsagePeriod { notBefore [0], notAfter [1] GeneralizedTime OPTIONAL }. */
typedef struct PKEY_USAGE_PERIOD_st {
  /* A null bound leaves that side of the period open. */
  ASN1_GENERALIZEDTIME *notBefore;
  ASN1_GENERALIZEDTIME *notAfter;
} PKEY_USAGE_PERIOD;

/* AccessDescription { accessMethod OBJECT, accessLocation GeneralName }. */
typedef struct ACCESS_DESCRIPTION_st {
  /* Says what is found at location, such as an OCSP responder or the issuer's certificate, so
     check it before using the address. */
  ASN1_OBJECT *method;
  GENERAL_NAME *location;
} ACCESS_DESCRIPTION;
typedef PTR_STACK AUTHORITY_INFO_ACCESS; /* of ACCESS_DESCRIPTION */

/* DistributionPointName: type 0 fullname [0] GeneralNames, 1 relativename [1] RDN. */
typedef struct DIST_POINT_NAME_st {
  /* The values are also the context tags of the two alternatives. As with GENERAL_NAME, this must
     match the member in use, since one is a list of names and the other a list of name entries. */
  int type;
  union {
    GENERAL_NAMES *fullname;
    /* Not a complete name: a single RDN that has to be appended to the name of the CRL issuer to
       get the distribution point's full name. */
    PTR_STACK *relativename; /* of X509_NAME_ENTRY */
  } name;
} DIST_POINT_NAME;

typedef struct DIST_POINT_st {
  /* The three fields are optional and null when absent. Under the standard a point with no name
     here must at least have CRLissuer. */
  DIST_POINT_NAME *distpoint;
  /* Null means the CRL covers all revocation reasons; when present, it covers only the ones whose
     bits are set. */
  ASN1_BIT_STRING *reasons;
  /* Null means the CRL comes from the issuer of the certificate itself. When set, it names a
     different CRL issuer. */
  GENERAL_NAMES *CRLissuer;
} DIST_POINT;
typedef PTR_STACK CRL_DIST_POINTS; /* of DIST_POINT */

/* GeneralSubtree { base GeneralName, minimum [0] INTEGER OPTIONAL, maximum [1] INTEGER OPTIONAL }. */
typedef struct GENERAL_SUBTREE_st {
  GENERAL_NAME *base;
  /* Null when the field was absent, which the standard reads as 0. */
  ASN1_INTEGER *minimum;
  /* Null means no upper bound. */
  ASN1_INTEGER *maximum;
} GENERAL_SUBTREE;

typedef struct NAME_CONSTRAINTS_st {
  /* A null list places no constraint of its kind. When both lists are present, a name that matches
     an excluded subtree is refused even if a permitted one matches too. */
  PTR_STACK *permittedSubtrees; /* of GENERAL_SUBTREE */
  PTR_STACK *excludedSubtrees;  /* of GENERAL_SUBTREE */
} NAME_CONSTRAINTS;

/* Strong extranet: SXNET { version INTEGER, ids SEQUENCE OF SXNETID { zone, user } }. */
typedef struct SXNET_ID_st {
  ASN1_INTEGER *zone;
  ASN1_OCTET_STRING *user;
} SXNETID;
typedef struct SXNET_st {
  ASN1_INTEGER *version;
  /* The zone acts as the key in this list: a second id for a zone already present has its own
     reason code, and the SXNET_get_id functions look up a user by zone. */
  PTR_STACK *ids; /* of SXNETID */
} SXNET;

OV_API const ASN1_ITEM *PKEY_USAGE_PERIOD_it(void);
OV_API PKEY_USAGE_PERIOD *PKEY_USAGE_PERIOD_new(void);
OV_API void PKEY_USAGE_PERIOD_free(PKEY_USAGE_PERIOD *a);
OV_API PKEY_USAGE_PERIOD *d2i_PKEY_USAGE_PERIOD(PKEY_USAGE_PERIOD **a, const unsigned char **in,
                                                long len);
OV_API int i2d_PKEY_USAGE_PERIOD(PKEY_USAGE_PERIOD *a, unsigned char **out);
OV_API const ASN1_ITEM *ACCESS_DESCRIPTION_it(void);
OV_API ACCESS_DESCRIPTION *ACCESS_DESCRIPTION_new(void);
OV_API void ACCESS_DESCRIPTION_free(ACCESS_DESCRIPTION *a);
OV_API ACCESS_DESCRIPTION *d2i_ACCESS_DESCRIPTION(ACCESS_DESCRIPTION **a,
                                                  const unsigned char **in, long len);
OV_API int i2d_ACCESS_DESCRIPTION(ACCESS_DESCRIPTION *a, unsigned char **out);
OV_API int i2a_ACCESS_DESCRIPTION(BIO *bp, ACCESS_DESCRIPTION *a);
OV_API const ASN1_ITEM *AUTHORITY_INFO_ACCESS_it(void);
OV_API AUTHORITY_INFO_ACCESS *AUTHORITY_INFO_ACCESS_new(void);
OV_API void AUTHORITY_INFO_ACCESS_free(AUTHORITY_INFO_ACCESS *a);
OV_API AUTHORITY_INFO_ACCESS *d2i_AUTHORITY_INFO_ACCESS(AUTHORITY_INFO_ACCESS **a,
                                                        const unsigned char **in, long len);
OV_API int i2d_AUTHORITY_INFO_ACCESS(AUTHORITY_INFO_ACCESS *a, unsigned char **out);
OV_API const ASN1_ITEM *DIST_POINT_NAME_it(void);
OV_API DIST_POINT_NAME *DIST_POINT_NAME_new(void);
OV_API void DIST_POINT_NAME_free(DIST_POINT_NAME *a);
OV_API DIST_POINT_NAME *d2i_DIST_POINT_NAME(DIST_POINT_NAME **a, const unsigned char **in,
                                            long len);
OV_API int i2d_DIST_POINT_NAME(DIST_POINT_NAME *a, unsigned char **out);
OV_API const ASN1_ITEM *DIST_POINT_it(void);
OV_API DIST_POINT *DIST_POINT_new(void);
OV_API void DIST_POINT_free(DIST_POINT *a);
OV_API DIST_POINT *d2i_DIST_POINT(DIST_POINT **a, const unsigned char **in, long len);
OV_API int i2d_DIST_POINT(DIST_POINT *a, unsigned char **out);
OV_API const ASN1_ITEM *CRL_DIST_POINTS_it(void);
OV_API CRL_DIST_POINTS *CRL_DIST_POINTS_new(void);
OV_API void CRL_DIST_POINTS_free(CRL_DIST_POINTS *a);
OV_API CRL_DIST_POINTS *d2i_CRL_DIST_POINTS(CRL_DIST_POINTS **a, const unsigned char **in,
                                            long len);
OV_API int i2d_CRL_DIST_POINTS(CRL_DIST_POINTS *a, unsigned char **out);
/* No d2i or i2d functions are declared for this type or for NAME_CONSTRAINTS; both are encoded and
   decoded through their items. */
OV_API const ASN1_ITEM *GENERAL_SUBTREE_it(void);
OV_API GENERAL_SUBTREE *GENERAL_SUBTREE_new(void);
OV_API void GENERAL_SUBTREE_free(GENERAL_SUBTREE *a);
OV_API const ASN1_ITEM *NAME_CONSTRAINTS_it(void);
OV_API NAME_CONSTRAINTS *NAME_CONSTRAINTS_new(void);
OV_API void NAME_CONSTRAINTS_free(NAME_CONSTRAINTS *a);
OV_API const ASN1_ITEM *SXNETID_it(void);
OV_API SXNETID *SXNETID_new(void);
OV_API void SXNETID_free(SXNETID *a);
OV_API SXNETID *d2i_SXNETID(SXNETID **a, const unsigned char **in, long len);
OV_API int i2d_SXNETID(SXNETID *a, unsigned char **out);
OV_API const ASN1_ITEM *SXNET_it(void);
OV_API SXNET *SXNET_new(void);
OV_API void SXNET_free(SXNET *a);
OV_API SXNET *d2i_SXNET(SXNET **a, const unsigned char **in, long len);
OV_API int i2d_SXNET(SXNET *a, unsigned char **out);
/* The three add functions differ in how the zone is given: as text, as an unsigned long or as an
   ASN1_INTEGER. Use the text or integer form for a zone too large for unsigned long. psx is a
   double pointer so that the call can hand back a record when the caller has none. */
OV_API int SXNET_add_id_asc(SXNET **psx, const char *zone, const char *user, int userlen);
OV_API int SXNET_add_id_ulong(SXNET **psx, unsigned long lzone, const char *user, int userlen);
OV_API int SXNET_add_id_INTEGER(SXNET **psx, ASN1_INTEGER *izone, const char *user, int userlen);
/* Lookups for the same three zone forms. */
OV_API ASN1_OCTET_STRING *SXNET_get_id_asc(SXNET *sx, const char *zone);
OV_API ASN1_OCTET_STRING *SXNET_get_id_ulong(SXNET *sx, unsigned long lzone);
OV_API ASN1_OCTET_STRING *SXNET_get_id_INTEGER(SXNET *sx, ASN1_INTEGER *zone);

/* General names as text and from text. */
OV_API PTR_STACK *i2v_GENERAL_NAME(X509V3_EXT_METHOD *method, GENERAL_NAME *gen, PTR_STACK *ret);
/* ret works as in the i2v converter type: pass a list to extend it, and go on with the pointer
   returned. */
OV_API PTR_STACK *i2v_GENERAL_NAMES(X509V3_EXT_METHOD *method, GENERAL_NAMES *gen,
                                    PTR_STACK *ret);
OV_API int GENERAL_NAME_print(BIO *out, GENERAL_NAME *gen);
/* gen_type is one of the GEN_ numbers and settles how value is read, so the same text can give
   different names. out allows an existing record to be filled in. */
OV_API GENERAL_NAME *a2i_GENERAL_NAME(GENERAL_NAME *out, const X509V3_EXT_METHOD *method,
                                      X509V3_CTX *ctx, int gen_type, const char *value,
                                      int is_nc);
OV_API GENERAL_NAME *v2i_GENERAL_NAME(const X509V3_EXT_METHOD *method, X509V3_CTX *ctx,
                                      CONF_ENTRY *cnf);
/* Unlike a2i_GENERAL_NAME it gets no type number; the name in cnf has to supply the type and its
   value the text. It adds out and is_nc to what v2i_GENERAL_NAME takes. */
OV_API GENERAL_NAME *v2i_GENERAL_NAME_ex(GENERAL_NAME *out, const X509V3_EXT_METHOD *method,
                                         X509V3_CTX *ctx, CONF_ENTRY *cnf, int is_nc);
OV_API GENERAL_NAMES *v2i_GENERAL_NAMES(const X509V3_EXT_METHOD *method, X509V3_CTX *ctx,
                                        PTR_STACK *nval);
/* dn_sk is a name/value list, such as the one X509V3_get_section returns. */
OV_API int X509V3_NAME_from_section(X509_NAME *nm, PTR_STACK *dn_sk, unsigned long chtype);
/* The get1 in the name means that the caller owns the result; release it with X509_email_free,
   which takes the whole list. */
OV_API PTR_STACK *X509_get1_email(X509 *x);
OV_API PTR_STACK *X509_REQ_get1_email(X509_REQ *x);
OV_API void X509_email_free(PTR_STACK *sk);

/* Other value converters. */
OV_API char *i2s_ASN1_OCTET_STRING(X509V3_EXT_METHOD *method, ASN1_OCTET_STRING *oct);
OV_API ASN1_OCTET_STRING *s2i_ASN1_OCTET_STRING(X509V3_EXT_METHOD *method, X509V3_CTX *ctx,
                                                const char *str);
/* Needs a method whose usr_data holds the table of enumerated names, unlike a conversion that only
   writes the number. */
OV_API char *i2s_ASN1_ENUMERATED_TABLE(X509V3_EXT_METHOD *method, ASN1_ENUMERATED *aint);

/* Creation from configuration text. */
OV_API X509_EXTENSION *X509V3_EXT_nconf(CONF *conf, X509V3_CTX *ctx, const char *name,
                                        const char *value);
/* Same as X509V3_EXT_nconf, but the extension is chosen by nid, so no name has to be looked up. */
OV_API X509_EXTENSION *X509V3_EXT_nconf_nid(CONF *conf, X509V3_CTX *ctx, int ext_nid,
                                            const char *value);
/* The conf forms take the older LHASH database where the nconf forms take a CONF. The two pointer
   types aren't interchangeable. */
OV_API X509_EXTENSION *X509V3_EXT_conf(LHASH *conf, X509V3_CTX *ctx, const char *name,
                                       const char *value);
OV_API X509_EXTENSION *X509V3_EXT_conf_nid(LHASH *conf, X509V3_CTX *ctx, int ext_nid,
                                           const char *value);
/* Works from a whole section and collects the results in a bare list. The three functions after it
   take a certificate, request or CRL as the target instead. */
OV_API int X509V3_EXT_add_nconf_sk(CONF *conf, X509V3_CTX *ctx, const char *section,
                                   PTR_STACK **sk);
OV_API int X509V3_EXT_add_nconf(CONF *conf, X509V3_CTX *ctx, const char *section, X509 *cert);
OV_API int X509V3_EXT_REQ_add_nconf(CONF *conf, X509V3_CTX *ctx, const char *section,
                                    X509_REQ *req);
OV_API int X509V3_EXT_CRL_add_nconf(CONF *conf, X509V3_CTX *ctx, const char *section,
                                    X509_CRL *crl);
OV_API int X509V3_EXT_add_conf(LHASH *conf, X509V3_CTX *ctx, const char *section, X509 *cert);
OV_API int X509V3_EXT_REQ_add_conf(LHASH *conf, X509V3_CTX *ctx, const char *section,
                                   X509_REQ *req);
OV_API int X509V3_EXT_CRL_add_conf(LHASH *conf, X509V3_CTX *ctx, const char *section,
                                   X509_CRL *crl);
/* Takes no database, so follow it with X509V3_set_nconf or X509V3_set_conf_lhash if a value may
   refer to a section; a lookup without one has its own reason code. */
OV_API void X509V3_set_ctx(X509V3_CTX *ctx, X509 *issuer, X509 *subject, X509_REQ *req,
                           X509_CRL *crl, int flags);
OV_API void X509V3_set_nconf(X509V3_CTX *ctx, CONF *conf);
OV_API void X509V3_set_conf_lhash(X509V3_CTX *ctx, LHASH *lhash);
/* Return the text with X509V3_string_free on the same context, because the release goes through
   that context's own database callbacks. */
OV_API char *X509V3_get_string(X509V3_CTX *ctx, const char *section, const char *name);
/* Pairs with X509V3_section_free in the same way; freeing the list directly would bypass the
   database that supplied it. */
OV_API PTR_STACK *X509V3_get_section(X509V3_CTX *ctx, const char *section);
OV_API void X509V3_string_free(X509V3_CTX *ctx, char *str);
OV_API void X509V3_section_free(X509V3_CTX *ctx, PTR_STACK *section);
/* The generator of ASN1_generate_nconf with the sections of an extension context. */
OV_API ASN1_TYPE *ASN1_generate_v3(const char *str, X509V3_CTX *cnf);

/* Printing. */
OV_API void X509V3_EXT_val_prn(BIO *out, PTR_STACK *val, int indent, int ml);
/* flag is one of the X509V3_EXT_ choices for values without a method. It stands next to indent and
   both are numbers, so swapping them compiles. */
OV_API int X509V3_EXT_print(BIO *out, X509_EXTENSION *ext, unsigned long flag, int indent);
/* flag is an int here and an unsigned long in X509V3_EXT_print; the defined choices go up to
   0x30000 and fit either. */
OV_API int X509V3_EXT_print_fp(FILE *out, X509_EXTENSION *ext, int flag, int indent);
OV_API int X509V3_extensions_print(BIO *out, const char *title, PTR_STACK *exts,
                                   unsigned long flag, int indent);

/* ==== end of the value records and text functions ==== */

/* ---- The cached per-certificate summary (X509.ex_flags and the values beside it) ---- */

#define EXFLAG_BCONS 0x1      /* basicConstraints present */
/* Test this before the KU_ bits. A certificate without keyUsage isn't restricted by it, so missing
   KU_ bits mean a refusal only when this flag is set. The same goes for the next two flags and the
   XKU_ and NS_ bits. */
#define EXFLAG_KUSAGE 0x2     /* keyUsage present */
#define EXFLAG_XKUSAGE 0x4    /* extendedKeyUsage present */
#define EXFLAG_NSCERT 0x8     /* nsCertType present */
#define EXFLAG_CA 0x10        /* basicConstraints says CA */
/* Compares names only and proves nothing about the key; EXFLAG_SS asks for more. */
#define EXFLAG_SI 0x20        /* self-issued: subject equals issuer */
#define EXFLAG_V1 0x40        /* version 1 certificate */
#define EXFLAG_INVALID 0x80   /* an extension is malformed, repeated or contradictory */
/* The other bits mean something only once this one is set. Before that, a clear EXFLAG_CA says
   that nothing has been computed, not that the certificate isn't a CA. */
#define EXFLAG_SET 0x100      /* summary computed */
#define EXFLAG_CRITICAL 0x200 /* a critical extension is not supported */
#define EXFLAG_PROXY 0x400    /* proxy certificate */
/* A bit of its own, so a test for EXFLAG_INVALID alone doesn't see it. */
#define EXFLAG_INVALID_POLICY 0x800
#define EXFLAG_SS 0x2000 /* self-issued, own key identifier matches, may sign certificates */

/* The values follow the bit string layout, where bit 0 is the highest bit of the first byte:
   digitalSignature is bit 0 and gives 0x80, keyCertSign is bit 5 and gives 0x80 >> 5 = 0x04. A
   first byte of 0x06 therefore means certificate and CRL signing. */
#define KU_DIGITAL_SIGNATURE 0x0080
#define KU_NON_REPUDIATION 0x0040
#define KU_KEY_ENCIPHERMENT 0x0020
#define KU_DATA_ENCIPHERMENT 0x0010
#define KU_KEY_AGREEMENT 0x0008
#define KU_KEY_CERT_SIGN 0x0004
#define KU_CRL_SIGN 0x0002
#define KU_ENCIPHER_ONLY 0x0001
/* Bit 8 of the string is the top bit of its second byte. That byte is kept in the upper half of
   the value, so 0x80 becomes 0x8000 and the value needs more than 8 bits. */
#define KU_DECIPHER_ONLY 0x8000

/* Laid out like the key usage bits, highest bit first, but in a single byte. 0x08 has no name
   here. */
#define NS_SSL_CLIENT 0x80
#define NS_SSL_SERVER 0x40
#define NS_SMIME 0x20
#define NS_OBJSIGN 0x10
#define NS_SSL_CA 0x04
#define NS_SMIME_CA 0x02
#define NS_OBJSIGN_CA 0x01
/* Equals 0x07. A nonzero result of the AND means at least one of the CA types is present, not that
   all three are. */
#define NS_ANY_CA (NS_SSL_CA | NS_SMIME_CA | NS_OBJSIGN_CA)

/* These aren't positions in an encoding: the extension is a list of objects, and the summary gives
   each usage named here a bit. Other objects in the list have no bit in this set. */
#define XKU_SSL_SERVER 0x1
#define XKU_SSL_CLIENT 0x2
#define XKU_SMIME 0x4
#define XKU_CODE_SIGN 0x8
#define XKU_SGC 0x10
#define XKU_OCSP_SIGN 0x20
#define XKU_TIMESTAMP 0x40
#define XKU_DVCS 0x80

/* ---- Purposes ---- */

typedef struct x509_purpose_st {
  int purpose;
  /* Unlike purpose, this belongs to the separate set of trust ids. */
  int trust; /* default trust id */
  int flags;
  /* Receives its own table entry first, so one function can serve several purposes and reach
     usr_data through it. The int is the ca argument of X509_check_purpose. The struct tag is used
     because the typedef name doesn't exist yet at this point. */
  int (*check_purpose)(const struct x509_purpose_st *, const X509 *, int);
  char *name;
  /* Short name, the key for X509_PURPOSE_get_by_sname. */
  char *sname;
  void *usr_data;
} X509_PURPOSE;

#define X509_PURPOSE_DYNAMIC 0x1
/* Separate from X509_PURPOSE_DYNAMIC, so a record can carry either mark without the other; 0x3 has
   both. */
#define X509_PURPOSE_DYNAMIC_NAME 0x2

/* Purpose ids start at 1, so 0 is free to mean that no purpose is set. They are ids and not table
   indexes; X509_PURPOSE_get_by_id converts one to the other. */
#define X509_PURPOSE_SSL_CLIENT 1
#define X509_PURPOSE_SSL_SERVER 2
#define X509_PURPOSE_NS_SSL_SERVER 3
#define X509_PURPOSE_SMIME_SIGN 4
#define X509_PURPOSE_SMIME_ENCRYPT 5
#define X509_PURPOSE_CRL_SIGN 6
#define X509_PURPOSE_ANY 7
#define X509_PURPOSE_OCSP_HELPER 8
#define X509_PURPOSE_MIN 1
/* Together with X509_PURPOSE_MIN it bounds the built-in ids, 1 to 8. Adding a built-in purpose
   means raising this as well. */
#define X509_PURPOSE_MAX 8

/* x isn't const because the summary is cached in the certificate itself. ca tells whether the
   certificate is to be checked as a CA or as an end certificate for the purpose. */
OV_API int X509_check_purpose(X509 *x, int id, int ca);
OV_API int X509_check_ca(X509 *x);
/* The issuer comes first. Both arguments have the same type, so a swapped call compiles but asks
   the opposite question. */
OV_API int X509_check_issued(X509 *issuer, X509 *subject);
OV_API int X509_supported_extension(X509_EXTENSION *ex);
OV_API int X509_PURPOSE_set(int *p, int purpose);
OV_API int X509_PURPOSE_get_count(void);
/* Takes a table index from 0 to X509_PURPOSE_get_count() - 1, not a purpose id. The entry stays
   owned by the table. */
OV_API X509_PURPOSE *X509_PURPOSE_get0(int idx);
OV_API int X509_PURPOSE_get_by_sname(const char *sname);
/* Takes an id and returns an index to pass on to X509_PURPOSE_get0; check for a negative result
   first, as an id may have no entry. */
OV_API int X509_PURPOSE_get_by_id(int id);
/* The parameters follow the order of the struct members, with arg going to usr_data and ck being
   the check function. */
OV_API int X509_PURPOSE_add(int id, int trust, int flags,
                            int (*ck)(const X509_PURPOSE *, const X509 *, int),
                            const char *name, const char *sname, void *arg);
OV_API char *X509_PURPOSE_get0_name(X509_PURPOSE *xp);
OV_API char *X509_PURPOSE_get0_sname(X509_PURPOSE *xp);
OV_API int X509_PURPOSE_get_trust(X509_PURPOSE *xp);
OV_API int X509_PURPOSE_get_id(X509_PURPOSE *xp);
/* Entries added at run time don't survive this, so drop pointers obtained from X509_PURPOSE_get0
   before calling it. */
OV_API void X509_PURPOSE_cleanup(void);

/* Function codes: 100-199 extension registry, values and configuration; 200-249 summary,
 * purposes and signing helpers; 250-299 policy tree. */
#define X509V3_F_X509V3_EXT_ADD 104
/* The numbers aren't in order and have gaps, so look through the whole list before choosing one
   for a new function. Function and reason codes are counted separately: 100 is this function and
   also X509V3_R_BN_DEC2BN_ERROR. */
#define X509V3_F_S2I_ASN1_IA5STRING 100
#define X509V3_F_V2I_ASN1_BIT_STRING 101
#define X509V3_F_V2I_BASIC_CONSTRAINTS 102
#define X509V3_F_V2I_EXTENDED_KEY_USAGE 103
#define X509V3_F_X509V3_ADD_VALUE 105
#define X509V3_F_X509V3_EXT_ADD_ALIAS 106
#define X509V3_F_S2I_ASN1_INTEGER 108
#define X509V3_F_X509V3_PARSE_LIST 109
#define X509V3_F_X509V3_GET_VALUE_BOOL 110
#define X509V3_F_HEX_TO_STRING 111
#define X509V3_F_S2I_ASN1_OCTET_STRING 112
#define X509V3_F_STRING_TO_HEX 113
#define X509V3_F_S2I_SKEY_ID 115
#define X509V3_F_V3_GENERIC_EXTENSION 116
#define X509V3_F_V2I_GENERAL_NAME_EX 117
#define X509V3_F_V2I_GENERAL_NAMES 118
#define X509V3_F_V2I_AUTHORITY_KEYID 119
#define X509V3_F_I2S_ASN1_INTEGER 120
#define X509V3_F_I2S_ASN1_ENUMERATED 121
#define X509V3_F_COPY_EMAIL 122
#define X509V3_F_COPY_ISSUER 123
#define X509V3_F_SXNET_ADD_ID_ASC 125
#define X509V3_F_SXNET_ADD_ID_INTEGER 126
#define X509V3_F_SXNET_ADD_ID_ULONG 127
#define X509V3_F_SXNET_GET_ID_ASC 128
#define X509V3_F_SXNET_GET_ID_ULONG 129
#define X509V3_F_R2I_CERTPOL 130
#define X509V3_F_POLICY_SECTION 131
#define X509V3_F_NOTICE_SECTION 132
#define X509V3_F_NREF_NOS 133
#define X509V3_F_V2I_CRLD 134
#define X509V3_F_DO_EXT_I2D 135
#define X509V3_F_X509V3_EXT_I2D 136
#define X509V3_F_V2I_AUTHORITY_INFO_ACCESS 139
#define X509V3_F_X509V3_ADD1_I2D 140
#define X509V3_F_X509V3_GET_SECTION 142
#define X509V3_F_X509V3_GET_STRING 143
#define X509V3_F_DO_DIRNAME 144
#define X509V3_F_V2I_POLICY_MAPPINGS 145
#define X509V3_F_V2I_POLICY_CONSTRAINTS 146
#define X509V3_F_V2I_NAME_CONSTRAINTS 147
#define X509V3_F_PROCESS_PCI_VALUE 150
#define X509V3_F_DO_EXT_NCONF 151
#define X509V3_F_X509V3_EXT_NCONF 152
#define X509V3_F_R2I_PCI 155
#define X509V3_F_A2I_GENERAL_NAME 164
#define X509V3_F_X509V3_EXT_ADD_LIST 166
#define X509V3_F_X509V3_GET_VALUE_INT 167
/* policy tree */
#define X509V3_F_POLICY_CACHE_SET 250
/* Policy tree codes start at 250, in line with the ranges given above the function codes. */
#define X509V3_F_POLICY_DATA_NEW 251
#define X509V3_F_LEVEL_ADD_NODE 252
#define X509V3_F_X509_POLICY_CHECK 253

/* Reason codes: the same ranges. */
#define X509V3_R_EXTENSION_NOT_FOUND 102
#define X509V3_R_BN_DEC2BN_ERROR 100
#define X509V3_R_BN_TO_ASN1_INTEGER_ERROR 101
#define X509V3_R_EXTENSION_SETTING_NOT_SUPPORTED 103
#define X509V3_R_INVALID_BOOLEAN_STRING 104
#define X509V3_R_INVALID_EXTENSION_STRING 105
#define X509V3_R_INVALID_NAME 106
#define X509V3_R_INVALID_NULL_ARGUMENT 107
#define X509V3_R_INVALID_NULL_NAME 108
#define X509V3_R_INVALID_NULL_VALUE 109
#define X509V3_R_INVALID_OBJECT_IDENTIFIER 110
#define X509V3_R_UNKNOWN_BIT_STRING_ARGUMENT 111
#define X509V3_R_ODD_NUMBER_OF_DIGITS 112
#define X509V3_R_ILLEGAL_HEX_DIGIT 113
#define X509V3_R_NO_PUBLIC_KEY 114
#define X509V3_R_EXTENSION_NAME_ERROR 115
#define X509V3_R_EXTENSION_VALUE_ERROR 116
#define X509V3_R_UNSUPPORTED_OPTION 117
#define X509V3_R_BAD_IP_ADDRESS 118
#define X509V3_R_BAD_OBJECT 119
#define X509V3_R_UNKNOWN_OPTION 120
#define X509V3_R_NO_ISSUER_CERTIFICATE 121
#define X509V3_R_UNABLE_TO_GET_ISSUER_DETAILS 122
#define X509V3_R_UNABLE_TO_GET_ISSUER_KEYID 123
#define X509V3_R_MISSING_VALUE 124
#define X509V3_R_NO_SUBJECT_DETAILS 125
#define X509V3_R_ISSUER_DECODE_ERROR 126
#define X509V3_R_NO_ISSUER_DETAILS 127
#define X509V3_R_ERROR_IN_EXTENSION 128
#define X509V3_R_UNKNOWN_EXTENSION 129
#define X509V3_R_UNKNOWN_EXTENSION_NAME 130
#define X509V3_R_ERROR_CONVERTING_ZONE 131
#define X509V3_R_USER_TOO_LONG 132
#define X509V3_R_DUPLICATE_ZONE_ID 133
#define X509V3_R_INVALID_POLICY_IDENTIFIER 134
#define X509V3_R_INVALID_SECTION 135
#define X509V3_R_NO_CONFIG_DATABASE 136
#define X509V3_R_EXPECTED_A_SECTION_NAME 137
#define X509V3_R_INVALID_OPTION 138
#define X509V3_R_NO_POLICY_IDENTIFIER 139
#define X509V3_R_INVALID_NUMBER 140
#define X509V3_R_INVALID_NUMBERS 141
#define X509V3_R_NEED_ORGANIZATION_AND_NUMBERS 142
#define X509V3_R_INVALID_SYNTAX 143
#define X509V3_R_ERROR_CREATING_EXTENSION 144
#define X509V3_R_EXTENSION_EXISTS 145
#define X509V3_R_OTHERNAME_ERROR 147
#define X509V3_R_OPERATION_NOT_DEFINED 148
#define X509V3_R_DIRNAME_ERROR 149
#define X509V3_R_SECTION_NOT_FOUND 150
#define X509V3_R_ILLEGAL_EMPTY_EXTENSION 151
#define X509V3_R_INVALID_PROXY_POLICY_SETTING 153
#define X509V3_R_NO_PROXY_CERT_POLICY_LANGUAGE_DEFINED 154
#define X509V3_R_POLICY_LANGUAGE_ALREADY_DEFINED 155
#define X509V3_R_POLICY_PATH_LENGTH 156
#define X509V3_R_POLICY_PATH_LENGTH_ALREADY_DEFINED 157
#define X509V3_R_POLICY_SYNTAX_NOT_CURRENTLY_SUPPORTED 158
#define X509V3_R_POLICY_WHEN_PROXY_LANGUAGE_REQUIRES_NO_POLICY 159
#define X509V3_R_UNSUPPORTED_TYPE 160
/* This and the next line are function codes although they stand among the reason codes, so 200
   here doesn't clash with X509V3_R_INVALID_PURPOSE. */
#define X509V3_F_X509_PURPOSE_SET 200
#define X509V3_F_X509_PURPOSE_ADD 201
#define X509V3_R_INVALID_PURPOSE 200
/* policy tree */
#define X509V3_R_POLICY_TREE_TOO_LARGE 250

/* The certificate policy tree (verification with policy checking). Chain order: the target
 * first, the trust anchor last; policies: acceptable policy objects, null for any. Results of
 * X509_policy_check: 1 accepted (*ptree may be null), 0 failure (error queued), -1 a
 * certificate's policy extensions are invalid, -2 an explicit policy is required and none is
 * acceptable. */
OV_API int X509_policy_check(X509_POLICY_TREE **ptree, int *pexplicit_policy, PTR_STACK *certs,
                             PTR_STACK *policy_oids, unsigned int flags);
/* Releases the levels and nodes along with the tree, so pointers obtained through the get0
   functions below end with it. */
OV_API void X509_policy_tree_free(X509_POLICY_TREE *tree);
/* Gives the bound for the index of X509_policy_tree_get0_level. An accepted chain may have no tree
   at all, so check the pointer from X509_policy_check before walking it. */
OV_API int X509_policy_tree_level_count(const X509_POLICY_TREE *tree);
OV_API X509_POLICY_LEVEL *X509_policy_tree_get0_level(const X509_POLICY_TREE *tree, int i);
OV_API PTR_STACK *X509_policy_tree_get0_policies(const X509_POLICY_TREE *tree);
/* Like the other get0 results, this list belongs to the tree: the caller must not free it or its
   nodes. */
OV_API PTR_STACK *X509_policy_tree_get0_user_policies(const X509_POLICY_TREE *tree);
OV_API int X509_policy_level_node_count(X509_POLICY_LEVEL *level);
/* i runs from 0 to X509_policy_level_node_count() - 1 within this level only; each level has its
   own count. */
OV_API X509_POLICY_NODE *X509_policy_level_get0_node(X509_POLICY_LEVEL *level, int i);
OV_API const ASN1_OBJECT *X509_policy_node_get0_policy(const X509_POLICY_NODE *node);
OV_API PTR_STACK *X509_policy_node_get0_qualifiers(const X509_POLICY_NODE *node);
/* Following this from a node leads up through the levels towards the root, which has no parent, so
   a loop has to stop at null. */
OV_API const X509_POLICY_NODE *X509_policy_node_get0_parent(const X509_POLICY_NODE *node);
/* END policy tree */

#ifdef __cplusplus
}
#endif

#endif /* ORVANE_X509V3_H */
