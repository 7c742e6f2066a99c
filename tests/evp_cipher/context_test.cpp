// tests/evp_cipher/context_test.cpp: the cipher context's edge cases and failures: padding
// verdicts, final-block errors, negative lengths, key lengths, control codes, RC2 parameters,
// AlgorithmIdentifier NIDs, the name registry and an ENGINE-provided cipher.
#include <gtest/gtest.h>
#include <orvane/asn1.h>
#include <orvane/des.h>
#include <orvane/engine.h>
#include <orvane/evp.h>
#include <orvane/obj_mac.h>
#include <orvane/objects.h>
#include <orvane/rc4.h>

#include <cstring>

#include "tests/evp_cipher/cipher_util.h"
#include "tests/support/owned.h"

namespace {

using ov::test::last_reason;
using ov::test::pattern;
using ov::test::run;

using Type = ov::test::Asn1TypePtr;

// Decrypts one chosen plaintext block (made by encrypting it without padding) with padding on.
int decrypt_last_block(const std::vector<uint8_t>& block, std::vector<uint8_t>* out) {
  // ECB needs no IV and treats a block on its own, so one block encrypted here decrypts to exactly
  // the bytes the caller chose.
  const auto key = pattern(16, 1);
  std::vector<uint8_t> ct;
  // Padding is off so that the chosen block stays the last one; with it on, a further block of
  // valid padding would follow and hide the bytes under test.
  EXPECT_TRUE(run(EVP_aes_128_ecb(), true, key, {}, block, &ct, false));
  // Only an error raised by the decryption may reach last_reason.
  ERR_clear_error();
  if (!run(EVP_aes_128_ecb(), false, key, {}, ct, out)) return last_reason();
  return 0;
}

// The last byte n must lie between 1 and 16 and the last n bytes must all equal n; the plaintext
// is then the first 16 - n bytes. A block that breaks either rule fails with the same reason code.
TEST(CipherContext, PaddingVerdicts) {
  struct Case {
    const char* what;
    uint8_t last;
    int corrupt_at;  // index set to 0xee, or -1
    int reason;      // 0: accepted
    size_t plain;    // bytes returned when accepted
  };
  const Case cases[] = {
      {"last byte 0", 0x00, -1, EVP_R_BAD_DECRYPT, 0},
      {"last byte 17", 0x11, -1, EVP_R_BAD_DECRYPT, 0},
      {"last byte 0xff", 0xff, -1, EVP_R_BAD_DECRYPT, 0},
      {"full block of 16", 0x10, -1, 0, 0},
      {"one byte of padding", 0x01, -1, 0, 15},
      {"five bytes", 0x05, -1, 0, 11},
      {"first padding byte wrong", 0x05, 11, EVP_R_BAD_DECRYPT, 0},
      {"full block, first byte wrong", 0x10, 0, EVP_R_BAD_DECRYPT, 0},
      {"byte before the padding is free", 0x05, 10, 0, 11},
  };
  for (const Case& c : cases) {
    std::vector<uint8_t> block = pattern(16, 9);
    // Fills the padding from index 16 - n: for 5 that is 11 to 15. Values above 16 count as 0, so
    // the loop does not run and the next line sets the last byte alone.
    for (int i = 16 - (c.last <= 16 ? c.last : 0); i < 16; ++i) block[static_cast<size_t>(i)] = c.last;
    block[15] = c.last;
    // This comes after the fill so that it can damage it. With five bytes of padding, index 11 is
    // the first padding byte, while index 10 is still data and may hold any value.
    if (c.corrupt_at >= 0) block[static_cast<size_t>(c.corrupt_at)] = 0xee;
    std::vector<uint8_t> out;
    EXPECT_EQ(decrypt_last_block(block, &out), c.reason) << c.what;
    if (c.reason == 0) {
      EXPECT_EQ(out.size(), c.plain) << c.what;
      // Compares just the bytes returned, so the 0xee placed at index 10 must come back as the
      // eleventh byte of plaintext.
      EXPECT_TRUE(std::equal(out.begin(), out.end(), block.begin())) << c.what;
    }
  }
}

TEST(CipherContext, WrongFinalBlockLength) {
  const auto key = pattern(16, 2);
  const auto iv = pattern(16, 3);
  std::vector<uint8_t> out;
  ERR_clear_error();
  // 17 bytes are one whole block and one stray byte, which the final step finds in the buffer.
  EXPECT_FALSE(run(EVP_aes_128_cbc(), false, key, iv, pattern(17, 0), &out));
  EXPECT_EQ(last_reason(), EVP_R_WRONG_FINAL_BLOCK_LENGTH);
  // A padded decryption needs a last block to take the padding from, so empty input is an error
  // rather than an empty message.
  EXPECT_FALSE(run(EVP_aes_128_cbc(), false, key, iv, {}, &out)) << "no block held back";
  EXPECT_EQ(last_reason(), EVP_R_WRONG_FINAL_BLOCK_LENGTH);
}

TEST(CipherContext, NegativeLengthFailsWithoutOutput) {
  const auto key = pattern(16, 4);
  const auto iv = pattern(16, 5);
  // Both directions are tried because decryption, which holds back a block, has extra work in its
  // update step.
  for (int enc : {1, 0}) {
    auto ctx = ov::test::new_ctx();
    ASSERT_TRUE(EVP_CipherInit_ex(ctx.get(), EVP_aes_128_cbc(), nullptr, key.data(), iv.data(), enc));
    unsigned char in[32] = {1, 2, 3};
    unsigned char out[64];
    // The fill value makes any write to the output visible in the loop below.
    std::memset(out, 0xaa, sizeof(out));
    // Starts at a value that is plainly not a result, so a 0 afterwards shows that the failing
    // call stored it.
    int outl = 12345;
    EXPECT_EQ(EVP_CipherUpdate(ctx.get(), out, &outl, in, -1), 0);
    EXPECT_EQ(outl, 0);
    // The smallest int has no positive counterpart, so a length check built on negation would
    // overflow here.
    EXPECT_EQ(EVP_CipherUpdate(ctx.get(), out, &outl, in, INT32_MIN), 0);
    EXPECT_EQ(outl, 0);
    for (unsigned char b : out) ASSERT_EQ(b, 0xaa);
    // The refused calls must not have left input waiting in the context, where it would corrupt
    // the next update.
    EXPECT_EQ(ctx->buf_len, 0);
  }
}

// Re-keying a context with the descriptor it holds (the state block is reused) gives what a
// fresh context gives, in both directions and after a switch to another cipher and back; the
// record is reset as by a cleanup (application data cleared, key length back to the default).
TEST(CipherContext, RekeyWithSameCipher) {
  // 48 is a multiple of both 8 and 16, so each cipher in the list can process it without padding.
  const auto msg = pattern(48, 9);
  ov::test::Ctx ctx = ov::test::new_ctx();
  int marker = 0;
  // Covers a first use, the same cipher again, a switch to another block size, a switch back, and
  // RC4 twice. Each round also re-keys with its own cipher when the inner loop changes direction.
  const EVP_CIPHER* order[] = {EVP_aes_128_cbc(), EVP_aes_128_cbc(), EVP_des_ede3_cbc(),
                               EVP_aes_128_cbc(), EVP_rc4(),         EVP_rc4()};
  for (int round = 0; round < 6; ++round) {
    const EVP_CIPHER* c = order[round];
    // The seed changes with the round, so a key schedule left from an earlier round would give
    // different output.
    const auto key = pattern(static_cast<size_t>(EVP_CIPHER_key_length(c)), static_cast<uint8_t>(round));
    // Always 16 bytes, enough for AES; triple DES uses the first 8 and RC4 takes no IV.
    const auto iv = pattern(16, static_cast<uint8_t>(100 + round));
    for (int enc : {1, 0}) {
      SCOPED_TRACE(std::to_string(round) + (enc ? " encrypt" : " decrypt"));
      // Set before each init so that the null check after it proves the reset happened.
      EVP_CIPHER_CTX_set_app_data(ctx.get(), &marker);
      ASSERT_EQ(EVP_CipherInit_ex(ctx.get(), c, nullptr, key.data(), iv.data(), enc), 1);
      EXPECT_EQ(EVP_CIPHER_CTX_get_app_data(ctx.get()), nullptr);
      EXPECT_EQ(EVP_CIPHER_CTX_key_length(ctx.get()), EVP_CIPHER_key_length(c));
      // Has to follow the init, which resets the record. With padding off the update returns all
      // 48 bytes and the final step adds none, so the buffer needs no spare room.
      EVP_CIPHER_CTX_set_padding(ctx.get(), 0);
      std::vector<uint8_t> got(msg.size()), want;
      int n = 0, fin = 0;
      // When decrypting, the message is simply treated as ciphertext. The test compares with a
      // fresh context and is not a round trip.
      ASSERT_EQ(EVP_CipherUpdate(ctx.get(), got.data(), &n, msg.data(), static_cast<int>(msg.size())), 1);
      ASSERT_EQ(EVP_CipherFinal_ex(ctx.get(), got.data() + n, &fin), 1);
      ASSERT_TRUE(run(c, enc == 1, key, iv, msg, &want, false));
      EXPECT_EQ(got, want);
    }
  }
}

TEST(CipherContext, KeyLengths) {
  // RC4 set to 5 bytes then keyed equals RC4 with a 40-bit key.
  const auto key = pattern(16, 6);
  const std::vector<uint8_t> key5(key.begin(), key.begin() + 5);
  const auto pt = pattern(50, 7);
  std::vector<uint8_t> a, b;
  // The descriptor's default is 16 bytes; run shortens it to 5 from the size of the key vector.
  ASSERT_TRUE(run(EVP_rc4(), true, key5, {}, pt, &a));
  ASSERT_TRUE(run(EVP_rc4_40(), true, key5, {}, pt, &b));
  EXPECT_EQ(a, b);
  RC4_KEY rk;
  // The low-level RC4 calls give a third result that does not pass through the EVP layer, so the
  // two EVP paths cannot agree on a shared mistake.
  RC4_set_key(&rk, 5, key5.data());
  std::vector<uint8_t> c(pt.size());
  RC4(&rk, pt.size(), pt.data(), c.data());
  EXPECT_EQ(a, c);

  auto ctx = ov::test::new_ctx();
  // No key is given yet, since a length change has to come before the key is loaded.
  ASSERT_TRUE(EVP_EncryptInit_ex(ctx.get(), EVP_aes_128_cbc(), nullptr, nullptr, nullptr));
  EXPECT_EQ(EVP_CIPHER_CTX_set_key_length(ctx.get(), 16), 1) << "same length";
  ERR_clear_error();
  // AES-128 has a fixed key length, so 24 is refused even though it is a valid AES size.
  EXPECT_EQ(EVP_CIPHER_CTX_set_key_length(ctx.get(), 24), 0);
  EXPECT_EQ(last_reason(), EVP_R_INVALID_KEY_LENGTH);
  ASSERT_TRUE(EVP_EncryptInit_ex(ctx.get(), EVP_bf_cbc(), nullptr, nullptr, nullptr));
  // Blowfish takes keys of varying length, yet 0 is still refused, while 7 is accepted below.
  EXPECT_EQ(EVP_CIPHER_CTX_set_key_length(ctx.get(), 0), 0);
  EXPECT_EQ(last_reason(), EVP_R_INVALID_KEY_LENGTH);
  EXPECT_EQ(EVP_CIPHER_CTX_set_key_length(ctx.get(), 7), 1);
  EXPECT_EQ(EVP_CIPHER_CTX_key_length(ctx.get()), 7);
  // The chosen length lives in the context. The descriptor is shared by all users of the cipher
  // and must not change.
  EXPECT_EQ(EVP_CIPHER_key_length(EVP_bf_cbc()), 16) << "the descriptor keeps its default";
}

TEST(CipherContext, ControlErrors) {
  EVP_CIPHER_CTX ctx;
  // A context on the stack holds indeterminate bytes until this call, so it must come before any
  // other use.
  EVP_CIPHER_CTX_init(&ctx);
  ERR_clear_error();
  EXPECT_EQ(EVP_CIPHER_CTX_ctrl(&ctx, EVP_CTRL_INIT, 0, nullptr), 0);
  EXPECT_EQ(last_reason(), EVP_R_NO_CIPHER_SET);
  // A null cipher means keep the current one, and an empty context has none to keep.
  EXPECT_EQ(EVP_CipherInit_ex(&ctx, nullptr, nullptr, nullptr, nullptr, 1), 0);
  EXPECT_EQ(last_reason(), EVP_R_NO_CIPHER_SET);
  ASSERT_TRUE(EVP_EncryptInit_ex(&ctx, EVP_aes_128_cbc(), nullptr, nullptr, nullptr));
  // Two failures are told apart: AES-128-CBC has no control handler at all, while DES-CBC below
  // has one that does not know code 99.
  EXPECT_EQ(EVP_CIPHER_CTX_ctrl(&ctx, EVP_CTRL_INIT, 0, nullptr), 0);
  EXPECT_EQ(last_reason(), EVP_R_CTRL_NOT_IMPLEMENTED);
  ASSERT_TRUE(EVP_EncryptInit_ex(&ctx, EVP_des_cbc(), nullptr, nullptr, nullptr));
  EXPECT_EQ(EVP_CIPHER_CTX_ctrl(&ctx, 99, 0, nullptr), 0);
  EXPECT_EQ(last_reason(), EVP_R_CTRL_OPERATION_NOT_IMPLEMENTED);
  EVP_CIPHER_CTX_cleanup(&ctx);
}

TEST(CipherContext, RandomKeys) {
  EVP_CIPHER_CTX ctx;
  EVP_CIPHER_CTX_init(&ctx);
  // Sized for the largest key drawn here, 32 bytes for AES-256; triple DES fills 24 and single DES
  // 8.
  unsigned char key[32];
  ASSERT_TRUE(EVP_EncryptInit_ex(&ctx, EVP_des_ede3_cbc(), nullptr, nullptr, nullptr));
  ASSERT_EQ(EVP_CIPHER_CTX_rand_key(&ctx, key), 1);
  // A triple DES key is three 8-byte DES keys at offsets 0, 8 and 16, and each must have its
  // parity bits set correctly.
  for (int i = 0; i < 3; ++i)
    EXPECT_EQ(DES_check_key_parity(reinterpret_cast<const_DES_cblock*>(key + 8 * i)), 1);
  ASSERT_TRUE(EVP_EncryptInit_ex(&ctx, EVP_des_cbc(), nullptr, nullptr, nullptr));
  ASSERT_EQ(EVP_CIPHER_CTX_rand_key(&ctx, key), 1);
  EXPECT_EQ(DES_check_key_parity(reinterpret_cast<const_DES_cblock*>(key)), 1);
  ASSERT_TRUE(EVP_EncryptInit_ex(&ctx, EVP_aes_256_cbc(), nullptr, nullptr, nullptr));
  // AES keys have no parity bits, so only success can be checked on random bytes.
  EXPECT_EQ(EVP_CIPHER_CTX_rand_key(&ctx, key), 1);
  EVP_CIPHER_CTX_cleanup(&ctx);
}

// The NID for an AlgorithmIdentifier can differ from the cipher's own: variants that differ only
// in key size or CFB feedback width share one. RC4-40 reports RC4 and the AES CFB1 and CFB8 forms
// report CFB128, while the CBC rows for AES and triple DES keep their own.
TEST(CipherContext, AlgorithmIdentifierNids) {
  const std::pair<const EVP_CIPHER*, int> rows[] = {
      {EVP_rc4(), NID_rc4},           {EVP_rc4_40(), NID_rc4},
      {EVP_des_cfb64(), NID_des_cfb64}, {EVP_des_cfb1(), NID_des_cfb64},
      {EVP_des_cfb8(), NID_des_cfb64},  {EVP_rc2_cbc(), NID_rc2_cbc},
      {EVP_rc2_40_cbc(), NID_rc2_cbc},  {EVP_rc2_64_cbc(), NID_rc2_cbc},
      {EVP_aes_128_cfb1(), NID_aes_128_cfb128}, {EVP_aes_192_cfb8(), NID_aes_192_cfb128},
      {EVP_aes_256_cfb128(), NID_aes_256_cfb128}, {EVP_des_ede3_cbc(), NID_des_ede3_cbc},
      {EVP_aes_128_cbc(), NID_aes_128_cbc}, {EVP_enc_null(), NID_undef},
  };
  for (const auto& [c, nid] : rows) EXPECT_EQ(EVP_CIPHER_type(c), nid) << EVP_CIPHER_nid(c);
  // These are plain tests without the error-queue fixture, so entries left behind would carry over
  // into the next one.
  ERR_clear_error();
}

TEST(CipherContext, IvParameters) {
  EVP_CIPHER_CTX ctx;
  EVP_CIPHER_CTX_init(&ctx);
  const auto iv = pattern(16, 21);
  // The IV alone is enough; no key is needed to export the parameters.
  ASSERT_TRUE(EVP_EncryptInit_ex(&ctx, EVP_aes_128_cbc(), nullptr, nullptr, iv.data()));
  Type t(ASN1_TYPE_new());
  EXPECT_EQ(EVP_CIPHER_param_to_asn1(&ctx, t.get()), 1);
  EXPECT_EQ(ASN1_TYPE_get(t.get()), V_ASN1_OCTET_STRING);
  EVP_CIPHER_CTX other;
  EVP_CIPHER_CTX_init(&other);
  ASSERT_TRUE(EVP_DecryptInit_ex(&other, EVP_aes_128_cbc(), nullptr, nullptr, nullptr));
  // Returns the number of IV bytes taken, 16 for AES.
  EXPECT_EQ(EVP_CIPHER_asn1_to_param(&other, t.get()), 16);
  EXPECT_EQ(0, std::memcmp(other.iv, iv.data(), 16));
  // Both copies must be filled: iv is the working value that chaining changes, and oiv keeps the
  // original for a restart.
  EXPECT_EQ(0, std::memcmp(other.oiv, iv.data(), 16));
  // A missing parameter yields 0, which is distinct from the -1 given for a malformed one.
  EXPECT_EQ(EVP_CIPHER_get_asn1_iv(&other, nullptr), 0);
  Type short_iv(ASN1_TYPE_new());
  // An octet string of 8 bytes has the right type but half the length AES needs.
  ASSERT_TRUE(ASN1_TYPE_set_octetstring(short_iv.get(), iv.data(), 8));
  EXPECT_EQ(EVP_CIPHER_asn1_to_param(&other, short_iv.get()), -1);
  ASSERT_TRUE(EVP_DecryptInit_ex(&other, EVP_rc4(), nullptr, nullptr, nullptr));
  EXPECT_EQ(EVP_CIPHER_asn1_to_param(&other, t.get()), -1) << "RC4 has no parameter handler";
  EVP_CIPHER_CTX_cleanup(&ctx);
  EVP_CIPHER_CTX_cleanup(&other);
}

// RFC 2268 versions: 58 is 128 effective bits, 120 is 64, 160 is 40.
TEST(CipherContext, Rc2Parameters) {
  const auto iv = pattern(8, 30);
  for (const auto& [version, bits] : {std::pair{58L, 128}, {120L, 64}, {160L, 40}}) {
    Type t(ASN1_TYPE_new());
    // The parameter holds the version number and the 8-byte IV together, so one import sets both
    // the key size and the IV.
    ASSERT_TRUE(ASN1_TYPE_set_int_octetstring(t.get(), version, iv.data(), 8));
    EVP_CIPHER_CTX ctx;
    EVP_CIPHER_CTX_init(&ctx);
    // Starts from the default 16-byte key, so the 64-bit and 40-bit rows show that the import
    // really changes the length.
    ASSERT_TRUE(EVP_DecryptInit_ex(&ctx, EVP_rc2_cbc(), nullptr, nullptr, nullptr));
    EXPECT_EQ(EVP_CIPHER_asn1_to_param(&ctx, t.get()), 8);
    int got = 0;
    EXPECT_EQ(EVP_CIPHER_CTX_ctrl(&ctx, EVP_CTRL_GET_RC2_KEY_BITS, 0, &got), 1);
    EXPECT_EQ(got, bits);
    // The key length in bytes follows the effective bits: 128, 64 and 40 give 16, 8 and 5.
    EXPECT_EQ(EVP_CIPHER_CTX_key_length(&ctx), bits / 8);
    EXPECT_EQ(ctx.encrypt, 0) << "direction unchanged";
    EXPECT_EQ(0, std::memcmp(ctx.iv, iv.data(), 8));
    // And written back as the same version.
    Type back(ASN1_TYPE_new());
    EXPECT_EQ(EVP_CIPHER_param_to_asn1(&ctx, back.get()), 1);
    long v = 0;
    unsigned char iv2[8];
    EXPECT_EQ(ASN1_TYPE_get_int_octetstring(back.get(), &v, iv2, 8), 8);
    EXPECT_EQ(v, version);
    EVP_CIPHER_CTX_cleanup(&ctx);
  }
  Type bad(ASN1_TYPE_new());
  // 7 is none of the three known versions, so the import must fail rather than guess a key size.
  ASSERT_TRUE(ASN1_TYPE_set_int_octetstring(bad.get(), 7, iv.data(), 8));
  EVP_CIPHER_CTX ctx;
  EVP_CIPHER_CTX_init(&ctx);
  ASSERT_TRUE(EVP_DecryptInit_ex(&ctx, EVP_rc2_cbc(), nullptr, nullptr, nullptr));
  ERR_clear_error();
  EXPECT_EQ(EVP_CIPHER_asn1_to_param(&ctx, bad.get()), -1);
  EXPECT_EQ(last_reason(), EVP_R_UNSUPPORTED_KEY_SIZE);
  EVP_CIPHER_CTX_cleanup(&ctx);
}

TEST(CipherContext, RegistryNamesAndAliases) {
  // Lookup by name works on a registry that this call fills, so it has to come first.
  Orvane_add_all_ciphers();
  const std::pair<const char*, const EVP_CIPHER*> rows[] = {
      {"DES-EDE3-CBC", EVP_des_ede3_cbc()}, {"des-ede3-cbc", EVP_des_ede3_cbc()},
      {"DES3", EVP_des_ede3_cbc()},         {"des3", EVP_des_ede3_cbc()},
      {"DES", EVP_des_cbc()},               {"DESX", EVP_desx_cbc()},
      {"IDEA", EVP_idea_cbc()},             {"RC2", EVP_rc2_cbc()},
      {"rc2-40-cbc", EVP_rc2_40_cbc()},     {"blowfish", EVP_bf_cbc()},
      {"CAST-cbc", EVP_cast5_cbc()},        {"cast", EVP_cast5_cbc()},
      {"AES128", EVP_aes_128_cbc()},        {"aes192", EVP_aes_192_cbc()},
      {"AES256", EVP_aes_256_cbc()},        {"aes-128-cfb1", EVP_aes_128_cfb1()},
      {"AES-256-OFB", EVP_aes_256_ofb()},   {"RC4-40", EVP_rc4_40()},
      {"DES-EDE", EVP_des_ede()},           {"des-cfb8", EVP_des_cfb8()},
  };
  // Comparing pointers is enough because a getter returns the same descriptor on each call. Names
  // without a mode, such as DES or aes192, stand for the CBC form.
  for (const auto& [name, c] : rows) EXPECT_EQ(EVP_get_cipherbyname(name), c) << name;
  EXPECT_EQ(EVP_get_cipherbyname("no-such-cipher"), nullptr);
}

// An ENGINE that offers its own AES-128-CBC descriptor: passed explicitly, it replaces the
// built-in one and the context keeps a functional reference until cleanup.
const EVP_CIPHER* g_engine_cipher = nullptr;
// Answers two kinds of call: with a null cipher pointer it lists the supported NIDs and returns
// their count, otherwise it looks up one NID and returns 1 or 0.
int engine_ciphers(ENGINE*, const EVP_CIPHER** cipher, const int** nids, int nid) {
  // Static because the caller receives a pointer to the array and reads it after the function
  // returns.
  static const int kNids[] = {NID_aes_128_cbc};
  if (cipher == nullptr) {
    *nids = kNids;
    return 1;
  }
  *cipher = nid == NID_aes_128_cbc ? g_engine_cipher : nullptr;
  // An unknown NID gives a null descriptor as well as 0; the DES-CBC init at the end of the next
  // test relies on this.
  return *cipher != nullptr ? 1 : 0;
}

TEST(CipherContext, EngineProvidedCipher) {
  // A copy works exactly like the built-in cipher but has its own address, which is how the test
  // sees which one was chosen. It is static because the callback and the context keep pointers to
  // it.
  static EVP_CIPHER mine = *EVP_aes_128_cbc();
  // Must be set before the first init with the engine, as the callback hands out this pointer.
  g_engine_cipher = &mine;
  ENGINE* e = ENGINE_new();
  ASSERT_NE(e, nullptr);
  ASSERT_TRUE(ENGINE_set_id(e, "evp-cipher-test"));
  ASSERT_TRUE(ENGINE_set_name(e, "test engine"));
  ASSERT_TRUE(ENGINE_set_ciphers(e, engine_ciphers));
  EVP_CIPHER_CTX ctx;
  EVP_CIPHER_CTX_init(&ctx);
  const auto key = pattern(16, 40);
  // The 16 key bytes serve as the IV too, since only the choice of descriptor matters here.
  ASSERT_TRUE(EVP_EncryptInit_ex(&ctx, EVP_aes_128_cbc(), e, key.data(), key.data()));
  EXPECT_EQ(EVP_CIPHER_CTX_cipher(&ctx), &mine);
  EXPECT_EQ(ctx.engine, e);
  // Restarting with the same NID keeps the engine's descriptor.
  ASSERT_TRUE(EVP_EncryptInit_ex(&ctx, EVP_aes_128_cbc(), nullptr, key.data(), key.data()));
  EXPECT_EQ(EVP_CIPHER_CTX_cipher(&ctx), &mine);
  EVP_CIPHER_CTX_cleanup(&ctx);
  // A NID the engine lacks fails with "initialization error".
  ERR_clear_error();
  // The cleanup left the context empty and usable, so it is not initialised again.
  EXPECT_EQ(EVP_EncryptInit_ex(&ctx, EVP_des_cbc(), e, nullptr, nullptr), 0);
  EXPECT_EQ(last_reason(), EVP_R_INITIALIZATION_ERROR);
  EVP_CIPHER_CTX_cleanup(&ctx);
  // Comes after the last cleanup, when the context no longer refers to the engine, and drops the
  // reference from ENGINE_new.
  EXPECT_TRUE(ENGINE_free(e));
}

}  // namespace
