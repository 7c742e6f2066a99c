// crypto/x509/x_val.cpp: Validity (X509_VAL), the two times of a certificate.
// SPDX-License-Identifier: Apache-2.0
#include <orvane/asn1t.h>
#include <orvane/x509.h>

ASN1_SEQUENCE(X509_VAL) = {
    ASN1_SIMPLE(X509_VAL, notBefore, ASN1_TIME),
    ASN1_SIMPLE(X509_VAL, notAfter, ASN1_TIME),
} ASN1_SEQUENCE_END(X509_VAL)
ASN1_ITEM_EXPORT(X509_VAL)
ASN1_IMPLEMENT_FUNCTIONS(X509_VAL)
