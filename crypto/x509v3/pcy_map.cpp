// crypto/x509v3/pcy_map.cpp: policyMappings into the certificate's policy cache. Each mapping
// marks (or creates, from anyPolicy) the record of its issuer-domain policy and records the
// subject-domain policy; the tree never follows mappings, but the cache's validity rules still
// read them.
// SPDX-License-Identifier: Apache-2.0
#include <orvane/err.h>
#include <orvane/obj_mac.h>
#include <orvane/objects.h>
#include <orvane/x509v3.h>

#include "crypto/internal/err_put.h"
#include "crypto/internal/mem.h"
#include "crypto/x509v3/pcy_local.h"

namespace ov::pcy {

namespace {

int ref_cmp(const void* const* a, const void* const* b) {
  const auto* ra = *reinterpret_cast<const X509_POLICY_REF* const*>(a);
  const auto* rb = *reinterpret_cast<const X509_POLICY_REF* const*>(b);
  return OBJ_cmp(ra->subject_domain_policy, rb->subject_domain_policy);
}

void free_ref(void* r) { ref_free(static_cast<X509_POLICY_REF*>(r)); }

bool has_ref(PTR_STACK* maps, const ASN1_OBJECT* subject) {
  X509_POLICY_REF key{subject, nullptr};
  return sorted_find(maps, &key) >= 0;
}

// The record the mapping starts from: the issuer-domain policy's own, or one made from the
// anyPolicy entry. Null with *skip when neither exists; null without it on allocation failure.
X509_POLICY_DATA* issuer_data(X509_POLICY_CACHE* cache, POLICY_MAPPING* map, bool* skip) {
  *skip = false;
  X509_POLICY_DATA* data = cache_find(cache, map->issuerDomainPolicy);
  if (data != nullptr) {
    data->flags |= kDataMapped;
    return data;
  }
  if (cache->anyPolicy == nullptr) {
    *skip = true;
    return nullptr;
  }
  const bool critical = (cache->anyPolicy->flags & kDataCritical) != 0;
  data = data_new(map->issuerDomainPolicy, nullptr, critical);
  if (data == nullptr) return nullptr;
  data->flags |= kDataMappedAny | kDataSharedQualifiers;
  data->qualifier_set = cache->anyPolicy->qualifier_set;
  if (!sorted_insert(cache->data, data)) {
    data->valid_policy = nullptr;  // still the mapping's
    data_free(data);
    return nullptr;
  }
  map->issuerDomainPolicy = nullptr;
  return data;
}

int add_mapping(X509_POLICY_CACHE* cache, POLICY_MAPPING* map) {
  if (OBJ_obj2nid(map->issuerDomainPolicy) == NID_any_policy ||
      OBJ_obj2nid(map->subjectDomainPolicy) == NID_any_policy) {
    return -1;
  }
  if (has_ref(cache->maps, map->subjectDomainPolicy)) return -1;
  bool skip = false;
  X509_POLICY_DATA* data = issuer_data(cache, map, &skip);
  if (data == nullptr) return skip ? 1 : 0;
  if (data->expected_policy_set == nullptr) {
    data->expected_policy_set = sk_new_null();
    if (data->expected_policy_set == nullptr) return 0;
  }
  auto* ref = static_cast<X509_POLICY_REF*>(OV_MALLOC(sizeof(X509_POLICY_REF)));
  if (ref == nullptr) return 0;
  ref->subject_domain_policy = map->subjectDomainPolicy;
  ref->data = data;
  if (!sk_push(data->expected_policy_set, map->subjectDomainPolicy)) {
    OV_FREE(ref);
    return 0;
  }
  if (!sorted_insert(cache->maps, ref)) {
    sk_pop(data->expected_policy_set);
    OV_FREE(ref);
    return 0;
  }
  map->subjectDomainPolicy = nullptr;  // the expected set holds it now
  return 1;
}

}  // namespace

int cache_set_mapping(X509_POLICY_CACHE* cache, PTR_STACK* maps) {
  if (sk_num(maps) <= 0) return -1;
  cache->maps = sk_new(ref_cmp);
  if (cache->maps == nullptr) return 0;
  int ret = 1;
  for (int i = 0; i < sk_num(maps) && ret == 1; ++i) {
    ret = add_mapping(cache, static_cast<POLICY_MAPPING*>(sk_value(maps, i)));
  }
  if (ret != 1) {
    sk_pop_free(cache->maps, free_ref);
    cache->maps = nullptr;
  }
  return ret;
}

void ref_free(X509_POLICY_REF* ref) { OV_FREE(ref); }

}  // namespace ov::pcy
