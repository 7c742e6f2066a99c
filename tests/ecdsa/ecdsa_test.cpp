// tests/ecdsa/ecdsa_test.cpp: ECDSA against Wycheproof on P-224 and P-256, sign and verify round
// trips on prime and binary curves, precomputed setup values, the digest length limit and the
// DER signature buffers, EVP_ecdsa's signature slots and the application data of the ECDSA and
// ECDH records.
// SPDX-License-Identifier: Apache-2.0
#include <gtest/gtest.h>
#include <orvane/bn.h>
#include <orvane/crypto.h>
#include <orvane/ec.h>
#include <orvane/ecdh.h>
#include <orvane/ecdsa.h>
#include <orvane/err.h>
#include <orvane/evp.h>
#include <orvane/obj_mac.h>
#include <orvane/sha.h>

#include <string>
#include <vector>

#include "tests/support/vectors.h"

namespace {

using ov::test::load_vectors;

// Exercises ECDSA from published vectors through fresh keys to hand-picked scalars compared with
// plain bignum arithmetic. Verification has three outcomes that the tests keep apart where it
// matters: 1 for a match, 0 for a mismatch and -1 for an error. Reasons are read from the newest
// entry of the shared error queue, so stale entries are cleared around those checks. The later
// tests reach the same key type through the EVP slots and the per-class application data.
int last_reason() { return ERR_GET_REASON(ERR_peek_last_error()); }

// The caller frees the returned key. The checks are EXPECT because gtest's ASSERT needs a function
// returning void, so a failed decode is reported but a key still comes back.
EC_KEY* public_key(int nid, const std::vector<uint8_t>& oct) {
  EC_KEY* key = EC_KEY_new_by_curve_name(nid);
  EC_POINT* p = EC_POINT_new(EC_KEY_get0_group(key));
  EXPECT_EQ(EC_POINT_oct2point(EC_KEY_get0_group(key), p, oct.data(), oct.size(), nullptr), 1);
  EXPECT_EQ(EC_KEY_set_public_key(key, p), 1);
  EC_POINT_free(p);
  return key;
}

TEST(EcdsaVectors, Wycheproof) {
  struct Row {
    const char* file;
    int nid;
    unsigned char* (*md)(const unsigned char*, size_t, unsigned char*);
    size_t md_len;
    int valid, invalid;
  } rows[] = {
      {"ecdsa/wycheproof_secp256r1_sha256.txt", NID_X9_62_prime256v1, SHA256, 32, 174, 310},
      {"ecdsa/wycheproof_secp224r1_sha224.txt", NID_secp224r1, SHA224, 28, 144, 308},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.file);
    EC_KEY* key = nullptr;
    int valid = 0, invalid = 0;
    for (const auto& c : load_vectors(row.file)) {
      // A record with "Pub" holds no signature: it sets the key for the records after it, until
      // the next one. The order of the file therefore matters.
      if (c.has("Pub")) {
        EC_KEY_free(key);
        key = public_key(row.nid, c.bytes("Pub"));
        continue;
      }
      SCOPED_TRACE(c.where());
      ASSERT_NE(key, nullptr);
      auto msg = c.bytes("Msg");
      // Room for either digest; only the first md_len octets are passed to the verifier.
      unsigned char md[64];
      row.md(msg.data(), msg.size(), md);
      auto sig = c.bytes("Sig");
      const int r = ECDSA_verify(0, md, static_cast<int>(row.md_len), sig.data(),
                                 static_cast<int>(sig.size()), key);
      ERR_clear_error();
      if (c.get("Result") == "valid") {
        EXPECT_EQ(r, 1);
        ++valid;
      } else {
        // A refusal may be 0 or -1, depending on whether the signature is well formed but wrong or
        // cannot be processed.
        EXPECT_NE(r, 1);
        ++invalid;
      }
    }
    EC_KEY_free(key);
    // Without the totals, an empty or shortened file would pass.
    EXPECT_EQ(valid, row.valid);
    EXPECT_EQ(invalid, row.invalid);
  }
}

class EcdsaCurves : public ::testing::TestWithParam<int> {};

TEST_P(EcdsaCurves, SignVerifyAndTampering) {
  EC_KEY* key = EC_KEY_new_by_curve_name(GetParam());
  ASSERT_NE(key, nullptr);
  ASSERT_EQ(EC_KEY_generate_key(key), 1);
  // 160 bits fit every order in the list, the smallest being the 161 bits of secp160r1, so the
  // digest limit is not met here.
  unsigned char md[20];
  SHA1(reinterpret_cast<const unsigned char*>("abc"), 3, md);
  // ECDSA_size is an upper bound. DER integers drop leading zeros, so the length actually written
  // is in len and varies between runs.
  std::vector<unsigned char> sig(static_cast<size_t>(ECDSA_size(key)));
  unsigned int len = 0;
  ASSERT_EQ(ECDSA_sign(0, md, 20, sig.data(), &len, key), 1);
  ASSERT_LE(len, sig.size());
  EXPECT_EQ(ECDSA_verify(0, md, 20, sig.data(), static_cast<int>(len), key), 1);
  md[19] ^= 1;
  EXPECT_EQ(ECDSA_verify(0, md, 20, sig.data(), static_cast<int>(len), key), 0);
  // Restores the digest, so that the next refusal can only come from the wrong key.
  md[19] ^= 1;
  // Another key does not verify it.
  EC_KEY* other = EC_KEY_new_by_curve_name(GetParam());
  ASSERT_EQ(EC_KEY_generate_key(other), 1);
  EXPECT_EQ(ECDSA_verify(0, md, 20, sig.data(), static_cast<int>(len), other), 0);
  EC_KEY_free(other);
  // Trailing garbage after the DER signature is refused.
  sig.resize(len + 1);
  sig[len] = 0;
  EXPECT_EQ(ECDSA_verify(0, md, 20, sig.data(), static_cast<int>(len + 1), key), -1);
  ERR_clear_error();

  // Precomputed setup values sign the same way.
  BIGNUM* kinv = nullptr;
  BIGNUM* r = nullptr;
  // kinv and r come from the same nonce and belong together. A pair may serve one signature only:
  // two digests signed with one nonce reveal the private key.
  ASSERT_EQ(ECDSA_sign_setup(key, nullptr, &kinv, &r), 1);
  ECDSA_SIG* s = ECDSA_do_sign_ex(md, 20, kinv, r, key);
  ASSERT_NE(s, nullptr);
  // Equality shows that the signer used the values handed in and did not draw its own nonce.
  EXPECT_EQ(BN_cmp(s->r, r), 0);
  EXPECT_EQ(ECDSA_do_verify(md, 20, s, key), 1);
  // r = 0 is a bad signature, not an error.
  BN_zero(s->r);
  ERR_clear_error();
  EXPECT_EQ(ECDSA_do_verify(md, 20, s, key), 0);
  EXPECT_EQ(last_reason(), ECDSA_R_BAD_SIGNATURE);
  ERR_clear_error();
  ECDSA_SIG_free(s);
  BN_free(kinv);
  BN_free(r);
  EC_KEY_free(key);
}

// On secp160r1 the order is one bit longer than the field, so a scalar takes 21 octets where a
// coordinate takes 20.
INSTANTIATE_TEST_SUITE_P(PrimeAndBinary, EcdsaCurves,
                         ::testing::Values(NID_X9_62_prime256v1, NID_secp384r1, NID_secp160r1,
                                           NID_sect163k1, NID_sect283r1));

TEST(Ecdsa, DigestLimitSizeAndMissingParts) {
  EC_KEY* key = EC_KEY_new_by_curve_name(NID_secp160r1);  // 161-bit order: 21 bytes
  ASSERT_EQ(EC_KEY_generate_key(key), 1);
  unsigned char md[32] = {1};
  ERR_clear_error();
  // 32 octets exceed the 21 of the order, and the digest is refused rather than truncated.
  EXPECT_EQ(ECDSA_do_sign(md, 32, key), nullptr);
  EXPECT_EQ(ERR_GET_LIB(ERR_peek_last_error()), ERR_LIB_ECDSA);
  EXPECT_EQ(last_reason(), ECDSA_R_DATA_TOO_LARGE_FOR_KEY_SIZE);
  ERR_clear_error();
  ECDSA_SIG* s = ECDSA_do_sign(md, 20, key);
  ASSERT_NE(s, nullptr);
  ECDSA_SIG_free(s);
  EC_KEY_free(key);

  EC_KEY* p256 = EC_KEY_new_by_curve_name(NID_X9_62_prime256v1);
  // Each integer takes up to 32 octets, a sign octet and a 2-octet header, 35 in all; two of them
  // and the 2-octet sequence header make 72.
  EXPECT_EQ(ECDSA_size(p256), 72);
  EC_KEY* p521 = EC_KEY_new_by_curve_name(NID_secp521r1);
  // 67 content octets and a 2-octet header make 69 per integer, 138 for both. Past 127 the
  // sequence header grows to 3 octets, giving 141.
  EXPECT_EQ(ECDSA_size(p521), 141);
  EC_KEY_free(p521);
  // No private key: signing fails; no public key: verification is an error.
  EXPECT_EQ(ECDSA_do_sign(md, 20, p256), nullptr);
  ECDSA_SIG* empty = ECDSA_SIG_new();
  EXPECT_EQ(ECDSA_do_verify(md, 20, empty, p256), -1);
  // The failed signing above may have left errors too; the newest entry is the verifier's.
  EXPECT_EQ(last_reason(), ECDSA_R_MISSING_PARAMETERS);
  ECDSA_SIG_free(empty);
  ERR_clear_error();
  EC_KEY_free(p256);
  EXPECT_STREQ(ECDSA_Orvane()->name, "Orvane ECDSA method");
  EXPECT_EQ(ECDSA_get_default_method(), ECDSA_Orvane());
}

}  // namespace

// EVP_ecdsa carries ECDSA's own sign and verify routines in its slots, over an EC key.
TEST(Ecdsa, EvpDigestSlots) {
  const EVP_MD* md = EVP_ecdsa();
  ASSERT_NE(md->sign, nullptr);
  ASSERT_NE(md->verify, nullptr);
  EC_KEY* key = EC_KEY_new_by_curve_name(NID_X9_62_prime256v1);
  ASSERT_EQ(EC_KEY_generate_key(key), 1);
  unsigned char dgst[SHA_DIGEST_LENGTH];
  SHA1(reinterpret_cast<const unsigned char*>("abc"), 3, dgst);
  std::vector<unsigned char> sig(static_cast<size_t>(ECDSA_size(key)));
  unsigned int len = 0;
  // The slots are called directly, with the EC key in the place of the generic key argument.
  ASSERT_EQ(md->sign(md->type, dgst, sizeof dgst, sig.data(), &len, key), 1);
  ASSERT_GT(len, 0u);
  EXPECT_EQ(md->verify(md->type, dgst, sizeof dgst, sig.data(), len, key), 1);
  EXPECT_EQ(ECDSA_verify(0, dgst, sizeof dgst, sig.data(), static_cast<int>(len), key), 1);
  // The DER signature ends with the lowest octet of s, so this changes the value and leaves the
  // encoding's structure intact.
  sig[len - 1] ^= 1;
  EXPECT_NE(md->verify(md->type, dgst, sizeof dgst, sig.data(), len, key), 1);
  // Undone first, so that the next check fails on the digest alone.
  sig[len - 1] ^= 1;
  dgst[0] ^= 1;
  EXPECT_NE(md->verify(md->type, dgst, sizeof dgst, sig.data(), len, key), 1);
  ERR_clear_error();
  EC_KEY_free(key);
}

// The application data of the ECDSA and ECDH records: separate slots per class, freed with
// the key, copied to its duplicate.
static int g_ex_freed = 0;
// Counts only slots that held something; a null pointer means the key never had data set.
static void count_free(void*, void* ptr, CRYPTO_EX_SLOTS*, int, long, void*) {
  if (ptr != nullptr) ++g_ex_freed;
}
// Returning 1 lets the copy go ahead with the pointer unchanged, so the duplicate shares the
// original's object.
static int copy_slot(CRYPTO_EX_SLOTS*, CRYPTO_EX_SLOTS*, void*, int, long, void*) { return 1; }

TEST(Ecdsa, RecordApplicationData) {
  struct Row {
    const char* name;
    int (*new_index)(long, void*, CRYPTO_EX_new*, CRYPTO_EX_dup*, CRYPTO_EX_free*);
    int (*set)(EC_KEY*, int, void*);
    void* (*get)(EC_KEY*, int);
  } rows[] = {
      {"ecdsa", ECDSA_get_ex_new_index, ECDSA_set_ex_data, ECDSA_get_ex_data},
      {"ecdh", ECDH_get_ex_new_index, ECDH_set_ex_data, ECDH_get_ex_data},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    g_ex_freed = 0;
    const int idx = row.new_index(0, nullptr, nullptr, copy_slot, count_free);
    ASSERT_GE(idx, 0);
    EC_KEY* key = EC_KEY_new_by_curve_name(NID_X9_62_prime256v1);
    ASSERT_EQ(EC_KEY_generate_key(key), 1);
    // Only the address matters. The free callback does not release it, so a local variable will
    // do.
    int marker = 0;
    EXPECT_EQ(row.get(key, idx), nullptr);
    ASSERT_EQ(row.set(key, idx, &marker), 1);
    EXPECT_EQ(row.get(key, idx), &marker);
    EC_KEY* copy = EC_KEY_dup(key);
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(row.get(copy, idx), &marker);
    EC_KEY_free(copy);
    // Each key gives up its own slot, so the count reaches 2 although both slots point at the same
    // marker.
    EXPECT_EQ(g_ex_freed, 1);
    EC_KEY_free(key);
    EXPECT_EQ(g_ex_freed, 2);
  }
  // The two classes keep apart: a slot set for ECDSA is not ECDH's.
  EC_KEY* key = EC_KEY_new_by_curve_name(NID_X9_62_prime256v1);
  const int idx = ECDSA_get_ex_new_index(0, nullptr, nullptr, nullptr, nullptr);
  int marker = 0;
  ASSERT_EQ(ECDSA_set_ex_data(key, idx, &marker), 1);
  // The same index number, read through the other class, finds nothing.
  EXPECT_EQ(ECDH_get_ex_data(key, idx), nullptr);
  EC_KEY_free(key);
}

// s = kinv (e + d r) mod n against the bignum routines, at the edges of the sum: values at
// n - 1 make e + d r wrap past the order, small ones keep it below.
TEST(Ecdsa, SignatureHalfAtTheEdgesOfTheOrder) {
  BN_CTX* ctx = BN_CTX_new();
  for (int nid : {NID_X9_62_prime256v1, NID_sect233k1}) {
    SCOPED_TRACE(nid);
    EC_KEY* key = EC_KEY_new_by_curve_name(nid);
    BIGNUM* n = BN_new();
    ASSERT_EQ(EC_GROUP_get_order(EC_KEY_get0_group(key), n, ctx), 1);
    // n - 1 acts as -1 modulo n, which makes the expected results easy to work out by hand.
    BIGNUM* n1 = BN_dup(n);
    ASSERT_EQ(BN_sub_word(n1, 1), 1);
    std::vector<unsigned char> top(static_cast<size_t>(BN_num_bytes(n)));
    // Equal lengths confirm that n - 1 fills as many octets as n, so the digest made from it has
    // no leading zero octet.
    ASSERT_EQ(BN_bn2bin(n1, top.data()), static_cast<int>(top.size()));
    const BIGNUM* one = BN_value_one();
    struct Case {
      // These borrow n1 and the constant one, so n1 must outlive the loop.
      const BIGNUM *d, *r, *kinv;
      bool e_top;
    } cases[] = {{one, n1, n1, true}, {n1, one, one, true}, {one, one, one, false},
                 {one, n1, n1, false}, {n1, n1, one, false}};
    // In order, s comes to 2, n - 2, 3, n - 1 and 3. In the first, e + d r is (n - 1) + (n - 1),
    // which reduces to n - 2, and multiplying by n - 1 gives 2. In the fourth, 2 + (n - 1) wraps
    // to 1; a digest of 1 would make that sum 0, and s with it.
    for (const Case& c : cases) {
      // The key gets no matching public point, and r is not the x of any real nonce's point, so
      // the result is compared with arithmetic instead of being verified.
      ASSERT_EQ(EC_KEY_set_private_key(key, c.d), 1);
      unsigned char small[1] = {2};
      const unsigned char* dgst = c.e_top ? top.data() : small;
      const int dlen = c.e_top ? static_cast<int>(top.size()) : 1;
      ECDSA_SIG* sig = ECDSA_do_sign_ex(dgst, dlen, c.kinv, c.r, key);
      ASSERT_NE(sig, nullptr);
      BIGNUM* want = BN_new();
      BIGNUM* e = BN_bin2bn(dgst, dlen, nullptr);
      // Built up in the order d r, then + e, then times kinv, reducing at each step.
      ASSERT_EQ(BN_mod_mul(want, c.d, c.r, n, ctx), 1);
      ASSERT_EQ(BN_mod_add(want, want, e, n, ctx), 1);
      ASSERT_EQ(BN_mod_mul(want, want, c.kinv, n, ctx), 1);
      EXPECT_EQ(BN_cmp(sig->s, want), 0);
      EXPECT_EQ(BN_cmp(sig->r, c.r), 0);
      BN_free(e);
      BN_free(want);
      ECDSA_SIG_free(sig);
    }
    BN_free(n1);
    BN_free(n);
    EC_KEY_free(key);
  }
  BN_CTX_free(ctx);
}
