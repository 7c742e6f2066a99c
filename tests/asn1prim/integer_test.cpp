// tests/asn1prim/integer_test.cpp: INTEGER and ENUMERATED values: C integers and BIGNUMs in and
// out, checked against DER made by pyasn1 (integer.txt) and the X.690 8.3 edge cases.
#include <climits>
#include <cstring>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <orvane/asn1.h>
#include <orvane/bn.h>

#include "tests/asn1prim/prim_test_util.h"
#include "tests/support/owned.h"
#include "tests/support/vectors.h"

namespace {

using ov::test::bytes_of;
using ov::test::last_reason;
using ov::test::Str;

using Bn = ov::test::BnPtr;

// BN_hex2bn allocates the number because b starts as null, and it accepts a leading minus sign. It
// returns 0 on failure; otherwise the result passes to the owning pointer.
Bn bn_from_hex(const std::string& hex) {
  BIGNUM* b = nullptr;
  if (BN_hex2bn(&b, hex.c_str()) == 0) return nullptr;
  return Bn(b);
}

// The value as a signed 64-bit integer when it fits.
bool to_i64(const std::string& hex, int64_t* out) {
  const bool neg = hex[0] == '-';
  const std::string mag = neg ? hex.substr(1) : hex;
  // More than 16 hex digits cannot fit in 64 bits, and stoull would throw on them. The test counts
  // digits, so a small value padded with zeros is refused too. On refusal *out is left unwritten.
  if (mag.size() > 16) return false;
  const uint64_t m = std::stoull(mag, nullptr, 16);
  if (!neg && m > static_cast<uint64_t>(INT64_MAX)) return false;
  // The negative range reaches one further than the positive. For "-8000000000000000" m is 2^63,
  // which passes here, and the unsigned 0 - m then converts to INT64_MIN without signed overflow.
  if (neg && m > static_cast<uint64_t>(INT64_MAX) + 1) return false;
  *out = neg ? static_cast<int64_t>(0 - m) : static_cast<int64_t>(m);
  return true;
}

// Encodes in two passes: a null output pointer asks for the size, then the second call writes. The
// encoder advances p, so out.data() must not be used as the cursor itself. Both calls must report
// the same length.
std::vector<uint8_t> der_of(ASN1_STRING* a, bool enumerated) {
  const int n = enumerated ? i2d_ASN1_ENUMERATED(a, nullptr) : i2d_ASN1_INTEGER(a, nullptr);
  std::vector<uint8_t> out(n > 0 ? static_cast<size_t>(n) : 0);
  unsigned char* p = out.data();
  const int m = enumerated ? i2d_ASN1_ENUMERATED(a, &p) : i2d_ASN1_INTEGER(a, &p);
  EXPECT_EQ(m, n);
  return out;
}

// Every value both ways: BIGNUM to value to DER, DER to value to BIGNUM, and through the C
// integer setters and getters where the value fits.
TEST(IntegerVectors, MatchIndependentDer) {
  const auto cases = ov::test::load_vectors("asn1prim/integer.txt");
  // Guards against a vector file that loads few or no cases, which would let the loop pass without
  // testing much.
  ASSERT_GT(cases.size(), 100u);
  for (const auto& c : cases) {
    SCOPED_TRACE(c.where());
    const bool en = c.group == "Enumerated";
    const std::string hex = c.get("Value");
    const auto der = c.bytes("Der");
    Bn bn = bn_from_hex(hex);
    ASSERT_TRUE(bn);

    Str a(en ? BN_to_ASN1_ENUMERATED(bn.get(), nullptr) : BN_to_ASN1_INTEGER(bn.get(), nullptr));
    ASSERT_TRUE(a);
    EXPECT_EQ(ov::test::to_hex(der_of(a.get(), en)), ov::test::to_hex(der));

    const unsigned char* p = der.data();
    Str d(en ? d2i_ASN1_ENUMERATED(nullptr, &p, static_cast<long>(der.size()))
             : d2i_ASN1_INTEGER(nullptr, &p, static_cast<long>(der.size())));
    ASSERT_TRUE(d);
    // (A zero ENUMERATED from a BIGNUM has no magnitude byte, the decoded one has one.)
    if (!en) EXPECT_EQ(ASN1_INTEGER_cmp(d.get(), a.get()), 0);
    // Starts from the decoded value d, not from a, so the reference DER alone must lead back to
    // the original number.
    Bn back(en ? ASN1_ENUMERATED_to_BN(d.get(), nullptr) : ASN1_INTEGER_to_BN(d.get(), nullptr));
    ASSERT_TRUE(back);
    EXPECT_EQ(BN_cmp(back.get(), bn.get()), 0);

    int64_t v = 0;
    // The width of long depends on the platform, so a value that fits int64_t may still be too
    // wide for the C setters. Such cases end here, with the BIGNUM checks already done.
    if (!to_i64(hex, &v) || v < LONG_MIN || v > LONG_MAX) continue;
    Str s(ASN1_STRING_type_new(en ? V_ASN1_ENUMERATED : V_ASN1_INTEGER));
    ASSERT_EQ(en ? ASN1_ENUMERATED_set(s.get(), static_cast<long>(v))
                 : ASN1_INTEGER_set(s.get(), static_cast<long>(v)),
              1);
    EXPECT_EQ(ov::test::to_hex(der_of(s.get(), en)), ov::test::to_hex(der));
    const long got = en ? ASN1_ENUMERATED_get(d.get()) : ASN1_INTEGER_get(d.get());
    // The getters return magnitudes of up to four bytes. 0xffffffff reads back where long can hold
    // it, while 0x100000000 needs five bytes and gives -1.
    if (v >= -0xffffffffLL && v <= 0xffffffffLL && v >= LONG_MIN && v <= LONG_MAX)
      EXPECT_EQ(got, static_cast<long>(v));
    else
      EXPECT_EQ(got, -1);
  }
}

TEST(Integer, GetRefusesWhatDoesNotFit) {
  const unsigned char five[] = {1, 0, 0, 0, 0};
  Str a(ASN1_STRING_type_new(V_ASN1_INTEGER));
  ASSERT_TRUE(ASN1_STRING_set(a.get(), five, 5));
  EXPECT_EQ(ASN1_INTEGER_get(a.get()), -1);

  const unsigned char one = 1;
  ASSERT_TRUE(ASN1_STRING_set(a.get(), &one, 1));
  // The sign is kept in the type, not in the data, so the same byte 1 now reads as -1. That equals
  // the failure result above, so -1 alone does not tell a caller which it was.
  a->type = V_ASN1_NEG_INTEGER;
  EXPECT_EQ(ASN1_INTEGER_get(a.get()), -1);
  a->type = V_ASN1_ENUMERATED;  // not an INTEGER
  EXPECT_EQ(ASN1_INTEGER_get(a.get()), -1);
  EXPECT_EQ(ASN1_ENUMERATED_get(a.get()), 1);
  // A null value reads as 0, unlike the other refusals, which give -1.
  EXPECT_EQ(ASN1_INTEGER_get(nullptr), 0);

  const unsigned char four[] = {0xff, 0xff, 0xff, 0xff};
  ASSERT_TRUE(ASN1_STRING_set(a.get(), four, 4));
  a->type = V_ASN1_INTEGER;
  EXPECT_EQ(ASN1_INTEGER_get(a.get()), LONG_MAX >= 0xffffffffL ? 0xffffffffL : -1L);
}

// The setter reuses a long enough buffer and replaces a short one; the value always reads back.
TEST(Integer, SetOverExistingData) {
  // Forty bytes of 0xab under a negative type leave stale length, sign and content, all of which
  // the setter has to replace.
  const std::vector<uint8_t> big(40, 0xab);
  Str a(ASN1_STRING_type_new(V_ASN1_NEG_INTEGER));
  ASSERT_TRUE(ASN1_STRING_set(a.get(), big.data(), 40));
  ASSERT_EQ(ASN1_INTEGER_set(a.get(), 0x1234), 1);
  EXPECT_EQ(a->type, V_ASN1_INTEGER);
  EXPECT_EQ(bytes_of(a.get()), (std::vector<uint8_t>{0x12, 0x34}));
  // The byte after the two value bytes must be zero. If the setter did not write it, the old 0xab
  // would still be there.
  EXPECT_EQ(a->data[2], 0);
  ASSERT_EQ(ASN1_INTEGER_set(a.get(), 0), 1);
  EXPECT_EQ(a->length, 0);
  // The magnitude of LONG_MIN is one more than LONG_MAX, so it cannot be found by negating a long.
  // It fills sizeof(long) bytes: 0x80, then zeros.
  ASSERT_EQ(ASN1_INTEGER_set(a.get(), LONG_MIN), 1);
  EXPECT_EQ(a->type, V_ASN1_NEG_INTEGER);
  EXPECT_EQ(a->length, static_cast<int>(sizeof(long)));
  EXPECT_EQ(a->data[0], 0x80);
  EXPECT_EQ(ASN1_INTEGER_set(nullptr, 1), 0);
}

TEST(Integer, ZeroFromBignum) {
  Bn zero(BN_new());
  BN_zero(zero.get());
  Str i(BN_to_ASN1_INTEGER(zero.get(), nullptr));
  Str e(BN_to_ASN1_ENUMERATED(zero.get(), nullptr));
  ASSERT_TRUE(i && e);
  // The two types store a zero from a BIGNUM differently: INTEGER keeps one zero byte, ENUMERATED
  // has length 0.
  EXPECT_EQ(bytes_of(i.get()), std::vector<uint8_t>{0});
  EXPECT_EQ(e->length, 0);
  EXPECT_EQ(e->type, V_ASN1_ENUMERATED);
  // Into an existing value of the other sign.
  Bn m = bn_from_hex("-10000000000000000000000000");
  // Passing i makes the call reuse that object and return the same pointer. The result is only
  // compared, because a second owner would free it twice.
  ASSERT_TRUE(BN_to_ASN1_INTEGER(m.get(), i.get()) == i.get());
  EXPECT_EQ(i->type, V_ASN1_NEG_INTEGER);
  EXPECT_EQ(i->length, 13);
  EXPECT_EQ(i->data[13], 0);
}

TEST(Integer, CompareBySignThenMagnitude) {
  struct Case {
    long a, b;
    int sign;
  };
  // 255 against 256 compares one magnitude byte with two, so length must count before content. For
  // -129 and -128 the larger magnitude is the smaller value, and for 3 and -70000 the sign decides
  // despite the longer magnitude.
  constexpr Case kCases[] = {{-2, -1, -1}, {-1, 0, -1}, {0, 1, -1}, {1, 2, -1}, {255, 256, -1},
                             {-256, -255, -1}, {-129, -128, -1}, {7, 7, 0}, {-7, -7, 0},
                             {70000, 3, 1}, {3, -70000, 1}};
  for (const auto& c : kCases) {
    Str x(ASN1_INTEGER_new());
    Str y(ASN1_INTEGER_new());
    ASSERT_TRUE(ASN1_INTEGER_set(x.get(), c.a) && ASN1_INTEGER_set(y.get(), c.b));
    const int r = ASN1_INTEGER_cmp(x.get(), y.get());
    // Only the sign of the comparison result is checked, so it is reduced to -1, 0 or 1 first.
    EXPECT_EQ((r > 0) - (r < 0), c.sign) << c.a << " vs " << c.b;
    Str dup(ASN1_INTEGER_dup(x.get()));
    EXPECT_EQ(ASN1_INTEGER_cmp(dup.get(), x.get()), 0);
  }
}

TEST(Integer, UnsignedReader) {
  struct Case {
    std::vector<uint8_t> der;
    std::vector<uint8_t> magnitude;
    const char* error;
  };
  // At most one leading zero byte is dropped, and only if another byte follows: 00 80 becomes 80,
  // 00 00 01 becomes 00 01, and a lone 00 stays. A null error marks a case that must succeed.
  const Case kCases[] = {
      {{0x02, 0x02, 0x00, 0x80}, {0x80}, nullptr},
      {{0x02, 0x01, 0xff}, {0xff}, nullptr},  // no sign: 0xff is 255
      {{0x02, 0x03, 0x00, 0x00, 0x01}, {0x00, 0x01}, nullptr},
      {{0x02, 0x01, 0x00}, {0x00}, nullptr},
      {{0x02, 0x00}, {}, nullptr},
      {{0x04, 0x01, 0x00}, {}, "expecting an integer"},
      {{0x02, 0x05, 0x01}, {}, "bad object header"},
      {{0x02}, {}, "bad object header"},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(ov::test::to_hex(c.der));
    const unsigned char* p = c.der.data();
    Str a(d2i_ASN1_UINTEGER(nullptr, &p, static_cast<long>(c.der.size())));
    if (c.error != nullptr) {
      EXPECT_FALSE(a);
      // On failure the caller's cursor must stay at the start of the input; on success it ends
      // just past the value.
      EXPECT_EQ(p, c.der.data());
      EXPECT_EQ(last_reason(), c.error);
      continue;
    }
    ASSERT_TRUE(a);
    EXPECT_EQ(a->type, V_ASN1_INTEGER);
    EXPECT_EQ(bytes_of(a.get()), c.magnitude);
    EXPECT_EQ(p, c.der.data() + c.der.size());
  }
  // Decoding into a caller's value reuses it; a failure leaves it alive.
  Str keep(ASN1_INTEGER_new());
  // slot only borrows the value that keep owns, so pointers returned through it must not be given
  // to another owner.
  ASN1_INTEGER* slot = keep.get();
  const unsigned char good[] = {0x02, 0x01, 0x05, 0x04};
  const unsigned char* p = good;
  EXPECT_EQ(d2i_ASN1_UINTEGER(&slot, &p, 4), keep.get());
  EXPECT_EQ(ASN1_INTEGER_get(keep.get()), 5);
  // The cursor now stands on the last byte, a tag with no length after it, so the second decode
  // must fail without freeing or replacing the value in slot.
  p = good + 3;
  EXPECT_EQ(d2i_ASN1_UINTEGER(&slot, &p, 1), nullptr);
  EXPECT_EQ(slot, keep.get());
  // last_reason is not called for this failure, so the error is cleared here to keep it from
  // reaching a later test.
  ERR_clear_error();
}

}  // namespace
