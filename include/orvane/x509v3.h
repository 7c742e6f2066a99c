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


/* Function codes: 100-199 extension registry, values and configuration; 200-249 summary,
 * purposes and signing helpers; 250-299 policy tree. */
#define X509V3_F_X509V3_EXT_ADD 104

/* Reason codes: the same ranges. */
#define X509V3_R_EXTENSION_NOT_FOUND 102

#ifdef __cplusplus
}
#endif

#endif /* ORVANE_X509V3_H */
