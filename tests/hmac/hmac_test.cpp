// tests/hmac/hmac_test.cpp: HMAC against RFC 2202, RFC 2286 and RFC 4231 (Debian's
// cryptography vector data files) and Wycheproof, key handling around the block size, cheap
// restarts under the same key, and failures that must never produce a tag.
// SPDX-License-Identifier: Apache-2.0
#include <gtest/gtest.h>
#include <orvane/err.h>
#include <orvane/hmac.h>

#include <cstring>

#include "tests/digest/rsp_files.h"
#include "tests/support/vectors.h"

namespace {

// Checks HMAC through one helper, which turns a null return into an empty vector and otherwise
// trims the tag to the length reported. Two parameterised suites pin that helper to published
// vectors, and later tests then use it as the expected value for the context interface. A context
// goes through init, update and final, may be restarted by another init, and ends with cleanup.
// The last tests cover the shared output buffer and a digest that cannot start.
std::vector<uint8_t> hmac(const EVP_MD* md, const std::vector<uint8_t>& key,
                          const std::vector<uint8_t>& msg) {
  std::vector<uint8_t> out(EVP_MAX_MD_SIZE);
  unsigned int n = 0;
  if (HMAC(md, key.data(), static_cast<int>(key.size()), msg.data(), msg.size(), out.data(),
           &n) == nullptr)
    return {};
  out.resize(n);
  return out;
}

// The digest is held as a function pointer, so the getter runs inside the test body and not while
// the parameter list is being built.
struct RfcFile {
  const char* rel;
  const EVP_MD* (*md)();
};

class HmacRfcVectors : public testing::TestWithParam<RfcFile> {};

TEST_P(HmacRfcVectors, TagsMatch) {
  const auto cases = ov::test::load_rsp(GetParam().rel);
  OV_REQUIRE_RSP(cases, GetParam().rel);
  int n = 0;
  for (const auto& c : cases) {
    // Stanzas without a key hold nothing to compute; skipping them before the count keeps n equal
    // to the number of tags compared.
    if (!c.has("Key")) continue;
    const auto tag = hmac(GetParam().md(), c.bytes("Key"), ov::test::rsp_message(c));
    EXPECT_EQ(ov::test::to_hex(tag), c.get("MD")) << c.where();
    ++n;
  }
  // Without this floor, a file whose stanzas were all skipped would pass with nothing compared.
  EXPECT_GE(n, 6);
}

// Tests are named by index because gtest names allow no slashes, dots or dashes, which the paths
// contain. Inserting a file in the middle renumbers those after it.
INSTANTIATE_TEST_SUITE_P(Files, HmacRfcVectors,
                         testing::Values(RfcFile{"HMAC/rfc-2202-md5.txt", EVP_md5},
                                         RfcFile{"HMAC/rfc-2202-sha1.txt", EVP_sha1},
                                         RfcFile{"HMAC/rfc-2286-ripemd160.txt", EVP_ripemd160},
                                         RfcFile{"HMAC/rfc-4231-sha224.txt", EVP_sha224},
                                         RfcFile{"HMAC/rfc-4231-sha256.txt", EVP_sha256},
                                         RfcFile{"HMAC/rfc-4231-sha384.txt", EVP_sha384},
                                         RfcFile{"HMAC/rfc-4231-sha512.txt", EVP_sha512}),
                         [](const auto& info) { return std::to_string(info.index); });

// A fixture of its own, although the parameter type is the same: gtest runs each TEST_P of a
// fixture for every instantiation of it, so sharing one would feed these files to the RFC test
// too.
class HmacWycheproofVectors : public testing::TestWithParam<RfcFile> {};

TEST_P(HmacWycheproofVectors, ValidTagsMatchInvalidDoNot) {
  const auto cases = ov::test::load_vectors(GetParam().rel);
  ASSERT_GT(cases.size(), 100u);
  for (const auto& c : cases) {
    const auto full = hmac(GetParam().md(), c.bytes("Key"), c.bytes("Msg"));
    // Has to stop the test here: with an empty result, the iterator range below would run past the
    // end.
    ASSERT_FALSE(full.empty()) << c.where();
    const size_t tag_len = static_cast<size_t>(std::stoi(c.get("TagBits")) / 8);
    // Truncated tags are the leading bytes of the full one: 128 TagBits give 16 of SHA-256's 32
    // bytes. TagBits must not exceed the digest's size.
    const std::vector<uint8_t> tag(full.begin(), full.begin() + static_cast<long>(tag_len));
    const bool match = tag == c.bytes("Tag");
    // Compares in both directions, so an invalid case whose tag matches fails just as a valid case
    // that differs does.
    EXPECT_EQ(match, c.get("Result") == "valid") << c.where();
  }
}

INSTANTIATE_TEST_SUITE_P(Files, HmacWycheproofVectors,
                         testing::Values(RfcFile{"hmac/wycheproof_hmac_sha1.txt", EVP_sha1},
                                         RfcFile{"hmac/wycheproof_hmac_sha224.txt", EVP_sha224},
                                         RfcFile{"hmac/wycheproof_hmac_sha256.txt", EVP_sha256}),
                         [](const auto& info) { return std::to_string(info.index); });

// A key longer than the block is replaced by its digest; one of exactly the block size is
// used as it stands (so it differs from its digest's tag).
TEST(Hmac, KeyLongerThanBlockIsHashedFirst) {
  const std::vector<uint8_t> msg = {'m', 's', 'g'};
  for (const EVP_MD* md : {EVP_sha1(), EVP_sha256(), EVP_sha384(), EVP_sha512(), EVP_md5()}) {
    const size_t block = static_cast<size_t>(EVP_MD_block_size(md));
    for (size_t len : {block, block + 1}) {
      const std::vector<uint8_t> key(len, 0x42);
      std::vector<uint8_t> hashed(EVP_MAX_MD_SIZE);
      unsigned int hn = 0;
      ASSERT_TRUE(EVP_Digest(key.data(), key.size(), hashed.data(), &hn, md, nullptr));
      hashed.resize(hn);
      const bool same = hmac(md, key, msg) == hmac(md, hashed, msg);
      // For SHA-256, a 64-byte key and its 32-byte digest give different tags, while a 65-byte key
      // is first reduced to that same digest, so the tags agree.
      EXPECT_EQ(same, len > block) << EVP_MD_type(md) << " key " << len;
    }
  }
}

// The one-shot computes built-in digests without an HMAC context: it agrees with the context
// for key lengths around the block size and message lengths around the padding limits.
TEST(Hmac, OneShotMatchesContext) {
  for (const EVP_MD* md : {EVP_md5(), EVP_sha1(), EVP_sha256(), EVP_sha512(), EVP_ripemd160()}) {
    const size_t block = static_cast<size_t>(EVP_MD_block_size(md));
    // With length 0 the vector's data() may be null, so the null-key path can be reached here as
    // well.
    for (size_t klen : {size_t{0}, size_t{1}, size_t{20}, block - 1, block, block + 1, 3 * block}) {
      // With a 64-byte block, 55 message bytes still leave room for the 0x80 byte and the 8-byte
      // length, while 56 push the padding into another block.
      for (size_t mlen : {size_t{0}, size_t{1}, block - 9, block - 8, block, 2 * block + 3}) {
        std::vector<uint8_t> key(klen), msg(mlen);
        for (size_t i = 0; i < klen; ++i) key[i] = static_cast<uint8_t>(i * 7 + 1);
        for (size_t i = 0; i < mlen; ++i) msg[i] = static_cast<uint8_t>(i * 13 + 5);
        HMAC_CTX ctx;
        HMAC_CTX_init(&ctx);
        std::vector<uint8_t> want(EVP_MAX_MD_SIZE);
        unsigned int n = 0;
        ASSERT_EQ(HMAC_Init_ex(&ctx, key.data(), static_cast<int>(klen), md, nullptr), 1);
        ASSERT_EQ(HMAC_Update(&ctx, msg.data(), mlen), 1);
        ASSERT_EQ(HMAC_Final(&ctx, want.data(), &n), 1);
        HMAC_CTX_cleanup(&ctx);
        want.resize(n);
        EXPECT_EQ(hmac(md, key, msg), want) << EVP_MD_type(md) << " key " << klen << " msg " << mlen;
      }
    }
  }
}

TEST(Hmac, RestartWithSameKeyNeedsNoKeyOrDigest) {
  const std::vector<uint8_t> key(20, 0x0b), m1 = {'o', 'n', 'e'}, m2(300, 0x77);
  HMAC_CTX ctx;
  HMAC_CTX_init(&ctx);
  ASSERT_EQ(HMAC_Init_ex(&ctx, key.data(), static_cast<int>(key.size()), EVP_sha256(), nullptr), 1);
  ASSERT_EQ(HMAC_Update(&ctx, m1.data(), m1.size()), 1);
  std::vector<uint8_t> out(EVP_MAX_MD_SIZE);
  unsigned int n = 0;
  ASSERT_EQ(HMAC_Final(&ctx, out.data(), &n), 1);
  out.resize(n);
  EXPECT_EQ(out, hmac(EVP_sha256(), key, m1));
  // Kept only to compare addresses after each restart.
  const void* block = ctx.md_ctx.md_data;
  for (int i = 0; i < 3; ++i) {
    // Null key and null digest together mean that both stored values are used again.
    ASSERT_EQ(HMAC_Init_ex(&ctx, nullptr, 0, nullptr, nullptr), 1);
    EXPECT_EQ(ctx.md_ctx.md_data, block);  // the working state block is reused
    // Splitting at 100 leaves 36 bytes of an unfinished 64-byte block, so the next update has to
    // continue from buffered input.
    ASSERT_EQ(HMAC_Update(&ctx, m2.data(), 100), 1);
    ASSERT_EQ(HMAC_Update(&ctx, m2.data() + 100, 200), 1);
    std::vector<uint8_t> again(EVP_MAX_MD_SIZE);
    ASSERT_EQ(HMAC_Final(&ctx, again.data(), &n), 1);
    again.resize(n);
    EXPECT_EQ(again, hmac(EVP_sha256(), key, m2));
  }
  // A new digest with the stored key.
  ASSERT_EQ(HMAC_Init_ex(&ctx, nullptr, 0, EVP_sha1(), nullptr), 1);
  ASSERT_EQ(HMAC_Update(&ctx, m1.data(), m1.size()), 1);
  ASSERT_EQ(HMAC_Final(&ctx, out.data(), &n), 1);
  // out still has SHA-256's 32 bytes, of which SHA-1 overwrote the first 20, so only n bytes are
  // compared.
  EXPECT_EQ(std::vector<uint8_t>(out.begin(), out.begin() + n), hmac(EVP_sha1(), key, m1));
  HMAC_CTX_cleanup(&ctx);
  EXPECT_EQ(ctx.md, nullptr);
  EXPECT_EQ(ctx.key_length, 0u);
}

TEST(Hmac, NullKeyOnFreshContextIsTheEmptyKey) {
  HMAC_CTX ctx;
  // A field that init failed to set would hold 0xa5 bytes here instead of a zero that happened to
  // work.
  std::memset(&ctx, 0xa5, sizeof(ctx));  // stale stack contents
  HMAC_CTX_init(&ctx);
  // Unlike the restart above, there is no stored key to fall back on, so null stands for a key of
  // length zero.
  ASSERT_EQ(HMAC_Init_ex(&ctx, nullptr, 0, EVP_sha1(), nullptr), 1);
  ASSERT_EQ(HMAC_Update(&ctx, reinterpret_cast<const unsigned char*>("x"), 1), 1);
  std::vector<uint8_t> out(20);
  unsigned int n = 0;
  ASSERT_EQ(HMAC_Final(&ctx, out.data(), &n), 1);
  EXPECT_EQ(out, hmac(EVP_sha1(), {}, {'x'}));
  HMAC_CTX_cleanup(&ctx);
}

TEST(Hmac, OneShotNullOutputUsesStaticBuffer) {
  unsigned int n = 0;
  unsigned char* p = HMAC(EVP_md5(), "key", 3, reinterpret_cast<const unsigned char*>("a"), 1,
                          nullptr, &n);
  ASSERT_NE(p, nullptr);
  EXPECT_EQ(n, 16u);
  unsigned char* q = HMAC(EVP_sha512(), "key", 3, reinterpret_cast<const unsigned char*>("a"), 1,
                          nullptr, &n);
  // Both calls return the same buffer, so the second tag has overwritten the first; a caller must
  // copy a tag before the next such call.
  EXPECT_EQ(p, q);
  EXPECT_EQ(n, 64u);
}

// A digest whose init fails: every HMAC step reports the failure and no tag comes out.
int failing_init(EVP_MD_CTX*) { return 0; }

TEST(Hmac, FailedDigestStepIsReported) {
  // A copy is changed, so the library's own SHA-1 table stays intact for other tests.
  EVP_MD broken = *EVP_sha1();
  broken.init = failing_init;
  HMAC_CTX ctx;
  HMAC_CTX_init(&ctx);
  EXPECT_EQ(HMAC_Init_ex(&ctx, "k", 1, &broken, nullptr), 0);
  HMAC_CTX_cleanup(&ctx);  // HMAC_Init starts from HMAC_CTX_init: give it a clean record
  EXPECT_EQ(HMAC_Init(&ctx, "k", 1, &broken), 0);
  unsigned char out[64];
  unsigned int n = 0;
  EXPECT_EQ(HMAC(&broken, "k", 1, reinterpret_cast<const unsigned char*>("m"), 1, out, &n),
            nullptr);
  HMAC_CTX_cleanup(&ctx);
  // Update and final on a context that was never set up fail too.
  HMAC_CTX fresh;
  HMAC_CTX_init(&fresh);
  EXPECT_EQ(HMAC_Update(&fresh, out, 1), 0);
  EXPECT_EQ(HMAC_Final(&fresh, out, &n), 0);
  // A key alone is not enough: a fresh context has no earlier digest to reuse.
  EXPECT_EQ(HMAC_Init_ex(&fresh, "k", 1, nullptr, nullptr), 0);  // no digest ever given
  HMAC_CTX_cleanup(&fresh);
  // Drops whatever the deliberate failures queued, so it cannot show up in a later test.
  ERR_clear_error();
}

}  // namespace
