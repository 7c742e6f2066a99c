// crypto/dsa/dsa_asn1.cpp: the DER forms of DSA keys, parameters and signatures. Every item
// makes and releases its record through DSA_new/DSA_free (DSA_SIG_new/DSA_SIG_free), so a
// decoded key is a whole key with its method.
// SPDX-License-Identifier: Apache-2.0
#include <orvane/asn1t.h>
#include <orvane/dsa.h>
#include <orvane/err.h>

#include "crypto/internal/der_functions.h"
#include "crypto/internal/err_put.h"
#include "crypto/internal/mem.h"

namespace {

const ASN1_ITEM_HOOKS& kDsaHooks = ov::asn1::kRecordHooks<DSA, DSA_new, DSA_free>;
const ASN1_ITEM_HOOKS& kSigHooks = ov::asn1::kRecordHooks<DSA_SIG, DSA_SIG_new, DSA_SIG_free>;

}  // namespace

extern "C" OV_API DSA_SIG* DSA_SIG_new(void) {
  auto* sig = static_cast<DSA_SIG*>(OV_MALLOC(sizeof(DSA_SIG)));
  if (sig == nullptr) {
    OV_ERR_R(DSA, DSA_SIG_NEW, ERR_R_MALLOC_FAILURE);
    return nullptr;
  }
  sig->r = nullptr;
  sig->s = nullptr;
  return sig;
}

extern "C" OV_API void DSA_SIG_free(DSA_SIG* a) {
  if (a == nullptr) return;
  BN_clear_free(a->r);
  BN_clear_free(a->s);
  OV_FREE(a);
}

// DSA-Sig-Value ::= SEQUENCE { r INTEGER, s INTEGER }
ASN1_SEQUENCE(DSA_SIG) = {
    ASN1_SIMPLE(DSA_SIG, r, CBIGNUM),
    ASN1_SIMPLE(DSA_SIG, s, CBIGNUM),
} ASN1_SEQUENCE_END_HOOKS(DSA_SIG, &kSigHooks)
ASN1_ITEM_EXPORT(DSA_SIG)

// DSAPrivateKey ::= SEQUENCE { version INTEGER, p, q, g, y, x INTEGER }
ASN1_SEQUENCE(DSAPrivateKey) = {
    ASN1_SIMPLE(DSA, version, LONG),
    ASN1_SIMPLE(DSA, p, BIGNUM),
    ASN1_SIMPLE(DSA, q, BIGNUM),
    ASN1_SIMPLE(DSA, g, BIGNUM),
    ASN1_SIMPLE(DSA, pub_key, BIGNUM),
    ASN1_SIMPLE(DSA, priv_key, CBIGNUM),
} ASN1_SEQUENCE_END_NAME(DSA, DSAPrivateKey, &kDsaHooks)
ASN1_ITEM_EXPORT(DSAPrivateKey)

// Dss-Parms ::= SEQUENCE { p, q, g INTEGER }
ASN1_SEQUENCE(DSAparams) = {
    ASN1_SIMPLE(DSA, p, BIGNUM),
    ASN1_SIMPLE(DSA, q, BIGNUM),
    ASN1_SIMPLE(DSA, g, BIGNUM),
} ASN1_SEQUENCE_END_NAME(DSA, DSAparams, &kDsaHooks)
ASN1_ITEM_EXPORT(DSAparams)

// The public key with its parameters: SEQUENCE { y, p, q, g }, laid over the DSA record itself.
ASN1_SEQUENCE(dsa_pub_internal) = {
    ASN1_SIMPLE(DSA, pub_key, BIGNUM),
    ASN1_SIMPLE(DSA, p, BIGNUM),
    ASN1_SIMPLE(DSA, q, BIGNUM),
    ASN1_SIMPLE(DSA, g, BIGNUM),
} ASN1_SEQUENCE_END_NAME(DSA, dsa_pub_internal, nullptr)
ASN1_ITEM_LOCAL(dsa_pub_internal)

// DSAPublicKey: the INTEGER y alone (write_params 0) or the sequence above (write_params 1);
// decoding sets write_params to the form found.
ASN1_CHOICE(DSAPublicKey) = {
    ASN1_SIMPLE(DSA, pub_key, BIGNUM),
    ASN1_EX_TEMPLATE_TYPE(ASN1_TPL_COMBINE, -1, dsa_pub_internal, dsa_pub_internal),
} ASN1_CHOICE_END_SELECTOR_HOOKS(DSA, DSAPublicKey, write_params, &kDsaHooks)
ASN1_ITEM_EXPORT(DSAPublicKey)

OV_DER_FUNCTIONS(DSA_SIG, DSA_SIG)
OV_DER_FUNCTIONS(DSA, DSAPrivateKey)
OV_DER_FUNCTIONS(DSA, DSAparams)
OV_DER_FUNCTIONS(DSA, DSAPublicKey)
