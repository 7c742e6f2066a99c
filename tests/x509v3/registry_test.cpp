// tests/x509v3/registry_test.cpp: the policy records, the registry lookups (built-in table
// order, run-time additions, aliases) and finding or adding extensions in a list.
// SPDX-License-Identifier: Apache-2.0
#include <gtest/gtest.h>

#include <orvane/err.h>
#include <orvane/objects.h>
#include <orvane/x509v3.h>

#include <string>
#include <vector>

#include "tests/support/err_queue.h"

namespace {

using ov::test::ErrQueueTest;

// Feeds hand-written DER and configuration text through the extension code and checks the records,
// bytes and queued errors that come out. unhex turns written DER into decoder input, while hex and
// der_hex turn encoder output back into text that can be compared with a literal. Tests that add
// to the method registry call X509V3_EXT_cleanup before they end, because the added entries would
// otherwise stay visible to later lookups. Decoded values and built lists belong to the test,
// which frees them itself.
std::vector<uint8_t> unhex(const std::string& h) {
  std::vector<uint8_t> out;
  for (size_t i = 0; i + 1 < h.size(); i += 2) out.push_back(std::stoi(h.substr(i, 2), nullptr, 16));
  return out;
}

// Writes the high nibble first, so the byte 0xab becomes "ab"; an n of zero or less gives an empty
// string.
std::string hex(const unsigned char* p, int n) {
  static const char* k = "0123456789abcdef";
  std::string s;
  for (int i = 0; i < n; ++i) {
    s += k[p[i] >> 4];
    s += k[p[i] & 15];
  }
  return s;
}

template <typename T>
std::string der_hex(T* v, int (*i2d)(T*, unsigned char**)) {
  // Starting from null makes i2d allocate the buffer and store its address here, which is why it
  // is released with CRYPTO_free. When encoding fails, n is not positive and the result is an
  // empty string, so a comparison with real DER text fails.
  unsigned char* der = nullptr;
  const int n = i2d(v, &der);
  std::string s = n > 0 ? hex(der, n) : "";
  CRYPTO_free(der);
  return s;
}

class PolicyRecords : public ErrQueueTest {};

// anyPolicy with a CPS pointer and a user notice (notice reference "Org" 1, 2 and text "hi").
constexpr const char* kPolicies =
    "3041303f0604551d20003037301406082b060105050702011608687474703a2f2f78301f06082b0601050507"
    "02023013300d16034f726730060201010201020c026869";

TEST_F(PolicyRecords, QualifiersAreChosenByTheirIdentifier) {
  const auto der = unhex(kPolicies);
  // The decoder advances p past what it reads, so it gets a cursor of its own and der keeps the
  // buffer.
  const unsigned char* p = der.data();
  CERTIFICATEPOLICIES* pol = d2i_CERTIFICATEPOLICIES(nullptr, &p, static_cast<long>(der.size()));
  ASSERT_NE(pol, nullptr);
  ASSERT_EQ(sk_POLICYINFO_num(pol), 1);
  POLICYINFO* pi = sk_POLICYINFO_value(pol, 0);
  EXPECT_EQ(OBJ_obj2nid(pi->policyid), NID_any_policy);
  ASSERT_EQ(sk_POLICYQUALINFO_num(pi->qualifiers), 2);
  POLICYQUALINFO* cps = sk_POLICYQUALINFO_value(pi->qualifiers, 0);
  EXPECT_EQ(OBJ_obj2nid(cps->pqualid), NID_id_qt_cps);
  EXPECT_EQ(std::string(reinterpret_cast<char*>(cps->d.cpsuri->data), cps->d.cpsuri->length),
            "http://x");
  POLICYQUALINFO* un = sk_POLICYQUALINFO_value(pi->qualifiers, 1);
  // This must hold before d.usernotice is read, because the identifier decides which member of d
  // is the valid one.
  ASSERT_EQ(OBJ_obj2nid(un->pqualid), NID_id_qt_unotice);
  ASSERT_NE(un->d.usernotice->noticeref, nullptr);
  EXPECT_EQ(sk_num(un->d.usernotice->noticeref->noticenos), 2);
  EXPECT_EQ(un->d.usernotice->exptext->type, V_ASN1_UTF8STRING);
  // Re-encoding to the same text shows that both qualifiers keep their order and their string
  // types.
  EXPECT_EQ(der_hex(pol, i2d_CERTIFICATEPOLICIES), kPolicies);
  CERTIFICATEPOLICIES_free(pol);
}

TEST_F(PolicyRecords, UnknownQualifierKeptAsAny) {
  // qualifier 1.2.3 with an INTEGER value
  const auto der = unhex("301330110604551d20003009300706022a03020105");
  const unsigned char* p = der.data();
  POLICYINFO* pi = nullptr;
  CERTIFICATEPOLICIES* pol = d2i_CERTIFICATEPOLICIES(nullptr, &p, static_cast<long>(der.size()));
  ASSERT_NE(pol, nullptr);
  pi = sk_POLICYINFO_value(pol, 0);
  POLICYQUALINFO* q = sk_POLICYQUALINFO_value(pi->qualifiers, 0);
  // The identifier 1.2.3 matches neither known qualifier, so the value goes to d.other with its
  // own type; the bytes 020105 are an INTEGER holding 5.
  EXPECT_EQ(q->d.other->type, V_ASN1_INTEGER);
  CERTIFICATEPOLICIES_free(pol);
}

TEST_F(PolicyRecords, ConstraintsAndMappingsAreTagged) {
  POLICY_CONSTRAINTS* pc = POLICY_CONSTRAINTS_new();
  // Only this member is set. The other stays null, must be left out of the encoding and must still
  // be null after decoding.
  pc->requireExplicitPolicy = ASN1_INTEGER_new();
  ASN1_INTEGER_set(pc->requireExplicitPolicy, 0);
  X509_EXTENSION* ext = X509V3_EXT_i2d(NID_policy_constraints, 1, pc);
  ASSERT_NE(ext, nullptr);
  // 30 03 opens a three-byte SEQUENCE, and 80 01 00 is context tag 0, length 1, value 0. The tag
  // replaces the usual INTEGER tag 02, and it alone tells this member from inhibitPolicyMapping.
  EXPECT_EQ(hex(ext->value->data, ext->value->length), "3003800100");
  EXPECT_EQ(X509_EXTENSION_get_critical(ext), 1);
  // Decoding builds a second object independent of pc, so both are freed.
  auto* back = static_cast<POLICY_CONSTRAINTS*>(X509V3_EXT_d2i(ext));
  ASSERT_NE(back, nullptr);
  EXPECT_EQ(back->inhibitPolicyMapping, nullptr);
  EXPECT_EQ(ASN1_INTEGER_get(back->requireExplicitPolicy), 0);
  POLICY_CONSTRAINTS_free(back);
  POLICY_CONSTRAINTS_free(pc);
  X509_EXTENSION_free(ext);
}

class Registry : public ErrQueueTest {};

TEST_F(Registry, LookupByNid) {
  for (int nid : {NID_certificate_policies, NID_policy_mappings, NID_policy_constraints,
                  NID_inhibit_any_policy, NID_crl_number}) {
    const X509V3_EXT_METHOD* m = X509V3_EXT_get_nid(nid);
    ASSERT_NE(m, nullptr) << nid;
    EXPECT_EQ(m->ext_nid, nid);
  }
  // A negative nid, the undefined nid and a real object that is not an extension must give null,
  // not a neighbouring entry.
  EXPECT_EQ(X509V3_EXT_get_nid(-1), nullptr);
  EXPECT_EQ(X509V3_EXT_get_nid(NID_undef), nullptr);
  EXPECT_EQ(X509V3_EXT_get_nid(NID_commonName), nullptr);
}

TEST_F(Registry, AliasAndCleanup) {
  // The first argument is the new nid and the second the registered method to copy. The copy keeps
  // the same item but carries the dynamic flag, which marks it as allocated by the registry.
  EXPECT_EQ(X509V3_EXT_add_alias(NID_commonName, NID_crl_number), 1);
  const X509V3_EXT_METHOD* m = X509V3_EXT_get_nid(NID_commonName);
  ASSERT_NE(m, nullptr);
  EXPECT_EQ(m->ext_flags & X509V3_EXT_DYNAMIC, X509V3_EXT_DYNAMIC);
  EXPECT_EQ(m->it, X509V3_EXT_get_nid(NID_crl_number)->it);
  // NID_countryName has no method to copy from, so the call fails even though the target nid is
  // already registered.
  EXPECT_EQ(X509V3_EXT_add_alias(NID_commonName, NID_countryName), 0);
  ov::test::expect_error(ERR_LIB_X509V3, X509V3_F_X509V3_EXT_ADD_ALIAS,
                         X509V3_R_EXTENSION_NOT_FOUND);
  X509V3_EXT_cleanup();
  EXPECT_EQ(X509V3_EXT_get_nid(NID_commonName), nullptr);
}

// Methods added at run time are found by nid whatever their order; the list form stops at -1.
TEST_F(Registry, RunTimeMethods) {
  // Static storage keeps these records alive for as long as the registry points at them; the
  // lookups below return these very addresses, not copies.
  static X509V3_EXT_METHOD methods[3] = {};
  methods[0] = *X509V3_EXT_get_nid(NID_netscape_comment);
  methods[0].ext_nid = NID_title;
  methods[1] = *X509V3_EXT_get_nid(NID_netscape_comment);
  methods[1].ext_nid = NID_commonName;
  // The terminator: the list is read up to the entry whose nid is -1.
  methods[2].ext_nid = -1;
  ASSERT_EQ(X509V3_EXT_add_list(methods), 1);
  EXPECT_EQ(X509V3_EXT_get_nid(NID_title), &methods[0]);
  EXPECT_EQ(X509V3_EXT_get_nid(NID_commonName), &methods[1]);
  EXPECT_EQ(X509V3_EXT_get_nid(NID_surname), nullptr);
  // the new name now works from configuration text
  X509_EXTENSION* ext = X509V3_EXT_nconf(nullptr, nullptr, "title", "hello");
  ASSERT_NE(ext, nullptr);
  // The copied method still encodes an IA5String: tag 16, length 05, then the five letters of
  // "hello".
  EXPECT_EQ(hex(ext->value->data, ext->value->length), "160568656c6c6f");
  X509_EXTENSION_free(ext);
  X509V3_EXT_cleanup();  // caller-owned records stay; the list goes
  EXPECT_EQ(X509V3_EXT_get_nid(NID_title), nullptr);
}

// The caller owns the result. Adding it to a list stores an encoding, so the same integer can be
// added repeatedly and is still freed by the caller.
ASN1_INTEGER* integer(long v) {
  ASN1_INTEGER* a = ASN1_INTEGER_new();
  ASN1_INTEGER_set(a, v);
  return a;
}

// The stack holds untyped pointers, so the lambda casts each element back before freeing it; the
// stack itself goes too.
void free_exts(PTR_STACK* l) {
  sk_pop_free(l, [](void* e) { X509_EXTENSION_free(static_cast<X509_EXTENSION*>(e)); });
}

TEST_F(Registry, AddByValueOperations) {
  // The list starts as null and the first successful add creates it, which is why its address is
  // passed.
  PTR_STACK* exts = nullptr;
  ASN1_INTEGER* one = integer(1);
  ASN1_INTEGER* two = integer(2);
  EXPECT_EQ(X509V3_add1_i2d(&exts, NID_crl_number, one, 0, X509V3_ADD_DEFAULT), 1);
  // The default operation refuses a nid that is already present, so the list still holds the value
  // 1.
  EXPECT_EQ(X509V3_add1_i2d(&exts, NID_crl_number, two, 0, X509V3_ADD_DEFAULT), 0);
  ov::test::expect_error(ERR_LIB_X509V3, X509V3_F_X509V3_ADD1_I2D, X509V3_R_EXTENSION_EXISTS);
  // Reports success without adding anything: an existing entry is enough.
  EXPECT_EQ(X509V3_add1_i2d(&exts, NID_crl_number, two, 0, X509V3_ADD_KEEP_EXISTING), 1);
  // Replaces the value and the critical flag together, in place of the old entry, so the count
  // below is still 1.
  EXPECT_EQ(X509V3_add1_i2d(&exts, NID_crl_number, two, 1, X509V3_ADD_REPLACE), 1);
  ASSERT_EQ(sk_num(exts), 1);
  int crit = 0;
  auto* got = static_cast<ASN1_INTEGER*>(X509V3_get_d2i(exts, NID_crl_number, &crit, nullptr));
  ASSERT_NE(got, nullptr);
  EXPECT_EQ(ASN1_INTEGER_get(got), 2);
  EXPECT_EQ(crit, 1);
  ASN1_INTEGER_free(got);
  // Unlike plain replace, this operation needs an entry to replace, and there is no delta CRL
  // extension in the list.
  EXPECT_EQ(X509V3_add1_i2d(&exts, NID_delta_crl, one, 0, X509V3_ADD_REPLACE_EXISTING), 0);
  ov::test::expect_error(ERR_LIB_X509V3, X509V3_F_X509V3_ADD1_I2D, X509V3_R_EXTENSION_NOT_FOUND);
  // The silent flag suppresses only the queued error; the return value still reports the failure.
  EXPECT_EQ(X509V3_add1_i2d(&exts, NID_delta_crl, one, 0,
                            X509V3_ADD_REPLACE_EXISTING | X509V3_ADD_SILENT), 0);
  EXPECT_EQ(ERR_peek_error(), 0u);
  // A second one by appending: the lookup without idx then refuses with crit -2.
  EXPECT_EQ(X509V3_add1_i2d(&exts, NID_crl_number, one, 0, X509V3_ADD_APPEND), 1);
  EXPECT_EQ(X509V3_get_d2i(exts, NID_crl_number, &crit, nullptr), nullptr);
  EXPECT_EQ(crit, -2);
  // With idx given, the search starts after that position, so -1 means from the beginning. The
  // list is now 2 then 1, and successive calls stop at index 0, then 1, then run off the end.
  int idx = -1;
  got = static_cast<ASN1_INTEGER*>(X509V3_get_d2i(exts, NID_crl_number, &crit, &idx));
  EXPECT_EQ(idx, 0);
  ASN1_INTEGER_free(got);
  got = static_cast<ASN1_INTEGER*>(X509V3_get_d2i(exts, NID_crl_number, &crit, &idx));
  EXPECT_EQ(idx, 1);
  EXPECT_EQ(ASN1_INTEGER_get(got), 1);
  ASN1_INTEGER_free(got);
  // At the end of the list idx returns to -1 and crit becomes -1, meaning not found, as opposed to
  // -2 for more than one match.
  EXPECT_EQ(X509V3_get_d2i(exts, NID_crl_number, &crit, &idx), nullptr);
  EXPECT_EQ(idx, -1);
  EXPECT_EQ(crit, -1);
  // Delete needs no value, hence the null. It removes a single match, so one of the two CRL number
  // entries remains.
  EXPECT_EQ(X509V3_add1_i2d(&exts, NID_crl_number, nullptr, 0, X509V3_ADD_DELETE), 1);
  EXPECT_EQ(sk_num(exts), 1);
  EXPECT_EQ(X509V3_add1_i2d(&exts, NID_delta_crl, nullptr, 0, X509V3_ADD_DELETE), 0);
  ov::test::expect_error(ERR_LIB_X509V3, X509V3_F_X509V3_ADD1_I2D, X509V3_R_EXTENSION_NOT_FOUND);
  free_exts(exts);
  ASN1_INTEGER_free(one);
  ASN1_INTEGER_free(two);
}

}  // namespace
