// tests/rsa/asn1_meth_test.cpp: the older method record of RSAPrivateKey round-trips a key made
// by certtool and creates and destroys empty keys.
#include <gtest/gtest.h>
#include <orvane/rsa.h>

#include <vector>

#include "tests/support/vectors.h"

namespace {

TEST(RsaAsn1Method, CodersMatchTheTypedOnes) {
  const ASN1_METHOD* m = RSAPrivateKey_asn1_meth();
  ASSERT_NE(m, nullptr);
  const std::string der = ov::test::read_file(ov::test::data_path("rsa/certtool_key.der"));
  ASSERT_FALSE(der.empty());
  const auto* p = reinterpret_cast<const unsigned char*>(der.data());
  void* key = m->d2i(nullptr, &p, static_cast<long>(der.size()));
  ASSERT_NE(key, nullptr);
  const int n = m->i2d(key, nullptr);
  ASSERT_EQ(n, static_cast<int>(der.size()));
  std::vector<unsigned char> out(static_cast<size_t>(n));
  unsigned char* q = out.data();
  EXPECT_EQ(m->i2d(key, &q), n);
  EXPECT_EQ(std::string(out.begin(), out.end()), der);
  m->destroy(key);
  void* fresh = m->create();
  ASSERT_NE(fresh, nullptr);
  EXPECT_EQ(static_cast<RSA*>(fresh)->n, nullptr);
  m->destroy(fresh);
}

}  // namespace
