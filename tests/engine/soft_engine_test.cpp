// tests/engine/soft_engine_test.cpp: the software test engine's ciphers and digest, driven
// through the descriptors it hands out. Keystreams: RFC 6229 section 2 (offset 0), confirmed
// with pycryptodome's ARC4; SHA-1 of "abc": FIPS 180-2 appendix A.1.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include <orvane/engine.h>
#include <orvane/err.h>
#include <orvane/evp.h>
#include <orvane/hmac.h>

#include "crypto/engine/eng_local.h"


namespace {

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
    std::vector<unsigned char> state(static_cast<size_t>(cipher->ctx_size));
    EVP_CIPHER_CTX ctx{};
    ctx.cipher = cipher;
    ctx.key_len = static_cast<int>(key.size());
    ctx.cipher_data = state.data();
    ASSERT_EQ(cipher->init(&ctx, key.data(), nullptr, 1), 1);
    std::vector<unsigned char> out(16), zeros(16);
    ASSERT_EQ(cipher->do_cipher(&ctx, out.data(), zeros.data(), 16), 1);
    EXPECT_EQ(out, unhex(c.keystream));
  }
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
