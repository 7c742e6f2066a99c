// tests/digest/vectors_test.cpp: published vectors for every digest: RFC 1319/1320 and the FIPS
// 180 examples (tests/data/digest/rfc.txt), NIST SHAVS byte-oriented short, long and Monte
// Carlo files, RFC 1321 and the RIPEMD-160 authors' list (Debian's cryptography vectors).
// SPDX-License-Identifier: Apache-2.0
#include "tests/support/vectors.h"

#include <gtest/gtest.h>

#include "tests/digest/digest_table.h"
#include "tests/digest/rsp_files.h"

namespace {

// Runs stored test vectors through the one-shot helper evp_digest and compares hex strings. The
// bundled file covers MD2, MD4 and SHA-0, with this lookup turning a group name into a descriptor
// and null for an unknown group. The packaged response files drive two parameterized suites: one
// hashes each listed message on its own, the other runs chained Monte Carlo checkpoints in which a
// digest becomes the next seed. Those suites skip when no cases load, or fail in CI.
const EVP_MD* by_group(const std::string& g) {
  if (g == "MD2") return EVP_md2();
  if (g == "MD4") return EVP_md4();
  if (g == "SHA0") return EVP_sha();
  return nullptr;
}

TEST(DigestVectors, RfcAndFips180Examples) {
  const auto cases = ov::test::load_vectors("digest/rfc.txt");
  // A lower bound, so that a truncated or badly parsed file cannot pass by running few cases.
  ASSERT_GE(cases.size(), 17u);
  for (const auto& c : cases) {
    const EVP_MD* md = by_group(c.group);
    ASSERT_NE(md, nullptr) << c.where();
    auto msg = c.bytes("Msg");
    if (c.has("Repeat")) {
      // The unit is copied first because msg is cleared and rebuilt from it: a 2-byte Msg with
      // Repeat 3 becomes 6 bytes.
      const auto unit = msg;
      msg.clear();
      for (long i = 0; i < std::stol(c.get("Repeat")); ++i)
        msg.insert(msg.end(), unit.begin(), unit.end());
    }
    EXPECT_EQ(ov::test::to_hex(ov::test::evp_digest(md, msg)), c.get("MD")) << c.where();
  }
}

// Pairs a path below the vector directory with a descriptor accessor, which is called only when
// the test runs.
struct RspFile {
  const char* rel;
  const EVP_MD* (*md)();
};

class DigestRspVectors : public testing::TestWithParam<RspFile> {};

TEST_P(DigestRspVectors, MessagesHashToExpected) {
  const auto cases = ov::test::load_rsp(GetParam().rel);
  // The macro leaves the test body when the list is empty, so it must stay in this function and
  // ahead of the loop.
  OV_REQUIRE_RSP(cases, GetParam().rel);
  size_t n = 0;
  for (const auto& c : cases) {
    // Stanzas without an expected digest have nothing to compare; n counts the others, so a file
    // with none of them fails below.
    if (!c.has("MD")) continue;
    const auto msg = ov::test::rsp_message(c);
    EXPECT_EQ(ov::test::to_hex(ov::test::evp_digest(GetParam().md(), msg)), c.get("MD"))
        << c.where();
    ++n;
  }
  EXPECT_GT(n, 0u);
}

INSTANTIATE_TEST_SUITE_P(Files, DigestRspVectors,
                         testing::Values(RspFile{"hashes/MD5/rfc-1321.txt", EVP_md5},
                                         RspFile{"hashes/ripemd160/ripevectors.txt", EVP_ripemd160},
                                         RspFile{"hashes/SHA1/SHA1ShortMsg.rsp", EVP_sha1},
                                         RspFile{"hashes/SHA1/SHA1LongMsg.rsp", EVP_sha1},
                                         RspFile{"hashes/SHA2/SHA224ShortMsg.rsp", EVP_sha224},
                                         RspFile{"hashes/SHA2/SHA224LongMsg.rsp", EVP_sha224},
                                         RspFile{"hashes/SHA2/SHA256ShortMsg.rsp", EVP_sha256},
                                         RspFile{"hashes/SHA2/SHA256LongMsg.rsp", EVP_sha256},
                                         RspFile{"hashes/SHA2/SHA384ShortMsg.rsp", EVP_sha384},
                                         RspFile{"hashes/SHA2/SHA384LongMsg.rsp", EVP_sha384},
                                         RspFile{"hashes/SHA2/SHA512ShortMsg.rsp", EVP_sha512},
                                         RspFile{"hashes/SHA2/SHA512LongMsg.rsp", EVP_sha512}),
                         [](const auto& info) {
                           std::string s = info.param.rel;
                           s = s.substr(s.rfind('/') + 1);
                           std::string out;
                           for (char ch : s)
                             out += std::isalnum(static_cast<unsigned char>(ch)) ? ch : '_';
                           return out;
                         });

// SHAVS Monte Carlo: MD_i = H(MD_{i-3} || MD_{i-2} || MD_{i-1}), 1000 steps per checkpoint,
// the last digest seeding the next of the 100 checkpoints.
class DigestMonteVectors : public testing::TestWithParam<RspFile> {};

TEST_P(DigestMonteVectors, Checkpoints) {
  const auto cases = ov::test::load_rsp(GetParam().rel);
  OV_REQUIRE_RSP(cases, GetParam().rel);
  const EVP_MD* md = GetParam().md();
  std::vector<uint8_t> seed;
  int checked = 0;
  for (const auto& c : cases) {
    // The starting seed has its own stanza, which must come before the first MD.
    if (c.has("Seed")) {
      seed = c.bytes("Seed");
      continue;
    }
    if (!c.has("MD")) continue;
    ASSERT_FALSE(seed.empty()) << c.where();
    // All three predecessors start as the seed, so the first message is the seed repeated three
    // times.
    std::vector<uint8_t> m0 = seed, m1 = seed, m2 = seed, mi;
    // Counting from 3 to 1002 gives the 1000 steps; the first three indices stand for the seed
    // copies.
    for (int i = 3; i < 1003; ++i) {
      std::vector<uint8_t> msg = m0;
      msg.insert(msg.end(), m1.begin(), m1.end());
      msg.insert(msg.end(), m2.begin(), m2.end());
      mi = ov::test::evp_digest(md, msg);
      // The window shifts oldest first, since moving m2 before m1 would lose a digest. mi is
      // copied, not moved, because it is read after the loop.
      m0 = std::move(m1);
      m1 = std::move(m2);
      m2 = mi;
    }
    seed = mi;
    // Stops at the first mismatch, as the later checkpoints are derived from this digest.
    ASSERT_EQ(ov::test::to_hex(mi), c.get("MD")) << c.where();
    ++checked;
  }
  EXPECT_EQ(checked, 100);
}

INSTANTIATE_TEST_SUITE_P(Files, DigestMonteVectors,
                         testing::Values(RspFile{"hashes/SHA1/SHA1Monte.rsp", EVP_sha1},
                                         RspFile{"hashes/SHA2/SHA224Monte.rsp", EVP_sha224},
                                         RspFile{"hashes/SHA2/SHA256Monte.rsp", EVP_sha256},
                                         RspFile{"hashes/SHA2/SHA384Monte.rsp", EVP_sha384},
                                         RspFile{"hashes/SHA2/SHA512Monte.rsp", EVP_sha512}),
                         [](const auto& info) { return std::to_string(info.index); });

}  // namespace
