// tests/ecdsa/sigver_vectors_test.cpp: ECDSA verification against NIST's FIPS 186-3 SigVer
// responses (Debian's python3-cryptography-vectors) on the prime curves P-192 to P-521 and the
// binary Koblitz and random curves K-163 to K-571 and B-163 to B-571. Verification does not
// truncate a digest longer than the group order (it refuses it), so the sections whose digest is
// longer than the order are passed over; every other case must give the file's verdict.
// SPDX-License-Identifier: Apache-2.0
#include <gtest/gtest.h>
#include <orvane/bn.h>
#include <orvane/ec.h>
#include <orvane/ecdsa.h>
#include <orvane/err.h>
#include <orvane/evp.h>
#include <orvane/obj_mac.h>

#include <map>
#include <string>
#include <vector>

#include "tests/digest/rsp_files.h"
#include "tests/support/vectors.h"

namespace {

using namespace ov::test;

constexpr const char* kFile = "asymmetric/ECDSA/FIPS_186-3/SigVer.rsp";

int curve_nid(const std::string& name) {
  static const std::map<std::string, int> kCurves = {
      {"P-192", NID_X9_62_prime192v1}, {"P-224", NID_secp224r1}, {"P-256", NID_X9_62_prime256v1},
      {"P-384", NID_secp384r1},        {"P-521", NID_secp521r1}, {"K-163", NID_sect163k1},
      {"K-233", NID_sect233k1},        {"K-283", NID_sect283k1}, {"K-409", NID_sect409k1},
      {"K-571", NID_sect571k1},        {"B-163", NID_sect163r2}, {"B-233", NID_sect233r1},
      {"B-283", NID_sect283r1},        {"B-409", NID_sect409r1}, {"B-571", NID_sect571r1}};
  auto it = kCurves.find(name);
  return it == kCurves.end() ? NID_undef : it->second;
}

const EVP_MD* digest(const std::string& name) {
  if (name == "SHA-1") return EVP_sha1();
  if (name == "SHA-224") return EVP_sha224();
  if (name == "SHA-256") return EVP_sha256();
  if (name == "SHA-384") return EVP_sha384();
  if (name == "SHA-512") return EVP_sha512();
  return nullptr;
}

BIGNUM* hex(const std::string& s) {
  BIGNUM* b = nullptr;
  BN_hex2bn(&b, s.c_str());
  return b;
}

// 1 when the file's signature verifies under the file's key, 0 when it does not (a key that is
// not a point of the curve is not a key, so nothing verifies under it).
int verdict(int nid, const VectorCase& c, const unsigned char* md, int mdlen) {
  EC_KEY* key = EC_KEY_new_by_curve_name(nid);
  const EC_GROUP* g = EC_KEY_get0_group(key);
  EC_POINT* q = EC_POINT_new(g);
  BIGNUM *x = hex(c.get("Qx")), *y = hex(c.get("Qy"));
  const bool prime = EC_METHOD_get_field_type(EC_GROUP_method_of(g)) == NID_X9_62_prime_field;
  const int set = prime ? EC_POINT_set_affine_coordinates_GFp(g, q, x, y, nullptr)
                        : EC_POINT_set_affine_coordinates_GF2m(g, q, x, y, nullptr);
  int ok = 0;
  if (set == 1 && EC_KEY_set_public_key(key, q) == 1) {
    ECDSA_SIG* sig = ECDSA_SIG_new();
    BN_hex2bn(&sig->r, c.get("R").c_str());
    BN_hex2bn(&sig->s, c.get("S").c_str());
    ok = ECDSA_do_verify(md, mdlen, sig, key) == 1 ? 1 : 0;
    ECDSA_SIG_free(sig);
  }
  ERR_clear_error();
  BN_free(x);
  BN_free(y);
  EC_POINT_free(q);
  EC_KEY_free(key);
  return ok;
}

TEST(EcdsaSigVer, Fips186_3VerdictsOnPrimeAndBinaryCurves) {
  const auto cases = load_rsp(kFile);
  OV_REQUIRE_RSP(cases, kFile);
  std::map<std::string, int> checked;  // by curve
  int passed_over = 0;
  for (const auto& c : cases) {
    if (!c.has("Qx")) continue;
    SCOPED_TRACE(c.where() + " [" + c.group + "]");
    const auto comma = c.group.find(',');
    ASSERT_NE(comma, std::string::npos);
    const std::string curve = c.group.substr(0, comma);
    const int nid = curve_nid(curve);
    const EVP_MD* md = digest(c.group.substr(comma + 1));
    ASSERT_NE(nid, NID_undef) << curve;
    if (md == nullptr) {  // the file's one misspelt header ("SHA-253846")
      ++passed_over;
      continue;
    }
    EC_GROUP* g = EC_GROUP_new_by_curve_name(nid);
    BIGNUM* order = BN_new();
    EC_GROUP_get_order(g, order, nullptr);
    const int order_bits = BN_num_bits(order);
    BN_free(order);
    EC_GROUP_free(g);
    if (8 * EVP_MD_size(md) > order_bits) {
      ++passed_over;
      continue;
    }
    const auto msg = c.bytes("Msg");
    unsigned char h[EVP_MAX_MD_SIZE];
    unsigned int hlen = 0;
    ASSERT_EQ(EVP_Digest(msg.data(), msg.size(), h, &hlen, md, nullptr), 1);
    const bool expect = c.get("Result").rfind("P", 0) == 0;
    EXPECT_EQ(verdict(nid, c, h, static_cast<int>(hlen)), expect ? 1 : 0) << c.get("Result");
    ++checked[curve];
  }
  // Every curve of the file is reached (each has at least its SHA-1 section of 15 cases).
  EXPECT_EQ(checked.size(), 15u);
  for (const auto& [curve, n] : checked) EXPECT_GE(n, 15) << curve;
  EXPECT_GT(passed_over, 0);
}

}  // namespace
