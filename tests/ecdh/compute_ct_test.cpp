// tests/ecdh/compute_ct_test.cpp: (run under valgrind) ECDH with the private value marked
// undefined: the product with the peer's point and its x written at the field's width branch on
// nothing secret, on prime curves (64-bit NIST code, generic ladder) and a binary curve. The
// shared secret, unpoisoned, equals the peer's.
// SPDX-License-Identifier: Apache-2.0
#include <gtest/gtest.h>
#include <orvane/bn.h>
#include <orvane/ec.h>
#include <orvane/ecdh.h>
#include <orvane/obj_mac.h>

#include <cstring>

#include "tests/support/ct_poison.h"

namespace {

TEST(EcdhComputeCt, PrivateValueSteersNothing) {
  for (int nid : {NID_X9_62_prime256v1, NID_secp384r1, NID_secp521r1, NID_secp256k1,
                  NID_sect283k1}) {
    SCOPED_TRACE(nid);
    EC_KEY* a = EC_KEY_new_by_curve_name(nid);
    EC_KEY* b = EC_KEY_new_by_curve_name(nid);
    ASSERT_EQ(EC_KEY_generate_key(a), 1);
    ASSERT_EQ(EC_KEY_generate_key(b), 1);
    unsigned char got[66] = {}, want[66] = {};
    const int n = ECDH_compute_key(want, sizeof want, EC_KEY_get0_public_key(a), b, nullptr);
    ASSERT_GT(n, 0);
    const BIGNUM* d = EC_KEY_get0_private_key(a);
    ov::ct::poison(d->d, sizeof(BN_ULONG) * static_cast<size_t>(d->top));
    const int m = ECDH_compute_key(got, sizeof got, EC_KEY_get0_public_key(b), a, nullptr);
    ov::ct::unpoison(d->d, sizeof(BN_ULONG) * static_cast<size_t>(d->top));
    ov::ct::unpoison(got, sizeof got);
    ASSERT_EQ(m, n);
    EXPECT_EQ(std::memcmp(got, want, static_cast<size_t>(n)), 0);
    EC_KEY_free(a);
    EC_KEY_free(b);
  }
}

}  // namespace
