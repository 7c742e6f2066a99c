// tests/asn1text/textio_test.cpp: time printing, hexadecimal text of INTEGER, ENUMERATED and
// string values in both directions (line breaks every 35 bytes, continuation lines, the
// reasons of the reader), and named bits.
// SPDX-License-Identifier: Apache-2.0
#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include <orvane/asn1.h>
#include <orvane/err.h>

#include "tests/asn1prim/prim_test_util.h"
#include "tests/asn1text/text_test_util.h"
#include "tests/support/err_queue.h"

namespace {

using ov::test::exact_str;

// Holds the text forms of times, hexadecimal values and named bits to exact strings and results.
// Time rows go through the printer of their own type and then through the general one, which must
// agree. Hex values are written to a memory BIO, compared with an independently built string, and
// read back from that same BIO, so writer and reader are tested against each other. The reader
// also gets hand-written lines, where a refused line must leave the target value as it was. Named
// bits are set, looked up and printed through one small table.
class TimePrint : public ov::test::ErrQueueTest {};

TEST_F(TimePrint, UtcAndGeneralized) {
  struct Case {
    int type;
    const char* text;
    int ret;
    const char* out;
  };
  // Two-digit years split at 50: 49 is 2049 and 50 is 1950. Seconds that are absent or not digits
  // print as 00, whereas bad minutes or a month of 00 or 13 refuse the value. A final Z alone adds
  // GMT; the offset +0100 is neither applied nor shown. In a GeneralizedTime the fraction .25 is
  // dropped, year 0001 prints as 1, and minutes are required. Refused values still write text, so
  // the expected output is never empty.
  const Case cases[] = {
      {V_ASN1_UTCTIME, "071011120000Z", 1, "Oct 11 12:00:00 2007 GMT"},
      {V_ASN1_UTCTIME, "491231235959Z", 1, "Dec 31 23:59:59 2049 GMT"},
      {V_ASN1_UTCTIME, "501231235959Z", 1, "Dec 31 23:59:59 1950 GMT"},
      {V_ASN1_UTCTIME, "0001010000Z", 1, "Jan  1 00:00:00 2000 GMT"},
      {V_ASN1_UTCTIME, "0710111200", 1, "Oct 11 12:00:00 2007"},
      {V_ASN1_UTCTIME, "071011120059+0100", 1, "Oct 11 12:00:59 2007"},
      {V_ASN1_UTCTIME, "0710111200:5Z", 1, "Oct 11 12:00:00 2007 GMT"},
      {V_ASN1_UTCTIME, "071311120000Z", 0, "Bad time value"},
      {V_ASN1_UTCTIME, "070011120000Z", 0, "Bad time value"},
      {V_ASN1_UTCTIME, "07101112Z", 0, "Bad time value"},
      {V_ASN1_UTCTIME, "07101112a0Z", 0, "Bad time value"},
      {V_ASN1_UTCTIME, "", 0, "Bad time value"},
      {V_ASN1_GENERALIZEDTIME, "20071011120000Z", 1, "Oct 11 12:00:00 2007 GMT"},
      {V_ASN1_GENERALIZEDTIME, "19500101000001.25Z", 1, "Jan  1 00:00:01 1950 GMT"},
      {V_ASN1_GENERALIZEDTIME, "200702281230Z", 1, "Feb 28 12:30:00 2007 GMT"},
      {V_ASN1_GENERALIZEDTIME, "00010101000000", 1, "Jan  1 00:00:00 1"},
      {V_ASN1_GENERALIZEDTIME, "2007101112Z", 0, "Bad time value"},
      {V_ASN1_GENERALIZEDTIME, "20071311120000Z", 0, "Bad time value"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    // Exact-length buffers: a read past the text is caught by the sanitizers.
    const auto t = exact_str(c.type, c.text);
    const auto b = ov::test::mem_bio();
    const int ret = c.type == V_ASN1_UTCTIME ? ASN1_UTCTIME_print(b.get(), t.get())
                                             : ASN1_GENERALIZEDTIME_print(b.get(), t.get());
    EXPECT_EQ(ret, c.ret);
    EXPECT_EQ(ov::test::contents(b.get()), c.out);
    // A second BIO keeps the first printer's text out of this comparison; the general printer has
    // to pick the format from the value's type.
    const auto b2 = ov::test::mem_bio();
    EXPECT_EQ(ASN1_TIME_print(b2.get(), t.get()), c.ret);
    EXPECT_EQ(ov::test::contents(b2.get()), c.out);
  }
}

TEST_F(TimePrint, TimeOfAnotherTypeIsBad) {
  // The text would be a good UTCTime, so the refusal rests on the type alone.
  const auto t = exact_str(V_ASN1_OCTET_STRING, "071011120000Z");
  const auto b = ov::test::mem_bio();
  EXPECT_EQ(ASN1_TIME_print(b.get(), t.get()), 0);
  EXPECT_EQ(ASN1_TIME_print(b.get(), nullptr), 0);
  // Both refusals, for the wrong type and for null, wrote to the same BIO, so the message stands
  // there twice.
  EXPECT_EQ(ov::test::contents(b.get()), "Bad time valueBad time value");
}

class HexText : public ov::test::ErrQueueTest {};

// Builds the expected text without the library. The break goes before bytes 35, 70 and so on, not
// after a full line, so a value of exactly 35 bytes has 70 digits and no break, while 36 bytes
// give 70 + 2 + 2 = 74 characters.
std::string hex_upper(const std::vector<uint8_t>& v) {
  static const char* h = "0123456789ABCDEF";
  std::string s;
  for (size_t i = 0; i < v.size(); ++i) {
    if (i != 0 && i % 35 == 0) s += "\\\n";
    s += h[v[i] >> 4];
    s += h[v[i] & 15];
  }
  return s;
}

// Going through iterators carries zero bytes and an empty vector over unchanged.
ov::test::Str make(int type, const std::vector<uint8_t>& v) {
  return exact_str(type, std::string(v.begin(), v.end()));
}

TEST_F(HexText, FortyByteIntegerBreaksAfter35AndReadsBack) {
  std::vector<uint8_t> v(40);
  for (int i = 0; i < 40; ++i) v[i] = static_cast<uint8_t>(0xa0 + i);
  const auto a = make(V_ASN1_INTEGER, v);
  const auto b = ov::test::mem_bio();
  // 40 bytes are 80 digits, and the backslash and line feed of the single break count too, giving
  // 82.
  EXPECT_EQ(i2a_ASN1_INTEGER(b.get(), a.get()), 82);
  const std::string text = ov::test::contents(b.get());
  // Has to stop the test on a mismatch, since substr throws when its start lies beyond the end of
  // a shorter text.
  ASSERT_EQ(text.size(), 82u);
  EXPECT_EQ(text.substr(70, 2), "\\\n");
  EXPECT_EQ(text.substr(0, 4), "A0A1");
  // The first line ends with byte C2, index 34, so the second starts at A0 + 35 = C3.
  EXPECT_EQ(text.substr(72), "C3C4C5C6C7");
  // Reading the contents did not consume them, so the BIO still holds the text; this ends its last
  // line before the reader takes it from there.
  BIO_write(b.get(), "\n", 1);
  ov::test::Str back(ASN1_INTEGER_new());
  char buf[128];
  ASSERT_EQ(a2i_ASN1_INTEGER(b.get(), back.get(), buf, sizeof buf), 1);
  EXPECT_EQ(ov::test::bytes_of(back.get()), v);
  // The first byte A0 has its top bit set, but the sign comes from a minus in the text, so the
  // value reads back as positive.
  EXPECT_EQ(back->type, V_ASN1_INTEGER);
}

// Random lengths around the line breaks, through all three pairs of functions.
TEST_F(HexText, RoundTripsAllLengths) {
  // A fixed seed repeats the same bytes on each run, so a failing length can be reproduced.
  std::mt19937 rng(7);
  // 34 to 36 and 69 to 71 lie on both sides of the first two breaks, 105 ends exactly on a full
  // line, and 200 needs five breaks.
  for (size_t len : {1, 2, 34, 35, 36, 69, 70, 71, 105, 200}) {
    std::vector<uint8_t> v(len);
    for (auto& x : v) x = static_cast<uint8_t>(rng());
    v[0] |= 1;  // a first byte of 00 is dropped by the INTEGER reader by design
    const std::string want = hex_upper(v);
    struct Pair {
      int type;
      int (*out)(BIO*, const ASN1_STRING*);
      int (*in)(BIO*, ASN1_STRING*, char*, int);
    };
    // i2a_ASN1_STRING takes an extra type argument, so a lambda without captures, which converts
    // to a plain function pointer, gives it the shape of the other two.
    const Pair pairs[] = {
        {V_ASN1_INTEGER, i2a_ASN1_INTEGER, a2i_ASN1_INTEGER},
        {V_ASN1_ENUMERATED, i2a_ASN1_ENUMERATED, a2i_ASN1_ENUMERATED},
        {V_ASN1_OCTET_STRING, [](BIO* b, const ASN1_STRING* s) { return i2a_ASN1_STRING(b, s, 4); },
         a2i_ASN1_STRING},
    };
    for (const Pair& p : pairs) {
      SCOPED_TRACE(std::to_string(len) + " type " + std::to_string(p.type));
      const auto a = make(p.type, v);
      const auto b = ov::test::mem_bio();
      EXPECT_EQ(p.out(b.get(), a.get()), static_cast<int>(want.size()));
      EXPECT_EQ(ov::test::contents(b.get()), want);
      // The carriage return must be dropped along with the line feed and not be taken for content.
      BIO_write(b.get(), "\r\n", 2);
      // Starts as an OCTET STRING, so the type check at the end shows that the INTEGER and
      // ENUMERATED readers set the type themselves.
      ov::test::Str back(ASN1_STRING_type_new(V_ASN1_OCTET_STRING));
      // Room for one line, not for the whole text: a full line is 70 digits, a backslash and a
      // line feed, 73 characters with the terminator. Longer values therefore have to be gathered
      // line by line.
      char buf[80];
      ASSERT_EQ(p.in(b.get(), back.get(), buf, sizeof buf), 1);
      EXPECT_EQ(ov::test::bytes_of(back.get()), v);
      EXPECT_EQ(back->type, p.type);
    }
  }
}

TEST_F(HexText, SignsAndEmptyValues) {
  struct Case {
    int type;
    std::vector<uint8_t> v;
    int which;  // 0 INTEGER, 1 ENUMERATED, 2 string
    const char* out;
  };
  // The sign is written for INTEGER only: a negative ENUMERATED 5 prints as plain 05. Empty
  // numbers print as a whole zero byte, 00, after a minus if negative, but an empty string prints
  // as a single 0.
  const Case cases[] = {
      {V_ASN1_NEG_INTEGER, {0x01, 0x00}, 0, "-0100"},
      {V_ASN1_INTEGER, {}, 0, "00"},
      {V_ASN1_NEG_INTEGER, {}, 0, "-00"},
      {V_ASN1_NEG_ENUMERATED, {0x05}, 1, "05"},
      {V_ASN1_ENUMERATED, {}, 1, "00"},
      {V_ASN1_OCTET_STRING, {}, 2, "0"},
      {V_ASN1_OCTET_STRING, {0x00, 0xff}, 2, "00FF"},
  };
  for (const Case& c : cases) {
    const auto a = make(c.type, c.v);
    const auto b = ov::test::mem_bio();
    const int n = c.which == 0   ? i2a_ASN1_INTEGER(b.get(), a.get())
                  : c.which == 1 ? i2a_ASN1_ENUMERATED(b.get(), a.get())
                                 : i2a_ASN1_STRING(b.get(), a.get(), c.type);
    EXPECT_EQ(ov::test::contents(b.get()), c.out);
    // The minus is counted, so -0100 returns 5.
    EXPECT_EQ(n, static_cast<int>(std::string(c.out).size()));
  }
  const auto b = ov::test::mem_bio();
  EXPECT_EQ(i2a_ASN1_INTEGER(b.get(), nullptr), 0);
  EXPECT_EQ(i2a_ASN1_STRING(b.get(), nullptr, 4), 0);
  const auto a = make(V_ASN1_INTEGER, {1, 2});
  // A failed write is -1, which a caller can tell from the 0 given for a null value.
  EXPECT_EQ(i2a_ASN1_INTEGER(ov::test::failing_bio().get(), a.get()), -1);
}

TEST_F(HexText, ReaderLines) {
  struct Case {
    const char* text;
    bool integer;
    int reason;  // 0: accepted
    std::vector<uint8_t> v;
  };
  // Digits end at the first character that is not hexadecimal, so " zz" is ignored. The INTEGER
  // reader drops one leading 00 pair: "00" alone becomes empty, and 00 continued by 00 keeps the
  // second byte. The string reader keeps a leading 00. A final backslash promises another line, so
  // "0A\" with nothing usable after it is refused although 0A was read. Fewer than two digits is a
  // short line; three are an odd number.
  const Case cases[] = {
      {"0A0b\n", true, 0, {0x0a, 0x0b}},
      {"000A0B\n", true, 0, {0x0a, 0x0b}},
      {"000A0B\n", false, 0, {0x00, 0x0a, 0x0b}},
      {"00\n", true, 0, {}},
      {"0A0B zz\n", true, 0, {0x0a, 0x0b}},
      {"0A0B", true, 0, {0x0a, 0x0b}},
      {"0A\\\n0B\\\r\n0C\n", true, 0, {0x0a, 0x0b, 0x0c}},
      {"00\\\n00\n", true, 0, {0x00}},
      {"", true, ASN1_R_SHORT_LINE, {}},
      {"\n", true, ASN1_R_SHORT_LINE, {}},
      {"\r\n", false, ASN1_R_SHORT_LINE, {}},
      {"A\n", true, ASN1_R_SHORT_LINE, {}},
      {"xx\n", false, ASN1_R_SHORT_LINE, {}},
      {"0A\\\n", true, ASN1_R_SHORT_LINE, {}},
      {"0A\\\n\n", true, ASN1_R_SHORT_LINE, {}},
      {"ABC\n", false, ASN1_R_ODD_NUMBER_OF_CHARS, {}},
      {"000\n", true, ASN1_R_ODD_NUMBER_OF_CHARS, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    const ov::test::Bio in(BIO_new_mem_buf(const_cast<char*>(c.text), -1));
    // The old contents and type differ from what an accepted INTEGER row must produce, so both a
    // missed update and an unwanted one would show.
    ov::test::Str s(exact_str(V_ASN1_OCTET_STRING, "keep"));
    char buf[64];
    const int r = c.integer ? a2i_ASN1_INTEGER(in.get(), s.get(), buf, sizeof buf)
                            : a2i_ASN1_STRING(in.get(), s.get(), buf, sizeof buf);
    if (c.reason == 0) {
      EXPECT_EQ(r, 1);
      EXPECT_EQ(ov::test::bytes_of(s.get()), c.v);
      EXPECT_EQ(s->type, c.integer ? V_ASN1_INTEGER : V_ASN1_OCTET_STRING);
    } else {
      EXPECT_EQ(r, 0);
      EXPECT_EQ(ov::test::text_of(s.get()), "keep");  // a failed read leaves the value alone
      ov::test::expect_error(ERR_LIB_ASN1,
                             c.integer ? ASN1_F_A2I_ASN1_INTEGER : ASN1_F_A2I_ASN1_STRING,
                             c.reason);
    }
    // Empties the queue between rows, so the next refused line is judged by its own error.
    ERR_clear_error();
  }
}

class NamedBits : public ov::test::ErrQueueTest {};

// Each entry has a bit number, a long name and a short name. The list must end with null names;
// the end cannot be told by its bit number, because bit 0 is also a real entry. The entry with -1
// has names that can be found but no bit that can be set.
constexpr NAMED_BIT kUsage[] = {
    {0, "Digital Signature", "digitalSignature"},
    {1, "Non Repudiation", "nonRepudiation"},
    {5, "Certificate Sign", "keyCertSign"},
    {9, "Decipher Only", "decipherOnly"},
    {-1, "Broken", "broken"},
    {0, nullptr, nullptr},
};

TEST_F(NamedBits, PrintLookupAndSet) {
  ov::test::Str bs(ASN1_BIT_STRING_new());
  EXPECT_EQ(ASN1_BIT_STRING_set_asc(bs.get(), "digitalSignature", 1, kUsage), 1);
  EXPECT_EQ(ASN1_BIT_STRING_set_asc(bs.get(), "Certificate Sign", 1, kUsage), 1);
  // Bit 9 lies in the second byte, so setting and then clearing it shows whether the value shrinks
  // back to one byte.
  EXPECT_EQ(ASN1_BIT_STRING_set_asc(bs.get(), "decipherOnly", 1, kUsage), 1);
  EXPECT_EQ(ASN1_BIT_STRING_set_asc(bs.get(), "decipherOnly", 0, kUsage), 1);
  EXPECT_EQ(ASN1_BIT_STRING_set_asc(bs.get(), "nosuch", 1, kUsage), 0);
  // The name is found here, but its number is negative, so the call is refused just like an
  // unknown name.
  EXPECT_EQ(ASN1_BIT_STRING_set_asc(bs.get(), "broken", 1, kUsage), 0);
  // Without a bit string the call only reports whether the name is known: 1 here, 0 for the next
  // one.
  EXPECT_EQ(ASN1_BIT_STRING_set_asc(nullptr, "nonRepudiation", 1, kUsage), 1);
  EXPECT_EQ(ASN1_BIT_STRING_set_asc(nullptr, "nosuch", 1, kUsage), 0);
  EXPECT_EQ(ASN1_BIT_STRING_num_asc("Non Repudiation", kUsage), 1);
  EXPECT_EQ(ASN1_BIT_STRING_num_asc("keyCertSign", kUsage), 5);
  // Names are compared with regard to case, and -1 stands for not found because 0 is a real bit.
  EXPECT_EQ(ASN1_BIT_STRING_num_asc("keycertsign", kUsage), -1);
  // Bits count from the top of the first byte: bit 0 is 80 and bit 5 is 04, together 84. No second
  // byte may remain from bit 9.
  EXPECT_EQ(ov::test::bytes_of(bs.get()), std::vector<uint8_t>({0x84}));
  const auto b = ov::test::mem_bio();
  EXPECT_EQ(ASN1_BIT_STRING_name_print(b.get(), bs.get(), kUsage, 4), 1);
  // A negative indent counts as none. The three prints share one BIO, so the final comparison
  // covers their lines in order, the last being an empty line for a value with no bits set.
  EXPECT_EQ(ASN1_BIT_STRING_name_print(b.get(), bs.get(), kUsage, -3), 1);
  ov::test::Str none(ASN1_BIT_STRING_new());
  EXPECT_EQ(ASN1_BIT_STRING_name_print(b.get(), none.get(), kUsage, 0), 1);
  EXPECT_EQ(ov::test::contents(b.get()),
            "    Digital Signature, Certificate Sign\nDigital Signature, Certificate Sign\n\n");
  ERR_clear_error();
}

}  // namespace
