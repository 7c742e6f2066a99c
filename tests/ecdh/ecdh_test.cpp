// tests/ecdh/ecdh_test.cpp: ECDH against Wycheproof on P-256, agreement on prime and binary
// curves, truncation and the KDF hook, and the refusal of a peer point outside the subgroup.
// SPDX-License-Identifier: Apache-2.0
#include <gtest/gtest.h>
#include <orvane/bn.h>
#include <orvane/ec.h>
#include <orvane/ecdh.h>
#include <orvane/err.h>
#include <orvane/obj_mac.h>

#include <cstring>
#include <vector>

#include "tests/support/vectors.h"

namespace {

using ov::test::load_vectors;

// Checks ECDH_compute_key three ways: known answers, two fresh keys that must reach the same
// secret, and inputs it must refuse with -1. The refusal checks also read the reason from the
// error queue, which the tests share. The helper here peeks at the newest entry without removing
// it, so a test clears the queue before the call whose reason it wants, and again afterwards.
int last_reason() { return ERR_GET_REASON(ERR_peek_last_error()); }

TEST(EcdhVectors, WycheproofP256) {
  int valid = 0, invalid = 0;
  for (const auto& c : load_vectors("ecdh/wycheproof_secp256r1_ecpoint.txt")) {
    SCOPED_TRACE(c.where());
    EC_KEY* key = EC_KEY_new_by_curve_name(NID_X9_62_prime256v1);
    const EC_GROUP* g = EC_KEY_get0_group(key);
    auto priv = c.bytes("Private");
    BIGNUM* d = BN_bin2bn(priv.data(), static_cast<int>(priv.size()), nullptr);
    // Only the private value is set; the key has no public half, and the computation must do
    // without one.
    ASSERT_EQ(EC_KEY_set_private_key(key, d), 1);
    auto pub = c.bytes("Public");
    EC_POINT* peer = EC_POINT_new(g);
    unsigned char out[32];
    // Stays -1 when the peer's octets do not decode, so a bad encoding and a refused computation
    // both count as invalid below.
    int n = -1;
    if (EC_POINT_oct2point(g, peer, pub.data(), pub.size(), nullptr) == 1)
      n = ECDH_compute_key(out, sizeof out, peer, key, nullptr);
    ERR_clear_error();
    if (c.get("Result") == "invalid") {
      EXPECT_EQ(n, -1);
      ++invalid;
    } else {
      // "acceptable": a compressed point, which decodes.
      ASSERT_EQ(n, 32);
      EXPECT_EQ(std::vector<uint8_t>(out, out + 32), c.bytes("Shared"));
      ++valid;
    }
    EC_POINT_free(peer);
    BN_free(d);
    EC_KEY_free(key);
  }
  // Pinned totals catch a vector file that is cut short or not read, where the loop would
  // otherwise pass with few or no checks.
  EXPECT_EQ(valid, 331);
  EXPECT_EQ(invalid, 24);
}

// Octet i lands in slot i % 4, so 01 02 03 04 05 folds to 04 02 03 04. A dropped leading zero
// would shift the later octets into other slots.
void* xor_kdf(const void* in, size_t inlen, void* out, size_t* outlen) {
  // Folds the secret into 4 octets: enough to see the hook gets the padded x.
  auto* o = static_cast<unsigned char*>(out);
  std::memset(o, 0, 4);
  for (size_t i = 0; i < inlen; ++i) o[i % 4] ^= static_cast<const unsigned char*>(in)[i];
  *outlen = 4;
  return out;
}
void* failing_kdf(const void*, size_t, void*, size_t*) { return nullptr; }

class EcdhCurves : public ::testing::TestWithParam<int> {};

TEST_P(EcdhCurves, AgreementTruncationAndKdf) {
  EC_KEY* a = EC_KEY_new_by_curve_name(GetParam());
  EC_KEY* b = EC_KEY_new_by_curve_name(GetParam());
  ASSERT_EQ(EC_KEY_generate_key(a), 1);
  ASSERT_EQ(EC_KEY_generate_key(b), 1);
  // Rounds the degree up to whole octets: 163 bits give 21, 521 give 66.
  const size_t field = (static_cast<size_t>(EC_GROUP_get_degree(EC_KEY_get0_group(a))) + 7) / 8;
  // Eight spare octets show that the returned length comes from the field and not from the buffer.
  std::vector<unsigned char> ka(field + 8), kb(field + 8);
  ASSERT_EQ(ECDH_compute_key(ka.data(), ka.size(), EC_KEY_get0_public_key(b), a, nullptr),
            static_cast<int>(field));
  ASSERT_EQ(ECDH_compute_key(kb.data(), kb.size(), EC_KEY_get0_public_key(a), b, nullptr),
            static_cast<int>(field));
  EXPECT_EQ(std::memcmp(ka.data(), kb.data(), field), 0);
  unsigned char top[10];
  ASSERT_EQ(ECDH_compute_key(top, 10, EC_KEY_get0_public_key(b), a, nullptr), 10);
  EXPECT_EQ(std::memcmp(top, ka.data(), 10), 0);
  unsigned char k4[8];
  // With a KDF the result is the length the hook stored, 4, and not the 8 octets offered.
  ASSERT_EQ(ECDH_compute_key(k4, 8, EC_KEY_get0_public_key(b), a, xor_kdf), 4);
  unsigned char want[4];
  size_t wl = 0;
  // Folds the full-width secret, so a hook that was handed only k4's 8 octets would give a
  // different value.
  xor_kdf(ka.data(), field, want, &wl);
  EXPECT_EQ(std::memcmp(k4, want, 4), 0);
  ERR_clear_error();
  EXPECT_EQ(ECDH_compute_key(k4, 8, EC_KEY_get0_public_key(b), a, failing_kdf), -1);
  EXPECT_EQ(last_reason(), ECDH_R_KDF_FAILED);
  ERR_clear_error();
  EC_KEY_free(a);
  EC_KEY_free(b);
}

INSTANTIATE_TEST_SUITE_P(PrimeAndBinary, EcdhCurves,
                         ::testing::Values(NID_X9_62_prime256v1, NID_secp521r1, NID_sect163k1,
                                           NID_sect571r1));

TEST(Ecdh, RefusesSmallOrderPeerAndMissingPrivate) {
  // On sect163k1 (cofactor 2, b = 1) the point (0, 1) has order 2.
  EC_KEY* key = EC_KEY_new_by_curve_name(NID_sect163k1);
  const EC_GROUP* g = EC_KEY_get0_group(key);
  EC_POINT* small = EC_POINT_new(g);
  BIGNUM* zero = BN_new();
  BN_zero(zero);
  // With b = 1, x = 0 and y = 1 satisfy y^2 + xy = x^3 + ax^2 + b. The negative of (x, y) is (x, x
  // + y), here the point itself, so doubling it gives infinity.
  ASSERT_EQ(EC_POINT_set_affine_coordinates_GF2m(g, small, zero, BN_value_one(), nullptr), 1);
  ASSERT_EQ(EC_POINT_is_on_curve(g, small, nullptr), 1);
  unsigned char out[32];
  ERR_clear_error();
  // Must run before the key is generated: the missing private value is reported even though the
  // peer is bad too.
  EXPECT_EQ(ECDH_compute_key(out, sizeof out, small, key, nullptr), -1);
  EXPECT_EQ(last_reason(), ECDH_R_NO_PRIVATE_VALUE);
  ASSERT_EQ(EC_KEY_generate_key(key), 1);
  ERR_clear_error();
  // An even private value takes the point to infinity, an odd one back to (0, 1). The generated
  // key may be either, and both must be refused.
  EXPECT_EQ(ECDH_compute_key(out, sizeof out, small, key, nullptr), -1);
  EXPECT_EQ(last_reason(), ECDH_R_POINT_ARITHMETIC_FAILURE);
  ERR_clear_error();
  BN_free(zero);
  EC_POINT_free(small);
  EC_KEY_free(key);
  EXPECT_STREQ(ECDH_Orvane()->name, "Orvane ECDH method");
}

}  // namespace
