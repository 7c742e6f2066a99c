// tests/x509v3/policy_tree_test.cpp: the certificate policy check and its tree. NIST PKITS paths
// of the policy sections (4.8 to 4.12) with the initial policy sets and flags their
// descriptions give; chains built here for what PKITS lacks (malformed policy extensions,
// anyPolicy expansion, long chains, the tree accessors). Signatures play no part in the policy
// check, so the built certificates carry only names and extensions.
#include <dirent.h>
#include <unistd.h>

#include <cstdio>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include <orvane/asn1.h>
#include <orvane/crypto.h>
#include <orvane/err.h>
#include <orvane/obj_mac.h>
#include <orvane/objects.h>
#include <orvane/x509.h>
#include <orvane/x509v3.h>

#include "tests/support/err_queue.h"
#include "tests/support/owned.h"
#include "tests/support/pthread_locks.h"
#include "tests/support/vectors.h"

namespace {

using ov::test::Owned;
using X509Ptr = Owned<X509, X509_free>;
using TreePtr = Owned<X509_POLICY_TREE, X509_policy_tree_free>;

constexpr char kPkits[] = "/usr/lib/python3/dist-packages/cryptography_vectors/x509/PKITS_data/certs/";
constexpr char kAny[] = "2.5.29.32.0";
constexpr char kP1[] = "2.16.840.1.101.3.2.1.48.1";
constexpr char kP2[] = "2.16.840.1.101.3.2.1.48.2";
constexpr char kP3[] = "2.16.840.1.101.3.2.1.48.3";
constexpr char kP6[] = "2.16.840.1.101.3.2.1.48.6";

constexpr unsigned kExplicit = 0x100;
constexpr unsigned kNoAny = 0x200;

void free_x509(void* x) { X509_free(static_cast<X509*>(x)); }
void free_obj(void* o) { ASN1_OBJECT_free(static_cast<ASN1_OBJECT*>(o)); }

// A chain, target first; owns its certificates.
struct Chain {
  PTR_STACK* certs = sk_new_null();
  Chain() = default;
  Chain(const Chain&) = delete;
  Chain& operator=(const Chain&) = delete;
  ~Chain() { sk_pop_free(certs, free_x509); }
  void push(X509* x) { ASSERT_TRUE(x != nullptr && sk_push(certs, x)); }
  X509* at(int i) const { return static_cast<X509*>(sk_value(certs, i)); }
  int size() const { return sk_num(certs); }
};

struct Oids {
  PTR_STACK* list = nullptr;
  explicit Oids(const std::vector<const char*>& texts) {
    if (texts.empty()) return;
    list = sk_new_null();
    for (const char* t : texts) sk_push(list, OBJ_txt2obj(t, 1));
  }
  Oids(const Oids&) = delete;
  Oids& operator=(const Oids&) = delete;
  ~Oids() { sk_pop_free(list, free_obj); }
};

std::string oid_text(const ASN1_OBJECT* o) {
  char buf[128];
  OBJ_obj2txt(buf, sizeof(buf), o, 1);
  return buf;
}

std::vector<std::string> policies_of(PTR_STACK* nodes) {
  std::vector<std::string> out;
  for (int i = 0; i < sk_num(nodes); ++i) {
    out.push_back(oid_text(X509_policy_node_get0_policy(
        static_cast<const X509_POLICY_NODE*>(sk_value(nodes, i)))));
  }
  return out;
}

struct Outcome {
  int ret = 0;
  int explicit_policy = -1;
  TreePtr tree;
  std::vector<std::string> auth, user;
};

Outcome check(const Chain& chain, const std::vector<const char*>& policies, unsigned flags) {
  Oids oids(policies);
  Outcome o;
  X509_POLICY_TREE* tree = nullptr;
  o.ret = X509_policy_check(&tree, &o.explicit_policy, chain.certs, oids.list, flags);
  o.tree.reset(tree);
  o.auth = policies_of(X509_policy_tree_get0_policies(tree));
  o.user = policies_of(X509_policy_tree_get0_user_policies(tree));
  return o;
}

// ---- PKITS -------------------------------------------------------------------------------

X509* load_pkits(const std::string& name) {
  const std::string s = ov::test::read_file(std::string(kPkits) + name + ".crt");
  const auto* p = reinterpret_cast<const unsigned char*>(s.data());
  return d2i_X509(nullptr, &p, static_cast<long>(s.size()));
}

struct PkitsCase {
  const char* test;
  std::vector<const char*> path;  // below the trust anchor, top CA first
  std::vector<const char*> policies;  // the initial policy set; {kAny} for any-policy
  unsigned flags;
  int ret;
  std::vector<std::string> user;  // the user-constrained set, when the row checks it
  bool check_user;
};

// Expected results are the PKITS verdicts (valid: 1; invalid for want of a policy: -2; invalid
// policy extensions: -1), except the rows marked "mapping", which PKITS finds valid. Policy
// mapping is never followed, so a path that needs a mapping loses the issuer-domain policy at
// the certificate that maps it, and with requireExplicitPolicy set in these paths that leaves
// no acceptable policy:
//   4.10.1 P1 (Mapping1to2 CA maps P1 to the P2 the target asserts), 4.10.3 P2 (the subCA maps
//   P2 to P4, then P4 to P8 for the target), 4.10.5 and 4.10.6 P1 (the CA maps P1 to P2-P4,
//   the subCA P2 to P5 and P4 to P6), 4.10.11 (the anyPolicy subCA maps Good CA's P1 to P2),
//   4.10.12 P1 (mapped to P3; P2 stays valid), 4.11.2 and 4.11.4 (the subCA maps P1 to P3 and
//   P2 to P4), 4.11.7 (the subCA maps P1 to P2).
// 4.10.9, 4.10.13 and 4.10.14 stay valid without the mapping: the target's policy hangs from
// the mapping CA's anyPolicy node (so 4.10.13 carries the target's qualifiers, not q9).
const std::vector<PkitsCase>& pkits_cases() {
  static const std::vector<PkitsCase> cases = {
      // 4.8 Certificate policies
      {"4.8.1 explicit any", {"GoodCACert", "ValidCertificatePathTest1EE"}, {kAny}, kExplicit, 1, {kP1}, true},
      {"4.8.1 explicit P1", {"GoodCACert", "ValidCertificatePathTest1EE"}, {kP1}, kExplicit, 1, {kP1}, true},
      {"4.8.1 explicit P2", {"GoodCACert", "ValidCertificatePathTest1EE"}, {kP2}, kExplicit, -2, {}, true},
      {"4.8.1 explicit P1 P2", {"GoodCACert", "ValidCertificatePathTest1EE"}, {kP1, kP2}, kExplicit, 1, {kP1}, true},
      {"4.8.2", {"NoPoliciesCACert", "AllCertificatesNoPoliciesTest2EE"}, {kAny}, 0, 1, {}, true},
      {"4.8.2 explicit", {"NoPoliciesCACert", "AllCertificatesNoPoliciesTest2EE"}, {kAny}, kExplicit, -2, {}, false},
      {"4.8.3", {"GoodCACert", "PoliciesP2subCACert", "DifferentPoliciesTest3EE"}, {kAny}, 0, 1, {}, true},
      {"4.8.3 explicit", {"GoodCACert", "PoliciesP2subCACert", "DifferentPoliciesTest3EE"}, {kAny}, kExplicit, -2, {}, false},
      {"4.8.3 explicit P1 P2", {"GoodCACert", "PoliciesP2subCACert", "DifferentPoliciesTest3EE"}, {kP1, kP2}, kExplicit, -2, {}, false},
      {"4.8.4", {"GoodCACert", "GoodsubCACert", "DifferentPoliciesTest4EE"}, {kAny}, 0, -2, {}, false},
      {"4.8.5", {"GoodCACert", "PoliciesP2subCA2Cert", "DifferentPoliciesTest5EE"}, {kAny}, 0, -2, {}, false},
      {"4.8.6 any", {"PoliciesP1234CACert", "PoliciesP1234subCAP123Cert", "PoliciesP1234subsubCAP123P12Cert", "OverlappingPoliciesTest6EE"}, {kAny}, 0, 1, {kP1}, true},
      {"4.8.6 P1", {"PoliciesP1234CACert", "PoliciesP1234subCAP123Cert", "PoliciesP1234subsubCAP123P12Cert", "OverlappingPoliciesTest6EE"}, {kP1}, 0, 1, {kP1}, true},
      {"4.8.6 P2", {"PoliciesP1234CACert", "PoliciesP1234subCAP123Cert", "PoliciesP1234subsubCAP123P12Cert", "OverlappingPoliciesTest6EE"}, {kP2}, 0, -2, {}, true},
      {"4.8.7", {"PoliciesP123CACert", "PoliciesP123subCAP12Cert", "PoliciesP123subsubCAP12P1Cert", "DifferentPoliciesTest7EE"}, {kAny}, 0, -2, {}, false},
      {"4.8.8", {"PoliciesP12CACert", "PoliciesP12subCAP1Cert", "PoliciesP12subsubCAP1P2Cert", "DifferentPoliciesTest8EE"}, {kAny}, 0, -2, {}, false},
      {"4.8.9", {"PoliciesP123CACert", "PoliciesP123subCAP12Cert", "PoliciesP123subsubCAP12P2Cert", "PoliciesP123subsubsubCAP12P2P1Cert", "DifferentPoliciesTest9EE"}, {kAny}, 0, -2, {}, false},
      {"4.8.10 any", {"PoliciesP12CACert", "AllCertificatesSamePoliciesTest10EE"}, {kAny}, 0, 1, {kP1, kP2}, true},
      {"4.8.10 P1", {"PoliciesP12CACert", "AllCertificatesSamePoliciesTest10EE"}, {kP1}, 0, 1, {kP1}, true},
      {"4.8.10 P2", {"PoliciesP12CACert", "AllCertificatesSamePoliciesTest10EE"}, {kP2}, 0, 1, {kP2}, true},
      {"4.8.11 any", {"anyPolicyCACert", "AllCertificatesanyPolicyTest11EE"}, {kAny}, 0, 1, {kAny}, true},
      {"4.8.11 P1", {"anyPolicyCACert", "AllCertificatesanyPolicyTest11EE"}, {kP1}, 0, 1, {kP1}, true},
      {"4.8.12", {"PoliciesP3CACert", "DifferentPoliciesTest12EE"}, {kAny}, 0, -2, {}, false},
      {"4.8.13 P1", {"PoliciesP123CACert", "AllCertificatesSamePoliciesTest13EE"}, {kP1}, 0, 1, {kP1}, true},
      {"4.8.13 P2", {"PoliciesP123CACert", "AllCertificatesSamePoliciesTest13EE"}, {kP2}, 0, 1, {kP2}, true},
      {"4.8.13 P3", {"PoliciesP123CACert", "AllCertificatesSamePoliciesTest13EE"}, {kP3}, 0, 1, {kP3}, true},
      {"4.8.14 P1", {"anyPolicyCACert", "AnyPolicyTest14EE"}, {kP1}, 0, 1, {kP1}, true},
      {"4.8.14 P2", {"anyPolicyCACert", "AnyPolicyTest14EE"}, {kP2}, 0, -2, {}, true},
      {"4.8.15", {"UserNoticeQualifierTest15EE"}, {kAny}, 0, 1, {kP1}, true},
      {"4.8.16", {"GoodCACert", "UserNoticeQualifierTest16EE"}, {kAny}, 0, 1, {kP1}, true},
      {"4.8.17", {"GoodCACert", "UserNoticeQualifierTest17EE"}, {kAny}, 0, 1, {kP1}, true},
      {"4.8.18 P1", {"PoliciesP12CACert", "UserNoticeQualifierTest18EE"}, {kP1}, 0, 1, {kP1}, true},
      {"4.8.18 P2", {"PoliciesP12CACert", "UserNoticeQualifierTest18EE"}, {kP2}, 0, 1, {kP2}, true},
      {"4.8.19", {"UserNoticeQualifierTest19EE"}, {kAny}, 0, 1, {kP1}, true},
      {"4.8.20", {"GoodCACert", "CPSPointerQualifierTest20EE"}, {kAny}, kExplicit, 1, {kP1}, true},
      // 4.9 Require explicit policy
      {"4.9.1", {"requireExplicitPolicy10CACert", "requireExplicitPolicy10subCACert", "requireExplicitPolicy10subsubCACert", "requireExplicitPolicy10subsubsubCACert", "ValidrequireExplicitPolicyTest1EE"}, {kAny}, 0, 1, {}, false},
      {"4.9.2", {"requireExplicitPolicy5CACert", "requireExplicitPolicy5subCACert", "requireExplicitPolicy5subsubCACert", "requireExplicitPolicy5subsubsubCACert", "ValidrequireExplicitPolicyTest2EE"}, {kAny}, 0, 1, {}, false},
      {"4.9.3", {"requireExplicitPolicy4CACert", "requireExplicitPolicy4subCACert", "requireExplicitPolicy4subsubCACert", "requireExplicitPolicy4subsubsubCACert", "InvalidrequireExplicitPolicyTest3EE"}, {kAny}, 0, -2, {}, false},
      {"4.9.4", {"requireExplicitPolicy0CACert", "requireExplicitPolicy0subCACert", "requireExplicitPolicy0subsubCACert", "requireExplicitPolicy0subsubsubCACert", "ValidrequireExplicitPolicyTest4EE"}, {kAny}, 0, 1, {kP1}, true},
      {"4.9.5", {"requireExplicitPolicy7CACert", "requireExplicitPolicy7subCARE2Cert", "requireExplicitPolicy7subsubCARE2RE4Cert", "requireExplicitPolicy7subsubsubCARE2RE4Cert", "InvalidrequireExplicitPolicyTest5EE"}, {kAny}, 0, -2, {}, false},
      {"4.9.6", {"requireExplicitPolicy2CACert", "requireExplicitPolicy2SelfIssuedCACert", "ValidSelfIssuedrequireExplicitPolicyTest6EE"}, {kAny}, 0, 1, {}, false},
      {"4.9.7", {"requireExplicitPolicy2CACert", "requireExplicitPolicy2SelfIssuedCACert", "requireExplicitPolicy2subCACert", "InvalidSelfIssuedrequireExplicitPolicyTest7EE"}, {kAny}, 0, -2, {}, false},
      {"4.9.8", {"requireExplicitPolicy2CACert", "requireExplicitPolicy2SelfIssuedCACert", "requireExplicitPolicy2subCACert", "requireExplicitPolicy2SelfIssuedsubCACert", "InvalidSelfIssuedrequireExplicitPolicyTest8EE"}, {kAny}, 0, -2, {}, false},
      // 4.10 Policy mappings
      {"4.10.1 P1 mapping", {"Mapping1to2CACert", "ValidPolicyMappingTest1EE"}, {kP1}, 0, -2, {}, false},
      {"4.10.1 P2", {"Mapping1to2CACert", "ValidPolicyMappingTest1EE"}, {kP2}, 0, -2, {}, false},
      {"4.10.1 inhibit", {"Mapping1to2CACert", "ValidPolicyMappingTest1EE"}, {kAny}, 0x400, -2, {}, false},
      {"4.10.2", {"Mapping1to2CACert", "InvalidPolicyMappingTest2EE"}, {kAny}, 0, -2, {}, false},
      {"4.10.3 P1", {"P12Mapping1to3CACert", "P12Mapping1to3subCACert", "P12Mapping1to3subsubCACert", "ValidPolicyMappingTest3EE"}, {kP1}, 0, -2, {}, false},
      {"4.10.3 P2 mapping", {"P12Mapping1to3CACert", "P12Mapping1to3subCACert", "P12Mapping1to3subsubCACert", "ValidPolicyMappingTest3EE"}, {kP2}, 0, -2, {}, false},
      {"4.10.4", {"P12Mapping1to3CACert", "P12Mapping1to3subCACert", "P12Mapping1to3subsubCACert", "InvalidPolicyMappingTest4EE"}, {kAny}, 0, -2, {}, false},
      {"4.10.5 P1 mapping", {"P1Mapping1to234CACert", "P1Mapping1to234subCACert", "ValidPolicyMappingTest5EE"}, {kP1}, 0, -2, {}, false},
      {"4.10.5 P6", {"P1Mapping1to234CACert", "P1Mapping1to234subCACert", "ValidPolicyMappingTest5EE"}, {kP6}, 0, -2, {}, false},
      {"4.10.6 P1 mapping", {"P1Mapping1to234CACert", "P1Mapping1to234subCACert", "ValidPolicyMappingTest6EE"}, {kP1}, 0, -2, {}, false},
      {"4.10.6 P6", {"P1Mapping1to234CACert", "P1Mapping1to234subCACert", "ValidPolicyMappingTest6EE"}, {kP6}, 0, -2, {}, false},
      {"4.10.7", {"MappingFromanyPolicyCACert", "InvalidMappingFromanyPolicyTest7EE"}, {kAny}, 0, -1, {}, false},
      {"4.10.8", {"MappingToanyPolicyCACert", "InvalidMappingToanyPolicyTest8EE"}, {kAny}, 0, -1, {}, false},
      {"4.10.9", {"PanyPolicyMapping1to2CACert", "ValidPolicyMappingTest9EE"}, {kAny}, 0, 1, {kP1}, true},
      {"4.10.10", {"GoodCACert", "GoodsubCAPanyPolicyMapping1to2CACert", "InvalidPolicyMappingTest10EE"}, {kAny}, 0, -2, {}, false},
      {"4.10.11 mapping", {"GoodCACert", "GoodsubCAPanyPolicyMapping1to2CACert", "ValidPolicyMappingTest11EE"}, {kAny}, 0, -2, {}, false},
      {"4.10.12 P1 mapping", {"P12Mapping1to3CACert", "ValidPolicyMappingTest12EE"}, {kP1}, 0, -2, {}, true},
      {"4.10.12 P2", {"P12Mapping1to3CACert", "ValidPolicyMappingTest12EE"}, {kP2}, 0, 1, {kP2}, true},
      {"4.10.13", {"P1anyPolicyMapping1to2CACert", "ValidPolicyMappingTest13EE"}, {kAny}, 0, 1, {kP2}, true},
      {"4.10.14", {"P1anyPolicyMapping1to2CACert", "ValidPolicyMappingTest14EE"}, {kAny}, 0, 1, {kP1}, true},
      // 4.11 Inhibit policy mapping
      {"4.11.1", {"inhibitPolicyMapping0CACert", "inhibitPolicyMapping0subCACert", "InvalidinhibitPolicyMappingTest1EE"}, {kAny}, 0, -2, {}, false},
      {"4.11.2 mapping", {"inhibitPolicyMapping1P12CACert", "inhibitPolicyMapping1P12subCACert", "ValidinhibitPolicyMappingTest2EE"}, {kAny}, 0, -2, {}, false},
      {"4.11.3", {"inhibitPolicyMapping1P12CACert", "inhibitPolicyMapping1P12subCACert", "inhibitPolicyMapping1P12subsubCACert", "InvalidinhibitPolicyMappingTest3EE"}, {kAny}, 0, -2, {}, false},
      {"4.11.4 mapping", {"inhibitPolicyMapping1P12CACert", "inhibitPolicyMapping1P12subCACert", "inhibitPolicyMapping1P12subsubCACert", "ValidinhibitPolicyMappingTest4EE"}, {kAny}, 0, -2, {}, false},
      {"4.11.5", {"inhibitPolicyMapping5CACert", "inhibitPolicyMapping5subCACert", "inhibitPolicyMapping5subsubCACert", "inhibitPolicyMapping5subsubsubCACert", "InvalidinhibitPolicyMappingTest5EE"}, {kAny}, 0, -2, {}, false},
      {"4.11.6", {"inhibitPolicyMapping1P12CACert", "inhibitPolicyMapping1P12subCAIPM5Cert", "inhibitPolicyMapping1P12subsubCAIPM5Cert", "InvalidinhibitPolicyMappingTest6EE"}, {kAny}, 0, -2, {}, false},
      {"4.11.7 mapping", {"inhibitPolicyMapping1P1CACert", "inhibitPolicyMapping1P1SelfIssuedCACert", "inhibitPolicyMapping1P1subCACert", "ValidSelfIssuedinhibitPolicyMappingTest7EE"}, {kAny}, 0, -2, {}, false},
      {"4.11.8", {"inhibitPolicyMapping1P1CACert", "inhibitPolicyMapping1P1SelfIssuedCACert", "inhibitPolicyMapping1P1subCACert", "inhibitPolicyMapping1P1subsubCACert", "InvalidSelfIssuedinhibitPolicyMappingTest8EE"}, {kAny}, 0, -2, {}, false},
      {"4.11.9", {"inhibitPolicyMapping1P1CACert", "inhibitPolicyMapping1P1SelfIssuedCACert", "inhibitPolicyMapping1P1subCACert", "inhibitPolicyMapping1P1subsubCACert", "InvalidSelfIssuedinhibitPolicyMappingTest9EE"}, {kAny}, 0, -2, {}, false},
      {"4.11.10", {"inhibitPolicyMapping1P1CACert", "inhibitPolicyMapping1P1SelfIssuedCACert", "inhibitPolicyMapping1P1subCACert", "inhibitPolicyMapping1P1SelfIssuedsubCACert", "InvalidSelfIssuedinhibitPolicyMappingTest10EE"}, {kAny}, 0, -2, {}, false},
      {"4.11.11", {"inhibitPolicyMapping1P1CACert", "inhibitPolicyMapping1P1SelfIssuedCACert", "inhibitPolicyMapping1P1subCACert", "inhibitPolicyMapping1P1SelfIssuedsubCACert", "InvalidSelfIssuedinhibitPolicyMappingTest11EE"}, {kAny}, 0, -2, {}, false},
      // 4.12 Inhibit anyPolicy
      {"4.12.1", {"inhibitAnyPolicy0CACert", "InvalidinhibitAnyPolicyTest1EE"}, {kAny}, 0, -2, {}, false},
      {"4.12.2", {"inhibitAnyPolicy0CACert", "ValidinhibitAnyPolicyTest2EE"}, {kAny}, 0, 1, {kP1}, true},
      {"4.12.3", {"inhibitAnyPolicy1CACert", "inhibitAnyPolicy1subCA1Cert", "inhibitAnyPolicyTest3EE"}, {kAny}, 0, 1, {kP1}, true},
      {"4.12.3 inhibit", {"inhibitAnyPolicy1CACert", "inhibitAnyPolicy1subCA1Cert", "inhibitAnyPolicyTest3EE"}, {kAny}, kNoAny, -2, {}, false},
      {"4.12.4", {"inhibitAnyPolicy1CACert", "inhibitAnyPolicy1subCA1Cert", "InvalidinhibitAnyPolicyTest4EE"}, {kAny}, 0, -2, {}, false},
      {"4.12.5", {"inhibitAnyPolicy5CACert", "inhibitAnyPolicy5subCACert", "inhibitAnyPolicy5subsubCACert", "InvalidinhibitAnyPolicyTest5EE"}, {kAny}, 0, -2, {}, false},
      {"4.12.6", {"inhibitAnyPolicy1CACert", "inhibitAnyPolicy1subCAIAP5Cert", "InvalidinhibitAnyPolicyTest6EE"}, {kAny}, 0, -2, {}, false},
      {"4.12.7", {"inhibitAnyPolicy1CACert", "inhibitAnyPolicy1SelfIssuedCACert", "inhibitAnyPolicy1subCA2Cert", "ValidSelfIssuedinhibitAnyPolicyTest7EE"}, {kAny}, 0, 1, {kP1}, true},
      {"4.12.8", {"inhibitAnyPolicy1CACert", "inhibitAnyPolicy1SelfIssuedCACert", "inhibitAnyPolicy1subCA2Cert", "inhibitAnyPolicy1subsubCA2Cert", "InvalidSelfIssuedinhibitAnyPolicyTest8EE"}, {kAny}, 0, -2, {}, false},
      {"4.12.9", {"inhibitAnyPolicy1CACert", "inhibitAnyPolicy1SelfIssuedCACert", "inhibitAnyPolicy1subCA2Cert", "inhibitAnyPolicy1SelfIssuedsubCA2Cert", "ValidSelfIssuedinhibitAnyPolicyTest9EE"}, {kAny}, 0, 1, {kP1}, true},
      {"4.12.10", {"inhibitAnyPolicy1CACert", "inhibitAnyPolicy1SelfIssuedCACert", "inhibitAnyPolicy1subCA2Cert", "inhibitAnyPolicy1SelfIssuedsubCA2Cert", "InvalidSelfIssuedinhibitAnyPolicyTest10EE"}, {kAny}, 0, -2, {}, false},
  };
  return cases;
}

class PolicyVectors : public ov::test::ErrQueueTest {
 protected:
  void SetUp() override {
    ov::test::ErrQueueTest::SetUp();
    if (access(kPkits, R_OK) == 0) return;
    if (ov::test::in_ci()) FAIL() << "PKITS certificates missing: " << kPkits;
    GTEST_SKIP() << "python3-cryptography-vectors not installed";
  }

  // The path with the trust anchor after it, target first; each certificate's issuer is the
  // next one's subject, so a mistyped row shows as a broken link.
  static void load_path(const PkitsCase& c, Chain* chain) {
    for (auto it = c.path.rbegin(); it != c.path.rend(); ++it) {
      X509* x = load_pkits(*it);
      ASSERT_NE(x, nullptr) << *it;
      chain->push(x);
    }
    chain->push(load_pkits("TrustAnchorRootCertificate"));
    for (int i = 0; i + 1 < chain->size(); ++i) {
      ASSERT_EQ(X509_NAME_cmp(X509_get_issuer_name(chain->at(i)),
                              X509_get_subject_name(chain->at(i + 1))), 0)
          << c.test << ": link " << i;
    }
  }
};

TEST_F(PolicyVectors, PkitsPolicySections) {
  for (const PkitsCase& c : pkits_cases()) {
    SCOPED_TRACE(c.test);
    Chain chain;
    load_path(c, &chain);
    const Outcome o = check(chain, c.policies, c.flags);
    EXPECT_EQ(o.ret, c.ret);
    if (c.check_user) EXPECT_EQ(o.user, c.user);
    // A tree comes back for every accepted path that kept a policy, and for -2 results
    // only when the tree itself survived.
    if (o.ret == 1 && !c.user.empty()) EXPECT_NE(o.tree, nullptr);
    if (o.ret == -1) EXPECT_EQ(o.tree, nullptr);
  }
}

// ---- Chains built here ---------------------------------------------------------------------

// DER pieces for the extension values (X.690 encodings written out here).
std::string tlv(unsigned char tag, const std::string& body) {
  std::string out(1, static_cast<char>(tag));
  const size_t n = body.size();
  if (n < 0x80) {
    out += static_cast<char>(n);
  } else if (n < 0x100) {
    out += "\x81";
    out += static_cast<char>(n);
  } else {
    out += "\x82";
    out += static_cast<char>(n >> 8);
    out += static_cast<char>(n & 0xff);
  }
  return out + body;
}

std::string seq(const std::string& body) { return tlv(0x30, body); }

std::string oid(const std::string& dotted) {
  std::vector<unsigned long> arcs;
  size_t pos = 0;
  while (pos <= dotted.size()) {
    const size_t dot = dotted.find('.', pos);
    arcs.push_back(std::stoul(dotted.substr(pos, dot - pos)));
    if (dot == std::string::npos) break;
    pos = dot + 1;
  }
  std::string body;
  auto base128 = [&body](unsigned long v) {
    std::string chunk(1, static_cast<char>(v & 0x7f));
    while ((v >>= 7) != 0) chunk.insert(chunk.begin(), static_cast<char>(0x80 | (v & 0x7f)));
    body += chunk;
  };
  base128(arcs[0] * 40 + arcs[1]);
  for (size_t i = 2; i < arcs.size(); ++i) base128(arcs[i]);
  return tlv(0x06, body);
}

// A small INTEGER content (two's complement, minimal) under the given tag.
std::string integer(long v, unsigned char tag = 0x02) {
  std::string body;
  do {
    body.insert(body.begin(), static_cast<char>(v & 0xff));
    v >>= 8;
  } while (!((v == 0 && !(body[0] & 0x80)) || (v == -1 && (body[0] & 0x80))));
  return tlv(tag, body);
}

constexpr char kCps[] = "1.3.6.1.5.5.7.2.1";

// certificatePolicies with the given policies, each without qualifiers, except that a policy
// written "oid+cps" carries one CPS pointer.
std::string policies(const std::vector<std::string>& ids) {
  std::string body;
  for (const std::string& id : ids) {
    const size_t plus = id.find("+cps");
    if (plus == std::string::npos) {
      body += seq(oid(id));
      continue;
    }
    const std::string qual = seq(oid(kCps) + tlv(0x16, "http://cps.example/"));
    body += seq(oid(id.substr(0, plus)) + seq(qual));
  }
  return seq(body);
}

std::string mappings(const std::vector<std::pair<std::string, std::string>>& maps) {
  std::string body;
  for (const auto& [from, to] : maps) body += seq(oid(from) + oid(to));
  return seq(body);
}

struct Ext {
  int nid;
  std::string der;
  bool critical = false;
};

X509_NAME* cn_name(const std::string& cn) {
  X509_NAME* n = X509_NAME_new();
  X509_NAME_add_entry_by_txt(n, "CN", V_ASN1_UTF8STRING, reinterpret_cast<const unsigned char*>(cn.c_str()),
                             -1, -1, 0);
  return n;
}

// A certificate with the names and extensions the policy check reads, unsigned.
X509* make_cert(const std::string& subject, const std::string& issuer, const std::vector<Ext>& exts) {
  X509* x = X509_new();
  Owned<X509_NAME, X509_NAME_free> s(cn_name(subject)), i(cn_name(issuer));
  X509_set_subject_name(x, s.get());
  X509_set_issuer_name(x, i.get());
  for (const Ext& e : exts) {
    Owned<ASN1_OCTET_STRING, ASN1_OCTET_STRING_free> data(ASN1_OCTET_STRING_new());
    ASN1_OCTET_STRING_set(data.get(), reinterpret_cast<const unsigned char*>(e.der.data()),
                          static_cast<int>(e.der.size()));
    Owned<X509_EXTENSION, X509_EXTENSION_free> ext(
        X509_EXTENSION_create_by_NID(nullptr, e.nid, e.critical ? 1 : 0, data.get()));
    X509_add_ext(x, ext.get(), -1);
  }
  return x;
}

// A chain from the given certificates' extensions, top CA first (below an anchor without
// extensions), with distinct names so that no certificate is self-issued.
void build_chain(const std::vector<std::vector<Ext>>& certs, Chain* chain) {
  const int n = static_cast<int>(certs.size());
  for (int i = n - 1; i >= 0; --i) {
    chain->push(make_cert("c" + std::to_string(i), i == 0 ? "anchor" : "c" + std::to_string(i - 1),
                          certs[static_cast<size_t>(i)]));
  }
  chain->push(make_cert("anchor", "anchor", {}));
}

Ext cpols(const std::vector<std::string>& ids) { return {NID_certificate_policies, policies(ids)}; }

class PolicyTree : public ov::test::ErrQueueTest {};

struct MalformedCase {
  const char* name;
  std::vector<Ext> exts;
};

// Each of these is an inconsistency of one certificate's policy extensions: the check gives
// -1 and marks that certificate (0x800), wherever it sits below the anchor.
TEST_F(PolicyTree, MalformedExtensionsAreInvalid) {
  const std::vector<MalformedCase> cases = {
      {"policy listed twice", {cpols({kP1, kP2, kP1})}},
      {"anyPolicy listed twice", {cpols({kAny, kP1, kAny})}},
      {"policies undecodable", {{NID_certificate_policies, "\x30\x03\x06\x01"}}},
      {"policies not a sequence", {{NID_certificate_policies, "\x04\x00"}}},
      {"policies twice", {cpols({kP1}), cpols({kP2})}},
      {"constraints with neither field", {cpols({kP1}), {NID_policy_constraints, seq("")}}},
      {"requireExplicitPolicy negative", {cpols({kP1}), {NID_policy_constraints, seq(integer(-1, 0x80))}}},
      {"inhibitPolicyMapping negative", {cpols({kP1}), {NID_policy_constraints, seq(integer(-3, 0x81))}}},
      {"constraints undecodable", {cpols({kP1}), {NID_policy_constraints, "\x30\x02\x80"}}},
      {"mappings empty", {cpols({kP1}), {NID_policy_mappings, seq("")}}},
      {"mapping from anyPolicy", {cpols({kP1}), {NID_policy_mappings, mappings({{kAny, kP2}})}}},
      {"mapping to anyPolicy", {cpols({kP1}), {NID_policy_mappings, mappings({{kP1, kAny}})}}},
      {"subject policy mapped twice", {cpols({kP1, kP2}), {NID_policy_mappings, mappings({{kP1, kP3}, {kP2, kP3}})}}},
      {"inhibitAnyPolicy negative", {cpols({kAny}), {NID_inhibit_any_policy, integer(-1)}}},
      {"inhibitAnyPolicy undecodable", {cpols({kAny}), {NID_inhibit_any_policy, "\x02\x02\x01"}}},
  };
  for (const MalformedCase& c : cases) {
    for (int where = 0; where < 2; ++where) {  // on the intermediate, then on the target
      SCOPED_TRACE(std::string(c.name) + (where == 0 ? " (intermediate)" : " (target)"));
      std::vector<std::vector<Ext>> certs = {{cpols({kAny})}, {cpols({kAny})}};
      certs[static_cast<size_t>(where)] = c.exts;
      Chain chain;
      build_chain(certs, &chain);
      const Outcome o = check(chain, {}, 0);
      EXPECT_EQ(o.ret, -1);
      EXPECT_EQ(o.tree, nullptr);
      X509* marked = chain.at(where == 0 ? 1 : 0);
      EXPECT_NE(marked->ex_flags & 0x800, 0u);
      EXPECT_EQ(chain.at(where == 0 ? 0 : 1)->ex_flags & 0x800, 0u);
    }
  }
}

// A certificatePolicies with no entries stores nothing: the chain has no valid policy, which
// is acceptable unless an explicit policy is required. The trust anchor's extensions are
// never read, however bad.
TEST_F(PolicyTree, EmptyPoliciesActLikeAbsentAndAnchorIsNotRead) {
  {
    Chain chain;
    build_chain({{cpols({kP1})}, {{NID_certificate_policies, seq("")}}}, &chain);
    Outcome o = check(chain, {}, 0);
    EXPECT_EQ(o.ret, 1);
    EXPECT_EQ(o.tree, nullptr);
    EXPECT_EQ(chain.at(0)->ex_flags & 0x800, 0u);
    o = check(chain, {}, kExplicit);
    EXPECT_EQ(o.ret, -2);
    EXPECT_EQ(o.explicit_policy, 1);
  }
  Chain chain;
  chain.push(make_cert("ee", "ca", {cpols({kP1})}));
  chain.push(make_cert("ca", "ca", {cpols({kP1, kP1})}));
  const Outcome o = check(chain, {kP1}, kExplicit);
  EXPECT_EQ(o.ret, 1);
  EXPECT_EQ(o.user, std::vector<std::string>{kP1});
}

// One certificate: nothing to check, whatever the flags. No policies anywhere: accepted
// without a tree, or -2 with explicit policy required.
TEST_F(PolicyTree, ShortChainsAndNoPolicies) {
  Chain one;
  one.push(make_cert("a", "a", {}));
  Outcome o = check(one, {kP1}, kExplicit | kNoAny);
  EXPECT_EQ(o.ret, 1);
  EXPECT_EQ(o.tree, nullptr);
  EXPECT_EQ(o.explicit_policy, 0);

  Chain none;
  build_chain({{}, {}}, &none);
  o = check(none, {}, 0);
  EXPECT_EQ(o.ret, 1);
  EXPECT_EQ(o.tree, nullptr);
  o = check(none, {}, kExplicit);
  EXPECT_EQ(o.ret, -2);
  EXPECT_EQ(o.explicit_policy, 1);
}

// An intermediate that lists only anyPolicy passes its issuer's policies on: they get nodes
// of their own at its level, carrying its anyPolicy qualifiers, and the target's policy links
// to one of them. The unused one is pruned all the way up.
TEST_F(PolicyTree, AnyPolicyIntermediatePassesPoliciesDown) {
  Chain chain;
  build_chain({{cpols({kP1, kP2})}, {cpols({std::string(kAny) + "+cps"})}, {cpols({kP2})}},
              &chain);
  const Outcome o = check(chain, {kAny}, 0);
  ASSERT_EQ(o.ret, 1);
  ASSERT_NE(o.tree, nullptr);
  const X509_POLICY_TREE* tree = o.tree.get();
  EXPECT_EQ(o.auth, std::vector<std::string>{kP2});
  EXPECT_EQ(o.user, o.auth);
  EXPECT_EQ(X509_policy_tree_get0_user_policies(tree), X509_policy_tree_get0_policies(tree));

  ASSERT_EQ(X509_policy_tree_level_count(tree), 4);
  EXPECT_EQ(X509_policy_tree_get0_level(tree, 4), nullptr);
  EXPECT_EQ(X509_policy_tree_get0_level(tree, -1), nullptr);
  X509_POLICY_LEVEL* top = X509_policy_tree_get0_level(tree, 0);
  ASSERT_EQ(X509_policy_level_node_count(top), 1);
  const X509_POLICY_NODE* any0 = X509_policy_level_get0_node(top, 0);
  EXPECT_EQ(oid_text(X509_policy_node_get0_policy(any0)), kAny);
  EXPECT_EQ(X509_policy_node_get0_parent(any0), nullptr);
  EXPECT_EQ(X509_policy_level_get0_node(top, 1), nullptr);

  // Level 2 (the anyPolicy CA): P2 made from anyPolicy with that CA's anyPolicy qualifiers
  // (P1 went with its unused copy); no anyPolicy node, as the level above has none.
  X509_POLICY_LEVEL* mid = X509_policy_tree_get0_level(tree, 2);
  ASSERT_EQ(X509_policy_level_node_count(mid), 1);
  const X509_POLICY_NODE* mid_p2 = X509_policy_level_get0_node(mid, 0);
  EXPECT_EQ(oid_text(X509_policy_node_get0_policy(mid_p2)), kP2);
  EXPECT_EQ(sk_num(X509_policy_node_get0_qualifiers(mid_p2)), 1);
  const X509_POLICY_NODE* p2_top = X509_policy_node_get0_parent(mid_p2);
  EXPECT_EQ(oid_text(X509_policy_node_get0_policy(p2_top)), kP2);
  EXPECT_EQ(X509_policy_node_get0_parent(p2_top), any0);
  // Level 1 kept only P2; the target's node hangs from the level-2 P2.
  EXPECT_EQ(X509_policy_level_node_count(X509_policy_tree_get0_level(tree, 1)), 1);
  X509_POLICY_LEVEL* bottom = X509_policy_tree_get0_level(tree, 3);
  ASSERT_EQ(X509_policy_level_node_count(bottom), 1);
  EXPECT_EQ(X509_policy_node_get0_parent(X509_policy_level_get0_node(bottom, 0)), mid_p2);

  // The issuer's P1 did not reach the target: not acceptable when explicitly required.
  const Outcome p1 = check(chain, {kP1}, kExplicit);
  EXPECT_EQ(p1.ret, -2);
  EXPECT_TRUE(p1.user.empty());
  EXPECT_NE(p1.tree, nullptr);
}

// anyPolicy valid down to the target: the authority set is that node; a user policy matches
// it through a node made for the user set, beside the anyPolicy node.
TEST_F(PolicyTree, UserPoliciesUnderBottomAnyPolicy) {
  Chain chain;
  build_chain({{cpols({kAny})}, {cpols({kAny, kP3})}}, &chain);
  const Outcome o = check(chain, {kP1, kP3, kP1}, kExplicit);
  ASSERT_EQ(o.ret, 1);
  EXPECT_EQ(o.auth, std::vector<std::string>{kAny});
  EXPECT_EQ(o.user, (std::vector<std::string>{kP1, kP3, kP1}));
  // The bottom level lists its anyPolicy node first, then P3.
  X509_POLICY_LEVEL* bottom = X509_policy_tree_get0_level(o.tree.get(), 2);
  ASSERT_EQ(X509_policy_level_node_count(bottom), 2);
  const X509_POLICY_NODE* bottom_any = X509_policy_level_get0_node(bottom, 0);
  EXPECT_EQ(oid_text(X509_policy_node_get0_policy(bottom_any)), kAny);
  EXPECT_EQ(oid_text(X509_policy_node_get0_policy(X509_policy_level_get0_node(bottom, 1))), kP3);
  EXPECT_EQ(X509_policy_level_get0_node(bottom, 2), nullptr);
  PTR_STACK* user = X509_policy_tree_get0_user_policies(o.tree.get());
  const auto* made = static_cast<const X509_POLICY_NODE*>(sk_value(user, 0));
  EXPECT_EQ(X509_policy_node_get0_parent(made), X509_policy_node_get0_parent(bottom_any));
}

// Flag 0x200 (or inhibitAnyPolicy 0 above) stops anyPolicy: an intermediate that lists only
// anyPolicy then passes nothing on.
TEST_F(PolicyTree, InhibitAnyPolicy) {
  const std::vector<std::vector<Ext>> plain = {{cpols({kP1})}, {cpols({kAny})}, {cpols({kP1})}};
  Chain chain;
  build_chain(plain, &chain);
  EXPECT_EQ(check(chain, {}, kExplicit).ret, 1);
  EXPECT_EQ(check(chain, {}, kExplicit | kNoAny).ret, -2);
  Chain skip0;
  build_chain({{cpols({kP1}), {NID_inhibit_any_policy, integer(0)}}, {cpols({kAny})}, {cpols({kP1})}},
              &skip0);
  EXPECT_EQ(check(skip0, {}, kExplicit).ret, -2);
  Chain skip1;
  build_chain({{cpols({kP1}), {NID_inhibit_any_policy, integer(1)}}, {cpols({kAny})}, {cpols({kP1})}},
              &skip1);
  EXPECT_EQ(check(skip1, {}, kExplicit).ret, 1);
}

// Mapping is never followed: the mapped policy is pruned at the mapping certificate, and a
// policy the mapping does not touch stays.
TEST_F(PolicyTree, MappedPoliciesArePruned) {
  Chain chain;
  build_chain({{cpols({kP1, kP3}), {NID_policy_mappings, mappings({{kP1, kP2}}), true}},
               {cpols({kP2, kP3})}},
              &chain);
  const Outcome o = check(chain, {kAny}, 0);
  ASSERT_EQ(o.ret, 1);
  EXPECT_EQ(o.auth, std::vector<std::string>{kP3});
  EXPECT_EQ(check(chain, {kP2}, kExplicit).ret, -2);
}

// requireExplicitPolicy in the top CA of CA, CA, target: with a skip count below 3 the
// target is reached with an explicit policy required, and none is there.
TEST_F(PolicyTree, RequireExplicitPolicySkip) {
  for (const auto& [skip, want] : std::vector<std::pair<long, int>>{{0, -2}, {2, -2}, {3, 1}}) {
    SCOPED_TRACE(skip);
    Chain chain;
    build_chain({{{NID_policy_constraints, seq(integer(skip, 0x80))}}, {}, {}}, &chain);
    EXPECT_EQ(check(chain, {}, 0).ret, want);
  }
}

// A long chain of certificates that all list the same few policies keeps one node per policy
// and level and evaluates fine.
TEST_F(PolicyTree, LongChainOfSamePolicies) {
  std::vector<std::vector<Ext>> certs(300, std::vector<Ext>{cpols({kP1, kP2, kP3})});
  Chain chain;
  build_chain(certs, &chain);
  const Outcome o = check(chain, {kP2}, kExplicit);
  EXPECT_EQ(o.ret, 1);
  EXPECT_EQ(o.user, std::vector<std::string>{kP2});
  EXPECT_EQ(X509_policy_level_node_count(X509_policy_tree_get0_level(o.tree.get(), 300)), 3);
}

// Each certificate asserts anyPolicy and new policies of its own, so every level carries all
// the policies above it: the tree would grow with the square of the chain. It stops at its
// node bound with an error instead.
TEST_F(PolicyTree, GrowingTreeHitsItsBound) {
  std::vector<std::vector<Ext>> certs;
  for (int i = 0; i < 100; ++i) {
    std::vector<std::string> ids = {kAny};
    for (int j = 0; j < 20; ++j) ids.push_back("1.2.3." + std::to_string(i) + "." + std::to_string(j));
    certs.push_back({cpols(ids)});
  }
  Chain chain;
  build_chain(certs, &chain);
  const Outcome o = check(chain, {}, 0);
  EXPECT_EQ(o.ret, 0);
  EXPECT_EQ(o.tree, nullptr);
  EXPECT_EQ(ERR_GET_REASON(ERR_get_error()), X509V3_R_POLICY_TREE_TOO_LARGE);
  ERR_clear_error();
}

// Chains that share certificates, checked on several threads at once: each certificate's
// cache is built once, under its lock, and every thread sees the same result.
TEST_F(PolicyTree, SharedCertificatesAcrossThreads) {
  ov::test::PthreadLocks locks;
  for (int round = 0; round < 20; ++round) {
    Chain chain;
    build_chain({{cpols({kP1, kP2})}, {cpols({std::string(kAny) + "+cps"})}, {cpols({kP2})}},
                &chain);
    std::vector<std::thread> threads;
    std::vector<int> results(4, 0);
    for (size_t t = 0; t < results.size(); ++t) {
      threads.emplace_back([&chain, &results, t] {
        Oids oids({kP2});
        X509_POLICY_TREE* tree = nullptr;
        int explicit_policy = 0;
        results[t] = X509_policy_check(&tree, &explicit_policy, chain.certs, oids.list, kExplicit);
        if (sk_num(X509_policy_tree_get0_user_policies(tree)) != 1) results[t] = 99;
        X509_policy_tree_free(tree);
      });
    }
    for (std::thread& t : threads) t.join();
    EXPECT_EQ(results, std::vector<int>(4, 1));
  }
}

// Null arguments fail or read as empty, never crash.
TEST_F(PolicyTree, NullArguments) {
  int explicit_policy = 0;
  X509_POLICY_TREE* tree = nullptr;
  EXPECT_EQ(X509_policy_check(nullptr, &explicit_policy, nullptr, nullptr, 0), 0);
  EXPECT_EQ(X509_policy_check(&tree, nullptr, nullptr, nullptr, 0), 0);
  ERR_clear_error();
  X509_policy_tree_free(nullptr);
  EXPECT_EQ(X509_policy_tree_level_count(nullptr), 0);
  EXPECT_EQ(X509_policy_tree_get0_level(nullptr, 0), nullptr);
  EXPECT_EQ(X509_policy_tree_get0_policies(nullptr), nullptr);
  EXPECT_EQ(X509_policy_tree_get0_user_policies(nullptr), nullptr);
  EXPECT_EQ(X509_policy_level_node_count(nullptr), 0);
  EXPECT_EQ(X509_policy_level_get0_node(nullptr, 0), nullptr);
  EXPECT_EQ(X509_policy_node_get0_policy(nullptr), nullptr);
  EXPECT_EQ(X509_policy_node_get0_qualifiers(nullptr), nullptr);
  EXPECT_EQ(X509_policy_node_get0_parent(nullptr), nullptr);
}

}  // namespace
