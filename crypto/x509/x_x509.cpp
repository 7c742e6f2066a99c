// crypto/x509/x_x509.cpp: the certificate (X509) and its signed part (X509_CINF), the state a
// certificate carries beside its fields, application data, and the forms with trust data.
// SPDX-License-Identifier: Apache-2.0
#include <cstddef>
#include <cstring>

#include <orvane/asn1t.h>
#include <orvane/crypto.h>
#include <orvane/err.h>
#include <orvane/x509.h>
#include <orvane/x509v3.h>

#include "crypto/internal/err_put.h"
#include "crypto/internal/ex_data.h"
#include "crypto/internal/mem.h"
#include "crypto/internal/policy_cache.h"
#include "crypto/x509/x509_local.h"

namespace {

// The signed part keeps its received encoding, so that a signature is checked over the bytes
// that were signed even where re-encoding would differ (RFC 5280 4.1.1.3).
const ASN1_ITEM_HOOKS kCinfHooks = {nullptr, ASN1_HOOK_CACHE_ENCODING, 0, 0, nullptr,
                                    static_cast<int32_t>(offsetof(X509_CINF, enc))};

}  // namespace

ASN1_SEQUENCE(X509_CINF) = {
    ASN1_EXP_OPT(X509_CINF, version, ASN1_INTEGER, 0),
    ASN1_SIMPLE(X509_CINF, serialNumber, ASN1_INTEGER),
    ASN1_SIMPLE(X509_CINF, signature, X509_ALGOR),
    ASN1_SIMPLE(X509_CINF, issuer, X509_NAME),
    ASN1_SIMPLE(X509_CINF, validity, X509_VAL),
    ASN1_SIMPLE(X509_CINF, subject, X509_NAME),
    ASN1_SIMPLE(X509_CINF, key, X509_PUBKEY),
    ASN1_IMP_OPT(X509_CINF, issuerUID, ASN1_BIT_STRING, 1),
    ASN1_IMP_OPT(X509_CINF, subjectUID, ASN1_BIT_STRING, 2),
    ASN1_EXP_SEQUENCE_OF_OPT(X509_CINF, extensions, X509_EXTENSION, 3),
} ASN1_SEQUENCE_END_HOOKS(X509_CINF, &kCinfHooks)
ASN1_ITEM_EXPORT(X509_CINF)
ASN1_IMPLEMENT_FUNCTIONS(X509_CINF)

namespace {

// Sets the extra state of a new certificate to its defaults.
void clear_state(X509* x) {
  x->valid = 0;
  x->name = nullptr;
  x->ex_pathlen = -1;
  x->ex_pcpathlen = -1;
  x->ex_flags = 0;
  x->ex_kusage = 0;
  x->ex_xkusage = 0;
  x->ex_nscert = 0;
  x->skid = nullptr;
  x->akid = nullptr;
  x->policy_cache = nullptr;
  std::memset(x->sha1_hash, 0, sizeof(x->sha1_hash));
  x->aux = nullptr;
}

}  // namespace

namespace ov::x509 {

void clear_summary(X509* x) {
  ASN1_OCTET_STRING_free(x->skid);
  AUTHORITY_KEYID_free(x->akid);
  x->skid = nullptr;
  x->akid = nullptr;
  x->ex_flags &= EXFLAG_INVALID_POLICY;
  x->ex_pathlen = -1;
  x->ex_pcpathlen = -1;
  x->ex_kusage = 0;
  x->ex_xkusage = 0;
  x->ex_nscert = 0;
}

}  // namespace ov::x509

namespace {

using ov::x509::clear_summary;

int x509_cb(int event, ASN1_VALUE** pval, const ASN1_ITEM*) {
  auto* x = reinterpret_cast<X509*>(*pval);
  switch (event) {
    case ASN1_EV_NEW_AFTER:
      clear_state(x);
      return ov::ex_data::attach(CRYPTO_EX_INDEX_X509, x) ? 1 : 0;
    case ASN1_EV_DECODE_AFTER:
      // The one-line subject follows every decode, also into a reused certificate, and the
      // extension summary of an earlier certificate in the record is dropped.
      OV_FREE(x->name);
      x->name = X509_NAME_oneline(x->cert_info->subject, nullptr, 0);
      clear_summary(x);
      return 1;
    case ASN1_EV_FREE_BEFORE:
      // Application data goes first, while the certificate is still whole.
      ov::ex_data::detach(CRYPTO_EX_INDEX_X509, x);
      return 1;
    case ASN1_EV_FREE_AFTER:
      // The extension summary and the policy cache go with the certificate.
      X509_CERT_AUX_free(x->aux);
      clear_summary(x);
      ov::pcy::cache_free(x->policy_cache);
      x->policy_cache = nullptr;
      OV_FREE(x->name);
      x->aux = nullptr;
      x->name = nullptr;
      return 1;
    default:
      return 1;
  }
}

const ASN1_ITEM_HOOKS kX509Hooks = {nullptr, ASN1_HOOK_REFCOUNT,
                                    static_cast<int32_t>(offsetof(X509, references)),
                                    CRYPTO_LOCK_X509, x509_cb, 0};

}  // namespace

ASN1_SEQUENCE(X509) = {
    ASN1_SIMPLE(X509, cert_info, X509_CINF),
    ASN1_SIMPLE(X509, sig_alg, X509_ALGOR),
    ASN1_SIMPLE(X509, signature, ASN1_BIT_STRING),
} ASN1_SEQUENCE_END_HOOKS(X509, &kX509Hooks)
ASN1_ITEM_EXPORT(X509)
ASN1_IMPLEMENT_FUNCTIONS(X509)

extern "C" OV_API X509* X509_dup(X509* a) {
  return static_cast<X509*>(ASN1_item_dup(X509_it(), a));
}

extern "C" OV_API int X509_get_ex_new_index(long argl, void* argp, CRYPTO_EX_new* new_func,
                                            CRYPTO_EX_dup* dup_func, CRYPTO_EX_free* free_func) {
  return CRYPTO_get_ex_new_index(CRYPTO_EX_INDEX_X509, argl, argp, new_func, dup_func,
                                 free_func);
}

extern "C" OV_API int X509_set_ex_data(X509* r, int idx, void* arg) {
  if (r == nullptr) return 0;
  return CRYPTO_set_ex_data(&r->ex_data, idx, arg);
}

extern "C" OV_API void* X509_get_ex_data(X509* r, int idx) {
  if (r == nullptr) return nullptr;
  return CRYPTO_get_ex_data(&r->ex_data, idx);
}

// A certificate followed, when the input goes on within len, by its trust data. A failure in
// the trust data releases the certificate (and clears *a), so nothing half-read is returned.
extern "C" OV_API X509* d2i_X509_AUX(X509** a, const unsigned char** in, long len) {
  if (in == nullptr || *in == nullptr) return nullptr;
  const unsigned char* q = *in;
  X509* ret = d2i_X509(a, &q, len);
  if (ret == nullptr) return nullptr;
  len -= q - *in;
  if (len > 0 && !d2i_X509_CERT_AUX(&ret->aux, &q, len)) {
    if (a != nullptr && *a == ret) *a = nullptr;
    X509_free(ret);
    return nullptr;
  }
  *in = q;
  return ret;
}

// The certificate and then its trust data when present. With *out null, one buffer holding
// both is allocated.
extern "C" OV_API int i2d_X509_AUX(X509* a, unsigned char** out) {
  if (a == nullptr) return 0;
  const int n = i2d_X509(a, nullptr);
  const int m = a->aux != nullptr ? i2d_X509_CERT_AUX(a->aux, nullptr) : 0;
  if (n <= 0 || m < 0 || n > 0x7fffffff - m) return -1;
  if (out == nullptr) return n + m;
  unsigned char* start = *out;
  unsigned char* p = start;
  if (start == nullptr) {
    start = static_cast<unsigned char*>(OV_MALLOC(n + m));
    if (start == nullptr) {
      OV_ERR_R(X509, I2D_X509_AUX, ERR_R_MALLOC_FAILURE);
      return -1;
    }
    p = start;
  }
  if (i2d_X509(a, &p) != n || (m > 0 && i2d_X509_CERT_AUX(a->aux, &p) != m)) {
    if (*out == nullptr) OV_FREE(start);
    return -1;
  }
  if (*out == nullptr)
    *out = start;
  else
    *out = p;
  return n + m;
}
