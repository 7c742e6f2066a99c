// tests/dsa/dsa_vectors_test.cpp: DSA against published vectors: the FIPS 186-2 CAVP sets from
// Debian's python3-cryptography-vectors (parameter generation from a seed checked byte for byte
// with its counter and h, key pairs, signatures to verify and to reproduce the verdict of) and
// Wycheproof's 1024-bit SHA-1 set.
// SPDX-License-Identifier: Apache-2.0
#include <gtest/gtest.h>
#include <orvane/dsa.h>
#include <orvane/err.h>
#include <orvane/sha.h>

#include <string>
#include <vector>

#include "tests/digest/rsp_files.h"
#include "tests/dsa/dsa_helpers.h"
#include "tests/support/vectors.h"

namespace {

using namespace ov::test;

constexpr const char* kDir = "asymmetric/DSA/FIPS_186-2/";

std::vector<unsigned char> sha1_of(const std::vector<uint8_t>& m) {
  std::vector<unsigned char> md(SHA_DIGEST_LENGTH);
  SHA1(m.data(), m.size(), md.data());
  return md;
}

// Walks a response file: stanzas with P keep the current domain, the others are cases (a last
// stanza cut short, as SigGen.rsp's is, is passed over).
template <typename Fn>
int for_each_case(const std::vector<VectorCase>& cases, Fn fn) {
  std::string p, q, g;
  int n = 0;
  for (const auto& c : cases) {
    if (c.has("P") && !c.has("Seed")) {
      p = c.get("P");
      q = c.get("Q");
      g = c.get("G");
      continue;
    }
    if (!c.has("Y")) continue;
    SCOPED_TRACE(c.where());
    fn(c, p, q, g);
    ++n;
  }
  return n;
}

TEST(DsaVectors, ParameterGenerationFromSeed) {
  const std::string rel = std::string(kDir) + "PQGGen.rsp";
  const auto cases = load_rsp(rel);
  OV_REQUIRE_RSP(cases, rel);
  int n = 0;
  for (const auto& c : cases) {
    if (!c.has("Seed")) continue;
    SCOPED_TRACE(c.where());
    auto seed = c.bytes("Seed");
    DsaPtr d(DSA_new());
    int counter = -1;
    unsigned long h = 0;
    ASSERT_EQ(DSA_generate_parameters_ex(d.get(), 1024, seed.data(), static_cast<int>(seed.size()),
                                         &counter, &h, nullptr),
              1);
    EXPECT_EQ(counter, std::stoi(c.get("c")));
    EXPECT_EQ(h, std::stoul(c.get("H")));
    for (auto [name, v] : {std::pair{"P", d->p}, std::pair{"Q", d->q}, std::pair{"G", d->g}}) {
      Bn want(hex_bn(c.get(name)));
      EXPECT_EQ(BN_cmp(v, want.get()), 0) << name;
    }
    ++n;
  }
  EXPECT_EQ(n, 5);
}

TEST(DsaVectors, KeyPairs) {
  const std::string rel = std::string(kDir) + "KeyPair.rsp";
  const auto cases = load_rsp(rel);
  OV_REQUIRE_RSP(cases, rel);
  BN_CTX* ctx = BN_CTX_new();
  const int n = for_each_case(cases, [&](const VectorCase& c, const std::string& p,
                                         const std::string& q, const std::string& g) {
    DsaPtr d(dsa_from_hex(p, q, g, "", c.get("X")));
    // y = g^x mod p with x flagged, as the key generation computes it.
    Bn y(BN_new());
    Bn want(hex_bn(c.get("Y")));
    d->pub_key = BN_new();
    BIGNUM x;
    BN_init(&x);
    BN_with_flags(&x, d->priv_key, BN_FLG_CONSTTIME);
    ASSERT_EQ(BN_mod_exp_mont(y.get(), d->g, &x, d->p, ctx, nullptr), 1);
    EXPECT_EQ(BN_cmp(y.get(), want.get()), 0);
    // And the key signs what it verifies.
    BN_copy(d->pub_key, want.get());
    auto md = sha1_of({1, 2, 3});
    SigPtr s(DSA_do_sign(md.data(), 20, d.get()));
    ASSERT_NE(s, nullptr);
    EXPECT_EQ(DSA_do_verify(md.data(), 20, s.get(), d.get()), 1);
  });
  BN_CTX_free(ctx);
  EXPECT_EQ(n, 10);
}

// SigGen: the published (r, s) verify; our own signature with the same key verifies too.
// SigVer: the verdict matches the file's P/F.
TEST(DsaVectors, SignaturesVerifyAsPublished) {
  for (const char* file : {"SigGen.rsp", "SigVer.rsp"}) {
    SCOPED_TRACE(file);
    const std::string rel = std::string(kDir) + file;
    const auto cases = load_rsp(rel);
    OV_REQUIRE_RSP(cases, rel);
    const bool gen = std::string(file) == "SigGen.rsp";
    const int n = for_each_case(cases, [&](const VectorCase& c, const std::string& p,
                                           const std::string& q, const std::string& g) {
      DsaPtr d(dsa_from_hex(p, q, g, c.get("Y"), c.has("X") ? c.get("X") : ""));
      auto md = sha1_of(c.bytes("Msg"));
      SigPtr s(DSA_SIG_new());
      s->r = hex_bn(c.get("R"));
      s->s = hex_bn(c.get("S"));
      const int want = gen || c.get("Result")[0] == 'P' ? 1 : 0;
      EXPECT_EQ(DSA_do_verify(md.data(), 20, s.get(), d.get()), want);
      EXPECT_EQ(ERR_peek_error(), 0u);
      if (d->priv_key != nullptr && want == 1) {  // "Y changed" cases hold a mismatched pair
        SigPtr mine(DSA_do_sign(md.data(), 20, d.get()));
        ASSERT_NE(mine, nullptr);
        EXPECT_EQ(DSA_do_verify(md.data(), 20, mine.get(), d.get()), 1);
      }
    });
    EXPECT_EQ(n, gen ? 12 : 15);
  }
}

// Wycheproof: every valid signature verifies, every invalid one does not; the one "acceptable"
// case (r encoded without its leading zero, so as a negative INTEGER) is refused, as every
// encoding other than DER is.
TEST(DsaVectors, Wycheproof) {
  const auto cases = load_vectors("dsa/wycheproof_dsa_sha1.txt");
  DsaPtr key;
  int valid = 0, invalid = 0, acceptable = 0;
  for (const auto& c : cases) {
    if (c.has("P")) {
      key = dsa_from_hex(c.get("P"), c.get("Q"), c.get("G"), c.get("Y"));
      continue;
    }
    SCOPED_TRACE(c.where());
    ASSERT_NE(key, nullptr);
    auto md = sha1_of(c.bytes("Msg"));
    auto sig = c.bytes("Sig");
    const int r = DSA_verify(0, md.data(), 20, sig.data(), static_cast<int>(sig.size()), key.get());
    ERR_clear_error();
    const std::string result = c.get("Result");
    if (result == "valid") {
      EXPECT_EQ(r, 1);
      ++valid;
    } else if (result == "invalid") {
      EXPECT_NE(r, 1);
      ++invalid;
    } else {
      EXPECT_EQ(r, -1);  // not DER: refused
      ++acceptable;
    }
  }
  EXPECT_EQ(valid, 11);
  EXPECT_EQ(invalid, 290);
  EXPECT_EQ(acceptable, 1);
}

}  // namespace
