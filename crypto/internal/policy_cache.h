// crypto/internal/policy_cache.h: release of a certificate's policy cache. The certificate
// owns the cache and frees it with itself; the policy code of the x509v3 family builds it.
// SPDX-License-Identifier: Apache-2.0
#pragma once

#include <orvane/types.h>

namespace ov::pcy {

void cache_free(X509_POLICY_CACHE* cache);

}  // namespace ov::pcy
