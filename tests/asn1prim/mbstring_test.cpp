// tests/asn1prim/mbstring_test.cpp: the character-string converter and UTF-8, against Python's
// codecs (charset_oracle.py) as an independent converter, the RFC 3629 examples, and the
// error cases of each input form.
#include <cstring>
#include <sstream>
#include <string>
#include <vector>

#include <unistd.h>

#include <gtest/gtest.h>
#include <orvane/asn1.h>

#include "tests/asn1prim/prim_test_util.h"
#include "tests/support/vectors.h"

namespace {

using ov::test::bytes_of;
using ov::test::last_reason;
using ov::test::Str;

using Bytes = std::vector<uint8_t>;

// The access check and the oracle command share this absolute path, so PATH does not decide which
// interpreter runs.
constexpr const char* kPython = "/usr/bin/python3";

// The oracle runs on Debian's interpreter; CI always has it.
#define REQUIRE_DEBIAN_PYTHON()                                          \
  do {                                                                   \
    if (access(kPython, X_OK) != 0) {                                    \
      if (ov::test::in_ci()) FAIL() << "missing in CI: " << kPython;     \
      GTEST_SKIP() << "not installed: " << kPython;                      \
    }                                                                    \
  } while (0)

// Converts and returns the chosen type (or -1); *out gets the content.
int convert(const Bytes& in, int inform, unsigned long mask, Bytes* out) {
  // A null s asks the converter for a new string, which is freed here once its bytes are copied.
  // On failure s must stay null, so bytes_of and ASN1_STRING_free are then given null.
  ASN1_STRING* s = nullptr;
  // data() of an empty vector may be null, so an empty literal supplies a valid pointer to go with
  // the length 0.
  const int t = ASN1_mbstring_copy(&s, in.empty() ? reinterpret_cast<const unsigned char*>("")
                                                  : in.data(),
                                   static_cast<int>(in.size()), inform, mask);
  *out = bytes_of(s);
  if (t >= 0) {
    EXPECT_NE(s, nullptr);
    if (s != nullptr) {
      EXPECT_EQ(s->type, t);
      EXPECT_EQ(s->data[s->length], 0);  // terminated
    }
  } else {
    EXPECT_EQ(s, nullptr);
  }
  ASN1_STRING_free(s);
  return t;
}

// One line of oracle output, split at whitespace. A "-" marks a form the text does not have, and
// "." stands for an empty byte string, which would otherwise vanish in the split. Ask has(i)
// before get(i), since get would hand the "-" to from_hex; i must be below fields.size().
struct OracleLine {
  std::vector<std::string> fields;
  Bytes get(size_t i) const {
    if (fields[i] == "." ) return {};
    return ov::test::from_hex(fields[i]);
  }
  bool has(size_t i) const { return fields[i] != "-"; }
};

// The mode decides what the fields mean: "strings" gives one text in four encodings, "bytes" gives
// an input and Python's decoding of it. Failed expectations here do not stop the caller, so each
// caller asserts that it got lines before looping over them.
std::vector<OracleLine> run_oracle(const std::string& mode, int seed, int count) {
  const std::string py = kPython;
  std::string out;
  const std::string cmd = py + " " + OV_SOURCE_DIR "/tests/asn1prim/charset_oracle.py " + mode +
                          " " + std::to_string(seed) + " " + std::to_string(count);
  EXPECT_EQ(ov::test::run_command(cmd, &out), 0) << cmd;
  std::vector<OracleLine> lines;
  std::istringstream in(out);
  for (std::string line; std::getline(in, line);) {
    OracleLine l;
    std::istringstream w(line);
    for (std::string f; w >> f;) l.fields.push_back(f);
    lines.push_back(l);
  }
  // One line is due per case, so output cut short is noticed even when the command exits with 0.
  EXPECT_EQ(lines.size(), static_cast<size_t>(count));
  return lines;
}

// Every text in every input form it has, converted to each single output type, gives Python's
// encoding of that text (or "illegal characters" when the type cannot hold it).
TEST(MbstringVectors, ConversionsMatchPythonCodecs) {
  // This must stand in the test body itself, because FAIL and GTEST_SKIP return only from the
  // function they are in.
  REQUIRE_DEBIAN_PYTHON();
  const auto lines = run_oracle("strings", 20071011, 400);
  ASSERT_FALSE(lines.empty());
  struct Form {
    int inform;
    size_t field;
  };
  // Input and output share the field numbers: 0 is UTF-8, 1 is BMP, 2 is Universal and 3 is the
  // one-byte form, read as CHARFORM_ASCII and written as a T61String.
  constexpr Form kIn[] = {{CHARFORM_UTF8, 0}, {CHARFORM_BMP, 1}, {CHARFORM_UNIVERSAL, 2},
                          {CHARFORM_ASCII, 3}};
  struct Out {
    unsigned long mask;
    int type;
    size_t field;
  };
  // Each mask allows a single type, so the converter cannot fall back to a wider one and has to
  // refuse a text that does not fit.
  constexpr Out kOut[] = {{B_ASN1_UTF8STRING, V_ASN1_UTF8STRING, 0},
                          {B_ASN1_BMPSTRING, V_ASN1_BMPSTRING, 1},
                          {B_ASN1_UNIVERSALSTRING, V_ASN1_UNIVERSALSTRING, 2},
                          {B_ASN1_T61STRING, V_ASN1_T61STRING, 3}};
  for (const auto& l : lines) {
    SCOPED_TRACE(l.fields[0]);
    for (const auto& in : kIn) {
      if (!l.has(in.field)) continue;
      for (const auto& o : kOut) {
        Bytes got;
        const int t = convert(l.get(in.field), in.inform, o.mask, &got);
        // The same "-" that skips a form as input demands a failure when it is the output.
        if (!l.has(o.field)) {
          EXPECT_EQ(t, -1) << in.inform << " -> " << o.type;
          EXPECT_EQ(last_reason(), "illegal characters");
          continue;
        }
        EXPECT_EQ(t, o.type) << in.inform;
        EXPECT_EQ(ov::test::to_hex(got), ov::test::to_hex(l.get(o.field))) << in.inform;
      }
    }
  }
}

// Strict UTF-8 decodings agree with Python's; what Python refuses and the converter accepts is
// only what ISO 10646 UTF-8 has beyond RFC 3629 (surrogates, values above 0x10ffff).
TEST(MbstringVectors, Utf8DecodingMatchesPython) {
  REQUIRE_DEBIAN_PYTHON();
  const auto lines = run_oracle("bytes", 3629, 2000);
  ASSERT_FALSE(lines.empty());
  int both_ok = 0;
  for (const auto& l : lines) {
    SCOPED_TRACE(l.fields[0]);
    Bytes got;
    // A UniversalString holds each character as four big-endian bytes, so the decoded values can
    // be read straight from the result, including surrogates and values above 0x10ffff.
    const int t = convert(l.get(0), CHARFORM_UTF8, B_ASN1_UNIVERSALSTRING, &got);
    if (l.has(1)) {
      ++both_ok;
      EXPECT_EQ(t, V_ASN1_UNIVERSALSTRING);
      EXPECT_EQ(ov::test::to_hex(got), ov::test::to_hex(l.get(1)));
      continue;
    }
    // Both sides refused the input, which is agreement; only the reason is left to check.
    if (t < 0) {
      EXPECT_EQ(last_reason(), "invalid utf8string");
      continue;
    }
    bool beyond = false;
    for (size_t i = 0; i + 3 < got.size(); i += 4) {
      // The bytes 00 00 d8 00 give 0xd800, a surrogate. One such character explains why Python
      // refused the whole input, so a single hit is enough. The uint32_t conversions keep the
      // shift by 24 from overflowing a signed int.
      const uint32_t c = (uint32_t{got[i]} << 24) | (uint32_t{got[i + 1]} << 16) |
                         (uint32_t{got[i + 2]} << 8) | got[i + 3];
      beyond = beyond || (c >= 0xd800 && c <= 0xdfff) || c > 0x10ffff;
    }
    EXPECT_TRUE(beyond) << "accepted what Python refuses";
  }
  // If Python refused nearly every sample, the comparison of decoded values would hardly run, so
  // over 500 of the 2000 inputs must decode on both sides.
  EXPECT_GT(both_ok, 500);
}

// RFC 3629 section 7 examples and the sequence lengths at their boundaries.
TEST(Utf8, GetcAndPutc) {
  struct Case {
    Bytes utf8;
    std::vector<unsigned long> values;
  };
  // Each row lists the values its bytes decode to, in order. In the first, e2 89 a2 gives 0x2000 +
  // 0x240 + 0x22 = 0x2262. The row starting with f8 covers the forms beyond RFC 3629: 0x200000 is
  // the first value to need five bytes, and 0x7fffffff is the largest that six can hold.
  const Case kCases[] = {
      {{0x41, 0xe2, 0x89, 0xa2, 0xce, 0x91, 0x2e}, {0x41, 0x2262, 0x391, 0x2e}},
      {{0xed, 0x95, 0x9c, 0xea, 0xb5, 0xad, 0xec, 0x96, 0xb4}, {0xd55c, 0xad6d, 0xc5b4}},
      {{0xe6, 0x97, 0xa5, 0xe6, 0x9c, 0xac, 0xe8, 0xaa, 0x9e}, {0x65e5, 0x672c, 0x8a9e}},
      {{0xef, 0xbb, 0xbf, 0xf0, 0xa3, 0x8e, 0xb4}, {0xfeff, 0x233b4}},
      {{0x7f, 0xc2, 0x80, 0xdf, 0xbf, 0xe0, 0xa0, 0x80, 0xef, 0xbf, 0xbf}, {0x7f, 0x80, 0x7ff, 0x800, 0xffff}},
      {{0xf0, 0x90, 0x80, 0x80, 0xf4, 0x8f, 0xbf, 0xbf}, {0x10000, 0x10ffff}},
      {{0xf8, 0x88, 0x80, 0x80, 0x80, 0xfd, 0xbf, 0xbf, 0xbf, 0xbf, 0xbf}, {0x200000, 0x7fffffff}},
      {{0x00}, {0}},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(ov::test::to_hex(c.utf8));
    size_t pos = 0;
    Bytes re;
    for (unsigned long want : c.values) {
      unsigned long v = 0;
      const int n = UTF8_getc(c.utf8.data() + pos, static_cast<int>(c.utf8.size() - pos), &v);
      ASSERT_GT(n, 0);
      EXPECT_EQ(v, want);
      pos += static_cast<size_t>(n);
      unsigned char buf[6];
      // With a null buffer UTF8_putc only measures, and the length argument of 0 is ignored.
      EXPECT_EQ(UTF8_putc(nullptr, 0, v), n);
      // For a one-byte character this passes length 0 with a real buffer, which must fail rather
      // than count as a request to measure.
      EXPECT_EQ(UTF8_putc(buf, n - 1, v), -1);  // too small
      ASSERT_EQ(UTF8_putc(buf, 6, v), n);
      re.insert(re.end(), buf, buf + n);
    }
    // All input must be consumed, and the characters written back must rebuild it exactly.
    EXPECT_EQ(pos, c.utf8.size());
    EXPECT_EQ(re, c.utf8);
  }
  // Six bytes carry 31 bits, so this value has no encoding at all. The result is -2, distinct from
  // the -1 for a short buffer.
  EXPECT_EQ(UTF8_putc(nullptr, 0, 0x80000000UL), -2);
}

// The results separate the causes: 0 for no input, -1 for a sequence cut short, -2 for a byte that
// cannot start one, -3 for a bad continuation byte and -4 for an overlong form. For example, e0 9f
// bf carries 0x7ff, which fits in two bytes, so it gives -4.
TEST(Utf8, GetcErrors) {
  struct Case {
    Bytes in;
    int result;
  };
  const Case kCases[] = {
      {{}, 0},
      {{0xc3}, -1},
      {{0xe2, 0x89}, -1},
      {{0xfd, 0xbf, 0xbf, 0xbf, 0xbf}, -1},
      {{0x80}, -2},
      {{0xbf, 0x41}, -2},
      {{0xfe, 0x80}, -2},
      {{0xff}, -2},
      {{0xc3, 0x41}, -3},
      {{0xe2, 0x89, 0xc2}, -3},
      {{0xf0, 0x90, 0x80, 0x00}, -3},
      {{0xc0, 0x80}, -4},
      {{0xc1, 0xbf}, -4},
      {{0xe0, 0x9f, 0xbf}, -4},
      {{0xf0, 0x8f, 0xbf, 0xbf}, -4},
      {{0xf8, 0x87, 0xbf, 0xbf, 0xbf}, -4},
      {{0xfc, 0x83, 0xbf, 0xbf, 0xbf, 0xbf}, -4},
  };
  for (const auto& c : kCases) {
    // The preset value shows that no error, nor empty input, writes to the output.
    unsigned long v = 12345;
    EXPECT_EQ(UTF8_getc(c.in.data(), static_cast<int>(c.in.size()), &v), c.result)
        << ov::test::to_hex(c.in);
    EXPECT_EQ(v, 12345u);
  }
}

TEST(Mbstring, TypeChoice) {
  struct Case {
    const char* text;
    unsigned long mask;
    int type;
  };
  // The first allowed type that can hold the text wins, and encoded size plays no part: "x"
  // becomes a UniversalString of four bytes although UTF-8 would take one. "&" is not a
  // PrintableString character, so "a&b" moves on to the next allowed type.
  constexpr Case kCases[] = {
      {"Test", 0x2806, V_ASN1_PRINTABLESTRING},
      {"a&b", 0x2806, V_ASN1_T61STRING},
      {"a&b", 0x2002, V_ASN1_UTF8STRING},
      {"a&b", 0, V_ASN1_T61STRING},  // 0 is the directory-string default
      {"a&b", B_ASN1_PRINTABLESTRING | B_ASN1_IA5STRING, V_ASN1_IA5STRING},
      {"A-z 0'()+,./:=?", B_ASN1_PRINTABLESTRING, V_ASN1_PRINTABLESTRING},
      {"caf\xe9", B_ASN1_IA5STRING | B_ASN1_T61STRING, V_ASN1_T61STRING},
      {"caf\xe9", B_ASN1_IA5STRING | B_ASN1_BMPSTRING, V_ASN1_BMPSTRING},
      {"x", B_ASN1_UNIVERSALSTRING | B_ASN1_UTF8STRING, V_ASN1_UNIVERSALSTRING},
      {"", B_ASN1_PRINTABLESTRING, V_ASN1_PRINTABLESTRING},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.text);
    const auto* in = reinterpret_cast<const unsigned char*>(c.text);
    // A null output asks only for the type, which must match the one the real conversion below
    // picks. The length -1 means the text ends at its NUL.
    EXPECT_EQ(ASN1_mbstring_copy(nullptr, in, -1, CHARFORM_ASCII, c.mask), c.type);
    ASN1_STRING* s = nullptr;
    ASSERT_EQ(ASN1_mbstring_copy(&s, in, -1, CHARFORM_ASCII, c.mask), c.type);
    EXPECT_EQ(s->type, c.type);
    ASN1_STRING_free(s);
  }
  // Only illegal characters for the mask.
  const auto* amp = reinterpret_cast<const unsigned char*>("a&b");
  EXPECT_EQ(ASN1_mbstring_copy(nullptr, amp, 3, CHARFORM_ASCII, B_ASN1_PRINTABLESTRING), -1);
  EXPECT_EQ(last_reason(), "illegal characters");
}

TEST(Mbstring, InputErrors) {
  struct Case {
    Bytes in;
    int inform;
    long minsize, maxsize;
    const char* reason;
    const char* data;
  };
  // V_ASN1_UTF8STRING is an output type and not an input form, so it is refused like any unknown
  // number. Limits apply to decoded characters: 00 41 00 42 is two BMP characters, one over the
  // maximum of 1.
  const Case kCases[] = {
      {{0xc0, 0x80}, CHARFORM_UTF8, 0, 0, "invalid utf8string", ""},
      {{0x41, 0xe2, 0x89}, CHARFORM_UTF8, 0, 0, "invalid utf8string", ""},
      {{0x00, 0x41, 0x00}, CHARFORM_BMP, 0, 0, "invalid bmpstring length", ""},
      {{0x00, 0x00, 0x00, 0x41, 0x00}, CHARFORM_UNIVERSAL, 0, 0, "invalid universalstring length", ""},
      {{0x41}, 0x1003, 0, 0, "unknown format", ""},
      {{0x41}, V_ASN1_UTF8STRING, 0, 0, "unknown format", ""},
      {{0x41, 0x42}, CHARFORM_ASCII, 3, 0, "string too short", "minsize=3"},
      {{0x00, 0x41, 0x00, 0x42}, CHARFORM_BMP, 0, 1, "string too long", "maxsize=1"},
      {{0xc3, 0xa9, 0xc3, 0xa9, 0xc3, 0xa9}, CHARFORM_UTF8, 0, 2, "string too long", "maxsize=2"},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.reason);
    ASN1_STRING* s = nullptr;
    EXPECT_EQ(ASN1_mbstring_ncopy(&s, c.in.data(), static_cast<int>(c.in.size()), c.inform,
                                  B_ASN1_UTF8STRING, c.minsize, c.maxsize),
              -1);
    EXPECT_EQ(s, nullptr);
    EXPECT_EQ(ov::test::last_func(), "ASN1_mbstring_ncopy");
    std::string data;
    // The error data names the limit that was broken, not the count found: two characters against
    // a minimum of 3 report "minsize=3".
    EXPECT_EQ(last_reason(&data), c.reason);
    EXPECT_EQ(data, c.data);
  }
  // Sizes count characters, not bytes: three two-byte characters fit a maximum of 3.
  const Bytes e3 = {0xc3, 0xa9, 0xc3, 0xa9, 0xc3, 0xa9};
  // With both limits at 3, this also shows that the bounds are inclusive.
  EXPECT_EQ(ASN1_mbstring_ncopy(nullptr, e3.data(), 6, CHARFORM_UTF8, B_ASN1_BMPSTRING, 3, 3),
            V_ASN1_BMPSTRING);
  // A Universal character above 0x7fffffff has no UTF-8 form.
  const Bytes big = {0x80, 0x00, 0x00, 0x00};
  Bytes got;
  // 80 00 00 00 is 0x80000000, the value UTF8_putc refuses with -2.
  EXPECT_EQ(convert(big, CHARFORM_UNIVERSAL, B_ASN1_UTF8STRING, &got), -1);
  EXPECT_EQ(last_reason(), "illegal characters");
}

// Converting into a caller's string replaces its content and type; a failure leaves it as it
// was.
TEST(Mbstring, ReuseCallersString) {
  Str keep(ASN1_STRING_type_new(V_ASN1_OCTET_STRING));
  ASSERT_TRUE(ASN1_STRING_set(keep.get(), "old content", -1));
  ASN1_STRING* slot = keep.get();
  // The text starts with a zero byte, so its length has to be passed explicitly. As BMP it is the
  // single character 0xe9, which UTF-8 writes as c3 a9.
  const auto* in = reinterpret_cast<const unsigned char*>("\x00\xe9");
  ASSERT_EQ(ASN1_mbstring_copy(&slot, in, 2, CHARFORM_BMP, B_ASN1_UTF8STRING), V_ASN1_UTF8STRING);
  EXPECT_EQ(slot, keep.get());
  EXPECT_EQ(bytes_of(keep.get()), (Bytes{0xc3, 0xa9}));
  EXPECT_EQ(keep->type, V_ASN1_UTF8STRING);

  // One byte is half a BMP character. The conversion must fail without touching the string it was
  // given, so the earlier result has to survive.
  EXPECT_EQ(ASN1_mbstring_copy(&slot, in, 1, CHARFORM_BMP, B_ASN1_UTF8STRING), -1);
  ERR_clear_error();
  EXPECT_EQ(slot, keep.get());
  EXPECT_EQ(bytes_of(keep.get()), (Bytes{0xc3, 0xa9}));
  EXPECT_EQ(keep->type, V_ASN1_UTF8STRING);
}

TEST(Mbstring, PrintableType) {
  struct Case {
    const char* text;
    int max;
    int type;
  };
  // A positive max limits how many bytes are looked at; 0 or less reads up to the NUL. "a@b" with
  // max 1 shows only the "a" and stays printable. A byte above 0x7f outranks other unprintable
  // characters, so "a*\xe9" gives T61String and not IA5String.
  constexpr Case kCases[] = {
      {"Hello World", 0, V_ASN1_PRINTABLESTRING}, {"a@b", 0, V_ASN1_IA5STRING},
      {"a@b", 1, V_ASN1_PRINTABLESTRING},         {"ab\xe9", 0, V_ASN1_T61STRING},
      {"ab\xe9", 2, V_ASN1_PRINTABLESTRING},      {"a*\xe9", -5, V_ASN1_T61STRING},
      {"", 0, V_ASN1_PRINTABLESTRING},
  };
  for (const auto& c : kCases)
    EXPECT_EQ(ASN1_PRINTABLE_type(reinterpret_cast<const unsigned char*>(c.text), c.max), c.type)
        << c.text;
  // Null is treated like an empty text.
  EXPECT_EQ(ASN1_PRINTABLE_type(nullptr, 0), V_ASN1_PRINTABLESTRING);
}

TEST(Mbstring, UniversalToOneByte) {
  const Bytes ok = {0, 0, 0, 'H', 0, 0, 0, 'i', 0, 0, 0, '@'};
  Str u(ASN1_STRING_type_new(V_ASN1_UNIVERSALSTRING));
  ASSERT_TRUE(ASN1_STRING_set(u.get(), ok.data(), static_cast<int>(ok.size())));
  // The string is narrowed in place, keeping the last byte of each group of four. The new type
  // follows from the content: "@" is not a PrintableString character, so the result is an
  // IA5String.
  ASSERT_EQ(ASN1_UNIVERSALSTRING_to_string(u.get()), 1);
  EXPECT_EQ(ov::test::text_of(u.get()), "Hi@");
  EXPECT_EQ(u->type, V_ASN1_IA5STRING);
  // Index 3 held the "H" of the first group before, so the terminator must have been written anew.
  EXPECT_EQ(u->data[3], 0);

  // The first input is the character 0x148, which does not fit in one byte; the second is five
  // bytes long, not a multiple of four. Both must be refused before any byte is moved.
  for (const Bytes& bad : {Bytes{0, 0, 1, 'H'}, Bytes{0, 0, 0, 'H', 0}}) {
    Str v(ASN1_STRING_type_new(V_ASN1_UNIVERSALSTRING));
    ASSERT_TRUE(ASN1_STRING_set(v.get(), bad.data(), static_cast<int>(bad.size())));
    EXPECT_EQ(ASN1_UNIVERSALSTRING_to_string(v.get()), 0);
    EXPECT_EQ(bytes_of(v.get()), bad);
  }
  // The same bytes passed above as a UniversalString, so here the type alone causes the refusal.
  Str w(ASN1_STRING_type_new(V_ASN1_BMPSTRING));
  ASSERT_TRUE(ASN1_STRING_set(w.get(), ok.data(), static_cast<int>(ok.size())));
  EXPECT_EQ(ASN1_UNIVERSALSTRING_to_string(w.get()), 0);
}

}  // namespace
