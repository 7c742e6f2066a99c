// tests/objects/oid_vectors_test.cpp: identifier encodings against an independent encoder
// (pyasn1, tests/data/objects/oid_der.txt): text to content octets, DER in and out, and back.
// SPDX-License-Identifier: Apache-2.0
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include <orvane/asn1.h>
#include <orvane/err.h>
#include <orvane/objects.h>

#include "tests/support/vectors.h"

namespace {

// Each vector pairs a dotted text with its complete DER, and the loop runs it through the codec in
// both directions. The text is encoded twice, first with a null buffer to learn the length and
// then into a vector of that size. The DER is decoded, printed as digits and encoded again, and
// must come back unchanged. Errors are checked once after the loop, so no successful call may
// leave one queued.
TEST(OidVectors, MatchIndependentEncoder) {
  const auto cases = ov::test::load_vectors("objects/oid_der.txt");
  ASSERT_GT(cases.size(), 300u);
  for (const auto& c : cases) {
    SCOPED_TRACE(c.where());
    const std::string dotted = c.get("Dotted");
    const std::vector<uint8_t> der = c.bytes("DER");
    ASSERT_GE(der.size(), 2u);

    // Text to content octets.
    const int n = a2d_ASN1_OBJECT(nullptr, 0, dotted.c_str(), -1);
    ASSERT_GT(n, 0);
    ASSERT_LE(static_cast<size_t>(n), der.size());
    std::vector<uint8_t> content(static_cast<size_t>(n));
    ASSERT_EQ(n, a2d_ASN1_OBJECT(content.data(), n, dotted.c_str(), -1));
    // The content octets are the last n bytes, whatever the header's size: 06 03 55 04 03 gives n
    // = 3 and 55 04 03.
    const std::vector<uint8_t> want(der.end() - n, der.end());
    EXPECT_EQ(ov::test::to_hex(want), ov::test::to_hex(content));

    // DER in, text out, DER out.
    const unsigned char* p = der.data();
    ASN1_OBJECT* o = d2i_ASN1_OBJECT(nullptr, &p, static_cast<long>(der.size()));
    ASSERT_NE(nullptr, o);
    EXPECT_EQ(der.data() + der.size(), p);
    char buf[256];
    EXPECT_EQ(static_cast<int>(dotted.size()), OBJ_obj2txt(buf, sizeof(buf), o, 1));
    EXPECT_EQ(dotted, buf);
    std::vector<uint8_t> out(static_cast<size_t>(i2d_ASN1_OBJECT(o, nullptr)));
    unsigned char* q = out.data();
    EXPECT_EQ(static_cast<int>(der.size()), i2d_ASN1_OBJECT(o, &q));
    EXPECT_EQ(ov::test::to_hex(der), ov::test::to_hex(out));
    ASN1_OBJECT_free(o);
  }
  EXPECT_EQ(0u, ERR_peek_error());
}

}  // namespace
