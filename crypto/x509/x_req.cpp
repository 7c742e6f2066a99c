// crypto/x509/x_req.cpp: certificate requests (X509_REQ) and their signed part
// (X509_REQ_INFO), which keeps its received encoding. A new request starts with an empty
// attribute list, so that the [0] field PKCS#10 requires is always written.
// SPDX-License-Identifier: Apache-2.0
#include <cstddef>

#include <orvane/asn1t.h>
#include <orvane/crypto.h>
#include <orvane/x509.h>

namespace {

int req_info_cb(int event, ASN1_VALUE** pval, const ASN1_ITEM*) {
  if (event != ASN1_EV_NEW_AFTER) return 1;
  auto* info = reinterpret_cast<X509_REQ_INFO*>(*pval);
  info->attributes = sk_new_null();
  return info->attributes != nullptr ? 1 : 0;
}

const ASN1_ITEM_HOOKS kReqInfoHooks = {nullptr, ASN1_HOOK_CACHE_ENCODING, 0, 0, req_info_cb,
                                       static_cast<int32_t>(offsetof(X509_REQ_INFO, enc))};

const ASN1_ITEM_HOOKS kReqHooks = {nullptr, ASN1_HOOK_REFCOUNT,
                                   static_cast<int32_t>(offsetof(X509_REQ, references)),
                                   CRYPTO_LOCK_X509_REQ, nullptr, 0};

}  // namespace

ASN1_SEQUENCE(X509_REQ_INFO) = {
    ASN1_SIMPLE(X509_REQ_INFO, version, ASN1_INTEGER),
    ASN1_SIMPLE(X509_REQ_INFO, subject, X509_NAME),
    ASN1_SIMPLE(X509_REQ_INFO, pubkey, X509_PUBKEY),
    ASN1_IMP_SET_OF_OPT(X509_REQ_INFO, attributes, X509_ATTRIBUTE, 0),
} ASN1_SEQUENCE_END_HOOKS(X509_REQ_INFO, &kReqInfoHooks)
ASN1_ITEM_EXPORT(X509_REQ_INFO)
ASN1_IMPLEMENT_FUNCTIONS(X509_REQ_INFO)

ASN1_SEQUENCE(X509_REQ) = {
    ASN1_SIMPLE(X509_REQ, req_info, X509_REQ_INFO),
    ASN1_SIMPLE(X509_REQ, sig_alg, X509_ALGOR),
    ASN1_SIMPLE(X509_REQ, signature, ASN1_BIT_STRING),
} ASN1_SEQUENCE_END_HOOKS(X509_REQ, &kReqHooks)
ASN1_ITEM_EXPORT(X509_REQ)
ASN1_IMPLEMENT_FUNCTIONS(X509_REQ)

extern "C" OV_API X509_REQ* X509_REQ_dup(X509_REQ* a) {
  return static_cast<X509_REQ*>(ASN1_item_dup(X509_REQ_it(), a));
}
