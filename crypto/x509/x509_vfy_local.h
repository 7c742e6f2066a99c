// crypto/x509/x509_vfy_local.h: verification internals shared by the verifier, the context
// functions and the time comparison.
// SPDX-License-Identifier: Apache-2.0
#ifndef ORVANE_CRYPTO_X509_X509_VFY_LOCAL_H
#define ORVANE_CRYPTO_X509_X509_VFY_LOCAL_H

#include <cstdint>

#include <orvane/x509_vfy.h>

namespace ov::x509 {

inline X509* chain_at(const X509_STORE_CTX* ctx, int i) {
  return static_cast<X509*>(sk_value(ctx->chain, i));
}

// The built-in replaceable functions of a context.
struct VerifyFunctions {
  int (*verify)(X509_STORE_CTX*);
  int (*verify_cb)(int, X509_STORE_CTX*);
  int (*get_issuer)(X509**, X509_STORE_CTX*, X509*);
  int (*check_issued)(X509_STORE_CTX*, X509*, X509*);
  int (*check_revocation)(X509_STORE_CTX*);
  int (*get_crl)(X509_STORE_CTX*, X509_CRL**, X509*);
  int (*check_crl)(X509_STORE_CTX*, X509_CRL*);
  int (*cert_crl)(X509_STORE_CTX*, X509_CRL*, X509*);
  int (*check_policy)(X509_STORE_CTX*);
};
VerifyFunctions default_functions();

// The time a UTCTime or GeneralizedTime names, in seconds since 1970 (UTC, the zone offset
// applied, fractions of a second dropped). false when the text is not a well-formed time of
// the forms YYMMDDHHMM[SS][.fff](Z|+hhmm|-hhmm), or with a four-digit year for GeneralizedTime.
[[nodiscard]] bool time_to_epoch(const ASN1_TIME* t, int64_t* out);

}  // namespace ov::x509

#endif  // ORVANE_CRYPTO_X509_X509_VFY_LOCAL_H
