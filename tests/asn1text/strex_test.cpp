// tests/asn1text/strex_test.cpp: escaped printing of one value under each flag, the library's
// own flag word, measuring, the stream form and write failures; type names and conversion to
// UTF-8; raw printing.
// SPDX-License-Identifier: Apache-2.0
#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include <orvane/asn1.h>
#include <orvane/crypto.h>

#include "tests/asn1prim/prim_test_util.h"
#include "tests/asn1text/text_test_util.h"
#include "tests/support/err_queue.h"

namespace {

using ov::test::exact_str;

// Pins the exact text and result of the string printers for chosen pairs of value and flags. Table
// rows give a type, raw bytes and flags; exact_str builds the value, print sends it to a fresh
// memory BIO, and the text is compared along with the returned count. The measuring and stream
// forms are held to what the BIO form gives. Unreadable contents and a BIO that refuses writes are
// tested apart, although print_ex answers -1 to both. The flag word below serves the table and the
// stream test, so a change here alters the expected text of both.
constexpr unsigned long kLibraryFlags = 0x82031f;

class StringPrint : public ov::test::ErrQueueTest {};

// A new BIO for each call keeps earlier output out of the returned text. On failure the text is
// whatever had been written by then, which lets a caller check that nothing was.
std::string print(const ASN1_STRING* s, unsigned long flags, int* ret = nullptr) {
  const auto b = ov::test::mem_bio();
  const int r = ASN1_STRING_print_ex(b.get(), s, flags);
  if (ret != nullptr) *ret = r;
  return ov::test::contents(b.get());
}

TEST_F(StringPrint, EscapesQuotesAndConversions) {
  // The bytes are a std::string so that a value can hold zero bytes; such rows pass the length
  // explicitly, because a plain literal would end at its first zero.
  struct Case {
    int type;
    std::string bytes;
    unsigned long flags;
    std::string out;
  };
  // Escaping works on characters unless conversion comes first. The T61 byte E9 with PRINT_ESC_MSB
  // gives \E9, but with PRINT_UTF8_CONVERT added it becomes C3 A9 and each of those bytes is
  // escaped. Without conversion, a character above FF takes \U and four digits, or \W and eight
  // when four do not suffice. PRINT_IGNORE_TYPE reads the BMPString 00 41 as two single bytes,
  // hence \00A. PRINT_DUMP_DER adds tag and length to the dump: "ab" as an OCTET STRING is 04 02
  // 61 62.
  const Case cases[] = {
      // RFC 2253 specials: backslashed, or the whole value quoted with PRINT_ESC_QUOTE.
      {V_ASN1_IA5STRING, "a,b", PRINT_ESC_2253, "a\\,b"},
      {V_ASN1_IA5STRING, "a,b", PRINT_ESC_2253 | PRINT_ESC_QUOTE, "\"a,b\""},
      {V_ASN1_IA5STRING, "a+b;c<d>e", PRINT_ESC_2253, "a\\+b\\;c\\<d\\>e"},
      {V_ASN1_IA5STRING, "q\"b\\s", PRINT_ESC_2253 | PRINT_ESC_QUOTE, "q\\\"b\\\\s"},
      {V_ASN1_IA5STRING, "a,b", 0, "a,b"},
      // A leading "#" or space and a trailing space only.
      {V_ASN1_IA5STRING, "#a b# ", PRINT_ESC_2253, "\\#a b#\\ "},
      {V_ASN1_IA5STRING, " x", PRINT_ESC_2253, "\\ x"},
      {V_ASN1_IA5STRING, " x", PRINT_ESC_2253 | PRINT_ESC_QUOTE, "\" x\""},
      {V_ASN1_IA5STRING, "#", PRINT_ESC_2253, "\\#"},
      {V_ASN1_IA5STRING, "#", PRINT_ESC_2253 | PRINT_ESC_QUOTE, "\"#\""},
      {V_ASN1_IA5STRING, " ", PRINT_ESC_2253, "\\ "},
      // Control and high-bit bytes.
      {V_ASN1_IA5STRING, "a\x01\x1f\x7f", PRINT_ESC_CTRL, "a\\01\\1F\\7F"},
      {V_ASN1_IA5STRING, "a\x01", 0, "a\x01"},
      {V_ASN1_T61STRING, "\xe9", PRINT_ESC_MSB, "\\E9"},
      {V_ASN1_T61STRING, "\xe9", PRINT_ESC_MSB | PRINT_UTF8_CONVERT, "\\C3\\A9"},
      {V_ASN1_T61STRING, "\xe9", PRINT_UTF8_CONVERT, "\xc3\xa9"},
      {V_ASN1_T61STRING, "\xe9", PRINT_ESC_CTRL, "\xe9"},
      // Wide characters.
      {V_ASN1_BMPSTRING, std::string("\x4e\x2d\x00\x41", 4), 0, "\\U4E2DA"},
      {V_ASN1_BMPSTRING, "\x4e\x2d", PRINT_UTF8_CONVERT | PRINT_ESC_MSB, "\\E4\\B8\\AD"},
      {V_ASN1_BMPSTRING, std::string("\x00\xe9", 2), PRINT_ESC_MSB, "\\E9"},
      {V_ASN1_UNIVERSALSTRING, std::string("\x00\x01\xf6\x00", 4), 0, "\\W0001F600"},
      {V_ASN1_UNIVERSALSTRING, std::string("\x00\x01\xf6\x00", 4), PRINT_UTF8_CONVERT,
       "\xf0\x9f\x98\x80"},
      {V_ASN1_UTF8STRING, "\xc3\xa9", PRINT_ESC_MSB, "\\E9"},
      {V_ASN1_UTF8STRING, "\xe4\xb8\xad", 0, "\\U4E2D"},
      {V_ASN1_UTF8STRING, "\xc3\xa9", PRINT_ESC_MSB | PRINT_UTF8_CONVERT, "\\C3\\A9"},
      {V_ASN1_BMPSTRING, std::string("\x00\x41", 2), PRINT_IGNORE_TYPE | PRINT_ESC_CTRL, "\\00A"},
      // Type names and dumps.
      {V_ASN1_IA5STRING, "x", PRINT_SHOW_TYPE, "IA5STRING:x"},
      {V_ASN1_OCTET_STRING, "ab", 0, "ab"},
      {V_ASN1_OCTET_STRING, "ab", PRINT_DUMP_UNKNOWN, "#6162"},
      {V_ASN1_OCTET_STRING, "ab", PRINT_DUMP_UNKNOWN | PRINT_DUMP_DER, "#04026162"},
      {V_ASN1_NUMERICSTRING, "12", PRINT_DUMP_UNKNOWN, "#3132"},
      {V_ASN1_IA5STRING, "x", PRINT_DUMP_ALL, "#78"},
      {V_ASN1_IA5STRING, "x", PRINT_DUMP_ALL | PRINT_DUMP_DER | PRINT_SHOW_TYPE,
       "IA5STRING:#160178"},
      {V_ASN1_NEG_INTEGER, "\x01", PRINT_DUMP_ALL | PRINT_DUMP_DER, "#0201FF"},
      {V_ASN1_IA5STRING, "", PRINT_DUMP_ALL, "#"},
      // Values whose ANY form is not a string still dump as a primitive around their bytes.
      {V_ASN1_OBJECT, "\x55\x04\x03", PRINT_DUMP_ALL | PRINT_DUMP_DER, "#0603550403"},
      {V_ASN1_BOOLEAN, "\xff", PRINT_DUMP_ALL | PRINT_DUMP_DER, "#0101FF"},
      {V_ASN1_NULL, "", PRINT_DUMP_ALL | PRINT_DUMP_DER, "#0500"},
      {V_ASN1_SEQUENCE, std::string("\x30\x00", 2), PRINT_DUMP_ALL | PRINT_DUMP_DER, "#3000"},
      {V_ASN1_BIT_STRING, "\x80", PRINT_DUMP_ALL | PRINT_DUMP_DER, "#03020780"},
      {V_ASN1_IA5STRING, "", PRINT_ESC_2253 | PRINT_ESC_QUOTE, ""},
      // The flag word of the library's own printers.
      {V_ASN1_PRINTABLESTRING, "Test Org", kLibraryFlags, "Test Org"},
      {V_ASN1_PRINTABLESTRING, "a, b", kLibraryFlags, "\"a, b\""},
      {V_ASN1_BMPSTRING, "\x4e\x2d", kLibraryFlags, "\\E4\\B8\\AD"},
      {V_ASN1_OCTET_STRING, "\x01", kLibraryFlags, "#040101"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE("flags " + std::to_string(c.flags) + " \"" + c.out + "\"");
    const auto s = exact_str(c.type, c.bytes);
    int ret = 0;
    EXPECT_EQ(print(s.get(), c.flags, &ret), c.out);
    // The count is of characters put out, including escapes, quotes and the type prefix: the one
    // BMPString character 4E2D printed as \E4\B8\AD returns 9, not 1 or 3.
    EXPECT_EQ(ret, static_cast<int>(c.out.size()));
    // Measuring gives the same count without writing.
    EXPECT_EQ(ASN1_STRING_print_ex(nullptr, s.get(), c.flags), ret);
  }
}

// Characters that cannot be read fail the print before anything is written.
TEST_F(StringPrint, BadCharactersFail) {
  // No expected text is needed, since these rows share one outcome. They fail on a UTF-8 sequence
  // that is cut short or has an impossible byte, or on a length that is no multiple of the
  // character width: 1 or 3 bytes for a BMPString, 6 for a UniversalString.
  struct Case {
    int type;
    std::string bytes;
    unsigned long flags;
  };
  // A UTF8String converted to UTF-8 is passed through byte by byte, so only the decoding
  // forms can fail on it.
  const Case cases[] = {
      {V_ASN1_UTF8STRING, "a\xc3", 0},
      {V_ASN1_UTF8STRING, "\xff", PRINT_ESC_2253},
      {V_ASN1_BMPSTRING, std::string("\x00", 1), 0},
      {V_ASN1_BMPSTRING, std::string("\x00\x41\x00", 3), PRINT_UTF8_CONVERT},
      {V_ASN1_UNIVERSALSTRING, std::string("\x00\x00\x00\x41\x00\x00", 6), 0},
      {V_ASN1_UNIVERSALSTRING, std::string("\x00\x00\x00\x41\x00\x00", 6),
       PRINT_UTF8_CONVERT | PRINT_ESC_MSB},
  };
  for (const Case& c : cases) {
    const auto s = exact_str(c.type, c.bytes);
    int ret = 0;
    // The row "a" followed by C3 begins with a good character, yet no "a" may appear: the whole
    // value has to be read through before the first write.
    EXPECT_EQ(print(s.get(), c.flags, &ret), "");
    EXPECT_EQ(ret, -1);
    EXPECT_EQ(ASN1_STRING_print_ex(nullptr, s.get(), c.flags), -1);
  }
  // A null value gives -1, which keeps it apart from an empty string, whose successful print
  // returns 0.
  EXPECT_EQ(ASN1_STRING_print_ex(nullptr, nullptr, 0), -1);
}

TEST_F(StringPrint, WriteFailureIsMinusOne) {
  // This value prints without trouble under flags 0 in the table above, so the -1 there can come
  // only from the BIO.
  const auto s = exact_str(V_ASN1_IA5STRING, "a,b");
  const auto bad = ov::test::failing_bio();
  for (unsigned long flags : {0UL, 0x9UL, 0x40UL, 0x80UL, 0x280UL})
    EXPECT_EQ(ASN1_STRING_print_ex(bad.get(), s.get(), flags), -1) << flags;
}

TEST_F(StringPrint, StreamFormWritesTheSameText) {
  // The six bytes are three BMP characters: a double quote, 4E2D and a comma. The explicit length
  // is needed because the first byte is zero.
  const auto s = exact_str(V_ASN1_BMPSTRING, std::string("\x00\x22\x4e\x2d\x00,", 6));
  const std::string want = print(s.get(), kLibraryFlags);
  FILE* fp = std::tmpfile();
  ASSERT_NE(fp, nullptr);
  EXPECT_EQ(ASN1_STRING_print_ex_fp(fp, s.get(), kLibraryFlags), static_cast<int>(want.size()));
  // C requires a reposition between writing and reading the same stream; it also brings the read
  // back to the first byte.
  std::rewind(fp);
  char buf[64] = {};
  const size_t n = std::fread(buf, 1, sizeof buf, fp);
  std::fclose(fp);
  EXPECT_EQ(std::string(buf, n), want);
  // Comparing the two forms would not notice a mistake they share, so the text itself is pinned
  // too. The comma needs no backslash inside the quotes, while the quote character still does: 1 +
  // 2 + 9 + 1 + 1 = 14 characters.
  EXPECT_EQ(want, "\"\\\"\\E4\\B8\\AD,\"");
}

TEST_F(StringPrint, TypeNames) {
  struct Case {
    int tag;
    const char* name;
  };
  // Numbers 11 and 29 lie within the table but have no name, so they print as a number; 31 and -1
  // lie outside it. The negative types take the name of their base type. 0x103 must not be cut
  // down to its low byte 3, which would yield BIT STRING.
  const Case cases[] = {
      {0, "EOC"},           {2, "INTEGER"},         {3, "BIT STRING"},
      {6, "OBJECT"},        {11, "<ASN1 11>"},      {12, "UTF8STRING"},
      {16, "SEQUENCE"},     {19, "PRINTABLESTRING"}, {24, "GENERALIZEDTIME"},
      {29, "<ASN1 29>"},    {30, "BMPSTRING"},      {31, "(unknown)"},
      {-1, "(unknown)"},    {V_ASN1_NEG_INTEGER, "INTEGER"},
      {V_ASN1_NEG_ENUMERATED, "ENUMERATED"},        {0x103, "(unknown)"},
  };
  for (const Case& c : cases) EXPECT_STREQ(ASN1_tag2str(c.tag), c.name) << c.tag;
}

TEST_F(StringPrint, ToUtf8) {
  struct Case {
    int type;
    std::string in;
    int ret;
    std::string out;
  };
  // A result of 0 or more is the UTF-8 length in bytes: four T61 bytes "caf" E9 become five, as E9
  // turns into C3 A9. OCTET STRING, NumericString and negative INTEGER are refused for their type,
  // however plain their bytes. The last two rows have an accepted type but a truncated character.
  const Case cases[] = {
      {V_ASN1_BMPSTRING, "\x4e\x2d", 3, "\xe4\xb8\xad"},
      {V_ASN1_T61STRING, "caf\xe9", 5, "caf\xc3\xa9"},
      {V_ASN1_UNIVERSALSTRING, std::string("\x00\x01\xf6\x00", 4), 4, "\xf0\x9f\x98\x80"},
      {V_ASN1_UTF8STRING, "\xc3\xa9", 2, "\xc3\xa9"},
      {V_ASN1_IA5STRING, "", 0, ""},
      {V_ASN1_OCTET_STRING, "ab", -1, ""},
      {V_ASN1_NUMERICSTRING, "12", -1, ""},
      {V_ASN1_NEG_INTEGER, "\x01", -1, ""},
      {V_ASN1_UTF8STRING, "\xc3", -1, ""},
      {V_ASN1_BMPSTRING, "\x4e", -1, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.type);
    const auto s = exact_str(c.type, c.in);
    // Reset for each row, so the pointer check below cannot pass on a buffer left from an earlier
    // conversion.
    unsigned char* out = nullptr;
    EXPECT_EQ(ASN1_STRING_to_UTF8(&out, s.get()), c.ret);
    if (c.ret >= 0) {
      // This holds for the empty value as well: its length is 0, but there must still be a buffer
      // with a terminator to read.
      ASSERT_NE(out, nullptr);
      EXPECT_EQ(std::string(reinterpret_cast<char*>(out), c.ret), c.out);
      // The terminating zero is not part of the returned length: for 4E2D the result is 3 and the
      // zero stands at out[3].
      EXPECT_EQ(out[c.ret], 0);
    }
    // The converted text belongs to the caller, so each pass has to release it before the pointer
    // goes out of scope.
    ORVANE_free(out);
    ERR_clear_error();
  }
  unsigned char* out = nullptr;
  EXPECT_EQ(ASN1_STRING_to_UTF8(&out, nullptr), -1);
}

TEST_F(StringPrint, RawPrintReplacesUnprintableBytes) {
  // Line feed and carriage return pass through unchanged, as does "~"; 01, 80 and the tab, at
  // indexes 1, 5 and 7, become dots.
  std::string in = "a\x01\nb\r\x80~\t";
  // The value grows to 208 bytes, so the comparison also covers a long run after the replaced
  // bytes.
  for (int i = 0; i < 200; ++i) in += static_cast<char>('A' + i % 26);
  const auto s = exact_str(V_ASN1_OCTET_STRING, in);
  const auto b = ov::test::mem_bio();
  // Success is reported as 1 here, not as a character count; null and a failed write both give 0,
  // unlike the -1 of the escaped printer.
  EXPECT_EQ(ASN1_STRING_print(b.get(), s.get()), 1);
  std::string want = in;
  want[1] = '.';
  want[5] = '.';
  want[7] = '.';
  EXPECT_EQ(ov::test::contents(b.get()), want);
  EXPECT_EQ(ASN1_STRING_print(b.get(), nullptr), 0);
  EXPECT_EQ(ASN1_STRING_print(ov::test::failing_bio().get(), s.get()), 0);
}

}  // namespace
