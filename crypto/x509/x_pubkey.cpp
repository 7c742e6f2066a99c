// crypto/x509/x_pubkey.cpp: SubjectPublicKeyInfo (X509_PUBKEY): an algorithm and the key bits,
// with a slot for the decoded key that the key conversions fill.
// SPDX-License-Identifier: Apache-2.0
#include <orvane/asn1t.h>
#include <orvane/x509.h>

ASN1_SEQUENCE(X509_PUBKEY) = {
    ASN1_SIMPLE(X509_PUBKEY, algor, X509_ALGOR),
    ASN1_SIMPLE(X509_PUBKEY, public_key, ASN1_BIT_STRING),
} ASN1_SEQUENCE_END(X509_PUBKEY)
ASN1_ITEM_EXPORT(X509_PUBKEY)
ASN1_IMPLEMENT_FUNCTIONS(X509_PUBKEY)
