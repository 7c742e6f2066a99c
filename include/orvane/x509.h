/* include/orvane/x509.h: the X.509 data model: certificates, names, algorithm identifiers and
 * the records they are built from, with the PKCS#5 parameter records that travel inside
 * algorithm identifiers. */
#ifndef ORVANE_X509_H
#define ORVANE_X509_H

#include <orvane/ovconf.h>
#include <orvane/types.h>
#include <orvane/asn1.h>
#include <orvane/safestack.h>
#include <orvane/evp.h> /* EVP_CIPHER_INFO */
#include <stddef.h>
#include <stdio.h>

#ifdef __cplusplus
extern "C" {
#endif

/* BEGIN evp-pieces */
/* AlgorithmIdentifier: an object and optional parameters. */
struct X509_algor_st {
  ASN1_OBJECT *algorithm;
  ASN1_TYPE *parameter;
};

OV_API const ASN1_ITEM *X509_ALGOR_it(void);
OV_API X509_ALGOR *X509_ALGOR_new(void);
OV_API void X509_ALGOR_free(X509_ALGOR *a);
OV_API X509_ALGOR *d2i_X509_ALGOR(X509_ALGOR **a, const unsigned char **in, long len);
OV_API int i2d_X509_ALGOR(X509_ALGOR *a, unsigned char **out);
OV_API X509_ALGOR *X509_ALGOR_dup(X509_ALGOR *a);

/* PKCS#5 v1.5 PBEParameter { salt OCTET STRING, iterationCount INTEGER }. A missing count is
 * accepted on input and means 1. */
struct PBEPARAM_st {
  ASN1_OCTET_STRING *salt;
  ASN1_INTEGER *iter;
};
/* PKCS#5 v2.0 PBES2-params { keyDerivationFunc, encryptionScheme }. */
struct PBE2PARAM_st {
  X509_ALGOR *keyfunc;
  X509_ALGOR *encryption;
};
/* PBKDF2-params { salt, iterationCount, keyLength OPTIONAL, prf DEFAULT hmacWithSHA1 }. */
struct PBKDF2PARAM_st {
  ASN1_TYPE *salt;
  ASN1_INTEGER *iter;
  ASN1_INTEGER *keylength;
  X509_ALGOR *prf;
};

OV_API const ASN1_ITEM *PBEPARAM_it(void);
OV_API PBEPARAM *PBEPARAM_new(void);
OV_API void PBEPARAM_free(PBEPARAM *a);
OV_API PBEPARAM *d2i_PBEPARAM(PBEPARAM **a, const unsigned char **in, long len);
OV_API int i2d_PBEPARAM(PBEPARAM *a, unsigned char **out);
OV_API const ASN1_ITEM *PBE2PARAM_it(void);
OV_API PBE2PARAM *PBE2PARAM_new(void);
OV_API void PBE2PARAM_free(PBE2PARAM *a);
OV_API PBE2PARAM *d2i_PBE2PARAM(PBE2PARAM **a, const unsigned char **in, long len);
OV_API int i2d_PBE2PARAM(PBE2PARAM *a, unsigned char **out);
OV_API const ASN1_ITEM *PBKDF2PARAM_it(void);
OV_API PBKDF2PARAM *PBKDF2PARAM_new(void);
OV_API void PBKDF2PARAM_free(PBKDF2PARAM *a);
OV_API PBKDF2PARAM *d2i_PBKDF2PARAM(PBKDF2PARAM **a, const unsigned char **in, long len);
OV_API int i2d_PBKDF2PARAM(PBKDF2PARAM *a, unsigned char **out);

/* AlgorithmIdentifiers of password-based encryption: PKCS#5 v1.5 / PKCS#12 algorithms (alg is
 * their NID) and PBES2 with PBKDF2 and the given cipher. iter <= 0 and saltlen <= 0 take the
 * defaults; a null salt is random. */
#define PKCS5_SALT_LEN 8
#define PKCS5_DEFAULT_ITER 2048
OV_API X509_ALGOR *PKCS5_pbe_set(int alg, int iter, unsigned char *salt, int saltlen);
OV_API X509_ALGOR *PKCS5_pbe2_set(const EVP_CIPHER *cipher, int iter, unsigned char *salt,
                                  int saltlen);
/* END evp-pieces */

/* BEGIN rsa-pieces */
/* DigestInfo: a digest with its algorithm (PKCS#1 signatures, PKCS#8 encrypted keys). */
typedef struct X509_sig_st X509_SIG;
struct X509_sig_st {
  X509_ALGOR *algor;
  ASN1_OCTET_STRING *digest;
};

OV_API const ASN1_ITEM *X509_SIG_it(void);
OV_API X509_SIG *X509_SIG_new(void);
OV_API void X509_SIG_free(X509_SIG *a);
OV_API X509_SIG *d2i_X509_SIG(X509_SIG **a, const unsigned char **in, long len);
OV_API int i2d_X509_SIG(X509_SIG *a, unsigned char **out);
/* END rsa-pieces */
/* BEGIN datamodel */
/* Validity { notBefore Time, notAfter Time }. */
struct X509_val_st {
  ASN1_TIME *notBefore;
  ASN1_TIME *notAfter;
};

/* SubjectPublicKeyInfo. pkey caches the decoded key; it is released with the record. */
struct X509_pubkey_st {
  X509_ALGOR *algor;
  ASN1_BIT_STRING *public_key;
  struct evp_pkey_st *pkey;
};

/* One AttributeTypeAndValue; set is the index of the RDN it belongs to. */
struct X509_name_entry_st {
  ASN1_OBJECT *object;
  ASN1_STRING *value;
  int set;
};

/* A distinguished name: the entries of every RDN in encoding order, the DER form (kept from
 * decoding, or rebuilt when modified is set) and a hash field. */
struct X509_name_st {
  PTR_STACK *entries; /* of X509_NAME_ENTRY */
  int modified;
  BUF_MEM *bytes;
  unsigned long hash;
};

/* Extension { extnID, critical BOOLEAN DEFAULT FALSE, extnValue OCTET STRING }. critical is -1
 * when absent. */
struct X509_extension_st {
  ASN1_OBJECT *object;
  ASN1_BOOLEAN critical;
  ASN1_OCTET_STRING *value;
};

/* Attribute { type, values SET OF ANY }; single marks the legacy form with one bare value. */
struct x509_attributes_st {
  ASN1_OBJECT *object;
  int single;
  union {
    char *ptr;
    PTR_STACK *set; /* of ASN1_TYPE */
    ASN1_TYPE *single;
  } value;
};

struct x509_cinf_st {
  ASN1_INTEGER *version; /* absent means v1 (0) */
  ASN1_INTEGER *serialNumber;
  X509_ALGOR *signature;
  X509_NAME *issuer;
  X509_VAL *validity;
  X509_NAME *subject;
  X509_PUBKEY *key;
  ASN1_BIT_STRING *issuerUID;
  ASN1_BIT_STRING *subjectUID;
  PTR_STACK *extensions; /* of X509_EXTENSION */
  ASN1_CACHED_ENCODING enc; /* received encoding, re-emitted until modified */
};

/* Trust settings carried after a certificate in the trusted-certificate forms. */
struct x509_cert_aux_st {
  PTR_STACK *trust;  /* of ASN1_OBJECT: uses trusted */
  PTR_STACK *reject; /* of ASN1_OBJECT: uses rejected */
  ASN1_UTF8STRING *alias;
  ASN1_OCTET_STRING *keyid;
  PTR_STACK *other; /* of X509_ALGOR */
};

/* A certificate: the three encoded fields, then the state kept beside them. The extension
 * values (pathlen to sha1_hash) are filled once, on demand, by the extension code. */
struct x509_st {
  X509_CINF *cert_info;
  X509_ALGOR *sig_alg;
  ASN1_BIT_STRING *signature;
  int valid;
  int references;
  char *name; /* subject as one-line text */
  CRYPTO_EX_SLOTS ex_data;
  long ex_pathlen;
  long ex_pcpathlen;
  unsigned long ex_flags;
  unsigned long ex_kusage;
  unsigned long ex_xkusage;
  unsigned long ex_nscert;
  ASN1_OCTET_STRING *skid;
  AUTHORITY_KEYID *akid;
  X509_POLICY_CACHE *policy_cache;
  unsigned char sha1_hash[20]; /* SHA-1 of the whole encoding */
  X509_CERT_AUX *aux;
};

/* CertificatePair { forward [0] Certificate OPTIONAL, reverse [1] Certificate OPTIONAL }. */
struct x509_cert_pair_st {
  X509 *forward;
  X509 *reverse;
};

/* One revoked certificate; sequence is its position after X509_CRL_sort. */
struct x509_revoked_st {
  ASN1_INTEGER *serialNumber;
  ASN1_TIME *revocationDate;
  PTR_STACK *extensions; /* of X509_EXTENSION */
  int sequence;
};

/* TBSCertList; re-emits its received encoding until modified. */
struct X509_crl_info_st {
  ASN1_INTEGER *version;
  X509_ALGOR *sig_alg;
  X509_NAME *issuer;
  ASN1_TIME *lastUpdate;
  ASN1_TIME *nextUpdate;
  PTR_STACK *revoked;    /* of X509_REVOKED, compared by serial number */
  PTR_STACK *extensions; /* of X509_EXTENSION */
  ASN1_CACHED_ENCODING enc;
};

struct X509_crl_st {
  X509_CRL_INFO *crl;
  X509_ALGOR *sig_alg;
  ASN1_BIT_STRING *signature;
  int references;
};

/* CertificationRequestInfo; re-emits its received encoding until modified. */
struct X509_req_info_st {
  ASN1_CACHED_ENCODING enc;
  ASN1_INTEGER *version;
  X509_NAME *subject;
  X509_PUBKEY *pubkey;
  PTR_STACK *attributes; /* of X509_ATTRIBUTE */
};

struct X509_req_st {
  X509_REQ_INFO *req_info;
  X509_ALGOR *sig_alg;
  ASN1_BIT_STRING *signature;
  int references;
};

/* PublicKeyAndChallenge and SignedPublicKeyAndChallenge (Netscape SPKAC). */
struct Netscape_spkac_st {
  X509_PUBKEY *pubkey;
  ASN1_IA5STRING *challenge;
};
struct Netscape_spki_st {
  NETSCAPE_SPKAC *spkac;
  X509_ALGOR *sig_algor;
  ASN1_BIT_STRING *signature;
};

/* Typed stacks. */
#define sk_X509_new_null() SKM_sk_new_null(X509)
#define sk_X509_num(st) SKM_sk_num(X509, (st))
#define sk_X509_value(st, i) SKM_sk_value(X509, (st), (i))
#define sk_X509_push(st, val) SKM_sk_push(X509, (st), (val))
#define sk_X509_free(st) SKM_sk_free(X509, (st))
#define sk_X509_pop_free(st, free_func) SKM_sk_pop_free(X509, (st), (free_func))
#define sk_X509_NAME_ENTRY_num(st) SKM_sk_num(X509_NAME_ENTRY, (st))
#define sk_X509_NAME_ENTRY_value(st, i) SKM_sk_value(X509_NAME_ENTRY, (st), (i))
#define sk_X509_EXTENSION_new_null() SKM_sk_new_null(X509_EXTENSION)
#define sk_X509_EXTENSION_num(st) SKM_sk_num(X509_EXTENSION, (st))
#define sk_X509_EXTENSION_value(st, i) SKM_sk_value(X509_EXTENSION, (st), (i))
#define sk_X509_EXTENSION_push(st, val) SKM_sk_push(X509_EXTENSION, (st), (val))
#define sk_X509_EXTENSION_pop_free(st, free_func) SKM_sk_pop_free(X509_EXTENSION, (st), (free_func))
#define sk_X509_ATTRIBUTE_num(st) SKM_sk_num(X509_ATTRIBUTE, (st))
#define sk_X509_ATTRIBUTE_value(st, i) SKM_sk_value(X509_ATTRIBUTE, (st), (i))
#define sk_X509_REVOKED_num(st) SKM_sk_num(X509_REVOKED, (st))
#define sk_X509_REVOKED_value(st, i) SKM_sk_value(X509_REVOKED, (st), (i))
#define sk_X509_REVOKED_find(st, val) SKM_sk_find(X509_REVOKED, (st), (val))

/* Field access written as macros. */
#define X509_get_version(x) ASN1_INTEGER_get((x)->cert_info->version)
#define X509_get_notBefore(x) ((x)->cert_info->validity->notBefore)
#define X509_get_notAfter(x) ((x)->cert_info->validity->notAfter)
#define X509_REQ_get_version(x) ASN1_INTEGER_get((x)->req_info->version)
#define X509_REQ_get_subject_name(x) ((x)->req_info->subject)
#define X509_CRL_get_version(x) ASN1_INTEGER_get((x)->crl->version)
#define X509_CRL_get_lastUpdate(x) ((x)->crl->lastUpdate)
#define X509_CRL_get_nextUpdate(x) ((x)->crl->nextUpdate)
#define X509_CRL_get_issuer(x) ((x)->crl->issuer)
#define X509_CRL_get_REVOKED(x) ((x)->crl->revoked)
#define X509_name_cmp(a, b) X509_NAME_cmp((a), (b))

/* Records: item, new, free, d2i, i2d (and dup where it exists). */
OV_API const ASN1_ITEM *X509_VAL_it(void);
OV_API X509_VAL *X509_VAL_new(void);
OV_API void X509_VAL_free(X509_VAL *a);
OV_API X509_VAL *d2i_X509_VAL(X509_VAL **a, const unsigned char **in, long len);
OV_API int i2d_X509_VAL(X509_VAL *a, unsigned char **out);
OV_API const ASN1_ITEM *X509_PUBKEY_it(void);
OV_API X509_PUBKEY *X509_PUBKEY_new(void);
OV_API void X509_PUBKEY_free(X509_PUBKEY *a);
OV_API X509_PUBKEY *d2i_X509_PUBKEY(X509_PUBKEY **a, const unsigned char **in, long len);
OV_API int i2d_X509_PUBKEY(X509_PUBKEY *a, unsigned char **out);
OV_API const ASN1_ITEM *X509_NAME_ENTRY_it(void);
OV_API X509_NAME_ENTRY *X509_NAME_ENTRY_new(void);
OV_API void X509_NAME_ENTRY_free(X509_NAME_ENTRY *a);
OV_API X509_NAME_ENTRY *d2i_X509_NAME_ENTRY(X509_NAME_ENTRY **a, const unsigned char **in,
                                            long len);
OV_API int i2d_X509_NAME_ENTRY(X509_NAME_ENTRY *a, unsigned char **out);
OV_API X509_NAME_ENTRY *X509_NAME_ENTRY_dup(X509_NAME_ENTRY *a);
OV_API const ASN1_ITEM *X509_NAME_it(void);
OV_API X509_NAME *X509_NAME_new(void);
OV_API void X509_NAME_free(X509_NAME *a);
OV_API X509_NAME *d2i_X509_NAME(X509_NAME **a, const unsigned char **in, long len);
OV_API int i2d_X509_NAME(X509_NAME *a, unsigned char **out);
OV_API X509_NAME *X509_NAME_dup(X509_NAME *a);
OV_API const ASN1_ITEM *X509_EXTENSION_it(void);
OV_API X509_EXTENSION *X509_EXTENSION_new(void);
OV_API void X509_EXTENSION_free(X509_EXTENSION *a);
OV_API X509_EXTENSION *d2i_X509_EXTENSION(X509_EXTENSION **a, const unsigned char **in,
                                          long len);
OV_API int i2d_X509_EXTENSION(X509_EXTENSION *a, unsigned char **out);
OV_API X509_EXTENSION *X509_EXTENSION_dup(X509_EXTENSION *a);
/* A SEQUENCE OF Extension on its own (the value of the extension-request attribute). */
OV_API const ASN1_ITEM *X509_EXTENSIONS_it(void);
OV_API PTR_STACK *d2i_X509_EXTENSIONS(PTR_STACK **a, const unsigned char **in, long len);
OV_API int i2d_X509_EXTENSIONS(PTR_STACK *a, unsigned char **out);
OV_API const ASN1_ITEM *X509_ATTRIBUTE_it(void);
OV_API X509_ATTRIBUTE *X509_ATTRIBUTE_new(void);
OV_API void X509_ATTRIBUTE_free(X509_ATTRIBUTE *a);
OV_API X509_ATTRIBUTE *d2i_X509_ATTRIBUTE(X509_ATTRIBUTE **a, const unsigned char **in,
                                          long len);
OV_API int i2d_X509_ATTRIBUTE(X509_ATTRIBUTE *a, unsigned char **out);
OV_API X509_ATTRIBUTE *X509_ATTRIBUTE_dup(X509_ATTRIBUTE *a);
OV_API const ASN1_ITEM *X509_CINF_it(void);
OV_API X509_CINF *X509_CINF_new(void);
OV_API void X509_CINF_free(X509_CINF *a);
OV_API X509_CINF *d2i_X509_CINF(X509_CINF **a, const unsigned char **in, long len);
OV_API int i2d_X509_CINF(X509_CINF *a, unsigned char **out);
OV_API const ASN1_ITEM *X509_it(void);
OV_API X509 *X509_new(void);
OV_API void X509_free(X509 *a);
OV_API X509 *d2i_X509(X509 **a, const unsigned char **in, long len);
OV_API int i2d_X509(X509 *a, unsigned char **out);
OV_API X509 *X509_dup(X509 *a);
OV_API const ASN1_ITEM *X509_CERT_AUX_it(void);
OV_API X509_CERT_AUX *X509_CERT_AUX_new(void);
OV_API void X509_CERT_AUX_free(X509_CERT_AUX *a);
OV_API X509_CERT_AUX *d2i_X509_CERT_AUX(X509_CERT_AUX **a, const unsigned char **in, long len);
OV_API int i2d_X509_CERT_AUX(X509_CERT_AUX *a, unsigned char **out);
OV_API X509 *d2i_X509_AUX(X509 **a, const unsigned char **in, long len);
OV_API int i2d_X509_AUX(X509 *a, unsigned char **out);
OV_API const ASN1_ITEM *X509_CERT_PAIR_it(void);
OV_API X509_CERT_PAIR *X509_CERT_PAIR_new(void);
OV_API void X509_CERT_PAIR_free(X509_CERT_PAIR *a);
OV_API X509_CERT_PAIR *d2i_X509_CERT_PAIR(X509_CERT_PAIR **a, const unsigned char **in,
                                          long len);
OV_API int i2d_X509_CERT_PAIR(X509_CERT_PAIR *a, unsigned char **out);
OV_API const ASN1_ITEM *X509_REVOKED_it(void);
OV_API X509_REVOKED *X509_REVOKED_new(void);
OV_API void X509_REVOKED_free(X509_REVOKED *a);
OV_API X509_REVOKED *d2i_X509_REVOKED(X509_REVOKED **a, const unsigned char **in, long len);
OV_API int i2d_X509_REVOKED(X509_REVOKED *a, unsigned char **out);
OV_API const ASN1_ITEM *X509_CRL_INFO_it(void);
OV_API X509_CRL_INFO *X509_CRL_INFO_new(void);
OV_API void X509_CRL_INFO_free(X509_CRL_INFO *a);
OV_API X509_CRL_INFO *d2i_X509_CRL_INFO(X509_CRL_INFO **a, const unsigned char **in, long len);
OV_API int i2d_X509_CRL_INFO(X509_CRL_INFO *a, unsigned char **out);
OV_API const ASN1_ITEM *X509_CRL_it(void);
OV_API X509_CRL *X509_CRL_new(void);
OV_API void X509_CRL_free(X509_CRL *a);
OV_API X509_CRL *d2i_X509_CRL(X509_CRL **a, const unsigned char **in, long len);
OV_API int i2d_X509_CRL(X509_CRL *a, unsigned char **out);
OV_API X509_CRL *X509_CRL_dup(X509_CRL *a);
OV_API const ASN1_ITEM *X509_REQ_INFO_it(void);
OV_API X509_REQ_INFO *X509_REQ_INFO_new(void);
OV_API void X509_REQ_INFO_free(X509_REQ_INFO *a);
OV_API X509_REQ_INFO *d2i_X509_REQ_INFO(X509_REQ_INFO **a, const unsigned char **in, long len);
OV_API int i2d_X509_REQ_INFO(X509_REQ_INFO *a, unsigned char **out);
OV_API const ASN1_ITEM *X509_REQ_it(void);
OV_API X509_REQ *X509_REQ_new(void);
OV_API void X509_REQ_free(X509_REQ *a);
OV_API X509_REQ *d2i_X509_REQ(X509_REQ **a, const unsigned char **in, long len);
OV_API int i2d_X509_REQ(X509_REQ *a, unsigned char **out);
OV_API X509_REQ *X509_REQ_dup(X509_REQ *a);
OV_API const ASN1_ITEM *NETSCAPE_SPKAC_it(void);
OV_API NETSCAPE_SPKAC *NETSCAPE_SPKAC_new(void);
OV_API void NETSCAPE_SPKAC_free(NETSCAPE_SPKAC *a);
OV_API NETSCAPE_SPKAC *d2i_NETSCAPE_SPKAC(NETSCAPE_SPKAC **a, const unsigned char **in,
                                          long len);
OV_API int i2d_NETSCAPE_SPKAC(NETSCAPE_SPKAC *a, unsigned char **out);
OV_API const ASN1_ITEM *NETSCAPE_SPKI_it(void);
OV_API NETSCAPE_SPKI *NETSCAPE_SPKI_new(void);
OV_API void NETSCAPE_SPKI_free(NETSCAPE_SPKI *a);
OV_API NETSCAPE_SPKI *d2i_NETSCAPE_SPKI(NETSCAPE_SPKI **a, const unsigned char **in, long len);
OV_API int i2d_NETSCAPE_SPKI(NETSCAPE_SPKI *a, unsigned char **out);

/* Application data of certificates (class CRYPTO_EX_INDEX_X509). */
OV_API int X509_get_ex_new_index(long argl, void *argp, CRYPTO_EX_new *new_func,
                                 CRYPTO_EX_dup *dup_func, CRYPTO_EX_free *free_func);
OV_API int X509_set_ex_data(X509 *r, int idx, void *arg);
OV_API void *X509_get_ex_data(X509 *r, int idx);

/* Auxiliary trust data. */
OV_API int X509_alias_set1(X509 *x, const unsigned char *name, int len);
OV_API int X509_keyid_set1(X509 *x, const unsigned char *id, int len);
OV_API unsigned char *X509_alias_get0(X509 *x, int *len);
OV_API unsigned char *X509_keyid_get0(X509 *x, int *len);
OV_API int X509_add1_trust_object(X509 *x, ASN1_OBJECT *obj);
OV_API int X509_add1_reject_object(X509 *x, ASN1_OBJECT *obj);
OV_API void X509_trust_clear(X509 *x);
OV_API void X509_reject_clear(X509 *x);

/* Names. */
OV_API int X509_NAME_set(X509_NAME **xn, X509_NAME *name);
OV_API int X509_NAME_entry_count(X509_NAME *name);
OV_API X509_NAME_ENTRY *X509_NAME_get_entry(X509_NAME *name, int loc);
OV_API int X509_NAME_get_index_by_NID(X509_NAME *name, int nid, int lastpos);
OV_API int X509_NAME_get_index_by_OBJ(X509_NAME *name, ASN1_OBJECT *obj, int lastpos);
OV_API int X509_NAME_get_text_by_NID(X509_NAME *name, int nid, char *buf, int len);
OV_API int X509_NAME_get_text_by_OBJ(X509_NAME *name, ASN1_OBJECT *obj, char *buf, int len);
OV_API X509_NAME_ENTRY *X509_NAME_delete_entry(X509_NAME *name, int loc);
OV_API int X509_NAME_add_entry(X509_NAME *name, X509_NAME_ENTRY *ne, int loc, int set);
OV_API int X509_NAME_add_entry_by_OBJ(X509_NAME *name, ASN1_OBJECT *obj, int type,
                                      unsigned char *bytes, int len, int loc, int set);
OV_API int X509_NAME_add_entry_by_NID(X509_NAME *name, int nid, int type, unsigned char *bytes,
                                      int len, int loc, int set);
OV_API int X509_NAME_add_entry_by_txt(X509_NAME *name, const char *field, int type,
                                      const unsigned char *bytes, int len, int loc, int set);
OV_API X509_NAME_ENTRY *X509_NAME_ENTRY_create_by_txt(X509_NAME_ENTRY **ne, const char *field,
                                                      int type, const unsigned char *bytes,
                                                      int len);
OV_API X509_NAME_ENTRY *X509_NAME_ENTRY_create_by_NID(X509_NAME_ENTRY **ne, int nid, int type,
                                                      unsigned char *bytes, int len);
OV_API X509_NAME_ENTRY *X509_NAME_ENTRY_create_by_OBJ(X509_NAME_ENTRY **ne, ASN1_OBJECT *obj,
                                                      int type, const unsigned char *bytes,
                                                      int len);
OV_API int X509_NAME_ENTRY_set_object(X509_NAME_ENTRY *ne, ASN1_OBJECT *obj);
OV_API int X509_NAME_ENTRY_set_data(X509_NAME_ENTRY *ne, int type, const unsigned char *bytes,
                                    int len);
OV_API ASN1_OBJECT *X509_NAME_ENTRY_get_object(X509_NAME_ENTRY *ne);
OV_API ASN1_STRING *X509_NAME_ENTRY_get_data(X509_NAME_ENTRY *ne);
OV_API char *X509_NAME_oneline(X509_NAME *a, char *buf, int size);
OV_API int X509_NAME_print(BIO *bp, X509_NAME *name, int obase);
OV_API int X509_NAME_cmp(const X509_NAME *a, const X509_NAME *b);
OV_API unsigned long X509_NAME_hash(X509_NAME *x);

/* Certificates. */
OV_API X509_NAME *X509_get_issuer_name(X509 *a);
OV_API X509_NAME *X509_get_subject_name(X509 *a);
OV_API ASN1_INTEGER *X509_get_serialNumber(X509 *x);
OV_API int X509_set_version(X509 *x, long version);
OV_API int X509_set_serialNumber(X509 *x, ASN1_INTEGER *serial);
OV_API int X509_set_issuer_name(X509 *x, X509_NAME *name);
OV_API int X509_set_subject_name(X509 *x, X509_NAME *name);
OV_API int X509_set_notBefore(X509 *x, ASN1_TIME *tm);
OV_API int X509_set_notAfter(X509 *x, ASN1_TIME *tm);
OV_API ASN1_BIT_STRING *X509_get0_pubkey_bitstr(const X509 *x);
OV_API int X509_cmp(const X509 *a, const X509 *b);
OV_API int X509_issuer_and_serial_cmp(const X509 *a, const X509 *b);
OV_API unsigned long X509_issuer_and_serial_hash(X509 *a);
OV_API int X509_issuer_name_cmp(const X509 *a, const X509 *b);
OV_API int X509_subject_name_cmp(const X509 *a, const X509 *b);
OV_API int X509_CRL_cmp(const X509_CRL *a, const X509_CRL *b);
OV_API unsigned long X509_issuer_name_hash(X509 *a);
OV_API unsigned long X509_subject_name_hash(X509 *x);
OV_API X509 *X509_find_by_issuer_and_serial(PTR_STACK *sk, X509_NAME *name,
                                            ASN1_INTEGER *serial);
OV_API X509 *X509_find_by_subject(PTR_STACK *sk, X509_NAME *name);

/* Extension lists. lastpos -1 searches from the start; loc -1 appends. */
OV_API int X509v3_get_ext_count(const PTR_STACK *x);
OV_API int X509v3_get_ext_by_NID(const PTR_STACK *x, int nid, int lastpos);
OV_API int X509v3_get_ext_by_OBJ(const PTR_STACK *x, ASN1_OBJECT *obj, int lastpos);
OV_API int X509v3_get_ext_by_critical(const PTR_STACK *x, int crit, int lastpos);
OV_API X509_EXTENSION *X509v3_get_ext(const PTR_STACK *x, int loc);
OV_API X509_EXTENSION *X509v3_delete_ext(PTR_STACK *x, int loc);
OV_API PTR_STACK *X509v3_add_ext(PTR_STACK **x, X509_EXTENSION *ex, int loc);
OV_API int X509_get_ext_count(X509 *x);
OV_API int X509_get_ext_by_NID(X509 *x, int nid, int lastpos);
OV_API int X509_get_ext_by_OBJ(X509 *x, ASN1_OBJECT *obj, int lastpos);
OV_API int X509_get_ext_by_critical(X509 *x, int crit, int lastpos);
OV_API X509_EXTENSION *X509_get_ext(X509 *x, int loc);
OV_API X509_EXTENSION *X509_delete_ext(X509 *x, int loc);
OV_API int X509_add_ext(X509 *x, X509_EXTENSION *ex, int loc);
OV_API int X509_CRL_get_ext_count(X509_CRL *x);
OV_API int X509_CRL_get_ext_by_NID(X509_CRL *x, int nid, int lastpos);
OV_API int X509_CRL_get_ext_by_OBJ(X509_CRL *x, ASN1_OBJECT *obj, int lastpos);
OV_API int X509_CRL_get_ext_by_critical(X509_CRL *x, int crit, int lastpos);
OV_API X509_EXTENSION *X509_CRL_get_ext(X509_CRL *x, int loc);
OV_API X509_EXTENSION *X509_CRL_delete_ext(X509_CRL *x, int loc);
OV_API int X509_CRL_add_ext(X509_CRL *x, X509_EXTENSION *ex, int loc);
OV_API int X509_REVOKED_get_ext_count(X509_REVOKED *x);
OV_API int X509_REVOKED_get_ext_by_NID(X509_REVOKED *x, int nid, int lastpos);
OV_API int X509_REVOKED_get_ext_by_OBJ(X509_REVOKED *x, ASN1_OBJECT *obj, int lastpos);
OV_API int X509_REVOKED_get_ext_by_critical(X509_REVOKED *x, int crit, int lastpos);
OV_API X509_EXTENSION *X509_REVOKED_get_ext(X509_REVOKED *x, int loc);
OV_API X509_EXTENSION *X509_REVOKED_delete_ext(X509_REVOKED *x, int loc);
OV_API int X509_REVOKED_add_ext(X509_REVOKED *x, X509_EXTENSION *ex, int loc);

/* Extension records. */
OV_API X509_EXTENSION *X509_EXTENSION_create_by_NID(X509_EXTENSION **ex, int nid, int crit,
                                                    ASN1_OCTET_STRING *data);
OV_API X509_EXTENSION *X509_EXTENSION_create_by_OBJ(X509_EXTENSION **ex, ASN1_OBJECT *obj,
                                                    int crit, ASN1_OCTET_STRING *data);
OV_API int X509_EXTENSION_set_object(X509_EXTENSION *ex, ASN1_OBJECT *obj);
OV_API int X509_EXTENSION_set_critical(X509_EXTENSION *ex, int crit);
OV_API int X509_EXTENSION_set_data(X509_EXTENSION *ex, ASN1_OCTET_STRING *data);
OV_API ASN1_OBJECT *X509_EXTENSION_get_object(X509_EXTENSION *ex);
OV_API ASN1_OCTET_STRING *X509_EXTENSION_get_data(X509_EXTENSION *ne);
OV_API int X509_EXTENSION_get_critical(X509_EXTENSION *ex);

/* Attributes and attribute lists. */
OV_API X509_ATTRIBUTE *X509_ATTRIBUTE_create(int nid, int atrtype, void *value);
OV_API X509_ATTRIBUTE *X509_ATTRIBUTE_create_by_NID(X509_ATTRIBUTE **attr, int nid,
                                                    int atrtype, const void *data, int len);
OV_API X509_ATTRIBUTE *X509_ATTRIBUTE_create_by_OBJ(X509_ATTRIBUTE **attr,
                                                    const ASN1_OBJECT *obj, int atrtype,
                                                    const void *data, int len);
OV_API X509_ATTRIBUTE *X509_ATTRIBUTE_create_by_txt(X509_ATTRIBUTE **attr, const char *atrname,
                                                    int type, const unsigned char *bytes,
                                                    int len);
OV_API int X509_ATTRIBUTE_set1_object(X509_ATTRIBUTE *attr, const ASN1_OBJECT *obj);
OV_API int X509_ATTRIBUTE_set1_data(X509_ATTRIBUTE *attr, int attrtype, const void *data,
                                    int len);
OV_API void *X509_ATTRIBUTE_get0_data(X509_ATTRIBUTE *attr, int idx, int atrtype, void *data);
OV_API int X509_ATTRIBUTE_count(X509_ATTRIBUTE *attr);
OV_API ASN1_OBJECT *X509_ATTRIBUTE_get0_object(X509_ATTRIBUTE *attr);
OV_API ASN1_TYPE *X509_ATTRIBUTE_get0_type(X509_ATTRIBUTE *attr, int idx);
OV_API int X509at_get_attr_count(const PTR_STACK *x);
OV_API int X509at_get_attr_by_NID(const PTR_STACK *x, int nid, int lastpos);
OV_API int X509at_get_attr_by_OBJ(const PTR_STACK *sk, ASN1_OBJECT *obj, int lastpos);
OV_API X509_ATTRIBUTE *X509at_get_attr(const PTR_STACK *x, int loc);
OV_API X509_ATTRIBUTE *X509at_delete_attr(PTR_STACK *x, int loc);
OV_API PTR_STACK *X509at_add1_attr(PTR_STACK **x, X509_ATTRIBUTE *attr);
OV_API PTR_STACK *X509at_add1_attr_by_OBJ(PTR_STACK **x, const ASN1_OBJECT *obj, int type,
                                          const unsigned char *bytes, int len);
OV_API PTR_STACK *X509at_add1_attr_by_NID(PTR_STACK **x, int nid, int type,
                                          const unsigned char *bytes, int len);
OV_API PTR_STACK *X509at_add1_attr_by_txt(PTR_STACK **x, const char *attrname, int type,
                                          const unsigned char *bytes, int len);

/* Requests. */
OV_API int X509_REQ_set_version(X509_REQ *x, long version);
OV_API int X509_REQ_set_subject_name(X509_REQ *req, X509_NAME *name);
OV_API int X509_REQ_extension_nid(int nid);
OV_API int *X509_REQ_get_extension_nids(void);
OV_API void X509_REQ_set_extension_nids(int *nids);
OV_API PTR_STACK *X509_REQ_get_extensions(X509_REQ *req);
OV_API int X509_REQ_add_extensions_nid(X509_REQ *req, PTR_STACK *exts, int nid);
OV_API int X509_REQ_add_extensions(X509_REQ *req, PTR_STACK *exts);
OV_API int X509_REQ_get_attr_count(const X509_REQ *req);
OV_API int X509_REQ_get_attr_by_NID(const X509_REQ *req, int nid, int lastpos);
OV_API int X509_REQ_get_attr_by_OBJ(const X509_REQ *req, ASN1_OBJECT *obj, int lastpos);
OV_API X509_ATTRIBUTE *X509_REQ_get_attr(const X509_REQ *req, int loc);
OV_API X509_ATTRIBUTE *X509_REQ_delete_attr(X509_REQ *req, int loc);
OV_API int X509_REQ_add1_attr(X509_REQ *req, X509_ATTRIBUTE *attr);
OV_API int X509_REQ_add1_attr_by_OBJ(X509_REQ *req, const ASN1_OBJECT *obj, int type,
                                     const unsigned char *bytes, int len);
OV_API int X509_REQ_add1_attr_by_NID(X509_REQ *req, int nid, int type,
                                     const unsigned char *bytes, int len);
OV_API int X509_REQ_add1_attr_by_txt(X509_REQ *req, const char *attrname, int type,
                                     const unsigned char *bytes, int len);

/* CRLs and revoked entries. */
OV_API int X509_CRL_set_version(X509_CRL *x, long version);
OV_API int X509_CRL_set_issuer_name(X509_CRL *x, X509_NAME *name);
OV_API int X509_CRL_set_lastUpdate(X509_CRL *x, ASN1_TIME *tm);
OV_API int X509_CRL_set_nextUpdate(X509_CRL *x, ASN1_TIME *tm);
OV_API int X509_CRL_sort(X509_CRL *crl);
OV_API int X509_CRL_add0_revoked(X509_CRL *crl, X509_REVOKED *rev);
OV_API int X509_REVOKED_set_serialNumber(X509_REVOKED *x, ASN1_INTEGER *serial);
OV_API int X509_REVOKED_set_revocationDate(X509_REVOKED *r, ASN1_TIME *tm);

/* Signed public key and challenge: base64 text form. */
OV_API NETSCAPE_SPKI *NETSCAPE_SPKI_b64_decode(const char *str, int len);
OV_API char *NETSCAPE_SPKI_b64_encode(NETSCAPE_SPKI *spki);

OV_API void ERR_load_X509_strings(void);

/* Error codes of the X.509 library (11). */
#define X509_F_X509_NAME_ADD_ENTRY 100
#define X509_F_X509_NAME_ADD_ENTRY_BY_TXT 101
#define X509_F_X509_NAME_ENTRY_CREATE_BY_NID 102
#define X509_F_X509_NAME_ENTRY_CREATE_BY_TXT 103
#define X509_F_X509_NAME_ENTRY_SET_OBJECT 104
#define X509_F_X509_NAME_ONELINE 105
#define X509_F_X509_NAME_PRINT 106
#define X509_F_X509_CRL_ADD0_REVOKED 107
#define X509_F_X509_EXTENSION_CREATE_BY_NID 108
#define X509_F_X509_EXTENSION_CREATE_BY_OBJ 109
#define X509_F_X509V3_ADD_EXT 110
#define X509_F_X509_ATTRIBUTE_CREATE_BY_NID 111
#define X509_F_X509_ATTRIBUTE_CREATE_BY_OBJ 112
#define X509_F_X509_ATTRIBUTE_CREATE_BY_TXT 113
#define X509_F_X509_ATTRIBUTE_SET1_DATA 114
#define X509_F_X509_ATTRIBUTE_GET0_DATA 115
#define X509_F_X509AT_ADD1_ATTR 116
#define X509_F_NETSCAPE_SPKI_B64_DECODE 117
#define X509_F_NETSCAPE_SPKI_B64_ENCODE 118
#define X509_F_X509_REQ_ADD_EXTENSIONS_NID 119
#define X509_F_I2D_X509_AUX 120
#define X509_R_INVALID_FIELD_NAME 100
#define X509_R_BASE64_DECODE_ERROR 101
#define X509_R_WRONG_TYPE 102
#define X509_R_UNKNOWN_NID 103
/* END datamodel */

/* BEGIN print */
/* Flags of X509_NAME_print_ex, added to the string flags of ASN1_STRING_print_ex (which apply
 * to every value). A separator style of 0 is invalid; a flags word of 0 selects
 * X509_NAME_print. */
#define NAME_SEP_COMMA_PLUS 0x10000       /* "," between RDNs, "+" inside one, no indent */
#define NAME_SEP_CPLUS_SPC 0x20000        /* ", " and " + " */
#define NAME_SEP_SPLUS_SPC 0x30000        /* "; " and " + " */
#define NAME_SEP_MULTILINE 0x40000        /* "\n" and " + ", the indent after every break */
#define NAME_SEP_MASK 0xf0000
#define NAME_DN_REV 0x100000              /* entries last to first */
#define NAME_FN_SN 0x000000               /* short field names (alignment width 10) */
#define NAME_FN_LN 0x200000               /* long field names (alignment width 25) */
#define NAME_FN_OID 0x400000              /* dotted identifiers */
#define NAME_FN_NONE 0x600000             /* no field name and no "=" */
#define NAME_FN_MASK 0x600000
#define NAME_SPC_EQ 0x800000              /* " = " instead of "=" */
#define NAME_DUMP_UNKNOWN_FIELDS 0x1000000 /* values of unknown attributes as hex dumps */
#define NAME_FN_ALIGN 0x2000000           /* pad field names to the alignment width */

/* The same flags under their customary names, and the usual combinations. */
#define XN_FLAG_SEP_MASK NAME_SEP_MASK
#define XN_FLAG_COMPAT 0
#define XN_FLAG_SEP_COMMA_PLUS NAME_SEP_COMMA_PLUS
#define XN_FLAG_SEP_CPLUS_SPC NAME_SEP_CPLUS_SPC
#define XN_FLAG_SEP_SPLUS_SPC NAME_SEP_SPLUS_SPC
#define XN_FLAG_SEP_MULTILINE NAME_SEP_MULTILINE
#define XN_FLAG_DN_REV NAME_DN_REV
#define XN_FLAG_FN_MASK NAME_FN_MASK
#define XN_FLAG_FN_SN NAME_FN_SN
#define XN_FLAG_FN_LN NAME_FN_LN
#define XN_FLAG_FN_OID NAME_FN_OID
#define XN_FLAG_FN_NONE NAME_FN_NONE
#define XN_FLAG_SPC_EQ NAME_SPC_EQ
#define XN_FLAG_DUMP_UNKNOWN_FIELDS NAME_DUMP_UNKNOWN_FIELDS
#define XN_FLAG_FN_ALIGN NAME_FN_ALIGN
/* RFC 2253: escaped, UTF-8, unknown types as DER dumps, "," and "+", reversed, short names. */
#define XN_FLAG_RFC2253                                                                     \
  (PRINT_ESC_2253 | PRINT_ESC_CTRL | PRINT_ESC_MSB | PRINT_UTF8_CONVERT | PRINT_DUMP_UNKNOWN | \
   PRINT_DUMP_DER | NAME_SEP_COMMA_PLUS | NAME_DN_REV | NAME_FN_SN | NAME_DUMP_UNKNOWN_FIELDS)
/* One line: as RFC 2253 but quoted, ", " and " + ", " = ", in encoding order. */
#define XN_FLAG_ONELINE                                                                     \
  (PRINT_ESC_2253 | PRINT_ESC_CTRL | PRINT_ESC_MSB | PRINT_ESC_QUOTE | PRINT_UTF8_CONVERT | \
   PRINT_DUMP_UNKNOWN | PRINT_DUMP_DER | NAME_SEP_CPLUS_SPC | NAME_SPC_EQ | NAME_FN_SN)
/* One field per line under long names aligned to 25 columns. */
#define XN_FLAG_MULTILINE                                                                  \
  (PRINT_ESC_CTRL | PRINT_ESC_MSB | NAME_SEP_MULTILINE | NAME_SPC_EQ | NAME_FN_LN | \
   NAME_FN_ALIGN)

/* Prints a name under the flags after indent spaces: the characters written, or -1 (a
 * separator style of 0, a bad value or a failed write). Flags 0 gives X509_NAME_print's text
 * and its 1 or 0. */
OV_API int X509_NAME_print_ex(BIO *out, X509_NAME *nm, int indent, unsigned long flags);
OV_API int X509_NAME_print_ex_fp(FILE *fp, X509_NAME *nm, int indent, unsigned long flags);
/* Signing (both algorithm fields set; the signature length, or 0) and verifying against the
 * outer algorithm (1 valid, 0 invalid, -1 error). */
OV_API int X509_sign(X509 *x, EVP_PKEY *pkey, const EVP_MD *md);
OV_API int X509_REQ_sign(X509_REQ *x, EVP_PKEY *pkey, const EVP_MD *md);
OV_API int X509_CRL_sign(X509_CRL *x, EVP_PKEY *pkey, const EVP_MD *md);
OV_API int NETSCAPE_SPKI_sign(NETSCAPE_SPKI *x, EVP_PKEY *pkey, const EVP_MD *md);
OV_API int X509_verify(X509 *a, EVP_PKEY *r);
OV_API int X509_REQ_verify(X509_REQ *a, EVP_PKEY *r);
OV_API int X509_CRL_verify(X509_CRL *a, EVP_PKEY *r);
OV_API int NETSCAPE_SPKI_verify(NETSCAPE_SPKI *a, EVP_PKEY *r);
#define X509_F_X509_VERIFY 182
#define X509_F_X509_CRL_VERIFY 183
#define X509_R_SIGNATURE_ALGORITHM_MISMATCH 182

/* Digests of the DER encoding (X509_pubkey_digest: of the key bits only); 1, or 0. */
OV_API int X509_digest(const X509 *data, const EVP_MD *type, unsigned char *md,
                       unsigned int *len);
OV_API int X509_CRL_digest(const X509_CRL *data, const EVP_MD *type, unsigned char *md,
                           unsigned int *len);
OV_API int X509_REQ_digest(const X509_REQ *data, const EVP_MD *type, unsigned char *md,
                           unsigned int *len);
OV_API int X509_NAME_digest(const X509_NAME *data, const EVP_MD *type, unsigned char *md,
                            unsigned int *len);
OV_API int X509_pubkey_digest(const X509 *data, const EVP_MD *type, unsigned char *md,
                              unsigned int *len);

/* DER on a stdio stream (not closed) or a BIO. */
OV_API X509 *d2i_X509_fp(FILE *fp, X509 **x);
OV_API int i2d_X509_fp(FILE *fp, X509 *x);
OV_API X509 *d2i_X509_bio(BIO *bp, X509 **x);
OV_API int i2d_X509_bio(BIO *bp, X509 *x);
OV_API X509_CRL *d2i_X509_CRL_fp(FILE *fp, X509_CRL **x);
OV_API int i2d_X509_CRL_fp(FILE *fp, X509_CRL *x);
OV_API X509_CRL *d2i_X509_CRL_bio(BIO *bp, X509_CRL **x);
OV_API int i2d_X509_CRL_bio(BIO *bp, X509_CRL *x);
OV_API X509_REQ *d2i_X509_REQ_fp(FILE *fp, X509_REQ **x);
OV_API int i2d_X509_REQ_fp(FILE *fp, X509_REQ *x);
OV_API X509_REQ *d2i_X509_REQ_bio(BIO *bp, X509_REQ **x);
OV_API int i2d_X509_REQ_bio(BIO *bp, X509_REQ *x);
OV_API X509_SIG *d2i_PKCS8_fp(FILE *fp, X509_SIG **p8);
OV_API int i2d_PKCS8_fp(FILE *fp, X509_SIG *p8);
OV_API X509_SIG *d2i_PKCS8_bio(BIO *bp, X509_SIG **p8);
OV_API int i2d_PKCS8_bio(BIO *bp, X509_SIG *p8);
OV_API PKCS8_PRIV_KEY_INFO *d2i_PKCS8_PRIV_KEY_INFO_fp(FILE *fp, PKCS8_PRIV_KEY_INFO **p8inf);
OV_API int i2d_PKCS8_PRIV_KEY_INFO_fp(FILE *fp, PKCS8_PRIV_KEY_INFO *p8inf);
OV_API PKCS8_PRIV_KEY_INFO *d2i_PKCS8_PRIV_KEY_INFO_bio(BIO *bp, PKCS8_PRIV_KEY_INFO **p8inf);
OV_API int i2d_PKCS8_PRIV_KEY_INFO_bio(BIO *bp, PKCS8_PRIV_KEY_INFO *p8inf);
OV_API int i2d_PKCS8PrivateKeyInfo_fp(FILE *fp, EVP_PKEY *key);
OV_API int i2d_PKCS8PrivateKeyInfo_bio(BIO *bp, EVP_PKEY *key);
OV_API EVP_PKEY *d2i_PUBKEY_fp(FILE *fp, EVP_PKEY **a);
OV_API int i2d_PUBKEY_fp(FILE *fp, EVP_PKEY *pkey);
OV_API EVP_PKEY *d2i_PUBKEY_bio(BIO *bp, EVP_PKEY **a);
OV_API int i2d_PUBKEY_bio(BIO *bp, EVP_PKEY *pkey);
OV_API EVP_PKEY *d2i_PrivateKey_fp(FILE *fp, EVP_PKEY **a);
OV_API int i2d_PrivateKey_fp(FILE *fp, EVP_PKEY *pkey);
OV_API EVP_PKEY *d2i_PrivateKey_bio(BIO *bp, EVP_PKEY **a);
OV_API int i2d_PrivateKey_bio(BIO *bp, EVP_PKEY *pkey);
OV_API RSA *d2i_RSA_PUBKEY_fp(FILE *fp, RSA **rsa);
OV_API int i2d_RSA_PUBKEY_fp(FILE *fp, RSA *rsa);
OV_API RSA *d2i_RSA_PUBKEY_bio(BIO *bp, RSA **rsa);
OV_API int i2d_RSA_PUBKEY_bio(BIO *bp, RSA *rsa);
OV_API DSA *d2i_DSA_PUBKEY_fp(FILE *fp, DSA **dsa);
OV_API int i2d_DSA_PUBKEY_fp(FILE *fp, DSA *dsa);
OV_API DSA *d2i_DSA_PUBKEY_bio(BIO *bp, DSA **dsa);
OV_API int i2d_DSA_PUBKEY_bio(BIO *bp, DSA *dsa);
OV_API struct ec_key_st *d2i_EC_PUBKEY_fp(FILE *fp, struct ec_key_st **eckey);
OV_API int i2d_EC_PUBKEY_fp(FILE *fp, struct ec_key_st *eckey);
OV_API struct ec_key_st *d2i_EC_PUBKEY_bio(BIO *bp, struct ec_key_st **eckey);
OV_API int i2d_EC_PUBKEY_bio(BIO *bp, struct ec_key_st *eckey);
OV_API struct ec_key_st *d2i_ECPrivateKey_fp(FILE *fp, struct ec_key_st **eckey);
OV_API int i2d_ECPrivateKey_fp(FILE *fp, struct ec_key_st *eckey);
OV_API struct ec_key_st *d2i_ECPrivateKey_bio(BIO *bp, struct ec_key_st **eckey);
OV_API int i2d_ECPrivateKey_bio(BIO *bp, struct ec_key_st *eckey);
/* Blocks X509_print_ex leaves out: each bit suppresses one. */
#define X509_FLAG_COMPAT 0
#define X509_FLAG_NO_HEADER 0x1L
#define X509_FLAG_NO_VERSION 0x2L
#define X509_FLAG_NO_SERIAL 0x4L
#define X509_FLAG_NO_SIGNAME 0x8L
#define X509_FLAG_NO_ISSUER 0x10L
#define X509_FLAG_NO_VALIDITY 0x20L
#define X509_FLAG_NO_SUBJECT 0x40L
#define X509_FLAG_NO_PUBKEY 0x80L
#define X509_FLAG_NO_EXTENSIONS 0x100L
#define X509_FLAG_NO_SIGDUMP 0x200L
#define X509_FLAG_NO_AUX 0x400L

/* Certificate text with names under nmflags; 1, or 0 when a write fails. */
OV_API int X509_print_ex(BIO *bp, X509 *x, unsigned long nmflags, unsigned long cflag);
OV_API int X509_print(BIO *bp, X509 *x);
OV_API int X509_print_ex_fp(FILE *fp, X509 *x, unsigned long nmflags, unsigned long cflag);
OV_API int X509_print_fp(FILE *fp, X509 *x);
/* "    Signature Algorithm: " and the bytes, 18 a line; 1, or 0. */
OV_API int X509_signature_print(BIO *bp, X509_ALGOR *sigalg, ASN1_STRING *sig);
/* Trusted and rejected uses, alias and key id at indent; 1 (also for null), or 0. */
OV_API int X509_CERT_AUX_print(BIO *bp, X509_CERT_AUX *aux, int indent);
/* Revocation list text; 1, or 0 when a write fails. */
OV_API int X509_CRL_print(BIO *bp, X509_CRL *x);
OV_API int X509_CRL_print_fp(FILE *fp, X509_CRL *x);
/* Request text (the cflag bits select blocks as for certificates) and public-key-and-
 * challenge text; 1, or 0 when a write fails. */
OV_API int X509_REQ_print_ex(BIO *bp, X509_REQ *x, unsigned long nmflags, unsigned long cflag);
OV_API int X509_REQ_print(BIO *bp, X509_REQ *x);
OV_API int X509_REQ_print_fp(FILE *fp, X509_REQ *x);
OV_API int NETSCAPE_SPKI_print(BIO *out, NETSCAPE_SPKI *spki);
/* SHA-1 of the subject name's DER and of the key bits, in upper-case hex; 1, or 0. */
OV_API int X509_ocspid_print(BIO *bp, X509 *x);
/* END print */

/* BEGIN store */
/* Codes of the certificate store and its lookup methods (x509_vfy.h). */
#define X509_F_X509_STORE_ADD_CERT 121
#define X509_F_X509_STORE_ADD_CRL 122
#define X509_F_X509_LOAD_CERT_FILE 123
#define X509_F_X509_LOAD_CRL_FILE 124
#define X509_F_X509_LOAD_CERT_CRL_FILE 125
#define X509_F_BY_FILE_CTRL 126
#define X509_F_DIR_CTRL 127
#define X509_F_ADD_CERT_DIR 128
#define X509_F_GET_CERT_BY_SUBJECT 129
#define X509_F_X509_STORE_NEW 130
#define X509_F_X509_LOOKUP_NEW 131
#define X509_R_CERT_ALREADY_IN_HASH_TABLE 104
#define X509_R_SHOULD_RETRY 105
#define X509_R_BAD_X509_FILETYPE 106
#define X509_R_LOADING_DEFAULTS 107
#define X509_R_LOADING_CERT_DIR 108
#define X509_R_INVALID_DIRECTORY 109
#define X509_R_WRONG_LOOKUP_TYPE 110
/* END store */

/* BEGIN info */
/* A SEQUENCE of certificates under the nsCertSequence object:
 * { type OBJECT, certs [0] EXPLICIT SEQUENCE OF Certificate OPTIONAL }. New records carry the
 * nsCertSequence object already. */
typedef struct Netscape_certificate_sequence {
  ASN1_OBJECT *type;
  PTR_STACK *certs; /* of X509 */
} NETSCAPE_CERT_SEQUENCE;

OV_API const ASN1_ITEM *NETSCAPE_CERT_SEQUENCE_it(void);
OV_API NETSCAPE_CERT_SEQUENCE *NETSCAPE_CERT_SEQUENCE_new(void);
OV_API void NETSCAPE_CERT_SEQUENCE_free(NETSCAPE_CERT_SEQUENCE *a);
OV_API NETSCAPE_CERT_SEQUENCE *d2i_NETSCAPE_CERT_SEQUENCE(NETSCAPE_CERT_SEQUENCE **a,
                                                          const unsigned char **in, long len);
OV_API int i2d_NETSCAPE_CERT_SEQUENCE(NETSCAPE_CERT_SEQUENCE *a, unsigned char **out);

/* A private key as found in a mixed PEM file: the decoded key in dec_pkey (null while the block
 * is still encrypted), its DER bytes as read in key_data (owned when key_free is set), and the
 * key kind recorded as the object of enc_algor (rsaEncryption, dsa or id-ecPublicKey). */
typedef struct private_key_st {
  int version;
  X509_ALGOR *enc_algor;
  ASN1_OCTET_STRING *enc_pkey;
  struct evp_pkey_st *dec_pkey;
  int key_length;
  char *key_data;
  int key_free;
  EVP_CIPHER_INFO cipher;
  int references;
} X509_PKEY;

OV_API X509_PKEY *X509_PKEY_new(void);
OV_API void X509_PKEY_free(X509_PKEY *a);
OV_API X509_PKEY *d2i_X509_PKEY(X509_PKEY **a, const unsigned char **in, long len);
OV_API int i2d_X509_PKEY(X509_PKEY *a, unsigned char **out);

/* One group of a mixed PEM file: a certificate, a CRL and a key, each optional. A key that was
 * still encrypted keeps its body undecoded in enc_data with its cipher in enc_cipher. */
typedef struct X509_info_st {
  X509 *x509;
  X509_CRL *crl;
  X509_PKEY *x_pkey;
  EVP_CIPHER_INFO enc_cipher;
  int enc_len;
  char *enc_data;
  int references;
} X509_INFO;

OV_API X509_INFO *X509_INFO_new(void);
OV_API void X509_INFO_free(X509_INFO *a);

#define sk_X509_INFO_new_null() SKM_sk_new_null(X509_INFO)
#define sk_X509_INFO_num(st) SKM_sk_num(X509_INFO, (st))
#define sk_X509_INFO_value(st, i) SKM_sk_value(X509_INFO, (st), (i))
#define sk_X509_INFO_push(st, val) SKM_sk_push(X509_INFO, (st), (val))
#define sk_X509_INFO_pop(st) SKM_sk_pop(X509_INFO, (st))
#define sk_X509_INFO_free(st) SKM_sk_free(X509_INFO, (st))
#define sk_X509_INFO_pop_free(st, free_func) SKM_sk_pop_free(X509_INFO, (st), (free_func))
/* END info */
/* BEGIN keys */
OV_API int X509_PUBKEY_set(X509_PUBKEY **x, EVP_PKEY *pkey);
OV_API EVP_PKEY *X509_PUBKEY_get(X509_PUBKEY *key);
OV_API EVP_PKEY *d2i_PUBKEY(EVP_PKEY **a, const unsigned char **pp, long length);
OV_API int i2d_PUBKEY(EVP_PKEY *a, unsigned char **pp);
OV_API RSA *d2i_RSA_PUBKEY(RSA **a, const unsigned char **pp, long length);
OV_API int i2d_RSA_PUBKEY(RSA *a, unsigned char **pp);
OV_API DSA *d2i_DSA_PUBKEY(DSA **a, const unsigned char **pp, long length);
OV_API int i2d_DSA_PUBKEY(DSA *a, unsigned char **pp);
OV_API struct ec_key_st *d2i_EC_PUBKEY(struct ec_key_st **a, const unsigned char **pp, long length);
OV_API int i2d_EC_PUBKEY(struct ec_key_st *a, unsigned char **pp);
OV_API EVP_PKEY *X509_get_pubkey(X509 *x);
OV_API int X509_set_pubkey(X509 *x, EVP_PKEY *pkey);
OV_API EVP_PKEY *X509_REQ_get_pubkey(X509_REQ *req);
OV_API int X509_REQ_set_pubkey(X509_REQ *x, EVP_PKEY *pkey);
OV_API EVP_PKEY *NETSCAPE_SPKI_get_pubkey(NETSCAPE_SPKI *x);
OV_API int NETSCAPE_SPKI_set_pubkey(NETSCAPE_SPKI *x, EVP_PKEY *pkey);
OV_API int X509_check_private_key(X509 *x, EVP_PKEY *pkey);
OV_API int X509_REQ_check_private_key(X509_REQ *x, EVP_PKEY *pkey);
OV_API int X509_certificate_type(X509 *x, EVP_PKEY *pubkey);

/* Key-usage summary bits of X509_certificate_type. */
#define EVP_PKS_RSA 0x0100
#define EVP_PKS_DSA 0x0200
#define EVP_PKS_EC 0x0400
#define EVP_PKT_SIGN 0x0010
#define EVP_PKT_ENC 0x0020
#define EVP_PKT_EXCH 0x0040
#define EVP_PKT_EXP 0x1000 /* export (short) key */
#define EVP_PK_RSA 0x0001
#define EVP_PK_DSA 0x0002
#define EVP_PK_DH 0x0004
#define EVP_PK_EC 0x0008

#define X509_F_X509_PUBKEY_SET 140
#define X509_F_X509_PUBKEY_GET 141
#define X509_F_X509_CHECK_PRIVATE_KEY 142
#define X509_R_UNSUPPORTED_ALGORITHM 120
#define X509_R_KEY_VALUES_MISMATCH 121
#define X509_R_KEY_TYPE_MISMATCH 122
#define X509_R_CANT_CHECK_DH_KEY 123
#define X509_R_UNKNOWN_KEY_TYPE 124
/* END keys */

/* Trust settings: what a certificate at the top of a chain is trusted for. */
typedef struct x509_trust_st {
  int trust;
  int flags;
  int (*check_trust)(struct x509_trust_st *, X509 *, int);
  char *name;
  int arg1; /* nid of the use checked in the trust data */
  void *arg2;
} X509_TRUST;

#define X509_TRUST_DEFAULT -1
#define X509_TRUST_COMPAT 1
#define X509_TRUST_SSL_CLIENT 2
#define X509_TRUST_SSL_SERVER 3
#define X509_TRUST_EMAIL 4
#define X509_TRUST_OBJECT_SIGN 5
#define X509_TRUST_OCSP_SIGN 6
#define X509_TRUST_OCSP_REQUEST 7
#define X509_TRUST_MIN 1
#define X509_TRUST_MAX 7

#define X509_TRUST_DYNAMIC 0x1
#define X509_TRUST_DYNAMIC_NAME 0x2

#define X509_TRUST_TRUSTED 1
#define X509_TRUST_REJECTED 2
#define X509_TRUST_UNTRUSTED 3

OV_API int X509_check_trust(X509 *x, int id, int flags);
OV_API int X509_TRUST_get_count(void);
OV_API X509_TRUST *X509_TRUST_get0(int idx);
OV_API int X509_TRUST_get_by_id(int id);
OV_API int X509_TRUST_add(int id, int flags, int (*ck)(X509_TRUST *, X509 *, int),
                          const char *name, int arg1, void *arg2);
OV_API void X509_TRUST_cleanup(void);
OV_API int X509_TRUST_get_flags(X509_TRUST *xp);
OV_API char *X509_TRUST_get0_name(X509_TRUST *xp);
OV_API int X509_TRUST_get_trust(X509_TRUST *xp);
OV_API int X509_TRUST_set(int *t, int trust);
OV_API int (*X509_TRUST_set_default(int (*trust)(int, X509 *, int)))(int, X509 *, int);

#define X509_F_X509_TRUST_SET 180
#define X509_F_X509_TRUST_ADD 181
#define X509_R_INVALID_TRUST 180
#define X509_R_UNKNOWN_TRUST_ID 181
/* END trust */

/* Chain verification (declared in x509_vfy.h). */
#define X509_F_X509_VERIFY_CERT 150
#define X509_F_CHECK_POLICY 151
#define X509_F_X509_STORE_CTX_NEW 152
#define X509_F_X509_STORE_CTX_INIT 153
#define X509_F_X509_STORE_CTX_PURPOSE_INHERIT 154
#define X509_F_X509_GET_PUBKEY_PARAMETERS 155
#define X509_F_X509_STORE_CTX_GET1_ISSUER 156
#define X509_R_NO_CERT_SET_FOR_US_TO_VERIFY 150
#define X509_R_UNKNOWN_PURPOSE_ID 151
#define X509_R_UNABLE_TO_GET_CERTS_PUBLIC_KEY 153
#define X509_R_UNABLE_TO_FIND_PARAMETERS_IN_CHAIN 154

#ifdef __cplusplus
}
#endif

#endif /* ORVANE_X509_H */
