// tests/asn1prim/strtable_test.cpp: the per-attribute string table, the default mask and
// conversion by attribute. Each test restores the process-wide state it changes.
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <orvane/asn1.h>
#include <orvane/obj_mac.h>

#include "tests/asn1prim/prim_test_util.h"
#include "tests/support/vectors.h"

namespace {

using ov::test::last_reason;
using ov::test::Str;
using ov::test::text_of;

// Looks records up by NID, converts text under a record's size limits and type mask, and changes
// the default mask and the table at run time. Conversions go through by_nid, whose result is an
// owning Str, so a refusal shows as a null Str with its reason left on the error queue. The
// default mask and added records outlive a test, so TearDown sets the mask to all ones and drops
// the additions. Cleanup keeps built-in records, so a test that edits one must put its fields back
// itself.
class StringTable : public ::testing::Test {
 protected:
  void TearDown() override {
    ASN1_STRING_set_default_mask(0xffffffffUL);
    ASN1_STRING_TABLE_cleanup();
  }
};

// The length of -1 makes the library measure the text up to its zero byte, so text with an
// embedded zero cannot be passed through here.
Str by_nid(const char* text, int nid, int inform = CHARFORM_ASCII) {
  return Str(ASN1_STRING_set_by_NID(nullptr, reinterpret_cast<const unsigned char*>(text), -1,
                                    inform, nid));
}

TEST_F(StringTable, BuiltInRecords) {
  struct Row {
    int nid;
    long min, max;
    unsigned long mask, flags;
  };
  // A size of -1 means no limit on that side. The mask is a sum of type bits: 0x2806 is 0x2000 +
  // 0x800 + 0x4 + 0x2, while a row such as 14 permits a single type and carries flag 0x02, which
  // exempts it from the default mask.
  constexpr Row kRows[] = {
      {13, 1, 64, 0x2806, 0},        {14, 2, 2, 0x2, 0x02},      {15, 1, 128, 0x2806, 0},
      {16, 1, 128, 0x2806, 0},       {17, 1, 64, 0x2806, 0},     {18, 1, 64, 0x2806, 0},
      {48, 1, 128, 0x10, 0x02},      {49, 1, -1, 0x2816, 0},     {54, 1, -1, 0x2816, 0},
      {55, 1, -1, 0x2806, 0},        {99, 1, 32768, 0x2806, 0},  {100, 1, 32768, 0x2806, 0},
      {101, 1, 32768, 0x2806, 0},    {105, 1, 64, 0x2, 0x02},    {156, -1, -1, 0x800, 0x02},
      {173, 1, 32768, 0x2806, 0},    {174, -1, -1, 0x2, 0x02},   {391, 1, -1, 0x10, 0x02},
      {417, -1, -1, 0x800, 0x02},
  };
  for (const auto& r : kRows) {
    const ASN1_STRING_TABLE* t = ASN1_STRING_TABLE_get(r.nid);
    ASSERT_NE(t, nullptr) << r.nid;
    EXPECT_EQ(t->nid, r.nid);
    EXPECT_EQ(t->minsize, r.min) << r.nid;
    EXPECT_EQ(t->maxsize, r.max) << r.nid;
    EXPECT_EQ(t->mask, r.mask) << r.nid;
    EXPECT_EQ(t->flags, r.flags) << r.nid;
  }
  // Near misses around the listed numbers: 12 and 19 border 13 to 18, 50 follows 49, and 392
  // follows 391. A lookup that settled for the nearest record would fail here.
  for (int nid : {0, 1, 12, 19, 50, 392, 100000, -1}) EXPECT_EQ(ASN1_STRING_TABLE_get(nid), nullptr);
}

TEST_F(StringTable, ConvertByAttribute) {
  Str c = by_nid("US", NID_countryName);
  ASSERT_TRUE(c);
  EXPECT_EQ(c->type, V_ASN1_PRINTABLESTRING);
  // This record has both limits at 2, so three characters break the maximum and one breaks the
  // minimum. The error data names the limit, not the length offered.
  EXPECT_FALSE(by_nid("USA", NID_countryName));
  std::string data;
  EXPECT_EQ(last_reason(&data), "string too long");
  EXPECT_EQ(data, "maxsize=2");
  EXPECT_FALSE(by_nid("U", NID_countryName));
  EXPECT_EQ(last_reason(&data), "string too short");
  EXPECT_EQ(data, "minsize=2");

  Str cn = by_nid("Test", NID_commonName);
  ASSERT_TRUE(cn);
  EXPECT_EQ(cn->type, V_ASN1_PRINTABLESTRING);
  Str e = by_nid("a@example.com", NID_pkcs9_emailAddress);
  ASSERT_TRUE(e);
  // The @ sign is outside the PrintableString character set, so IA5String is needed.
  EXPECT_EQ(e->type, V_ASN1_IA5STRING);
  // An attribute without a record: directory-string types, no size limits.
  Str o = by_nid("a&b", NID_description);
  ASSERT_TRUE(o);
  // The & is not a PrintableString character, so that candidate drops out and T61String is taken.
  EXPECT_EQ(o->type, V_ASN1_T61STRING);
  Str f = by_nid("Key", NID_friendlyName);
  ASSERT_TRUE(f);
  EXPECT_EQ(f->type, V_ASN1_BMPSTRING);
  // BMPString stores two bytes a character, so three letters give 6.
  EXPECT_EQ(f->length, 6);

  // The caller's slot receives the string.
  ASN1_STRING* slot = nullptr;
  // EXPECT_EQ takes its operands by reference, so slot is compared after the call has filled it.
  // The test owns that string and frees it by hand.
  EXPECT_EQ(ASN1_STRING_set_by_NID(&slot, reinterpret_cast<const unsigned char*>("x"), 1,
                                   CHARFORM_ASCII, NID_commonName),
            slot);
  ASSERT_NE(slot, nullptr);
  ASN1_STRING_free(slot);
}

TEST_F(StringTable, DefaultMaskRestrictsUnlessNoMask) {
  ASSERT_EQ(ASN1_STRING_set_default_mask_asc("utf8only"), 1);
  EXPECT_EQ(ASN1_STRING_get_default_mask(), 0x2000UL);
  Str cn = by_nid("Test", NID_commonName);
  ASSERT_TRUE(cn);
  // 0x2806 & 0x2000 leaves only the UTF8String bit, although the text would fit PrintableString.
  EXPECT_EQ(cn->type, V_ASN1_UTF8STRING);
  Str c = by_nid("US", NID_countryName);  // STABLE_NO_MASK
  ASSERT_TRUE(c);
  // With the default mask applied, 0x2 & 0x2000 would be 0 and no type would remain.
  EXPECT_EQ(c->type, V_ASN1_PRINTABLESTRING);
  ASSERT_EQ(ASN1_STRING_set_default_mask_asc("nombstr"), 1);
  // The nombstr mask clears 0x2800, so 0x2806 shrinks to 0x6. The accented letter is not
  // printable, which leaves T61String, and five UTF-8 bytes become three single-byte characters.
  Str x = by_nid("\xc3\xa9t\xc3\xa9", NID_commonName, CHARFORM_UTF8);
  ASSERT_TRUE(x);
  EXPECT_EQ(x->type, V_ASN1_T61STRING);
  EXPECT_EQ(text_of(x.get()), "\xe9t\xe9");
}

TEST_F(StringTable, DefaultMaskText) {
  struct Case {
    const char* text;
    int ok;
    unsigned long mask;
  };
  // The number follows C's base prefixes: 010 is octal 8, 0x800 is hexadecimal and 2050 is
  // decimal, while 09 fails because 9 is no octal digit. Blanks, signs and trailing characters are
  // refused, and names must match exactly, case included.
  constexpr Case kCases[] = {
      {"nombstr", 1, 0xffffd7ffUL}, {"pkix", 1, 0xfffffffbUL},  {"utf8only", 1, 0x2000},
      {"default", 1, 0xffffffffUL}, {"MASK:0x800", 1, 0x800},    {"MASK:010", 1, 8},
      {"MASK:2050", 1, 2050},       {"MASK:0", 1, 0},            {"MASK:", 0, 0},
      {"MASK:12x", 0, 0},           {"MASK: 12", 0, 0},          {"MASK:-1", 0, 0},
      {"MASK:0x", 0, 0},            {"MASK:09", 0, 0},           {"Default", 0, 0},
      {"", 0, 0},                   {"pkix ", 0, 0},
  };
  for (const auto& c : kCases) {
    // A value that no row sets, so a refused text can be seen to leave the mask alone.
    ASN1_STRING_set_default_mask(0x1234);
    EXPECT_EQ(ASN1_STRING_set_default_mask_asc(c.text), c.ok) << c.text;
    EXPECT_EQ(ASN1_STRING_get_default_mask(), c.ok ? c.mask : 0x1234UL) << c.text;
  }
  EXPECT_EQ(ASN1_STRING_set_default_mask_asc(nullptr), 0);
}

TEST_F(StringTable, AddAndUpdate) {
  constexpr int kNid = 90001;
  ASSERT_EQ(ASN1_STRING_TABLE_add(kNid, 2, 4, B_ASN1_IA5STRING, 0), 1);
  // The lower number goes in second, so lookup must work whatever the order of insertion.
  ASSERT_EQ(ASN1_STRING_TABLE_add(90000, -1, -1, B_ASN1_BMPSTRING, 0), 1);
  const ASN1_STRING_TABLE* t = ASN1_STRING_TABLE_get(kNid);
  ASSERT_NE(t, nullptr);
  EXPECT_EQ(t->minsize, 2);
  EXPECT_EQ(t->maxsize, 4);
  // The caller passed flags 0; the add call sets this bit itself for a record it allocates.
  EXPECT_EQ(t->flags, static_cast<unsigned long>(STABLE_FLAGS_MALLOC));
  ASSERT_NE(ASN1_STRING_TABLE_get(90000), nullptr);
  EXPECT_EQ(ASN1_STRING_TABLE_get(90000)->mask, static_cast<unsigned long>(B_ASN1_BMPSTRING));
  Str s = by_nid("a@b", kNid);
  ASSERT_TRUE(s);
  EXPECT_EQ(s->type, V_ASN1_IA5STRING);
  EXPECT_FALSE(by_nid("a@bcd", kNid));
  ERR_clear_error();

  // -1 keeps the sizes; the mask is always replaced; the allocation bit stays.
  ASSERT_EQ(ASN1_STRING_TABLE_add(kNid, -1, 8, B_ASN1_UTF8STRING, STABLE_NO_MASK), 1);
  // The update keeps the record's address, which is why the reads through t below see the new
  // values.
  EXPECT_EQ(ASN1_STRING_TABLE_get(kNid), t);
  EXPECT_EQ(t->minsize, 2);
  EXPECT_EQ(t->maxsize, 8);
  EXPECT_EQ(t->mask, static_cast<unsigned long>(B_ASN1_UTF8STRING));
  EXPECT_EQ(t->flags, static_cast<unsigned long>(STABLE_FLAGS_MALLOC | STABLE_NO_MASK));

  // A built-in record is updated in place and never marked as allocated.
  ASN1_STRING_TABLE* cn = ASN1_STRING_TABLE_get(NID_commonName);
  // A copy of the whole record, written back before cleanup, since the edits would otherwise reach
  // later tests.
  const ASN1_STRING_TABLE saved = *cn;
  ASSERT_EQ(ASN1_STRING_TABLE_add(NID_commonName, -1, 3, B_ASN1_PRINTABLESTRING,
                                  STABLE_FLAGS_MALLOC),
            1);
  EXPECT_EQ(ASN1_STRING_TABLE_get(NID_commonName), cn);
  EXPECT_EQ(cn->maxsize, 3);
  EXPECT_EQ(cn->flags & STABLE_FLAGS_MALLOC, 0u);
  EXPECT_FALSE(by_nid("Four", NID_commonName));
  ERR_clear_error();
  *cn = saved;

  ASN1_STRING_TABLE_cleanup();
  // The record behind t has left the table, so t must not be read from here on.
  EXPECT_EQ(ASN1_STRING_TABLE_get(kNid), nullptr);
  EXPECT_NE(ASN1_STRING_TABLE_get(NID_commonName), nullptr);
  ASN1_STRING_TABLE_cleanup();  // twice is harmless
}

}  // namespace
