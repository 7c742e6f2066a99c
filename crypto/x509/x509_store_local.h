// crypto/x509/x509_store_local.h: store internals shared by the store, its lookup methods and
// the verifier.
// SPDX-License-Identifier: Apache-2.0
#ifndef ORVANE_CRYPTO_X509_X509_STORE_LOCAL_H
#define ORVANE_CRYPTO_X509_X509_STORE_LOCAL_H

#include <orvane/x509_vfy.h>

namespace ov::x509 {

// Copies the cached object of that type and name into *out without taking a reference (the
// cache never drops objects while the store lives); false when none is cached. Searches under
// the store lock, sorting the list first when objects were added since the last search.
bool store_find_cached(X509_STORE* store, int type, X509_NAME* name, X509_OBJECT* out);

// The store's lookup by subject: the cache, then the lookups from *retry_from on. 1 found
// (*out holds one more reference), 0 not found, -1 when a lookup asked to be retried (*retry_from
// then names it, so that the next call starts there).
int store_get_by_subject(X509_STORE* store, int* retry_from, int type, X509_NAME* name,
                         X509_OBJECT* out);

// The CRLs cached for that issuer name, each with a reference of its own (release them with
// the list); null on allocation failure (nothing is pushed on the error queue).
PTR_STACK* store_get1_crls(X509_STORE* store, X509_NAME* issuer);

// The value of an environment variable naming a default location, or def when it is unset or
// when the process runs set-uid (the environment then is not trusted).
const char* default_location(const char* env, const char* def);

}  // namespace ov::x509

#endif  // ORVANE_CRYPTO_X509_X509_STORE_LOCAL_H
