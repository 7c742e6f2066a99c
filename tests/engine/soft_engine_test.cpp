// tests/engine/soft_engine_test.cpp: the software test engine's ciphers, digest and EC
// methods, driven through the descriptors it hands out. Keystreams: RFC 6229 section 2
// (offset 0), confirmed with pycryptodome's ARC4; SHA-1 of "abc": FIPS 180-2 appendix A.1.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include <orvane/ec.h>
#include <orvane/ecdh.h>
#include <orvane/ecdsa.h>
#include <orvane/engine.h>
#include <orvane/err.h>
#include <orvane/evp.h>
#include <orvane/hmac.h>
#include <orvane/obj_mac.h>

#include "crypto/engine/eng_local.h"


namespace {

// Drives the engine's descriptors directly, without the EVP wrappers. The fixture loads the engine
// and holds a reference in e_ for each test, then frees it before ENGINE_cleanup. Two tests look
// up a cipher or digest by number, build its context by hand and compare the output with vectors
// decoded by unhex, which reads digits in pairs. The last registers the engine and expects the
// default lookups to return it.
std::vector<unsigned char> unhex(const std::string& h) {
  std::vector<unsigned char> out;
  for (size_t i = 0; i + 1 < h.size(); i += 2)
    out.push_back(static_cast<unsigned char>(std::stoi(h.substr(i, 2), nullptr, 16)));
  return out;
}

class EngineSoftVectors : public ::testing::Test {
 protected:
  void SetUp() override {
    ENGINE_load_orvane();
    e_ = ENGINE_by_id("orvane");
    ASSERT_NE(e_, nullptr);
  }
  void TearDown() override {
    ENGINE_free(e_);
    ENGINE_cleanup();
    ERR_clear_error();
  }
  ENGINE* e_ = nullptr;
};

TEST_F(EngineSoftVectors, Rc4Keystreams) {
  struct Case {
    int nid;
    const char* key;
    const char* keystream;
  };
  const Case cases[] = {
      {97, "0102030405", "b2396305f03dc027ccc3524a0a1118a8"},
      {5, "0102030405060708090a0b0c0d0e0f10", "9ac7cc9a609d1ef7b2932899cde41b97"},
      // Longer than the engine's 16-byte key copy: the whole key still counts.
      {5, "0102030405060708090a0b0c0d0e0f101112131415161718191a1b1c1d1e1f20",
       "eaa6bd25880bf93d3f5d1e4ca2611d91"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.key);
    const EVP_CIPHER* cipher = ENGINE_get_cipher(e_, c.nid);
    ASSERT_NE(cipher, nullptr);
    EXPECT_EQ(cipher->block_size, 1);
    EXPECT_EQ(cipher->iv_len, 0);
    EXPECT_EQ(cipher->ctx_size, 1048);
    const auto key = unhex(c.key);
    // The hand-built context has no state of its own, so the test supplies a buffer of ctx_size
    // bytes that must outlive both calls below.
    std::vector<unsigned char> state(static_cast<size_t>(cipher->ctx_size));
    EVP_CIPHER_CTX ctx{};
    ctx.cipher = cipher;
    // Set before init so that the key's real length is known: 5, 16 or 32 bytes in these cases.
    ctx.key_len = static_cast<int>(key.size());
    ctx.cipher_data = state.data();
    ASSERT_EQ(cipher->init(&ctx, key.data(), nullptr, 1), 1);
    // RC4 XORs its keystream into the input, so encrypting zeros yields the keystream itself.
    std::vector<unsigned char> out(16), zeros(16);
    ASSERT_EQ(cipher->do_cipher(&ctx, out.data(), zeros.data(), 16), 1);
    EXPECT_EQ(out, unhex(c.keystream));
  }
  // A number the engine does not offer gives null.
  EXPECT_EQ(ENGINE_get_cipher(e_, 4), nullptr);
}

TEST_F(EngineSoftVectors, Sha1) {
  const EVP_MD* md = ENGINE_get_digest(e_, 64);
  ASSERT_NE(md, nullptr);
  EXPECT_EQ(md->pkey_type, 65);
  EXPECT_EQ(md->md_size, 20);
  std::vector<unsigned char> state(static_cast<size_t>(md->ctx_size));
  EVP_MD_CTX ctx{};
  ctx.digest = md;
  ctx.md_data = state.data();
  unsigned char out[20];
  ASSERT_EQ(md->init(&ctx), 1);
  ASSERT_EQ(md->update(&ctx, "abc", 3), 1);
  ASSERT_EQ(md->final(&ctx, out), 1);
  EXPECT_EQ(std::vector<unsigned char>(out, out + 20),
            unhex("a9993e364706816aba3e25717850c26c9cd0d89d"));
}

TEST_F(EngineSoftVectors, RegistersAsDefault) {
  ASSERT_EQ(ENGINE_register_complete(e_), 1);
  ENGINE* d = ENGINE_get_digest_engine(64);
  EXPECT_EQ(d, e_);
  ENGINE* c = ENGINE_get_cipher_engine(97);
  EXPECT_EQ(c, e_);
  ENGINE* r = ENGINE_get_default_RAND();
  EXPECT_EQ(r, e_);
  // All three lookups should return the same engine, yet each result is released separately.
  for (ENGINE* x : {d, c, r})
    if (x != nullptr) ENGINE_finish(x);
}

// With the engine the default for SHA-1, the one-shots run its descriptor: EVP_Digest gives
// up the stack block it lends to built-in descriptors and allocates the engine's state, HMAC
// keeps to the allocating path. Results stay those of SHA-1 (FIPS 180-2 A.1, RFC 2202 case 2)
// and every engine reference taken is given back.
TEST_F(EngineSoftVectors, OneShotsThroughTheDefaultDigest) {
  ASSERT_EQ(ENGINE_register_digests(e_), 1);
  ENGINE* d = ENGINE_get_digest_engine(64);
  ASSERT_EQ(d, e_);
  const int refs = d->funct_ref;
  for (int round = 0; round < 3; ++round) {
    unsigned char out[20];
    unsigned int n = 0;
    ASSERT_EQ(EVP_Digest("abc", 3, out, &n, EVP_sha1(), nullptr), 1);
    EXPECT_EQ(std::vector<unsigned char>(out, out + n), unhex("a9993e364706816aba3e25717850c26c9cd0d89d"));
    const auto* msg = reinterpret_cast<const unsigned char*>("what do ya want for nothing?");
    ASSERT_NE(HMAC(EVP_sha1(), "Jefe", 4, msg, 28, out, &n), nullptr);
    EXPECT_EQ(std::vector<unsigned char>(out, out + n), unhex("effcdf6ae5eb2fa2d27416d5f184df9c259a7c79"));
  }
  EXPECT_EQ(d->funct_ref, refs);
  ENGINE_finish(d);
}

}  // namespace

namespace {

int g_engine_signs = 0;
int g_engine_derives = 0;
ECDSA_SIG* counting_sign(const unsigned char* dgst, int len, const BIGNUM* kinv, const BIGNUM* r,
                         EC_KEY* key) {
  ++g_engine_signs;
  return ECDSA_Orvane()->ecdsa_do_sign(dgst, len, kinv, r, key);
}
int counting_derive(void* out, size_t outlen, const EC_POINT* pub, EC_KEY* key, ECDH_KDF kdf) {
  ++g_engine_derives;
  return ECDH_Orvane()->compute_key(out, outlen, pub, key, kdf);
}

}  // namespace

// A key made while an engine is the default for ECDSA and ECDH takes that engine's methods:
// the orvane engine's signatures verify under the built-in method, and a counting engine sees
// every call of keys created under it, but none of keys created before it was registered.
TEST_F(EngineSoftVectors, EcdsaAndEcdhThroughTheDefaultEngine) {
  const unsigned char dgst[20] = {1, 2, 3, 4, 5};
  ASSERT_EQ(ENGINE_set_default_ECDSA(e_), 1);
  ASSERT_EQ(ENGINE_set_default_ECDH(e_), 1);
  for (int nid : {NID_X9_62_prime256v1, NID_sect233k1}) {
    SCOPED_TRACE(nid);
    EC_KEY* key = EC_KEY_new_by_curve_name(nid);
    ASSERT_EQ(EC_KEY_generate_key(key), 1);
    ECDSA_SIG* sig = ECDSA_do_sign(dgst, sizeof dgst, key);
    ASSERT_NE(sig, nullptr);
    EC_KEY* pub = EC_KEY_new_by_curve_name(nid);
    ASSERT_EQ(EC_KEY_set_public_key(pub, EC_KEY_get0_public_key(key)), 1);
    ASSERT_EQ(ECDSA_set_method(pub, ECDSA_Orvane()), 1);
    EXPECT_EQ(ECDSA_do_verify(dgst, sizeof dgst, sig, pub), 1);
    ECDSA_SIG_free(sig);
    EC_KEY_free(pub);
    EC_KEY_free(key);
  }
  ENGINE_unregister_ECDSA(e_);
  ENGINE_unregister_ECDH(e_);

  static const ECDSA_METHOD kCountingEcdsa = {"counting", counting_sign, nullptr, nullptr, 0,
                                              nullptr};
  static const ECDH_METHOD kCountingEcdh = {"counting", counting_derive, 0, nullptr};
  EC_KEY* before = EC_KEY_new_by_curve_name(NID_X9_62_prime256v1);
  ASSERT_EQ(EC_KEY_generate_key(before), 1);
  // "before" gets its records now, under the built-in methods.
  ECDSA_SIG_free(ECDSA_do_sign(dgst, sizeof dgst, before));
  ENGINE* counting = ENGINE_new();
  ASSERT_NE(counting, nullptr);
  ASSERT_EQ(ENGINE_set_id(counting, "t-ec-counting"), 1);
  ASSERT_EQ(ENGINE_set_ECDSA(counting, &kCountingEcdsa), 1);
  ASSERT_EQ(ENGINE_set_ECDH(counting, &kCountingEcdh), 1);
  ASSERT_EQ(ENGINE_set_default_ECDSA(counting), 1);
  ASSERT_EQ(ENGINE_set_default_ECDH(counting), 1);
  g_engine_signs = g_engine_derives = 0;
  EC_KEY* key = EC_KEY_new_by_curve_name(NID_X9_62_prime256v1);
  ASSERT_EQ(EC_KEY_generate_key(key), 1);
  ECDSA_SIG* sig = ECDSA_do_sign(dgst, sizeof dgst, key);
  ASSERT_NE(sig, nullptr);
  EXPECT_EQ(g_engine_signs, 1);
  ECDSA_SIG_free(ECDSA_do_sign(dgst, sizeof dgst, before));
  EXPECT_EQ(g_engine_signs, 1);
  unsigned char a[32], b[32];
  EXPECT_EQ(ECDH_compute_key(a, sizeof a, EC_KEY_get0_public_key(before), key, nullptr), 32);
  EXPECT_EQ(g_engine_derives, 1);
  // A switched method drops the engine: the next call is the built-in one's.
  ASSERT_EQ(ECDH_set_method(key, ECDH_Orvane()), 1);
  EXPECT_EQ(ECDH_compute_key(b, sizeof b, EC_KEY_get0_public_key(before), key, nullptr), 32);
  EXPECT_EQ(g_engine_derives, 1);
  EXPECT_EQ(std::memcmp(a, b, sizeof a), 0);
  ECDSA_SIG_free(sig);
  EC_KEY_free(key);
  EC_KEY_free(before);
  ENGINE_unregister_ECDSA(counting);
  ENGINE_unregister_ECDH(counting);
  ENGINE_free(counting);
}
