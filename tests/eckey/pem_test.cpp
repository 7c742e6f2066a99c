// tests/eckey/pem_test.cpp: EC keys, public keys and parameters in PEM; EC and DSA keys in the
// type-dispatching private-key codecs and in the mixed-file reader and writer, on certtool's,
// pycryptodome's and Go's files; what we write read back by certtool and pycryptodome.
#include <gtest/gtest.h>

#include <cstring>

#include <orvane/err.h>
#include <orvane/evp.h>
#include <orvane/objects.h>
#include <orvane/pem.h>
#include <orvane/x509.h>

#include "tests/eckey/eckey_helpers.h"
#include "tests/support/err_queue.h"
#include "tests/support/temp_file.h"

namespace ov::test {
namespace {

class EcPemTest : public ErrQueueTest {
 protected:
  static void SetUpTestSuite() {
    ErrQueueTest::SetUpTestSuite();
    Orvane_add_all_ciphers();
    Orvane_add_all_digests();
  }
};

void info_free(void* p) { X509_INFO_free(static_cast<X509_INFO*>(p)); }

// The body lines of the first PEM block of s (after its headers, before the END line).
std::string pem_body(const std::string& s) {
  size_t at = s.find("-----\n") + 6;
  const size_t blank = s.find("\n\n", at);
  const size_t end = s.find("-----END", at);
  if (blank != std::string::npos && blank < end) at = blank + 2;
  return s.substr(at, end - at);
}

TEST_F(EcPemTest, PrivateKeyReadersTakeCerttoolsKey) {
  EcPtr ref(fixture_ec());
  const std::string text = eckey_fixture("ec256.pem");
  BioPtr in(mem_bio(text));
  EcPtr ec(PEM_read_bio_ECPrivateKey(in.get(), nullptr, nullptr, nullptr));
  ASSERT_TRUE(ec);
  EXPECT_EQ(BN_cmp(EC_KEY_get0_private_key(ec.get()), EC_KEY_get0_private_key(ref.get())), 0);
  in.reset(mem_bio(text));
  PkeyPtr pk(PEM_read_bio_PrivateKey(in.get(), nullptr, nullptr, nullptr));
  ASSERT_TRUE(pk);
  EXPECT_EQ(pk->type, EVP_PKEY_EC);
  // An EC key is not an RSA key.
  in.reset(mem_bio(text));
  EXPECT_EQ(PEM_read_bio_RSAPrivateKey(in.get(), nullptr, nullptr, nullptr), nullptr);
  expect_error(ERR_LIB_EVP, EVP_F_EVP_PKEY_GET1_RSA, EVP_R_EXPECTING_AN_RSA_KEY);

  // Written under its own name by both writers, and read back.
  for (int typed = 0; typed < 2; ++typed) {
    BioPtr out(BIO_new(BIO_s_mem()));
    ASSERT_EQ(typed ? PEM_write_bio_ECPrivateKey(out.get(), ec.get(), nullptr, nullptr, 0,
                                                 nullptr, nullptr)
                    : PEM_write_bio_PrivateKey(out.get(), pk.get(), nullptr, nullptr, 0,
                                               nullptr, nullptr),
              1);
    const std::string ours = bio_text(out.get());
    EXPECT_EQ(ours.rfind("-----BEGIN EC PRIVATE KEY-----\n", 0), 0u);
    in.reset(mem_bio(ours));
    PkeyPtr back(PEM_read_bio_PrivateKey(in.get(), nullptr, nullptr, nullptr));
    ASSERT_TRUE(back);
    EXPECT_EQ(EVP_PKEY_cmp(back.get(), pk.get()), 1);
  }
}

TEST_F(EcPemTest, PublicKeyAndParameterBlocks) {
  EcPtr ref(fixture_ec());
  // certtool's PUBLIC KEY block is what we write, and it reads as an EC key.
  BioPtr out(BIO_new(BIO_s_mem()));
  ASSERT_EQ(PEM_write_bio_EC_PUBKEY(out.get(), ref.get()), 1);
  EXPECT_EQ(bio_text(out.get()), eckey_fixture("ec_spki.pem"));
  BioPtr in(mem_bio(eckey_fixture("ec_spki.pem")));
  EcPtr pub(PEM_read_bio_EC_PUBKEY(in.get(), nullptr, nullptr, nullptr));
  ASSERT_TRUE(pub);
  EXPECT_EQ(EC_POINT_cmp(EC_KEY_get0_group(ref.get()), EC_KEY_get0_public_key(pub.get()),
                         EC_KEY_get0_public_key(ref.get()), nullptr),
            0);
  in.reset(mem_bio(eckey_fixture("ec_spki.pem")));
  PkeyPtr any(PEM_read_bio_PUBKEY(in.get(), nullptr, nullptr, nullptr));
  ASSERT_TRUE(any);
  EXPECT_EQ(any->type, EVP_PKEY_EC);

  // The named curve as parameters: the OID 1.2.840.10045.3.1.7, DER 06 08 2a 86 48 ce 3d 03 01 07.
  const std::string named =
      "-----BEGIN EC PARAMETERS-----\nBggqhkjOPQMBBw==\n-----END EC PARAMETERS-----\n";
  out.reset(BIO_new(BIO_s_mem()));
  ASSERT_EQ(PEM_write_bio_ECPKParameters(out.get(), EC_KEY_get0_group(ref.get())), 1);
  EXPECT_EQ(bio_text(out.get()), named);
  in.reset(mem_bio(named));
  EC_GROUP* g = PEM_read_bio_ECPKParameters(in.get(), nullptr, nullptr, nullptr);
  ASSERT_NE(g, nullptr);
  EXPECT_EQ(EC_GROUP_get_curve_name(g), NID_X9_62_prime256v1);
  EC_GROUP_free(g);
}

TEST_F(EcPemTest, TraditionalEncryptedKeys) {
  // Go's AES-128 "EC PRIVATE KEY" block: the right pass phrase reads it, a wrong one fails.
  const std::string go = eckey_fixture("go_ec_aes128.pem");
  BioPtr in(mem_bio(go));
  PkeyPtr k(PEM_read_bio_PrivateKey(in.get(), nullptr, nullptr, const_cast<char*>("go pass")));
  ASSERT_TRUE(k);
  PkeyPtr ref(wrap_ec(fixture_ec()));
  EXPECT_EQ(EVP_PKEY_cmp(k.get(), ref.get()), 1);
  in.reset(mem_bio(go));
  EXPECT_EQ(PEM_read_bio_PrivateKey(in.get(), nullptr, nullptr, const_cast<char*>("go pasS")),
            nullptr);
  EXPECT_NE(last_reason(), 0);

  // Ours under DES-EDE3 reads back.
  BioPtr out(BIO_new(BIO_s_mem()));
  unsigned char pass[] = "our pass";
  ASSERT_EQ(PEM_write_bio_ECPrivateKey(out.get(), ref->pkey.ec, EVP_des_ede3_cbc(), pass, 8,
                                       nullptr, nullptr),
            1);
  const std::string ours = bio_text(out.get());
  EXPECT_NE(ours.find("DEK-Info: DES-EDE3-CBC,"), std::string::npos);
  in.reset(mem_bio(ours));
  EcPtr back(PEM_read_bio_ECPrivateKey(in.get(), nullptr, nullptr, const_cast<char*>("our pass")));
  ASSERT_TRUE(back);
}

TEST_F(EcPemTest, MixedFileDecodesKeysAndKeepsEncryptedOnesWithTheirName) {
  const std::string ec = eckey_fixture("ec256.pem");
  const std::string go = eckey_fixture("go_ec_aes128.pem");
  // pycryptodome ends its file without a line feed; our writer ends every line with one.
  const std::string dsa = read_file(std::string(OV_TEST_DATA) + "/pkey/dsa_priv.pem") + "\n";
  BioPtr in(mem_bio(ec + go + dsa));
  PTR_STACK* sk = PEM_X509_INFO_read_bio(
      in.get(), nullptr,
      [](char*, int, int, void*) {
        ADD_FAILURE() << "pass phrase asked for";
        return -1;
      },
      nullptr);
  ASSERT_NE(sk, nullptr);
  ASSERT_EQ(sk_num(sk), 3);
  auto* g0 = static_cast<X509_INFO*>(sk_value(sk, 0));
  auto* g1 = static_cast<X509_INFO*>(sk_value(sk, 1));
  auto* g2 = static_cast<X509_INFO*>(sk_value(sk, 2));
  PkeyPtr ref(wrap_ec(fixture_ec()));
  ASSERT_NE(g0->x_pkey->dec_pkey, nullptr);
  EXPECT_EQ(EVP_PKEY_cmp(g0->x_pkey->dec_pkey, ref.get()), 1);
  // Still encrypted: no key yet, the body kept.
  EXPECT_EQ(g1->x_pkey->dec_pkey, nullptr);
  ASSERT_NE(g1->enc_data, nullptr);
  EXPECT_EQ(OBJ_obj2nid(g1->x_pkey->enc_algor->algorithm), NID_X9_62_id_ecPublicKey);
  ASSERT_NE(g2->x_pkey->dec_pkey, nullptr);
  EXPECT_EQ(g2->x_pkey->dec_pkey->type, EVP_PKEY_DSA);

  // Each key is written back under its own name: the decoded ones as they were read, the
  // encrypted one with its body unchanged.
  const struct {
    X509_INFO* g;
    const std::string& text;
  } rows[] = {{g0, ec}, {g1, go}, {g2, dsa}};
  for (const auto& r : rows) {
    BioPtr out(BIO_new(BIO_s_mem()));
    ASSERT_EQ(PEM_X509_INFO_write_bio(out.get(), r.g, nullptr, nullptr, 0, nullptr, nullptr), 1);
    const std::string got = bio_text(out.get());
    EXPECT_EQ(got.substr(0, got.find('\n')), r.text.substr(0, r.text.find('\n')));
    EXPECT_EQ(pem_body(got), pem_body(r.text));
    if (r.g == g1) {
      // The rebuilt headers read: the pass phrase opens what was written.
      in.reset(mem_bio(got));
      PkeyPtr k(PEM_read_bio_PrivateKey(in.get(), nullptr, nullptr, const_cast<char*>("go pass")));
      ASSERT_TRUE(k);
      EXPECT_EQ(EVP_PKEY_cmp(k.get(), ref.get()), 1);
    } else {
      EXPECT_EQ(got, r.text);
    }
  }
  sk_pop_free(sk, info_free);

  // A group holding only a key of the caller's is written from the key, under its name.
  X509_INFO* own = X509_INFO_new();
  own->x_pkey = X509_PKEY_new();
  own->x_pkey->dec_pkey = wrap_ec(fixture_ec());
  BioPtr out(BIO_new(BIO_s_mem()));
  ASSERT_EQ(PEM_X509_INFO_write_bio(out.get(), own, nullptr, nullptr, 0, nullptr, nullptr), 1);
  EXPECT_EQ(bio_text(out.get()).rfind("-----BEGIN EC PRIVATE KEY-----\n", 0), 0u);
  X509_INFO_free(own);
}

TEST_F(EcPemTest, MixedFileRefusesAKeyBodyOfAnotherType) {
  // A DSA body under the EC name fails the whole read with the decoder's error.
  std::string dsa = read_file(std::string(OV_TEST_DATA) + "/pkey/dsa_priv.pem");
  for (size_t at = 0; (at = dsa.find("DSA PRIVATE", at)) != std::string::npos;)
    dsa.replace(at, 3, "EC");
  BioPtr in(mem_bio(dsa));
  EXPECT_EQ(PEM_X509_INFO_read_bio(in.get(), nullptr, nullptr, nullptr), nullptr);
  const unsigned long last = ERR_peek_last_error();
  EXPECT_EQ(ERR_GET_FUNC(last), PEM_F_PEM_X509_INFO_READ_BIO);
  EXPECT_EQ(ERR_GET_REASON(last), ERR_R_ASN1_LIB);
  ERR_clear_error();
}

// Our files read by certtool and pycryptodome: the plain key, the traditional encrypted one
// and the public key.
TEST_F(EcPemTest, OurFilesReadByPeersInterop) {
  OV_REQUIRE_TOOL("certtool");
  EcPtr ec(fixture_ec());
  BioPtr out(BIO_new(BIO_s_mem()));
  ASSERT_EQ(PEM_write_bio_ECPrivateKey(out.get(), ec.get(), nullptr, nullptr, 0, nullptr, nullptr),
            1);
  TempFile plain(bio_text(out.get()));
  out.reset(BIO_new(BIO_s_mem()));
  unsigned char pass[] = "peer pass";
  ASSERT_EQ(PEM_write_bio_ECPrivateKey(out.get(), ec.get(), EVP_aes_128_cbc(), pass, 9, nullptr,
                                       nullptr),
            1);
  TempFile enc(bio_text(out.get()));
  out.reset(BIO_new(BIO_s_mem()));
  ASSERT_EQ(PEM_write_bio_EC_PUBKEY(out.get(), ec.get()), 1);
  TempFile pub(bio_text(out.get()));
  std::string text;
  ASSERT_EQ(run_command("certtool -k --infile " + plain.path() + " 2>&1", &text), 0) << text;
  EXPECT_NE(text.find("EC/ECDSA"), std::string::npos);
  text.clear();
  ASSERT_EQ(run_command("certtool --pubkey-info --infile " + pub.path() + " 2>&1", &text), 0)
      << text;
  const std::string py =
      "/usr/bin/python3 -c 'import sys\nfrom Cryptodome.PublicKey import ECC\n"
      "a = ECC.import_key(open(sys.argv[1]).read())\n"
      "b = ECC.import_key(open(sys.argv[2]).read(), passphrase=\"peer pass\")\n"
      "c = ECC.import_key(open(sys.argv[3]).read())\n"
      "assert a == b and a.public_key() == c\nprint(\"ok\")' ";
  text.clear();
  EXPECT_EQ(run_command(py + plain.path() + " " + enc.path() + " " + pub.path() + " 2>&1", &text),
            0)
      << text;
  EXPECT_EQ(text, "ok\n");
}

}  // namespace
}  // namespace ov::test
