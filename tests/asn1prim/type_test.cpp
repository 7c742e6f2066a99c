// tests/asn1prim/type_test.cpp: OCTET STRING values in an ASN1_TYPE, alone and as
// SEQUENCE { INTEGER, OCTET STRING }, whose encoding is compared with X.690 DER written out
// by hand.
#include <cstring>
#include <memory>
#include <vector>

#include <gtest/gtest.h>
#include <orvane/asn1.h>

#include "tests/asn1prim/prim_test_util.h"
#include "tests/support/owned.h"
#include "tests/support/vectors.h"

namespace {

using ov::test::bytes_of;
using ov::test::last_reason;

using Type = ov::test::Asn1TypePtr;

TEST(AsnType, OctetString) {
  Type t(ASN1_TYPE_new());
  const unsigned char data[] = {1, 2, 3, 4, 5};
  ASSERT_EQ(ASN1_TYPE_set_octetstring(t.get(), data, 5), 1);
  EXPECT_EQ(ASN1_TYPE_get(t.get()), V_ASN1_OCTET_STRING);
  unsigned char buf[8] = {};
  // The return value is the stored length and not the number of bytes copied, so a caller detects
  // truncation by comparing it with its buffer size.
  EXPECT_EQ(ASN1_TYPE_get_octetstring(t.get(), buf, 3), 5);  // full length, 3 copied
  // The fourth byte still has its initial zero, which proves that nothing was written past the
  // limit of 3.
  EXPECT_EQ(std::vector<uint8_t>(buf, buf + 4), (std::vector<uint8_t>{1, 2, 3, 0}));
  EXPECT_EQ(ASN1_TYPE_get_octetstring(t.get(), buf, 8), 5);
  EXPECT_EQ(std::memcmp(buf, data, 5), 0);
  // A null buffer with size 0 asks for the length alone.
  EXPECT_EQ(ASN1_TYPE_get_octetstring(t.get(), nullptr, 0), 5);
  // The value is a plain OCTET STRING, not a SEQUENCE, so the integer form refuses it.
  EXPECT_EQ(ASN1_TYPE_get_int_octetstring(t.get(), nullptr, buf, 8), -1);
  EXPECT_EQ(last_reason(), "data is wrong");

  Type e(ASN1_TYPE_new());
  EXPECT_EQ(ASN1_TYPE_get_octetstring(e.get(), buf, 8), -1);
  EXPECT_EQ(last_reason(), "data is wrong");

  // The OCTET STRING helpers are those of ASN1_STRING.
  ASN1_OCTET_STRING* a = ASN1_OCTET_STRING_new();
  ASSERT_EQ(ASN1_OCTET_STRING_set(a, data, 5), 1);
  ASN1_OCTET_STRING* b = ASN1_OCTET_STRING_dup(a);
  EXPECT_EQ(ASN1_OCTET_STRING_cmp(a, b), 0);
  ASSERT_EQ(ASN1_OCTET_STRING_set(b, data, 4), 1);
  // b now holds only the first four bytes of a, and the longer value sorts after its own prefix.
  EXPECT_GT(ASN1_OCTET_STRING_cmp(a, b), 0);
  ASN1_OCTET_STRING_free(a);
  ASN1_OCTET_STRING_free(b);
}

TEST(AsnType, IntOctetString) {
  struct Case {
    long num;
    std::vector<uint8_t> data;
    std::vector<uint8_t> der;
  };
  // -5 fits one byte, 0xfb. 128 needs a leading 0x00, because 0x80 alone would mean -128. In the
  // first row the outer length is 3 bytes for the INTEGER plus 5 for the OCTET STRING, which makes
  // 8.
  const Case kCases[] = {
      {-5, {1, 2, 3}, {0x30, 0x08, 0x02, 0x01, 0xfb, 0x04, 0x03, 1, 2, 3}},
      {128, {}, {0x30, 0x06, 0x02, 0x02, 0x00, 0x80, 0x04, 0x00}},
      {0x7fffffff, {0xaa}, {0x30, 0x09, 0x02, 0x04, 0x7f, 0xff, 0xff, 0xff, 0x04, 0x01, 0xaa}},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.num);
    Type t(ASN1_TYPE_new());
    ASSERT_EQ(ASN1_TYPE_set_int_octetstring(t.get(), c.num, c.data.data(),
                                            static_cast<int>(c.data.size())),
              1);
    ASSERT_EQ(t->type, V_ASN1_SEQUENCE);
    EXPECT_EQ(bytes_of(t->value.sequence), c.der);
    long num = 0;
    // Four bytes are enough for the longest data in the table, which has three.
    unsigned char buf[4] = {};
    EXPECT_EQ(ASN1_TYPE_get_int_octetstring(t.get(), &num, buf, 4),
              static_cast<int>(c.data.size()));
    EXPECT_EQ(num, c.num);
    EXPECT_EQ(std::vector<uint8_t>(buf, buf + c.data.size()), c.data);
    // Through the ANY codec and back.
    unsigned char* der = nullptr;
    // With a null output pointer the encoder allocates the buffer, and the test has to free it.
    const int n = i2d_ASN1_TYPE(t.get(), &der);
    ASSERT_GT(n, 0);
    const unsigned char* p = der;
    // The encoding is freed before d is read, so d must hold its own copy of the contents.
    Type d(d2i_ASN1_TYPE(nullptr, &p, n));
    CRYPTO_free(der);
    ASSERT_TRUE(d);
    EXPECT_EQ(ASN1_TYPE_get_int_octetstring(d.get(), &num, nullptr, 0),
              static_cast<int>(c.data.size()));
    EXPECT_EQ(num, c.num);
  }
}

// Malformed SEQUENCE contents are reported, never read past.
TEST(AsnType, IntOctetStringMalformed) {
  // The first row promises 8 content bytes and has 7. In the second the outer length of 9 is
  // right, but one byte is left over after the OCTET STRING. The huge length is 0x7fffffff with a
  // single byte behind it, which would overflow an int if it were added to an offset before the
  // bounds check.
  const std::vector<std::vector<uint8_t>> kBad = {
      {0x30, 0x08, 0x02, 0x01, 0xfb, 0x04, 0x03, 1, 2},           // content cut short
      {0x30, 0x09, 0x02, 0x01, 0xfb, 0x04, 0x03, 1, 2, 3, 0},     // trailing byte
      {0x30, 0x08, 0x02, 0x01, 0xfb, 0x04, 0x04, 1, 2, 3},        // inner length too long
      {0x30, 0x08, 0x04, 0x01, 0xfb, 0x04, 0x03, 1, 2, 3},        // not an INTEGER first
      {0x30, 0x08, 0x02, 0x01, 0xfb, 0x05, 0x03, 1, 2, 3},        // not an OCTET STRING
      {0x30, 0x03, 0x02, 0x01, 0xfb},                             // no OCTET STRING
      {0x31, 0x08, 0x02, 0x01, 0xfb, 0x04, 0x03, 1, 2, 3},        // a SET
      {0x30, 0x80, 0x02, 0x01, 0xfb, 0x04, 0x01, 1, 0x00, 0x00},  // indefinite
      {0x30, 0x84, 0x7f, 0xff, 0xff, 0xff, 0x02},                 // huge length
      {},
  };
  for (const auto& bad : kBad) {
    SCOPED_TRACE(ov::test::to_hex(bad));
    Type t(ASN1_TYPE_new());
    // The raw bytes are stored unparsed, so the errors surface only in the getter. ASN1_TYPE_set
    // hands seq over to t, which is why it is not freed here.
    ASN1_STRING* seq = ASN1_STRING_type_new(V_ASN1_SEQUENCE);
    ASSERT_TRUE(ASN1_STRING_set(seq, bad.data(), static_cast<int>(bad.size())));
    ASN1_TYPE_set(t.get(), V_ASN1_SEQUENCE, seq);
    long num = 0;
    unsigned char buf[8];
    EXPECT_EQ(ASN1_TYPE_get_int_octetstring(t.get(), &num, buf, 8), -1);
    EXPECT_EQ(last_reason(), "data is wrong");
  }
}

}  // namespace
