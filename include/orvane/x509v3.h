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

/* Function codes: 100-199 extension registry, values and configuration; 200-249 summary,
 * purposes and signing helpers; 250-299 policy tree. */
#define X509V3_F_X509V3_EXT_ADD 104

/* Reason codes: the same ranges. */
#define X509V3_R_EXTENSION_NOT_FOUND 102

#ifdef __cplusplus
}
#endif

#endif /* ORVANE_X509V3_H */
