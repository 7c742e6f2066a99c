// tests/dsa/dsa_print_test.cpp: DSA key and parameter text, DH parameter text, and the DSA
// private-key DER stream forms.
// SPDX-License-Identifier: Apache-2.0
#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include <orvane/bio.h>
#include <orvane/bn.h>
#include <orvane/dh.h>
#include <orvane/dsa.h>

namespace {

// Runs print on a fresh memory BIO, stores its result in *ret and returns the text written. An
// empty BIO gives an empty string.
template <typename F>
std::string capture(F print, int* ret) {
  BIO* b = BIO_new(BIO_s_mem());
  *ret = print(b);
  char* p = nullptr;
  const long n = BIO_ctrl(b, BIO_CTRL_INFO, 0, &p);
  // p points into the BIO's own buffer, so the text must be copied before BIO_free.
  std::string s = n > 0 ? std::string(p, static_cast<size_t>(n)) : std::string();
  BIO_free(b);
  return s;
}

// The caller owns the result; the tests hand it to a DSA or DH field, and freeing that object
// releases it.
BIGNUM* word(unsigned long w) {
  BIGNUM* v = BN_new();
  BN_set_word(v, w);
  return v;
}

// The group is small enough to check by hand: 23 = 2 * 11 + 1, 2^11 = 2048 = 89 * 23 + 1, and y =
// 2^3 = 8. 23 takes five bits, hence "5 bit" in the headings.
TEST(DsaDhPrint, Layouts) {
  DSA* d = DSA_new();
  d->p = word(23);
  d->q = word(11);
  d->g = word(2);
  d->pub_key = word(8);
  int ret = 0;
  EXPECT_EQ(capture([&](BIO* b) { return DSAparams_print(b, d); }, &ret),
            "DSA-Parameters: (5 bit)\n    p: 23 (0x17)\n    q: 11 (0xb)\n    g: 2 (0x2)\n");
  EXPECT_EQ(ret, 1);
  // No private key is set yet, so the heading and the priv line are absent. The indent of 1 puts
  // one space before each line.
  EXPECT_EQ(capture([&](BIO* b) { return DSA_print(b, d, 1); }, &ret),
            " pub:  8 (0x8)\n P:    23 (0x17)\n Q:    11 (0xb)\n G:    2 (0x2)\n");
  d->priv_key = word(3);
  EXPECT_EQ(capture([&](BIO* b) { return DSA_print(b, d, 0); }, &ret),
            "Private-Key: (5 bit)\npriv: 3 (0x3)\npub:  8 (0x8)\nP:    23 (0x17)\n"
            "Q:    11 (0xb)\nG:    2 (0x2)\n");

  // Reading takes from the same memory BIO what was just written to it.
  BIO* mem = BIO_new(BIO_s_mem());
  ASSERT_EQ(i2d_DSAPrivateKey_bio(mem, d), 1);
  DSA* back = d2i_DSAPrivateKey_bio(mem, nullptr);
  ASSERT_NE(back, nullptr);
  EXPECT_EQ(BN_cmp(back->priv_key, d->priv_key), 0);
  DSA_free(back);
  BIO_free(mem);
  FILE* fp = std::tmpfile();
  ASSERT_NE(fp, nullptr);
  ASSERT_EQ(i2d_DSAPrivateKey_fp(fp, d), 1);
  // The stream has to be repositioned between writing and reading, and the decoder must start at
  // the first byte.
  std::rewind(fp);
  back = d2i_DSAPrivateKey_fp(fp, nullptr);
  ASSERT_NE(back, nullptr);
  DSA_free(back);
  std::fclose(fp);
  DSA_free(d);

  DH* h = DH_new();
  h->p = word(23);
  h->g = word(2);
  EXPECT_EQ(capture([&](BIO* b) { return DHparams_print(b, h); }, &ret),
            "Diffie-Hellman-Parameters: (5 bit)\n    prime: 23 (0x17)\n    generator: 2 (0x2)\n");
  // The length was 0 for the print above, which left its line out; a non-zero value adds it.
  h->length = 160;
  EXPECT_EQ(capture([&](BIO* b) { return DHparams_print(b, h); }, &ret),
            "Diffie-Hellman-Parameters: (5 bit)\n    prime: 23 (0x17)\n    generator: 2 (0x2)\n"
            "    recommended-private-length: 160 bits\n");
  DH_free(h);

  // Parameters without a prime print nothing and fail.
  DSA* empty = DSA_new();
  EXPECT_EQ(capture([&](BIO* b) { return DSAparams_print(b, empty); }, &ret), "");
  EXPECT_EQ(ret, 0);
  DSA_free(empty);
}

}  // namespace
