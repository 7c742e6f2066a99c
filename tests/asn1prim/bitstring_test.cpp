// tests/asn1prim/bitstring_test.cpp: BIT STRING bits, checked against DER made by pyasn1
// (bitstring.txt) and the X.690 8.6 unused-bit rules.
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <orvane/asn1.h>

#include "tests/asn1prim/prim_test_util.h"
#include "tests/support/vectors.h"

namespace {

using ov::test::bytes_of;
using ov::test::Str;

std::vector<uint8_t> der_of(ASN1_BIT_STRING* a) {
  std::vector<uint8_t> out(static_cast<size_t>(i2d_ASN1_BIT_STRING(a, nullptr)));
  unsigned char* p = out.data();
  EXPECT_EQ(i2d_ASN1_BIT_STRING(a, &p), static_cast<int>(out.size()));
  return out;
}

// Bits set one by one (in a shuffled order, with a few set and cleared again on the way)
// encode as the independent encoder writes the same bits.
TEST(BitStringVectors, SetBitMatchesIndependentDer) {
  const auto cases = ov::test::load_vectors("asn1prim/bitstring.txt");
  ASSERT_GT(cases.size(), 30u);
  for (const auto& c : cases) {
    SCOPED_TRACE(c.where());
    std::vector<int> bits;
    std::istringstream in(c.get("Bits"));
    for (std::string w; in >> w;)
      if (w != "none") bits.push_back(std::stoi(w));
    Str a(ASN1_BIT_STRING_new());
    for (auto it = bits.rbegin(); it != bits.rend(); ++it) {
      ASSERT_EQ(ASN1_BIT_STRING_set_bit(a.get(), *it + 3, 1), 1);
      ASSERT_EQ(ASN1_BIT_STRING_set_bit(a.get(), *it, 1), 1);
      ASSERT_EQ(ASN1_BIT_STRING_set_bit(a.get(), *it + 3, 0), 1);
    }
    for (int b : bits) ASSERT_EQ(ASN1_BIT_STRING_set_bit(a.get(), b, 1), 1);
    EXPECT_EQ(ov::test::to_hex(der_of(a.get())), ov::test::to_hex(c.bytes("Der")));
    for (int n = 0; n < 220; ++n) {
      const bool set = std::find(bits.begin(), bits.end(), n) != bits.end();
      EXPECT_EQ(ASN1_BIT_STRING_get_bit(a.get(), n), set ? 1 : 0) << "bit " << n;
    }
    // The decoder gives back the same bits.
    const auto der = c.bytes("Der");
    const unsigned char* p = der.data();
    Str d(d2i_ASN1_BIT_STRING(nullptr, &p, static_cast<long>(der.size())));
    ASSERT_TRUE(d);
    for (int b : bits) EXPECT_EQ(ASN1_BIT_STRING_get_bit(d.get(), b), 1);
  }
}

TEST(BitString, EdgeCases) {
  // 0x80 0x00 without a received count: one data byte, 7 unused bits.
  const unsigned char two[] = {0x80, 0x00};
  Str a(ASN1_BIT_STRING_new());
  ASSERT_TRUE(ASN1_BIT_STRING_set(a.get(), two, 2));
  EXPECT_EQ(ov::test::to_hex(der_of(a.get())), "03020780");

  // Bit 9 of an empty string, then cleared again.
  Str b(ASN1_BIT_STRING_new());
  ASSERT_EQ(ASN1_BIT_STRING_set_bit(b.get(), 9, 1), 1);
  EXPECT_EQ(bytes_of(b.get()), (std::vector<uint8_t>{0x00, 0x40}));
  ASSERT_EQ(ASN1_BIT_STRING_set_bit(b.get(), 9, 0), 1);
  EXPECT_EQ(b->length, 0);
  // Clearing beyond the data changes nothing and succeeds.
  ASSERT_EQ(ASN1_BIT_STRING_set_bit(b.get(), 1000, 0), 1);
  EXPECT_EQ(b->length, 0);
  // Negative bit numbers and null strings are refused, not written before the data.
  EXPECT_EQ(ASN1_BIT_STRING_set_bit(b.get(), -1, 1), 0);
  EXPECT_EQ(ASN1_BIT_STRING_set_bit(b.get(), -9, 0), 0);
  EXPECT_EQ(ASN1_BIT_STRING_get_bit(b.get(), -1), 0);
  EXPECT_EQ(ASN1_BIT_STRING_set_bit(nullptr, 1, 1), 0);
  EXPECT_EQ(ASN1_BIT_STRING_get_bit(nullptr, 1), 0);
}

// A received unused-bit count is dropped by set_bit, so the encoder works it out again.
TEST(BitString, SetBitClearsReceivedCount) {
  const unsigned char der[] = {0x03, 0x03, 0x04, 0xff, 0xf0};  // 12 bits, 4 unused
  const unsigned char* p = der;
  Str a(d2i_ASN1_BIT_STRING(nullptr, &p, sizeof(der)));
  ASSERT_TRUE(a);
  EXPECT_EQ(ov::test::to_hex(der_of(a.get())), "030304fff0");
  ASSERT_EQ(ASN1_BIT_STRING_set_bit(a.get(), 11, 0), 1);
  EXPECT_EQ(a->flags & (ASN1_STRING_FLAG_BITS_LEFT | 0x07), 0);
  EXPECT_EQ(ov::test::to_hex(der_of(a.get())), "030305ffe0");
}

// The content reader: the first byte counts the unused bits (0 to 7, and 0 for an empty
// string); the unused bits are cleared; a content of one byte is an empty string.
TEST(BitString, ContentReader) {
  for (const auto& bad : {std::vector<uint8_t>{0x08, 0xff}, std::vector<uint8_t>{0x09, 0xff},
                          std::vector<uint8_t>{0xff, 0x00}, std::vector<uint8_t>{0x01}}) {
    const unsigned char* q = bad.data();
    EXPECT_EQ(c2i_ASN1_BIT_STRING(nullptr, &q, static_cast<long>(bad.size())), nullptr);
    EXPECT_EQ(ov::test::last_reason(), "invalid bit string bits left");
  }
  const unsigned char c1[] = {0x01, 0xff};
  const unsigned char* p = c1;
  Str a(c2i_ASN1_BIT_STRING(nullptr, &p, 2));
  ASSERT_TRUE(a);
  EXPECT_EQ(a->flags & 0x07, 1);
  EXPECT_EQ(bytes_of(a.get()), std::vector<uint8_t>{0xfe});

  const unsigned char c2[] = {0x00};
  p = c2;
  Str b(c2i_ASN1_BIT_STRING(nullptr, &p, 1));
  ASSERT_TRUE(b);
  EXPECT_EQ(b->length, 0);
  p = c2;
  EXPECT_EQ(c2i_ASN1_BIT_STRING(nullptr, &p, 0), nullptr);
  EXPECT_EQ(ov::test::last_reason(), "string too short");
}

}  // namespace
