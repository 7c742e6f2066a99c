// crypto/x509v3/pcy_lib.cpp: read access to a valid-policy tree, its levels and nodes, for
// callers of the verifier that want the policies a chain was accepted under.
// SPDX-License-Identifier: Apache-2.0
#include <orvane/x509v3.h>

#include "crypto/x509v3/pcy_local.h"

// Reads a valid-policy tree without changing it: callers go from the tree to a level, from a level
// to its nodes, and from a node to its policy, qualifiers and parent. What is returned stays owned
// by the tree's side and must not be used after X509_policy_tree_free. Null arguments give 0 or
// null.
extern "C" OV_API int X509_policy_tree_level_count(const X509_POLICY_TREE* tree) {
  return tree == nullptr ? 0 : tree->nlevel;
}

extern "C" OV_API X509_POLICY_LEVEL* X509_policy_tree_get0_level(const X509_POLICY_TREE* tree,
                                                                 int i) {
  // Level 0 is the trust anchor's; the target certificate's is nlevel - 1.
  if (tree == nullptr || i < 0 || i >= tree->nlevel) return nullptr;
  return &tree->levels[i];
}

// Holds just the anyPolicy node when the bottom level keeps one.
extern "C" OV_API PTR_STACK* X509_policy_tree_get0_policies(const X509_POLICY_TREE* tree) {
  return tree == nullptr ? nullptr : tree->auth_policies;
}

extern "C" OV_API PTR_STACK* X509_policy_tree_get0_user_policies(const X509_POLICY_TREE* tree) {
  if (tree == nullptr) return nullptr;
  // Under this flag user_set returns before creating user_policies, which is still null.
  if (tree->flags & ov::pcy::kTreeAnyUser) return tree->auth_policies;
  return tree->user_policies;
}

// The anyPolicy node, when there is one, comes first.
extern "C" OV_API int X509_policy_level_node_count(X509_POLICY_LEVEL* level) {
  if (level == nullptr) return 0;
  const int n = level->nodes == nullptr ? 0 : sk_num(level->nodes);
  return level->anyPolicy != nullptr ? n + 1 : n;
}

extern "C" OV_API X509_POLICY_NODE* X509_policy_level_get0_node(X509_POLICY_LEVEL* level, int i) {
  if (level == nullptr || i < 0) return nullptr;
  if (level->anyPolicy != nullptr) {
    if (i == 0) return level->anyPolicy;
    // With anyPolicy and two nodes the count is 3, and index 2 reads nodes slot 1.
    --i;
  }
  if (level->nodes == nullptr || i >= sk_num(level->nodes)) return nullptr;
  return static_cast<X509_POLICY_NODE*>(sk_value(level->nodes, i));
}

extern "C" OV_API const ASN1_OBJECT* X509_policy_node_get0_policy(const X509_POLICY_NODE* node) {
  return node == nullptr ? nullptr : node->data->valid_policy;
}

// Several records can share one qualifier stack, so callers must not free it.
extern "C" OV_API PTR_STACK* X509_policy_node_get0_qualifiers(const X509_POLICY_NODE* node) {
  return node == nullptr ? nullptr : node->data->qualifier_set;
}

// Null for the trust anchor's node, which has no level above.
extern "C" OV_API const X509_POLICY_NODE* X509_policy_node_get0_parent(
    const X509_POLICY_NODE* node) {
  return node == nullptr ? nullptr : node->parent;
}
