// crypto/x509v3/pcy_data.cpp: policy data records, one per policy a certificate lists (and the
// extra ones the tree makes): the policy, its qualifiers and the expected policy set.
// SPDX-License-Identifier: Apache-2.0
#include <orvane/err.h>
#include <orvane/objects.h>
#include <orvane/x509v3.h>

#include "crypto/internal/err_put.h"
#include "crypto/internal/mem.h"
#include "crypto/x509v3/pcy_local.h"

namespace ov::pcy {

namespace {

void free_qualifier(void* q) { POLICYQUALINFO_free(static_cast<POLICYQUALINFO*>(q)); }
void free_object(void* o) { ASN1_OBJECT_free(static_cast<ASN1_OBJECT*>(o)); }

}  // namespace

X509_POLICY_DATA* data_new(ASN1_OBJECT* id, POLICYINFO* info, bool critical) {
  auto* data = static_cast<X509_POLICY_DATA*>(OV_MALLOC(sizeof(X509_POLICY_DATA)));
  if (data == nullptr) {
    OV_ERR_R(X509V3, POLICY_DATA_NEW, ERR_R_MALLOC_FAILURE);
    return nullptr;
  }
  data->flags = critical ? kDataCritical : 0;
  data->valid_policy = id;
  data->qualifier_set = nullptr;
  data->expected_policy_set = nullptr;
  if (info != nullptr) {
    data->qualifier_set = info->qualifiers;
    info->qualifiers = nullptr;
  }
  return data;
}

void data_free(X509_POLICY_DATA* data) {
  if (data == nullptr) return;
  ASN1_OBJECT_free(data->valid_policy);
  if (!(data->flags & kDataSharedQualifiers)) sk_pop_free(data->qualifier_set, free_qualifier);
  sk_pop_free(data->expected_policy_set, free_object);
  OV_FREE(data);
}

int data_cmp(const void* const* a, const void* const* b) {
  const auto* da = *reinterpret_cast<const X509_POLICY_DATA* const*>(a);
  const auto* db = *reinterpret_cast<const X509_POLICY_DATA* const*>(b);
  return OBJ_cmp(da->valid_policy, db->valid_policy);
}

}  // namespace ov::pcy
