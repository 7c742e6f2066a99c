// tests/rsa/rsa_print_test.cpp: RSA key text (public and private layouts, number forms at the
// 32-bit boundary, zero and negative values), the certtool key against certtool --key-info, and
// the PKCS#1 DER stream forms.
// SPDX-License-Identifier: Apache-2.0
#include <gtest/gtest.h>

#include <cctype>
#include <cstdio>
#include <map>
#include <string>

#include <orvane/bio.h>
#include <orvane/bn.h>
#include <orvane/err.h>
#include <orvane/rsa.h>

#include "tests/support/vectors.h"

namespace {

// Prints the key at indent off and returns the text. The pointer got through BIO_CTRL_INFO belongs
// to the memory BIO, so the bytes are copied into a string before BIO_free. The result of
// RSA_print goes to ret when the caller wants it.
std::string text_of(const RSA* r, int off, int* ret = nullptr) {
  BIO* b = BIO_new(BIO_s_mem());
  const int rv = RSA_print(b, r, off);
  if (ret != nullptr) *ret = rv;
  char* p = nullptr;
  const long n = BIO_ctrl(b, BIO_CTRL_INFO, 0, &p);
  std::string s = n > 0 ? std::string(p, static_cast<size_t>(n)) : std::string();
  BIO_free(b);
  return s;
}

// Builds a number from hex, with a leading minus for a negative one. The tests store the result in
// an RSA, whose RSA_free then releases it.
BIGNUM* bn(const char* hex) {
  BIGNUM* v = nullptr;
  BN_hex2bn(&v, hex);
  return v;
}

TEST(RsaPrint, PublicLayoutAndNumberForms) {
  RSA* r = RSA_new();
  r->n = bn("C1112233445566778899AABBCCDDEEFF00112233");
  r->e = bn("10001");
  int ret = 0;
  // The top byte c1 has its high bit set, so a 00 is put in front: 21 bytes, printed as 15 and
  // then 6. With an offset of 2, labels start at column 2 and number lines at 2 + 4.
  EXPECT_EQ(text_of(r, 2, &ret),
            "  Modulus (160 bit):\n"
            "      00:c1:11:22:33:44:55:66:77:88:99:aa:bb:cc:dd:\n"
            "      ee:ff:00:11:22:33\n"
            "  Exponent: 65537 (0x10001)\n");
  EXPECT_EQ(ret, 1);
  // Values of up to 32 bits print on one line in decimal and hex, and longer ones become a byte
  // dump. FFFFFFFF is the last to fit and 1FFFFFFFF, at 33 bits, the first that does not. The
  // dumps start with 01 and 7f, whose high bit is clear, so no 00 is added.
  const struct {
    const char* e;
    const char* line;
  } forms[] = {
      {"0", "Exponent: 0\n"},
      {"-3", "Exponent: -3 (-0x3)\n"},
      {"FFFFFFFF", "Exponent: 4294967295 (0xffffffff)\n"},
      {"1FFFFFFFF", "Exponent:\n    01:ff:ff:ff:ff\n"},
      {"-7FFFFFFFFF", "Exponent: (Negative)\n    7f:ff:ff:ff:ff\n"},
  };
  for (const auto& f : forms) {
    // The key owns e, so the old value is released before it is replaced.
    BN_free(r->e);
    r->e = bn(f.e);
    const std::string t = text_of(r, 0);
    // Comparing from "Exponent" to the end of the text also proves that nothing follows the
    // exponent.
    EXPECT_EQ(t.substr(t.find("Exponent")), f.line) << f.e;
  }
  RSA_free(r);
}

// Hex digits of one certtool block ("label:" then tab-indented lines).
std::string certtool_hex(const std::string& text, const std::string& label) {
  const size_t at = text.find("\n" + label + "\n");
  if (at == std::string::npos) return "missing";
  std::string out;
  // Starts just past the label's line. The block ends at the first newline that is not followed by
  // a tab.
  for (size_t i = at + label.size() + 2; i < text.size(); ++i) {
    if (text[i] == '\n' && (i + 1 >= text.size() || text[i + 1] != '\t')) break;
    if (std::isxdigit(static_cast<unsigned char>(text[i]))) out += text[i];
  }
  return out;
}

std::string our_hex(const std::string& text, const std::string& label) {
  const size_t at = text.find(label + "\n");
  if (at == std::string::npos) return "missing";
  std::string out;
  // Works as in certtool_hex, but block lines are recognised by a leading space. Keeping only hex
  // digits makes the comparison independent of colons, indents and line widths.
  for (size_t i = at + label.size() + 1; i < text.size(); ++i) {
    if (text[i] == '\n' && (i + 1 >= text.size() || text[i + 1] != ' ')) break;
    if (std::isxdigit(static_cast<unsigned char>(text[i]))) out += text[i];
  }
  return out;
}

TEST(RsaPrint, PrivateKeyMatchesCerttool) {
  const std::string der = ov::test::read_file(ov::test::data_path("rsa/certtool_key.der"));
  const std::string info =
      ov::test::read_file(ov::test::data_path("rsa/certtool_key_info.txt"));
  const auto* p = reinterpret_cast<const unsigned char*>(der.data());
  RSA* r = d2i_RSAPrivateKey(nullptr, &p, static_cast<long>(der.size()));
  ASSERT_NE(r, nullptr);
  const std::string t = text_of(r, 0);
  // With a start position of 0, rfind can match only at the beginning, which makes this a prefix
  // test.
  EXPECT_EQ(t.rfind("Private-Key: (1024 bit)\nmodulus:\n    00:b5:9d:2d:0a:", 0), 0u) << t;
  EXPECT_NE(t.find("\npublicExponent: 65537 (0x10001)\n"), std::string::npos);
  const std::map<std::string, std::string> labels = {
      {"modulus:", "modulus:"},       {"privateExponent:", "private exponent:"},
      {"prime1:", "prime1:"},         {"prime2:", "prime2:"},
      {"exponent1:", "exp1:"},        {"exponent2:", "exp2:"},
      {"coefficient:", "coefficient:"}};
  for (const auto& [ours, theirs] : labels) {
    const std::string a = our_hex(t, ours);
    EXPECT_EQ(a, certtool_hex(info, theirs)) << ours;
  }

  // The DER stream forms give the same bytes back, through a BIO and a stdio stream.
  BIO* mem = BIO_new(BIO_s_mem());
  ASSERT_EQ(i2d_RSAPrivateKey_bio(mem, r), 1);
  RSA* back = d2i_RSAPrivateKey_bio(mem, nullptr);
  ASSERT_NE(back, nullptr);
  EXPECT_EQ(text_of(back, 0), t);
  RSA_free(back);
  // Reuses the BIO that the private key has just been read from, so that read must have consumed
  // the whole encoding.
  ASSERT_EQ(i2d_RSAPublicKey_bio(mem, r), 1);
  back = d2i_RSAPublicKey_bio(mem, nullptr);
  ASSERT_NE(back, nullptr);
  EXPECT_EQ(back->d, nullptr);
  EXPECT_EQ(BN_cmp(back->n, r->n), 0);
  RSA_free(back);
  BIO_free(mem);
  FILE* fp = std::tmpfile();
  ASSERT_NE(fp, nullptr);
  ASSERT_EQ(i2d_RSAPrivateKey_fp(fp, r), 1);
  // The key text lands behind the DER in the same stream, so the read after the rewind must stop
  // at the end of the DER object and not stumble over what follows.
  EXPECT_EQ(RSA_print_fp(fp, r, 0), 1);
  std::rewind(fp);
  back = d2i_RSAPrivateKey_fp(fp, nullptr);
  ASSERT_NE(back, nullptr);
  RSA_free(back);
  std::fclose(fp);

  // Truncated DER fails with an error queued.
  BIO* cut = BIO_new_mem_buf(const_cast<char*>(der.data()), static_cast<int>(der.size() - 3));
  // The outer SEQUENCE still announces the full length, but its last three bytes are gone.
  EXPECT_EQ(d2i_RSAPrivateKey_bio(cut, nullptr), nullptr);
  EXPECT_NE(ERR_get_error(), 0UL);
  ERR_clear_error();
  BIO_free(cut);
  RSA_free(r);
}

}  // namespace
