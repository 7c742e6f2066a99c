// crypto/dh/dh_asn1.cpp: the DER form of Diffie-Hellman parameters, made and released through
// DH_new/DH_free.
// SPDX-License-Identifier: Apache-2.0
#include <orvane/asn1t.h>
#include <orvane/dh.h>

#include "crypto/internal/der_functions.h"

namespace {

const ASN1_ITEM_HOOKS& kDhHooks = ov::asn1::kRecordHooks<DH, DH_new, DH_free>;

}  // namespace

// DHParameter ::= SEQUENCE { prime, base INTEGER, privateValueLength INTEGER OPTIONAL }
ASN1_SEQUENCE(DHparams) = {
    ASN1_SIMPLE(DH, p, BIGNUM),
    ASN1_SIMPLE(DH, g, BIGNUM),
    ASN1_OPT(DH, length, ZLONG),
} ASN1_SEQUENCE_END_NAME(DH, DHparams, &kDhHooks)
ASN1_ITEM_EXPORT(DHparams)

OV_DER_FUNCTIONS(DH, DHparams)
