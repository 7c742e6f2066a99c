// crypto/x509/x_crl.cpp: revocation lists (X509_CRL), their signed part (X509_CRL_INFO, which
// keeps its received encoding) and revoked entries (X509_REVOKED). The revoked list compares
// entries by serial number so that a sorted search can find one.
// SPDX-License-Identifier: Apache-2.0
#include <cstddef>

#include <orvane/asn1t.h>
#include <orvane/crypto.h>
#include <orvane/err.h>
#include <orvane/x509.h>

#include "crypto/internal/err_put.h"

// Maps revocation lists to DER and keeps two things consistent while they change: the comparison
// installed on the revoked list and the cached encoding of the signed part. Decoding installs the
// comparison through a hook, and adding or sorting uses the same one. Both of those also mark the
// cache as modified, so that the next encoding is built from the fields. Adding does not sort, so
// a caller who wants serial order sorts after the last addition.
ASN1_SEQUENCE(X509_REVOKED) = {
    ASN1_SIMPLE(X509_REVOKED, serialNumber, ASN1_INTEGER),
    ASN1_SIMPLE(X509_REVOKED, revocationDate, ASN1_TIME),
    ASN1_SEQUENCE_OF_OPT(X509_REVOKED, extensions, X509_EXTENSION),
} ASN1_SEQUENCE_END(X509_REVOKED)
ASN1_ITEM_EXPORT(X509_REVOKED)
ASN1_IMPLEMENT_FUNCTIONS(X509_REVOKED)

namespace {

// Has the exact type the stack calls, so the entries are cast here rather than the function.
int X509_REVOKED_cmp(const void* const* a, const void* const* b) {
  // Each argument points to a stack slot, hence the dereference. Entries with equal serials
  // compare equal whatever their dates or extensions.
  return ASN1_STRING_cmp(static_cast<const X509_REVOKED*>(*a)->serialNumber,
                         static_cast<const X509_REVOKED*>(*b)->serialNumber);
}

PTR_STACK_cmp* revoked_cmp() { return X509_REVOKED_cmp; }

int crl_info_cb(int event, ASN1_VALUE** pval, const ASN1_ITEM*) {
  // Only a finished decode has a list to prepare; returning 1 for other events lets the codec
  // carry on.
  if (event != ASN1_EV_DECODE_AFTER) return 1;
  auto* info = reinterpret_cast<X509_CRL_INFO*>(*pval);
  // Deliberate: the entries stay in received order; only searches use the comparison.
  if (info->revoked != nullptr) sk_set_cmp_func(info->revoked, revoked_cmp());
  return 1;
}

// The offset tells the codec where the received bytes are kept.
const ASN1_ITEM_HOOKS kCrlInfoHooks = {nullptr, ASN1_HOOK_CACHE_ENCODING, 0, 0, crl_info_cb,
                                       static_cast<int32_t>(offsetof(X509_CRL_INFO, enc))};

// Only the outer record is reference counted; the cached bytes belong to the inner signed part, so
// no encoding offset is given here.
const ASN1_ITEM_HOOKS kCrlHooks = {nullptr, ASN1_HOOK_REFCOUNT,
                                   static_cast<int32_t>(offsetof(X509_CRL, references)),
                                   CRYPTO_LOCK_X509_CRL, nullptr, 0};

}  // namespace

ASN1_SEQUENCE(X509_CRL_INFO) = {
    ASN1_OPT(X509_CRL_INFO, version, ASN1_INTEGER),
    ASN1_SIMPLE(X509_CRL_INFO, sig_alg, X509_ALGOR),
    ASN1_SIMPLE(X509_CRL_INFO, issuer, X509_NAME),
    ASN1_SIMPLE(X509_CRL_INFO, lastUpdate, ASN1_TIME),
    ASN1_OPT(X509_CRL_INFO, nextUpdate, ASN1_TIME),
    ASN1_SEQUENCE_OF_OPT(X509_CRL_INFO, revoked, X509_REVOKED),
    ASN1_EXP_SEQUENCE_OF_OPT(X509_CRL_INFO, extensions, X509_EXTENSION, 0),
} ASN1_SEQUENCE_END_HOOKS(X509_CRL_INFO, &kCrlInfoHooks)
ASN1_ITEM_EXPORT(X509_CRL_INFO)
ASN1_IMPLEMENT_FUNCTIONS(X509_CRL_INFO)

ASN1_SEQUENCE(X509_CRL) = {
    ASN1_SIMPLE(X509_CRL, crl, X509_CRL_INFO),
    ASN1_SIMPLE(X509_CRL, sig_alg, X509_ALGOR),
    ASN1_SIMPLE(X509_CRL, signature, ASN1_BIT_STRING),
} ASN1_SEQUENCE_END_HOOKS(X509_CRL, &kCrlHooks)
ASN1_ITEM_EXPORT(X509_CRL)
ASN1_IMPLEMENT_FUNCTIONS(X509_CRL)

extern "C" OV_API X509_CRL* X509_CRL_dup(X509_CRL* a) {
  return static_cast<X509_CRL*>(ASN1_item_dup(X509_CRL_it(), a));
}

// On success the list holds rev itself, not a copy; on 0 the caller still owns it. Duplicate
// serials are not checked.
extern "C" OV_API int X509_CRL_add0_revoked(X509_CRL* crl, X509_REVOKED* rev) {
  if (crl == nullptr || crl->crl == nullptr || rev == nullptr) return 0;
  X509_CRL_INFO* inf = crl->crl;
  // An absent optional list is null, so the first addition creates it.
  if (inf->revoked == nullptr) inf->revoked = sk_new(revoked_cmp());
  if (inf->revoked == nullptr || !sk_push(inf->revoked, rev)) {
    OV_ERR_R(X509, X509_CRL_ADD0_REVOKED, ERR_R_MALLOC_FAILURE);
    return 0;
  }
  // Without this the old cached bytes would be written out, lacking the new entry.
  inf->enc.modified = 1;
  return 1;
}

extern "C" OV_API int X509_CRL_sort(X509_CRL* c) {
  if (c == nullptr || c->crl == nullptr) return 0;
  PTR_STACK* revoked = c->crl->revoked;
  if (revoked != nullptr) {
    // Must come before sk_sort, which orders by whichever function is installed.
    sk_set_cmp_func(revoked, revoked_cmp());
    sk_sort(revoked);
    // Renumbers entries by their new position: serials 9, 4, 7 become 4, 7, 9 with sequence 0, 1,
    // 2.
    for (int i = 0; i < sk_num(revoked); ++i)
      static_cast<X509_REVOKED*>(sk_value(revoked, i))->sequence = i;
  }
  c->crl->enc.modified = 1;
  return 1;
}
