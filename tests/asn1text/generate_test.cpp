// tests/asn1text/generate_test.cpp: ASN1_generate_nconf against DER built by Go's
// encoding/asn1 for the same descriptions, and its refusals with their reasons and error data.
// SPDX-License-Identifier: Apache-2.0
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include <orvane/asn1.h>
#include <orvane/conf.h>
#include <orvane/err.h>

#include "tests/asn1text/text_test_util.h"
#include "tests/support/conf_text.h"
#include "tests/support/err_queue.h"
#include "tests/support/vectors.h"

namespace {

using ov::test::Type;

// Lets unique_ptr release a CONF through the library's own function, also when an assertion leaves
// the test early.
struct ConfFree {
  void operator()(CONF* c) const { NCONF_free(c); }
};
using Conf = std::unique_ptr<CONF, ConfFree>;

// "name:a=x;b=y|other:c=z" as configuration text.
std::string sections_text(const std::string& layout) {
  // The example above becomes the lines [name], a=x, b=y, [other] and c=z.
  std::string out;
  size_t start = 0;
  // The last section sets bar to the size of the layout, so start ends one past it and the loop
  // stops. The test for an empty layout is needed because start 0 would otherwise pass once and
  // write a section with no name.
  while (start <= layout.size() && !layout.empty()) {
    size_t bar = layout.find('|', start);
    if (bar == std::string::npos) bar = layout.size();
    const std::string sect = layout.substr(start, bar - start);
    const size_t colon = sect.find(':');
    out += "[" + sect.substr(0, colon) + "]\n";
    // Each section needs its colon. Without one, npos + 1 wraps to 0 and the name would be written
    // again as an entry.
    std::string entries = sect.substr(colon + 1);
    for (char& c : entries)
      if (c == ';') c = '\n';
    // As every semicolon has become a line break, a value in a layout cannot contain one.
    out += entries + "\n";
    start = bar + 1;
  }
  return out;
}

std::vector<uint8_t> der_of(ASN1_TYPE* t) {
  unsigned char* p = nullptr;
  const int n = i2d_ASN1_TYPE(t, &p);
  // A failed encoding gives an empty vector. No DER value is empty, so a comparison with expected
  // bytes then fails as it should.
  if (n <= 0) return {};
  std::vector<uint8_t> v(p, p + n);
  ORVANE_free(p);
  return v;
}

// The newest error: the generator's own reason comes after those of the helpers it called.
ov::test::ErrorSeen last_error() {
  // Errors come off the queue oldest first, so the last one popped is the newest. The queue is
  // empty afterwards, and if it was empty from the start the zeros remain.
  ov::test::ErrorSeen e{0, 0, 0, ""};
  while (ERR_peek_error() != 0) e = ov::test::pop_error();
  return e;
}

class GenerateVectors : public ov::test::ErrQueueTest {};

TEST_F(GenerateVectors, MatchesGoEncoding) {
  const auto cases = ov::test::load_vectors("asn1text/generate.txt");
  ASSERT_GT(cases.size(), 40u);
  for (const auto& c : cases) {
    SCOPED_TRACE(c.where() + " " + c.get("Text"));
    const Conf conf(ov::test::conf_from(c.has("Section") ? sections_text(c.get("Section")) : ""));
    const Type t(ASN1_generate_nconf(c.get("Text").c_str(), conf.get()));
    ASSERT_NE(t, nullptr) << ERR_error_string(ERR_get_error(), nullptr);
    EXPECT_EQ(ov::test::to_hex(der_of(t.get())), ov::test::to_hex(c.bytes("Der")));
    if (c.group == "Plain") {
      // Without tags the result keeps the value's own type, ready for a caller to use.
      const auto der = c.bytes("Der");
      // The low five bits of the first byte are the tag number. For a SEQUENCE, 0x30 & 0x1f is 16,
      // with the constructed bit masked away. This holds for tag numbers below 31.
      EXPECT_EQ(t->type, der[0] & 0x1f);
    }
  }
}

class Generate : public ov::test::ErrQueueTest {};

// The edge examples: byte-exact tagging and wrapping, with the value format.
TEST_F(Generate, EdgeExamples) {
  struct Case {
    const char* text;
    std::vector<uint8_t> der;
  };
  // IMPLICIT:0 replaces the INTEGER tag 0x02 with 0x80. In the second row the modifier A selects
  // the application class, giving 0x61; the NULL 05 00 is wrapped as 04 02 05 00, and those four
  // bytes are the content of the explicit tag.
  const Case cases[] = {
      {"IMPLICIT:0,INTEGER:5", {0x80, 0x01, 0x05}},
      {"EXPLICIT:1A,OCTWRAP,NULL", {0x61, 0x04, 0x04, 0x02, 0x05, 0x00}},
      {"FORMAT:HEX,OCTETSTRING:0102", {0x04, 0x02, 0x01, 0x02}},
  };
  for (const Case& c : cases) {
    const Type t(ASN1_generate_nconf(c.text, nullptr));
    ASSERT_NE(t, nullptr) << c.text;
    EXPECT_EQ(der_of(t.get()), c.der) << c.text;
  }
}

// Every refusal: a null result with the reason (under the function the error table names) and,
// where there is one, the offending text as error data.
TEST_F(Generate, RefusalsCarryReasonAndData) {
  struct Case {
    const char* text;
    int func;
    int reason;
    const char* data;  // null: no data expected
  };
  // The expected function tells how far the text got: splitting it into items, reading a tag
  // number, stacking the tags, or building the value. In "NULL,INT:1" the type item has to come
  // last, so text after it without a colon counts as a missing value. "IMPLICIT:1" parses but
  // names no type at all.
  const Case cases[] = {
      {"FOO:1", ASN1_F_ASN1_CB, ASN1_R_UNKNOWN_TAG, "tag=FOO:1"},
      {"integer:1", ASN1_F_ASN1_CB, ASN1_R_UNKNOWN_TAG, "tag=integer:1"},
      {"", ASN1_F_ASN1_CB, ASN1_R_UNKNOWN_TAG, "tag="},
      {"INTEGER", ASN1_F_ASN1_CB, ASN1_R_MISSING_VALUE, nullptr},
      {"NULL,INT:1", ASN1_F_ASN1_CB, ASN1_R_MISSING_VALUE, nullptr},
      {"IMPLICIT:1,IMPLICIT:2,NULL", ASN1_F_ASN1_CB, ASN1_R_ILLEGAL_NESTED_TAGGING, nullptr},
      {"IMPLICIT:1,EXPLICIT:2,NULL", ASN1_F_APPEND_EXP, ASN1_R_ILLEGAL_IMPLICIT_TAG, nullptr},
      {"IMPLICIT:-1,NULL", ASN1_F_PARSE_TAGGING, ASN1_R_INVALID_NUMBER, nullptr},
      {"EXPLICIT,NULL", ASN1_F_PARSE_TAGGING, ASN1_R_INVALID_NUMBER, nullptr},
      {"EXPLICIT:99999999999,NULL", ASN1_F_PARSE_TAGGING, ASN1_R_INVALID_NUMBER, nullptr},
      {"EXPLICIT:1X,NULL", ASN1_F_PARSE_TAGGING, ASN1_R_INVALID_MODIFIER, "Char=X"},
      {"FORMAT:BINARY,OCT:00", ASN1_F_ASN1_CB, ASN1_R_UNKOWN_FORMAT, nullptr},
      {"FORMAT:HEXX,OCT:00", ASN1_F_ASN1_CB, ASN1_R_UNKOWN_FORMAT, nullptr},
      {"IMPLICIT:1", ASN1_F_ASN1_GENERATE_V3, ASN1_R_UNSUPPORTED_TYPE, nullptr},
      {"SEQUENCE:s", ASN1_F_ASN1_GENERATE_V3, ASN1_R_SEQUENCE_OR_SET_NEEDS_CONFIG, nullptr},
      {"NULL:x", ASN1_F_ASN1_GENERATE_V3, ASN1_R_ILLEGAL_NULL_VALUE, nullptr},
      {"BOOL:maybe", ASN1_F_ASN1_GENERATE_V3, ASN1_R_ILLEGAL_BOOLEAN, "string=maybe"},
      {"FORMAT:HEX,BOOL:TRUE", ASN1_F_ASN1_GENERATE_V3, ASN1_R_NOT_ASCII_FORMAT, nullptr},
      {"INT:12a", ASN1_F_ASN1_GENERATE_V3, ASN1_R_ILLEGAL_INTEGER, "string=12a"},
      {"INT:0x", ASN1_F_ASN1_GENERATE_V3, ASN1_R_ILLEGAL_INTEGER, "string=0x"},
      {"FORMAT:UTF8,INT:1", ASN1_F_ASN1_GENERATE_V3, ASN1_R_INTEGER_NOT_ASCII_FORMAT, nullptr},
      {"OID:no.such.name", ASN1_F_ASN1_GENERATE_V3, ASN1_R_ILLEGAL_OBJECT, "string=no.such.name"},
      {"OID:NULL", ASN1_F_ASN1_GENERATE_V3, ASN1_R_ILLEGAL_OBJECT, "string=NULL"},
      {"FORMAT:HEX,OID:2.5", ASN1_F_ASN1_GENERATE_V3, ASN1_R_OBJECT_NOT_ASCII_FORMAT, nullptr},
      {"UTCTIME:071311120000Z", ASN1_F_ASN1_GENERATE_V3, ASN1_R_ILLEGAL_TIME_VALUE,
       "string=071311120000Z"},
      {"FORMAT:HEX,GENTIME:20070101000000Z", ASN1_F_ASN1_GENERATE_V3,
       ASN1_R_TIME_NOT_ASCII_FORMAT, nullptr},
      {"FORMAT:HEX,IA5:00", ASN1_F_ASN1_GENERATE_V3, ASN1_R_NOT_ASCII_FORMAT, nullptr},
      {"FORMAT:HEX,OCT:0G", ASN1_F_ASN1_GENERATE_V3, ASN1_R_ILLEGAL_HEX, "string=0G"},
      {"FORMAT:HEX,OCT:012", ASN1_F_ASN1_GENERATE_V3, ASN1_R_ILLEGAL_HEX, "string=012"},
      {"FORMAT:BITLIST,OCT:1", ASN1_F_ASN1_GENERATE_V3, ASN1_R_ILLEGAL_BITSTRING_FORMAT, nullptr},
      {"FORMAT:BITLIST,BITSTR:1,x", ASN1_F_ASN1_GENERATE_V3, ASN1_R_LIST_ERROR, "string=1,x"},
      {"FORMAT:BITLIST,BITSTR:1,,2", ASN1_F_ASN1_GENERATE_V3, ASN1_R_LIST_ERROR, "string=1,,2"},
      {"FORMAT:UTF8,PRINTABLE:a@b", ASN1_F_ASN1_MBSTRING_NCOPY, ASN1_R_ILLEGAL_CHARACTERS,
       "string=a@b"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(ASN1_generate_nconf(c.text, nullptr), nullptr);
    const auto e = last_error();
    EXPECT_EQ(e.lib, ERR_LIB_ASN1);
    EXPECT_EQ(e.func, c.func);
    EXPECT_EQ(e.reason, c.reason);
    // Error data is compared only where the table gives some; a null entry leaves it unchecked.
    if (c.data != nullptr) EXPECT_EQ(e.data, c.data);
    ERR_clear_error();
  }
}

TEST_F(Generate, BitListOverflowIsInvalidNumber) {
  // The number does not fit 32 bits. It is reported as a bad number under the bit callback,
  // whereas the unreadable items in the table above end in a list error.
  EXPECT_EQ(ASN1_generate_nconf("FORMAT:BITLIST,BITSTRING:99999999999", nullptr), nullptr);
  ov::test::expect_error(ERR_LIB_ASN1, ASN1_F_BITSTR_CB, ASN1_R_INVALID_NUMBER);
  ERR_clear_error();
}

TEST_F(Generate, WrapperDepthIsBounded) {
  std::string text;
  // Twenty wrappers are the most that is accepted.
  for (int i = 0; i < 20; ++i) text += "SEQWRAP,";
  const Type ok(ASN1_generate_nconf((text + "NULL").c_str(), nullptr));
  ASSERT_NE(ok, nullptr);
  // NULL takes 2 bytes, and each wrapper adds a tag and a length byte: 2 + 20 * 2 = 42. Every
  // length stays below 128, so one length byte is enough throughout.
  EXPECT_EQ(der_of(ok.get()).size(), 42u);
  // The twenty-first wrapper is refused although it is of another kind, so the bound counts them
  // together.
  EXPECT_EQ(ASN1_generate_nconf((text + "OCTWRAP,NULL").c_str(), nullptr), nullptr);
  ov::test::expect_error(ERR_LIB_ASN1, ASN1_F_APPEND_EXP, ASN1_R_DEPTH_EXCEEDED);
}

// Sections: a missing one is an error, one that names itself ends at the nesting bound rather
// than the stack, and a failing entry fails the whole value.
TEST_F(Generate, SectionFailures) {
  // The section bad has a good entry before the failing one, so the failure comes when part of the
  // value has already been built.
  const Conf conf(ov::test::conf_from("[loop]\na = SEQUENCE:loop\n[bad]\na = INT:1\nb = INT:x\n"));
  EXPECT_EQ(ASN1_generate_nconf("SEQUENCE:absent", conf.get()), nullptr);
  const auto e = last_error();
  EXPECT_EQ(e.reason, ASN1_R_ERROR_LOADING_SECTION);
  EXPECT_EQ(e.data, "section=absent");
  ERR_clear_error();
  EXPECT_EQ(ASN1_generate_nconf("SEQUENCE:loop", conf.get()), nullptr);
  ov::test::expect_error(ERR_LIB_ASN1, ASN1_F_ASN1_GENERATE_V3, ASN1_R_NESTED_TOO_DEEP);
  ERR_clear_error();
  EXPECT_EQ(ASN1_generate_nconf("SET:bad", conf.get()), nullptr);
  // The newest error is still the one from entry b, so the caller learns what was wrong inside the
  // section and not merely that it failed.
  EXPECT_EQ(last_error().reason, ASN1_R_ILLEGAL_INTEGER);
  ERR_clear_error();
}

// The value of the type item runs to the end of the text: later commas belong to it.
TEST_F(Generate, ValueRunsToEndOfText) {
  const Type t(ASN1_generate_nconf("EXPLICIT:0,IA5STRING:a,b , c", nullptr));
  ASSERT_NE(t, nullptr);
  // An explicitly tagged result is no longer an IA5String to its caller but V_ASN1_OTHER, so the
  // text cannot be read through value.ia5string. That is why the same value is generated again
  // without the tag.
  ASSERT_EQ(ASN1_TYPE_get(t.get()), V_ASN1_OTHER);
  const Type plain(ASN1_generate_nconf("IA5STRING:a,b , c", nullptr));
  ASSERT_NE(plain, nullptr);
  // The string is built from pointer and length, and the spaces around the second comma must
  // survive, which shows that the value is not trimmed or split at commas.
  EXPECT_EQ(std::string(reinterpret_cast<char*>(plain->value.ia5string->data),
                        plain->value.ia5string->length),
            "a,b , c");
}

}  // namespace
