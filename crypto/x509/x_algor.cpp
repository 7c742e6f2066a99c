// crypto/x509/x_algor.cpp: AlgorithmIdentifier (X509_ALGOR): an object and optional ANY
// parameters, with its codec functions and copy.
// SPDX-License-Identifier: Apache-2.0
#include <orvane/asn1t.h>
#include <orvane/x509.h>

ASN1_SEQUENCE(X509_ALGOR) = {
    ASN1_SIMPLE(X509_ALGOR, algorithm, ASN1_OBJECT),
    ASN1_OPT(X509_ALGOR, parameter, ASN1_ANY),
} ASN1_SEQUENCE_END(X509_ALGOR)
ASN1_ITEM_EXPORT(X509_ALGOR)
ASN1_IMPLEMENT_FUNCTIONS(X509_ALGOR)

extern "C" OV_API X509_ALGOR* X509_ALGOR_dup(X509_ALGOR* a) {
  return static_cast<X509_ALGOR*>(ASN1_item_dup(X509_ALGOR_it(), a));
}
