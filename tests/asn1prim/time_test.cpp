// tests/asn1prim/time_test.cpp: UTCTime, GeneralizedTime and ASN1_TIME: the syntax checks, the
// setters against Python's calendar (time.txt), the RFC 5280 4.1.2.5 choice of type, and the
// comparison with a time in seconds.
#include <cstring>
#include <ctime>
#include <string>

#include <gtest/gtest.h>
#include <orvane/asn1.h>

#include "tests/asn1prim/prim_test_util.h"
#include "tests/support/vectors.h"

namespace {

using ov::test::exact_str;
using ov::test::last_reason;
using ov::test::Str;
using ov::test::text_of;

// One text and the verdict expected of it. The same flag is held against the type's own check,
// ASN1_TIME_check and the matching set_string function, so a text belongs here only if all three
// must agree on it.
struct CheckCase {
  const char* text;
  bool valid;
};

// Every text is also checked in a block of exactly its length, so a check that reads past the
// end shows up under the sanitizers.
TEST(Time, UtcTimeSyntax) {
  // The seconds may be left out only when a zone follows: "9912312359Z" passes but "9912312359"
  // does not, while "991231235959" passes with no zone. An offset needs a sign and exactly four
  // digits, with at most 12 hours and 59 minutes, so -1259 is accepted and +1300 and +0160 are
  // refused. Month and day start at 1, and second 60 is refused.
  constexpr CheckCase kCases[] = {
      {"991231235959Z", true},   {"9912312359+0100", true}, {"991231235959", true},
      {"9912312359Z", true},     {"991231235959-1259", true}, {"000101000000+0000", true},
      {"9912312359", false},     {"991331235959Z", false},  {"9912312359+1300", false},
      {"991232235959Z", false},  {"991231245959Z", false},  {"991231236059Z", false},
      {"991231235960Z", false},  {"990031235959Z", false},  {"991200235959Z", false},
      {"991231235959Z0", false}, {"991231235959+010", false}, {"991231235959+01000", false},
      {"9912312359+01", false},  {"99123123595", false},    {"9912312359x", false},
      {"991231235959z", false},  {"99123123595aZ", false},  {"991231235959+0160", false},
      {"", false},               {"9912312359-", false},    {"9912312359+", false},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.text);
    Str t = exact_str(V_ASN1_UTCTIME, c.text);
    EXPECT_EQ(ASN1_UTCTIME_check(t.get()), c.valid ? 1 : 0);
    EXPECT_EQ(ASN1_TIME_check(t.get()), c.valid ? 1 : 0);
    // A null destination makes set_string a pure check: there is nothing to store into, and the
    // result still has to be the verdict on the text.
    EXPECT_EQ(ASN1_UTCTIME_set_string(nullptr, c.text), c.valid ? 1 : 0);
  }
  // The text is the first accepted one of the table above, so the type is the only possible ground
  // for the refusal.
  Str g = exact_str(V_ASN1_GENERALIZEDTIME, "991231235959Z");
  EXPECT_EQ(ASN1_UTCTIME_check(g.get()), 0);  // the type counts too
  EXPECT_EQ(ASN1_UTCTIME_check(nullptr), 0);
}

TEST(Time, GeneralizedTimeSyntax) {
  // The year has four digits here. A fraction needs the seconds before it and at least one digit
  // after the point, so "200710111200.5Z" and "20071011120000." both fail. The syntax check lets
  // year 0000 through, and a text with seconds may again go without a zone.
  constexpr CheckCase kCases[] = {
      {"20071011120000.5Z", true},  {"20071011120000Z", true},   {"200710111200Z", true},
      {"20071011120000", true},     {"20071011120000.123456", true},
      {"20071011120000+0130", true}, {"200710111200-1200", true}, {"20071011120000.5-0100", true},
      {"00000101000000Z", true},
      {"20071011120000.Z", false},  {"20071011120000.", false},  {"2007101112000", false},
      {"20071311120000Z", false},   {"20071011120000+1300", false}, {"200710111200.5Z", false},
      {"20071011120000ZZ", false},  {"20071011120000+01", false}, {"2007101112000aZ", false},
      {"20071011126000Z", false},   {"", false},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.text);
    Str t = exact_str(V_ASN1_GENERALIZEDTIME, c.text);
    EXPECT_EQ(ASN1_GENERALIZEDTIME_check(t.get()), c.valid ? 1 : 0);
    EXPECT_EQ(ASN1_TIME_check(t.get()), c.valid ? 1 : 0);
    EXPECT_EQ(ASN1_GENERALIZEDTIME_set_string(nullptr, c.text), c.valid ? 1 : 0);
  }
  // The text alone would pass, as the table shows, but ASN1_TIME_check takes no type other than
  // the two time types.
  Str o = exact_str(V_ASN1_OCTET_STRING, "20071011120000Z");
  EXPECT_EQ(ASN1_TIME_check(o.get()), 0);
}

TEST(Time, SetStringStoresText) {
  // The value starts as an OCTET STRING so that the type assertions below prove the setter changes
  // the type along with the bytes.
  Str t(ASN1_STRING_type_new(V_ASN1_OCTET_STRING));
  ASSERT_EQ(ASN1_UTCTIME_set_string(t.get(), "071011120000Z"), 1);
  EXPECT_EQ(t->type, V_ASN1_UTCTIME);
  EXPECT_EQ(text_of(t.get()), "071011120000Z");
  // A refused text must leave the value as it was, so a caller whose input fails still holds the
  // earlier time.
  EXPECT_EQ(ASN1_UTCTIME_set_string(t.get(), "bad"), 0);
  EXPECT_EQ(text_of(t.get()), "071011120000Z");  // unchanged
  // The same object changes type again and grows from 13 to 15 characters.
  ASSERT_EQ(ASN1_GENERALIZEDTIME_set_string(t.get(), "20071011120000Z"), 1);
  EXPECT_EQ(t->type, V_ASN1_GENERALIZEDTIME);
  EXPECT_EQ(text_of(t.get()), "20071011120000Z");
}

// The setters against Python's calendar, for times all over the years 1 to 9999.
TEST(TimeVectors, SettersMatchIndependentCalendar) {
  const auto cases = ov::test::load_vectors("asn1prim/time.txt", "Time");
  // A minimum count keeps an empty or shortened vector file from passing without testing much.
  ASSERT_GT(cases.size(), 50u);
  for (const auto& c : cases) {
    SCOPED_TRACE(c.where());
    // The seconds go past 32 bits, since the end of year 9999 is 253402300799, so they are parsed
    // as long long.
    const time_t when = static_cast<time_t>(std::stoll(c.get("Seconds")));
    const std::string gen = c.get("Generalized");
    // With a null destination the setter returns a new value, which Str then owns.
    Str g(ASN1_GENERALIZEDTIME_set(nullptr, when));
    ASSERT_TRUE(g);
    EXPECT_EQ(text_of(g.get()), gen);
    EXPECT_EQ(ASN1_GENERALIZEDTIME_check(g.get()), 1);

    Str t(ASN1_TIME_set(nullptr, when));
    ASSERT_TRUE(t);
    // This call comes after the other setters because the else branch reads the newest error,
    // which has to be the one from here.
    Str u(ASN1_UTCTIME_set(nullptr, when));
    // The vectors give a Utc text only for times a two-digit year can name, that is 1950 to 2049.
    // Its presence therefore also decides which type ASN1_TIME_set must choose.
    if (c.has("Utc")) {
      EXPECT_EQ(t->type, V_ASN1_UTCTIME);
      EXPECT_EQ(text_of(t.get()), c.get("Utc"));
      ASSERT_TRUE(u);
      EXPECT_EQ(text_of(u.get()), c.get("Utc"));
      // The result is the sign of the stored time minus the given one. Testing one second to
      // either side shows that the comparison is exact to the second.
      EXPECT_EQ(ASN1_UTCTIME_cmp_time_t(u.get(), when), 0);
      EXPECT_EQ(ASN1_UTCTIME_cmp_time_t(u.get(), when + 1), -1);
      EXPECT_EQ(ASN1_UTCTIME_cmp_time_t(u.get(), when - 1), 1);
    } else {
      EXPECT_EQ(t->type, V_ASN1_GENERALIZEDTIME);
      EXPECT_EQ(text_of(t.get()), gen);
      EXPECT_FALSE(u);  // two digits cannot name this year
      EXPECT_EQ(last_reason(), "illegal time value");
    }
    // Whichever type was chosen above, the conversion must end in the same text: a UTCTime gets
    // its century back, and a GeneralizedTime keeps its text.
    Str back(ASN1_TIME_to_generalizedtime(t.get(), nullptr));
    ASSERT_TRUE(back);
    EXPECT_EQ(text_of(back.get()), gen);
  }
}

// A text with a zone offset and the seconds that Python says it names compare equal.
TEST(TimeVectors, OffsetsMatchIndependentCalendar) {
  int n = 0;
  for (const auto& c : ov::test::load_vectors("asn1prim/time.txt", "Offset")) {
    SCOPED_TRACE(c.where());
    ++n;
    const time_t when = static_cast<time_t>(std::stoll(c.get("Seconds")));
    Str t = exact_str(V_ASN1_UTCTIME, c.get("Utc"));
    // The syntax is settled first, so that a mismatch below can only come from the offset or
    // calendar arithmetic.
    ASSERT_EQ(ASN1_UTCTIME_check(t.get()), 1);
    EXPECT_EQ(ASN1_UTCTIME_cmp_time_t(t.get(), when), 0);
    EXPECT_EQ(ASN1_UTCTIME_cmp_time_t(t.get(), when + 1), -1);
    EXPECT_EQ(ASN1_UTCTIME_cmp_time_t(t.get(), when - 1), 1);
  }
  // The loop passes if it never runs, so the number of Offset cases is checked as well.
  EXPECT_GT(n, 30);
}

TEST(Time, SetRangeLimits) {
  // 1 January 2050 and 31 December 2049 23:59:59.
  Str a(ASN1_TIME_set(nullptr, 2524608000));
  ASSERT_TRUE(a);
  EXPECT_EQ(a->type, V_ASN1_GENERALIZEDTIME);
  EXPECT_EQ(text_of(a.get()), "20500101000000Z");
  Str b(ASN1_TIME_set(nullptr, 2524607999));
  ASSERT_TRUE(b);
  EXPECT_EQ(b->type, V_ASN1_UTCTIME);
  EXPECT_EQ(text_of(b.get()), "491231235959Z");

  // 2050 in a UTCTime would read back as 1950.
  EXPECT_EQ(ASN1_UTCTIME_set(nullptr, 2524608000), nullptr);
  EXPECT_EQ(ov::test::last_func(), "ASN1_UTCTIME_set");
  EXPECT_EQ(last_reason(), "illegal time value");
  // 1 January 10000 does not fit four digits; the last second of 9999 does.
  EXPECT_EQ(ASN1_GENERALIZEDTIME_set(nullptr, 253402300800LL), nullptr);
  EXPECT_EQ(ov::test::last_func(), "ASN1_GENERALIZEDTIME_set");
  EXPECT_EQ(last_reason(), "illegal time value");
  // ASN1_TIME_set would use a GeneralizedTime for this year, so it meets the same four-digit
  // limit.
  EXPECT_EQ(ASN1_TIME_set(nullptr, 253402300800LL), nullptr);
  ERR_clear_error();
  Str c(ASN1_GENERALIZEDTIME_set(nullptr, 253402300799LL));
  ASSERT_TRUE(c);
  EXPECT_EQ(text_of(c.get()), "99991231235959Z");
  // Times the calendar cannot convert at all.
  EXPECT_EQ(ASN1_TIME_set(nullptr, static_cast<time_t>(INT64_MAX)), nullptr);
  // Here the conversion to calendar fields itself fails. That has its own reason, unlike a year
  // that converts but does not fit the text.
  EXPECT_EQ(ov::test::last_func(), "ASN1_TIME_set");
  EXPECT_EQ(last_reason(), "error getting time");

  // A value passed in is reused, whatever it held before.
  Str r(ASN1_STRING_type_new(V_ASN1_OCTET_STRING));
  // These 26 characters are longer than either time text and have another type, so reuse has to
  // replace the type, the bytes and the length together.
  ASSERT_TRUE(ASN1_STRING_set(r.get(), "0123456789abcdefghijklmnop", -1));
  // The setter returns the pointer it was given. r still owns it, so the result must not be
  // wrapped in a second Str.
  EXPECT_EQ(ASN1_UTCTIME_set(r.get(), 0), r.get());
  EXPECT_EQ(text_of(r.get()), "700101000000Z");
  // The new text has 13 characters, so index 13 must now hold the terminator and no longer the 'd'
  // of the old contents.
  EXPECT_EQ(r->data[r->length], 0);
  EXPECT_EQ(ASN1_TIME_set(r.get(), 2524608000), r.get());
  EXPECT_EQ(text_of(r.get()), "20500101000000Z");
  EXPECT_EQ(r->type, V_ASN1_GENERALIZEDTIME);
}

TEST(Time, ToGeneralizedTime) {
  struct Case {
    int type;
    const char* in;
    const char* out;  // null: refused
  };
  // Years 00 to 49 get "20" in front and 50 to 99 get "19"; the rest is copied as it stands. An
  // offset is not converted to UTC, and missing seconds are not filled in, as the third row shows.
  constexpr Case kCases[] = {
      {V_ASN1_UTCTIME, "491231235959Z", "20491231235959Z"},
      {V_ASN1_UTCTIME, "500101000000Z", "19500101000000Z"},
      {V_ASN1_UTCTIME, "9912312359+0100", "199912312359+0100"},
      {V_ASN1_GENERALIZEDTIME, "20071011120000.5Z", "20071011120000.5Z"},
      {V_ASN1_UTCTIME, "49123123595Z", nullptr},
      {V_ASN1_GENERALIZEDTIME, "491231235959Z", nullptr},
      {V_ASN1_OCTET_STRING, "20071011120000Z", nullptr},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.in);
    Str t = exact_str(c.type, c.in);
    ASN1_GENERALIZEDTIME* slot = nullptr;
    // g owns the new value and slot is only a second pointer to it. A refusal must leave slot
    // null, or the caller would be left with a pointer to nothing usable.
    Str g(ASN1_TIME_to_generalizedtime(t.get(), &slot));
    if (c.out == nullptr) {
      EXPECT_FALSE(g);
      EXPECT_EQ(slot, nullptr);
      continue;
    }
    ASSERT_TRUE(g);
    EXPECT_EQ(slot, g.get());
    EXPECT_EQ(g->type, V_ASN1_GENERALIZEDTIME);
    EXPECT_EQ(text_of(g.get()), c.out);
    // Reused when passed in.
    EXPECT_EQ(ASN1_TIME_to_generalizedtime(t.get(), &slot), g.get());
  }
}

// Offsets: "+hhmm" means the fields are ahead of UTC by hhmm.
TEST(Time, CompareWithSeconds) {
  constexpr time_t k2000 = 946684800;  // 2000-01-01 00:00:00 UTC
  struct Case {
    const char* text;
    time_t when;
    int result;
  };
  // For "000101010000+0100" the clock reads 01:00 one hour ahead of UTC, which gives 00:00 and so
  // k2000. For "991231190000-0500", 19:00 plus five hours is midnight, again k2000. The INT64
  // limits show that the result is a true sign and not a difference cut down to int.
  constexpr Case kCases[] = {
      {"000101000000Z", k2000, 0},
      {"000101000000Z", k2000 + 1, -1},
      {"000101000000Z", k2000 - 1, 1},
      {"000101010000+0100", k2000, 0},
      {"991231190000-0500", k2000, 0},
      {"991231190000-0500", k2000 - 1, 1},
      {"000101000000+0000", k2000, 0},
      {"000101120000+1200", k2000, 0},
      {"500101000000Z", -631152000, 0},  // 50 is 1950
      {"491231235959Z", 2524607999, 0},  // 49 is 2049
      {"491231235959Z", INT64_MAX, -1},
      {"500101000000Z", INT64_MIN, 1},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.text);
    Str t = exact_str(V_ASN1_UTCTIME, c.text);
    EXPECT_EQ(ASN1_UTCTIME_cmp_time_t(t.get(), c.when), c.result);
  }
  // Forms without seconds (or without a zone) are not compared: -2 and an error.
  for (const char* text : {"0001010000Z", "000101000000", "0001010000+0100", "000101000000Q"}) {
    SCOPED_TRACE(text);
    Str t = exact_str(V_ASN1_UTCTIME, text);
    // The comparison is stricter than ASN1_UTCTIME_check, which accepts "0001010000Z". Since -2 is
    // negative too, a caller testing only for less than zero would take a failure for an earlier
    // time.
    EXPECT_EQ(ASN1_UTCTIME_cmp_time_t(t.get(), k2000), -2);
    EXPECT_EQ(last_reason(), "invalid time format");
  }
  EXPECT_EQ(ASN1_UTCTIME_cmp_time_t(nullptr, k2000), -2);
  ERR_clear_error();
}

// ASN1_TIME through the codec: either tag, nothing else.
TEST(Time, TimeItem) {
  // Tag 0x17 is UTCTime and 0x0d is the length, 13 characters.
  const unsigned char utc[] = {0x17, 0x0d, '0', '7', '1', '0', '1', '1', '1', '2',
                               '0', '0', '0', '0', 'Z'};
  const unsigned char* p = utc;
  Str t(d2i_ASN1_TIME(nullptr, &p, sizeof(utc)));
  ASSERT_TRUE(t);
  EXPECT_EQ(t->type, V_ASN1_UTCTIME);
  EXPECT_EQ(ASN1_TIME_check(t.get()), 1);
  unsigned char out[sizeof(utc)];
  // The decoder and the encoder move the pointers they are given, so q is separate from out, which
  // the comparison below reads from its start.
  unsigned char* q = out;
  ASSERT_EQ(i2d_ASN1_TIME(t.get(), &q), static_cast<int>(sizeof(utc)));
  EXPECT_EQ(std::memcmp(out, utc, sizeof(utc)), 0);

  const unsigned char oct[] = {0x04, 0x01, '0'};
  // p has moved past the first encoding and must be set again. This one is well formed, so its tag
  // is what gets it refused.
  p = oct;
  EXPECT_EQ(d2i_ASN1_TIME(nullptr, &p, sizeof(oct)), nullptr);
  ERR_clear_error();
  ASN1_TIME* fresh = ASN1_TIME_new();
  ASSERT_NE(fresh, nullptr);
  ASN1_TIME_free(fresh);
}

}  // namespace
