// tests/pem/pem_keys_test.cpp: the PEM forms of keys on pycryptodome's files: each is read with
// its typed reader (and the any-private-key reader) and written again byte for byte.
#include <gtest/gtest.h>

#include <orvane/bio.h>
#include <orvane/bn.h>
#include <orvane/dh.h>
#include <orvane/err.h>
#include <orvane/evp.h>
#include <orvane/pem.h>

#include <string>
#include <vector>

#include "tests/evp/pkey_helpers.h"
#include "tests/support/err_queue.h"

namespace ov::test {
namespace {

class PemKeysTest : public ErrQueueTest {};

BioPtr mem_of(const std::string& s) {
  return BioPtr(BIO_new_mem_buf(const_cast<char*>(s.data()), static_cast<int>(s.size())));
}

std::string contents(BIO* b) {
  char* p = nullptr;
  const long n = BIO_get_mem_data(b, &p);
  return std::string(p, static_cast<size_t>(n));
}

// Reads `file` with read, writes the result with write, and compares with the file.
template <typename T, typename Read, typename Write, typename Free>
void round_trip(const char* file, Read read, Write write, Free free_fn) {
  SCOPED_TRACE(file);
  const std::string pem = pkey_fixture(file);
  BioPtr in = mem_of(pem);
  T* obj = read(in.get());
  ASSERT_NE(obj, nullptr);
  BioPtr out(BIO_new(BIO_s_mem()));
  EXPECT_EQ(write(out.get(), obj), 1);
  // pycryptodome leaves out the newline after the END line; we always write it.
  EXPECT_EQ(contents(out.get()), pem.back() == '\n' ? pem : pem + "\n");
  free_fn(obj);
}

TEST_F(PemKeysTest, PycryptodomeFilesReadAndWriteBack) {
  auto rsa_read = [](BIO* b) { return PEM_read_bio_RSAPrivateKey(b, nullptr, nullptr, nullptr); };
  auto rsa_write = [](BIO* b, RSA* r) {
    return PEM_write_bio_RSAPrivateKey(b, r, nullptr, nullptr, 0, nullptr, nullptr);
  };
  round_trip<RSA>("rsa_pkcs1.pem", rsa_read, rsa_write, RSA_free);
  auto dsa_read = [](BIO* b) { return PEM_read_bio_DSAPrivateKey(b, nullptr, nullptr, nullptr); };
  auto dsa_write = [](BIO* b, DSA* d) {
    return PEM_write_bio_DSAPrivateKey(b, d, nullptr, nullptr, 0, nullptr, nullptr);
  };
  round_trip<DSA>("dsa_priv.pem", dsa_read, dsa_write, DSA_free);

  auto any_read = [](BIO* b) { return PEM_read_bio_PrivateKey(b, nullptr, nullptr, nullptr); };
  auto any_write = [](BIO* b, EVP_PKEY* k) {
    return PEM_write_bio_PrivateKey(b, k, nullptr, nullptr, 0, nullptr, nullptr);
  };
  auto p8_write = [](BIO* b, EVP_PKEY* k) {
    return PEM_write_bio_PKCS8PrivateKey(b, k, nullptr, nullptr, 0, nullptr, nullptr);
  };
  round_trip<EVP_PKEY>("rsa_pkcs1.pem", any_read, any_write, EVP_PKEY_free);
  round_trip<EVP_PKEY>("dsa_priv.pem", any_read, any_write, EVP_PKEY_free);
  round_trip<EVP_PKEY>("rsa_pkcs8.pem", any_read, p8_write, EVP_PKEY_free);
  round_trip<EVP_PKEY>("dsa_pkcs8.pem", any_read, p8_write, EVP_PKEY_free);

  auto pub_read = [](BIO* b) { return PEM_read_bio_PUBKEY(b, nullptr, nullptr, nullptr); };
  round_trip<EVP_PKEY>("rsa_spki.pem", pub_read, PEM_write_bio_PUBKEY, EVP_PKEY_free);
  round_trip<EVP_PKEY>("dsa_spki.pem", pub_read, PEM_write_bio_PUBKEY, EVP_PKEY_free);
  round_trip<RSA>("rsa_spki.pem",
                  [](BIO* b) { return PEM_read_bio_RSA_PUBKEY(b, nullptr, nullptr, nullptr); },
                  PEM_write_bio_RSA_PUBKEY, RSA_free);
  round_trip<DSA>("dsa_spki.pem",
                  [](BIO* b) { return PEM_read_bio_DSA_PUBKEY(b, nullptr, nullptr, nullptr); },
                  PEM_write_bio_DSA_PUBKEY, DSA_free);
  round_trip<PKCS8_PRIV_KEY_INFO>(
      "rsa_pkcs8.pem",
      [](BIO* b) { return PEM_read_bio_PKCS8_PRIV_KEY_INFO(b, nullptr, nullptr, nullptr); },
      PEM_write_bio_PKCS8_PRIV_KEY_INFO, PKCS8_PRIV_KEY_INFO_free);
}

TEST_F(PemKeysTest, DerPkcs8AndParameterBlocks) {
  PkeyPtr rsa(wrap_rsa(fixture_rsa()));
  BioPtr out(BIO_new(BIO_s_mem()));
  ASSERT_EQ(i2d_PKCS8PrivateKey_bio(out.get(), rsa.get(), nullptr, nullptr, 0, nullptr, nullptr),
            1);
  EXPECT_EQ(contents(out.get()), pkey_fixture("rsa_pkcs8.der"));
  EXPECT_EQ(i2d_PKCS8PrivateKey_bio(out.get(), rsa.get(), EVP_des_ede3_cbc(), nullptr, 0, nullptr,
                                    nullptr),
            0);
  ERR_clear_error();

  // Parameters written and read back; an RSA public block too.
  DsaPtr dsa(fixture_dsa());
  BioPtr b(BIO_new(BIO_s_mem()));
  ASSERT_EQ(PEM_write_bio_DSAparams(b.get(), dsa.get()), 1);
  DhPtr dh(DH_new());
  dh->p = BN_dup(dsa->p);
  dh->g = BN_dup(dsa->g);
  ASSERT_EQ(PEM_write_bio_DHparams(b.get(), dh.get()), 1);
  RsaPtr r(fixture_rsa());
  ASSERT_EQ(PEM_write_bio_RSAPublicKey(b.get(), r.get()), 1);
  DsaPtr params(PEM_read_bio_DSAparams(b.get(), nullptr, nullptr, nullptr));
  ASSERT_TRUE(params);
  EXPECT_EQ(BN_cmp(params->q, dsa->q), 0);
  EXPECT_EQ(params->priv_key, nullptr);
  DhPtr dh2(PEM_read_bio_DHparams(b.get(), nullptr, nullptr, nullptr));
  ASSERT_TRUE(dh2);
  EXPECT_EQ(BN_cmp(dh2->p, dsa->p), 0);
  RsaPtr pub(PEM_read_bio_RSAPublicKey(b.get(), nullptr, nullptr, nullptr));
  ASSERT_TRUE(pub);
  EXPECT_EQ(der_of(pub.get(), i2d_RSAPublicKey), pkey_fixture_bytes("rsa_pub_pkcs1.der"));
}

TEST_F(PemKeysTest, PrivateKeyReaderRefusals) {
  // A public-key block is no private key; a typed reader refuses another key type; an
  // encrypted PKCS#8 block is not read yet; a damaged body reports the decoder.
  const struct {
    std::string text;
    bool rsa_only;
  } rows[] = {
      {pkey_fixture("rsa_spki.pem"), false},
      {pkey_fixture("dsa_priv.pem"), true},
      {"-----BEGIN ENCRYPTED PRIVATE KEY-----\nMAA=\n-----END ENCRYPTED PRIVATE KEY-----\n", false},
      {"-----BEGIN RSA PRIVATE KEY-----\nMAMCAQA=\n-----END RSA PRIVATE KEY-----\n", false},
      {"-----BEGIN PRIVATE KEY-----\nMAMCAQA=\n-----END PRIVATE KEY-----\n", false},
  };
  for (const auto& r : rows) {
    BioPtr in = mem_of(r.text);
    if (r.rsa_only)
      EXPECT_EQ(PEM_read_bio_RSAPrivateKey(in.get(), nullptr, nullptr, nullptr), nullptr);
    else
      EXPECT_EQ(PEM_read_bio_PrivateKey(in.get(), nullptr, nullptr, nullptr), nullptr);
    EXPECT_NE(ERR_peek_error(), 0u) << r.text;
    ERR_clear_error();
  }
}

std::vector<unsigned char> unbase64(const unsigned char* text, int len) {
  std::vector<unsigned char> out(static_cast<size_t>(len) + 4);
  int n = EVP_DecodeBlock(out.data(), text, len);
  // EVP_DecodeBlock counts the bytes that '=' padding stands for.
  for (int i = len - 1; i >= 0 && text[i] == '='; --i) --n;
  out.resize(static_cast<size_t>(n > 0 ? n : 0));
  return out;
}

TEST_F(PemKeysTest, SignatureAndSealedOutputInBase64) {
  PkeyPtr rsa(wrap_rsa(fixture_rsa()));
  const std::string msg = pkey_fixture("msg.bin");
  const auto* m = reinterpret_cast<const unsigned char*>(msg.data());

  EVP_MD_CTX ctx;
  EVP_MD_CTX_init(&ctx);
  ASSERT_TRUE(PEM_SignInit(&ctx, EVP_sha1()));
  ASSERT_TRUE(PEM_SignUpdate(&ctx, m, static_cast<unsigned>(msg.size())));
  unsigned char sig[512];
  unsigned int siglen = 0;
  ASSERT_EQ(PEM_SignFinal(&ctx, sig, &siglen, rsa.get()), 1);
  EVP_MD_CTX_cleanup(&ctx);
  // pycryptodome's PKCS#1 v1.5 signature, in base64.
  EXPECT_EQ(unbase64(sig, static_cast<int>(siglen)), pkey_fixture_bytes("rsa_sha1.sig"));

  PEM_SEAL_STATE seal;
  unsigned char ekbuf[512];
  unsigned char* ek[1] = {ekbuf};
  int ekl[1] = {0};
  unsigned char iv[EVP_MAX_IV_LENGTH];
  EVP_PKEY* keys[1] = {rsa.get()};
  ASSERT_EQ(PEM_SealInit(&seal, EVP_des_ede3_cbc(), EVP_sha1(), ek, ekl, iv, keys, 1), 1);
  EXPECT_EQ(ekl[0], 172);  // 128 bytes in base64
  std::vector<unsigned char> out(4096);
  int n = 0;
  int tail = 0;
  PEM_SealUpdate(&seal, out.data(), &n, m, static_cast<int>(msg.size()));
  int sealsig = 0;
  ASSERT_EQ(PEM_SealFinal(&seal, sig, &sealsig, out.data() + n, &tail, rsa.get()), 1);
  out.resize(static_cast<size_t>(n + tail));

  // Open it with the ordinary envelope functions and check the signature.
  std::string b64(out.begin(), out.end());
  std::erase(b64, '\n');
  const auto ct = unbase64(reinterpret_cast<const unsigned char*>(b64.data()),
                           static_cast<int>(b64.size()));
  const auto key = unbase64(ekbuf, ekl[0]);
  EVP_CIPHER_CTX c;
  EVP_CIPHER_CTX_init(&c);
  ASSERT_EQ(EVP_OpenInit(&c, EVP_des_ede3_cbc(), key.data(), static_cast<int>(key.size()), iv,
                         rsa.get()),
            1);
  std::vector<unsigned char> pt(ct.size() + 16);
  ASSERT_TRUE(EVP_OpenUpdate(&c, pt.data(), &n, ct.data(), static_cast<int>(ct.size())));
  ASSERT_EQ(EVP_OpenFinal(&c, pt.data() + n, &tail), 1);
  pt.resize(static_cast<size_t>(n + tail));
  EXPECT_EQ(std::string(pt.begin(), pt.end()), msg);
  EVP_CIPHER_CTX_cleanup(&c);
  EXPECT_EQ(unbase64(sig, sealsig), pkey_fixture_bytes("rsa_sha1.sig"));

  PkeyPtr dsa(wrap_dsa(fixture_dsa()));
  EVP_PKEY* bad[1] = {dsa.get()};
  EXPECT_EQ(PEM_SealInit(&seal, EVP_des_ede3_cbc(), EVP_sha1(), ek, ekl, iv, bad, 1), -1);
  expect_error(ERR_LIB_PEM, PEM_F_PEM_SEALINIT, PEM_R_PUBLIC_KEY_NO_RSA);
}

}  // namespace
}  // namespace ov::test
