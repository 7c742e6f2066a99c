// crypto/x509/x_sig.cpp: X509_SIG, the DigestInfo { AlgorithmIdentifier, OCTET STRING } of
// PKCS#1 signatures and PKCS#8 encrypted keys.
// SPDX-License-Identifier: Apache-2.0
#include <orvane/asn1t.h>
#include <orvane/x509.h>

ASN1_SEQUENCE(X509_SIG) = {
    ASN1_SIMPLE(X509_SIG, algor, X509_ALGOR),
    ASN1_SIMPLE(X509_SIG, digest, ASN1_OCTET_STRING),
} ASN1_SEQUENCE_END(X509_SIG)
ASN1_ITEM_EXPORT(X509_SIG)
ASN1_IMPLEMENT_FUNCTIONS(X509_SIG)
