// tests/digest/conformance_test.cpp: the same checks for every EVP digest: split updates equal
// one update, copies taken mid-stream finish like the original, re-initialisation restarts,
// input that ends at an unmapped page is read exactly, and the low-level one-shot agrees.
// SPDX-License-Identifier: Apache-2.0
#include <gtest/gtest.h>
#include <orvane/engine.h>
#include <orvane/err.h>
#include <orvane/rand.h>
#include <sys/mman.h>
#include <unistd.h>

#include <cstring>
#include <random>

#include "tests/digest/digest_table.h"
#include "tests/support/vectors.h"

namespace {

using ov::test::DigestInfo;

// A buffer whose last byte sits just before a PROT_NONE page, so any read past the end faults.
class GuardedBuffer {
 public:
  // Rounds n up to whole pages and adds one for the guard. With 4096-byte pages, n = 1000 gives
  // (1000 + 4095) / 4096 + 1 = 2 pages, so span_ is 8192 and the data occupies offsets 3096 to
  // 4095.
  explicit GuardedBuffer(size_t n) : n_(n) {
    page_ = static_cast<size_t>(sysconf(_SC_PAGESIZE));
    span_ = ((n + page_ - 1) / page_ + 1) * page_;
    base_ = static_cast<uint8_t*>(
        mmap(nullptr, span_, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0));
    // mmap reports failure with MAP_FAILED, which is not null. It is turned into null so that ok()
    // and the destructor have a single value to test.
    if (base_ == MAP_FAILED) {
      base_ = nullptr;
      return;
    }
    // Only the last page loses access; those before it stay readable and writable.
    mprotect(base_ + span_ - page_, page_, PROT_NONE);
  }
  ~GuardedBuffer() {
    if (base_ != nullptr) munmap(base_, span_);
  }
  // Counts back from the guard page so that the end is exact, and the start takes whatever
  // alignment n leaves. Meaningful only while ok() holds.
  uint8_t* data() { return base_ + span_ - page_ - n_; }
  bool ok() const { return base_ != nullptr; }

 private:
  size_t n_, page_ = 0, span_ = 0;
  uint8_t* base_ = nullptr;
};

// The generator is passed by reference, so each call continues its sequence. The tests use fixed
// seeds and the output of mt19937 is standardised, so a failing input comes back on every run.
std::vector<uint8_t> random_bytes(std::mt19937& rng, size_t n) {
  std::vector<uint8_t> v(n);
  for (auto& b : v) b = static_cast<uint8_t>(rng());
  return v;
}

// Each parameter is one row of the digest table: the expected properties, a function giving the
// descriptor, and a low-level one-shot that may be null.
class DigestConformance : public testing::TestWithParam<DigestInfo> {};

TEST_P(DigestConformance, DescriptorFields) {
  const DigestInfo& d = GetParam();
  const EVP_MD* md = d.md();
  EXPECT_EQ(EVP_MD_type(md), d.type);
  EXPECT_EQ(EVP_MD_pkey_type(md), d.pkey_type);
  EXPECT_EQ(EVP_MD_size(md), d.size);
  EXPECT_EQ(EVP_MD_block_size(md), d.block);
  EXPECT_EQ(md->flags, 0u);
  // No copy or cleanup function is expected, so contexts of these digests are duplicated and
  // released by the generic code alone.
  EXPECT_EQ(md->copy, nullptr);
  EXPECT_EQ(md->cleanup, nullptr);
  // The tests below size their output buffers with EVP_MAX_MD_SIZE and rely on this.
  EXPECT_LE(md->md_size, EVP_MAX_MD_SIZE);
}

TEST_P(DigestConformance, SplitUpdatesEqualOneUpdate) {
  const EVP_MD* md = GetParam().md();
  std::mt19937 rng(1234);
  // The cuts surround the places where buffering and padding change. With 64-byte blocks the
  // 8-byte length starts at 56, so 55 bytes still leave room for the padding byte and 56 do not.
  // For 128-byte blocks with a 16-byte length the same step is at 111 and 112. 16 is a block
  // boundary for digests with 16-byte blocks.
  static constexpr size_t kCuts[] = {0, 1, 15, 16, 17, 55, 56, 63, 64, 65, 111, 112, 127, 128, 129};
  for (size_t len : {0, 1, 55, 56, 63, 64, 65, 111, 112, 127, 128, 129, 1000, 4099}) {
    const auto msg = random_bytes(rng, len);
    const auto want = ov::test::evp_digest(md, msg);
    ASSERT_EQ(want.size(), static_cast<size_t>(EVP_MD_size(md)));
    // Fixed cut points, then random chunk sizes including empty updates.
    for (size_t cut : kCuts) {
      // A larger cut would make len - cut wrap to a huge unsigned value. cut == len is kept and
      // makes the second update empty.
      if (cut > len) continue;
      EVP_MD_CTX ctx;
      // A context on the stack holds arbitrary bytes; it has to be cleared before
      // EVP_DigestInit_ex looks at its fields.
      EVP_MD_CTX_init(&ctx);
      ASSERT_TRUE(EVP_DigestInit_ex(&ctx, md, nullptr));
      ASSERT_TRUE(EVP_DigestUpdate(&ctx, msg.data(), cut));
      ASSERT_TRUE(EVP_DigestUpdate(&ctx, msg.data() + cut, len - cut));
      std::vector<uint8_t> got(EVP_MAX_MD_SIZE);
      unsigned int n = 0;
      ASSERT_TRUE(EVP_DigestFinal_ex(&ctx, got.data(), &n));
      got.resize(n);
      EXPECT_EQ(got, want) << "len " << len << " cut " << cut;
      EVP_MD_CTX_cleanup(&ctx);
    }
    EVP_MD_CTX ctx;
    EVP_MD_CTX_init(&ctx);
    ASSERT_TRUE(EVP_DigestInit_ex(&ctx, md, nullptr));
    for (size_t pos = 0; pos < len;) {
      // Steps range from 0 to 149 and are capped by what is left. A step of 0 is an empty update:
      // pos stays, the generator moves on, and the loop still ends.
      const size_t step = std::min<size_t>(rng() % 150, len - pos);
      ASSERT_TRUE(EVP_DigestUpdate(&ctx, msg.data() + pos, step));
      pos += step;
    }
    std::vector<uint8_t> got(EVP_MAX_MD_SIZE);
    // Unlike the _ex form, this one also cleans up the context, so no cleanup call follows. The
    // length pointer may be null; the size is taken from want instead.
    ASSERT_TRUE(EVP_DigestFinal(&ctx, got.data(), nullptr));
    got.resize(want.size());
    EXPECT_EQ(got, want) << "random chunks, len " << len;
  }
}

TEST_P(DigestConformance, CopyMidStreamFinishesLikeOriginal) {
  const EVP_MD* md = GetParam().md();
  std::mt19937 rng(99);
  const auto msg = random_bytes(rng, 300);
  const auto want = ov::test::evp_digest(md, msg);
  for (size_t cut : {0, 1, 63, 64, 100, 200}) {
    EVP_MD_CTX* a = EVP_MD_CTX_create();
    ASSERT_NE(a, nullptr);
    ASSERT_TRUE(EVP_DigestInit_ex(a, md, nullptr));
    ASSERT_TRUE(EVP_DigestUpdate(a, msg.data(), cut));
    // Left uninitialised on purpose: EVP_MD_CTX_copy prepares the destination itself, while
    // EVP_MD_CTX_copy_ex, used further down, needs one that is already set up.
    EVP_MD_CTX b;
    ASSERT_TRUE(EVP_MD_CTX_copy(&b, a));
    // Both go on independently; the copy must not share the source's state block.
    ASSERT_TRUE(EVP_DigestUpdate(a, msg.data() + cut, msg.size() - cut));
    ASSERT_TRUE(EVP_DigestUpdate(&b, msg.data() + cut, msg.size() - cut));
    std::vector<uint8_t> da(EVP_MAX_MD_SIZE), db(EVP_MAX_MD_SIZE);
    // Each context is finished on its own. If the two shared a state block, the second half of the
    // message would be hashed into it twice and both results would be wrong.
    ASSERT_TRUE(EVP_DigestFinal_ex(a, da.data(), nullptr));
    ASSERT_TRUE(EVP_DigestFinal_ex(&b, db.data(), nullptr));
    da.resize(want.size());
    db.resize(want.size());
    EXPECT_EQ(da, want);
    EXPECT_EQ(db, want);
    // Copying again into a context with the same digest reuses its block.
    const void* block = b.md_data;
    // a was finished above, so it is started again before it serves as a source.
    ASSERT_TRUE(EVP_DigestInit_ex(a, md, nullptr));
    ASSERT_TRUE(EVP_MD_CTX_copy_ex(&b, a));
    // A digest without state has no block to compare.
    if (md->ctx_size != 0) EXPECT_EQ(b.md_data, block);
    EVP_MD_CTX_cleanup(&b);
    EVP_MD_CTX_destroy(a);
  }
}

TEST_P(DigestConformance, ReinitAfterFinalRestartsAndKeepsBlock) {
  const EVP_MD* md = GetParam().md();
  // m2 is longer than a block and unlike m1, so anything left over from the first message would
  // change the second result.
  const std::vector<uint8_t> m1 = {'a', 'b', 'c'}, m2(200, 0x5a);
  EVP_MD_CTX ctx;
  EVP_MD_CTX_init(&ctx);
  ASSERT_TRUE(EVP_DigestInit_ex(&ctx, md, nullptr));
  ASSERT_TRUE(EVP_DigestUpdate(&ctx, m1.data(), m1.size()));
  std::vector<uint8_t> out(EVP_MAX_MD_SIZE);
  unsigned int n = 0;
  ASSERT_TRUE(EVP_DigestFinal_ex(&ctx, out.data(), &n));
  EXPECT_EQ(n, static_cast<unsigned>(EVP_MD_size(md)));
  // Remembered after EVP_DigestFinal_ex, which leaves the state block allocated; the restarts
  // below must keep the same address.
  const void* block = ctx.md_data;
  // A null type restarts the digest the context holds, in the same block.
  ASSERT_TRUE(EVP_DigestInit_ex(&ctx, nullptr, nullptr));
  EXPECT_EQ(ctx.md_data, block);
  ASSERT_TRUE(EVP_DigestUpdate(&ctx, m2.data(), m2.size()));
  ASSERT_TRUE(EVP_DigestFinal_ex(&ctx, out.data(), &n));
  out.resize(n);
  EXPECT_EQ(out, ov::test::evp_digest(md, m2));
  // So does the same descriptor again.
  ASSERT_TRUE(EVP_DigestInit_ex(&ctx, md, nullptr));
  EXPECT_EQ(ctx.md_data, block);
  EVP_MD_CTX_cleanup(&ctx);
  // Cleanup leaves the context as EVP_MD_CTX_init would, with no digest, no block and no flags.
  EXPECT_EQ(ctx.digest, nullptr);
  EXPECT_EQ(ctx.md_data, nullptr);
  EXPECT_EQ(ctx.flags, 0u);
}

TEST_P(DigestConformance, GuardPageInputIsReadExactly) {
  const DigestInfo& d = GetParam();
  std::mt19937 rng(7);
  for (size_t len : {1, 55, 64, 127, 128, 1000}) {
    const auto msg = random_bytes(rng, len);
    GuardedBuffer buf(len);
    ASSERT_TRUE(buf.ok());
    // Fills the buffer exactly up to the guard page, so reading even one byte too many ends the
    // test with a fault.
    std::memcpy(buf.data(), msg.data(), len);
    std::vector<uint8_t> got(EVP_MAX_MD_SIZE);
    unsigned int n = 0;
    ASSERT_TRUE(EVP_Digest(buf.data(), len, got.data(), &n, d.md(), nullptr));
    got.resize(n);
    EXPECT_EQ(got, ov::test::evp_digest(d.md(), msg));
    // Unaligned starts within the guarded buffer, through the low-level one-shot too.
    if (d.one_shot != nullptr && len > 3) {
      std::vector<uint8_t> low(d.size);
      // Starting 3 bytes in changes the alignment of the start while the end still touches the
      // guard page: len 55 becomes 52 bytes. Lengths up to 3 are left out, since nothing would
      // remain or the subtraction would wrap.
      d.one_shot(buf.data() + 3, len - 3, low.data());
      const std::vector<uint8_t> tail(msg.begin() + 3, msg.end());
      EXPECT_EQ(low, ov::test::evp_digest(d.md(), tail));
    }
  }
}

TEST_P(DigestConformance, OneShotNullOutputUsesStaticBuffer) {
  const DigestInfo& d = GetParam();
  if (d.one_shot == nullptr) return;  // SHA-1 under another NID: covered by sha1
  const unsigned char a[] = "first", b[] = "second";
  unsigned char* p1 = d.one_shot(a, 5, nullptr);
  ASSERT_NE(p1, nullptr);
  // Copied out at once, because the second call writes into the same buffer.
  const std::vector<uint8_t> first(p1, p1 + d.size);
  EXPECT_EQ(first, ov::test::evp_digest(d.md(), std::vector<uint8_t>(a, a + 5)));
  unsigned char* p2 = d.one_shot(b, 6, nullptr);
  EXPECT_EQ(p1, p2);  // the same library buffer, overwritten
  EXPECT_EQ(std::vector<uint8_t>(p2, p2 + d.size),
            ov::test::evp_digest(d.md(), std::vector<uint8_t>(b, b + 6)));
}

// The table's name becomes part of the test name, so it must be unique and limited to letters,
// digits and underscores, as GoogleTest requires.
INSTANTIATE_TEST_SUITE_P(AllDigests, DigestConformance, testing::ValuesIn(ov::test::all_digests()),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(DigestLayer, NullDigestDoesNothing) {
  // Both outputs start with marker values: the length must change from 99 to 0, while the byte
  // must stay 0x77.
  unsigned char out[1] = {0x77};
  unsigned int n = 99;
  ASSERT_TRUE(EVP_Digest("x", 1, out, &n, EVP_md_null(), nullptr));
  EXPECT_EQ(n, 0u);
  EXPECT_EQ(out[0], 0x77);
  EXPECT_EQ(EVP_MD_type(EVP_md_null()), 0);
}

TEST(DigestLayer, InitWithoutDigestFails) {
  ERR_clear_error();
  EVP_MD_CTX ctx;
  EVP_MD_CTX_init(&ctx);
  // A null type means restarting the digest the context already holds, and a fresh context holds
  // none.
  EXPECT_EQ(EVP_DigestInit_ex(&ctx, nullptr, nullptr), 0);
  // Fetched once and then split, because ERR_get_error removes the entry it returns.
  const unsigned long e = ERR_get_error();
  EXPECT_EQ(ERR_GET_LIB(e), ERR_LIB_EVP);
  EXPECT_EQ(ERR_GET_FUNC(e), EVP_F_EVP_DIGESTINIT_EX);
  EXPECT_EQ(ERR_GET_REASON(e), EVP_R_NO_DIGEST_SET);
}

TEST(DigestLayer, CopyOfUninitialisedContextFails) {
  ERR_clear_error();
  EVP_MD_CTX in, out;
  EVP_MD_CTX_init(&in);
  EVP_MD_CTX_init(&out);
  // An initialised context without a digest counts as no valid source, just like a null pointer.
  // Both calls queue an error; the first is examined and the clearing at the end discards the
  // other.
  EXPECT_EQ(EVP_MD_CTX_copy_ex(&out, &in), 0);
  EXPECT_EQ(EVP_MD_CTX_copy_ex(&out, nullptr), 0);
  unsigned long e = ERR_get_error();
  EXPECT_EQ(ERR_GET_FUNC(e), EVP_F_EVP_MD_CTX_COPY_EX);
  EXPECT_EQ(ERR_GET_REASON(e), EVP_R_INPUT_NOT_INITIALIZED);
  ERR_clear_error();
}

TEST(DigestLayer, EngineThatCannotBeInitialisedFailsCleanly) {
  ERR_clear_error();
  ENGINE* e = ENGINE_new();
  ASSERT_NE(e, nullptr);
  ENGINE_set_id(e, "refuses-init");
  // Returning 0 makes the engine refuse to start, so the digest has to fail before using it.
  ENGINE_set_init_function(e, [](ENGINE*) { return 0; });
  EVP_MD_CTX ctx;
  EVP_MD_CTX_init(&ctx);
  EXPECT_EQ(EVP_DigestInit_ex(&ctx, EVP_sha1(), e), 0);
  // The engine code may queue errors of its own first. The queue is read to its end because the
  // digest layer's error is expected to be the last one pushed.
  unsigned long code = 0, last = 0;
  while ((code = ERR_get_error()) != 0) last = code;
  EXPECT_EQ(ERR_GET_REASON(last), EVP_R_INITIALIZATION_ERROR);
  EVP_MD_CTX_cleanup(&ctx);
  // Gives back the reference that ENGINE_new returned; the failed initialisation did not take it
  // over.
  ENGINE_free(e);
}

TEST(DigestLayer, FlagsSetClearTest) {
  EVP_MD_CTX ctx;
  EVP_MD_CTX_init(&ctx);
  EVP_MD_CTX_set_flags(&ctx, EVP_MD_CTX_FLAG_ONESHOT | EVP_MD_CTX_FLAG_REUSE);
  // The test returns the flag bits themselves, not 1, so it is compared with the flag.
  EXPECT_EQ(EVP_MD_CTX_test_flags(&ctx, EVP_MD_CTX_FLAG_ONESHOT), EVP_MD_CTX_FLAG_ONESHOT);
  EVP_MD_CTX_clear_flags(&ctx, EVP_MD_CTX_FLAG_REUSE);
  EXPECT_EQ(EVP_MD_CTX_test_flags(&ctx, EVP_MD_CTX_FLAG_REUSE), 0);
  EXPECT_EQ(EVP_MD_CTX_md(&ctx), nullptr);
}

TEST(DigestLayer, Dss1AndEcdsaComputeSha1) {
  // 77 bytes take more than one 64-byte block, so the comparison covers both a full block and the
  // padded rest.
  const std::vector<uint8_t> m(77, 0xc3);
  const auto want = ov::test::evp_digest(EVP_sha1(), m);
  EXPECT_EQ(ov::test::evp_digest(EVP_dss1(), m), want);
  EXPECT_EQ(ov::test::evp_digest(EVP_dss(), m), want);
  EXPECT_EQ(ov::test::evp_digest(EVP_ecdsa(), m), want);
  EXPECT_NE(ov::test::evp_digest(EVP_sha(), m), want);  // SHA-0 is a different function
}

// Output length 20 writes five words; above 32 the final step refuses after hashing.
TEST(DigestLowLevel, Sha256FinalHonoursOutputLength) {
  SHA256_CTX c;
  unsigned char full[32], out[40];
  SHA256(reinterpret_cast<const unsigned char*>("abc"), 3, full);
  SHA256_Init(&c);
  SHA256_Update(&c, "abc", 3);
  // Must come after SHA256_Init, which sets the length to the full 32 bytes.
  c.md_len = 20;
  std::memset(out, 0xee, sizeof(out));
  EXPECT_EQ(SHA256_Final(out, &c), 1);
  EXPECT_EQ(std::memcmp(out, full, 20), 0);
  // The fill value shows that writing stopped after five 4-byte words.
  EXPECT_EQ(out[20], 0xee);
  SHA256_Init(&c);
  // 36 bytes is more than the eight 4-byte state words can supply.
  c.md_len = 36;
  EXPECT_EQ(SHA256_Final(out, &c), 0);
  SHA512_CTX c5;
  SHA512_Init(&c5);
  EXPECT_EQ(SHA512_Final(nullptr, &c5), 0);
  SHA384_Init(&c5);
  // 32 is neither the SHA-384 nor the SHA-512 length, and the final step shared by the two refuses
  // it.
  c5.md_len = 32;
  EXPECT_EQ(SHA512_Final(out, &c5), 0);
}

TEST(DigestLowLevel, TransformMatchesOneBlock) {
  // One compression of the padded block of "abc" equals the whole digest.
  unsigned char block[64] = {'a', 'b', 'c', 0x80};
  // Three bytes are 24 bits. The 64-bit count fills bytes 56 to 63 with the highest byte first, so
  // a small count sits in the last one; the initialiser has zeroed the rest.
  block[63] = 24;  // big-endian bit count
  SHA_CTX c;
  SHA1_Init(&c);
  SHA1_Transform(&c, block);
  unsigned char want[20];
  SHA1(reinterpret_cast<const unsigned char*>("abc"), 3, want);
  const uint32_t h[5] = {c.h0, c.h1, c.h2, c.h3, c.h4};
  for (int i = 0; i < 5; ++i) {
    // SHA-1 writes each state word with its highest byte first. The digest of "abc" begins a9 99
    // 3e 36, so the first word must be 0xa9993e36.
    const uint32_t w = (uint32_t{want[4 * i]} << 24) | (uint32_t{want[4 * i + 1]} << 16) |
                       (uint32_t{want[4 * i + 2]} << 8) | want[4 * i + 3];
    EXPECT_EQ(h[i], w);
  }
  unsigned char le[64] = {'a', 'b', 'c', 0x80};
  // MD5 stores the count with its lowest byte first, so the same 24 goes to the start of the
  // field.
  le[56] = 24;  // little-endian bit count
  MD5_CTX m;
  MD5_Init(&m);
  MD5_Transform(&m, le);
  unsigned char md5[16];
  MD5(reinterpret_cast<const unsigned char*>("abc"), 3, md5);
  uint32_t a;
  // Copies the bytes in the machine's own order, which equals MD5's output order on a
  // little-endian processor. Only the first state word is compared.
  std::memcpy(&a, md5, 4);
  EXPECT_EQ(m.A, a);
}

TEST(DigestLowLevel, Md2Options) { EXPECT_STREQ(MD2_options(), "md2(int)"); }

// A corrupted pending count cannot make Update or Final address outside the block buffer.
TEST(DigestLowLevel, CorruptPendingCountStaysInBuffer) {
  MD5_CTX c;
  MD5_Init(&c);
  // Far beyond the 64-byte block, and close enough to the top of the range that adding to it can
  // wrap around. Only the return values are checked, since the digest of a damaged context has no
  // meaning.
  c.num = 0xfffffff0u;
  unsigned char out[16];
  EXPECT_EQ(MD5_Update(&c, "abcdef", 6), 1);
  EXPECT_EQ(MD5_Final(out, &c), 1);
  SHA512_CTX s;
  SHA512_Init(&s);
  // Beyond the 128-byte block of SHA-512, for the same check on the other layout.
  s.num = 1000;
  unsigned char out5[64];
  EXPECT_EQ(SHA512_Update(&s, "abcdef", 6), 1);
  EXPECT_EQ(SHA512_Final(out5, &s), 1);
}

}  // namespace

namespace {

// Every code the digest layer and the generator push has its text.
TEST(DigestLayer, ErrorTextsAreRegistered) {
  // Has to come first: the lookups return null for codes whose texts are not registered.
  ERR_load_crypto_strings();
  const unsigned long evp[] = {
      ERR_PACK(ERR_LIB_EVP, EVP_F_EVP_DIGESTINIT_EX, EVP_R_INITIALIZATION_ERROR),
      ERR_PACK(ERR_LIB_EVP, EVP_F_EVP_DIGESTINIT_EX, EVP_R_NO_DIGEST_SET),
      ERR_PACK(ERR_LIB_EVP, EVP_F_EVP_MD_CTX_COPY_EX, EVP_R_INPUT_NOT_INITIALIZED)};
  for (unsigned long e : evp) {
    // A failure prints the packed code in hex, which tells the entries of the loop apart.
    EXPECT_NE(ERR_func_error_string(e), nullptr) << std::hex << e;
    EXPECT_NE(ERR_reason_error_string(e), nullptr) << std::hex << e;
  }
  EXPECT_STREQ(ERR_reason_error_string(evp[1]), "no digest set");
  EXPECT_STREQ(ERR_func_error_string(evp[2]), "EVP_MD_CTX_copy_ex");
  const unsigned long rnd =
      ERR_PACK(ERR_LIB_RAND, RAND_F_ZORNITH_RAND_BYTES, RAND_R_PRNG_NOT_SEEDED);
  EXPECT_STREQ(ERR_func_error_string(rnd), "ZORNITH_RAND_BYTES");
  EXPECT_STREQ(ERR_reason_error_string(rnd), "PRNG not seeded");
  // Only the function's text is looked up here, so the reason can be left at 0.
  EXPECT_STREQ(ERR_func_error_string(ERR_PACK(ERR_LIB_RAND, RAND_F_RAND_GET_RAND_METHOD, 0)),
               "RAND_get_rand_method");
}

}  // namespace
