// tests/ecdsa/sign_ct_test.cpp: (run under valgrind) ECDSA signing with the private value d and
// the nonce's inverse handed to the signer marked undefined, then signing with a fresh nonce
// drawn from a random generator whose every output byte is marked undefined (the nonce k, its
// blinding, k G and k^-1 are then all secret), on prime curves (64-bit NIST code and generic
// ladder) and a binary curve. The signature is public once made and is unpoisoned before it
// is checked.
// SPDX-License-Identifier: Apache-2.0
#include <gtest/gtest.h>
#include <orvane/bn.h>
#include <orvane/ec.h>
#include <orvane/ecdsa.h>
#include <orvane/obj_mac.h>
#include <orvane/rand.h>

#include "tests/support/ct_poison.h"

namespace {

void poison_bn(const BIGNUM* b) {
  ov::ct::poison(b->d, sizeof(BN_ULONG) * static_cast<size_t>(b->top));
}
void unpoison_bn(const BIGNUM* b) {
  ov::ct::unpoison(b, sizeof(*b));
  if (b->d != nullptr) ov::ct::unpoison(b->d, sizeof(BN_ULONG) * static_cast<size_t>(b->dmax));
}

constexpr int kCurves[] = {NID_X9_62_prime256v1, NID_sect233k1};

const RAND_METHOD_TABLE* g_real_rand = nullptr;

// The random generator's bytes, marked secret.
int poisoned_bytes(unsigned char* buf, int num) {
  const int ok = g_real_rand->bytes(buf, num);
  ov::ct::poison(buf, static_cast<size_t>(num));
  return ok;
}

TEST(EcdsaSignCt, SecretKeyAndNonceSteerNothing) {
  const unsigned char dgst[28] = {0x5a, 0x01, 0x02, 0x03, 0xfe};
  for (int nid : kCurves) {
    SCOPED_TRACE(nid);
    EC_KEY* key = EC_KEY_new_by_curve_name(nid);
    ASSERT_EQ(EC_KEY_generate_key(key), 1);
    BIGNUM* kinv = nullptr;
    BIGNUM* r = nullptr;
    ASSERT_EQ(ECDSA_sign_setup(key, nullptr, &kinv, &r), 1);
    const BIGNUM* d = EC_KEY_get0_private_key(key);
    poison_bn(d);
    poison_bn(kinv);
    ECDSA_SIG* sig = ECDSA_do_sign_ex(dgst, sizeof dgst, kinv, r, key);
    unpoison_bn(d);
    unpoison_bn(kinv);
    ASSERT_NE(sig, nullptr);
    unpoison_bn(sig->r);
    unpoison_bn(sig->s);
    EXPECT_EQ(ECDSA_do_verify(dgst, sizeof dgst, sig, key), 1);
    ECDSA_SIG_free(sig);
    BN_clear_free(kinv);
    BN_clear_free(r);
    EC_KEY_free(key);
  }
}

TEST(EcdsaSignCt, FreshNonceSteersNothing) {
  const unsigned char dgst[32] = {0x11, 0x22, 0x33, 0x44, 0x80};
  for (int nid : {NID_X9_62_prime256v1, NID_secp384r1, NID_secp521r1, NID_secp256k1,
                  NID_sect233k1}) {
    SCOPED_TRACE(nid);
    EC_KEY* key = EC_KEY_new_by_curve_name(nid);
    ASSERT_EQ(EC_KEY_generate_key(key), 1);
    const size_t len = nid == NID_sect233k1 ? 28 : 32;
    g_real_rand = RAND_get_rand_method();
    RAND_METHOD_TABLE poisoning = *g_real_rand;
    poisoning.bytes = poisoned_bytes;
    ASSERT_EQ(RAND_set_rand_method(&poisoning), 1);
    const BIGNUM* d = EC_KEY_get0_private_key(key);
    poison_bn(d);
    ECDSA_SIG* sig = ECDSA_do_sign(dgst, static_cast<int>(len), key);
    unpoison_bn(d);
    RAND_set_rand_method(g_real_rand);
    ASSERT_NE(sig, nullptr);
    unpoison_bn(sig->r);
    unpoison_bn(sig->s);
    EXPECT_EQ(ECDSA_do_verify(dgst, static_cast<int>(len), sig, key), 1);
    ECDSA_SIG_free(sig);
    EC_KEY_free(key);
  }
}

}  // namespace
