// tests/asn1text/parse_test.cpp: the structural dump, byte-exact on a fixture holding every kind
// of line, its failures, bounded nesting, and its element offsets and lengths against
// dumpasn1 on the PKITS certificates.
// SPDX-License-Identifier: Apache-2.0
#include <gtest/gtest.h>

#include <dirent.h>

#include <regex>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include <orvane/asn1.h>
#include <orvane/err.h>

#include "tests/asn1text/text_test_util.h"
#include "tests/support/err_queue.h"
#include "tests/support/vectors.h"

namespace {

// SEQUENCE { INTEGER -129, BOOLEAN TRUE, OID commonName, PrintableString "Hi", OCTET STRING
// "abc", OCTET STRING 01 02, NULL, [0] { INTEGER 5 }, [1] "ab", BIT STRING 00 FF, BMPString "A",
// UTF8String "x", ENUMERATED 3, SET (indefinite) { INTEGER 0 } }
const std::vector<uint8_t> kFixture = ov::test::from_hex(
    "3039 0202FF7F 0101FF 0603550403 13024869 0403616263 04020102 0500 A003020105 81026162"
    "030200FF 1E020041 0C0178 0A0103 3180020100 0000");

// The expected lines, laid out with Python's % formatting of the same fields.
const char kDumpFlat[] =
    "    0:d=0  hl=2 l=  57 cons: SEQUENCE          \n"
    "    2:d=1  hl=2 l=   2 prim: INTEGER           :-81\n"
    "    6:d=1  hl=2 l=   1 prim: BOOLEAN           :255\n"
    "    9:d=1  hl=2 l=   3 prim: OBJECT            :commonName\n"
    "   14:d=1  hl=2 l=   2 prim: PRINTABLESTRING   :Hi\n"
    "   18:d=1  hl=2 l=   3 prim: OCTET STRING      :abc\n"
    "   23:d=1  hl=2 l=   2 prim: OCTET STRING      [HEX DUMP]:0102\n"
    "   27:d=1  hl=2 l=   0 prim: NULL              \n"
    "   29:d=1  hl=2 l=   3 cons: cont [ 0 ]        \n"
    "   31:d=2  hl=2 l=   1 prim: INTEGER           :05\n"
    "   34:d=1  hl=2 l=   2 prim: cont [ 1 ]        \n"
    "   38:d=1  hl=2 l=   2 prim: BIT STRING        \n"
    "   42:d=1  hl=2 l=   2 prim: BMPSTRING         \n"
    "   46:d=1  hl=2 l=   1 prim: UTF8STRING        \n"
    "   49:d=1  hl=2 l=   1 prim: ENUMERATED        :03\n"
    "   52:d=1  hl=2 l=inf  cons: SET               \n"
    "   54:d=2  hl=2 l=   1 prim: INTEGER           :00\n"
    "   57:d=2  hl=2 l=   0 prim: EOC               \n";

std::string dump(const std::vector<uint8_t>& der, int indent, int dumpn, int* ret = nullptr) {
  const auto b = ov::test::mem_bio();
  const int r = ASN1_parse_dump(b.get(), der.data(), static_cast<long>(der.size()), indent, dumpn);
  if (ret != nullptr) *ret = r;
  return ov::test::contents(b.get());
}

// With indentation each tag moves right by its depth.
std::string indented(const std::string& flat) {
  std::istringstream in(flat);
  std::string line, out;
  while (std::getline(in, line)) {
    const size_t c = line.find("cons: ");
    const size_t at = (c != std::string::npos ? c : line.find("prim: ")) + 6;
    const int depth = line[line.find("d=") + 2] - '0';
    out += line.substr(0, at) + std::string(depth, ' ') + line.substr(at) + "\n";
  }
  return out;
}

class Parse : public ov::test::ErrQueueTest {};

TEST_F(Parse, EveryLineKindExactly) {
  int ret = 0;
  EXPECT_EQ(dump(kFixture, 0, 0, &ret), kDumpFlat);
  EXPECT_EQ(ret, 1);
  EXPECT_EQ(dump(kFixture, 1, 0, &ret), indented(kDumpFlat));
  EXPECT_EQ(ret, 1);
  const auto b = ov::test::mem_bio();
  EXPECT_EQ(ASN1_parse(b.get(), kFixture.data(), static_cast<long>(kFixture.size()), 0), 1);
  EXPECT_EQ(ov::test::contents(b.get()), kDumpFlat);
  // A successful dump leaves no errors behind, although the fixture has nothing bad.
  EXPECT_EQ(ERR_peek_error(), 0u);
}

// With dump set, unprintable contents become an indented hex dump (BIO_dump_indent, indent 6)
// of at most dump bytes; other types with content are dumped the same way.
TEST_F(Parse, HexDumpsOfContents) {
  const auto der = ov::test::from_hex("3010 0405000102037F 030401020304 0C0178");
  auto hexdump = [](const std::vector<uint8_t>& v) {
    const auto b = ov::test::mem_bio();
    BIO_dump_indent(b.get(), reinterpret_cast<const char*>(v.data()), static_cast<int>(v.size()),
                    6);
    return ov::test::contents(b.get());
  };
  const std::string head = "    0:d=0  hl=2 l=  16 cons: SEQUENCE          \n";
  const std::string oct = "    2:d=1  hl=2 l=   5 prim: OCTET STRING      \n";
  const std::string bit = "    9:d=1  hl=2 l=   4 prim: BIT STRING        \n";
  const std::string utf = "   15:d=1  hl=2 l=   1 prim: UTF8STRING        \n";
  EXPECT_EQ(dump(der, 0, -1), head + oct + hexdump({0, 1, 2, 3, 0x7f}) + bit +
                                  hexdump({1, 2, 3, 4}) + utf + hexdump({'x'}));
  EXPECT_EQ(dump(der, 0, 2), head + oct + hexdump({0, 1}) + bit + hexdump({1, 2}) + utf +
                                 hexdump({'x'}));
  EXPECT_EQ(dump(der, 0, 0),
            head + "    2:d=1  hl=2 l=   5 prim: OCTET STRING      [HEX DUMP]:000102037F\n" +
                "    9:d=1  hl=2 l=   4 prim: BIT STRING        \n" + utf);
}

TEST_F(Parse, TagForms) {
  EXPECT_EQ(dump(ov::test::from_hex("DF2000 1F2100 4100 7F8148 00 BF8164 00"), 0, 0),
            "    0:d=0  hl=3 l=   0 prim: priv [ 32 ]       \n"
            "    3:d=0  hl=3 l=   0 prim: <ASN1 33>         \n"
            "    6:d=0  hl=2 l=   0 prim: appl [ 1 ]        \n"
            "    8:d=0  hl=4 l=   0 cons: appl [ 200 ]      \n"
            "   12:d=0  hl=4 l=   0 cons: cont [ 228 ]      \n");
}

TEST_F(Parse, BadValuesAreShownAndTheDumpGoesOn) {
  const auto der = ov::test::from_hex("0601 80 0A00 1302 4869");
  int ret = 0;
  const std::string out = dump(der, 0, 0, &ret);
  EXPECT_EQ(ret, 1);
  EXPECT_EQ(out,
            "    0:d=0  hl=2 l=   1 prim: OBJECT            :BAD OBJECT\n"
            "    3:d=0  hl=2 l=   0 prim: ENUMERATED        :00\n"
            "    5:d=0  hl=2 l=   2 prim: PRINTABLESTRING   :Hi\n");
  EXPECT_EQ(ERR_peek_error(), 0u);
}

TEST_F(Parse, Failures) {
  struct Case {
    const char* hex;
    const char* out;
  };
  const Case cases[] = {
      {"3005 0201", "    0:d=0  hl=2 l=   5 cons: SEQUENCE          \nlength is greater than 2\n"},
      {"0405 61", "Error in encoding\n"},
      {"1F", "Error in encoding\n"},
      {"02", "Error in encoding\n"},
      {"0480", "Error in encoding\n"},
      {"0285FFFFFFFFFF", "Error in encoding\n"},
      {"3003 020201", "    0:d=0  hl=2 l=   3 cons: SEQUENCE          \nError in encoding\n"},
      {"0102 0000", "    0:d=0  hl=2 l=   2 prim: BOOLEAN           Bad boolean\n"},
  };
  for (const Case& c : cases) {
    int ret = 1;
    EXPECT_EQ(dump(ov::test::from_hex(c.hex), 0, 0, &ret), c.out) << c.hex;
    EXPECT_EQ(ret, 0) << c.hex;
    // One error, the reason the dump stopped; those of the value decoders are dropped.
    const unsigned long e = ERR_get_error();
    EXPECT_EQ(ERR_GET_FUNC(e), ASN1_F_ASN1_PARSE2) << c.hex;
    EXPECT_NE(ERR_GET_REASON(e), 0) << c.hex;
    EXPECT_EQ(ERR_get_error(), 0u) << c.hex;
  }
  const auto b = ov::test::mem_bio();
  EXPECT_EQ(ASN1_parse_dump(b.get(), nullptr, 4, 0, 0), 0);
  EXPECT_EQ(ASN1_parse_dump(b.get(), kFixture.data(), -1, 0, 0), 0);
  EXPECT_EQ(ASN1_parse_dump(ov::test::failing_bio().get(), kFixture.data(),
                            static_cast<long>(kFixture.size()), 0, 0), 0);
  ERR_clear_error();
}

// Nesting stops at a fixed depth with an error instead of exhausting the stack; the indent of
// the tags stops growing at 128 columns.
TEST_F(Parse, DeepNestingIsBounded) {
  std::vector<uint8_t> deep;
  for (int i = 0; i < 100000; ++i) deep.insert(deep.end(), {0x30, 0x80});
  int ret = 1;
  const std::string out = dump(deep, 1, 0, &ret);
  EXPECT_EQ(ret, 0);
  EXPECT_NE(out.find("\nError in encoding\n"), std::string::npos);
  EXPECT_EQ(ERR_GET_REASON(ERR_peek_last_error()), ASN1_R_NESTED_TOO_DEEP);
  ERR_clear_error();
  std::vector<uint8_t> ok;
  for (int i = 0; i < 128; ++i) ok.insert(ok.end(), {0x30, 0x80});
  for (int i = 0; i < 128; ++i) ok.insert(ok.end(), {0x00, 0x00});
  EXPECT_NE(dump(ok, 1, 0, &ret).find("d=128 hl=2 l=   0 prim: " + std::string(128, ' ') + "EOC"),
            std::string::npos);
  EXPECT_EQ(ret, 1);
}

// Offsets and lengths of every element, as "offset length" pairs.
using Layout = std::vector<std::pair<long, std::string>>;

Layout our_layout(const std::string& text) {
  static const std::regex line(R"(^\s*(\d+):d=\d+\s+hl=\d+ l=\s*(\d+|inf))");
  Layout out;
  std::istringstream in(text);
  std::string l;
  std::smatch m;
  while (std::getline(in, l))
    if (std::regex_search(l, m, line)) out.emplace_back(std::stol(m[1]), m[2]);
  return out;
}

Layout dumpasn1_layout(const std::string& text) {
  static const std::regex line(R"(^\s*(\d+)\s+(\d+|NDEF):)");
  Layout out;
  std::istringstream in(text);
  std::string l;
  std::smatch m;
  while (std::getline(in, l))
    if (std::regex_search(l, m, line))
      out.emplace_back(std::stol(m[1]), m[2] == "NDEF" ? "inf" : m[2].str());
  return out;
}

class ParseInterop : public ov::test::ErrQueueTest {};

TEST_F(ParseInterop, ElementLayoutMatchesDumpasn1) {
  OV_REQUIRE_TOOL("dumpasn1");
  const std::string dir =
      "/usr/lib/python3/dist-packages/cryptography_vectors/x509/PKITS_data/certs/";
  DIR* d = opendir(dir.c_str());
  if (d == nullptr) {
    if (ov::test::in_ci()) FAIL() << "PKITS certificates missing: " << dir;
    GTEST_SKIP() << "python3-cryptography-vectors not installed";
  }
  std::vector<std::string> files;
  while (dirent* e = readdir(d)) {
    const std::string n = e->d_name;
    if (n.size() > 4 && n.substr(n.size() - 4) == ".crt") files.push_back(n);
  }
  closedir(d);
  std::sort(files.begin(), files.end());
  ASSERT_GT(files.size(), 100u);
  int compared = 0;
  for (size_t i = 0; i < files.size(); i += 5) {
    const std::string path = dir + files[i];
    SCOPED_TRACE(path);
    const std::string raw = ov::test::read_file(path);
    const std::vector<uint8_t> der(raw.begin(), raw.end());
    int ret = 0;
    const Layout ours = our_layout(dump(der, 1, 0, &ret));
    ASSERT_EQ(ret, 1);
    std::string theirs;
    // -e: no descent into encapsulated OCTET and BIT STRING contents, which the dump leaves
    // alone; -z: zero-length items are fine.
    ASSERT_EQ(ov::test::run_command("dumpasn1 -e -z -a '" + path + "'", &theirs), 0);
    EXPECT_EQ(ours, dumpasn1_layout(theirs));
    ++compared;
  }
  EXPECT_GT(compared, 20);
}

}  // namespace
