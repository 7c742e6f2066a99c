/* include/orvane/x509.h: the X.509 data model: certificates, names, algorithm identifiers and
 * the records they are built from, with the PKCS#5 parameter records that travel inside
 * algorithm identifiers. */
#ifndef ORVANE_X509_H
#define ORVANE_X509_H

#include <orvane/ovconf.h>
#include <orvane/types.h>
#include <orvane/asn1.h>
#include <stddef.h>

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

#ifdef __cplusplus
}
#endif

#endif /* ORVANE_X509_H */
