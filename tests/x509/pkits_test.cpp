// tests/x509/pkits_test.cpp: NIST PKITS (python3-cryptography-vectors, x509/PKITS_data), the
// tests of sections 4.1 to 4.9 and 4.11 to 4.16 through one table. Paths are found the way the
// suite intends, through its directory (pkits.ldif): from a certificate's issuer name to the
// directory entries whose CA certificates carry that subject, collecting their certificates
// and CRLs, up to the trust anchor, which alone is in the store. Every run checks CRLs for the
// whole chain and processes policies, at a fixed time inside every certificate's lifetime.
//
// The verdict of each row comes from the suite (the test's name, or its documented result for
// the policy tests whose names say neither); the code is the one this verifier gives. Rows
// marked with a deviation are the cases where the verifier, by design, differs from RFC 5280
// path validation; each says why.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <fstream>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include <orvane/err.h>
#include <orvane/evp.h>
#include <orvane/x509.h>
#include <orvane/x509_vfy.h>

namespace {

// The trailing slash matters: each path below is made by plain concatenation, as in kPkits +
// "certs/" + name.
const std::string kPkits = "/usr/lib/python3/dist-packages/cryptography_vectors/x509/PKITS_data/";
// Pinned so that the date of the run cannot change a result. The codes recorded in kRows hold for
// this moment, so moving it means checking the table again, above all the validity rows of 4.2 and
// the nextUpdate rows of 4.4.
constexpr time_t kCheckTime = 1798761600;  // 2027-01-01 00:00:00 UTC

// Reads in binary so that DER bytes arrive unaltered. A file that cannot be opened is not reported
// here: the result is simply an empty string, which callers have to notice by what they make of
// it.
std::string read_all(const std::string& path) {
  std::ifstream f(path, std::ios::binary);
  std::stringstream s;
  s << f.rdbuf();
  return s.str();
}

// T is deduced from the decoder passed in, so d2i_X509 yields an X509* and d2i_X509_CRL an
// X509_CRL*. The null first argument asks the decoder for a new object, which the caller then
// owns.
template <typename T>
T* load_der(const std::string& path, T* (*d2i)(T**, const unsigned char**, long)) {
  const std::string der = read_all(path);
  // The decoder takes the address of its input pointer and moves it past what it has read, so it
  // gets this separate variable. The bytes stay in der, which lives until the call has returned.
  const auto* p = reinterpret_cast<const unsigned char*>(der.data());
  return d2i(nullptr, &p, static_cast<long>(der.size()));
}

// One directory entry: the CA certificates issued to it and the CRLs it publishes.
struct Entry {
  // Plain pointers, so copying an Entry shares the objects. Directory's destructor is what frees
  // them, not Entry.
  std::vector<X509*> certs;
  // Full, authority and delta CRLs are kept together here; nothing later tells them apart by the
  // attribute they came from.
  std::vector<X509_CRL*> crls;
};

// Parses the LDIF once and owns each certificate and CRL loaded from it. What collect hands out is
// borrowed: the pointers stay good only while the Directory lives, and callers must not free them.
class Directory {
 public:
  Directory() {
    std::istringstream in(read_all(kPkits + "pkits.ldif"));
    std::string line;
    Entry cur;
    // Closes the entry being built. The copy placed in entries_ takes over the pointers, so
    // resetting cur loses nothing. Entries that gathered neither a CA certificate nor a CRL are
    // dropped, since no lookup could use them.
    auto flush = [&] {
      if (!cur.certs.empty() || !cur.crls.empty()) entries_.push_back(cur);
      cur = Entry{};
    };
    while (std::getline(in, line)) {
      // A dn line starts the next entry, so what has been gathered so far belongs to the one
      // before it. At the first dn there is nothing gathered and flush stores nothing.
      if (line.rfind("dn:", 0) == 0) flush();
      const size_t at = line.find("file:///tmp/");
      if (at == std::string::npos) continue;
      const std::string file = kPkits + line.substr(at + std::strlen("file:///tmp/"));
      // rfind with position 0 can match only at the start of the line, so this is a prefix test.
      // Attributes other than the four named here are ignored even when they carry a file URL.
      if (line.rfind("cACertificate;", 0) == 0) {
        cur.certs.push_back(load_der(file, d2i_X509));
      } else if (line.rfind("certificateRevocationList;", 0) == 0 ||
                 line.rfind("authorityRevocationList;", 0) == 0 ||
                 line.rfind("deltaRevocationList;", 0) == 0) {
        // Delta CRLs are loaded as well, so the verifier is offered what the directory publishes
        // even though it does not combine a delta with its base.
        cur.crls.push_back(load_der(file, d2i_X509_CRL));
      }
    }
    // The last entry has no dn line after it to close it.
    flush();
  }
  // Each LDIF line loads an object of its own, even when two lines name the same file, so each
  // pointer sits in exactly one entry and is freed once.
  ~Directory() {
    for (Entry& e : entries_) {
      for (X509* x : e.certs) X509_free(x);
      for (X509_CRL* c : e.crls) X509_CRL_free(c);
    }
  }

  // The certificates met walking up from x through issuer names, and every CRL in the
  // directory from an issuer of one of them (some are published under distribution-point
  // entries rather than under their issuer's own entry).
  void collect(X509* x, std::vector<X509*>* certs, std::vector<X509_CRL*>* crls) {
    // This has to run first, because the CRL search below starts from the certificates it finds.
    // Both output vectors are appended to; verify passes them in empty.
    collect_certs(x, certs);
    // Two certificates on the path can share an issuer, and each would then match the same CRL.
    // The set keeps the second match from adding it again. It compares pointers, so two loaded
    // copies of one file both get through.
    std::set<X509_CRL*> added;
    // Works on a copy so that x can join the search without being returned among the certificates.
    std::vector<X509*> path = *certs;
    // x is needed too: the CRL that covers the end-entity certificate itself comes from x's
    // issuer.
    path.push_back(x);
    // A CRL is taken when its issuer name equals the issuer name of a certificate on the path. The
    // name test comes first in the condition, so only matching CRLs enter the set. A CRL issued
    // under some other name is not picked up, which is part of what kCrlFeatures describes.
    for (X509* c : path)
      for (const Entry& e : entries_)
        for (X509_CRL* crl : e.crls)
          if (X509_NAME_cmp(X509_CRL_get_issuer(crl), X509_get_issuer_name(c)) == 0 &&
              added.insert(crl).second)
            crls->push_back(crl);
  }

 private:
  // Climbs with a work list: take a certificate, find the entries holding a certificate whose
  // subject is its issuer, add those entries' certificates and climb from them in turn. An issuer
  // name that matches no entry adds nothing, and that branch ends there.
  void collect_certs(X509* x, std::vector<X509*>* certs) {
    std::vector<X509*> todo = {x};
    // Compares pointers, not contents. Starting with x keeps x itself out of the output.
    std::set<X509*> seen = {x};
    // An entry is taken at most once, so the loop ends even where names form a cycle, as with a
    // self-signed root whose issuer is its own subject. Entry addresses can serve as keys because
    // entries_ does not change after construction.
    std::set<const Entry*> used;
    while (!todo.empty()) {
      X509* c = todo.back();
      todo.pop_back();
      for (const Entry& e : entries_) {
        if (used.count(&e) != 0) continue;
        bool issuer_here = false;
        // One certificate with the right subject is enough to select the whole entry.
        for (X509* ca : e.certs)
          if (X509_NAME_cmp(X509_get_subject_name(ca), X509_get_issuer_name(c)) == 0)
            issuer_here = true;
        if (!issuer_here) continue;
        // Marked only on a match. An entry that does not fit this certificate must remain open to
        // those still in the list.
        used.insert(&e);
        // Everything in the entry is added, not just the certificate that matched, so that the
        // verifier has all the candidates there to choose from, for instance several certificates
        // for one CA name.
        for (X509* ca : e.certs) {
          if (!seen.insert(ca).second) continue;
          certs->push_back(ca);
          // Queued so that its own issuer is looked up next, which is how the walk reaches the
          // root.
          todo.push_back(ca);
        }
      }
    }
  }

  // Filled by the constructor only. collect_certs relies on that when it remembers entries by
  // address.
  std::vector<Entry> entries_;
};

// Added to the common flags by the rows whose verdict turns on it: AllCertificatesNoPoliciesTest2
// passes as 4.8.2a with no extra flag and fails with 43 as 4.8.2b with this one.
constexpr unsigned long kExplicit = X509_V_FLAG_EXPLICIT_POLICY;
// Used by 4.12.3b, which expects 43 for the same certificate that 4.12.3a expects to pass without
// it.
constexpr unsigned long kInhibitAny = X509_V_FLAG_INHIBIT_ANY;

// The fields must agree with each other. Without a deviation, a valid row has code 0 and an
// invalid row the code of its failure. With a deviation the expected outcome is the opposite of
// valid, and code describes that opposite outcome.
struct Row {
  // Labels output only. A letter suffix marks a further run of the same test under different
  // flags.
  const char* id;
  const char* ee;  // file name in certs/ without "EE.crt"
  // Combined by OR with the flags common to all rows, so a row can add checks but not turn one
  // off.
  unsigned long flags;
  // Keep the suite's verdict here even where the verifier differs; the difference is expressed by
  // deviation, not by changing this.
  bool valid;  // the suite's verdict
  // Compared only when verification fails, so the 0 in an accepted row is not itself checked.
  int code;    // this verifier's result code
  // The test looks only at whether this is null; the text is for the reader. Setting it flips the
  // expected outcome.
  const char* deviation;  // why the verifier's verdict differs from the suite's, or null
};

// Attached only to the rows the suite calls valid. The invalid rows of 4.13 expect the same code
// 34 but need no deviation, since the verdict is a rejection either way.
constexpr const char* kNoNameConstraints =
    "name constraints are not processed: the critical nameConstraints extension is an "
    "unhandled critical extension";
// Rows with this reason expect code 36, 3 or 23, depending on which of the missing features the
// path needs.
constexpr const char* kCrlFeatures =
    "distribution points, indirect CRLs and delta CRLs are not processed: a CRL with a critical "
    "extension fails the CRL check, a CRL from another issuer is not found, and a base CRL is "
    "read without its delta";
// Affects 4.11.2 and 4.11.4, which are valid in the suite and end in 43 here.
constexpr const char* kNoMapping = "policy mapping is always inhibited";
// Also explains the self-issued rows in 4.5, 4.9, 4.11 and 4.12. The suite's invalid rows beside
// them expect code 8 as well, so they are rejected at the CRL check and do not exercise the rule
// they are named for.
constexpr const char* kCrlKeyFromChain =
    "a CRL is checked with the key of the certificate above in the chain; a separate "
    "CRL-signing key of the same name is not searched for";
constexpr const char* kNameEncodings =
    "names are compared by their encodings: a UTF8String differing in case does not match";
// The one deviation in which the verifier is more lenient than the suite: 4.6.1 is invalid there
// and accepted here. The other reasons all belong to valid paths that are rejected.
constexpr const char* kLegacyCa =
    "without X509_V_FLAG_X509_STRICT a certificate with keyCertSign but no basicConstraints "
    "counts as a CA (4.6.1b runs the same path strictly)";
// Concerns 4.6.15 and 4.6.17, both expected to fail with 25 like the truly invalid 4.6.16.
constexpr const char* kSelfIssuedCounts =
    "self-issued certificates count towards the path length like any other";

// One certificate may appear in several rows: ValidCertificatePathTest1 serves both 4.1.1 and
// 4.8.1, the second time with kExplicit. Rows are independent of each other, so their order
// affects only the output.
const Row kRows[] = {
    // 4.1 Signature verification
    {"4.1.1", "ValidCertificatePathTest1", 0, true, 0, nullptr},
    {"4.1.2", "InvalidCASignatureTest2", 0, false, 7, nullptr},
    {"4.1.3", "InvalidEESignatureTest3", 0, false, 7, nullptr},
    {"4.1.4", "ValidDSASignaturesTest4", 0, true, 0, nullptr},
    {"4.1.5", "ValidDSAParameterInheritanceTest5", 0, true, 0, nullptr},
    {"4.1.6", "InvalidDSASignatureTest6", 0, false, 7, nullptr},
    // 4.2 Validity periods
    {"4.2.1", "InvalidCAnotBeforeDateTest1", 0, false, 9, nullptr},
    {"4.2.2", "InvalidEEnotBeforeDateTest2", 0, false, 9, nullptr},
    {"4.2.3", "Validpre2000UTCnotBeforeDateTest3", 0, true, 0, nullptr},
    {"4.2.4", "ValidGeneralizedTimenotBeforeDateTest4", 0, true, 0, nullptr},
    {"4.2.5", "InvalidCAnotAfterDateTest5", 0, false, 10, nullptr},
    {"4.2.6", "InvalidEEnotAfterDateTest6", 0, false, 10, nullptr},
    {"4.2.7", "Invalidpre2000UTCEEnotAfterDateTest7", 0, false, 10, nullptr},
    {"4.2.8", "ValidGeneralizedTimenotAfterDateTest8", 0, true, 0, nullptr},
    // 4.3 Name chaining
    {"4.3.1", "InvalidNameChainingTest1", 0, false, 20, nullptr},
    {"4.3.2", "InvalidNameChainingOrderTest2", 0, false, 20, nullptr},
    {"4.3.3", "ValidNameChainingWhitespaceTest3", 0, true, 0, nullptr},
    {"4.3.4", "ValidNameChainingWhitespaceTest4", 0, true, 0, nullptr},
    {"4.3.5", "ValidNameChainingCapitalizationTest5", 0, true, 0, nullptr},
    {"4.3.6", "ValidNameUIDsTest6", 0, true, 0, nullptr},
    {"4.3.7", "ValidRFC3280MandatoryAttributeTypesTest7", 0, true, 0, nullptr},
    {"4.3.8", "ValidRFC3280OptionalAttributeTypesTest8", 0, true, 0, nullptr},
    {"4.3.9", "ValidUTF8StringEncodedNamesTest9", 0, true, 0, nullptr},
    {"4.3.10", "ValidRolloverfromPrintableStringtoUTF8StringTest10", 0, true, 0, nullptr},
    {"4.3.11", "ValidUTF8StringCaseInsensitiveMatchTest11", 0, true, 20, kNameEncodings},
    // 4.4 Basic certificate revocation
    {"4.4.1", "InvalidMissingCRLTest1", 0, false, 3, nullptr},
    {"4.4.2", "InvalidRevokedCATest2", 0, false, 23, nullptr},
    {"4.4.3", "InvalidRevokedEETest3", 0, false, 23, nullptr},
    {"4.4.4", "InvalidBadCRLSignatureTest4", 0, false, 8, nullptr},
    {"4.4.5", "InvalidBadCRLIssuerNameTest5", 0, false, 3, nullptr},
    {"4.4.6", "InvalidWrongCRLTest6", 0, false, 3, nullptr},
    {"4.4.7", "ValidTwoCRLsTest7", 0, true, 0, nullptr},
    {"4.4.8", "InvalidUnknownCRLEntryExtensionTest8", 0, false, 23, nullptr},
    {"4.4.9", "InvalidUnknownCRLExtensionTest9", 0, false, 23, nullptr},
    {"4.4.10", "InvalidUnknownCRLExtensionTest10", 0, false, 36, nullptr},
    {"4.4.11", "InvalidOldCRLnextUpdateTest11", 0, false, 12, nullptr},
    {"4.4.12", "Invalidpre2000CRLnextUpdateTest12", 0, false, 12, nullptr},
    {"4.4.13", "ValidGeneralizedTimeCRLnextUpdateTest13", 0, true, 0, nullptr},
    {"4.4.14", "ValidNegativeSerialNumberTest14", 0, true, 0, nullptr},
    {"4.4.15", "InvalidNegativeSerialNumberTest15", 0, false, 23, nullptr},
    {"4.4.16", "ValidLongSerialNumberTest16", 0, true, 0, nullptr},
    {"4.4.17", "ValidLongSerialNumberTest17", 0, true, 0, nullptr},
    {"4.4.18", "InvalidLongSerialNumberTest18", 0, false, 23, nullptr},
    {"4.4.19", "ValidSeparateCertificateandCRLKeysTest19", 0, true, 35, kCrlKeyFromChain},
    {"4.4.20", "InvalidSeparateCertificateandCRLKeysTest20", 0, false, 35, nullptr},
    {"4.4.21", "InvalidSeparateCertificateandCRLKeysTest21", 0, false, 35, nullptr},
    // 4.5 Verifying paths with self-issued certificates
    {"4.5.1", "ValidBasicSelfIssuedOldWithNewTest1", 0, true, 8, kCrlKeyFromChain},
    {"4.5.2", "InvalidBasicSelfIssuedOldWithNewTest2", 0, false, 8, nullptr},
    {"4.5.3", "ValidBasicSelfIssuedNewWithOldTest3", 0, true, 8, kCrlKeyFromChain},
    {"4.5.4", "ValidBasicSelfIssuedNewWithOldTest4", 0, true, 8, kCrlKeyFromChain},
    {"4.5.5", "InvalidBasicSelfIssuedNewWithOldTest5", 0, false, 8, nullptr},
    {"4.5.6", "ValidBasicSelfIssuedCRLSigningKeyTest6", 0, true, 8, kCrlKeyFromChain},
    {"4.5.7", "InvalidBasicSelfIssuedCRLSigningKeyTest7", 0, false, 8, nullptr},
    {"4.5.8", "InvalidBasicSelfIssuedCRLSigningKeyTest8", 0, false, 20, nullptr},
    // 4.6 Basic constraints
    {"4.6.1", "InvalidMissingbasicConstraintsTest1", 0, false, 0, kLegacyCa},
    {"4.6.1b", "InvalidMissingbasicConstraintsTest1", X509_V_FLAG_X509_STRICT, false, 24, nullptr},
    {"4.6.2", "InvalidcAFalseTest2", 0, false, 24, nullptr},
    {"4.6.3", "InvalidcAFalseTest3", 0, false, 24, nullptr},
    {"4.6.4", "ValidbasicConstraintsNotCriticalTest4", 0, true, 0, nullptr},
    {"4.6.5", "InvalidpathLenConstraintTest5", 0, false, 25, nullptr},
    {"4.6.6", "InvalidpathLenConstraintTest6", 0, false, 25, nullptr},
    {"4.6.7", "ValidpathLenConstraintTest7", 0, true, 0, nullptr},
    {"4.6.8", "ValidpathLenConstraintTest8", 0, true, 0, nullptr},
    {"4.6.9", "InvalidpathLenConstraintTest9", 0, false, 25, nullptr},
    {"4.6.10", "InvalidpathLenConstraintTest10", 0, false, 25, nullptr},
    {"4.6.11", "InvalidpathLenConstraintTest11", 0, false, 25, nullptr},
    {"4.6.12", "InvalidpathLenConstraintTest12", 0, false, 25, nullptr},
    {"4.6.13", "ValidpathLenConstraintTest13", 0, true, 0, nullptr},
    {"4.6.14", "ValidpathLenConstraintTest14", 0, true, 0, nullptr},
    {"4.6.15", "ValidSelfIssuedpathLenConstraintTest15", 0, true, 25, kSelfIssuedCounts},
    {"4.6.16", "InvalidSelfIssuedpathLenConstraintTest16", 0, false, 25, nullptr},
    {"4.6.17", "ValidSelfIssuedpathLenConstraintTest17", 0, true, 25, kSelfIssuedCounts},
    // 4.7 Key usage
    {"4.7.1", "InvalidkeyUsageCriticalkeyCertSignFalseTest1", 0, false, 20, nullptr},
    {"4.7.2", "InvalidkeyUsageNotCriticalkeyCertSignFalseTest2", 0, false, 20, nullptr},
    {"4.7.3", "ValidkeyUsageNotCriticalTest3", 0, true, 0, nullptr},
    {"4.7.4", "InvalidkeyUsageCriticalcRLSignFalseTest4", 0, false, 35, nullptr},
    {"4.7.5", "InvalidkeyUsageNotCriticalcRLSignFalseTest5", 0, false, 35, nullptr},
    // 4.8 Certificate policies (initial policy set any-policy; explicit policy where the
    // suite's result depends on it)
    {"4.8.1", "ValidCertificatePathTest1", kExplicit, true, 0, nullptr},
    {"4.8.2a", "AllCertificatesNoPoliciesTest2", 0, true, 0, nullptr},
    {"4.8.2b", "AllCertificatesNoPoliciesTest2", kExplicit, false, 43, nullptr},
    {"4.8.3a", "DifferentPoliciesTest3", 0, true, 0, nullptr},
    {"4.8.3b", "DifferentPoliciesTest3", kExplicit, false, 43, nullptr},
    {"4.8.4", "DifferentPoliciesTest4", 0, false, 43, nullptr},
    {"4.8.5", "DifferentPoliciesTest5", 0, false, 43, nullptr},
    {"4.8.6", "OverlappingPoliciesTest6", 0, true, 0, nullptr},
    {"4.8.7", "DifferentPoliciesTest7", 0, false, 43, nullptr},
    {"4.8.8", "DifferentPoliciesTest8", 0, false, 43, nullptr},
    {"4.8.9", "DifferentPoliciesTest9", 0, false, 43, nullptr},
    {"4.8.10", "AllCertificatesSamePoliciesTest10", 0, true, 0, nullptr},
    {"4.8.11", "AllCertificatesanyPolicyTest11", 0, true, 0, nullptr},
    {"4.8.12", "DifferentPoliciesTest12", 0, false, 43, nullptr},
    {"4.8.13", "AllCertificatesSamePoliciesTest13", 0, true, 0, nullptr},
    {"4.8.14", "AnyPolicyTest14", 0, true, 0, nullptr},
    {"4.8.15", "UserNoticeQualifierTest15", 0, true, 0, nullptr},
    {"4.8.16", "UserNoticeQualifierTest16", 0, true, 0, nullptr},
    {"4.8.17", "UserNoticeQualifierTest17", 0, true, 0, nullptr},
    {"4.8.18", "UserNoticeQualifierTest18", 0, true, 0, nullptr},
    {"4.8.19", "UserNoticeQualifierTest19", 0, true, 0, nullptr},
    {"4.8.20", "CPSPointerQualifierTest20", 0, true, 0, nullptr},
    // 4.9 Require explicit policy
    {"4.9.1", "ValidrequireExplicitPolicyTest1", 0, true, 0, nullptr},
    {"4.9.2", "ValidrequireExplicitPolicyTest2", 0, true, 0, nullptr},
    {"4.9.3", "InvalidrequireExplicitPolicyTest3", 0, false, 43, nullptr},
    {"4.9.4", "ValidrequireExplicitPolicyTest4", 0, true, 0, nullptr},
    {"4.9.5", "InvalidrequireExplicitPolicyTest5", 0, false, 43, nullptr},
    {"4.9.6", "ValidSelfIssuedrequireExplicitPolicyTest6", 0, true, 8, kCrlKeyFromChain},
    {"4.9.7", "InvalidSelfIssuedrequireExplicitPolicyTest7", 0, false, 8, nullptr},
    {"4.9.8", "InvalidSelfIssuedrequireExplicitPolicyTest8", 0, false, 8, nullptr},
    // 4.11 Inhibit policy mapping
    {"4.11.1", "InvalidinhibitPolicyMappingTest1", 0, false, 43, nullptr},
    {"4.11.2", "ValidinhibitPolicyMappingTest2", 0, true, 43, kNoMapping},
    {"4.11.3", "InvalidinhibitPolicyMappingTest3", 0, false, 43, nullptr},
    {"4.11.4", "ValidinhibitPolicyMappingTest4", 0, true, 43, kNoMapping},
    {"4.11.5", "InvalidinhibitPolicyMappingTest5", 0, false, 43, nullptr},
    {"4.11.6", "InvalidinhibitPolicyMappingTest6", 0, false, 43, nullptr},
    {"4.11.7", "ValidSelfIssuedinhibitPolicyMappingTest7", 0, true, 8, kCrlKeyFromChain},
    {"4.11.8", "InvalidSelfIssuedinhibitPolicyMappingTest8", 0, false, 8, nullptr},
    {"4.11.9", "InvalidSelfIssuedinhibitPolicyMappingTest9", 0, false, 8, nullptr},
    {"4.11.10", "InvalidSelfIssuedinhibitPolicyMappingTest10", 0, false, 8, nullptr},
    {"4.11.11", "InvalidSelfIssuedinhibitPolicyMappingTest11", 0, false, 8, nullptr},
    // 4.12 Inhibit anyPolicy
    {"4.12.1", "InvalidinhibitAnyPolicyTest1", 0, false, 43, nullptr},
    {"4.12.2", "ValidinhibitAnyPolicyTest2", 0, true, 0, nullptr},
    {"4.12.3a", "inhibitAnyPolicyTest3", 0, true, 0, nullptr},
    {"4.12.3b", "inhibitAnyPolicyTest3", kInhibitAny, false, 43, nullptr},
    {"4.12.4", "InvalidinhibitAnyPolicyTest4", 0, false, 43, nullptr},
    {"4.12.5", "InvalidinhibitAnyPolicyTest5", 0, false, 43, nullptr},
    {"4.12.6", "InvalidinhibitAnyPolicyTest6", 0, false, 43, nullptr},
    {"4.12.7", "ValidSelfIssuedinhibitAnyPolicyTest7", 0, true, 8, kCrlKeyFromChain},
    {"4.12.8", "InvalidSelfIssuedinhibitAnyPolicyTest8", 0, false, 8, nullptr},
    {"4.12.9", "ValidSelfIssuedinhibitAnyPolicyTest9", 0, true, 8, kCrlKeyFromChain},
    {"4.12.10", "InvalidSelfIssuedinhibitAnyPolicyTest10", 0, false, 8, nullptr},
    // 4.13 Name constraints
    {"4.13.1", "ValidDNnameConstraintsTest1", 0, true, 34, kNoNameConstraints},
    {"4.13.2", "InvalidDNnameConstraintsTest2", 0, false, 34, nullptr},
    {"4.13.3", "InvalidDNnameConstraintsTest3", 0, false, 34, nullptr},
    {"4.13.4", "ValidDNnameConstraintsTest4", 0, true, 34, kNoNameConstraints},
    {"4.13.5", "ValidDNnameConstraintsTest5", 0, true, 34, kNoNameConstraints},
    {"4.13.6", "ValidDNnameConstraintsTest6", 0, true, 34, kNoNameConstraints},
    {"4.13.7", "InvalidDNnameConstraintsTest7", 0, false, 34, nullptr},
    {"4.13.8", "InvalidDNnameConstraintsTest8", 0, false, 34, nullptr},
    {"4.13.9", "InvalidDNnameConstraintsTest9", 0, false, 34, nullptr},
    {"4.13.10", "InvalidDNnameConstraintsTest10", 0, false, 34, nullptr},
    {"4.13.11", "ValidDNnameConstraintsTest11", 0, true, 34, kNoNameConstraints},
    {"4.13.12", "InvalidDNnameConstraintsTest12", 0, false, 34, nullptr},
    {"4.13.13", "InvalidDNnameConstraintsTest13", 0, false, 34, nullptr},
    {"4.13.14", "ValidDNnameConstraintsTest14", 0, true, 34, kNoNameConstraints},
    {"4.13.15", "InvalidDNnameConstraintsTest15", 0, false, 34, nullptr},
    {"4.13.16", "InvalidDNnameConstraintsTest16", 0, false, 34, nullptr},
    {"4.13.17", "InvalidDNnameConstraintsTest17", 0, false, 34, nullptr},
    {"4.13.18", "ValidDNnameConstraintsTest18", 0, true, 34, kNoNameConstraints},
    {"4.13.19", "ValidDNnameConstraintsTest19", 0, true, 34, kNoNameConstraints},
    {"4.13.20", "InvalidDNnameConstraintsTest20", 0, false, 34, nullptr},
    {"4.13.21", "ValidRFC822nameConstraintsTest21", 0, true, 34, kNoNameConstraints},
    {"4.13.22", "InvalidRFC822nameConstraintsTest22", 0, false, 34, nullptr},
    {"4.13.23", "ValidRFC822nameConstraintsTest23", 0, true, 34, kNoNameConstraints},
    {"4.13.24", "InvalidRFC822nameConstraintsTest24", 0, false, 34, nullptr},
    {"4.13.25", "ValidRFC822nameConstraintsTest25", 0, true, 34, kNoNameConstraints},
    {"4.13.26", "InvalidRFC822nameConstraintsTest26", 0, false, 34, nullptr},
    {"4.13.27", "ValidDNandRFC822nameConstraintsTest27", 0, true, 34, kNoNameConstraints},
    {"4.13.28", "InvalidDNandRFC822nameConstraintsTest28", 0, false, 34, nullptr},
    {"4.13.29", "InvalidDNandRFC822nameConstraintsTest29", 0, false, 34, nullptr},
    {"4.13.30", "ValidDNSnameConstraintsTest30", 0, true, 34, kNoNameConstraints},
    {"4.13.31", "InvalidDNSnameConstraintsTest31", 0, false, 34, nullptr},
    {"4.13.32", "ValidDNSnameConstraintsTest32", 0, true, 34, kNoNameConstraints},
    {"4.13.33", "InvalidDNSnameConstraintsTest33", 0, false, 34, nullptr},
    {"4.13.34", "ValidURInameConstraintsTest34", 0, true, 34, kNoNameConstraints},
    {"4.13.35", "InvalidURInameConstraintsTest35", 0, false, 34, nullptr},
    {"4.13.36", "ValidURInameConstraintsTest36", 0, true, 34, kNoNameConstraints},
    {"4.13.37", "InvalidURInameConstraintsTest37", 0, false, 34, nullptr},
    {"4.13.38", "InvalidDNSnameConstraintsTest38", 0, false, 34, nullptr},
    // 4.14 Distribution points
    {"4.14.1", "ValiddistributionPointTest1", 0, true, 36, kCrlFeatures},
    {"4.14.2", "InvaliddistributionPointTest2", 0, false, 23, nullptr},
    {"4.14.3", "InvaliddistributionPointTest3", 0, false, 36, nullptr},
    {"4.14.4", "ValiddistributionPointTest4", 0, true, 36, kCrlFeatures},
    {"4.14.5", "ValiddistributionPointTest5", 0, true, 36, kCrlFeatures},
    {"4.14.6", "InvaliddistributionPointTest6", 0, false, 23, nullptr},
    {"4.14.7", "ValiddistributionPointTest7", 0, true, 36, kCrlFeatures},
    {"4.14.8", "InvaliddistributionPointTest8", 0, false, 36, nullptr},
    {"4.14.9", "InvaliddistributionPointTest9", 0, false, 36, nullptr},
    {"4.14.10", "ValidNoissuingDistributionPointTest10", 0, true, 0, nullptr},
    {"4.14.11", "InvalidonlyContainsUserCertsTest11", 0, false, 36, nullptr},
    {"4.14.12", "InvalidonlyContainsCACertsTest12", 0, false, 36, nullptr},
    {"4.14.13", "ValidonlyContainsCACertsTest13", 0, true, 36, kCrlFeatures},
    {"4.14.14", "InvalidonlyContainsAttributeCertsTest14", 0, false, 36, nullptr},
    {"4.14.15", "InvalidonlySomeReasonsTest15", 0, false, 36, nullptr},
    {"4.14.16", "InvalidonlySomeReasonsTest16", 0, false, 23, nullptr},
    {"4.14.17", "InvalidonlySomeReasonsTest17", 0, false, 36, nullptr},
    {"4.14.18", "ValidonlySomeReasonsTest18", 0, true, 36, kCrlFeatures},
    {"4.14.19", "ValidonlySomeReasonsTest19", 0, true, 36, kCrlFeatures},
    {"4.14.20", "InvalidonlySomeReasonsTest20", 0, false, 23, nullptr},
    {"4.14.21", "InvalidonlySomeReasonsTest21", 0, false, 36, nullptr},
    {"4.14.22", "ValidIDPwithindirectCRLTest22", 0, true, 36, kCrlFeatures},
    {"4.14.23", "InvalidIDPwithindirectCRLTest23", 0, false, 23, nullptr},
    {"4.14.24", "ValidIDPwithindirectCRLTest24", 0, true, 3, kCrlFeatures},
    {"4.14.25", "ValidIDPwithindirectCRLTest25", 0, true, 3, kCrlFeatures},
    {"4.14.26", "InvalidIDPwithindirectCRLTest26", 0, false, 3, nullptr},
    {"4.14.27", "InvalidcRLIssuerTest27", 0, false, 3, nullptr},
    {"4.14.28", "ValidcRLIssuerTest28", 0, true, 36, kCrlFeatures},
    {"4.14.29", "ValidcRLIssuerTest29", 0, true, 36, kCrlFeatures},
    {"4.14.30", "ValidcRLIssuerTest30", 0, true, 3, kCrlFeatures},
    {"4.14.31", "InvalidcRLIssuerTest31", 0, false, 3, nullptr},
    {"4.14.32", "InvalidcRLIssuerTest32", 0, false, 3, nullptr},
    {"4.14.33", "ValidcRLIssuerTest33", 0, true, 3, kCrlFeatures},
    {"4.14.34", "InvalidcRLIssuerTest34", 0, false, 23, nullptr},
    {"4.14.35", "InvalidcRLIssuerTest35", 0, false, 36, nullptr},
    // 4.15 Delta CRLs
    {"4.15.1", "InvaliddeltaCRLIndicatorNoBaseTest1", 0, false, 36, nullptr},
    {"4.15.2", "ValiddeltaCRLTest2", 0, true, 36, kCrlFeatures},
    {"4.15.3", "InvaliddeltaCRLTest3", 0, false, 36, nullptr},
    {"4.15.4", "InvaliddeltaCRLTest4", 0, false, 23, nullptr},
    {"4.15.5", "ValiddeltaCRLTest5", 0, true, 23, kCrlFeatures},
    {"4.15.6", "InvaliddeltaCRLTest6", 0, false, 23, nullptr},
    {"4.15.7", "ValiddeltaCRLTest7", 0, true, 23, kCrlFeatures},
    {"4.15.8", "ValiddeltaCRLTest8", 0, true, 36, kCrlFeatures},
    {"4.15.9", "InvaliddeltaCRLTest9", 0, false, 23, nullptr},
    {"4.15.10", "InvaliddeltaCRLTest10", 0, false, 36, nullptr},
    // 4.16 Private certificate extensions
    {"4.16.1", "ValidUnknownNotCriticalCertificateExtensionTest1", 0, true, 0, nullptr},
    {"4.16.2", "InvalidUnknownCriticalCertificateExtensionTest2", 0, false, 34, nullptr},
};

struct Result {
  // ok is the return value of X509_verify_cert, or -2 when a certificate file could not be loaded.
  // error and depth are what the context reported afterwards.
  int ok, error, depth;
};

// Runs one row from scratch: loads the two fixed certificates, gathers the rest from the
// directory, verifies, and releases what it created. The certificates and CRLs from dir are only
// borrowed for the call.
Result verify(Directory& dir, const Row& r) {
  X509* ee = load_der(kPkits + "certs/" + r.ee + "EE.crt", d2i_X509);
  X509* anchor = load_der(kPkits + "certs/TrustAnchorRootCertificate.crt", d2i_X509);
  if (ee == nullptr || anchor == nullptr) {
    // One of the two may have loaded, so both are released before leaving.
    X509_free(ee);
    X509_free(anchor);
    // The test singles out -2, so a missing fixture is not mistaken for a rejected path.
    return {-2, -1, -1};
  }
  std::vector<X509*> certs;
  std::vector<X509_CRL*> crls;
  dir.collect(ee, &certs, &crls);
  X509_STORE* store = X509_STORE_new();
  // Trust comes from here alone. Whatever the directory supplies goes into the untrusted list and
  // has to chain up to this certificate.
  X509_STORE_add_cert(store, anchor);
  PTR_STACK* untrusted = sk_new_null();
  // The directory may hold its own copy of the root, a different object from anchor, so the
  // comparison is by content and not by pointer.
  for (X509* c : certs)
    if (X509_cmp(c, anchor) != 0) sk_push(untrusted, c);
  PTR_STACK* crl_list = sk_new_null();
  for (X509_CRL* c : crls) sk_push(crl_list, c);
  X509_STORE_CTX* ctx = X509_STORE_CTX_new();
  // Initialisation comes before the setters below, which adjust the context it sets up.
  X509_STORE_CTX_init(ctx, store, ee, untrusted);
  // The context only refers to the list; verify still owns it and frees it after the context.
  X509_STORE_CTX_set0_crls(ctx, crl_list);
  X509_STORE_CTX_set_time(ctx, 0, kCheckTime);
  // CRL_CHECK alone covers just the end-entity certificate; CRL_CHECK_ALL extends the check to the
  // rest of the chain and needs the first flag beside it.
  X509_STORE_CTX_set_flags(ctx, X509_V_FLAG_CRL_CHECK | X509_V_FLAG_CRL_CHECK_ALL |
                                    X509_V_FLAG_POLICY_CHECK | r.flags);
  // Members of a braced initialiser are evaluated from left to right, so verification has finished
  // before its error and depth are read. Written as ordinary function arguments, the three calls
  // would have no such fixed order.
  Result res{X509_verify_cert(ctx), X509_STORE_CTX_get_error(ctx),
             X509_STORE_CTX_get_error_depth(ctx)};
  // The context goes first because it refers to the lists and the store released after it.
  X509_STORE_CTX_free(ctx);
  // sk_free releases the stack but not its elements. That is what is wanted: the CRLs, and the
  // certificates in the next list, belong to the Directory and are used again by later rows.
  sk_free(crl_list);
  sk_free(untrusted);
  X509_STORE_free(store);
  X509_free(anchor);
  X509_free(ee);
  // Many rows fail on purpose; clearing the queue keeps their errors from building up or showing
  // in a later row.
  ERR_clear_error();
  return res;
}

TEST(PkitsVectors, Table) {
  struct stat st{};
  // Only the LDIF is probed, so a machine without the package skips the test. A single certificate
  // missing from an installed set is a failure instead, caught by the ASSERT in the loop.
  if (stat((kPkits + "pkits.ldif").c_str(), &st) != 0)
    GTEST_SKIP() << "PKITS data missing: install python3-cryptography-vectors";
  // Done before the first verification, which needs the digest and signature algorithms to be
  // registered.
  ORVANE_add_all_algorithms_noconf();
  // Built once and shared by all rows, since parsing loads a large set of files. verify leaves it
  // unchanged.
  Directory dir;
  int deviations = 0;
  for (const Row& r : kRows) {
    // All rows run inside a single test, so this is what ties a failure message to its row.
    SCOPED_TRACE(std::string(r.id) + " " + r.ee);
    const Result res = verify(dir, r);
    // Setting the variable to any value, even an empty one, turns the dump on. want shows the
    // suite's verdict, so a deviation row such as 4.3.11 prints want=valid/20 beside a failed
    // result.
    if (std::getenv("OV_PKITS_DUMP") != nullptr)
      std::printf("%-8s %-52s ok=%d code=%d depth=%d want=%s/%d\n", r.id, r.ee, res.ok, res.error,
                  res.depth, r.valid ? "valid" : "invalid", r.code);
    // Ends the whole test, unlike the EXPECT checks below, which let the remaining rows run.
    ASSERT_NE(res.ok, -2) << "fixture missing";
    // 4.3.11 is valid with a deviation, so failure is expected; 4.6.1 is invalid with one, so
    // success is. If the verifier comes to agree with the suite, the row fails here until its
    // deviation is removed and its code updated.
    const bool want_ok = r.deviation != nullptr ? !r.valid : r.valid;
    // Only a return of exactly 1 counts as acceptance; any other value is treated as a rejection.
    EXPECT_EQ(res.ok == 1, want_ok) << "code " << res.error << " at depth " << res.depth << " ("
                                    << X509_verify_cert_error_string(res.error) << ")";
    // Matching the code as well as the verdict catches a path that is still rejected but for a
    // different reason than before.
    if (res.ok != 1) EXPECT_EQ(res.error, r.code) << X509_verify_cert_error_string(res.error);
    deviations += r.deviation != nullptr;
  }
  // Mismatches found by EXPECT do not prevent this summary. The count comes from the table and not
  // from the results, so it shows how many rows are marked, whether or not they behaved as
  // expected.
  std::printf("PKITS: %zu rows, %d with a documented deviation\n", std::size(kRows), deviations);
}

}  // namespace
