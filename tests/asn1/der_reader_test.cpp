// tests/asn1/der_reader_test.cpp: the shared identifier-and-length reader (crypto/internal/der.h):
// tag forms, long lengths, the limits, truncation at every byte, and agreement with the
// exported ASN1_get_object, which is built on it.
#include <gtest/gtest.h>

#include <random>
#include <span>
#include <string>
#include <vector>

#include <orvane/asn1.h>
#include <orvane/err.h>

#include "crypto/internal/der.h"

namespace ov::test {
namespace {

using der::Status;

std::vector<uint8_t> unhex(const std::string& h) {
  std::vector<uint8_t> out;
  for (size_t i = 0; i + 1 < h.size(); i += 2)
    out.push_back(static_cast<uint8_t>(std::stoul(h.substr(i, 2), nullptr, 16)));
  return out;
}

struct HeaderCase {
  const char* hex;
  Status status;
  uint8_t cls;
  bool constructed;
  uint32_t tag;
  bool indefinite;
  size_t length;
  size_t header_len;
};

constexpr HeaderCase kHeaders[] = {
    {"0201", Status::kOk, 0x00, false, 2, false, 1, 2},
    {"a103", Status::kOk, 0x80, true, 1, false, 3, 2},
    {"df1e00", Status::kOk, 0xc0, false, 30, false, 0, 3},      // high form of a low tag
    {"1f810000", Status::kOk, 0x00, false, 128, false, 0, 4},   // tag 128, length 0
    {"5f80800100", Status::kOk, 0x40, false, 1, false, 0, 5},   // leading 0x80 groups
    {"bf87ffffff7f00", Status::kOk, 0x80, true, 0x7fffffff, false, 0, 7},
    {"1f8880808000", Status::kMalformed},                       // tag needs 32 bits
    {"3080", Status::kOk, 0x00, true, 16, true, 0, 2},
    {"0480", Status::kMalformed},                               // indefinite primitive
    {"308105", Status::kOk, 0x00, true, 16, false, 5, 3},       // non-minimal length
    {"3084000000010000", Status::kOk, 0x00, true, 16, false, 1, 6},
    {"30847fffffff", Status::kOk, 0x00, true, 16, false, 0x7fffffff, 6},
    {"308480000000", Status::kMalformed},                       // above 2^31 - 1
    {"30850000000001", Status::kMalformed},                     // five length octets
    {"30ff", Status::kMalformed},
    {"", Status::kTruncated},
    {"1f", Status::kTruncated},
    {"1f81", Status::kTruncated},
    {"30", Status::kTruncated},
    {"308201", Status::kTruncated},
};

TEST(DerReader, HeaderCases) {
  for (const HeaderCase& c : kHeaders) {
    SCOPED_TRACE(c.hex);
    const std::vector<uint8_t> in = unhex(c.hex);
    Reader r(in);
    der::Header h;
    ASSERT_EQ(c.status, der::header(&r, &h));
    if (c.status != Status::kOk) {
      EXPECT_EQ(in.size(), r.remaining()) << "a failed read moved the cursor";
      continue;
    }
    EXPECT_EQ(c.cls, h.cls);
    EXPECT_EQ(c.constructed, h.constructed);
    EXPECT_EQ(c.tag, h.tag);
    EXPECT_EQ(c.indefinite, h.indefinite);
    EXPECT_EQ(c.length, h.length);
    EXPECT_EQ(c.header_len, h.header_len);
    EXPECT_EQ(in.size() - c.header_len, r.remaining());
  }
}

// Every proper prefix of a valid header is truncated, never malformed: a stream reader asks
// for more bytes instead of failing.
TEST(DerReader, TruncationAtEveryByte) {
  for (const HeaderCase& c : kHeaders) {
    if (c.status != Status::kOk) continue;
    const std::vector<uint8_t> in = unhex(c.hex);
    for (size_t n = 0; n < c.header_len; ++n) {
      SCOPED_TRACE(std::string(c.hex) + " cut at " + std::to_string(n));
      Reader r(std::span<const uint8_t>(in.data(), n));
      der::Header h;
      EXPECT_EQ(Status::kTruncated, der::header(&r, &h));
      EXPECT_EQ(n, r.remaining());
    }
  }
}

TEST(DerReader, ElementAndEndOfContents) {
  const std::vector<uint8_t> in = unhex("040261623080020101000005050000");
  Reader r(in);
  der::Header h;
  std::span<const uint8_t> content;
  ASSERT_TRUE(der::element(&r, &h, &content));
  EXPECT_EQ((std::vector<uint8_t>{'a', 'b'}), std::vector<uint8_t>(content.begin(), content.end()));
  // Indefinite: the content is everything that follows, and nothing of it is consumed.
  ASSERT_TRUE(der::element(&r, &h, &content));
  EXPECT_TRUE(h.indefinite);
  EXPECT_EQ(r.remaining(), content.size());
  EXPECT_FALSE(der::eoc(&r));
  ASSERT_TRUE(der::element(&r, &h, &content));
  EXPECT_TRUE(der::eoc(&r));
  // A length that runs past the input fails and leaves the cursor where it was.
  const size_t before = r.remaining();
  EXPECT_FALSE(der::element(&r, &h, &content));
  EXPECT_EQ(before, r.remaining());
  const std::vector<uint8_t> one_zero = {0x00};
  Reader z(one_zero);
  EXPECT_FALSE(der::eoc(&z));
  EXPECT_EQ(1u, z.remaining());
}

// ASN1_get_object reports exactly the headers this reader rejects, plus content that does not
// fit; its outputs are the reader's fields.
TEST(DerReader, AgreesWithGetObject) {
  ERR_load_ASN1_strings();
  std::mt19937 rng(7);
  std::vector<std::vector<uint8_t>> inputs;
  for (const HeaderCase& c : kHeaders) inputs.push_back(unhex(c.hex));
  for (int i = 0; i < 20000; ++i) {
    std::vector<uint8_t> v(rng() % 9);
    for (auto& b : v) b = static_cast<uint8_t>(rng() % 4 == 0 ? 0x80 | rng() : rng());
    inputs.push_back(v);
  }
  for (const auto& in : inputs) {
    Reader r(in);
    der::Header h;
    const Status st = der::header(&r, &h);
    const unsigned char* p = in.data();
    long len = -1;
    int tag = -1, aclass = -1;
    const int bits = ASN1_get_object(&p, &len, &tag, &aclass, static_cast<long>(in.size()));
    ERR_clear_error();
    if (st != Status::kOk) {
      ASSERT_EQ(ASN1_HDR_ERROR, bits);
      continue;
    }
    const int expect = (h.constructed ? ASN1_HDR_CONSTRUCTED : 0) |
                       (h.indefinite ? ASN1_HDR_INDEFINITE : 0) |
                       (h.length > r.remaining() ? ASN1_HDR_ERROR : 0);
    ASSERT_EQ(expect, bits);
    EXPECT_EQ(static_cast<long>(h.length), len);
    EXPECT_EQ(static_cast<int>(h.tag), tag);
    EXPECT_EQ(h.cls, aclass);
    EXPECT_EQ(h.header_len, static_cast<size_t>(p - in.data()));
  }
}

}  // namespace
}  // namespace ov::test
