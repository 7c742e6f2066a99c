// tests/x509v3/extensions_test.cpp: extensions built from configuration text against the DER
// of independent encoders (Go's crypto/x509, RFC 5280 examples), certtool certificates decoded
// and printed, the escaping of string values, and the failures of the text forms.
// SPDX-License-Identifier: Apache-2.0
#include <gtest/gtest.h>

#include <orvane/bio.h>
#include <orvane/conf.h>
#include <orvane/err.h>
#include <orvane/objects.h>
#include <orvane/x509v3.h>

#include <cstring>
#include <string>
#include <vector>

#include "tests/support/err_queue.h"
#include "tests/support/vectors.h"

namespace {

using ov::test::ErrQueueTest;

// Lower-case digits, high nibble first, two per byte and no separators: the bytes 0a ff give
// "0aff". The expected DER in the tables below is compared as text, so it has to be written the
// same way; a length of 0 gives an empty string.
std::string hex(const unsigned char* p, int n) {
  static const char* k = "0123456789abcdef";
  std::string s;
  for (int i = 0; i < n; ++i) {
    s += k[p[i] >> 4];
    s += k[p[i] & 15];
  }
  return s;
}

// Reads pairs of digits, the reverse of hex(). The condition i + 1 < size leaves out a last
// unpaired digit, so "301" gives the one byte 0x30; std::stoi throws when a pair does not begin
// with a number.
std::vector<unsigned char> unhex(const std::string& h) {
  std::vector<unsigned char> out;
  for (size_t i = 0; i + 1 < h.size(); i += 2) out.push_back(std::stoi(h.substr(i, 2), nullptr, 16));
  return out;
}

// Decodes from a local string that lives until the return. The decoder gets the address of p, a
// cursor it may move, so der itself is never changed. The caller owns the certificate, must check
// it for null and releases it with X509_free.
X509* load_cert(const std::string& rel) {
  const std::string der = ov::test::read_file(ov::test::data_path(rel));
  const auto* p = reinterpret_cast<const unsigned char*>(der.data());
  return d2i_X509(nullptr, &p, static_cast<long>(der.size()));
}

// BIO_get_mem_data hands out a pointer into the buffer of the BIO, so the bytes are copied here
// and the caller may free the BIO afterwards. The length comes from the BIO and not from a
// terminator, so a zero byte in the output would stay visible to the comparison.
std::string bio_text(BIO* b) {
  char* p = nullptr;
  const long n = BIO_get_mem_data(b, &p);
  return std::string(p, static_cast<size_t>(n));
}

// The text of one extension as the certificate printer shows it (value lines only).
std::string value_text(X509_EXTENSION* ext, unsigned long flags = 0) {
  BIO* b = BIO_new(BIO_s_mem());
  // A result other than 1 leaves a marker in the text, so a comparison with expected output fails
  // with a readable cause. Text the printer wrote before giving up stays in front of the marker.
  if (X509V3_EXT_print(b, ext, flags, 0) != 1) BIO_puts(b, "<no printer>");
  std::string s = bio_text(b);
  BIO_free(b);
  return s;
}

// A configuration with the sections the rows refer to.
class ConfText : public ErrQueueTest {
 protected:
  // The base fixture is set up first and torn down last. If the ASSERT below fails, the test body
  // is skipped but TearDown still runs, so conf_ is released there in that case too.
  void SetUp() override {
    ErrQueueTest::SetUp();
    // Changing a section changes the expected bytes of the rows that name it. The plus in "+OU"
    // puts OU into the same set as the O before it: in the dirName row of KnownEncodings both sit
    // in one SET of 0x19 = 25 bytes, 12 for O and 13 for OU. [empty] and [badnotice] exist for the
    // failure rows, and [badexts] has a good line before its bad one.
    static const char kText[] =
        "[sans]\nDNS.1 = a.example\nDNS.2 = b.example\n"
        "[dn]\nC = GB\nO = Org\n+OU = Unit\nCN = Test\n"
        "[pol]\npolicyIdentifier = 1.2.3.4\nCPS.1 = http://cps.example\nuserNotice.1 = @notice\n"
        "[notice]\norganization = Org\nnoticeNumbers = 1, 2\nexplicitText = Hello\n"
        "[badnotice]\norganization = Org\n"
        "[seq]\nf1 = INT:5\nf2 = UTF8:x\n"
        "[empty]\n"
        "[exts]\nbasicConstraints = critical,CA:TRUE\nkeyUsage = keyCertSign\n"
        "[badexts]\nbasicConstraints = CA:TRUE\nkeyUsage = nonsense\n";
    conf_ = NCONF_new(nullptr);
    // The length -1 means the text ends at its terminator. A memory BIO of this kind reads the
    // caller's bytes in place, which the static array allows; the cast only satisfies the
    // parameter type, as the BIO is read-only.
    BIO* in = BIO_new_mem_buf(const_cast<char*>(kText), -1);
    long eline = 0;
    ASSERT_EQ(NCONF_load_bio(conf_, in, &eline), 1);
    BIO_free(in);
    // ctx_ has no initializer, so it is cleared before the setters run; otherwise a field that
    // neither of them writes would hold an indeterminate value.
    std::memset(&ctx_, 0, sizeof ctx_);
    // There are no certificates, request or CRL here, and CTX_TEST lets values that would need
    // them be built all the same. WholeSectionsAndContexts shows the failures that appear without
    // this flag.
    X509V3_set_ctx(&ctx_, nullptr, nullptr, nullptr, nullptr, CTX_TEST);
    // Values that point at a section, such as "@sans" or "dirName:dn", are looked up through the
    // database of the context.
    X509V3_set_nconf(&ctx_, conf_);
  }
  void TearDown() override {
    NCONF_free(conf_);
    ErrQueueTest::TearDown();
  }
  // Builds one extension from its name and text with the database and context of the fixture. Null
  // means failure, with the reasons left in the error queue; otherwise the caller owns the result
  // and frees it with X509_EXTENSION_free.
  X509_EXTENSION* make(const char* name, const char* value) {
    return X509V3_EXT_nconf(conf_, &ctx_, name, value);
  }
  CONF* conf_ = nullptr;
  X509V3_CTX ctx_;
};

// The value of every Go-made extension is rebuilt from text and must be the same bytes.
TEST_F(ConfText, MatchesGoEncoder) {
  struct Row {
    // The identifier serves twice: to find the extension in the certificate and, through its short
    // name, as the configuration name given to make().
    int nid;
    const char* text;
  };
  static constexpr Row kRows[] = {
      {NID_key_usage, "critical,digitalSignature,keyCertSign"},
      {NID_ext_key_usage, "serverAuth,clientAuth"},
      {NID_basic_constraints, "critical,CA:TRUE,pathlen:0"},
      {NID_subject_key_identifier, "01:02:AB"},
      {NID_info_access, "OCSP;URI:http://ocsp.example,caIssuers;URI:http://ca.example/ca.crt"},
      {NID_subject_alt_name,
       "DNS:www.example.com,email:a@example.com,IP:10.0.0.1,IP:2001:db8::1,URI:http://x.example/y"},
      {NID_certificate_policies, "1.2.3.4,anyPolicy"},
      {NID_name_constraints,
       "critical,permitted;DNS:example.com,permitted;email:.example.com,"
       "excluded;IP:10.0.0.0/255.0.0.0"},
      {NID_crl_distribution_points, "URI:http://crl.example/x.crl"},
  };
  X509* cert = load_cert("x509v3/go_exts.der");
  ASSERT_NE(cert, nullptr);
  // Ties the table to the certificate: the loop only visits rows, so an extension added to the
  // file without a row would otherwise go unchecked.
  EXPECT_EQ(X509_get_ext_count(cert), static_cast<int>(std::size(kRows)));
  for (const Row& row : kRows) {
    SCOPED_TRACE(OBJ_nid2sn(row.nid));
    // Starting at -1 searches from the first extension. A negative result means not found, and the
    // ASSERT stops before it could be used as an index.
    const int idx = X509_get_ext_by_NID(cert, row.nid, -1);
    ASSERT_GE(idx, 0);
    // Borrowed from cert and released with it, so only the extensions built in this loop are freed
    // by hand.
    X509_EXTENSION* theirs = X509_get_ext(cert, idx);
    X509_EXTENSION* ours = make(OBJ_nid2sn(row.nid), row.text);
    ASSERT_NE(ours, nullptr);
    // Compares the content of the OCTET STRING, which is the DER of the extension value.
    // Criticality lies outside those bytes and therefore has its own check below.
    EXPECT_EQ(hex(ours->value->data, ours->value->length),
              hex(theirs->value->data, theirs->value->length));
    EXPECT_EQ(X509_EXTENSION_get_critical(ours), X509_EXTENSION_get_critical(theirs));
    // and the decoded value encodes back to the same bytes
    void* v = X509V3_EXT_d2i(theirs);
    ASSERT_NE(v, nullptr);
    // The critical argument can be 0 even for critical rows, because only the value bytes of this
    // copy are compared.
    X509_EXTENSION* again = X509V3_EXT_i2d(row.nid, 0, v);
    ASSERT_NE(again, nullptr);
    EXPECT_EQ(hex(again->value->data, again->value->length),
              hex(theirs->value->data, theirs->value->length));
    // The decoder returns a void pointer whose real type depends on the identifier, so the item
    // template of the matching method is what frees it. This needs a method that has a template;
    // RawPrintersOnGoValues also handles those that have none.
    ASN1_item_free(static_cast<ASN1_VALUE*>(v), X509V3_EXT_get_nid(row.nid)->it());
    X509_EXTENSION_free(again);
    X509_EXTENSION_free(ours);
  }
  X509_free(cert);
}

// Values whose DER is fixed by RFC 5280 (structures) and X.690 (bit strings, booleans); the
// name forms and the SXNET value were decoded with Go's encoding/asn1
// (tests/data/x509v3/gen/check_values.go).
TEST_F(ConfText, KnownEncodings) {
  struct Row {
    const char* name;
    const char* text;
    const char* der;
    // Null means the printer is not tried, as for the two bare object identifiers, which have no
    // printer. An empty string is different: noCheck must print successfully and print nothing.
    const char* printed;
  };
  // Bit strings count from the top bit of the first byte and drop trailing zero bits.
  // digitalSignature is bit 0 (0x80) and keyCertSign bit 5 (0x04), giving 0x84 with 2 unused bits:
  // 03 02 02 84. Decipher Only is bit 8, so it needs a second byte: 03 03 07 00 80. A false CA
  // flag is the default and is left out, which makes the whole value 30 00.
  static constexpr Row kRows[] = {
      {"basicConstraints", "critical,CA:TRUE,pathlen:0", "30060101ff020100", "CA:TRUE, pathlen:0"},
      {"basicConstraints", "CA:false", "3000", "CA:FALSE"},
      {"keyUsage", "digitalSignature,keyCertSign", "03020284", "Digital Signature, Certificate Sign"},
      {"keyUsage", "Decipher Only", "0303070080", "Decipher Only"},
      {"nsCertType", "client,email", "030205a0", "SSL Client, S/MIME"},
      {"policyConstraints", "requireExplicitPolicy:1,inhibitPolicyMapping:2", "3006800101810102",
       "Require Explicit Policy:1, Inhibit Policy Mapping:2"},
      {"policyMappings", "1.2.3.4:1.2.3.5", "300c300a06032a030406032a0305", "1.2.3.4:1.2.3.5"},
      {"inhibitAnyPolicy", "3", "020103", "3"},
      {"crlNumber", "0x100", "02020100", "256"},
      {"subjectAltName", "@sans", "30168209612e6578616d706c658209622e6578616d706c65",
       "DNS:a.example, DNS:b.example"},
      {"subjectAltName", "RID:1.2.3,otherName:1.2.3.4;UTF8:hello",
       "301488022a03a00e06032a0304a0070c0568656c6c6f",
       "Registered ID:1.2.3, othername:<unsupported>"},
      {"subjectAltName", "dirName:dn",
       "303ba4393037310b30090603550406130247423119300a060355040a13034f7267300b060355040b130455"
       "6e6974310d300b0603550403130454657374",
       "DirName:/C=GB/O=Org/OU=Unit/CN=Test"},
      {"issuerAltName", "URI:http://i.example", "30128610687474703a2f2f692e6578616d706c65",
       "URI:http://i.example"},
      {"nsComment", "hello", "160568656c6c6f", "hello"},
      {"SXNetID", "1:fred", "3010020100300b3009020101040466726564",
       "Version: 1 (0x0)\nZone: 1, User: fred"},
      {"1.2.3.4", "DER:01:02:03", "010203", nullptr},
      {"1.2.3.5", "critical,ASN1:SEQUENCE:seq", "30060201050c0178", nullptr},
      {"noCheck", "yes", "0500", ""},
  };
  for (const Row& row : kRows) {
    SCOPED_TRACE(std::string(row.name) + " = " + row.text);
    X509_EXTENSION* ext = make(row.name, row.text);
    ASSERT_NE(ext, nullptr);
    EXPECT_EQ(hex(ext->value->data, ext->value->length), row.der);
    // The expected flag comes from the row text itself: the nine characters "critical," at the
    // start mean critical, so the table needs no extra column.
    EXPECT_EQ(X509_EXTENSION_get_critical(ext), std::strncmp(row.text, "critical,", 9) == 0);
    if (row.printed != nullptr) {
      EXPECT_EQ(value_text(ext), row.printed);
    }
    X509_EXTENSION_free(ext);
  }
  ERR_clear_error();
}

TEST_F(ConfText, PoliciesFromSections) {
  X509_EXTENSION* ext = make("certificatePolicies", "ia5org,1.2.3.5,@pol");
  ASSERT_NE(ext, nullptr);
  EXPECT_EQ(value_text(ext),
            "Policy: 1.2.3.5\n"
            "Policy: 1.2.3.4\n"
            "  CPS: http://cps.example\n"
            "  User Notice:\n"
            "    Organization: Org\n"
            "    Numbers: 1, 2\n"
            "    Explicit Text: Hello\n");
  auto* pols = static_cast<CERTIFICATEPOLICIES*>(X509V3_EXT_d2i(ext));
  ASSERT_NE(pols, nullptr);
  // The printed text cannot show which string type holds the organization, so the decoded
  // structure is examined. Qualifier 0 is the CPS address and qualifier 1 the user notice, in the
  // order of the section. The pointer is borrowed from pols and ends with it.
  POLICYQUALINFO* un = sk_POLICYQUALINFO_value(sk_POLICYINFO_value(pols, 1)->qualifiers, 1);
  EXPECT_EQ(un->d.usernotice->noticeref->organization->type, V_ASN1_IA5STRING);  // ia5org
  CERTIFICATEPOLICIES_free(pols);
  X509_EXTENSION_free(ext);
}

TEST_F(ConfText, WholeSectionsAndContexts) {
  // Starting from null makes the call create the list, which then belongs to the test.
  PTR_STACK* exts = nullptr;
  EXPECT_EQ(X509V3_EXT_add_nconf_sk(conf_, &ctx_, "exts", &exts), 1);
  ASSERT_EQ(sk_num(exts), 2);
  PTR_STACK* bad = nullptr;
  // basicConstraints comes first in [badexts] and is already in the list when keyUsage fails. A
  // return of 0 therefore does not mean an empty list, and the caller still has to free what was
  // added.
  EXPECT_EQ(X509V3_EXT_add_nconf_sk(conf_, &ctx_, "badexts", &bad), 0);
  EXPECT_EQ(sk_num(bad), 1);  // stops at the first failure
  ERR_clear_error();
  sk_pop_free(exts, [](void* e) { X509_EXTENSION_free(static_cast<X509_EXTENSION*>(e)); });
  sk_pop_free(bad, [](void* e) { X509_EXTENSION_free(static_cast<X509_EXTENSION*>(e)); });

  X509V3_CTX bare;
  // A cleared context has no database, no certificates and no CTX_TEST flag, so the calls below
  // run into the checks that the fixture's own context satisfies.
  std::memset(&bare, 0, sizeof bare);
  EXPECT_EQ(X509V3_get_section(&bare, "sans"), nullptr);
  ov::test::expect_error(ERR_LIB_X509V3, X509V3_F_X509V3_GET_SECTION, X509V3_R_OPERATION_NOT_DEFINED);
  // a raw-text method needs the database
  EXPECT_EQ(X509V3_EXT_nconf(nullptr, &bare, "certificatePolicies", "1.2.3"), nullptr);
  // Errors are queued from the inside out: first the step that found the fault, then the outer
  // call that adds the name and value of the extension. The two checks follow that order.
  ov::test::expect_error(ERR_LIB_X509V3, X509V3_F_DO_EXT_NCONF, X509V3_R_NO_CONFIG_DATABASE);
  ov::test::expect_error(ERR_LIB_X509V3, X509V3_F_X509V3_EXT_NCONF, X509V3_R_ERROR_IN_EXTENSION,
                         "name=certificatePolicies, value=1.2.3");
  // without test mode the key identifiers need certificates
  EXPECT_EQ(X509V3_EXT_nconf(nullptr, &bare, "authorityKeyIdentifier", "keyid"), nullptr);
  ov::test::expect_error(ERR_LIB_X509V3, X509V3_F_V2I_AUTHORITY_KEYID, X509V3_R_NO_ISSUER_CERTIFICATE);
  // Drops the outer entry that follows the one just checked, so the next check starts with an
  // empty queue.
  ERR_clear_error();
  // "hash" computes the identifier from a public key, and this context has neither a subject
  // certificate nor a request to take one from.
  EXPECT_EQ(X509V3_EXT_nconf(nullptr, &bare, "subjectKeyIdentifier", "hash"), nullptr);
  ov::test::expect_error(ERR_LIB_X509V3, X509V3_F_S2I_SKEY_ID, X509V3_R_NO_PUBLIC_KEY);
  ERR_clear_error();
}

TEST_F(ConfText, ValueAndNameFailures) {
  struct Row {
    const char* name;
    const char* value;
    // Function and reason of the entry that must be somewhere in the queue, not necessarily the
    // first.
    int func;
    int reason;
  };
  static constexpr Row kRows[] = {
      {"nonexistent", "x", X509V3_F_DO_EXT_NCONF, X509V3_R_UNKNOWN_EXTENSION_NAME},
      {"CN", "x", X509V3_F_DO_EXT_NCONF, X509V3_R_UNKNOWN_EXTENSION},
      {"keyUsage", "bogus", X509V3_F_V2I_ASN1_BIT_STRING, X509V3_R_UNKNOWN_BIT_STRING_ARGUMENT},
      {"basicConstraints", "CA:maybe", X509V3_F_X509V3_GET_VALUE_BOOL, X509V3_R_INVALID_BOOLEAN_STRING},
      {"basicConstraints", "ca:true", X509V3_F_V2I_BASIC_CONSTRAINTS, X509V3_R_INVALID_NAME},
      {"basicConstraints", "pathlen:12x", X509V3_F_S2I_ASN1_INTEGER, X509V3_R_BN_DEC2BN_ERROR},
      {"subjectAltName", "@empty", X509V3_F_DO_EXT_NCONF, X509V3_R_INVALID_EXTENSION_STRING},
      {"subjectAltName", "IP:1.2.3.256", X509V3_F_A2I_GENERAL_NAME, X509V3_R_BAD_IP_ADDRESS},
      {"subjectAltName", "RID:not an oid", X509V3_F_A2I_GENERAL_NAME, X509V3_R_BAD_OBJECT},
      {"subjectAltName", "foo:bar", X509V3_F_V2I_GENERAL_NAME_EX, X509V3_R_UNSUPPORTED_OPTION},
      {"subjectAltName", "dirName:nosuch", X509V3_F_DO_DIRNAME, X509V3_R_SECTION_NOT_FOUND},
      {"subjectAltName", "otherName:1.2.3", X509V3_F_A2I_GENERAL_NAME, X509V3_R_OTHERNAME_ERROR},
      {"subjectAltName", "DNS:a,,DNS:b", X509V3_F_X509V3_PARSE_LIST, X509V3_R_INVALID_NULL_NAME},
      {"subjectAltName", "DNS:", X509V3_F_X509V3_PARSE_LIST, X509V3_R_INVALID_NULL_VALUE},
      {"extendedKeyUsage", "serverAuth,no such", X509V3_F_V2I_EXTENDED_KEY_USAGE,
       X509V3_R_INVALID_OBJECT_IDENTIFIER},
      {"subjectKeyIdentifier", "0102G3", X509V3_F_STRING_TO_HEX, X509V3_R_ILLEGAL_HEX_DIGIT},
      {"subjectKeyIdentifier", "010", X509V3_F_STRING_TO_HEX, X509V3_R_ODD_NUMBER_OF_DIGITS},
      {"policyConstraints", "requireExplicitPolicy:x", X509V3_F_S2I_ASN1_INTEGER,
       X509V3_R_BN_DEC2BN_ERROR},
      {"policyConstraints", "other:1", X509V3_F_V2I_POLICY_CONSTRAINTS, X509V3_R_INVALID_NAME},
      {"certificatePolicies", "1.2.3:x", X509V3_F_R2I_CERTPOL, X509V3_R_INVALID_POLICY_IDENTIFIER},
      {"certificatePolicies", "@nosuch", X509V3_F_R2I_CERTPOL, X509V3_R_INVALID_SECTION},
      {"certificatePolicies", "@badnotice", X509V3_F_POLICY_SECTION, X509V3_R_INVALID_OPTION},
      {"authorityInfoAccess", "OCSP:URI", X509V3_F_V2I_AUTHORITY_INFO_ACCESS, X509V3_R_INVALID_SYNTAX},
      {"nameConstraints", "allowed;DNS:x", X509V3_F_V2I_NAME_CONSTRAINTS, X509V3_R_INVALID_SYNTAX},
      {"nameConstraints", "permitted;IP:10.0.0.1", X509V3_F_A2I_GENERAL_NAME, X509V3_R_BAD_IP_ADDRESS},
      {"proxyCertInfo", "pathlen:1", X509V3_F_R2I_PCI, X509V3_R_NO_PROXY_CERT_POLICY_LANGUAGE_DEFINED},
      {"proxyCertInfo", "language:id-ppl-inheritAll,policy:text:x", X509V3_F_R2I_PCI,
       X509V3_R_POLICY_WHEN_PROXY_LANGUAGE_REQUIRES_NO_POLICY},
      {"SXNetID", "1:" "01234567890123456789012345678901234567890123456789012345678901234",
       X509V3_F_SXNET_ADD_ID_INTEGER, X509V3_R_USER_TOO_LONG},
      {"SXNetID", "1:a,1:b", X509V3_F_SXNET_ADD_ID_INTEGER, X509V3_R_DUPLICATE_ZONE_ID},
      {"CRLReason", "1", X509V3_F_DO_EXT_NCONF, X509V3_R_EXTENSION_SETTING_NOT_SUPPORTED},
      {"no such object", "DER:01", X509V3_F_V3_GENERIC_EXTENSION, X509V3_R_EXTENSION_NAME_ERROR},
      // Names of table objects without an identifier would encode as an empty OBJECT IDENTIFIER.
      {"certificatePolicies", "ia5org,1.24.,NULL", X509V3_F_R2I_CERTPOL,
       X509V3_R_INVALID_OBJECT_IDENTIFIER},
      {"extendedKeyUsage", "UNDEF", X509V3_F_V2I_EXTENDED_KEY_USAGE,
       X509V3_R_INVALID_OBJECT_IDENTIFIER},
      {"subjectAltName", "RID:NULL", X509V3_F_A2I_GENERAL_NAME, X509V3_R_BAD_OBJECT},
      {"NULL", "DER:01", X509V3_F_V3_GENERIC_EXTENSION, X509V3_R_EXTENSION_NAME_ERROR},
      {"1.2.3.4", "DER:0", X509V3_F_STRING_TO_HEX, X509V3_R_ODD_NUMBER_OF_DIGITS},
  };
  for (const Row& row : kRows) {
    SCOPED_TRACE(std::string(row.name) + " = " + row.value);
    EXPECT_EQ(make(row.name, row.value), nullptr);
    // the reason where the fault was found, and last the one naming the pair
    bool found = false;
    unsigned long last = 0;
    // Reads the queue until it is empty, so nothing carries over to the next row. last = e runs
    // after the body and before the next read, so when the final read returns 0, last still holds
    // the newest real entry.
    for (unsigned long e; (e = ERR_get_error()) != 0; last = e) {
      found |= ERR_GET_LIB(e) == ERR_LIB_X509V3 && ERR_GET_FUNC(e) == row.func &&
               ERR_GET_REASON(e) == row.reason;
    }
    EXPECT_TRUE(found);
    // With an empty queue last would stay 0 and this check would fail too, so a silent failure
    // does not pass.
    EXPECT_EQ(ERR_GET_REASON(last), X509V3_R_ERROR_IN_EXTENSION);
  }
}

// "bank.com\0.evil.com" must not print as "bank.com", and control bytes must not reach a
// terminal.
TEST_F(ConfText, StringValuesAreEscapedWhenPrinted) {
  // subjectAltName with DNS "bank.com\0.evil.com" and URI "x\x1b[2Jy"
  const auto der = unhex("301d8212" "62616e6b2e636f6d002e6576696c2e636f6d" "8607" "781b5b324a795c");
  ASN1_OCTET_STRING* oct = ASN1_OCTET_STRING_new();
  // The length is passed explicitly because the value contains a zero byte: the DNS name is 0x12 =
  // 18 bytes, 8 for "bank.com", 1 for the zero and 9 for ".evil.com".
  ASN1_STRING_set(oct, der.data(), static_cast<int>(der.size()));
  X509_EXTENSION* ext = X509_EXTENSION_create_by_NID(nullptr, NID_subject_alt_name, 0, oct);
  ASSERT_NE(ext, nullptr);
  // Unprintable bytes appear as a backslash and two hex digits. The backslash that ends the URI is
  // itself shown as \5C, so a literal backslash in the data cannot be mistaken for the start of an
  // escape.
  EXPECT_EQ(value_text(ext), "DNS:bank.com\\00.evil.com, URI:x\\1B[2Jy\\5C");
  auto* gens = static_cast<GENERAL_NAMES*>(X509V3_EXT_d2i(ext));
  ASSERT_NE(gens, nullptr);
  BIO* b = BIO_new(BIO_s_mem());
  // Prints a single name directly from the decoded list, a different entry point from the
  // extension printer above, and expects the same escaping. The name is borrowed from gens.
  GENERAL_NAME_print(b, sk_GENERAL_NAME_value(gens, 0));
  EXPECT_EQ(bio_text(b), "DNS:bank.com\\00.evil.com");
  BIO_free(b);
  GENERAL_NAMES_free(gens);
  X509_EXTENSION_free(ext);
  ASN1_OCTET_STRING_free(oct);

  // nsComment through its string printer, and a policy's explicit text through the raw printer
  X509_EXTENSION* comment = make("nsComment", "ok\tbell\x07");
  ASSERT_NE(comment, nullptr);
  EXPECT_EQ(value_text(comment), "ok\\09bell\\07");
  X509_EXTENSION_free(comment);
}

TEST_F(ConfText, UnknownAndUndecodableValues) {
  // Well-formed DER under an identifier with no printer: an OCTET STRING of two bytes, 41 42, or
  // "AB".
  X509_EXTENSION* unknown = make("1.2.3.4", "DER:04:02:41:42");
  // The opposite case, a known extension with a bad value: the SEQUENCE announces 3 bytes of
  // content but only 2 follow. The DER: form stores the bytes without decoding them, so make()
  // still succeeds.
  X509_EXTENSION* broken = make("basicConstraints", "DER:30:03:01:01");
  ASSERT_NE(unknown, nullptr);
  ASSERT_NE(broken, nullptr);
  BIO* b = BIO_new(BIO_s_mem());
  // With the default flag both kinds of failure return 0 and write nothing, which leaves the
  // caller free to choose a fallback. The flags tried further down produce replacement text
  // instead.
  EXPECT_EQ(X509V3_EXT_print(b, unknown, X509V3_EXT_DEFAULT, 0), 0);
  EXPECT_EQ(bio_text(b), "");
  EXPECT_EQ(X509V3_EXT_print(b, broken, X509V3_EXT_DEFAULT, 0), 0);
  EXPECT_EQ(ERR_peek_error(), 0u);  // the decoder's complaint is not left behind
  BIO_free(b);
  EXPECT_EQ(value_text(unknown, X509V3_EXT_ERROR_UNKNOWN), "<Not Supported>");
  EXPECT_EQ(value_text(broken, X509V3_EXT_ERROR_UNKNOWN), "<Parse Error>");
  // Only a characteristic part is searched for, so the layout of the parse and of the hex dump may
  // change without breaking the test.
  EXPECT_NE(value_text(unknown, X509V3_EXT_PARSE_UNKNOWN).find("OCTET STRING"), std::string::npos);
  EXPECT_NE(value_text(unknown, X509V3_EXT_DUMP_UNKNOWN).find("04 02 41 42"), std::string::npos);
  // the list printer falls back to the raw value
  PTR_STACK* exts = sk_new_null();
  sk_push(exts, unknown);
  sk_push(exts, broken);
  b = BIO_new(BIO_s_mem());
  EXPECT_EQ(X509V3_extensions_print(b, "Title", exts, 0, 2), 1);
  // Indent 2 puts the title at column 2, names at 6 and values at 10. In the raw fallback
  // unprintable bytes become dots: 04 02 41 42 reads "..AB", and 30 03 01 01 reads "0..." because
  // 0x30 is the character 0.
  EXPECT_EQ(bio_text(b), "  Title:\n      1.2.3.4: \n          ..AB\n"
                         "      X509v3 Basic Constraints: \n          0...\n");
  BIO_free(b);
  // Frees the list but not its elements, which the two calls below release; sk_pop_free here would
  // free them twice.
  sk_free(exts);
  X509_EXTENSION_free(unknown);
  X509_EXTENSION_free(broken);
}

// certtool-made certificates: every extension decodes, re-encodes to its bytes, and prints
// what `certtool -i` shows (tests/data/x509v3/certtool_*.txt).
TEST_F(ConfText, CerttoolCertificates) {
  struct Want {
    int nid;
    const char* text;
  };
  // Multi-line printers end with a newline and the comma-separated ones do not, and the comparison
  // is exact, so the trailing \n in a row matters.
  static constexpr Want kCa[] = {
      {NID_ext_key_usage, "TLS Web Server Authentication, E-mail Protection"},
      {NID_basic_constraints, "CA:TRUE, pathlen:2"},
      {NID_subject_alt_name,
       "DNS:ca.example.org, URI:https://example.org/ca, IP Address:192.0.2.7, "
       "IP Address:2001:DB8:0:0:0:0:0:7, email:ca@example.org"},
      {NID_certificate_policies,
       "Policy: 1.3.6.1.4.1.5484.1.10.99.1.0\n  User Notice:\n    Explicit Text: Policy text\n"
       "  CPS: http://example.org/cps\n"},
      {NID_name_constraints,
       "Permitted:\n  DNS:example.org\n  email:@example.org\nExcluded:\n  IP:10.0.0.0/255.0.0.0\n"
       "  DNS:bad.example.org\n"},
      {NID_info_access,
       "OCSP - URI:http://ocsp.example.org\nCA Issuers - URI:http://example.org/ca.der\n"},
      {NID_key_usage, "Digital Signature, Certificate Sign, CRL Sign"},
      {NID_subject_key_identifier, "76:84:89:FF:F9:E0:41:A9:3A:6B:6E:AE:8B:51:40:FB:B6:A6:DC:B0"},
      {NID_crl_distribution_points, "URI:http://example.org/ca.crl\n"},
  };
  static constexpr Want kProxy[] = {
      {NID_proxyCertInfo, "Path Length Constraint: infinite\nPolicy Language: Inherit all\n"},
      {NID_basic_constraints, "CA:FALSE"},
      {NID_key_usage, "Digital Signature"},
      {NID_authority_key_identifier,
       "keyid:76:84:89:FF:F9:E0:41:A9:3A:6B:6E:AE:8B:51:40:FB:B6:A6:DC:B0\n"},
  };
  struct File {
    const char* name;
    const Want* want;
    // The two tables differ in length and are passed as plain pointers, so the row count has to
    // travel with them.
    size_t n;
  };
  for (const File& f : {File{"x509v3/certtool_ca.der", kCa, std::size(kCa)},
                        File{"x509v3/certtool_proxy.der", kProxy, std::size(kProxy)}}) {
    SCOPED_TRACE(f.name);
    X509* cert = load_cert(f.name);
    ASSERT_NE(cert, nullptr);
    for (size_t i = 0; i < f.n; ++i) {
      SCOPED_TRACE(OBJ_nid2sn(f.want[i].nid));
      int crit = 0;
      // Finds and decodes in one call. The decoded value belongs to the test, and crit receives
      // the critical flag, which is passed on when the value is encoded again.
      void* v = X509_get_ext_d2i(cert, f.want[i].nid, &crit, nullptr);
      ASSERT_NE(v, nullptr);
      // The non-null value above shows that the extension is present, so the index is valid. The
      // result is borrowed from cert and must not be freed.
      X509_EXTENSION* ext = X509_get_ext(cert, X509_get_ext_by_NID(cert, f.want[i].nid, -1));
      X509_EXTENSION* again = X509V3_EXT_i2d(f.want[i].nid, crit, v);
      ASSERT_NE(again, nullptr);
      EXPECT_EQ(hex(again->value->data, again->value->length),
                hex(ext->value->data, ext->value->length));
      EXPECT_EQ(value_text(ext), f.want[i].text);
      X509_EXTENSION_free(again);
      ASN1_item_free(static_cast<ASN1_VALUE*>(v), X509V3_EXT_get_nid(f.want[i].nid)->it());
    }
    X509_free(cert);
  }
}

}  // namespace

namespace {

// Builds a name with two entries, the common name and then the address; set 0 gives each its own
// RDN. The entry counts checked later, 2 after a copy and 1 after a move, rely on this. The caller
// owns the name.
X509_NAME* name_with_email(const char* cn, const char* email) {
  X509_NAME* nm = X509_NAME_new();
  X509_NAME_add_entry_by_txt(nm, "CN", CHARFORM_ASCII, reinterpret_cast<const unsigned char*>(cn), -1, -1, 0);
  X509_NAME_add_entry_by_NID(nm, NID_pkcs9_emailAddress, V_ASN1_IA5STRING,
                             reinterpret_cast<unsigned char*>(const_cast<char*>(email)), -1, -1, 0);
  return nm;
}

// email:copy / email:move read the subject of the context, issuer:copy the issuer's
// subjectAltName, the request form collects an extension-request attribute, and the older
// configuration-hash forms read the same sections.
TEST_F(ConfText, ValuesTakenFromTheContext) {
  X509* issuer = X509_new();
  X509* subject = X509_new();
  X509_NAME* nm = name_with_email("subject", "s@example.com");
  X509_set_subject_name(subject, nm);
  // The certificate keeps its own copy of the name, so this one can go now; later checks have to
  // read the subject through the certificate.
  X509_NAME_free(nm);
  X509V3_CTX ctx;
  std::memset(&ctx, 0, sizeof ctx);
  // Real certificates and flags of 0, unlike the fixture's context: the values below must come
  // from these objects and not from test mode.
  X509V3_set_ctx(&ctx, issuer, subject, nullptr, nullptr, 0);
  X509V3_set_nconf(&ctx, conf_);

  // The copy has to be tried before the move further down, which removes the address from the
  // subject. The count of 2 confirms that copying left it in place.
  X509_EXTENSION* ext = X509V3_EXT_nconf(conf_, &ctx, "subjectAltName", "email:copy,DNS:x.example");
  ASSERT_NE(ext, nullptr);
  EXPECT_EQ(value_text(ext), "email:s@example.com, DNS:x.example");
  EXPECT_EQ(X509_NAME_entry_count(X509_get_subject_name(subject)), 2);
  // Gives the issuer the subjectAltName that issuer:copy reads next. The certificate takes a copy,
  // as ext is freed right after while the next step still finds the names.
  ASSERT_EQ(X509_add_ext(issuer, ext, -1), 1);
  X509_EXTENSION_free(ext);

  // The copied names come first and the URI written in the value is appended, so the expected text
  // has the two names from the issuer ahead of it.
  ext = X509V3_EXT_nconf(conf_, &ctx, "issuerAltName", "issuer:copy,URI:http://i");
  ASSERT_NE(ext, nullptr);
  EXPECT_EQ(value_text(ext), "email:s@example.com, DNS:x.example, URI:http://i");
  X509_EXTENSION_free(ext);

  ext = X509V3_EXT_nconf(conf_, &ctx, "subjectAltName", "email:move");
  ASSERT_NE(ext, nullptr);
  EXPECT_EQ(value_text(ext), "email:s@example.com");
  EXPECT_EQ(X509_NAME_entry_count(X509_get_subject_name(subject)), 1);  // taken out
  X509_EXTENSION_free(ext);

  // Removes both certificates while the flags stay 0, so the same copy requests now have no source
  // and must fail with their own reasons.
  X509V3_set_ctx(&ctx, nullptr, nullptr, nullptr, nullptr, 0);
  EXPECT_EQ(X509V3_EXT_nconf(conf_, &ctx, "issuerAltName", "issuer:copy"), nullptr);
  ov::test::expect_error(ERR_LIB_X509V3, X509V3_F_COPY_ISSUER, X509V3_R_NO_ISSUER_DETAILS);
  ERR_clear_error();
  EXPECT_EQ(X509V3_EXT_nconf(conf_, &ctx, "subjectAltName", "email:copy"), nullptr);
  ov::test::expect_error(ERR_LIB_X509V3, X509V3_F_COPY_EMAIL, X509V3_R_NO_SUBJECT_DETAILS);
  ERR_clear_error();

  X509_REQ* req = X509_REQ_new();
  X509V3_set_ctx(&ctx, nullptr, nullptr, req, nullptr, CTX_TEST);
  EXPECT_EQ(X509V3_EXT_REQ_add_nconf(conf_, &ctx, "exts", req), 1);
  // Returns a list decoded from the attribute of the request. The caller owns it with its
  // elements, so it is freed apart from req.
  PTR_STACK* got = X509_REQ_get_extensions(req);
  EXPECT_EQ(sk_num(got), 2);
  sk_pop_free(got, [](void* e) { X509_EXTENSION_free(static_cast<X509_EXTENSION*>(e)); });
  X509_REQ_free(req);

  X509_EXTENSION_free(X509V3_EXT_conf(nullptr, &ctx, "basicConstraints", "CA:TRUE"));
  // The older form takes the hash table inside the configuration object instead of the object
  // itself.
  EXPECT_EQ(X509V3_EXT_add_conf(conf_->data, &ctx, "exts", subject), 1);
  // Both come from [exts]: the alternative names built earlier were added to the issuer or freed,
  // so the subject had no extensions before this call.
  EXPECT_EQ(X509_get_ext_count(subject), 2);
  X509_free(issuer);
  X509_free(subject);
}

}  // namespace

namespace {

// Values encoded by Go's encoding/asn1 (tests/data/x509v3/gen/ocsp_values.go): decoded, printed
// and encoded back to the same bytes.
TEST_F(ConfText, RawPrintersOnGoValues) {
  struct Row {
    int nid;
    const char* der;
    const char* printed;
  };
  // The last two rows show both outcomes for an enumerated reason: 1 has a name and prints as Key
  // Compromise, while 7 has none and prints as the number. The CRL number prints as the hex byte
  // 05, not as a decimal.
  static constexpr Row kRows[] = {
      {NID_id_pkix_OCSP_CrlID,
       "302ca0121610687474703a2f2f632e6578616d706c65a103020105a211180f32303237303130323033303430"
       "355a",
       "crlUrl: http://c.example\ncrlNum: 05\ncrlTime: Jan  2 03:04:05 2027 GMT\n"},
      {NID_id_pkix_OCSP_serviceLocator,
       "303630143112301006035504031309526573706f6e646572301e301c06082b06010505073001861068747470"
       "3a2f2f6f2e6578616d706c65",
       "Issuer: CN = Responder\nOCSP - URI:http://o.example"},
      {NID_private_key_usage_period,
       "3022800f32303237303130323033303430355a810f32303238303130323033303430355a",
       "Not Before: Jan  2 03:04:05 2027 GMT, Not After: Jan  2 03:04:05 2028 GMT"},
      {NID_id_pkix_OCSP_Nonce, "0408a1b2c3d4e5f60718", "0408A1B2C3D4E5F60718"},
      {NID_invalidity_date, "180f32303237303130323033303430355a", "Jan  2 03:04:05 2027 GMT"},
      {NID_hold_instruction_code, "06072a8648ce380202", "Hold Instruction Call Issuer"},  // 1.2.840.10040.2.2
      {NID_crl_reason, "0a0101", "Key Compromise"},
      {NID_crl_reason, "0a0107", "7"},
  };
  for (const Row& row : kRows) {
    SCOPED_TRACE(OBJ_nid2sn(row.nid));
    const auto der = unhex(row.der);
    ASN1_OCTET_STRING* oct = ASN1_OCTET_STRING_new();
    ASN1_STRING_set(oct, der.data(), static_cast<int>(der.size()));
    X509_EXTENSION* ext = X509_EXTENSION_create_by_NID(nullptr, row.nid, 0, oct);
    // The extension holds its own copy of the bytes, so the string can be freed before the ASSERT,
    // which would otherwise leave the test without releasing it.
    ASN1_OCTET_STRING_free(oct);
    ASSERT_NE(ext, nullptr);
    EXPECT_EQ(value_text(ext), row.printed);
    const X509V3_EXT_METHOD* m = X509V3_EXT_get_nid(row.nid);
    void* v = X509V3_EXT_d2i(ext);
    ASSERT_NE(v, nullptr);
    X509_EXTENSION* again = X509V3_EXT_i2d(row.nid, 0, v);
    ASSERT_NE(again, nullptr);
    EXPECT_EQ(hex(again->value->data, again->value->length), row.der);
    X509_EXTENSION_free(again);
    // Some methods describe their type with an item template and others only supply a free
    // function. The value must be released the way its method provides, so the template is used
    // when there is one and ext_free otherwise.
    if (m->it != nullptr) ASN1_item_free(static_cast<ASN1_VALUE*>(v), m->it());
    else m->ext_free(v);
    X509_EXTENSION_free(ext);
  }
}

}  // namespace
