// tests/asn1prim/bool_test.cpp: BOOLEAN as a whole TLV.
#include <vector>

#include <gtest/gtest.h>
#include <orvane/asn1.h>

#include "tests/asn1prim/prim_test_util.h"
#include "tests/support/vectors.h"

namespace {

// The content octet is the low byte of the C int, so 0x1ff and -1 both give 0xff, while 1 stays
// 0x01 and is not turned into the 0xff that DER uses for true.
TEST(Boolean, EncodeLowByte) {
  EXPECT_EQ(i2d_ASN1_BOOLEAN(1, nullptr), 3);
  struct Case {
    int v;
    unsigned char byte;
  };
  constexpr Case kCases[] = {{0, 0x00}, {1, 0x01}, {255, 0xff}, {0x1ff, 0xff}, {-1, 0xff}};
  for (const auto& c : kCases) {
    // The 0xaa fill shows a write past the three-byte TLV, through buf[3].
    unsigned char buf[4] = {0xaa, 0xaa, 0xaa, 0xaa};
    unsigned char* p = buf;
    ASSERT_EQ(i2d_ASN1_BOOLEAN(c.v, &p), 3);
    EXPECT_EQ(p, buf + 3);
    EXPECT_EQ(buf[0], 0x01);
    EXPECT_EQ(buf[1], 0x01);
    EXPECT_EQ(buf[2], c.byte);
    EXPECT_EQ(buf[3], 0xaa);
  }
}

TEST(Boolean, Decode) {
  struct Case {
    std::vector<uint8_t> der;
    int value;  // -1: must fail
    const char* error;
  };
  const Case kCases[] = {
      {{0x01, 0x01, 0xff}, 255, nullptr},
      {{0x01, 0x01, 0x00}, 0, nullptr},
      {{0x01, 0x01, 0x05, 0x00}, 5, nullptr},
      {{0x02, 0x01, 0x01}, -1, "expecting a boolean"},
      {{0x01, 0x02, 0x00, 0x00}, -1, "boolean is wrong length"},
      {{0x01, 0x00}, -1, "boolean is wrong length"},
      {{0x01, 0x01}, -1, "bad object header"},
      {{}, -1, "bad object header"},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.error ? c.error : "ok");
    const unsigned char* p = c.der.data();
    // -7 is neither a value from the table nor the -1 error return, so a failed decode that wrote
    // to out would show.
    int out = -7;
    const int r = d2i_ASN1_BOOLEAN(&out, &p, static_cast<long>(c.der.size()));
    EXPECT_EQ(r, c.value);
    if (c.value < 0) {
      EXPECT_EQ(out, -7);
      EXPECT_EQ(p, c.der.data());
      EXPECT_EQ(ov::test::last_reason(), c.error);
    } else {
      EXPECT_EQ(out, c.value);
      // The third row has a byte after the TLV, so p must stop at the TLV's end, not the input's.
      EXPECT_EQ(p, c.der.data() + 3);
    }
  }
}

}  // namespace
