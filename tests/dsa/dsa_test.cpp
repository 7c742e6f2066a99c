// tests/dsa/dsa_test.cpp: DSA records, signing and verification, their failures, the DER
// forms, parameter generation and the conversion to Diffie-Hellman.
// SPDX-License-Identifier: Apache-2.0
#include <gtest/gtest.h>
#include <orvane/dh.h>
#include <orvane/dsa.h>
#include <orvane/engine.h>
#include <orvane/err.h>
#include <orvane/evp.h>
#include <orvane/sha.h>

#include <cstring>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

#include "tests/dsa/dsa_helpers.h"
#include "tests/support/err_queue.h"
#include "tests/support/vectors.h"

namespace {

using namespace ov::test;

class DsaTest : public ErrQueueTest {};

// The FIPS 186-2 Appendix 5 example: 512-bit p from this seed at counter 105 with h = 2.
constexpr const char* kA5Seed = "d5014e4b60ef2ba8b6211b4062ba3224e0427dd3";
// These constants are compared as text with what bn_hex_text returns, so the upper-case digits
// matter.
constexpr const char* kA5P =
    "8DF2A494492276AA3D25759BB06869CBEAC0D83AFB8D0CF7CBB8324F0D7882E5D0762FC5B7210EAFC2E9ADAC32AB"
    "7AAC49693DFBF83724C2EC0736EE31C80291";
constexpr const char* kA5Q = "C773218C737EC8EE993B4F2DED30F48EDACE915F";
constexpr const char* kA5G =
    "626D027839EA0A13413163A55B4CB500299D5522956CEFCB3BFF10F399CE2C2E71CB9DE5FA24BABF58E5B7952192"
    "5C9CC42E9F6F464B088CC572AF53E6D78802";

std::vector<unsigned char> sha1(const std::string& m) {
  std::vector<unsigned char> md(SHA_DIGEST_LENGTH);
  SHA1(reinterpret_cast<const unsigned char*>(m.data()), m.size(), md.data());
  return md;
}

// Global because the callback is a plain function and cannot capture; a test clears it before use.
std::vector<int> g_calls;
// Packs each call into one number, a * 10 plus 1 if b is not zero: (2, 1) becomes 21 and (3, 0)
// becomes 30. Calls with a = 1 are dropped, so the recorded sequence holds only the stages the
// test checks. Returning 1 lets the generation go on.
int record_cb(int a, int b, BN_GENCB*) {
  if (a != 1) g_calls.push_back(a * 10 + (b == 0 ? 0 : 1));
  return 1;
}

TEST_F(DsaTest, AppendixFiveParametersFromTheirSeed) {
  std::vector<unsigned char> seed = from_hex(kA5Seed);
  DsaPtr d(DSA_new());
  // Neither starting value is an expected result, so an output left unwritten would show.
  int counter = -1;
  unsigned long h = 0;
  BN_GENCB cb;
  BN_GENCB_set(&cb, record_cb, nullptr);
  g_calls.clear();
  ASSERT_EQ(DSA_generate_parameters_ex(d.get(), 512, seed.data(), static_cast<int>(seed.size()),
                                       &counter, &h, &cb),
            1);
  EXPECT_EQ(counter, 105);
  EXPECT_EQ(h, 2u);
  EXPECT_EQ(bn_hex_text(d->q), kA5Q);
  EXPECT_EQ(bn_hex_text(d->p), kA5P);
  EXPECT_EQ(bn_hex_text(d->g), kA5G);
  // (0, 0) for the seed, then q found (2, 0), (3, 0), counters (0, c), p found (2, 1), g (3, 1).
  ASSERT_GE(g_calls.size(), 4u);
  EXPECT_EQ(g_calls[0], 0);
  EXPECT_EQ(g_calls[1], 20);
  EXPECT_EQ(g_calls[2], 30);
  // The last two calls are found from the end, because the number of counter calls before them is
  // not asserted.
  EXPECT_EQ(g_calls[g_calls.size() - 2], 21);
  EXPECT_EQ(g_calls.back(), 31);
}

TEST_F(DsaTest, ParameterSizesRoundUp) {
  // A request for 300 bits gives 512 and one for 1000 gives 1024. q has 160 bits in both cases.
  for (auto [asked, got] : {std::pair{300, 512}, std::pair{1000, 1024}}) {
    SCOPED_TRACE(asked);
    DsaPtr d(DSA_new());
    ASSERT_EQ(DSA_generate_parameters_ex(d.get(), asked, nullptr, 0, nullptr, nullptr, nullptr), 1);
    EXPECT_EQ(BN_num_bits(d->p), got);
    EXPECT_EQ(BN_num_bits(d->q), 160);
    // q divides p - 1 and g has order q.
    Bn t(BN_new()), r(BN_new());
    BN_CTX* ctx = BN_CTX_new();
    BN_sub(t.get(), d->p, BN_value_one());
    BN_mod(r.get(), t.get(), d->q, ctx);
    EXPECT_TRUE(BN_is_zero(r.get()));
    BN_mod_exp(r.get(), d->g, d->q, d->p, ctx);
    EXPECT_TRUE(BN_is_one(r.get()));
    BN_CTX_free(ctx);
  }
}

TEST_F(DsaTest, OldStyleGenerationReturnsAKey) {
  std::vector<unsigned char> seed = from_hex(kA5Seed);
  int counter = 0;
  // The older function returns a new object, which the caller owns, instead of filling one. The
  // same seed must stop at the same counter as in the newer one.
  DsaPtr d(DSA_generate_parameters(512, seed.data(), 20, &counter, nullptr, nullptr, nullptr));
  ASSERT_NE(d, nullptr);
  EXPECT_EQ(counter, 105);
}

TEST_F(DsaTest, SignVerifyAndSize) {
  DSA* key = shared_key();
  // The largest encoding for a 160-bit q: r and s each take 20 bytes, a leading zero when the top
  // bit is set, and a two-byte header, so 23 each; 46 and the two-byte SEQUENCE header make 48.
  EXPECT_EQ(DSA_size(key), 48);
  auto md = sha1("abc");
  std::vector<unsigned char> sig(static_cast<size_t>(DSA_size(key)));
  unsigned int len = 0;
  ASSERT_EQ(DSA_sign(0, md.data(), 20, sig.data(), &len, key), 1);
  // Only bounds can be checked: r and s vary with the nonce, and smaller values encode in fewer
  // bytes.
  ASSERT_GT(len, 0u);
  ASSERT_LE(len, 48u);
  EXPECT_EQ(DSA_verify(0, md.data(), 20, sig.data(), static_cast<int>(len), key), 1);
  // The signature still decodes but no longer fits the digest, which gives 0 and not -1.
  md[0] ^= 1;
  EXPECT_EQ(DSA_verify(0, md.data(), 20, sig.data(), static_cast<int>(len), key), 0);
  // Through the EVP descriptors' slots.
  for (const EVP_MD* m : {EVP_dss(), EVP_dss1()}) {
    ASSERT_NE(m->sign, nullptr);
    // md still holds the flipped bit, which does no harm here: each descriptor signs the digest as
    // it now stands and verifies that new signature.
    ASSERT_EQ(m->sign(0, md.data(), 20, sig.data(), &len, key), 1);
    EXPECT_EQ(m->verify(0, md.data(), 20, sig.data(), len, key), 1);
  }
}

TEST_F(DsaTest, SigningRefusals) {
  DSA* key = shared_key();
  // One byte more than the 20 bytes of q, so that a digest length of 21 can be passed without
  // reading past the array.
  unsigned char md[21] = {1};
  unsigned char sig[64];
  // Starts at a value other than 0, so the check below proves that the failing call reset it.
  unsigned int len = 99;
  EXPECT_EQ(DSA_sign(0, md, 21, sig, &len, key), 0);
  EXPECT_EQ(len, 0u);
  expect_error(ERR_LIB_DSA, DSA_F_DSA_DO_SIGN, DSA_R_DATA_TOO_LARGE_FOR_KEY_SIZE);
  DsaPtr bare(DSA_new());
  EXPECT_EQ(DSA_do_sign(md, 20, bare.get()), nullptr);
  expect_error(ERR_LIB_DSA, DSA_F_DSA_DO_SIGN, DSA_R_MISSING_PARAMETERS);
  BIGNUM* kinv = nullptr;
  BIGNUM* r = nullptr;
  EXPECT_EQ(DSA_sign_setup(bare.get(), nullptr, &kinv, &r), 0);
  expect_error(ERR_LIB_DSA, DSA_F_DSA_SIGN_SETUP, DSA_R_MISSING_PARAMETERS);
  // Parameters without a private key cannot sign either.
  DsaPtr pub(dsa_from_hex(bn_hex_text(key->p), bn_hex_text(key->q), bn_hex_text(key->g),
                          bn_hex_text(key->pub_key)));
  // The missing private key is reported with the same reason as missing parameters, although p, q
  // and g are set here.
  EXPECT_EQ(DSA_do_sign(md, 20, pub.get()), nullptr);
  expect_error(ERR_LIB_DSA, DSA_F_DSA_DO_SIGN, DSA_R_MISSING_PARAMETERS);
}

TEST_F(DsaTest, VerificationRefusals) {
  DSA* key = shared_key();
  auto md = sha1("abc");
  // Each case copies this valid signature and changes one of its two numbers, so a refusal can
  // only come from that number.
  SigPtr good(DSA_do_sign(md.data(), 20, key));
  ASSERT_NE(good, nullptr);
  // r = 0, s = q, r = q, s negative: invalid, and nothing is pushed.
  struct Case {
    const char* what;
    // When true, the number is replaced by q and value is ignored.
    bool use_q;
    int which;  // 0: r, 1: s
    int value;
  };
  for (const Case& c : {Case{"r = 0", false, 0, 0}, Case{"s = q", true, 1, 0},
                        Case{"r = q", true, 0, 0}, Case{"s = -1", false, 1, -1}}) {
    SCOPED_TRACE(c.what);
    SigPtr s(DSA_SIG_new());
    // Copies, because each signature object frees its own r and s, and good is needed again for
    // the later checks.
    s->r = BN_dup(good->r);
    s->s = BN_dup(good->s);
    BIGNUM* f = c.which == 0 ? s->r : s->s;
    if (c.use_q) {
      BN_copy(f, key->q);
    } else {
      // BN_set_word takes an unsigned word, so the magnitude goes in first and the sign after it:
      // -1 is stored as 1 and then negated.
      BN_set_word(f, static_cast<BN_ULONG>(c.value < 0 ? -c.value : c.value));
      BN_set_negative(f, c.value < 0);
    }
    // An out-of-range r or s is a verdict of 0, like any wrong signature. The value -1 is kept for
    // keys or encodings that cannot be used, and comes with an error.
    EXPECT_EQ(DSA_do_verify(md.data(), 20, s.get(), key), 0);
    EXPECT_EQ(ERR_peek_error(), 0u);
  }
  // A q of 161 bits is refused as an error.
  DsaPtr bad(dsa_from_hex(bn_hex_text(key->p), "1" + std::string(40, '0'), bn_hex_text(key->g),
                          bn_hex_text(key->pub_key)));
  // A 1 followed by forty hex zeros is 2^160, the smallest number of 161 bits.
  EXPECT_EQ(BN_num_bits(bad->q), 161);
  EXPECT_EQ(DSA_do_verify(md.data(), 20, good.get(), bad.get()), -1);
  expect_error(ERR_LIB_DSA, DSA_F_DSA_DO_VERIFY, DSA_R_BAD_Q_VALUE);
  DsaPtr bare(DSA_new());
  EXPECT_EQ(DSA_do_verify(md.data(), 20, good.get(), bare.get()), -1);
  expect_error(ERR_LIB_DSA, DSA_F_DSA_DO_VERIFY, DSA_R_MISSING_PARAMETERS);
  // A p above 10000 bits.
  DsaPtr huge(dsa_from_hex(bn_hex_text(key->p), bn_hex_text(key->q), bn_hex_text(key->g),
                           bn_hex_text(key->pub_key)));
  // Bits count from 0, so setting bit 10001 makes p 10002 bits long. The other values stay those
  // of a valid key, which leaves the size as the reason for the refusal.
  BN_set_bit(huge->p, 10001);
  EXPECT_EQ(DSA_do_verify(md.data(), 20, good.get(), huge.get()), -1);
  expect_error(ERR_LIB_DSA, DSA_F_DSA_DO_VERIFY, DSA_R_MODULUS_TOO_LARGE);
}

// A signature is accepted in its DER encoding only: other encodings of the same r and s, and
// trailing bytes, are refused with an error, as is anything that does not decode.
TEST_F(DsaTest, VerifyTakesOneEncodingOnly) {
  DSA* key = shared_key();
  auto md = sha1("one encoding");
  std::vector<unsigned char> der(48);
  unsigned int len = 0;
  ASSERT_EQ(DSA_sign(0, md.data(), 20, der.data(), &len, key), 1);
  // The variants below are built from the exact encoding, so the unused end of the buffer has to
  // go first.
  der.resize(len);
  ASSERT_EQ(DSA_verify(0, md.data(), 20, der.data(), static_cast<int>(der.size()), key), 1);

  std::vector<unsigned char> trailing = der;
  trailing.push_back(0);
  // Spells the SEQUENCE length in the long form, 30 81 2C where DER demands 30 2C. The contents
  // are at most 46 bytes, and DER allows the long form only from 128 on.
  std::vector<unsigned char> long_len = {0x30, 0x81, static_cast<unsigned char>(der[1])};
  long_len.insert(long_len.end(), der.begin() + 2, der.end());
  // r with a redundant leading zero byte.
  std::vector<unsigned char> padded_r = {0x30, static_cast<unsigned char>(der[1] + 1), 0x02,
                                         static_cast<unsigned char>(der[3] + 1), 0x00};
  // The added zero lengthens both r and the SEQUENCE by one, so 30 2C 02 14 becomes 30 2D 02 15
  // 00. DER already puts a zero before a number whose top bit is set, so one more is redundant for
  // every r. Copying resumes at der[4], the first content byte of r.
  padded_r.insert(padded_r.end(), der.begin() + 4, der.end());
  for (const auto& [what, bytes, reason] :
       {std::tuple{"trailing byte", trailing, DSA_R_BAD_SIGNATURE_ENCODING},
        std::tuple{"long-form length", long_len, DSA_R_BAD_SIGNATURE_ENCODING},
        std::tuple{"padded r", padded_r, DSA_R_BAD_SIGNATURE_ENCODING}}) {
    SCOPED_TRACE(what);
    EXPECT_EQ(DSA_verify(0, md.data(), 20, bytes.data(), static_cast<int>(bytes.size()), key), -1);
    EXPECT_EQ(ERR_GET_LIB(ERR_peek_last_error()), ERR_LIB_DSA);
    // The same r and s still decode from each variant, so the reason names the encoding and not a
    // wrong value.
    EXPECT_EQ(ERR_GET_REASON(ERR_peek_last_error()), reason);
    ERR_clear_error();
  }
  // The SEQUENCE announces three bytes but two follow, and its INTEGER announces one byte that is
  // not there. Here the test asks only that some error is queued.
  const unsigned char junk[] = {0x30, 0x03, 0x02, 0x01};
  EXPECT_EQ(DSA_verify(0, md.data(), 20, junk, sizeof(junk), key), -1);
  EXPECT_NE(ERR_peek_error(), 0u);
  ERR_clear_error();
}

TEST_F(DsaTest, PrecomputedNonceIsUsedOnce) {
  DSA* key = shared_key();
  // Stores the inverse of the nonce and its r in the key itself, where the next signature picks
  // them up.
  ASSERT_EQ(DSA_sign_setup(key, nullptr, &key->kinv, &key->r), 1);
  // A copy, because signing takes key->r away.
  Bn r(BN_dup(key->r));
  auto md = sha1("x");
  SigPtr s1(DSA_do_sign(md.data(), 20, key));
  ASSERT_NE(s1, nullptr);
  EXPECT_EQ(BN_cmp(s1->r, r.get()), 0);
  // Both fields must be empty after one signature: two messages signed with the same nonce would
  // reveal the private key. It also returns the shared key to the other tests without a stored
  // nonce.
  EXPECT_EQ(key->kinv, nullptr);
  EXPECT_EQ(key->r, nullptr);
  SigPtr s2(DSA_do_sign(md.data(), 20, key));
  // With nothing stored, the second signature draws its own nonce and so has a different r.
  EXPECT_NE(BN_cmp(s2->r, r.get()), 0);
  EXPECT_EQ(DSA_do_verify(md.data(), 20, s1.get(), key), 1);
  EXPECT_EQ(DSA_do_verify(md.data(), 20, s2.get(), key), 1);
}

// What the exponentiation override sees of its exponents.
struct ExpSeen {
  int calls = 0;
  int flagged = 0;
  // Exponent lengths in call order: the key generation first, then one entry for each signature.
  std::vector<int> bits;
};
ExpSeen g_exp;
// Stands in for the method's exponentiation: p is the exponent and m the modulus. It records the
// exponent's flag and length, then calls BN_mod_exp_mont, so keys and signatures still come out
// right.
int spy_exp(DSA* dsa, BIGNUM* r, BIGNUM* a, const BIGNUM* p, const BIGNUM* m, BN_CTX* ctx,
            BN_MONT_CTX* mont) {
  (void)dsa;
  ++g_exp.calls;
  if (BN_get_flags(p, BN_FLG_CONSTTIME)) ++g_exp.flagged;
  g_exp.bits.push_back(BN_num_bits(p));
  return BN_mod_exp_mont(r, a, p, m, ctx, mont);
}

// The secret exponents reach the exponentiation marked constant-time: the padded nonce k + q
// (or k + 2q, always bits(q) + 1 bits long) and the private key of a new key pair. With
// DSA_FLAG_NO_EXP_CONSTTIME they are not marked.
TEST_F(DsaTest, SecretExponentsAreMarkedConstantTime) {
  // A copy of the default table, so other keys are unaffected. It is declared before d and
  // therefore outlives the key that points to it.
  DSA_METHOD_TABLE spy = *DSA_Orvane();
  spy.bn_mod_exp = spy_exp;
  DSA* key = shared_key();
  // Has the shared parameters but no key pair, so the override and the flag set below stay off the
  // shared key.
  DsaPtr d(dsa_from_hex(bn_hex_text(key->p), bn_hex_text(key->q), bn_hex_text(key->g)));
  DSA_set_method(d.get(), &spy);
  for (bool ct : {true, false}) {
    SCOPED_TRACE(ct);
    // The marked round has to run first, because nothing clears this flag again.
    if (!ct) d->flags |= DSA_FLAG_NO_EXP_CONSTTIME;
    g_exp = {};
    ASSERT_EQ(DSA_generate_key(d.get()), 1);
    auto md = sha1("spy");
    for (int i = 0; i < 20; ++i) {
      SigPtr s(DSA_do_sign(md.data(), 20, d.get()));
      ASSERT_NE(s, nullptr);
      ASSERT_EQ(DSA_do_verify(md.data(), 20, s.get(), d.get()), 1);
    }
    // One call for the key generation and one for each of the 20 signatures. The 20 verifications
    // do not go through this override.
    EXPECT_EQ(g_exp.calls, 21);
    EXPECT_EQ(g_exp.flagged, ct ? 21 : 0);
    // Skips entry 0, the private key, whose length may vary. The nonces are padded to 160 + 1 =
    // 161 bits, so the length of the exponent says nothing about the nonce.
    for (size_t i = 1; i < g_exp.bits.size(); ++i) EXPECT_EQ(g_exp.bits[i], 161);
    // The recomputed public key matches.
    Bn y(BN_new());
    // Calls BN_mod_exp directly and not through the method, which makes this an independent check
    // of the key.
    BN_CTX* ctx = BN_CTX_new();
    BN_mod_exp(y.get(), d->g, d->priv_key, d->p, ctx);
    BN_CTX_free(ctx);
    EXPECT_EQ(BN_cmp(y.get(), d->pub_key), 0);
  }
}

TEST_F(DsaTest, DerFormsRoundTrip) {
  DSA* key = shared_key();
  // One encoder with its matching decoder, so a single loop covers the three forms.
  struct Form {
    const char* name;
    int (*enc)(const DSA*, unsigned char**);
    DSA* (*dec)(DSA**, const unsigned char**, long);
  };
  for (const Form& f : {Form{"private", i2d_DSAPrivateKey, d2i_DSAPrivateKey},
                        Form{"params", i2d_DSAparams, d2i_DSAparams},
                        Form{"public", i2d_DSAPublicKey, d2i_DSAPublicKey}}) {
    SCOPED_TRACE(f.name);
    auto der = der_of(f.enc, key);
    ASSERT_FALSE(der.empty());
    const unsigned char* p = der.data();
    DsaPtr back(f.dec(nullptr, &p, static_cast<long>(der.size())));
    ASSERT_NE(back, nullptr);
    // The decoder moved p to the end, so it read all of its input.
    EXPECT_EQ(p, der.data() + der.size());
    // Encoding again and comparing bytes covers all the fields of a form without naming them.
    EXPECT_EQ(der_of(f.enc, back.get()), der);
    EXPECT_EQ(back->meth, DSA_get_default_method());
    // Every truncation fails cleanly.
    for (size_t n = 0; n < der.size(); n += 7) {
      const unsigned char* q = der.data();
      EXPECT_EQ(f.dec(nullptr, &q, static_cast<long>(n)), nullptr);
      ERR_clear_error();
    }
  }
  // The public key alone, without parameters, when write_params is 0.
  DsaPtr bare(dsa_from_hex(bn_hex_text(key->p), bn_hex_text(key->q), bn_hex_text(key->g),
                           bn_hex_text(key->pub_key)));
  bare->write_params = 0;
  auto der = der_of(i2d_DSAPublicKey, bare.get());
  ASSERT_GE(der.size(), 2u);
  // 0x02 is the INTEGER tag: the encoding is y by itself, without a SEQUENCE around it.
  EXPECT_EQ(der[0], 0x02);
  const unsigned char* p = der.data();
  DsaPtr back(d2i_DSAPublicKey(nullptr, &p, static_cast<long>(der.size())));
  ASSERT_NE(back, nullptr);
  // The decoder tells the two public forms apart and records the short one, so encoding the result
  // again would keep that form.
  EXPECT_EQ(back->write_params, 0);
  EXPECT_EQ(back->p, nullptr);
  EXPECT_EQ(BN_cmp(back->pub_key, key->pub_key), 0);
}

TEST_F(DsaTest, DupDhCarriesTheSubgroup) {
  DSA* key = shared_key();
  DhPtr dh(DSA_dup_DH(key));
  ASSERT_NE(dh, nullptr);
  EXPECT_EQ(BN_cmp(dh->q, key->q), 0);
  // The private length is the 160 bits of q, which limits new DH keys to the size of the subgroup.
  EXPECT_EQ(dh->length, 160);
  EXPECT_EQ(BN_cmp(dh->priv_key, key->priv_key), 0);
  int codes = -1;
  ASSERT_EQ(DH_check_pub_key(dh.get(), key->pub_key, &codes), 1);
  EXPECT_EQ(codes, 0);
  // p - 2 is in range but of order 2 (mod p): not in the subgroup of order q.
  Bn y(BN_dup(key->p));
  BN_sub_word(y.get(), 2);
  // The return value 1 says only that the check ran; the verdict is in codes.
  ASSERT_EQ(DH_check_pub_key(dh.get(), y.get(), &codes), 1);
  EXPECT_EQ(codes, DH_CHECK_PUBKEY_INVALID);
  unsigned char out[256];
  EXPECT_EQ(DH_compute_key(out, y.get(), dh.get()), -1);
  expect_error(ERR_LIB_DH, DH_F_COMPUTE_KEY, DH_R_INVALID_PUBKEY);
  // Agreement with another key of the same group.
  DhPtr other(DSA_dup_DH(key));
  // DSA_dup_DH also carried over the key pair. Both halves are released and set to null, so that
  // DH_generate_key makes a new pair and nothing is freed twice.
  BN_clear_free(other->priv_key);
  other->priv_key = nullptr;
  BN_free(other->pub_key);
  other->pub_key = nullptr;
  ASSERT_EQ(DH_generate_key(other.get()), 1);
  // The new private key follows the length taken from q, not the 512 bits of p.
  EXPECT_EQ(BN_num_bits(other->priv_key), 160);
  unsigned char a[256], b[256];
  const int na = DH_compute_key(a, other->pub_key, dh.get());
  const int nb = DH_compute_key(b, dh->pub_key, other.get());
  ASSERT_GT(na, 0);
  ASSERT_EQ(na, nb);
  EXPECT_EQ(std::memcmp(a, b, static_cast<size_t>(na)), 0);
}

int g_freed = 0;
// Called for this index whenever a DSA object is destroyed, since the index stays registered for
// the rest of the process. Objects that stored nothing there pass null and are not counted.
void count_free(void*, void* ptr, CRYPTO_EX_SLOTS*, int, long, void*) {
  if (ptr != nullptr) ++g_freed;
}

TEST_F(DsaTest, ReferencesAndApplicationData) {
  const int idx = DSA_get_ex_new_index(0, nullptr, nullptr, nullptr, count_free);
  ASSERT_GE(idx, 0);
  DSA* d = DSA_new();
  ASSERT_NE(d, nullptr);
  EXPECT_EQ(d->references, 1);
  EXPECT_EQ(d->write_params, 1);
  EXPECT_NE(d->flags & DSA_FLAG_CACHE_MONT_P, 0);
  int marker = 0;
  ASSERT_EQ(DSA_set_ex_data(d, idx, &marker), 1);
  EXPECT_EQ(DSA_get_ex_data(d, idx), &marker);
  EXPECT_EQ(DSA_up_ref(d), 1);
  // The object now has two references. The first DSA_free only drops one, so the count must stay
  // 0; the second destroys the object and runs the callback once.
  g_freed = 0;
  DSA_free(d);
  EXPECT_EQ(g_freed, 0);
  DSA_free(d);
  EXPECT_EQ(g_freed, 1);
  EXPECT_STREQ(DSA_Orvane()->name, "Orvane DSA method");
  EXPECT_EQ(DSA_get_default_method(), DSA_Orvane());
}

TEST_F(DsaTest, SoftwareEngineOffersTheMethods) {
  ENGINE_load_orvane();
  ENGINE* e = ENGINE_by_id("orvane");
  ASSERT_NE(e, nullptr);
  EXPECT_EQ(ENGINE_get_DSA(e), DSA_get_default_method());
  EXPECT_EQ(ENGINE_get_DH(e), DH_get_default_method());
  DsaPtr d(DSA_new_method(e));
  ASSERT_NE(d, nullptr);
  EXPECT_EQ(d->engine, e);
  DhPtr h(DH_new_method(e));
  ASSERT_NE(h, nullptr);
  EXPECT_EQ(h->meth, DH_get_default_method());
  // d->engine points to e, so both keys are released before the handle from ENGINE_by_id is given
  // back.
  d.reset();
  h.reset();
  ENGINE_free(e);
  // An engine without DSA or DH methods cannot make keys.
  ENGINE* bare = ENGINE_new();
  ASSERT_NE(bare, nullptr);
  ASSERT_EQ(ENGINE_set_id(bare, "no-dsa-dh"), 1);
  ASSERT_EQ(ENGINE_set_name(bare, "no methods"), 1);
  EXPECT_EQ(DSA_new_method(bare), nullptr);
  expect_error(ERR_LIB_DSA, DSA_F_DSA_NEW_METHOD, ERR_R_ENGINE_LIB);
  EXPECT_EQ(DH_new_method(bare), nullptr);
  expect_error(ERR_LIB_DH, DH_F_DH_NEW_METHOD, ERR_R_ENGINE_LIB);
  ENGINE_free(bare);
}

TEST_F(DsaTest, ErrorTextsAreLoaded) {
  // The texts have to be registered before the lookups below can find them.
  ERR_load_crypto_strings();
  // A reason text is found by library and reason and a function text by library and function, so
  // the part not used is packed as 0.
  EXPECT_STREQ(ERR_reason_error_string(ERR_PACK(ERR_LIB_DSA, 0, DSA_R_BAD_Q_VALUE)),
               "bad q value");
  EXPECT_STREQ(ERR_func_error_string(ERR_PACK(ERR_LIB_DSA, DSA_F_DSA_DO_VERIFY, 0)),
               "DSA_do_verify");
  EXPECT_STREQ(ERR_reason_error_string(ERR_PACK(ERR_LIB_DH, 0, DH_R_INVALID_PUBKEY)),
               "invalid public key");
  EXPECT_STREQ(ERR_func_error_string(ERR_PACK(ERR_LIB_DH, DH_F_DH_BUILTIN_GENPARAMS, 0)),
               "DH_BUILTIN_GENPARAMS");
}

}  // namespace
