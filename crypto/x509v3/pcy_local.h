// crypto/x509v3/pcy_local.h: the records of the certificate policy code: the per-certificate
// cache of the policy extensions, the policy data records it holds, and the levels and nodes of
// the valid-policy tree built over a chain. Only this family sees them.
// SPDX-License-Identifier: Apache-2.0
#pragma once

#include <cstdint>

#include <orvane/asn1.h>
#include <orvane/stack.h>
#include <orvane/x509.h>
#include <orvane/x509v3.h>

#include "crypto/internal/policy_cache.h"

namespace ov::pcy {

// Policy data flags.
inline constexpr unsigned kDataMapped = 0x01;       // an issuer-domain policy of a mapping
inline constexpr unsigned kDataMappedAny = 0x02;    // made from anyPolicy by a mapping
inline constexpr unsigned kDataSharedQualifiers = 0x04;
inline constexpr unsigned kDataExtraNode = 0x08;    // made for the user policy set
inline constexpr unsigned kDataCritical = 0x10;     // certificatePolicies was critical
inline constexpr unsigned kDataMapMask = kDataMapped | kDataMappedAny;

// Level flags, and the caller's flags of the same values.
inline constexpr unsigned kRequireExplicit = 0x100;
inline constexpr unsigned kInhibitAny = 0x200;
inline constexpr unsigned kInhibitMap = 0x400;

// Tree flags.
inline constexpr unsigned kTreeAnyUser = 0x02;  // the caller's set holds anyPolicy

// Extension flags of the certificate summary read and written here.
inline constexpr unsigned long kExSelfIssued = 0x20;
inline constexpr unsigned long kExInvalidPolicy = 0x800;

// A bound on the nodes of one tree. Every node comes from a policy some certificate of the
// chain lists, so honest chains stay far below it; a hostile chain that would grow the tree
// further fails the check instead of taking unbounded time and memory.
inline constexpr int kMaxTreeNodes = 10000;

}  // namespace ov::pcy

struct X509_POLICY_DATA_st {
  unsigned flags;
  ASN1_OBJECT* valid_policy;   // owned
  PTR_STACK* qualifier_set;    // of POLICYQUALINFO; owned unless kDataSharedQualifiers
  PTR_STACK* expected_policy_set;  // of ASN1_OBJECT, owned
};
using X509_POLICY_DATA = X509_POLICY_DATA_st;

// A mapping of the certificate: the subject-domain policy (held by data's expected set) and the
// record of the issuer-domain policy it maps from.
struct X509_POLICY_REF_st {
  const ASN1_OBJECT* subject_domain_policy;
  const X509_POLICY_DATA* data;
};
using X509_POLICY_REF = X509_POLICY_REF_st;

struct X509_POLICY_CACHE_st {
  X509_POLICY_DATA* anyPolicy;
  PTR_STACK* data;  // of X509_POLICY_DATA sorted by policy; null without certificatePolicies
  PTR_STACK* maps;  // of X509_POLICY_REF sorted by subject-domain policy
  int32_t any_skip;
  int32_t explicit_skip;
  int32_t map_skip;
};

struct X509_POLICY_NODE_st {
  const X509_POLICY_DATA* data;
  X509_POLICY_NODE* parent;
  int32_t nchild;
};

struct X509_POLICY_LEVEL_st {
  X509* cert;
  PTR_STACK* nodes;  // of X509_POLICY_NODE sorted by policy; null until the first node
  X509_POLICY_NODE* anyPolicy;
  unsigned flags;
};

struct X509_POLICY_TREE_st {
  X509_POLICY_LEVEL* levels;
  int nlevel;
  PTR_STACK* extra_data;     // of X509_POLICY_DATA made while building; owned
  PTR_STACK* auth_policies;  // of X509_POLICY_NODE sorted by policy; nodes owned by the levels
  PTR_STACK* user_policies;  // of X509_POLICY_NODE; kDataExtraNode nodes owned here
  unsigned flags;
  int node_count;  // nodes made so far, against kMaxTreeNodes
};

namespace ov::pcy {

// Policy data (pcy_data.cpp). data_new takes over id; with info it also takes over the
// qualifiers. Returns null (error pushed) on allocation failure.
[[nodiscard]] X509_POLICY_DATA* data_new(ASN1_OBJECT* id, POLICYINFO* info, bool critical);
void data_free(X509_POLICY_DATA* data);
int data_cmp(const void* const* a, const void* const* b);

// The certificate's cache, built on first use (pcy_cache.cpp). Null only on allocation failure.
[[nodiscard]] const X509_POLICY_CACHE* cache_get(X509* x);
X509_POLICY_DATA* cache_find(const X509_POLICY_CACHE* cache, const ASN1_OBJECT* id);

// Mappings (pcy_map.cpp): takes over the subject-domain objects. 1 success, 0 allocation
// failure, -1 an invalid mapping.
[[nodiscard]] int cache_set_mapping(X509_POLICY_CACHE* cache, PTR_STACK* maps);
void ref_free(X509_POLICY_REF* ref);

// Lookups in a stack kept in its comparator's order (pcy_node.cpp): a binary search that never
// re-sorts, and an insertion at the ordered place. sorted_find gives the index or -1.
int sorted_find(const PTR_STACK* st, const void* key);
[[nodiscard]] bool sorted_insert(PTR_STACK* st, void* item);

// Nodes and levels (pcy_node.cpp).
int node_cmp(const void* const* a, const void* const* b);
X509_POLICY_NODE* level_find_node(X509_POLICY_LEVEL* level, const ASN1_OBJECT* id);
// Adds a node for data under parent to level (when level is not null) and, when extra, hands
// data to the tree's extra records. Null on failure (error pushed); data then stays the
// caller's.
X509_POLICY_NODE* level_add_node(X509_POLICY_LEVEL* level, const X509_POLICY_DATA* data,
                                 X509_POLICY_NODE* parent, X509_POLICY_TREE* tree, bool extra);
bool node_critical(const X509_POLICY_NODE* node);

}  // namespace ov::pcy
