// tests/fuzz/policy_check_fuzz.cpp: X509_policy_check over a chain of three certificates below
// an anchor whose policy extensions come from the input. Input: a flags byte (check flags,
// self-issued middle certificate, user policy choice), then records of a header byte
// (certificate in bits 0-1, extension kind in bits 2-3, critical in bit 4), a length byte and
// that many bytes of extension value. The result is one of 1, 0, -1, -2; 0 leaves an error; -1
// marks a certificate; a second check of the same chain agrees; every node's parent sits on the
// level above.
#include <cstdint>
#include <cstdlib>
#include <string>

#include <orvane/asn1.h>
#include <orvane/err.h>
#include <orvane/obj_mac.h>
#include <orvane/objects.h>
#include <orvane/x509.h>
#include <orvane/x509v3.h>

namespace {

constexpr int kKinds[] = {NID_certificate_policies, NID_policy_constraints, NID_policy_mappings,
                          NID_inhibit_any_policy};
constexpr const char* kUserPolicies[] = {"2.5.29.32.0", "1.2.3.1", "1.2.3.2"};

X509* make_cert(const char* subject, const char* issuer) {
  X509* x = X509_new();
  for (int which = 0; which < 2 && x != nullptr; ++which) {
    X509_NAME* n = X509_NAME_new();
    const char* cn = which == 0 ? subject : issuer;
    X509_NAME_add_entry_by_txt(n, "CN", V_ASN1_UTF8STRING,
                               reinterpret_cast<const unsigned char*>(cn), -1, -1, 0);
    if (which == 0) X509_set_subject_name(x, n);
    else X509_set_issuer_name(x, n);
    X509_NAME_free(n);
  }
  return x;
}

void add_ext(X509* x, int nid, bool critical, const uint8_t* data, int len) {
  ASN1_OCTET_STRING* v = ASN1_OCTET_STRING_new();
  ASN1_OCTET_STRING_set(v, data, len);
  X509_EXTENSION* ext = X509_EXTENSION_create_by_NID(nullptr, nid, critical ? 1 : 0, v);
  X509_add_ext(x, ext, -1);
  X509_EXTENSION_free(ext);
  ASN1_OCTET_STRING_free(v);
}

// Every node of level i > 0 hangs from a node of level i - 1 (user-set nodes may not).
void check_tree(const X509_POLICY_TREE* tree) {
  for (int i = 1; i < X509_policy_tree_level_count(tree); ++i) {
    X509_POLICY_LEVEL* level = X509_policy_tree_get0_level(tree, i);
    X509_POLICY_LEVEL* above = X509_policy_tree_get0_level(tree, i - 1);
    for (int j = 0; j < X509_policy_level_node_count(level); ++j) {
      const X509_POLICY_NODE* parent =
          X509_policy_node_get0_parent(X509_policy_level_get0_node(level, j));
      bool found = false;
      for (int k = 0; k < X509_policy_level_node_count(above) && !found; ++k) {
        found = X509_policy_level_get0_node(above, k) == parent;
      }
      if (!found) abort();
    }
  }
  PTR_STACK* user = X509_policy_tree_get0_user_policies(tree);
  for (int i = 0; i < sk_num(user); ++i) {
    const auto* node = static_cast<const X509_POLICY_NODE*>(sk_value(user, i));
    if (X509_policy_node_get0_policy(node) == nullptr) abort();
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 1) return 0;
  const uint8_t flags = data[0];
  PTR_STACK* chain = sk_new_null();
  X509* certs[3] = {make_cert("c0", "anchor"), make_cert(flags & 0x08 ? "c0" : "c1", "c0"),
                    make_cert("c2", flags & 0x08 ? "c0" : "c1")};
  for (size_t pos = 1; pos + 2 <= size;) {
    const uint8_t header = data[pos];
    const int len = data[pos + 1];
    pos += 2;
    if (pos + static_cast<size_t>(len) > size) break;
    X509* x = certs[(header & 3) % 3];
    add_ext(x, kKinds[(header >> 2) & 3], (header & 0x10) != 0, data + pos, len);
    pos += static_cast<size_t>(len);
  }
  for (int i = 2; i >= 0; --i) sk_push(chain, certs[i]);
  sk_push(chain, make_cert("anchor", "anchor"));
  PTR_STACK* oids = nullptr;
  if (flags & 0x30) {
    oids = sk_new_null();
    for (int i = 0; i < 3; ++i) {
      if (flags & (0x10 << (i % 2)) && (i != 0 || (flags & 0x40))) {
        sk_push(oids, OBJ_txt2obj(kUserPolicies[i], 1));
      }
    }
  }
  const unsigned check_flags = (flags & 0x01 ? 0x100u : 0u) | (flags & 0x02 ? 0x200u : 0u);
  int results[2] = {0, 0};
  for (int& r : results) {
    X509_POLICY_TREE* tree = nullptr;
    int explicit_policy = -1;
    r = X509_policy_check(&tree, &explicit_policy, chain, oids, check_flags);
    if (r < -2 || r > 1 || (explicit_policy != 0 && explicit_policy != 1)) abort();
    if (r == 0 && ERR_peek_error() == 0) abort();
    if (r == -1 && tree != nullptr) abort();
    if (tree != nullptr) check_tree(tree);
    X509_policy_tree_free(tree);
    ERR_clear_error();
  }
  if (results[0] != results[1]) abort();
  if (results[0] == -1) {
    bool marked = false;
    for (X509* x : certs) marked = marked || (x->ex_flags & 0x800) != 0;
    if (!marked) abort();
  }
  sk_pop_free(chain, [](void* x) { X509_free(static_cast<X509*>(x)); });
  sk_pop_free(oids, [](void* o) { ASN1_OBJECT_free(static_cast<ASN1_OBJECT*>(o)); });
  return 0;
}
