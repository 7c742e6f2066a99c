// crypto/x509v3/pcy_tree.cpp: the valid-policy tree over a chain, one level per certificate
// from the trust anchor down: linking each certificate's policies under the level above,
// anyPolicy expansion, pruning, then the authority and user policy sets. Policy mappings are
// never followed: a mapped policy's node is pruned at the certificate that maps it.
// SPDX-License-Identifier: Apache-2.0
#include <orvane/crypto.h>
#include <orvane/err.h>
#include <orvane/obj_mac.h>
#include <orvane/objects.h>
#include <orvane/x509.h>
#include <orvane/x509v3.h>

#include "crypto/internal/err_put.h"
#include "crypto/internal/mem.h"
#include "crypto/x509v3/pcy_local.h"

namespace ov::pcy {

namespace {

// Results of evaluating a level.
constexpr int kFailed = 0;
constexpr int kGoOn = 1;
constexpr int kEmpty = 2;

using TreePtr = Owned<X509_POLICY_TREE, X509_policy_tree_free>;

X509* cert_at(PTR_STACK* certs, int i) { return static_cast<X509*>(sk_value(certs, i)); }

X509_POLICY_NODE* node_at(PTR_STACK* nodes, int i) {
  return static_cast<X509_POLICY_NODE*>(sk_value(nodes, i));
}

// Computes the certificate's extension summary; true when it is self-issued.
bool self_issued(X509* x) {
  return X509_NAME_cmp(X509_get_subject_name(x), X509_get_issuer_name(x)) == 0;
}

void free_node(X509_POLICY_NODE* node) { OV_FREE(node); }

void remove_node(X509_POLICY_NODE* node) {
  if (node->parent != nullptr) node->parent->nchild--;
  free_node(node);
}

// Removes the nodes of a level that pred selects, keeping the order of the others. True when
// any went.
template <typename Pred>
bool remove_nodes(X509_POLICY_LEVEL* level, Pred pred) {
  PTR_STACK* nodes = level->nodes;
  int kept = 0;
  for (int i = 0; i < sk_num(nodes); ++i) {
    X509_POLICY_NODE* node = node_at(nodes, i);
    if (pred(node)) {
      remove_node(node);
      continue;
    }
    sk_set(nodes, kept++, node);
  }
  const bool removed = kept < sk_num(nodes);
  while (sk_num(nodes) > kept) sk_pop(nodes);
  return removed;
}

// True when the certificate maps the node's policy to another: its own record of the policy
// carries the mapping marks. A node that anyPolicy made for the policy counts too, or a
// policy mapped away would live on under a fresh record.
bool is_mapped(const X509_POLICY_CACHE* cache, const X509_POLICY_NODE* node) {
  if (node->data->flags & kDataMapMask) return true;
  const X509_POLICY_DATA* own = cache_find(cache, node->data->valid_policy);
  return own != nullptr && (own->flags & kDataMapMask) != 0;
}

// Mapped policies go at the level of the certificate that maps them (mapping is inhibited);
// then childless nodes go, level by level upwards. A level above whose child counts did not
// change was left without childless nodes by the previous round, so the walk stops there: a
// long chain costs each level once per round, not the whole tree.
int prune(X509_POLICY_TREE* tree, int l) {
  X509_POLICY_LEVEL* curr = &tree->levels[l];
  const X509_POLICY_CACHE* cache = curr->cert->policy_cache;
  if ((curr->flags & kInhibitMap) && cache->maps != nullptr) {
    remove_nodes(curr, [cache](const X509_POLICY_NODE* n) { return is_mapped(cache, n); });
  }
  bool changed = true;
  for (int k = l - 1; k >= 0 && changed; --k) {
    X509_POLICY_LEVEL* level = &tree->levels[k];
    changed = remove_nodes(level, [](const X509_POLICY_NODE* n) { return n->nchild == 0; });
    if (level->anyPolicy != nullptr && level->anyPolicy->nchild == 0) {
      remove_node(level->anyPolicy);
      level->anyPolicy = nullptr;
      changed = true;
    }
    if (k == 0 && level->anyPolicy == nullptr) return kEmpty;
  }
  return kGoOn;
}

// Each of the certificate's policies goes under the node of the same policy above, or under
// the anyPolicy node above. Records made from anyPolicy by a mapping wait for the expansion
// below unless anyPolicy is inhibited at this level.
bool link_policies(X509_POLICY_TREE* tree, X509_POLICY_LEVEL* curr, X509_POLICY_LEVEL* last,
                   const X509_POLICY_CACHE* cache) {
  for (int i = 0; i < sk_num(cache->data); ++i) {
    const auto* data = static_cast<const X509_POLICY_DATA*>(sk_value(cache->data, i));
    if ((data->flags & kDataMappedAny) && !(curr->flags & kInhibitAny)) continue;
    X509_POLICY_NODE* parent = level_find_node(last, data->valid_policy);
    if (parent == nullptr) parent = last->anyPolicy;
    if (parent != nullptr && level_add_node(curr, data, parent, tree, false) == nullptr) {
      return false;
    }
  }
  return true;
}

// The certificate asserts anyPolicy: every policy above that found no match continues under
// a new record with the certificate's anyPolicy qualifiers, and anyPolicy continues too.
bool expand_any(X509_POLICY_TREE* tree, X509_POLICY_LEVEL* curr, X509_POLICY_LEVEL* last,
                const X509_POLICY_CACHE* cache) {
  for (int i = 0; i < sk_num(last->nodes); ++i) {
    X509_POLICY_NODE* node = node_at(last->nodes, i);
    if (node->nchild != 0) continue;
    ASN1_OBJECT* id = OBJ_dup(node->data->valid_policy);
    X509_POLICY_DATA* data = id == nullptr ? nullptr : data_new(id, nullptr, node_critical(node));
    if (data == nullptr) {
      ASN1_OBJECT_free(id);
      return false;
    }
    data->flags |= kDataSharedQualifiers;
    data->qualifier_set = cache->anyPolicy->qualifier_set;
    if (level_add_node(curr, data, node, tree, true) == nullptr) {
      data_free(data);
      return false;
    }
  }
  return last->anyPolicy == nullptr ||
         level_add_node(curr, cache->anyPolicy, last->anyPolicy, tree, false) != nullptr;
}

int evaluate_level(X509_POLICY_TREE* tree, int l) {
  X509_POLICY_LEVEL* curr = &tree->levels[l];
  X509_POLICY_LEVEL* last = curr - 1;
  const X509_POLICY_CACHE* cache = curr->cert->policy_cache;
  if (!link_policies(tree, curr, last, cache)) return kFailed;
  if (!(curr->flags & kInhibitAny) && !expand_any(tree, curr, last, cache)) return kFailed;
  sk_sort(curr->nodes);
  return prune(tree, l);
}

// Collects into set the nodes hanging from anyPolicy nodes, level by level while the level
// above has one, ordered by policy with repeats dropped.
bool collect_from_any(const X509_POLICY_TREE* tree, PTR_STACK* set) {
  for (int i = 0; i + 1 < tree->nlevel; ++i) {
    const X509_POLICY_NODE* any = tree->levels[i].anyPolicy;
    if (any == nullptr) break;
    PTR_STACK* nodes = tree->levels[i + 1].nodes;
    for (int j = 0; j < sk_num(nodes); ++j) {
      X509_POLICY_NODE* node = node_at(nodes, j);
      if (node->parent == any && !sk_push(set, node)) return false;
    }
  }
  sk_sort(set);
  int kept = 0;
  for (int i = 0; i < sk_num(set); ++i) {
    void* node = sk_value(set, i);
    if (kept > 0) {
      const void* prev = sk_value(set, kept - 1);
      const void* cur = node;
      if (node_cmp(&prev, &cur) == 0) continue;
    }
    sk_set(set, kept++, node);
  }
  while (sk_num(set) > kept) sk_pop(set);
  return true;
}

// The authority set; *match receives the set user policies are matched against: the
// authority set itself, or, when the bottom level keeps anyPolicy (then the authority set is
// that node alone), the separate list of explicit policies (owned by the caller).
bool authority_set(X509_POLICY_TREE* tree, PTR_STACK** match) {
  *match = nullptr;
  tree->auth_policies = sk_new(node_cmp);
  if (tree->auth_policies == nullptr) return false;
  X509_POLICY_NODE* bottom_any = tree->levels[tree->nlevel - 1].anyPolicy;
  if (bottom_any == nullptr) {
    *match = tree->auth_policies;
    return collect_from_any(tree, tree->auth_policies);
  }
  if (!sk_push(tree->auth_policies, bottom_any)) return false;
  *match = sk_new(node_cmp);
  return *match != nullptr && collect_from_any(tree, *match);
}

bool has_any_policy(PTR_STACK* oids) {
  for (int i = 0; i < sk_num(oids); ++i) {
    if (OBJ_obj2nid(static_cast<ASN1_OBJECT*>(sk_value(oids, i))) == NID_any_policy) return true;
  }
  return false;
}

// A user policy that the authority set lacks but the bottom anyPolicy node covers gets a node
// of its own beside that node, with its criticality and qualifiers.
X509_POLICY_NODE* extra_user_node(X509_POLICY_TREE* tree, const X509_POLICY_NODE* any,
                                  const ASN1_OBJECT* oid) {
  ASN1_OBJECT* id = OBJ_dup(oid);
  X509_POLICY_DATA* data = id == nullptr ? nullptr : data_new(id, nullptr, node_critical(any));
  if (data == nullptr) {
    ASN1_OBJECT_free(id);
    return nullptr;
  }
  data->flags |= kDataSharedQualifiers | kDataExtraNode;
  data->qualifier_set = any->data->qualifier_set;
  X509_POLICY_NODE* node = level_add_node(nullptr, data, any->parent, tree, true);
  if (node == nullptr) data_free(data);
  return node;
}

// With no acceptable policies given, or anyPolicy among them, every authority policy is
// acceptable and the user set is the authority set.
bool user_set(X509_POLICY_TREE* tree, PTR_STACK* oids, PTR_STACK* match) {
  if (sk_num(oids) <= 0 || has_any_policy(oids)) {
    tree->flags |= kTreeAnyUser;
    return true;
  }
  tree->user_policies = sk_new_null();
  if (tree->user_policies == nullptr) return false;
  const X509_POLICY_NODE* bottom_any = tree->levels[tree->nlevel - 1].anyPolicy;
  for (int i = 0; i < sk_num(oids); ++i) {
    auto* oid = static_cast<ASN1_OBJECT*>(sk_value(oids, i));
    X509_POLICY_DATA key_data{};
    key_data.valid_policy = oid;
    X509_POLICY_NODE key{&key_data, nullptr, 0};
    const int found = sorted_find(match, &key);
    X509_POLICY_NODE* node = found >= 0 ? node_at(match, found) : nullptr;
    if (node == nullptr && bottom_any == nullptr) continue;
    if (node == nullptr) node = extra_user_node(tree, bottom_any, oid);
    if (node == nullptr) return false;
    if (!sk_push(tree->user_policies, node)) {
      if (node->data->flags & kDataExtraNode) remove_node(node);
      return false;
    }
  }
  return true;
}

// Creates the tree: level 0 for the trust anchor holds a fresh anyPolicy node, and each
// certificate below takes its level with the anyPolicy inhibition in force for it.
X509_POLICY_TREE* tree_new(PTR_STACK* certs, int any_count) {
  const int n = sk_num(certs);
  auto* tree = static_cast<X509_POLICY_TREE*>(OV_MALLOC(sizeof(X509_POLICY_TREE)));
  if (tree == nullptr) return nullptr;
  *tree = X509_POLICY_TREE{};
  TreePtr owner(tree);
  tree->levels = static_cast<X509_POLICY_LEVEL*>(OV_MALLOC(sizeof(X509_POLICY_LEVEL) * static_cast<size_t>(n)));
  if (tree->levels == nullptr) return nullptr;
  for (int i = 0; i < n; ++i) tree->levels[i] = X509_POLICY_LEVEL{};
  tree->nlevel = n;
  X509_POLICY_DATA* any = data_new(OBJ_nid2obj(NID_any_policy), nullptr, false);
  if (any == nullptr) return nullptr;
  if (level_add_node(&tree->levels[0], any, nullptr, tree, true) == nullptr) {
    data_free(any);
    return nullptr;
  }
  for (int i = n - 2; i >= 0; --i) {
    X509_POLICY_LEVEL* level = &tree->levels[n - 1 - i];
    X509* x = cert_at(certs, i);
    const X509_POLICY_CACHE* cache = x->policy_cache;
    const bool si = self_issued(x);
    CRYPTO_add(&x->references, 1, CRYPTO_LOCK_X509);
    level->cert = x;
    if (cache->anyPolicy == nullptr) level->flags |= kInhibitAny;
    if (any_count == 0) {
      // anyPolicy stays usable through a self-issued intermediate.
      if (!si || i == 0) level->flags |= kInhibitAny;
    } else {
      if (!si) any_count--;
      if (cache->any_skip >= 0 && cache->any_skip < any_count) any_count = cache->any_skip;
    }
    level->flags |= kInhibitMap;
  }
  return owner.release();
}

int build_tree(PTR_STACK* certs, PTR_STACK* oids, int any_count, bool explicit_policy,
               X509_POLICY_TREE** out) {
  TreePtr tree(tree_new(certs, any_count));
  if (!tree) {
    OV_ERR_R(X509V3, X509_POLICY_CHECK, ERR_R_MALLOC_FAILURE);
    return 0;
  }
  for (int l = 1; l < tree->nlevel; ++l) {
    const int r = evaluate_level(tree.get(), l);
    if (r == kFailed) return 0;
    if (r == kEmpty) return explicit_policy ? -2 : 1;
  }
  PTR_STACK* match = nullptr;
  const bool ok = authority_set(tree.get(), &match) && user_set(tree.get(), oids, match);
  if (match != tree->auth_policies) sk_free(match);
  if (!ok) {
    OV_ERR_R(X509V3, X509_POLICY_CHECK, ERR_R_MALLOC_FAILURE);
    return 0;
  }
  *out = tree.release();
  if (explicit_policy && sk_num(X509_policy_tree_get0_user_policies(*out)) <= 0) return -2;
  return 1;
}

}  // namespace

int policy_check(X509_POLICY_TREE** ptree, int* pexplicit, PTR_STACK* certs, PTR_STACK* oids,
                 unsigned flags) {
  const int n = sk_num(certs);
  if (n <= 1) return 1;
  int explicit_count = (flags & kRequireExplicit) ? 0 : n + 1;
  const int any_count = (flags & kInhibitAny) ? 0 : n + 1;
  // Policy mapping is always inhibited: no count for it is kept.
  int status = 1;
  for (int i = n - 2; i >= 0; --i) {
    X509* x = cert_at(certs, i);
    const X509_POLICY_CACHE* cache = cache_get(x);
    if (cache == nullptr) return 0;
    if (x->ex_flags & kExInvalidPolicy) {
      status = -1;
    } else if (status == 1 && cache->data == nullptr) {
      status = 2;
    }
    if (explicit_count <= 0) continue;
    // The target always counts; a self-issued intermediate does not.
    if (!self_issued(x) || i == 0) explicit_count--;
    if (cache->explicit_skip != -1 && cache->explicit_skip < explicit_count) {
      explicit_count = cache->explicit_skip;
    }
  }
  if (status == -1) return -1;
  if (explicit_count == 0) *pexplicit = 1;
  // A certificate without policies leaves no valid policy below it.
  if (status == 2) return *pexplicit ? -2 : 1;
  return build_tree(certs, oids, any_count, *pexplicit != 0, ptree);
}

}  // namespace ov::pcy

extern "C" OV_API int X509_policy_check(X509_POLICY_TREE** ptree, int* pexplicit_policy,
                                        PTR_STACK* certs, PTR_STACK* policy_oids,
                                        unsigned int flags) {
  if (ptree == nullptr || pexplicit_policy == nullptr) {
    OV_ERR_R(X509V3, X509_POLICY_CHECK, ERR_R_PASSED_NULL_PARAMETER);
    return 0;
  }
  *ptree = nullptr;
  *pexplicit_policy = 0;
  return ov::pcy::policy_check(ptree, pexplicit_policy, certs, policy_oids, flags);
}

extern "C" OV_API void X509_policy_tree_free(X509_POLICY_TREE* tree) {
  if (tree == nullptr) return;
  sk_free(tree->auth_policies);
  for (int i = 0; i < sk_num(tree->user_policies); ++i) {
    X509_POLICY_NODE* node = ov::pcy::node_at(tree->user_policies, i);
    if (node->data->flags & ov::pcy::kDataExtraNode) ov::pcy::free_node(node);
  }
  sk_free(tree->user_policies);
  for (int i = 0; i < tree->nlevel; ++i) {
    X509_POLICY_LEVEL* level = &tree->levels[i];
    X509_free(level->cert);
    for (int j = 0; j < sk_num(level->nodes); ++j) ov::pcy::free_node(ov::pcy::node_at(level->nodes, j));
    sk_free(level->nodes);
    ov::pcy::free_node(level->anyPolicy);
  }
  OV_FREE(tree->levels);
  for (int i = 0; i < sk_num(tree->extra_data); ++i) {
    ov::pcy::data_free(static_cast<X509_POLICY_DATA*>(sk_value(tree->extra_data, i)));
  }
  sk_free(tree->extra_data);
  OV_FREE(tree);
}
