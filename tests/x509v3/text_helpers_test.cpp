// tests/x509v3/text_helpers_test.cpp: the list splitter, integers, booleans, hex text, IP
// address text (checked against Python's ipaddress module) and email collection.
// SPDX-License-Identifier: Apache-2.0
#include <gtest/gtest.h>

#include <orvane/bn.h>
#include <orvane/crypto.h>
#include <orvane/err.h>
#include <orvane/objects.h>
#include <orvane/x509v3.h>

#include <cstring>
#include <string>

#include "tests/support/err_queue.h"

namespace {

using ov::test::ErrQueueTest;

// Checks the conversions between configuration text and extension values, mostly through tables of
// inputs in which a null expected result marks text that must be rejected. Successful rows compare
// a printed or re-encoded form, and failing rows in most tables also compare the last queued
// reason. SCOPED_TRACE adds the current input to a failure message, since the rows share the same
// assertions. Helpers that return allocated strings, lists or objects hand them to the test, which
// frees them with the matching function.
class TextHelpers : public ErrQueueTest {};

// Prints an entry as [name|value] and spells out null members, so a name without a value,
// [a|(null)], stays distinct from one with an empty value.
std::string pairs(PTR_STACK* l) {
  std::string s;
  for (int i = 0; i < sk_num(l); ++i) {
    auto* v = static_cast<CONF_ENTRY*>(sk_value(l, i));
    s += std::string("[") + (v->name ? v->name : "(null)") + "|" + (v->value ? v->value : "(null)") + "]";
  }
  return s;
}

// The lambda restores the element type, and X509V3_conf_free releases the entry together with its
// strings.
void free_pairs(PTR_STACK* l) {
  sk_pop_free(l, [](void* p) { X509V3_conf_free(static_cast<CONF_ENTRY*>(p)); });
}

TEST_F(TextHelpers, ParseList) {
  struct Row {
    const char* in;
    const char* out;  // null: fails with reason
    int reason;
  };
  // Only the first colon of an item splits name from value, so a URI keeps its later colons and
  // its port. Spaces around names and values are trimmed, which leaves "a: " with an empty value,
  // an error. An empty item is an error wherever it stands, including after a trailing comma.
  static constexpr Row kRows[] = {
      {"a", "[a|(null)]", 0},
      {" a : b , c ", "[a|b][c|(null)]", 0},
      {"URI:http://x:8080/p,DNS:y", "[URI|http://x:8080/p][DNS|y]", 0},
      {"a,,b", nullptr, X509V3_R_INVALID_NULL_NAME},
      {"a,", nullptr, X509V3_R_INVALID_NULL_NAME},
      {"", nullptr, X509V3_R_INVALID_NULL_NAME},
      {":v", nullptr, X509V3_R_INVALID_NULL_NAME},
      {"a: ", nullptr, X509V3_R_INVALID_NULL_VALUE},
  };
  for (const Row& r : kRows) {
    SCOPED_TRACE(r.in);
    PTR_STACK* l = X509V3_parse_list(r.in);
    if (r.out != nullptr) {
      EXPECT_EQ(pairs(l), r.out);
    } else {
      EXPECT_EQ(l, nullptr);
      EXPECT_EQ(ov::test::last_reason(), r.reason);
    }
    // Rejected rows come through here as well, with a null list.
    free_pairs(l);
  }
}

TEST_F(TextHelpers, IntegersAndBooleans) {
  struct Row {
    const char* in;
    const char* dec;  // null: "bn dec2bn error"
  };
  // A leading minus may precede a decimal or a 0x number, and -0 prints as 0. The 39-digit row is
  // 2 to the power 128, too large for a machine word, so it shows that values go through big
  // numbers. A prefix or sign without digits is rejected, as are a leading space and trailing
  // letters.
  static constexpr Row kRows[] = {
      {"0", "0"},          {"-0", "0"},    {"42", "42"},  {"-42", "-42"}, {"0x1F", "31"},
      {"0XfF", "255"},     {"-0x10", "-16"},
      {"340282366920938463463374607431768211456", "340282366920938463463374607431768211456"},
      {"12a", nullptr},    {"0x", nullptr}, {"", nullptr}, {"-", nullptr},  {"0xfg", nullptr},
      {" 1", nullptr},
  };
  for (const Row& r : kRows) {
    SCOPED_TRACE(r.in);
    ASN1_INTEGER* a = s2i_ASN1_INTEGER(nullptr, r.in);
    if (r.dec == nullptr) {
      EXPECT_EQ(a, nullptr);
      EXPECT_EQ(ov::test::last_reason(), X509V3_R_BN_DEC2BN_ERROR);
      continue;
    }
    ASSERT_NE(a, nullptr);
    // Printing is in decimal whatever the input form was, so "0x1F" comes back as "31".
    char* s = i2s_ASN1_INTEGER(nullptr, a);
    EXPECT_STREQ(s, r.dec);
    CRYPTO_free(s);
    ASN1_INTEGER_free(a);
  }
  // A null pointer has its own reason, distinct from the conversion error that an empty string
  // gives.
  EXPECT_EQ(s2i_ASN1_INTEGER(nullptr, nullptr), nullptr);
  EXPECT_EQ(ov::test::last_reason(), X509V3_R_INVALID_NULL_VALUE);

  // Starts at a value that neither outcome produces, so the first accepted word has to write it.
  int b = -1;
  for (const char* t : {"TRUE", "true", "Y", "y", "YES", "yes"}) {
    CONF_ENTRY v{nullptr, const_cast<char*>("CA"), const_cast<char*>(t)};
    EXPECT_EQ(X509V3_get_value_bool(&v, &b), 1);
    // True is stored as 255, the byte 0xff that DER uses for TRUE, not as 1.
    EXPECT_EQ(b, 255);
  }
  for (const char* t : {"FALSE", "false", "N", "n", "NO", "no"}) {
    CONF_ENTRY v{nullptr, const_cast<char*>("CA"), const_cast<char*>(t)};
    EXPECT_EQ(X509V3_get_value_bool(&v, &b), 1);
    EXPECT_EQ(b, 0);
  }
  // Words are matched in all upper or all lower case only, so the mixed "Yes" is refused. The
  // section is filled in here because the error text names section, name and value.
  CONF_ENTRY bad{const_cast<char*>("s"), const_cast<char*>("CA"), const_cast<char*>("Yes")};
  EXPECT_EQ(X509V3_get_value_bool(&bad, &b), 0);
  ov::test::expect_error(ERR_LIB_X509V3, X509V3_F_X509V3_GET_VALUE_BOOL,
                         X509V3_R_INVALID_BOOLEAN_STRING, "section:s,name:CA,value:Yes");
}

TEST_F(TextHelpers, HexText) {
  const unsigned char bytes[] = {0x00, 0xab, 0x7f};
  char* s = hex_to_string(bytes, 3);
  EXPECT_STREQ(s, "00:AB:7F");
  long len = 0;
  unsigned char* back = string_to_hex(s, &len);
  ASSERT_EQ(len, 3);
  EXPECT_EQ(std::memcmp(back, bytes, 3), 0);
  CRYPTO_free(back);
  CRYPTO_free(s);
  // Zero bytes give an allocated empty string, not null, so it is freed like the others.
  s = hex_to_string(bytes, 0);
  EXPECT_STREQ(s, "");
  CRYPTO_free(s);
  // Colons between pairs are optional and both letter cases are read, so this gives the same three
  // bytes as "00:AB:7F".
  back = string_to_hex("00ab:7F", &len);
  EXPECT_EQ(len, 3);
  CRYPTO_free(back);
  EXPECT_EQ(string_to_hex("0:0", &len), nullptr);  // a ":" inside a pair
  EXPECT_EQ(ov::test::last_reason(), X509V3_R_ILLEGAL_HEX_DIGIT);
  // The comparison accepts the exact name or the name followed by a dot and a suffix, which lets
  // configuration repeat a key as dirName.1, dirName.2. A longer word or a mere prefix does not
  // match.
  EXPECT_EQ(name_cmp("dirName.1", "dirName"), 0);
  EXPECT_EQ(name_cmp("dirName", "dirName"), 0);
  EXPECT_NE(name_cmp("dirNames", "dirName"), 0);
  EXPECT_NE(name_cmp("dir", "dirName"), 0);
}

// Expected bytes from Python's ipaddress module (ip_address(text).packed); rejected texts are
// the ones it rejects too.
TEST_F(TextHelpers, IpAddressText) {
  struct Row {
    const char* in;
    const char* hex;  // null: rejected
  };
  static constexpr Row kRows[] = {
      {"0.0.0.0", "00000000"},
      {"255.255.255.255", "ffffffff"},
      {"192.0.2.7", "c0000207"},
      {"::", "00000000000000000000000000000000"},
      {"::1", "00000000000000000000000000000001"},
      {"2001:db8::7", "20010db8000000000000000000000007"},
      {"1:2:3:4:5:6:7:8", "00010002000300040005000600070008"},
      {"1::", "00010000000000000000000000000000"},
      {"::ffff:1.2.3.4", "00000000000000000000ffff01020304"},
      {"1:2:3:4:5:6:1.2.3.4", "00010002000300040005000601020304"},
      {"1.2.3.256", nullptr},
      {"1.2.3", nullptr},
      {"1.2.3.4.5", nullptr},
      {"1.2.3.4 ", nullptr},
      {"1.2.3.-4", nullptr},
      {"", nullptr},
      {"1:2:3:4:5:6:7:8:9", nullptr},
      {"1::2::3", nullptr},
      {":1::", nullptr},
      {"1:", nullptr},
      {"12345::", nullptr},
      {"g::", nullptr},
      {"::1.2.3", nullptr},
      {"1.2.3.4::", nullptr},
      {"1:2:3:4:5:6:7::8", nullptr},
  };
  for (const Row& r : kRows) {
    SCOPED_TRACE(r.in);
    ASN1_OCTET_STRING* ip = a2i_IPADDRESS(r.in);
    if (r.hex == nullptr) {
      EXPECT_EQ(ip, nullptr);
      continue;
    }
    ASSERT_NE(ip, nullptr);
    std::string h;
    // Two hex digits and the terminating NUL.
    char buf[3];
    for (int i = 0; i < ip->length; ++i) {
      std::snprintf(buf, sizeof buf, "%02x", ip->data[i]);
      h += buf;
    }
    EXPECT_EQ(h, r.hex);
    ASN1_OCTET_STRING_free(ip);
  }
  // Address and mask are stored one after the other, four bytes each for IPv4, hence the length 8.
  // The slash and mask are required.
  ASN1_OCTET_STRING* nc = a2i_IPADDRESS_NC("10.0.0.0/255.0.0.0");
  ASSERT_NE(nc, nullptr);
  EXPECT_EQ(nc->length, 8);
  ASN1_OCTET_STRING_free(nc);
  EXPECT_EQ(a2i_IPADDRESS_NC("10.0.0.0/ffff::"), nullptr);  // families differ
  EXPECT_EQ(a2i_IPADDRESS_NC("10.0.0.0"), nullptr);
}

TEST_F(TextHelpers, EmailsSkipEmbeddedNul) {
  X509* x = X509_new();
  // The name still belongs to the certificate, so it is filled in place and not freed here.
  X509_NAME* nm = X509_get_subject_name(x);
  ASSERT_TRUE(X509_NAME_add_entry_by_NID(nm, NID_pkcs9_emailAddress, V_ASN1_IA5STRING,
                                         (unsigned char*)"a@example.com", -1, -1, 0));
  GENERAL_NAMES* gens = GENERAL_NAMES_new();
  // The first address repeats the one in the subject and must be reported once. The last text
  // needs its explicit length of 18, 8 + 1 + 9, because construction from a plain literal would
  // stop at the NUL.
  for (const auto& text : {std::string("a@example.com"), std::string("b@example.com"),
                           std::string("bank.com\0.evil.com", 18)}) {
    GENERAL_NAME* g = GENERAL_NAME_new();
    g->type = GEN_EMAIL;
    g->d.ia5 = ASN1_IA5STRING_new();
    ASN1_STRING_set(g->d.ia5, text.data(), static_cast<int>(text.size()));
    // The list takes over the name, so freeing gens later frees its elements too.
    sk_GENERAL_NAME_push(gens, g);
  }
  ASSERT_EQ(X509_add1_ext_i2d(x, NID_subject_alt_name, gens, 0, X509V3_ADD_DEFAULT), 1);
  // The extension holds an encoding of the list, so the list can go before the addresses are
  // collected.
  GENERAL_NAMES_free(gens);
  PTR_STACK* emails = X509_get1_email(x);
  // Of four candidates two remain: the duplicate is dropped and the text with an embedded NUL is
  // skipped. The subject address comes first.
  ASSERT_EQ(sk_num(emails), 2);
  EXPECT_STREQ(static_cast<char*>(sk_value(emails, 0)), "a@example.com");
  EXPECT_STREQ(static_cast<char*>(sk_value(emails, 1)), "b@example.com");
  X509_email_free(emails);
  X509_free(x);
}

}  // namespace
