// crypto/x509v3/pcy_cache.cpp: the per-certificate cache of the policy extensions
// (policyConstraints, certificatePolicies, policyMappings, inhibitAnyPolicy), built once under
// the certificate lock the first time a chain is checked. Inconsistent extensions are not
// errors here: they mark the certificate with the invalid-policy flag, which the check reports.
// SPDX-License-Identifier: Apache-2.0
#include <algorithm>
#include <limits>

#include <orvane/crypto.h>
#include <orvane/err.h>
#include <orvane/obj_mac.h>
#include <orvane/objects.h>
#include <orvane/x509v3.h>

#include "crypto/internal/err_put.h"
#include "crypto/internal/lock.h"
#include "crypto/internal/mem.h"
#include "crypto/x509v3/pcy_local.h"

namespace ov::pcy {

namespace {

// Results of the building steps.
constexpr int kOk = 1;
constexpr int kNoMemory = 0;
constexpr int kInvalid = -1;

void free_data(void* d) { data_free(static_cast<X509_POLICY_DATA*>(d)); }
void free_ref(void* r) { ref_free(static_cast<X509_POLICY_REF*>(r)); }
void free_info(void* p) { POLICYINFO_free(static_cast<POLICYINFO*>(p)); }
void free_mapping(void* p) { POLICY_MAPPING_free(static_cast<POLICY_MAPPING*>(p)); }

// One decoded extension: status kOk with value null when absent; an extension that cannot
// be decoded, or is present twice, is invalid, unless the decoder ran out of memory.
struct Decoded {
  int status;
  void* value;
  bool critical;
};

Decoded decode(X509* x, int nid) {
  int crit = -1;
  ERR_set_mark();
  void* value = X509_get_ext_d2i(x, nid, &crit, nullptr);
  if (value != nullptr || crit == -1) {
    ERR_pop_to_mark();
    return {kOk, value, crit == 1};
  }
  if (ERR_GET_REASON(ERR_peek_last_error()) == ERR_R_MALLOC_FAILURE) return {kNoMemory, nullptr, false};
  ERR_pop_to_mark();  // a malformed extension is reported through the flag, not the queue
  return {kInvalid, nullptr, false};
}

// A skip count from an INTEGER: negative (or beyond long) is invalid; values beyond 32 bits
// are no tighter than the largest count.
int skip_value(const ASN1_INTEGER* v, int32_t* out) {
  const long n = ASN1_INTEGER_get(v);
  if (n < 0) return kInvalid;
  *out = static_cast<int32_t>(std::min<long>(n, std::numeric_limits<int32_t>::max()));
  return kOk;
}

int set_constraints(X509* x, X509_POLICY_CACHE* cache) {
  const Decoded d = decode(x, NID_policy_constraints);
  if (d.status != kOk || d.value == nullptr) return d.status;
  Owned<POLICY_CONSTRAINTS, POLICY_CONSTRAINTS_free> pc(static_cast<POLICY_CONSTRAINTS*>(d.value));
  if (pc->requireExplicitPolicy == nullptr && pc->inhibitPolicyMapping == nullptr) {
    return kInvalid;
  }
  if (pc->requireExplicitPolicy != nullptr &&
      skip_value(pc->requireExplicitPolicy, &cache->explicit_skip) != kOk) {
    return kInvalid;
  }
  if (pc->inhibitPolicyMapping != nullptr &&
      skip_value(pc->inhibitPolicyMapping, &cache->map_skip) != kOk) {
    return kInvalid;
  }
  return kOk;
}

// Turns each POLICYINFO into a data record (taking over its object and qualifiers). The list
// is sorted once and then checked for repeats, so a long list costs n log n.
int add_policies(X509_POLICY_CACHE* cache, PTR_STACK* policies, bool critical) {
  cache->data = sk_new(data_cmp);
  if (cache->data == nullptr) return kNoMemory;
  for (int i = 0; i < sk_num(policies); ++i) {
    auto* info = static_cast<POLICYINFO*>(sk_value(policies, i));
    const bool is_any = OBJ_obj2nid(info->policyid) == NID_any_policy;
    if (is_any && cache->anyPolicy != nullptr) return kInvalid;
    X509_POLICY_DATA* data = data_new(info->policyid, info, critical);
    if (data == nullptr) return kNoMemory;
    info->policyid = nullptr;
    if (is_any) {
      cache->anyPolicy = data;
      continue;
    }
    if (!sk_push(cache->data, data)) {
      data_free(data);
      return kNoMemory;
    }
  }
  sk_sort(cache->data);
  for (int i = 1; i < sk_num(cache->data); ++i) {
    const void* a = sk_value(cache->data, i - 1);
    const void* b = sk_value(cache->data, i);
    if (data_cmp(&a, &b) == 0) return kInvalid;
  }
  return kOk;
}

int set_policies(X509* x, X509_POLICY_CACHE* cache, bool* present) {
  *present = false;
  const Decoded d = decode(x, NID_certificate_policies);
  if (d.status != kOk || d.value == nullptr) return d.status;
  auto* policies = static_cast<PTR_STACK*>(d.value);
  // An empty list stores nothing, like an absent extension.
  int ret = kOk;
  if (sk_num(policies) > 0) {
    *present = true;
    ret = add_policies(cache, policies, d.critical);
    if (ret != kOk) {
      sk_pop_free(cache->data, free_data);
      cache->data = nullptr;
      data_free(cache->anyPolicy);
      cache->anyPolicy = nullptr;
    }
  }
  sk_pop_free(policies, free_info);
  return ret;
}

int set_mappings(X509* x, X509_POLICY_CACHE* cache) {
  const Decoded d = decode(x, NID_policy_mappings);
  if (d.status != kOk || d.value == nullptr) return d.status;
  auto* maps = static_cast<PTR_STACK*>(d.value);
  const int ret = cache_set_mapping(cache, maps);
  sk_pop_free(maps, free_mapping);
  return ret;
}

int set_inhibit_any(X509* x, X509_POLICY_CACHE* cache) {
  const Decoded d = decode(x, NID_inhibit_any_policy);
  if (d.status != kOk || d.value == nullptr) return d.status;
  Owned<ASN1_INTEGER, ASN1_INTEGER_free> skip(static_cast<ASN1_INTEGER*>(d.value));
  return skip_value(skip.get(), &cache->any_skip);
}

// Fills a new cache. Certificate policies absent (or empty) end the building: mappings and
// inhibitAnyPolicy only matter to a certificate that lists policies.
int build(X509* x, X509_POLICY_CACHE* cache) {
  int r = set_constraints(x, cache);
  if (r != kOk) return r;
  bool present = false;
  r = set_policies(x, cache, &present);
  if (r != kOk || !present) return r;
  r = set_mappings(x, cache);
  if (r != kOk) return r;
  return set_inhibit_any(x, cache);
}

X509_POLICY_CACHE* cache_new() {
  auto* cache = static_cast<X509_POLICY_CACHE*>(OV_MALLOC(sizeof(X509_POLICY_CACHE)));
  if (cache == nullptr) return nullptr;
  cache->anyPolicy = nullptr;
  cache->data = nullptr;
  cache->maps = nullptr;
  cache->any_skip = -1;
  cache->explicit_skip = -1;
  cache->map_skip = -1;
  return cache;
}

}  // namespace

// Built under the certificate lock, with the cheap check before it, so that threads verifying
// chains that share a certificate build its cache once. An allocation failure attaches
// nothing: a later check builds the cache again rather than keeping a partial one.
const X509_POLICY_CACHE* cache_get(X509* x) {
  X509_POLICY_CACHE* cache = __atomic_load_n(&x->policy_cache, __ATOMIC_ACQUIRE);
  if (cache != nullptr) return cache;
  ov::WriteLock lock(CRYPTO_LOCK_X509);
  cache = __atomic_load_n(&x->policy_cache, __ATOMIC_RELAXED);
  if (cache != nullptr) return cache;
  cache = cache_new();
  const int r = cache == nullptr ? kNoMemory : build(x, cache);
  if (r == kNoMemory) {
    cache_free(cache);
    OV_ERR_R(X509V3, POLICY_CACHE_SET, ERR_R_MALLOC_FAILURE);
    return nullptr;
  }
  if (r == kInvalid) x->ex_flags |= kExInvalidPolicy;
  __atomic_store_n(&x->policy_cache, cache, __ATOMIC_RELEASE);
  return cache;
}

void cache_free(X509_POLICY_CACHE* cache) {
  if (cache == nullptr) return;
  data_free(cache->anyPolicy);
  sk_pop_free(cache->data, free_data);
  sk_pop_free(cache->maps, free_ref);
  OV_FREE(cache);
}

X509_POLICY_DATA* cache_find(const X509_POLICY_CACHE* cache, const ASN1_OBJECT* id) {
  if (cache->data == nullptr) return nullptr;
  X509_POLICY_DATA key{};
  key.valid_policy = const_cast<ASN1_OBJECT*>(id);
  const int i = sorted_find(cache->data, &key);
  return i < 0 ? nullptr : static_cast<X509_POLICY_DATA*>(sk_value(cache->data, i));
}

}  // namespace ov::pcy
