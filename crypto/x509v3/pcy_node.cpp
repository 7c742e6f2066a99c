// crypto/x509v3/pcy_node.cpp: nodes of the valid-policy tree and their levels: ordered lookups
// by policy, adding a node under its parent (against the tree's node bound), criticality.
// SPDX-License-Identifier: Apache-2.0
#include <algorithm>

#include <orvane/err.h>
#include <orvane/obj_mac.h>
#include <orvane/objects.h>
#include <orvane/x509v3.h>

#include "crypto/internal/err_put.h"
#include "crypto/internal/mem.h"
#include "crypto/x509v3/pcy_local.h"

namespace ov::pcy {

namespace {

// The first slot not ordered before key.
int lower_bound(const PTR_STACK* st, const void* key) {
  // SAFETY: data holds num slots, and comp is the comparator every element was placed by.
  void* const* begin = st->data;
  void* const* end = begin + st->num;
  void* const* it = std::lower_bound(begin, end, key, [st](void* const& slot, const void* k) {
    return st->comp(&slot, &k) < 0;
  });
  return static_cast<int>(it - begin);
}

}  // namespace

int sorted_find(const PTR_STACK* st, const void* key) {
  if (st == nullptr || st->num == 0) return -1;
  const int i = lower_bound(st, key);
  if (i == st->num || st->comp(&st->data[i], &key) != 0) return -1;
  return i;
}

bool sorted_insert(PTR_STACK* st, void* item) {
  return sk_insert(st, item, lower_bound(st, item)) != 0;
}

int node_cmp(const void* const* a, const void* const* b) {
  const auto* na = *reinterpret_cast<const X509_POLICY_NODE* const*>(a);
  const auto* nb = *reinterpret_cast<const X509_POLICY_NODE* const*>(b);
  return OBJ_cmp(na->data->valid_policy, nb->data->valid_policy);
}

X509_POLICY_NODE* level_find_node(X509_POLICY_LEVEL* level, const ASN1_OBJECT* id) {
  X509_POLICY_DATA data{};
  data.valid_policy = const_cast<ASN1_OBJECT*>(id);
  X509_POLICY_NODE key{&data, nullptr, 0};
  const int i = sorted_find(level->nodes, &key);
  return i < 0 ? nullptr : static_cast<X509_POLICY_NODE*>(sk_value(level->nodes, i));
}

// A level's node list is filled in two ordered runs and sorted once when the level is done
// (sk_sort), so nodes are appended here.
X509_POLICY_NODE* level_add_node(X509_POLICY_LEVEL* level, const X509_POLICY_DATA* data,
                                 X509_POLICY_NODE* parent, X509_POLICY_TREE* tree, bool extra) {
  if (tree->node_count >= kMaxTreeNodes) {
    OV_ERR(X509V3, LEVEL_ADD_NODE, POLICY_TREE_TOO_LARGE);
    return nullptr;
  }
  auto* node = static_cast<X509_POLICY_NODE*>(OV_MALLOC(sizeof(X509_POLICY_NODE)));
  if (node == nullptr) {
    OV_ERR_R(X509V3, LEVEL_ADD_NODE, ERR_R_MALLOC_FAILURE);
    return nullptr;
  }
  node->data = data;
  node->parent = parent;
  node->nchild = 0;
  bool ok = true;
  if (level != nullptr && OBJ_obj2nid(data->valid_policy) == NID_any_policy) {
    level->anyPolicy = node;
  } else if (level != nullptr) {
    if (level->nodes == nullptr) level->nodes = sk_new(node_cmp);
    ok = level->nodes != nullptr && sk_push(level->nodes, node);
  }
  if (ok && extra) {
    if (tree->extra_data == nullptr) tree->extra_data = sk_new_null();
    ok = tree->extra_data != nullptr && sk_push(tree->extra_data, const_cast<X509_POLICY_DATA*>(data));
    if (!ok && level != nullptr) {
      // Take the node back out of the level, so that data stays the caller's.
      if (level->anyPolicy == node) level->anyPolicy = nullptr;
      else sk_pop(level->nodes);
    }
  }
  if (!ok) {
    OV_FREE(node);
    OV_ERR_R(X509V3, LEVEL_ADD_NODE, ERR_R_MALLOC_FAILURE);
    return nullptr;
  }
  if (parent != nullptr) parent->nchild++;
  tree->node_count++;
  return node;
}

bool node_critical(const X509_POLICY_NODE* node) {
  return (node->data->flags & kDataCritical) != 0;
}

}  // namespace ov::pcy
