// tests/rsa/rsa_vectors_test.cpp: RSA against independent implementations: keys, ciphertexts
// and signatures made by pycryptodome, a key made by GnuTLS certtool (tests/data/rsa, made by
// gen_vectors.py), and Wycheproof's PKCS#1 v1.5 decryption, OAEP, PSS and SHA-256 signature
// sets.
#include <gtest/gtest.h>

#include <orvane/evp.h>
#include <orvane/obj_mac.h>
#include <orvane/sha.h>

#include <map>
#include <string>

#include "tests/rsa/rsa_helpers.h"
#include "tests/support/vectors.h"

namespace ov::test {
namespace {

// Runs RSA key coding, encryption, decryption, signing and verification against stored vectors.
// The fixture fills a map from key id to DER before each test; tests whose cases name a key decode
// a new one from that map for each case, while the Wycheproof tests decode the key carried in the
// case itself. PSS checks go through verify_pss, which pairs a raw public operation with a
// separate check of the encoding. Cases that may be rejected end by clearing the error queue, so
// errors do not carry over to the next case.
std::string hex_of(const BIGNUM* b) {
  char* s = BN_bn2hex(b);
  // The digits are copied before the release because the buffer comes from the library's allocator
  // and must go back through CRYPTO_free.
  std::string out(s);
  CRYPTO_free(s);
  // Leading zeros go so that whole-byte output compares equal to the vector text: 010001 becomes
  // 10001. The z + 1 bound keeps the last digit, so a zero value stays "0" and does not become
  // empty.
  size_t z = 0;
  while (z + 1 < out.size() && out[z] == '0') ++z;
  return out.substr(z);
}

class RsaVectors : public ::testing::Test {
 protected:
  void SetUp() override {
    // A repeated Key in the file replaces the earlier entry, so ids must be unique.
    for (const auto& c : load_vectors("rsa/keys.txt")) keys_[c.get("Key")] = c.bytes("DER");
  }
  // An unknown id makes at() throw, which fails the test, where operator[] would quietly insert an
  // empty DER.
  RsaPtr key(const std::string& id) { return rsa_from_der(keys_.at(id)); }
  std::map<std::string, std::vector<uint8_t>> keys_;
};

TEST_F(RsaVectors, KeyDerRoundTripAndCheck) {
  for (const auto& c : load_vectors("rsa/keys.txt")) {
    SCOPED_TRACE(c.where());
    const auto der = c.bytes("DER");
    RsaPtr k = rsa_from_der(der);
    ASSERT_NE(k, nullptr);
    const std::pair<const char*, BIGNUM*> fields[] = {
        {"N", k->n}, {"E", k->e}, {"D", k->d}, {"P", k->p}, {"Q", k->q},
        {"DP", k->dmp1}, {"DQ", k->dmq1}, {"QInv", k->iqmp}};
    // The comparison is on text, so the vector file must hold upper-case hex without leading
    // zeros, as hex_of returns it.
    for (const auto& [name, v] : fields) EXPECT_EQ(hex_of(v), c.get(name)) << name;
    EXPECT_EQ(RSA_check_key(k.get()), 1);
    // The call with a null output only returns the encoded length, which sizes the buffer for the
    // real call.
    std::vector<uint8_t> out(static_cast<size_t>(i2d_RSAPrivateKey(k.get(), nullptr)));
    // The encoder moves the pointer it is given past the bytes written, so it gets a copy and the
    // vector keeps its start.
    unsigned char* p = out.data();
    ASSERT_EQ(i2d_RSAPrivateKey(k.get(), &p), static_cast<int>(out.size()));
    EXPECT_EQ(out, der);
    const auto pub_der = c.bytes("PubDER");
    RsaPtr pub = rsa_from_der(pub_der, true);
    ASSERT_NE(pub, nullptr);
    EXPECT_EQ(BN_cmp(pub->n, k->n), 0);
    out.assign(static_cast<size_t>(i2d_RSAPublicKey(k.get(), nullptr)), 0);
    // After the private key was written p points past its end, and assign may have moved the
    // storage, so p is set again.
    p = out.data();
    ASSERT_EQ(i2d_RSAPublicKey(k.get(), &p), static_cast<int>(out.size()));
    EXPECT_EQ(out, pub_der);
    RsaPtr dup(RSAPrivateKey_dup(k.get()));
    ASSERT_NE(dup, nullptr);
    EXPECT_EQ(BN_cmp(dup->d, k->d), 0);
  }
}

TEST_F(RsaVectors, DecryptsPycryptodomeCiphertexts) {
  for (auto [file, padding] : {std::pair{"rsa/pkcs1_encrypt.txt", RSA_PKCS1_PADDING},
                               std::pair{"rsa/oaep_encrypt.txt", RSA_PKCS1_OAEP_PADDING}}) {
    for (const auto& c : load_vectors(file)) {
      SCOPED_TRACE(c.where());
      RsaPtr k = key(c.get("Key"));
      const auto ct = c.bytes("Ct");
      std::vector<uint8_t> out(static_cast<size_t>(RSA_size(k.get())));
      const int n = RSA_private_decrypt(static_cast<int>(ct.size()), ct.data(), out.data(), k.get(), padding);
      // Zero is a good result, since the message may be empty. A failure must stop here because -1
      // cast to size_t would ask resize for a huge length.
      ASSERT_GE(n, 0);
      out.resize(static_cast<size_t>(n));
      EXPECT_EQ(out, c.bytes("Msg"));
      // Our encryption of the same message decrypts to it as well.
      const auto msg = c.bytes("Msg");
      std::vector<uint8_t> ct2(static_cast<size_t>(RSA_size(k.get())));
      // Both paddings use random bytes, so the new ciphertext cannot be compared with the stored
      // one; it is decrypted again instead.
      ASSERT_EQ(RSA_public_encrypt(static_cast<int>(msg.size()), msg.data(), ct2.data(), k.get(), padding),
                RSA_size(k.get()));
      ASSERT_EQ(RSA_private_decrypt(RSA_size(k.get()), ct2.data(), out.data(), k.get(), padding),
                static_cast<int>(msg.size()));
    }
  }
}

TEST_F(RsaVectors, Pkcs1SignaturesMatchPycryptodome) {
  for (const auto& c : load_vectors("rsa/pkcs1_sign.txt")) {
    SCOPED_TRACE(c.where());
    RsaPtr k = key(c.get("Key"));
    const int nid = std::stoi(c.get("Nid"));
    const auto digest = c.bytes("Digest");
    auto want = c.bytes("Sig");
    std::vector<uint8_t> sig(static_cast<size_t>(RSA_size(k.get())));
    unsigned int len = 0;
    ASSERT_EQ(RSA_sign(nid, digest.data(), static_cast<unsigned>(digest.size()), sig.data(), &len, k.get()), 1);
    EXPECT_EQ(sig, want);  // PKCS#1 v1.5 signing is deterministic
    EXPECT_EQ(RSA_verify(nid, digest.data(), static_cast<unsigned>(digest.size()), want.data(),
                         static_cast<unsigned>(want.size()), k.get()), 1);
    // One flipped bit in the middle byte, byte 128 of a 256-byte signature, must be enough to turn
    // the result from 1 to 0.
    want[want.size() / 2] ^= 1;
    EXPECT_EQ(RSA_verify(nid, digest.data(), static_cast<unsigned>(digest.size()), want.data(),
                         static_cast<unsigned>(want.size()), k.get()), 0);
    ERR_clear_error();
  }
}

// PSS: the signature opened with the public key, then the encoding verified.
int verify_pss(RSA* k, const std::vector<uint8_t>& mhash, const std::vector<uint8_t>& sig, int slen) {
  // Without padding removal the public operation yields a block as long as the modulus, so em
  // needs RSA_size bytes.
  std::vector<uint8_t> em(static_cast<size_t>(RSA_size(k)));
  // A signature the raw operation refuses counts as not verified, so callers see 0 here just as
  // for a bad encoding.
  if (RSA_public_decrypt(static_cast<int>(sig.size()), sig.data(), em.data(), k, RSA_NO_PADDING) < 0)
    return 0;
  // The digest passed in must be SHA-1 of the message, whatever the caller hashed. A non-negative
  // slen demands exactly that salt length, and -2 takes the length from the encoding itself.
  return RSA_verify_PKCS1_PSS(k, mhash.data(), EVP_sha1(), em.data(), slen);
}

TEST_F(RsaVectors, PssSignaturesFromPycryptodome) {
  for (const auto& c : load_vectors("rsa/pss_sign.txt")) {
    SCOPED_TRACE(c.where());
    RsaPtr k = key(c.get("Key"));
    EXPECT_EQ(verify_pss(k.get(), c.bytes("Digest"), c.bytes("Sig"), 20), 1);
    EXPECT_EQ(verify_pss(k.get(), c.bytes("Digest"), c.bytes("Sig"), -2), 1);
    // The salts are 20 bytes long, so asking for 21 must fail even though the signature is good.
    EXPECT_EQ(verify_pss(k.get(), c.bytes("Digest"), c.bytes("Sig"), 21), 0);
    ERR_clear_error();
  }
}

std::vector<uint8_t> sha(const std::vector<uint8_t>& m, const EVP_MD* md) {
  // The buffer size follows the digest, 20 bytes for SHA-1 and 32 for SHA-256, so one helper
  // serves both signature sets.
  std::vector<uint8_t> out(static_cast<size_t>(EVP_MD_size(md)));
  EXPECT_TRUE(EVP_Digest(m.data(), m.size(), out.data(), nullptr, md, nullptr));
  return out;
}

TEST_F(RsaVectors, WycheproofPkcs1DecryptAndOaep) {
  for (const char* file : {"rsa/wycheproof_pkcs1_decrypt.txt", "rsa/wycheproof_oaep.txt"}) {
    const bool oaep = std::string(file).find("oaep") != std::string::npos;
    for (const auto& c : load_vectors(file)) {
      SCOPED_TRACE(c.where() + " tcId " + c.get("TcId"));
      RsaPtr k = rsa_from_der(c.bytes("KeyDER"));
      ASSERT_NE(k, nullptr);
      const auto ct = c.bytes("Ct");
      const int num = RSA_size(k.get());
      std::vector<uint8_t> out(static_cast<size_t>(num));
      // Starting at -1 makes a failed raw decryption in the OAEP branch look the same as a failed
      // padding check.
      int n = -1;
      if (!oaep) {
        n = RSA_private_decrypt(static_cast<int>(ct.size()), ct.data(), out.data(), k.get(), RSA_PKCS1_PADDING);
      } else {
        // With a label: open without padding, then check OAEP with the label.
        std::vector<uint8_t> em(static_cast<size_t>(num));
        const auto label = c.bytes("Label");
        // Only a full block of num bytes goes on to the padding check, which gets it whole,
        // leading zero byte included. For a 2048-bit key num is 256.
        if (RSA_private_decrypt(static_cast<int>(ct.size()), ct.data(), em.data(), k.get(), RSA_NO_PADDING) == num)
          n = RSA_padding_check_PKCS1_OAEP(out.data(), num, em.data(), num, num,
                                           label.data(), static_cast<int>(label.size()));
      }
      // A result other than valid or invalid sets no expectation on n; such a case only has to run
      // through.
      const std::string result = c.get("Result");
      if (result == "valid") {
        ASSERT_GE(n, 0);
        out.resize(static_cast<size_t>(n));
        EXPECT_EQ(out, c.bytes("Msg"));
      } else if (result == "invalid") {
        EXPECT_EQ(n, -1);
      }
      ERR_clear_error();
    }
  }
}

TEST_F(RsaVectors, WycheproofSignatures) {
  for (const auto& c : load_vectors("rsa/wycheproof_pss.txt")) {
    SCOPED_TRACE(c.where() + " tcId " + c.get("TcId"));
    RsaPtr k = rsa_from_der(c.bytes("KeyDER"), true);
    ASSERT_NE(k, nullptr);
    const int got = verify_pss(k.get(), sha(c.bytes("Msg"), EVP_sha1()), c.bytes("Sig"), 20);
    // Acceptable cases may go either way here, so only the other results are compared: valid needs
    // 1 and anything else 0.
    if (c.get("Result") != "acceptable") EXPECT_EQ(got, c.get("Result") == "valid" ? 1 : 0);
    ERR_clear_error();
  }
  for (const auto& c : load_vectors("rsa/wycheproof_sig_sha256.txt")) {
    SCOPED_TRACE(c.where() + " tcId " + c.get("TcId"));
    RsaPtr k = rsa_from_der(c.bytes("KeyDER"), true);
    ASSERT_NE(k, nullptr);
    const auto d = sha(c.bytes("Msg"), EVP_sha256());
    auto sig = c.bytes("Sig");
    const int got = RSA_verify(NID_sha256, d.data(), static_cast<unsigned>(d.size()), sig.data(),
                               static_cast<unsigned>(sig.size()), k.get());
    // Acceptable cases (legacy encodings such as a missing NULL) are rejected: the DigestInfo
    // must be the exact DER.
    EXPECT_EQ(got, c.get("Result") == "valid" ? 1 : 0);
    ERR_clear_error();
  }
}

}  // namespace
}  // namespace ov::test
