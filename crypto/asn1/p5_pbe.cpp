// crypto/asn1/p5_pbe.cpp: the PKCS#5 v1.5 parameter record PBEPARAM { salt, iter }. The
// count is optional on input (absent means one iteration) and always written when set.
// SPDX-License-Identifier: Apache-2.0
#include <orvane/asn1t.h>
#include <orvane/x509.h>

ASN1_SEQUENCE(PBEPARAM) = {
    ASN1_SIMPLE(PBEPARAM, salt, ASN1_OCTET_STRING),
    ASN1_OPT(PBEPARAM, iter, ASN1_INTEGER),
} ASN1_SEQUENCE_END(PBEPARAM)
ASN1_ITEM_EXPORT(PBEPARAM)
ASN1_IMPLEMENT_FUNCTIONS(PBEPARAM)
