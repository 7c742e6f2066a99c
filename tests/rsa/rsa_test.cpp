// tests/rsa/rsa_test.cpp: RSA contracts beyond the vectors: key generation and checking, the
// padding limits and their single failure reason, the DigestInfo comparison that refuses
// lenient encodings (the e = 3 forgeries), the legacy MD5 label, X9.31 and PSS, exponent
// limits, the null method, memory locking, blinding across threads and the test engine.
#include <gtest/gtest.h>

#include <orvane/engine.h>
#include <orvane/evp.h>
#include <orvane/obj_mac.h>

#include <algorithm>
#include <cstring>
#include <mutex>
#include <thread>
#include <utility>
#include <vector>

#include "tests/rsa/rsa_helpers.h"

namespace ov::test {
namespace {

// Points into the mutex vector of the blinding test. It must be set before lock_cb is installed,
// and the callback must be removed before that vector goes away.
std::mutex* g_locks = nullptr;
// The type argument indexes g_locks directly, so the array needs CRYPTO_num_locks() entries. A
// mode without the CRYPTO_LOCK bit means unlock.
void lock_cb(int mode, int type, const char*, int) {
  if (mode & CRYPTO_LOCK)
    g_locks[type].lock();
  else
    g_locks[type].unlock();
}

// Holds two 1024-bit keys, with exponents 65537 and 3, that are made once and shared by the whole
// suite. Tests that alter a key's numbers must do so on a copy, or later tests would see the
// damage.
class Rsa : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    key1024_ = RSA_generate_key(1024, RSA_F4, nullptr, nullptr);
    key_e3_ = RSA_generate_key(1024, 3, nullptr, nullptr);
  }
  static void TearDownTestSuite() {
    RSA_free(key1024_);
    RSA_free(key_e3_);
  }
  // The tests compare exact lists of queued reasons, so an error left by an earlier test must not
  // remain in the queue.
  void SetUp() override { ERR_clear_error(); }
  static RSA* key1024_;
  static RSA* key_e3_;
};
RSA* Rsa::key1024_ = nullptr;
RSA* Rsa::key_e3_ = nullptr;

struct Calls {
  std::vector<std::pair<int, int>> seen;
};
// Records each progress call in the Calls object passed through cb->arg, in the order they arrive.
int log_cb(int a, int b, BN_GENCB* cb) {
  static_cast<Calls*>(cb->arg)->seen.emplace_back(a, b);
  return 1;
}

TEST_F(Rsa, GeneratesCheckableKeysWithCallbacks) {
  // 777 is neither even nor a multiple of 8, so the two primes cannot have equal lengths, yet the
  // modulus must still have exactly that many bits.
  for (int bits : {512, 777, 1024}) {
    RsaPtr k(RSA_new());
    BIGNUM* e = BN_new();
    ASSERT_TRUE(BN_set_word(e, RSA_F4));
    Calls calls;
    BN_GENCB cb;
    BN_GENCB_set(&cb, log_cb, &calls);
    ASSERT_EQ(RSA_generate_key_ex(k.get(), bits, e, &cb), 1);
    // The exponent is freed before the key is checked, so the key must hold its own copy.
    BN_free(e);
    EXPECT_EQ(BN_num_bits(k->n), bits);
    // The CRT coefficient iqmp is the inverse of q modulo p, and generation is expected to leave
    // the larger prime in p.
    EXPECT_GT(BN_cmp(k->p, k->q), 0);
    EXPECT_EQ(RSA_check_key(k.get()), 1);
    // (3, 0) after p, (3, 1) after q, and the last call is (3, 1).
    int threes = 0;
    for (const auto& c : calls.seen) threes += c.first == 3;
    EXPECT_EQ(threes, 2);
    EXPECT_EQ(calls.seen.back(), std::pair(3, 1));
  }
}

TEST_F(Rsa, Pkcs1EncryptionLimits) {
  std::vector<uint8_t> msg(118, 0x5a), ct(128), out(128);
  // Type 2 padding costs 11 bytes, so a 128-byte modulus takes at most 128 - 11 = 117 bytes of
  // message.
  EXPECT_EQ(RSA_public_encrypt(117, msg.data(), ct.data(), key1024_, RSA_PKCS1_PADDING), 128);
  EXPECT_EQ(RSA_private_decrypt(128, ct.data(), out.data(), key1024_, RSA_PKCS1_PADDING), 117);
  EXPECT_EQ(RSA_public_encrypt(118, msg.data(), ct.data(), key1024_, RSA_PKCS1_PADDING), -1);
  EXPECT_EQ(reason_and_clear(), RSA_R_DATA_TOO_LARGE_FOR_KEY_SIZE);
  // OAEP with SHA-1 costs 2 * 20 + 2 = 42 bytes, which leaves 128 - 42 = 86.
  EXPECT_EQ(RSA_public_encrypt(86, msg.data(), ct.data(), key1024_, RSA_PKCS1_OAEP_PADDING), 128);
  EXPECT_EQ(RSA_public_encrypt(87, msg.data(), ct.data(), key1024_, RSA_PKCS1_OAEP_PADDING), -1);
  EXPECT_EQ(reason_and_clear(), RSA_R_DATA_TOO_LARGE_FOR_KEY_SIZE);
  EXPECT_EQ(RSA_public_encrypt(10, msg.data(), ct.data(), key1024_, 9), -1);
  EXPECT_EQ(reason_and_clear(), RSA_R_UNKNOWN_PADDING_TYPE);
}

// Encrypts a raw block and decrypts it with `padding`.
int decrypt_block(RSA* k, const std::vector<uint8_t>& em, int padding, std::vector<uint8_t>* out) {
  // RSA_NO_PADDING takes the block as it is, so em must be as long as the modulus and numerically
  // below it. That lets a test choose every byte the padding check will see.
  std::vector<uint8_t> ct(em.size());
  EXPECT_EQ(RSA_public_encrypt(static_cast<int>(em.size()), em.data(), ct.data(), k, RSA_NO_PADDING),
            static_cast<int>(em.size()));
  // The buffer has room for a whole block. After success only the first bytes, as many as the
  // returned count, are message.
  out->assign(em.size(), 0);
  return RSA_private_decrypt(static_cast<int>(ct.size()), ct.data(), out->data(), k, padding);
}

// Every malformed type 2, SSLv23 and OAEP block fails with the same result and the same
// reasons, whatever the fault: no answer tells where the padding went wrong.
TEST_F(Rsa, DecryptionFaultsShareOneAnswer) {
  const int num = RSA_size(key1024_);
  auto block = [&](int sep, uint8_t type) {  // 00 type, non-zero bytes, 00 at sep, data
    std::vector<uint8_t> em(static_cast<size_t>(num), 0x42);
    em[0] = 0;
    em[1] = type;
    em[static_cast<size_t>(sep)] = 0;
    return em;
  };
  std::vector<uint8_t> out;
  // Control case: with the separator at index 10, bytes 2 to 9 are the eight padding bytes
  // required, and the data runs from index 11, giving 128 - 11 = 117 bytes.
  ASSERT_EQ(decrypt_block(key1024_, block(10, 2), RSA_PKCS1_PADDING, &out), num - 11);
  std::vector<std::vector<uint8_t>> bad = {
      block(9, 2),   // seven padding bytes
      block(20, 1),  // block type 1
  };
  auto no_zero = block(10, 2);
  no_zero[10] = 0x42;  // no separator at all
  bad.push_back(no_zero);
  auto lead = block(10, 2);
  lead[0] = 1;
  lead[1] = 2;
  bad.push_back(lead);
  for (const auto& em : bad) {
    // Encrypts here instead of through decrypt_block, because that helper would report a refused
    // block as a test failure.
    std::vector<uint8_t> ct(em.size());
    // (a block starting with 01 may exceed n: then there is nothing to decrypt)
    if (RSA_public_encrypt(num, em.data(), ct.data(), key1024_, RSA_NO_PADDING) != num) {
      ERR_clear_error();
      continue;
    }
    out.assign(em.size(), 0);
    EXPECT_EQ(RSA_private_decrypt(num, ct.data(), out.data(), key1024_, RSA_PKCS1_PADDING), -1);
    // The padding check alone queues its reason once, as the direct call further down shows. Going
    // through RSA_private_decrypt adds a second entry.
    EXPECT_EQ(reasons_and_clear(), (std::vector<int>{RSA_R_PADDING_CHECK_FAILED, RSA_R_PADDING_CHECK_FAILED}));
    // The same ciphertext is no valid OAEP block either, and it too must give one fixed pair of
    // reasons for every fault.
    EXPECT_EQ(RSA_private_decrypt(num, ct.data(), out.data(), key1024_, RSA_PKCS1_OAEP_PADDING), -1);
    EXPECT_EQ(reasons_and_clear(), (std::vector<int>{RSA_R_OAEP_DECODING_ERROR, RSA_R_PADDING_CHECK_FAILED}));
  }
  // An output buffer too short for the message is the same fault.
  std::vector<uint8_t> em = block(100, 2), small(8);
  // The data starts at index 101, so the message has 128 - 101 = 27 bytes and cannot fit in 8. The
  // buffer of exactly 27 bytes below is accepted.
  EXPECT_EQ(RSA_padding_check_PKCS1_type_2(small.data(), 8, em.data(), num, num), -1);
  EXPECT_EQ(reasons_and_clear(), (std::vector<int>{RSA_R_PADDING_CHECK_FAILED}));
  std::vector<uint8_t> enough(static_cast<size_t>(num - 101));
  EXPECT_EQ(RSA_padding_check_PKCS1_type_2(enough.data(), num - 101, em.data(), num, num), num - 101);
}

TEST_F(Rsa, Sslv23RollbackMarker) {
  const int num = RSA_size(key1024_);
  std::vector<uint8_t> msg(48, 0x11), em(static_cast<size_t>(num)), out;
  // The 48 message bytes fill the end of the block, the separator sits at index 128 - 49 = 79, and
  // the eight 0x03 bytes take 71 to 78.
  ASSERT_EQ(RSA_padding_add_SSLv23(em.data(), num, msg.data(), 48), 1);
  // Padding 1 accepts it; padding 2 sees the marker and refuses.
  EXPECT_EQ(decrypt_block(key1024_, em, RSA_PKCS1_PADDING, &out), 48);
  EXPECT_EQ(decrypt_block(key1024_, em, RSA_SSLV23_PADDING, &out), -1);
  EXPECT_EQ(reasons_and_clear(), (std::vector<int>{RSA_R_PADDING_CHECK_FAILED, RSA_R_PADDING_CHECK_FAILED}));
  // Seven 0x03 bytes before the separator are the marker; six are not.
  em[static_cast<size_t>(num - 48 - 1 - 8)] = 0x44;  // the first of the eight
  // Index 71 has been overwritten, but 72 to 78 still hold seven 0x03 bytes, so the block is
  // refused.
  EXPECT_EQ(decrypt_block(key1024_, em, RSA_SSLV23_PADDING, &out), -1);
  ERR_clear_error();
  // Overwriting index 72 as well leaves only six, at 73 to 78, and the block now passes as
  // ordinary type 2 padding.
  em[static_cast<size_t>(num - 48 - 1 - 7)] = 0x44;
  EXPECT_EQ(decrypt_block(key1024_, em, RSA_SSLV23_PADDING, &out), 48);
  std::vector<uint8_t> plain(static_cast<size_t>(num));
  ASSERT_EQ(RSA_padding_add_PKCS1_type_2(plain.data(), num, msg.data(), 48), 1);
  EXPECT_EQ(decrypt_block(key1024_, plain, RSA_SSLV23_PADDING, &out), 48);
}

TEST_F(Rsa, Md5Sha1AndLengthRules) {
  std::vector<uint8_t> m(36, 7), sig(128);
  unsigned int len = 0;
  // This type signs an MD5 and a SHA-1 digest side by side, so the length must be exactly 16 + 20
  // = 36.
  EXPECT_EQ(RSA_sign(NID_md5_sha1, m.data(), 35, sig.data(), &len, key1024_), 0);
  EXPECT_EQ(reason_and_clear(), RSA_R_INVALID_MESSAGE_LENGTH);
  ASSERT_EQ(RSA_sign(NID_md5_sha1, m.data(), 36, sig.data(), &len, key1024_), 1);
  EXPECT_EQ(len, 128u);
  EXPECT_EQ(RSA_verify(NID_md5_sha1, m.data(), 36, sig.data(), len, key1024_), 1);
  // A signature must be as long as the modulus, and this is reported as a length error and not as
  // a bad signature.
  EXPECT_EQ(RSA_verify(NID_md5_sha1, m.data(), 36, sig.data(), len - 1, key1024_), 0);
  EXPECT_EQ(reason_and_clear(), RSA_R_WRONG_SIGNATURE_LENGTH);
  // Changing the digest and not the signature leaves the padding intact, so only the final
  // comparison can fail.
  m[0] ^= 1;
  EXPECT_EQ(RSA_verify(NID_md5_sha1, m.data(), 36, sig.data(), len, key1024_), 0);
  EXPECT_EQ(reason_and_clear(), RSA_R_BAD_SIGNATURE);
  // A DigestInfo too long for the key.
  RsaPtr small = generate(256);
  // A SHA-256 DigestInfo has 19 + 32 = 51 bytes, while a 32-byte modulus leaves 32 - 11 = 21 after
  // padding.
  std::vector<uint8_t> d(32, 1), s(32);
  EXPECT_EQ(RSA_sign(NID_sha256, d.data(), 32, s.data(), &len, small.get()), 0);
  EXPECT_EQ(reason_and_clear(), RSA_R_DIGEST_TOO_BIG_FOR_RSA_KEY);
}

// An encoded DigestInfo: the given DER prefix, then the digest.
std::vector<uint8_t> digest_info(const std::vector<uint8_t>& d, const std::vector<uint8_t>& prefix) {
  // Nothing here adjusts the lengths. The prefix ends with the OCTET STRING header, so its last
  // byte must equal the digest size, such as 0x14 for 20 bytes, if the block is to be well formed.
  std::vector<uint8_t> out = prefix;
  out.insert(out.end(), d.begin(), d.end());
  return out;
}

// Signs a raw (pre-encoded) block with PKCS#1 type 1 padding.
std::vector<uint8_t> sign_raw(RSA* k, const std::vector<uint8_t>& block) {
  // RSA_private_encrypt pads the block but does not build or inspect a DigestInfo, which is what
  // lets the tests sign malformed encodings that RSA_sign would not produce.
  std::vector<uint8_t> sig(static_cast<size_t>(RSA_size(k)));
  EXPECT_EQ(RSA_private_encrypt(static_cast<int>(block.size()), block.data(), sig.data(), k, RSA_PKCS1_PADDING),
            RSA_size(k));
  return sig;
}

TEST_F(Rsa, VerifyRefusesNonDerDigestInfo) {
  const std::vector<uint8_t> d(20, 0xab);
  // SEQUENCE { SEQUENCE { sha1, NULL }, OCTET STRING }
  const std::vector<uint8_t> der = {0x30, 0x21, 0x30, 0x09, 0x06, 0x05, 0x2b, 0x0e, 0x03, 0x02,
                                    0x1a, 0x05, 0x00, 0x04, 0x14};
  // Control case: the exact DER form must verify, so the refusals below come from the altered
  // encoding and not from the helpers. The lengths add up: 0x21 = 33 = 11 for the algorithm + 22
  // for the digest.
  auto sig = sign_raw(key_e3_, digest_info(d, der));
  EXPECT_EQ(RSA_verify(NID_sha1, d.data(), 20, sig.data(), static_cast<unsigned>(sig.size()), key_e3_), 1);
  struct Case {
    const char* what;
    std::vector<uint8_t> block;
  };
  auto garbage = digest_info(d, der);
  // The outer length stays 0x21, so the four extra bytes lie behind a SEQUENCE that is itself well
  // formed.
  garbage.insert(garbage.end(), {0xde, 0xad, 0xbe, 0xef});
  // Here the lengths do agree: the NULL claims four content bytes, so the inner length is 7 + 6 =
  // 13 (0x0d) and the outer one 15 + 22 = 37 (0x25). Only the content is wrong.
  auto inner_garbage = digest_info(d, {0x30, 0x25, 0x30, 0x0d, 0x06, 0x05, 0x2b, 0x0e, 0x03, 0x02,
                                       0x1a, 0x05, 0x04, 0x11, 0x22, 0x33, 0x44, 0x04, 0x14});
  const Case cases[] = {
      {"trailing bytes", garbage},
      {"long-form length", digest_info(d, {0x30, 0x81, 0x21, 0x30, 0x09, 0x06, 0x05, 0x2b, 0x0e,
                                           0x03, 0x02, 0x1a, 0x05, 0x00, 0x04, 0x14})},
      {"no NULL parameters", digest_info(d, {0x30, 0x1f, 0x30, 0x07, 0x06, 0x05, 0x2b, 0x0e, 0x03,
                                             0x02, 0x1a, 0x04, 0x14})},
      {"garbage parameters", inner_garbage},
  };
  for (const auto& c : cases) {
    auto s = sign_raw(key_e3_, c.block);
    EXPECT_EQ(RSA_verify(NID_sha1, d.data(), 20, s.data(), static_cast<unsigned>(s.size()), key_e3_), 0) << c.what;
    // The faults may be noticed at different steps, so any reason will do as long as one is
    // queued.
    EXPECT_NE(reason_and_clear(), 0) << c.what;
  }
  // The DigestInfo of another algorithm is an algorithm mismatch.
  EXPECT_EQ(RSA_verify(NID_md5, d.data(), 20, sig.data(), static_cast<unsigned>(sig.size()), key_e3_), 0);
  EXPECT_EQ(reason_and_clear(), RSA_R_ALGORITHM_MISMATCH);
  // The OCTET STRING form compares exactly as well.
  unsigned int len = 0;
  std::vector<uint8_t> os_sig(128);
  ASSERT_EQ(RSA_sign_ASN1_OCTET_STRING(0, d.data(), 20, os_sig.data(), &len, key_e3_), 1);
  EXPECT_EQ(RSA_verify_ASN1_OCTET_STRING(0, d.data(), 20, os_sig.data(), len, key_e3_), 1);
  // The header 04 14 correctly describes the 20 digest bytes, so the extra zero at the end is the
  // only fault.
  std::vector<uint8_t> os_garbage = {0x04, 0x14};
  os_garbage.insert(os_garbage.end(), d.begin(), d.end());
  os_garbage.push_back(0);
  auto s = sign_raw(key_e3_, os_garbage);
  EXPECT_EQ(RSA_verify_ASN1_OCTET_STRING(0, d.data(), 20, s.data(), static_cast<unsigned>(s.size()), key_e3_), 0);
  EXPECT_EQ(reason_and_clear(), RSA_R_BAD_SIGNATURE);
}

TEST_F(Rsa, LegacyMd5LabelAcceptedWithWarning) {
  const std::vector<uint8_t> d(16, 0x5c);
  // AlgorithmIdentifier md5WithRSAEncryption (1.2.840.113549.1.1.4) in place of md5.
  const auto block = digest_info(d, {0x30, 0x21, 0x30, 0x0d, 0x06, 0x09, 0x2a, 0x86, 0x48, 0x86, 0xf7, 0x0d,
                          0x01, 0x01, 0x04, 0x05, 0x00, 0x04, 0x10});
  // RSA_sign would write the plain md5 identifier, so the block with the legacy label is signed
  // raw.
  auto sig = sign_raw(key1024_, block);
  // Capturing has to start before the verification, since the warning is written to stderr during
  // that call. The text is compared whole, newline included.
  testing::internal::CaptureStderr();
  EXPECT_EQ(RSA_verify(NID_md5, d.data(), 16, sig.data(), static_cast<unsigned>(sig.size()), key1024_), 1);
  EXPECT_EQ(testing::internal::GetCapturedStderr(),
            "signature has problems, re-make with post Zornith045\n");
}

TEST_F(Rsa, X931AndPss) {
  std::vector<uint8_t> d(20, 0x3c), sig(128), out(128);
  // X9.31: the signature is the smaller of s and n - s; verification takes either.
  std::vector<uint8_t> block = d;
  block.push_back(0x33);  // SHA-1's X9.31 hash id
  // The caller supplies digest and hash id, 20 + 1 = 21 bytes, and gets the same 21 back on
  // decryption.
  ASSERT_EQ(RSA_private_encrypt(21, block.data(), sig.data(), key1024_, RSA_X931_PADDING), 128);
  BIGNUM* s = BN_bin2bn(sig.data(), 128, nullptr);
  BIGNUM* ns = BN_new();
  ASSERT_TRUE(BN_sub(ns, key1024_->n, s));
  EXPECT_LE(BN_cmp(s, ns), 0);
  EXPECT_EQ(RSA_public_decrypt(128, sig.data(), out.data(), key1024_, RSA_X931_PADDING), 21);
  EXPECT_EQ(std::memcmp(out.data(), block.data(), 21), 0);
  // BN_bn2bin writes no leading zeros, so n - s is placed at the right end of a zeroed 128-byte
  // buffer to keep its value when it is short.
  std::vector<uint8_t> other(128);
  BN_bn2bin(ns, other.data() + 128 - BN_num_bytes(ns));
  // With an odd exponent, n - s gives n - m where s gives m, so verification has to recognise both
  // residues.
  EXPECT_EQ(RSA_public_decrypt(128, other.data(), out.data(), key1024_, RSA_X931_PADDING), 21);
  BN_free(s);
  BN_free(ns);
  EXPECT_EQ(RSA_X931_hash_id(NID_sha1), 0x33);
  EXPECT_EQ(RSA_X931_hash_id(NID_md5), -1);
  // PSS with the maximal salt: 128 - 20 - 2 = 106 bytes on a 1024-bit key.
  std::vector<uint8_t> em(128);
  // A salt length of -2 asks for the longest salt when padding. When verifying it means that the
  // length is taken from the block itself.
  ASSERT_EQ(RSA_padding_add_PKCS1_PSS(key1024_, em.data(), d.data(), EVP_sha1(), -2), 1);
  EXPECT_EQ(RSA_verify_PKCS1_PSS(key1024_, d.data(), EVP_sha1(), em.data(), 106), 1);
  EXPECT_EQ(RSA_verify_PKCS1_PSS(key1024_, d.data(), EVP_sha1(), em.data(), -2), 1);
  // The block is sound but its salt has 106 bytes, so insisting on 20 must fail.
  EXPECT_EQ(RSA_verify_PKCS1_PSS(key1024_, d.data(), EVP_sha1(), em.data(), 20), 0);
  EXPECT_EQ(reason_and_clear(), RSA_R_SLEN_CHECK_FAILED);
  // -3 lies below the special negative values and is refused as a salt length.
  EXPECT_EQ(RSA_padding_add_PKCS1_PSS(key1024_, em.data(), d.data(), EVP_sha1(), -3), 0);
  EXPECT_EQ(reason_and_clear(), RSA_R_SLEN_CHECK_FAILED);
  // A PSS block ends in the fixed byte 0xbc, so flipping one bit there gives the trailer error.
  em[127] ^= 1;
  EXPECT_EQ(RSA_verify_PKCS1_PSS(key1024_, d.data(), EVP_sha1(), em.data(), -2), 0);
  EXPECT_EQ(reason_and_clear(), RSA_R_LAST_OCTET_INVALID);
}

TEST_F(Rsa, PublicExponentLimits) {
  RsaPtr k(RSA_new());
  k->n = BN_new();
  k->e = BN_new();
  // Only the public operation is run, so a random number can stand in for a real modulus. The last
  // argument makes it odd, as a modulus must be.
  ASSERT_TRUE(BN_rand(k->n, 4096, 0, 1));
  ASSERT_TRUE(BN_set_word(k->e, RSA_F4));
  std::vector<uint8_t> msg(16, 1), out(512);
  EXPECT_EQ(RSA_public_encrypt(16, msg.data(), out.data(), k.get(), RSA_PKCS1_PADDING), 512);
  ASSERT_TRUE(BN_set_word(k->e, 1));
  // Shifting 1 left by 64 and adding 1 gives 2^64 + 1, an odd exponent of 65 bits.
  ASSERT_TRUE(BN_lshift(k->e, k->e, 64));  // 65 bits
  ASSERT_TRUE(BN_add_word(k->e, 1));
  EXPECT_EQ(RSA_public_encrypt(16, msg.data(), out.data(), k.get(), RSA_PKCS1_PADDING), -1);
  EXPECT_EQ(reason_and_clear(), RSA_R_BAD_E_VALUE);
  // The oversized exponent is still in place, so the reason also shows that the modulus size is
  // tested first. The output has only 512 bytes, far fewer than such a modulus needs, so the
  // refusal must come before any writing.
  ASSERT_TRUE(BN_rand(k->n, 16385, 0, 1));
  EXPECT_EQ(RSA_public_encrypt(16, msg.data(), out.data(), k.get(), RSA_PKCS1_PADDING), -1);
  EXPECT_EQ(reason_and_clear(), RSA_R_MODULUS_TOO_LARGE);
}

TEST_F(Rsa, CheckKeyFaults) {
  RsaPtr k(RSAPrivateKey_dup(key1024_));
  ASSERT_NE(k, nullptr);
  ASSERT_TRUE(BN_add_word(k->iqmp, 1));
  EXPECT_EQ(RSA_check_key(k.get()), 0);
  EXPECT_EQ(reason_and_clear(), RSA_R_IQMP_NOT_INVERSE_OF_Q);
  // The wrong iqmp is still there, so this check finds more than one fault. That is why the whole
  // list is searched and not just the last reason.
  ASSERT_TRUE(BN_add_word(k->d, 2));
  EXPECT_EQ(RSA_check_key(k.get()), 0);
  auto rs = reasons_and_clear();
  EXPECT_NE(std::find(rs.begin(), rs.end(), RSA_R_D_E_NOT_CONGRUENT_TO_1), rs.end());
  // A public key cannot be checked: an error, and nothing dereferenced.
  RsaPtr pub(RSAPublicKey_dup(key1024_));
  ASSERT_NE(pub, nullptr);
  // The result -1 means that the check could not be made, as opposed to 0 for a key that was
  // checked and found wrong.
  EXPECT_EQ(RSA_check_key(pub.get()), -1);
  EXPECT_EQ(reason_and_clear(), RSA_R_VALUE_MISSING);
}

TEST_F(Rsa, CrtFaultFallsBackToConstTimeExponent) {
  // A wrong dmp1 makes the CRT result fail its check against e; the key still signs right.
  RsaPtr k(RSAPrivateKey_dup(key1024_));
  ASSERT_TRUE(BN_add_word(k->dmp1, 2));
  std::vector<uint8_t> d(20, 9), a(128), b(128);
  unsigned int la = 0, lb = 0;
  ASSERT_EQ(RSA_sign(NID_sha1, d.data(), 20, a.data(), &la, k.get()), 1);
  ASSERT_EQ(RSA_sign(NID_sha1, d.data(), 20, b.data(), &lb, key1024_), 1);
  // Signature padding of type 1 has no random part, so the damaged and the intact key must give
  // identical bytes.
  EXPECT_EQ(a, b);
}

TEST_F(Rsa, NullMethodMemoryLockAndBlinding) {
  RsaPtr k(RSAPrivateKey_dup(key1024_));
  std::vector<uint8_t> d(20, 4), sig(128), want(128);
  unsigned int len = 0;
  ASSERT_EQ(RSA_sign(NID_sha1, d.data(), 20, want.data(), &len, key1024_), 1);
  ASSERT_EQ(RSA_memory_lock(k.get()), 1);
  // Locking a key that is already locked succeeds too, and the signature below shows that its
  // numbers still work after being moved.
  EXPECT_EQ(RSA_memory_lock(k.get()), 1);
  ASSERT_EQ(RSA_sign(NID_sha1, d.data(), 20, sig.data(), &len, k.get()), 1);
  EXPECT_EQ(sig, want);
  RSA_blinding_off(k.get());
  EXPECT_TRUE(k->flags & RSA_FLAG_NO_BLINDING);
  // Blinding changes how the result is computed but not the result, so the signature must equal
  // the reference with it off and on.
  ASSERT_EQ(RSA_sign(NID_sha1, d.data(), 20, sig.data(), &len, k.get()), 1);
  EXPECT_EQ(sig, want);
  ASSERT_EQ(RSA_blinding_on(k.get(), nullptr), 1);
  EXPECT_FALSE(k->flags & RSA_FLAG_NO_BLINDING);
  // Other threads use the shared blinding record (under the application's locks); every
  // result is right.
  std::vector<std::mutex> locks(static_cast<size_t>(CRYPTO_num_locks()));
  // The array is in place before the callback is installed, because the library may take a lock
  // from then on.
  g_locks = locks.data();
  CRYPTO_set_locking_callback(lock_cb);
  std::vector<std::thread> threads;
  // All four buffers exist before the first thread starts, so the pointers handed out stay valid
  // and each thread writes only to its own.
  std::vector<std::vector<uint8_t>> sigs(4, std::vector<uint8_t>(128));
  for (auto& s : sigs) {
    threads.emplace_back([&, out = s.data()] {
      unsigned int l = 0;
      // The return value is not looked at here. A failed signature shows up in the comparison made
      // after the threads are joined.
      for (int i = 0; i < 40; ++i) RSA_sign(NID_sha1, d.data(), 20, out, &l, k.get());
    });
  }
  for (auto& t : threads) t.join();
  // Removed while the mutexes are still alive, since later library calls in this test would
  // otherwise go on using them.
  CRYPTO_set_locking_callback(nullptr);
  for (const auto& s : sigs) EXPECT_EQ(s, want);
  EXPECT_NE(k->mt_blinding, nullptr);
  // This key has no numbers at all. The null method must refuse before it looks for them.
  RsaPtr n(RSA_new());
  ASSERT_EQ(RSA_set_method(n.get(), RSA_null_method()), 1);
  EXPECT_EQ(RSA_public_encrypt(1, d.data(), sig.data(), n.get(), RSA_PKCS1_PADDING), -1);
  EXPECT_EQ(reason_and_clear(), RSA_R_RSA_OPERATIONS_NOT_SUPPORTED);
  EXPECT_EQ(RSA_flags(nullptr), 0);
  EXPECT_EQ(RSA_up_ref(k.get()), 1);
  // Drops only the reference added by RSA_up_ref. The last one belongs to k, whose deleter frees
  // the key.
  RSA_free(k.get());
}

TEST_F(Rsa, BadDerIsRefused) {
  // A well-formed SEQUENCE holding the single INTEGER 0, so parsing starts well and fails when the
  // next number is absent.
  const unsigned char junk[] = {0x30, 0x03, 0x02, 0x01, 0x00};
  const unsigned char* p = junk;
  EXPECT_EQ(d2i_RSAPrivateKey(nullptr, &p, sizeof(junk)), nullptr);
  EXPECT_NE(ERR_peek_error(), 0u);
  ERR_clear_error();
  p = junk;
  // The pointer is set back first because decoding may have moved it. With a length of 3, the
  // SEQUENCE promises three content bytes but only one is there.
  EXPECT_EQ(d2i_RSAPublicKey(nullptr, &p, 3), nullptr);
  ERR_clear_error();
}

TEST_F(Rsa, TestEngineSignsThroughItsDigest) {
  ENGINE_load_orvane();
  ENGINE* e = ENGINE_by_id("orvane");
  ASSERT_NE(e, nullptr);
  EXPECT_EQ(ENGINE_get_RSA(e), RSA_get_default_method());
  // The engine is initialised before its digest is fetched and used. At the end ENGINE_finish
  // undoes this call and ENGINE_free returns the reference from ENGINE_by_id.
  ASSERT_EQ(ENGINE_init(e), 1);
  const EVP_MD* md = ENGINE_get_digest(e, NID_sha1);
  ASSERT_NE(md, nullptr);
  ASSERT_NE(md->sign, nullptr);
  std::vector<uint8_t> d(20, 1), sig(128);
  unsigned int len = 0;
  // Calls the digest's own sign hook directly with a finished 20-byte digest, without hashing
  // anything.
  ASSERT_EQ(md->sign(md->type, d.data(), 20, sig.data(), &len, key1024_), 1);
  EXPECT_EQ(md->verify(md->type, d.data(), 20, sig.data(), len, key1024_), 1);
  // The built-in SHA-1 must accept the signature as well, so the engine's digest has to produce
  // the standard encoding.
  EXPECT_EQ(EVP_sha1()->verify(NID_sha1, d.data(), 20, sig.data(), len, key1024_), 1);
  ENGINE_finish(e);
  ENGINE_free(e);
}

}  // namespace
}  // namespace ov::test
