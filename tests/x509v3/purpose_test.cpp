// tests/x509v3/purpose_test.cpp: the cached extension summary, the CA and issuer checks, the
// purpose checks and the purpose table. Each row gives the extensions of a certificate as DER
// (RFC 5280 4.2.1) and what the rules make of them.
#include <gtest/gtest.h>

#include <cstring>

#include <orvane/err.h>
#include <orvane/obj_mac.h>
#include <orvane/x509v3.h>

#include "tests/support/vectors.h"
#include "tests/x509v3/v3_util.h"

namespace ov::test {
namespace {

// Builds small certificates in memory, runs the X.509 v3 calls on them and compares exact result
// codes rather than just pass or fail. The summary tests first call X509_check_purpose with id -1,
// which fills the cached fields in the certificate, and then read those fields directly. The
// purpose and issuer tests run tables of extension sets against expected codes. The table test
// changes the purpose table shared by the whole process, so it has to put the built-in entries
// back before it ends. The mask keeps bits 0 to 10 and bit 13, so other flag bits cannot fail a
// comparison.
constexpr unsigned long kSummaryBits = 0x27ff;  // the documented bits of ex_flags

struct SummaryCase {
  const char* what;
  // Encoded version number, one less than the usual name: 0 is v1 and 2 is v3.
  long version;
  bool self_issued;
  std::vector<ExtRow> exts;
  unsigned long flags;  // expected ex_flags & kSummaryBits
  // -1 means that no path length was taken from the certificate. Rows with a rejected length
  // expect 0, the same as a real limit of 0, so EXFLAG_INVALID is what tells them apart.
  long pathlen;
  // Zero stands both for an absent extension and for one with no bits set. The empty keyUsage row
  // expects 0 here but still has EXFLAG_KUSAGE, so the flag is what shows presence.
  unsigned long kusage, xkusage, nscert;
  // The code tells how CA status was found: 0 not a CA, 1 by basicConstraints, 3 a self-issued v1
  // certificate, 4 by keyUsage alone, 5 by nsCertType alone.
  int check_ca;
};

// A self-issued certificate gets "leaf" as both subject and issuer; otherwise the issuer is "ca".
// The caller owns the result and must free it.
X509* build(const SummaryCase& c) {
  X509* x = make_cert("leaf", c.self_issued ? "leaf" : "ca", c.version, 7, {});
  // Extensions go in one at a time, in row order, so a row may repeat a type. A failure is
  // recorded with ADD_FAILURE because the ASSERT macros cannot be used in a function that returns
  // a value.
  for (const ExtRow& e : c.exts)
    if (!add_raw_ext(x, e)) ADD_FAILURE() << "extension of " << c.what;
  return x;
}

TEST(X509v3Summary, FlagsValuesAndCaCheck) {
  // Two values traced: 3003020103 is a SEQUENCE holding just INTEGER 3, so cA takes its default
  // FALSE and a path length without a CA makes the row invalid. 0303070080 is a BIT STRING with 7
  // unused bits and bytes 00 80, which sets bit 8, decipherOnly.
  const SummaryCase cases[] = {
      {"v3 without extensions", 2, false, {}, EXFLAG_SET, -1, 0, 0, 0, 0},
      {"v1 self-issued is a CA (3)", 0, true, {},
       EXFLAG_SET | EXFLAG_V1 | EXFLAG_SI | EXFLAG_SS, -1, 0, 0, 0, 3},
      {"v3 self-issued is not", 2, true, {}, EXFLAG_SET | EXFLAG_SI | EXFLAG_SS, -1, 0, 0, 0, 0},
      {"CA:TRUE pathlen 0", 2, false, {{NID_basic_constraints, true, kBcCaPath0}},
       EXFLAG_SET | EXFLAG_BCONS | EXFLAG_CA, 0, 0, 0, 0, 1},
      {"CA:FALSE", 2, false, {{NID_basic_constraints, true, kBcLeaf}},
       EXFLAG_SET | EXFLAG_BCONS, -1, 0, 0, 0, 0},
      {"CA:FALSE with pathlen 3 is invalid", 2, false,
       {{NID_basic_constraints, false, "3003020103"}},
       EXFLAG_SET | EXFLAG_BCONS | EXFLAG_INVALID, 0, 0, 0, 0, 0},
      {"negative pathlen is invalid", 2, false, {{NID_basic_constraints, false, "30060101ff0201ff"}},
       EXFLAG_SET | EXFLAG_BCONS | EXFLAG_CA | EXFLAG_INVALID, 0, 0, 0, 0, 0},
      {"keyUsage without keyCertSign is never a CA", 2, false,
       {{NID_basic_constraints, true, kBcCa}, {NID_key_usage, true, kKuDigSig}},
       EXFLAG_SET | EXFLAG_BCONS | EXFLAG_CA | EXFLAG_KUSAGE, -1, KU_DIGITAL_SIGNATURE, 0, 0, 0},
      {"keyUsage certSign alone (4)", 2, false, {{NID_key_usage, true, kKuCertSign}},
       EXFLAG_SET | EXFLAG_KUSAGE, -1, KU_KEY_CERT_SIGN | KU_CRL_SIGN, 0, 0, 4},
      {"decipherOnly in the second byte", 2, false, {{NID_key_usage, false, "0303070080"}},
       EXFLAG_SET | EXFLAG_KUSAGE, -1, KU_DECIPHER_ONLY, 0, 0, 0},
      {"empty keyUsage", 2, false, {{NID_key_usage, false, "030100"}},
       EXFLAG_SET | EXFLAG_KUSAGE, -1, 0, 0, 0, 0},
      {"nsCertType sslCA only (5)", 2, false, {{NID_netscape_cert_type, false, "03020204"}},
       EXFLAG_SET | EXFLAG_NSCERT, -1, 0, 0, NS_SSL_CA, 5},
      {"EKU bits", 2, false,
       {{NID_ext_key_usage, false,
         "303f06082b0601050507030106082b0601050507030206082b06010505070304"
         "060a2b0601040182370a030306096086480186f842040106082b06010505070309"}},
       EXFLAG_SET | EXFLAG_XKUSAGE, -1, 0,
       XKU_SSL_SERVER | XKU_SSL_CLIENT | XKU_SMIME | XKU_SGC | XKU_OCSP_SIGN, 0, 0},
      {"unsupported critical extension", 2, false, {{0, true, "0500", "1.2.3.4"}},
       EXFLAG_SET | EXFLAG_CRITICAL, -1, 0, 0, 0, 0},
      {"unsupported non-critical extension", 2, false, {{0, false, "0500", "1.2.3.4"}},
       EXFLAG_SET, -1, 0, 0, 0, 0},
      // Repeated or undecodable restrictions fail closed.
      {"keyUsage twice", 2, false,
       {{NID_basic_constraints, true, kBcCa}, {NID_key_usage, true, kKuDigSig},
        {NID_key_usage, true, kKuCertSign}},
       EXFLAG_SET | EXFLAG_BCONS | EXFLAG_CA | EXFLAG_INVALID, -1, 0, 0, 0, 0},
      {"basicConstraints twice", 2, false,
       {{NID_basic_constraints, true, kBcLeaf}, {NID_basic_constraints, true, kBcCa}},
       EXFLAG_SET | EXFLAG_INVALID, -1, 0, 0, 0, 0},
      {"undecodable basicConstraints", 2, false, {{NID_basic_constraints, true, "0400"}},
       EXFLAG_SET | EXFLAG_INVALID, -1, 0, 0, 0, 0},
      {"basicConstraints with trailing bytes", 2, false,
       {{NID_basic_constraints, true, "30030101ff00"}}, EXFLAG_SET | EXFLAG_INVALID, -1, 0, 0, 0, 0},
      {"undecodable keyUsage", 2, false, {{NID_key_usage, true, "0402ffff"}},
       EXFLAG_SET | EXFLAG_INVALID, -1, 0, 0, 0, 0},
      {"undecodable extendedKeyUsage", 2, false, {{NID_ext_key_usage, false, "3003060180"}},
       EXFLAG_SET | EXFLAG_INVALID, -1, 0, 0, 0, 0},
      {"proxy certificate", 2, false,
       {{NID_proxyCertInfo, true, "300f020102300a06082b06010505071501"}},
       EXFLAG_SET | EXFLAG_PROXY, -1, 0, 0, 0, 0},
      {"proxy that is a CA is invalid", 2, false,
       {{NID_basic_constraints, true, kBcCa},
        {NID_proxyCertInfo, true, "300c300a06082b06010505071501"}},
       EXFLAG_SET | EXFLAG_BCONS | EXFLAG_CA | EXFLAG_PROXY | EXFLAG_INVALID, -1, 0, 0, 0, 0},
      {"proxy with subjectAltName is invalid", 2, false,
       {{NID_subject_alt_name, false, "3003820161"},
        {NID_proxyCertInfo, true, "300c300a06082b06010505071501"}},
       EXFLAG_SET | EXFLAG_PROXY | EXFLAG_INVALID, -1, 0, 0, 0, 0},
  };
  for (const SummaryCase& c : cases) {
    SCOPED_TRACE(c.what);
    // Empties the error queue so that the check further down sees just the errors raised for this
    // row.
    ERR_clear_error();
    X509* x = build(c);
    ASSERT_NE(x, nullptr);
    // Id -1 asks for no purpose and just fills the summary. It gives 1 even for rows marked
    // invalid, and it must come before the direct reads of the ex_ fields below.
    EXPECT_EQ(X509_check_purpose(x, -1, 0), 1);
    EXPECT_EQ(x->ex_flags & kSummaryBits, c.flags);
    EXPECT_EQ(x->ex_pathlen, c.pathlen);
    EXPECT_EQ(x->ex_kusage, c.kusage);
    EXPECT_EQ(x->ex_xkusage, c.xkusage);
    EXPECT_EQ(x->ex_nscert, c.nscert);
    EXPECT_EQ(X509_check_ca(x), c.check_ca);
    // Building the summary of an acceptable certificate must leave no stray error behind. Invalid
    // rows are left out, since a failed decode may queue one.
    if (!(c.flags & EXFLAG_INVALID)) EXPECT_EQ(ERR_peek_error(), 0UL);
    // An invalid summary refuses each purpose id in the range, including X509_PURPOSE_ANY, which
    // otherwise accepts a certificate with no extensions.
    if (c.flags & EXFLAG_INVALID) {
      for (int id = X509_PURPOSE_MIN; id <= X509_PURPOSE_MAX; ++id)
        EXPECT_EQ(X509_check_purpose(x, id, 0), 0) << id;
    }
    X509_free(x);
  }
}

TEST(X509v3Summary, KeyIdentifiersAndProxyPathLength) {
  // The expected sizes come from the DER: 0403010203 is an OCTET STRING of 3 bytes, 8004aabbccdd
  // is a key identifier of 4 bytes, and 020102 in the proxy value is a path length of 2.
  X509* x = make_cert("p", "ca", 2, 1,
                      {{NID_subject_key_identifier, false, "0403010203"},
                       {NID_authority_key_identifier, false, "30068004aabbccdd"},
                       {NID_proxyCertInfo, true, "300f020102300a06082b06010505071501"}});
  ASSERT_NE(x, nullptr);
  // Fills skid, akid and ex_pcpathlen, which are read directly below.
  EXPECT_EQ(X509_check_purpose(x, -1, 0), 1);
  ASSERT_NE(x->skid, nullptr);
  EXPECT_EQ(x->skid->length, 3);
  ASSERT_NE(x->akid, nullptr);
  ASSERT_NE(x->akid->keyid, nullptr);
  EXPECT_EQ(x->akid->keyid->length, 4);
  EXPECT_EQ(x->ex_pcpathlen, 2);
  X509_free(x);  // releases the key identifiers (checked by the leak tracking builds)
}

// A certificate decoded into a record that held another one gets its own summary.
TEST(X509v3Summary, ReusedRecordDropsTheOldSummary) {
  const std::string ca = read_file(data_path("x509/certtool_cert.der"));  // CA, keyCertSign
  const std::string go = read_file(data_path("x509/go_cert.der"));  // CA:TRUE, no keyCertSign
  const auto* p = reinterpret_cast<const unsigned char*>(ca.data());
  X509* x = d2i_X509(nullptr, &p, static_cast<long>(ca.size()));
  ASSERT_NE(x, nullptr);
  // This call makes the first certificate's summary exist before the record is reused; without it
  // there would be no old state to drop.
  EXPECT_EQ(X509_check_ca(x), 1);
  // d2i_X509 moves p past the bytes it reads, so p must be set again before each decode.
  p = reinterpret_cast<const unsigned char*>(go.data());
  X509* same = x;
  // Passing an existing record decodes into it and returns the same pointer, so there is still one
  // object to free.
  ASSERT_EQ(d2i_X509(&same, &p, static_cast<long>(go.size())), x);
  // A leftover summary would still answer 1 here. The second certificate's keyUsage lacks
  // keyCertSign, which overrides its CA:TRUE.
  EXPECT_EQ(X509_check_ca(x), 0);
  ASSERT_NE(x->skid, nullptr);
  EXPECT_EQ(x->skid->length, 4);
  X509* fresh = nullptr;
  p = reinterpret_cast<const unsigned char*>(go.data());
  ASSERT_NE(d2i_X509(&fresh, &p, static_cast<long>(go.size())), nullptr);
  // The reused record must compare equal to one decoded from the same bytes into new memory.
  EXPECT_EQ(X509_cmp(x, fresh), 0);
  X509_free(fresh);
  X509_free(x);
}

// Purpose results as (end entity, CA) pairs for ids 1..8.
struct PurposeCase {
  const char* what;
  std::vector<ExtRow> exts;
  // Slot k holds the result for id k + 1: ee for a call with the CA argument 0, ca for one with 1.
  // Values are compared exactly, so a qualified result such as 2 or 5 must not turn into a plain
  // 1.
  int ee[8];
  int ca[8];
};

TEST(X509v3Purposes, ChecksPerPurpose) {
  // Ids 1 to 8 are sslclient, sslserver, nssslserver, smimesign, smimeencrypt, crlsign, any and
  // ocsphelper. The two server rows differ just in key encipherment, and slot 3 drops from 1 to 0
  // without it. In the last row 03020102 sets the S/MIME CA bit, so the CA results are 5 for ids
  // 4, 5, 6 and 8 but 0 for the SSL ids.
  const PurposeCase cases[] = {
      {"no extensions", {}, {1, 1, 1, 1, 1, 1, 1, 1}, {0, 0, 0, 0, 0, 0, 1, 0}},
      {"CA with certSign",
       {{NID_basic_constraints, true, kBcCa}, {NID_key_usage, true, kKuCertSign}},
       {0, 0, 0, 0, 0, 1, 1, 1}, {1, 1, 1, 1, 1, 1, 1, 1}},
      {"TLS server leaf",
       {{NID_key_usage, true, kKuDigSigKeyEnc}, {NID_ext_key_usage, false, kEkuServer}},
       {0, 1, 1, 0, 0, 0, 1, 1}, {0, 0, 0, 0, 0, 0, 1, 0}},
      {"TLS client leaf, digitalSignature only",
       {{NID_key_usage, true, kKuDigSig}, {NID_ext_key_usage, false, kEkuClient}},
       {1, 0, 0, 0, 0, 0, 1, 1}, {0, 0, 0, 0, 0, 0, 1, 0}},
      {"server EKU but digitalSignature only: not a Netscape server",
       {{NID_key_usage, true, kKuDigSig}, {NID_ext_key_usage, false, kEkuServer}},
       {0, 1, 0, 0, 0, 0, 1, 1}, {0, 0, 0, 0, 0, 0, 1, 0}},
      {"nsCertType SSL client only: S/MIME gives 2",
       {{NID_netscape_cert_type, false, "03020780"}},
       {1, 0, 0, 2, 2, 1, 1, 1}, {0, 0, 0, 0, 0, 0, 1, 0}},
      {"nsCertType S/MIME CA without basicConstraints",
       {{NID_netscape_cert_type, false, "03020102"}},
       {0, 0, 0, 0, 0, 1, 1, 1}, {0, 0, 0, 5, 5, 5, 1, 5}},
  };
  for (const PurposeCase& c : cases) {
    SCOPED_TRACE(c.what);
    X509* x = make_cert("leaf", "ca", 2, 3, {});
    for (const ExtRow& e : c.exts) ASSERT_TRUE(add_raw_ext(x, e));
    for (int id = 1; id <= 8; ++id) {
      EXPECT_EQ(X509_check_purpose(x, id, 0), c.ee[id - 1]) << "end entity, id " << id;
      EXPECT_EQ(X509_check_purpose(x, id, 1), c.ca[id - 1]) << "CA, id " << id;
    }
    // An unknown id gives -1, distinct from the 0 of a refused purpose.
    EXPECT_EQ(X509_check_purpose(x, 99, 0), -1);
    X509_free(x);
  }
}

TEST(X509v3Purposes, CheckIssued) {
  // The three issuers share subject, issuer name and serial 10 and differ just in their
  // extensions, so a changed result comes from the extensions. In the third, 03020102 sets cRLSign
  // alone, giving neither certSign nor digitalSignature.
  X509* ca = make_cert("ca", "root", 2, 10,
                       {{NID_subject_key_identifier, false, "0403010203"},
                        {NID_key_usage, true, kKuCertSign}});
  X509* ca_no_sign = make_cert("ca", "root", 2, 10, {{NID_key_usage, true, kKuDigSig}});
  X509* ca_crl_only = make_cert("ca", "root", 2, 10, {{NID_key_usage, true, "03020102"}});
  struct Case {
    const char* what;
    X509* issuer;
    std::vector<ExtRow> subject_exts;
    const char* subject_issuer;
    // 0 means the issuer fits. The rows expect 29 for a wrong name, 30 for a wrong key identifier,
    // 31 for a wrong serial or issuer name in the akid, 32 for a missing certSign and 39 for a
    // proxy whose issuer lacks digitalSignature.
    int want;
  };
  // authorityKeyIdentifier values: keyid 010203 / 010204; serial 10 / 11; issuer
  // dirName CN=root / CN=other (the issuer's own issuer name is CN=root).
  const Case cases[] = {
      {"match without akid", ca, {}, "ca", 0},
      {"name mismatch", ca, {}, "other", 29},
      {"akid keyid matches", ca, {{NID_authority_key_identifier, false, "30058003010203"}}, "ca", 0},
      {"akid keyid differs", ca, {{NID_authority_key_identifier, false, "30058003010204"}}, "ca", 30},
      {"akid serial matches", ca, {{NID_authority_key_identifier, false, "300382010a"}}, "ca", 0},
      {"akid serial differs", ca, {{NID_authority_key_identifier, false, "300382010b"}}, "ca", 31},
      {"akid issuer name matches", ca,
       {{NID_authority_key_identifier, false, "3015a113a411300f310d300b06035504030c04726f6f74"}},
       "ca", 0},
      {"akid issuer name differs", ca,
       {{NID_authority_key_identifier, false, "3016a114a4123010310e300c06035504030c056f74686572"}},
       "ca", 31},
      {"issuer keyUsage without certSign", ca_no_sign, {}, "ca", 32},
      {"proxy needs digitalSignature of its issuer", ca_crl_only,
       {{NID_proxyCertInfo, true, "300c300a06082b06010505071501"}}, "ca", 39},
      {"proxy with a signing issuer", ca_no_sign,
       {{NID_proxyCertInfo, true, "300c300a06082b06010505071501"}}, "ca", 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    X509* s = make_cert("leaf", c.subject_issuer, 2, 20, {});
    for (const ExtRow& e : c.subject_exts) ASSERT_TRUE(add_raw_ext(s, e));
    // For a proxy subject the issuer needs digitalSignature instead of certSign: ca_no_sign gives
    // 32 for an ordinary subject but 0 for a proxy.
    EXPECT_EQ(X509_check_issued(c.issuer, s), c.want);
    X509_free(s);
  }
  // The rows borrow these issuers, so they are freed after the loop and not per row.
  X509_free(ca);
  X509_free(ca_no_sign);
  X509_free(ca_crl_only);
}

TEST(X509v3Purposes, SupportedExtensions) {
  for (int nid : {NID_netscape_cert_type, NID_key_usage, NID_subject_alt_name,
                  NID_basic_constraints, NID_certificate_policies, NID_ext_key_usage,
                  NID_proxyCertInfo}) {
    // 0500 is an ASN.1 NULL, which is no valid content for these types. The expected 1 therefore
    // depends on the extension type and not on decoding its value.
    X509* x = make_cert("a", "b", 2, 1, {{nid, true, "0500"}});
    EXPECT_EQ(X509_supported_extension(X509_get_ext(x, 0)), 1) << nid;
    X509_free(x);
  }
  X509* x = make_cert("a", "b", 2, 1, {{NID_issuer_alt_name, true, "3000"}});
  EXPECT_EQ(X509_supported_extension(X509_get_ext(x, 0)), 0);
  X509_free(x);
}

// Returns 2 because the built-in check for "any" returns 1, so a 2 shows that this callback ran.
int always_two(const X509_PURPOSE*, const X509*, int) { return 2; }

TEST(X509v3Purposes, Table) {
  ASSERT_EQ(X509_PURPOSE_get_count(), 8);
  const char* snames[] = {"sslclient", "sslserver", "nssslserver", "smimesign",
                          "smimeencrypt", "crlsign", "any", "ocsphelper"};
  const int trusts[] = {2, 3, 3, 4, 4, 1, -1, 1};
  for (int i = 0; i < 8; ++i) {
    X509_PURPOSE* p = X509_PURPOSE_get0(i);
    ASSERT_NE(p, nullptr);
    EXPECT_EQ(X509_PURPOSE_get_id(p), i + 1);
    EXPECT_STREQ(X509_PURPOSE_get0_sname(p), snames[i]);
    EXPECT_EQ(X509_PURPOSE_get_trust(p), trusts[i]);
    // Both lookups return a table index, not an id. For built-in entries the index is the id minus
    // 1.
    EXPECT_EQ(X509_PURPOSE_get_by_sname(snames[i]), i);
    EXPECT_EQ(X509_PURPOSE_get_by_id(i + 1), i);
  }
  EXPECT_STREQ(X509_PURPOSE_get0_name(X509_PURPOSE_get0(6)), "Any Purpose");
  EXPECT_EQ(X509_PURPOSE_get_by_sname("nope"), -1);
  EXPECT_EQ(X509_PURPOSE_get_by_id(0), -1);
  // Valid indexes run from 0 to 7, so 8 is the first one past the end.
  EXPECT_EQ(X509_PURPOSE_get0(8), nullptr);

  int p = 0;
  // Clears older errors, because ERR_get_error returns the oldest one queued.
  ERR_clear_error();
  EXPECT_EQ(X509_PURPOSE_set(&p, 42), 0);
  EXPECT_EQ(ERR_GET_REASON(ERR_get_error()), X509V3_R_INVALID_PURPOSE);
  EXPECT_EQ(X509_PURPOSE_set(&p, 3), 1);
  EXPECT_EQ(p, 3);

  // A new purpose, then an update of it and of a built-in entry.
  ASSERT_EQ(X509_PURPOSE_add(42, 1, 0, always_two, "Test", "test", nullptr), 1);
  EXPECT_EQ(X509_PURPOSE_get_count(), 9);
  // An added entry goes after the built-in ones, so index and id no longer differ by 1: id 42 sits
  // at index 8.
  EXPECT_EQ(X509_PURPOSE_get_by_id(42), 8);
  EXPECT_EQ(X509_PURPOSE_get_by_sname("test"), 8);
  EXPECT_EQ(X509_PURPOSE_get0(8)->flags, X509_PURPOSE_DYNAMIC | X509_PURPOSE_DYNAMIC_NAME);
  ASSERT_EQ(X509_PURPOSE_add(42, 2, 0, always_two, "Test 2", "test2", nullptr), 1);
  // Adding an id that is already present updates its entry in place, so the count stays at 9.
  EXPECT_EQ(X509_PURPOSE_get_count(), 9);
  EXPECT_STREQ(X509_PURPOSE_get0_name(X509_PURPOSE_get0(8)), "Test 2");
  ASSERT_EQ(X509_PURPOSE_add(X509_PURPOSE_ANY, -1, 0, always_two, "Renamed", "any2", nullptr), 1);
  // An updated built-in entry gets just the name flag. X509_PURPOSE_DYNAMIC marks entries that
  // were themselves added, as at index 8.
  EXPECT_EQ(X509_PURPOSE_get0(6)->flags, X509_PURPOSE_DYNAMIC_NAME);
  X509* x = make_cert("a", "b", 2, 1, {});
  EXPECT_EQ(X509_check_purpose(x, 42, 0), 2);
  EXPECT_EQ(X509_check_purpose(x, X509_PURPOSE_ANY, 0), 2);
  EXPECT_EQ(X509_PURPOSE_set(&p, 42), 1);

  // Clean-up drops the added entry and restores the built-in one.
  X509_PURPOSE_cleanup();
  EXPECT_EQ(X509_PURPOSE_get_count(), 8);
  EXPECT_EQ(X509_PURPOSE_get_by_id(42), -1);
  EXPECT_STREQ(X509_PURPOSE_get0_sname(X509_PURPOSE_get0(6)), "any");
  EXPECT_EQ(X509_PURPOSE_get0(6)->flags, 0);
  // A result of 1 instead of 2 shows that the built-in check function is back, not just the name
  // and flags.
  EXPECT_EQ(X509_check_purpose(x, X509_PURPOSE_ANY, 0), 1);
  X509_free(x);
}

}  // namespace
}  // namespace ov::test
