// tests/asn1text/name_print_test.cpp: the extended name printer: RFC 2253 output against Go's
// pkix.Name.String() of the same DER names, each separator style, field-name choice and
// alignment, reversed order, multi-valued RDNs, unknown attributes, the stream form, flags 0
// and failures.
// SPDX-License-Identifier: Apache-2.0
#include <gtest/gtest.h>

#include <cctype>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include <orvane/x509.h>

#include "tests/asn1text/text_test_util.h"
#include "tests/support/err_queue.h"

namespace {

class NamePrint : public ov::test::ErrQueueTest {};

std::vector<unsigned char> unhex(const std::string& h) {
  std::vector<unsigned char> out;
  for (size_t i = 0; i + 1 < h.size(); i += 2)
    out.push_back(static_cast<unsigned char>(std::stoi(h.substr(i, 2), nullptr, 16)));
  return out;
}

struct NameFree {
  void operator()(X509_NAME* n) const { X509_NAME_free(n); }
};
using Name = std::unique_ptr<X509_NAME, NameFree>;

Name name_of(const std::string& hex) {
  const auto der = unhex(hex);
  const unsigned char* p = der.data();
  return Name(d2i_X509_NAME(nullptr, &p, static_cast<long>(der.size())));
}

std::string print(X509_NAME* n, int indent, unsigned long flags, int* ret = nullptr) {
  const auto b = ov::test::mem_bio();
  const int r = X509_NAME_print_ex(b.get(), n, indent, flags);
  if (ret != nullptr) *ret = r;
  return ov::test::contents(b.get());
}

// DER names and their text, both produced by Go's crypto/x509/pkix (asn1.Marshal of an
// RDNSequence and Name.String()).
struct GoCase {
  const char* der;
  const char* text;
};
constexpr GoCase kGo[] = {
    {"303a310b30090603550406130255533111300f060355040a130854657374204f7267311830160603550403130f"
     "7777772e6578616d706c652e636f6d",
     R"(CN=www.example.com,O=Test Org,C=US)"},
    {"3048310b3009060355040613024742311f300c060355040b130553616c6573300f060355040313084a2e20536d"
     "6974683118301606035504070c0f612c622b633b643c653e6622675c68",
     // Go keeps the entries of a multi-valued RDN in encoding order ("OU=Sales+CN=J. Smith");
     // reversing reverses every entry, which RFC 2253 allows since the order inside one RDN
     // carries no meaning.
     R"(L=a\,b\+c\;d\<e\>f\"g\\h,CN=J. Smith+OU=Sales,C=GB)"},
    {"3036310f300d06035504030c0620236c656164310f300d060355040a1306747261696c2031123010060355040b"
     "0c09696e20232073696465",
     R"(OU=in # side,O=trail\ ,CN=\ #lead)"},
    // Go writes UTF-8 unescaped, so this one is compared without high-bit escaping.
    {"301e310e300c06035504030c05636166c3a9310c300a06032a0304130378797a",
     "1.2.3.4=#130378797a,CN=caf\xc3\xa9"},
};

std::string lower(std::string s) {
  for (char& c : s) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return s;
}

TEST_F(NamePrint, Rfc2253MatchesGo) {
  for (const GoCase& c : kGo) {
    SCOPED_TRACE(c.text);
    Name n = name_of(c.der);
    ASSERT_NE(n, nullptr);
    int ret = 0;
    const std::string out = print(n.get(), 0, XN_FLAG_RFC2253 & ~PRINT_ESC_MSB, &ret);
    // Go writes the hex of a dumped value in lower case.
    EXPECT_EQ(lower(out), lower(c.text));
    EXPECT_EQ(ret, static_cast<int>(out.size()));
  }
  // With high-bit escaping on, the UTF-8 bytes are escaped one by one.
  Name n = name_of(kGo[3].der);
  EXPECT_EQ(print(n.get(), 0, XN_FLAG_RFC2253), "1.2.3.4=#130378797A,CN=caf\\C3\\A9");
}

// C=GB / OU=Sales + CN=J. Smith / 1.2.3.4=xyz (an attribute the object database lacks).
Name sample() {
  Name n(X509_NAME_new());
  const struct {
    const char* field;
    const char* text;
    int set;
  } rows[] = {{"C", "GB", 0}, {"OU", "Sales", 0}, {"CN", "J. Smith", -1}, {"1.2.3.4", "xyz", 0}};
  for (const auto& r : rows) {
    if (!X509_NAME_add_entry_by_txt(n.get(), r.field, V_ASN1_PRINTABLESTRING,
                                    reinterpret_cast<const unsigned char*>(r.text), -1, -1,
                                    r.set))
      return nullptr;
  }
  return n;
}

TEST_F(NamePrint, LayoutsAndFieldNames) {
  Name n = sample();
  ASSERT_NE(n, nullptr);
  const struct {
    int indent;
    unsigned long flags;
    const char* out;
  } cases[] = {
      {0, 0x82031f, "C = GB, OU = Sales + CN = J. Smith, 1.2.3.4 = xyz"},
      // The indent comes first; only the multi-line style repeats it.
      {3, XN_FLAG_ONELINE, "   C = GB, OU = Sales + CN = J. Smith, 1.2.3.4 = xyz"},
      {0, XN_FLAG_SEP_COMMA_PLUS | XN_FLAG_DN_REV, "1.2.3.4=xyz,CN=J. Smith+OU=Sales,C=GB"},
      {0, XN_FLAG_SEP_SPLUS_SPC, "C=GB; OU=Sales + CN=J. Smith; 1.2.3.4=xyz"},
      {4, XN_FLAG_MULTILINE,
       "    countryName               = GB\n"
       "    organizationalUnitName    = Sales + commonName                = J. Smith\n"
       "    1.2.3.4 = xyz"},
      {-2, XN_FLAG_SEP_MULTILINE | XN_FLAG_FN_LN, "countryName=GB\norganizationalUnitName=Sales"
                                                  " + commonName=J. Smith\n1.2.3.4=xyz"},
      {0, XN_FLAG_SEP_CPLUS_SPC | XN_FLAG_FN_ALIGN,
       "C         =GB, OU        =Sales + CN        =J. Smith, 1.2.3.4=xyz"},
      {0, XN_FLAG_SEP_CPLUS_SPC | XN_FLAG_FN_OID,
       "2.5.4.6=GB, 2.5.4.11=Sales + 2.5.4.3=J. Smith, 1.2.3.4=xyz"},
      {0, XN_FLAG_SEP_CPLUS_SPC | XN_FLAG_FN_OID | XN_FLAG_FN_ALIGN,
       "2.5.4.6=GB, 2.5.4.11=Sales + 2.5.4.3=J. Smith, 1.2.3.4=xyz"},
      {0, XN_FLAG_SEP_CPLUS_SPC | XN_FLAG_FN_NONE, "GB, Sales + J. Smith, xyz"},
      {0, XN_FLAG_SEP_CPLUS_SPC | XN_FLAG_DUMP_UNKNOWN_FIELDS,
       "C=GB, OU=Sales + CN=J. Smith, 1.2.3.4=#78797A"},
      {0, XN_FLAG_SEP_CPLUS_SPC | XN_FLAG_DUMP_UNKNOWN_FIELDS | PRINT_DUMP_DER,
       "C=GB, OU=Sales + CN=J. Smith, 1.2.3.4=#130378797A"},
      {0, XN_FLAG_SEP_CPLUS_SPC | PRINT_SHOW_TYPE,
       "C=PRINTABLESTRING:GB, OU=PRINTABLESTRING:Sales + CN=PRINTABLESTRING:J. Smith, "
       "1.2.3.4=PRINTABLESTRING:xyz"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.out);
    int ret = 0;
    const std::string out = print(n.get(), c.indent, c.flags, &ret);
    EXPECT_EQ(out, c.out);
    EXPECT_EQ(ret, static_cast<int>(out.size()));
  }
}

TEST_F(NamePrint, LegacyEmptyStreamAndFailures) {
  Name n = sample();
  ASSERT_NE(n, nullptr);
  // Flags 0 is the legacy printer: "/1.2.3.4" does not start a field, and the result is 1.
  int ret = 0;
  EXPECT_EQ(print(n.get(), 16, 0, &ret), "C=GB, OU=Sales, CN=J. Smith/1.2.3.4=xyz");
  EXPECT_EQ(ret, 1);

  Name empty(X509_NAME_new());
  EXPECT_EQ(print(empty.get(), 2, XN_FLAG_MULTILINE, &ret), "  ");
  EXPECT_EQ(ret, 2);

  // No separator style, a null name, a failing BIO.
  EXPECT_EQ(X509_NAME_print_ex(ov::test::mem_bio().get(), n.get(), 0, PRINT_ESC_2253), -1);
  EXPECT_EQ(X509_NAME_print_ex(ov::test::mem_bio().get(), nullptr, 0, XN_FLAG_ONELINE), -1);
  EXPECT_EQ(X509_NAME_print_ex(ov::test::failing_bio().get(), n.get(), 0, XN_FLAG_ONELINE), -1);
  EXPECT_EQ(X509_NAME_print_ex(ov::test::failing_bio().get(), n.get(), 0, 0), 0);

  // The stream form writes the same text, for both the extended and the legacy printer.
  for (unsigned long flags : {static_cast<unsigned long>(XN_FLAG_RFC2253), 0UL}) {
    FILE* fp = std::tmpfile();
    ASSERT_NE(fp, nullptr);
    const int r = X509_NAME_print_ex_fp(fp, n.get(), 0, flags);
    std::fflush(fp);
    const long size = std::ftell(fp);
    std::rewind(fp);
    std::string got(static_cast<size_t>(size), '\0');
    ASSERT_EQ(std::fread(got.data(), 1, got.size(), fp), got.size());
    std::fclose(fp);
    int bio_ret = 0;
    EXPECT_EQ(got, print(n.get(), 0, flags, &bio_ret));
    EXPECT_EQ(r, bio_ret);
  }
}

}  // namespace
