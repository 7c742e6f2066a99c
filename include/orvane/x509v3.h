/* include/orvane/x509v3.h: X.509 v3 certificate extensions: the registry of extension methods,
 * the value records (names, key identifiers, constraints, usages, distribution points, access
 * descriptions, policies), creation from configuration text, the cached per-certificate
 * summary, the purpose table, and the certificate policy tree. */
#ifndef ORVANE_X509V3_H
#define ORVANE_X509V3_H

#include <orvane/ovconf.h>
#include <orvane/types.h>
#include <orvane/asn1.h>
#include <orvane/x509.h>
#include <orvane/conf.h>

#ifdef __cplusplus
extern "C" {
#endif

OV_API void ERR_load_X509V3_strings(void);

/* ---- Value records: names, constraints, key identifiers, usages, proxy information ---- */

/* OtherName { type-id OBJECT, value [0] EXPLICIT ANY }. */
typedef struct otherName_st {
  ASN1_OBJECT *type_id;
  ASN1_TYPE *value;
} OTHERNAME;

/* EDIPartyName { nameAssigner [0] DirectoryString OPTIONAL, partyName [1] DirectoryString }. */
typedef struct EDIPartyName_st {
  ASN1_STRING *nameAssigner;
  ASN1_STRING *partyName;
} EDIPARTYNAME;

/* GeneralName: type selects the member of d. */
#define GEN_OTHERNAME 0
#define GEN_EMAIL 1
#define GEN_DNS 2
#define GEN_X400 3
#define GEN_DIRNAME 4
#define GEN_EDIPARTY 5
#define GEN_URI 6
#define GEN_IPADD 7
#define GEN_RID 8

typedef struct GENERAL_NAME_st {
  int type;
  union {
    char *ptr;
    OTHERNAME *otherName;
    ASN1_IA5STRING *rfc822Name;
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
    ASN1_IA5STRING *ia5;
    ASN1_OBJECT *rid;
    ASN1_TYPE *other;
  } d;
} GENERAL_NAME;

/* GeneralNames: a SEQUENCE OF GENERAL_NAME. */
typedef PTR_STACK GENERAL_NAMES;

#define sk_GENERAL_NAME_new_null() SKM_sk_new_null(GENERAL_NAME)
#define sk_GENERAL_NAME_num(st) SKM_sk_num(GENERAL_NAME, (st))
#define sk_GENERAL_NAME_value(st, i) SKM_sk_value(GENERAL_NAME, (st), (i))
#define sk_GENERAL_NAME_push(st, val) SKM_sk_push(GENERAL_NAME, (st), (val))
#define sk_GENERAL_NAME_pop_free(st, free_func) SKM_sk_pop_free(GENERAL_NAME, (st), (free_func))

/* BasicConstraints { cA BOOLEAN DEFAULT FALSE, pathLenConstraint INTEGER OPTIONAL }. */
typedef struct BASIC_CONSTRAINTS_st {
  int ca;
  ASN1_INTEGER *pathlen;
} BASIC_CONSTRAINTS;

/* AuthorityKeyIdentifier { keyIdentifier [0], authorityCertIssuer [1], serial [2] }, each
 * optional. */
struct AUTHORITY_KEYID_st {
  ASN1_OCTET_STRING *keyid;
  GENERAL_NAMES *issuer;
  ASN1_INTEGER *serial;
};

/* ExtKeyUsageSyntax: a SEQUENCE OF OBJECT. */
typedef PTR_STACK EXTENDED_KEY_USAGE;

/* ProxyPolicy { policyLanguage OBJECT, policy OCTET STRING OPTIONAL }. */
typedef struct PROXY_POLICY_st {
  ASN1_OBJECT *policyLanguage;
  ASN1_OCTET_STRING *policy;
} PROXY_POLICY;

/* ProxyCertInfo { pCPathLenConstraint INTEGER OPTIONAL, proxyPolicy ProxyPolicy }. */
typedef struct PROXY_CERT_INFO_EXTENSION_st {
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
OV_API GENERAL_NAME *GENERAL_NAME_dup(GENERAL_NAME *a);
OV_API int GENERAL_NAME_cmp(GENERAL_NAME *a, GENERAL_NAME *b);
OV_API const ASN1_ITEM *GENERAL_NAMES_it(void);
OV_API GENERAL_NAMES *GENERAL_NAMES_new(void);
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


/* ---- The cached per-certificate summary (X509.ex_flags and the values beside it) ---- */

#define EXFLAG_BCONS 0x1      /* basicConstraints present */
#define EXFLAG_KUSAGE 0x2     /* keyUsage present */
#define EXFLAG_XKUSAGE 0x4    /* extendedKeyUsage present */
#define EXFLAG_NSCERT 0x8     /* nsCertType present */
#define EXFLAG_CA 0x10        /* basicConstraints says CA */
#define EXFLAG_SI 0x20        /* self-issued: subject equals issuer */
#define EXFLAG_V1 0x40        /* version 1 certificate */
#define EXFLAG_INVALID 0x80   /* an extension is malformed, repeated or contradictory */
#define EXFLAG_SET 0x100      /* summary computed */
#define EXFLAG_CRITICAL 0x200 /* a critical extension is not supported */
#define EXFLAG_PROXY 0x400    /* proxy certificate */
#define EXFLAG_INVALID_POLICY 0x800
#define EXFLAG_SS 0x2000 /* self-issued, own key identifier matches, may sign certificates */

#define KU_DIGITAL_SIGNATURE 0x0080
#define KU_NON_REPUDIATION 0x0040
#define KU_KEY_ENCIPHERMENT 0x0020
#define KU_DATA_ENCIPHERMENT 0x0010
#define KU_KEY_AGREEMENT 0x0008
#define KU_KEY_CERT_SIGN 0x0004
#define KU_CRL_SIGN 0x0002
#define KU_ENCIPHER_ONLY 0x0001
#define KU_DECIPHER_ONLY 0x8000

#define NS_SSL_CLIENT 0x80
#define NS_SSL_SERVER 0x40
#define NS_SMIME 0x20
#define NS_OBJSIGN 0x10
#define NS_SSL_CA 0x04
#define NS_SMIME_CA 0x02
#define NS_OBJSIGN_CA 0x01
#define NS_ANY_CA (NS_SSL_CA | NS_SMIME_CA | NS_OBJSIGN_CA)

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
  int trust; /* default trust id */
  int flags;
  int (*check_purpose)(const struct x509_purpose_st *, const X509 *, int);
  char *name;
  char *sname;
  void *usr_data;
} X509_PURPOSE;

#define X509_PURPOSE_DYNAMIC 0x1
#define X509_PURPOSE_DYNAMIC_NAME 0x2

#define X509_PURPOSE_SSL_CLIENT 1
#define X509_PURPOSE_SSL_SERVER 2
#define X509_PURPOSE_NS_SSL_SERVER 3
#define X509_PURPOSE_SMIME_SIGN 4
#define X509_PURPOSE_SMIME_ENCRYPT 5
#define X509_PURPOSE_CRL_SIGN 6
#define X509_PURPOSE_ANY 7
#define X509_PURPOSE_OCSP_HELPER 8
#define X509_PURPOSE_MIN 1
#define X509_PURPOSE_MAX 8

OV_API int X509_check_purpose(X509 *x, int id, int ca);
OV_API int X509_check_ca(X509 *x);
OV_API int X509_check_issued(X509 *issuer, X509 *subject);
OV_API int X509_supported_extension(X509_EXTENSION *ex);
OV_API int X509_PURPOSE_set(int *p, int purpose);
OV_API int X509_PURPOSE_get_count(void);
OV_API X509_PURPOSE *X509_PURPOSE_get0(int idx);
OV_API int X509_PURPOSE_get_by_sname(const char *sname);
OV_API int X509_PURPOSE_get_by_id(int id);
OV_API int X509_PURPOSE_add(int id, int trust, int flags,
                            int (*ck)(const X509_PURPOSE *, const X509 *, int),
                            const char *name, const char *sname, void *arg);
OV_API char *X509_PURPOSE_get0_name(X509_PURPOSE *xp);
OV_API char *X509_PURPOSE_get0_sname(X509_PURPOSE *xp);
OV_API int X509_PURPOSE_get_trust(X509_PURPOSE *xp);
OV_API int X509_PURPOSE_get_id(X509_PURPOSE *xp);
OV_API void X509_PURPOSE_cleanup(void);

/* Function codes: 100-199 extension registry, values and configuration; 200-249 summary,
 * purposes and signing helpers; 250-299 policy tree. */
#define X509V3_F_X509V3_EXT_ADD 104
#define X509V3_F_X509_PURPOSE_SET 200
#define X509V3_F_X509_PURPOSE_ADD 201

/* Reason codes: the same ranges. */
#define X509V3_R_EXTENSION_NOT_FOUND 102
#define X509V3_R_INVALID_PURPOSE 200

#ifdef __cplusplus
}
#endif

#endif /* ORVANE_X509V3_H */
