// tests/x509v3/records_test.cpp: the value records decode their DER forms and re-encode them to
// the same bytes; malformed forms fail with an error; GENERAL_NAME_cmp compares each form
// through its own member.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include <orvane/err.h>
#include <orvane/x509v3.h>

namespace {

std::vector<uint8_t> hex(const std::string& h) {
  std::vector<uint8_t> out;
  for (size_t i = 0; i + 1 < h.size(); i += 2) out.push_back(std::stoi(h.substr(i, 2), nullptr, 16));
  return out;
}

// Decodes with the item, re-encodes and compares; returns false if decoding fails.
bool round_trips(const ASN1_ITEM* it, const std::vector<uint8_t>& der) {
  const unsigned char* p = der.data();
  ASN1_VALUE* v = ASN1_item_d2i(nullptr, &p, static_cast<long>(der.size()), it);
  if (v == nullptr) return false;
  EXPECT_EQ(p, der.data() + der.size());
  unsigned char* out = nullptr;
  const int n = ASN1_item_i2d(v, &out, it);
  EXPECT_EQ(std::vector<uint8_t>(out, out + (n > 0 ? n : 0)), der);
  CRYPTO_free(out);
  ASN1_item_free(v, it);
  return true;
}

struct Row {
  const ASN1_ITEM* (*it)();
  const char* der;
  bool ok;
};

// Hand-assembled from the ASN.1 modules of RFC 5280 (section 4.2.1) and RFC 3820.
const Row kRows[] = {
    {BASIC_CONSTRAINTS_it, "3000", true},                          // CA FALSE, no path length
    {BASIC_CONSTRAINTS_it, "30060101ff020100", true},              // CA TRUE, pathlen 0
    {BASIC_CONSTRAINTS_it, "3003020103", true},                    // pathlen 3 only
    {BASIC_CONSTRAINTS_it, "30040101ff", false},                   // truncated
    {AUTHORITY_KEYID_it, "30068004010203ff", true},                // keyid only
    {AUTHORITY_KEYID_it,                                           // keyid, issuer dirName, serial
     "30218004aabbccdda116a41430123110300e06035504030c077465737420636182010a", true},
    {EXTENDED_KEY_USAGE_it, "301406082b0601050507030106082b06010505070302", true},
    {EXTENDED_KEY_USAGE_it, "3000", true},
    {GENERAL_NAMES_it, "3015820b6578616d706c652e636f6d870400000000", false},  // length off
    {GENERAL_NAMES_it, "3013820b6578616d706c652e636f6d87047f000001", true},   // DNS, IP
    {GENERAL_NAMES_it, "30088106612540622e63", true},                         // email
    {GENERAL_NAMES_it, "300a86087572693a782f7920", true},                     // URI
    {GENERAL_NAMES_it, "300588032a0384", false},                               // RID ends mid-arc
    {GENERAL_NAMES_it, "300588032a0304", true},                                // RID 1.2.3.4
    {GENERAL_NAMES_it, "300fa00d06032a0304a0060c0474657374", true},            // otherName
    {GENERAL_NAMES_it, "300aa508a1060c0470617274", true},                      // ediPartyName
    {GENERAL_NAMES_it, "3004a3023000", true},                                  // x400Address
    {GENERAL_NAMES_it, "3002a500", false},                                     // ediParty w/o party
    {PROXY_CERT_INFO_EXTENSION_it, "300f020101300a06082b06010505071501", true},
    {PROXY_CERT_INFO_EXTENSION_it, "300c300a06082b06010505071501", true},
    {PROXY_CERT_INFO_EXTENSION_it, "3003020101", false},  // policy missing
    {PROXY_POLICY_it, "300e06082b0601050507150104026869", true},
};

TEST(X509v3Records, RoundTripAndRejects) {
  for (const Row& r : kRows) {
    SCOPED_TRACE(r.der);
    ERR_clear_error();
    const bool ok = round_trips(r.it(), hex(r.der));
    EXPECT_EQ(ok, r.ok);
    if (!r.ok) EXPECT_NE(ERR_get_error(), 0UL);
  }
}

TEST(X509v3Records, FieldsOfDecodedValues) {
  const auto der = hex("30060101ff020100");
  const unsigned char* p = der.data();
  BASIC_CONSTRAINTS* bc = d2i_BASIC_CONSTRAINTS(nullptr, &p, static_cast<long>(der.size()));
  ASSERT_NE(bc, nullptr);
  EXPECT_NE(bc->ca, 0);
  ASSERT_NE(bc->pathlen, nullptr);
  EXPECT_EQ(ASN1_INTEGER_get(bc->pathlen), 0);
  BASIC_CONSTRAINTS_free(bc);

  const auto ak = hex("30218004aabbccdda116a41430123110300e06035504030c077465737420636182010a");
  p = ak.data();
  AUTHORITY_KEYID* id = d2i_AUTHORITY_KEYID(nullptr, &p, static_cast<long>(ak.size()));
  ASSERT_NE(id, nullptr);
  ASSERT_NE(id->keyid, nullptr);
  EXPECT_EQ(id->keyid->length, 4);
  ASSERT_EQ(sk_GENERAL_NAME_num(id->issuer), 1);
  EXPECT_EQ(sk_GENERAL_NAME_value(id->issuer, 0)->type, GEN_DIRNAME);
  EXPECT_EQ(ASN1_INTEGER_get(id->serial), 10);
  AUTHORITY_KEYID_free(id);
}

GENERAL_NAME* name_of(const char* h) {
  const auto der = hex(h);
  const unsigned char* p = der.data();
  return d2i_GENERAL_NAME(nullptr, &p, static_cast<long>(der.size()));
}

TEST(X509v3Records, GeneralNameCmp) {
  struct Case {
    const char* a;
    const char* b;
    bool equal;
  };
  const Case cases[] = {
      {"820b6578616d706c652e636f6d", "820b6578616d706c652e636f6d", true},
      {"820b6578616d706c652e636f6d", "820b6578616d706c652e636f6e", false},
      {"820b6578616d706c652e636f6d", "860b6578616d706c652e636f6d", false},  // DNS vs URI
      {"87047f000001", "87047f000001", true},
      {"88032a0304", "88032a0304", true},
      {"88032a0304", "88032a0305", false},
      {"a00d06032a0304a0060c0474657374", "a00d06032a0304a0060c0474657374", true},
      {"a00d06032a0304a0060c0474657374", "a00d06032a0305a0060c0474657374", false},
      // EDIPartyName and ORAddress are compared as what they are, not as an ANY.
      {"a508a1060c0470617274", "a508a1060c0470617274", true},
      {"a508a1060c0470617274", "a508a1060c0470617279", false},
      {"a3023000", "a3023000", true},
      {"a3023000", "a508a1060c0470617274", false},
      // Directory names compare through the name rules (PrintableString case ignored).
      {"a411300f310d300b06035504030c0474657374", "a411300f310d300b06035504030c0474657374", true},
      {"a411300f310d300b0603550403130454657374", "a411300f310d300b0603550403130474657374", true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.a) + " / " + c.b);
    GENERAL_NAME* a = name_of(c.a);
    GENERAL_NAME* b = name_of(c.b);
    ASSERT_NE(a, nullptr);
    ASSERT_NE(b, nullptr);
    EXPECT_EQ(GENERAL_NAME_cmp(a, b) == 0, c.equal);
    GENERAL_NAME* d = GENERAL_NAME_dup(a);
    ASSERT_NE(d, nullptr);
    EXPECT_EQ(GENERAL_NAME_cmp(a, d), 0);
    GENERAL_NAME_free(d);
    GENERAL_NAME_free(a);
    GENERAL_NAME_free(b);
  }
  EXPECT_EQ(GENERAL_NAME_cmp(nullptr, nullptr), -1);
  GENERAL_NAME* empty = GENERAL_NAME_new();
  EXPECT_EQ(GENERAL_NAME_cmp(empty, empty), -1);  // no member set
  GENERAL_NAME_free(empty);
}

}  // namespace
