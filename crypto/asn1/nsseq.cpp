// crypto/asn1/nsseq.cpp: NETSCAPE_CERT_SEQUENCE, a list of certificates under the
// nsCertSequence object.
// SPDX-License-Identifier: Apache-2.0
#include <orvane/asn1t.h>
#include <orvane/objects.h>
#include <orvane/x509.h>

namespace {

// Fills in the type of a newly created sequence, so a caller only has to add certificates. The
// hook table passes this callback to the template, and events other than ASN1_EV_NEW_AFTER succeed
// without changes.
int nsseq_cb(int event, ASN1_VALUE** pval, const ASN1_ITEM*) {
  if (event != ASN1_EV_NEW_AFTER) return 1;
  auto* seq = reinterpret_cast<NETSCAPE_CERT_SEQUENCE*>(*pval);
  // Releases what the template put there before the pointer is overwritten.
  ASN1_OBJECT_free(seq->type);
  seq->type = OBJ_nid2obj(NID_netscape_cert_sequence);
  return seq->type != nullptr;
}

const ASN1_ITEM_HOOKS kNsseqHooks = {nullptr, 0, 0, 0, nsseq_cb, 0};

}  // namespace

ASN1_SEQUENCE(NETSCAPE_CERT_SEQUENCE) = {
    ASN1_SIMPLE(NETSCAPE_CERT_SEQUENCE, type, ASN1_OBJECT),
    ASN1_EXP_SEQUENCE_OF_OPT(NETSCAPE_CERT_SEQUENCE, certs, X509, 0),
} ASN1_SEQUENCE_END_HOOKS(NETSCAPE_CERT_SEQUENCE, &kNsseqHooks)
ASN1_ITEM_EXPORT(NETSCAPE_CERT_SEQUENCE)
ASN1_IMPLEMENT_FUNCTIONS(NETSCAPE_CERT_SEQUENCE)
