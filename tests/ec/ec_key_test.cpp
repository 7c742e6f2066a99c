// tests/ec/ec_key_test.cpp: EC_KEY life cycle, generation and the consistency check on a prime
// and a binary curve; the keyed method-data list and its first-insert-wins rule.
// SPDX-License-Identifier: Apache-2.0
#include <gtest/gtest.h>
#include <orvane/bn.h>
#include <orvane/ec.h>
#include <orvane/err.h>
#include <orvane/obj_mac.h>

namespace {

// Reads the newest entry and leaves it queued, so each expected failure is followed or preceded by
// ERR_clear_error.
int last_reason() { return ERR_GET_REASON(ERR_peek_last_error()); }

// Gives a duplicated key an int of its own. Sharing the pointer would make both keys free the same
// memory.
void* dup_int(void* p) {
  auto* r = new int(*static_cast<int*>(p));
  return r;
}
void free_int(void* p) { delete static_cast<int*>(p); }

// The parameter is the curve's NID; each test of the suite runs once per curve listed in the
// instantiation below.
class EcKeyCurves : public ::testing::TestWithParam<int> {};

TEST_P(EcKeyCurves, GenerateCheckCopyAndCorruption) {
  EC_KEY* key = EC_KEY_new_by_curve_name(GetParam());
  ASSERT_NE(key, nullptr);
  ASSERT_EQ(EC_KEY_generate_key(key), 1);
  EXPECT_EQ(EC_KEY_check_key(key), 1);
  // d points into the key and is not a copy, so after regeneration it shows the new scalar. The
  // old value has to be duplicated before that.
  const BIGNUM* d = EC_KEY_get0_private_key(key);
  ASSERT_NE(d, nullptr);
  EXPECT_FALSE(BN_is_zero(d));
  // This flag makes EC_POINT_mul treat the scalar as secret.
  EXPECT_NE(BN_get_flags(d, BN_FLG_CONSTTIME), 0);

  // Regeneration reuses the records and gives another key.
  BIGNUM* old = BN_dup(d);
  ASSERT_EQ(EC_KEY_generate_key(key), 1);
  EXPECT_EQ(EC_KEY_get0_private_key(key), d);
  EXPECT_NE(BN_cmp(old, d), 0);

  EC_KEY* copy = EC_KEY_dup(key);
  ASSERT_NE(copy, nullptr);
  EXPECT_EQ(BN_cmp(EC_KEY_get0_private_key(copy), d), 0);
  EXPECT_EQ(EC_POINT_cmp(EC_KEY_get0_group(copy), EC_KEY_get0_public_key(copy),
                         EC_KEY_get0_public_key(key), nullptr),
            0);
  EXPECT_EQ(EC_KEY_check_key(copy), 1);

  // A private value that does not match the public point.
  ERR_clear_error();
  // The earlier scalar is within range but belongs to the earlier public point, so the range test
  // passes and the comparison with the public point is what fails.
  ASSERT_EQ(EC_KEY_set_private_key(copy, old), 1);
  EXPECT_EQ(EC_KEY_check_key(copy), 0);
  EXPECT_EQ(last_reason(), EC_R_INVALID_PRIVATE_KEY);
  // A private value not below the order.
  BIGNUM* order = BN_new();
  ASSERT_EQ(EC_GROUP_get_order(EC_KEY_get0_group(key), order, nullptr), 1);
  ERR_clear_error();
  // The order itself is the smallest value out of range. The key pair still does not match either,
  // so the reported reason shows that the range test comes first.
  ASSERT_EQ(EC_KEY_set_private_key(copy, order), 1);
  EXPECT_EQ(EC_KEY_check_key(copy), 0);
  EXPECT_EQ(last_reason(), EC_R_WRONG_ORDER);
  // A public point at infinity fails the curve test.
  EC_POINT* inf = EC_POINT_new(EC_KEY_get0_group(key));
  ASSERT_EQ(EC_POINT_set_to_infinity(EC_KEY_get0_group(key), inf), 1);
  ASSERT_EQ(EC_KEY_set_public_key(copy, inf), 1);
  ERR_clear_error();
  EXPECT_EQ(EC_KEY_check_key(copy), 0);
  EXPECT_NE(ERR_peek_last_error(), 0u);
  ERR_clear_error();
  EC_POINT_free(inf);
  BN_free(order);
  BN_free(old);
  EC_KEY_free(copy);
  EC_KEY_free(key);
}

INSTANTIATE_TEST_SUITE_P(PrimeAndBinary, EcKeyCurves,
                         ::testing::Values(NID_X9_62_prime256v1, NID_secp384r1, NID_sect163k1,
                                           NID_sect233r1));

TEST(EcKey, MissingPartsAndFlags) {
  EC_KEY* key = EC_KEY_new();
  ASSERT_NE(key, nullptr);
  EXPECT_EQ(EC_KEY_get_conv_form(key), POINT_CONVERSION_UNCOMPRESSED);
  EXPECT_EQ(EC_KEY_get_enc_flags(key), 0u);
  ERR_clear_error();
  // A key fresh from EC_KEY_new has no group, and neither generation nor the check can work
  // without one.
  EXPECT_EQ(EC_KEY_generate_key(key), 0);
  EXPECT_EQ(last_reason(), ERR_R_PASSED_NULL_PARAMETER & 0xfff);
  ERR_clear_error();
  EXPECT_EQ(EC_KEY_check_key(key), 0);
  EXPECT_EQ(last_reason(), ERR_R_PASSED_NULL_PARAMETER & 0xfff);
  ERR_clear_error();

  EC_GROUP* g = EC_GROUP_new_by_curve_name(NID_secp224r1);
  ASSERT_EQ(EC_KEY_set_group(key, g), 1);
  EXPECT_NE(EC_KEY_get0_group(key), g);  // a copy
  EC_GROUP_free(g);
  EC_KEY_set_enc_flags(key, EC_PKEY_NO_PARAMETERS | EC_PKEY_NO_PUBKEY);
  EC_KEY_set_conv_form(key, POINT_CONVERSION_COMPRESSED);
  // The conversion form, like the ASN.1 flag below, is set through the key but has to reach the
  // key's own copy of the group.
  EXPECT_EQ(EC_GROUP_get_point_conversion_form(EC_KEY_get0_group(key)),
            POINT_CONVERSION_COMPRESSED);
  EC_KEY_set_asn1_flag(key, 1);
  EXPECT_EQ(EC_GROUP_get_asn1_flag(EC_KEY_get0_group(key)), 1);
  EXPECT_EQ(EC_KEY_precompute_mult(key, nullptr), 1);
  ASSERT_EQ(EC_KEY_generate_key(key), 1);
  EC_KEY* copy = EC_KEY_dup(key);
  // The two encoding flags set above, 1 and 2, combined.
  EXPECT_EQ(EC_KEY_get_enc_flags(copy), 3u);
  EXPECT_EQ(EC_KEY_get_conv_form(copy), POINT_CONVERSION_COMPRESSED);
  EC_KEY_free(copy);

  // Reference counting: two frees for two references.
  EXPECT_EQ(EC_KEY_up_ref(key), 1);
  // Gives up one of two references, so the key must still pass its check on the next line; the
  // second free releases it.
  EC_KEY_free(key);
  EXPECT_EQ(EC_KEY_check_key(key), 1);
  EC_KEY_free(key);
  EXPECT_EQ(EC_KEY_new_by_curve_name(NID_undef), nullptr);
  ERR_clear_error();
}

TEST(EcKey, MethodDataFirstInsertWinsAndIsCopied) {
  EC_KEY* key = EC_KEY_new_by_curve_name(NID_X9_62_prime256v1);
  ASSERT_NE(key, nullptr);
  // The same three functions appear in every call of this test: they identify the record, and a
  // lookup finds it by them.
  EXPECT_EQ(EC_KEY_get_key_method_data(key, dup_int, free_int, free_int), nullptr);
  int* first = new int(7);
  // From here the key owns first and releases it through free_int, so the test deletes second but
  // not first.
  EC_KEY_insert_key_method_data(key, first, dup_int, free_int, free_int);
  int* second = new int(9);
  EC_KEY_insert_key_method_data(key, second, dup_int, free_int, free_int);
  // The second insertion found a record in place and left it: the caller releases its own.
  EXPECT_EQ(EC_KEY_get_key_method_data(key, dup_int, free_int, free_int), first);
  delete second;
  EC_KEY* copy = EC_KEY_dup(key);
  auto* c = static_cast<int*>(EC_KEY_get_key_method_data(copy, dup_int, free_int, free_int));
  ASSERT_NE(c, nullptr);
  // dup_int ran for the copy: another address, the same value 7.
  EXPECT_NE(c, first);
  EXPECT_EQ(*c, 7);
  EC_KEY_free(copy);
  EC_KEY_free(key);
}

}  // namespace
