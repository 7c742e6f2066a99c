// tests/digest/names_test.cpp: the digest names in the registry: short and long names of each
// digest's NID, its signature NID's names as aliases, the extra aliases, and EVP_cleanup.
// SPDX-License-Identifier: Apache-2.0
#include <gtest/gtest.h>
#include <orvane/objects.h>

#include "tests/digest/digest_table.h"

namespace {

// Checks name lookup over one life of the digest registry: fill it, resolve names and aliases,
// empty it, then add a single digest and look that up. The registry is shared by the whole
// process, so the order of these steps matters.
TEST(DigestNames, RegisteredNamesAndAliases) {
  Orvane_add_all_digests();
  struct Row {
    const char* name;
    const EVP_MD* (*md)();
  };
  static constexpr Row kRows[] = {
      {"MD2", EVP_md2},           {"md2", EVP_md2},
      {"RSA-MD2", EVP_md2},       {"md2WithRSAEncryption", EVP_md2},
      {"MD4", EVP_md4},           {"MD5", EVP_md5},
      {"md5", EVP_md5},           {"RSA-MD5", EVP_md5},
      {"ssl2-md5", EVP_md5},      {"ssl3-md5", EVP_md5},
      {"SHA", EVP_sha},           {"RSA-SHA", EVP_sha},
      {"DSA-SHA", EVP_dss},       {"SHA1", EVP_sha1},
      {"sha1", EVP_sha1},         {"RSA-SHA1", EVP_sha1},
      {"ssl3-sha1", EVP_sha1},    {"RSA-SHA1-2", EVP_sha1},
      {"DSA-SHA1", EVP_dss1},     {"DSA-SHA1-old", EVP_dss1},
      {"DSS1", EVP_dss1},         {"dss1", EVP_dss1},
      {"ecdsa-with-SHA1", EVP_ecdsa}, {"RIPEMD160", EVP_ripemd160},
      {"ripemd160", EVP_ripemd160},   {"RSA-RIPEMD160", EVP_ripemd160},
      {"ripemd", EVP_ripemd160},  {"rmd160", EVP_ripemd160},
      {"SHA224", EVP_sha224},     {"RSA-SHA224", EVP_sha224},
      {"SHA256", EVP_sha256},     {"sha256", EVP_sha256},
      {"RSA-SHA256", EVP_sha256}, {"SHA384", EVP_sha384},
      {"SHA512", EVP_sha512},     {"sha512WithRSAEncryption", EVP_sha512},
  };
  // Compares descriptor addresses, not digest output, so an alias must lead to the very object its
  // accessor returns.
  for (const auto& r : kRows) EXPECT_EQ(EVP_get_digestbyname(r.name), r.md()) << r.name;
  EXPECT_EQ(EVP_get_digestbyname("no-such-digest"), nullptr);
  EXPECT_EQ(EVP_get_digestbyname(nullptr), nullptr);
  // 64 is the type that the digest table lists for sha1.
  EXPECT_EQ(EVP_get_digestbynid(64), EVP_sha1());

  EVP_cleanup();
  EXPECT_EQ(EVP_get_digestbyname("SHA1"), nullptr);
  EXPECT_EQ(EVP_get_digestbyname("ssl3-sha1"), nullptr);
  // The registry can be filled again afterwards.
  ASSERT_EQ(EVP_add_digest(EVP_sha256()), 1);
  // Only EVP_sha256() was added, so finding it here shows that EVP_add_digest also registers the
  // signature name.
  EXPECT_EQ(EVP_get_digestbyname("RSA-SHA256"), EVP_sha256());
  // Empties the registry again so that the entry does not outlive this test.
  EVP_cleanup();
}

}  // namespace
