// tests/x509/sign_test.cpp: signing and verifying certificates, CRLs, requests and signed
// public keys; the algorithm fields signing writes; the verification rules (inner and outer
// algorithm equal, whole-byte signatures, the received bytes) on fixtures pycryptodome signed
// (tests/data/x509/sig/make_fixtures.py) and on certtool's fixtures.
#include <gtest/gtest.h>

#include <orvane/bio.h>
#include <orvane/err.h>
#include <orvane/evp.h>
#include <orvane/obj_mac.h>
#include <orvane/objects.h>
#include <orvane/x509.h>

#include "tests/x509/sign_util.h"

namespace ov::test {
namespace {

class X509Sign : public ::testing::Test {
 protected:
  void SetUp() override {
    Orvane_add_all_digests();
    rsa_ = load_key("pkey/rsa_pkcs1.der");
    dsa_ = load_key("pkey/dsa_priv.der");
    ec_ = load_key("eckey/ec256.der");
    ASSERT_NE(rsa_, nullptr);
    ASSERT_NE(dsa_, nullptr);
    ASSERT_NE(ec_, nullptr);
  }
  void TearDown() override {
    EVP_PKEY_free(rsa_);
    EVP_PKEY_free(dsa_);
    EVP_PKEY_free(ec_);
  }

 public:
  EVP_PKEY* rsa_ = nullptr;
  EVP_PKEY* dsa_ = nullptr;
  EVP_PKEY* ec_ = nullptr;
};

std::vector<uint8_t> alg_der(X509_ALGOR* a) { return der_bytes(a, i2d_X509_ALGOR); }

// A certificate or request made from a private key holds that key: the texts show only the
// public parts (the key is decoded from the record's encoding for printing).
TEST_F(X509Sign, TextShowsNoPrivatePartsOfTheKeyItWasMadeWith) {
  const char* kPrivate[] = {"privateExponent", "prime1", "coefficient", "priv:", "Private-Key"};
  const std::pair<EVP_PKEY* X509Sign::*, const EVP_MD* (*)()> keys[] = {
      {&X509Sign::rsa_, EVP_sha1}, {&X509Sign::dsa_, EVP_dss1}, {&X509Sign::ec_, EVP_ecdsa}};
  for (const auto& [k, md] : keys) {
    EVP_PKEY* key = this->*k;
    X509* x = make_signed_cert("printed", "printed", 1, key, key, md(), true);
    X509_REQ* r = make_signed_req("printed", key, md());
    ASSERT_TRUE(x != nullptr && r != nullptr);
    BIO* b = BIO_new(BIO_s_mem());
    ASSERT_EQ(X509_print(b, x), 1);
    ASSERT_EQ(X509_REQ_print(b, r), 1);
    char* text = nullptr;
    const long n = BIO_get_mem_data(b, &text);
    const std::string out(text, static_cast<size_t>(n));
    EXPECT_NE(out.find("Public Key"), std::string::npos) << out;
    for (const char* word : kPrivate)
      EXPECT_EQ(out.find(word), std::string::npos) << word << "\n" << out;
    BIO_free(b);
    X509_free(x);
    X509_REQ_free(r);
  }
}

TEST_F(X509Sign, AlgorithmFieldsAndRoundTrip) {
  struct Case {
    const char* what;
    EVP_PKEY* X509Sign::*key;
    const EVP_MD* (*md)();
    const char* alg_hex;  // the AlgorithmIdentifier both fields get
  };
  const Case cases[] = {
      {"RSA SHA-1", &X509Sign::rsa_, EVP_sha1, "300d06092a864886f70d0101050500"},
      {"RSA SHA-256", &X509Sign::rsa_, EVP_sha256, "300d06092a864886f70d01010b0500"},
      {"DSA SHA-1", &X509Sign::dsa_, EVP_dss1, "300906072a8648ce380403"},
      {"ECDSA SHA-1", &X509Sign::ec_, EVP_ecdsa, "300906072a8648ce3d0401"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    EVP_PKEY* key = this->*c.key;
    X509* x = make_signed_cert("signed", "signed", 1, key, key, c.md(), true);
    ASSERT_NE(x, nullptr);
    EXPECT_EQ(alg_der(x->sig_alg), from_hex(c.alg_hex));
    EXPECT_EQ(alg_der(x->cert_info->signature), from_hex(c.alg_hex));
    EXPECT_EQ(X509_verify(x, key), 1);
    // Signing again leaves the same algorithm encodings.
    ASSERT_GT(X509_sign(x, key, c.md()), 0);
    EXPECT_EQ(alg_der(x->sig_alg), from_hex(c.alg_hex));
    EXPECT_EQ(alg_der(x->cert_info->signature), from_hex(c.alg_hex));
    // Through DER and back.
    X509* y = parse_der(der_bytes(x, i2d_X509), d2i_X509);
    ASSERT_NE(y, nullptr);
    EXPECT_EQ(X509_verify(y, key), 1);
    EXPECT_EQ(X509_verify(y, key == rsa_ ? dsa_ : rsa_), 0);  // another key type
    // A flipped signature bit.
    y->signature->data[y->signature->length / 2] ^= 0x10;
    ERR_clear_error();
    EXPECT_EQ(X509_verify(y, key), 0);
    EXPECT_NE(ERR_get_error(), 0UL);
    X509_free(y);
    X509_free(x);
  }
}

TEST_F(X509Sign, CrlRequestAndSpki) {
  X509_CRL* crl = make_signed_crl("issuer", rsa_, EVP_sha256());
  ASSERT_NE(crl, nullptr);
  EXPECT_EQ(X509_CRL_verify(crl, rsa_), 1);
  X509_CRL* crl2 = parse_der(der_bytes(crl, i2d_X509_CRL), d2i_X509_CRL);
  ASSERT_NE(crl2, nullptr);
  EXPECT_EQ(X509_CRL_verify(crl2, rsa_), 1);
  // The inner and outer algorithms of a CRL must agree too.
  ASN1_OBJECT_free(crl2->sig_alg->algorithm);
  crl2->sig_alg->algorithm = OBJ_nid2obj(NID_sha1WithRSAEncryption);
  ERR_clear_error();
  EXPECT_EQ(X509_CRL_verify(crl2, rsa_), 0);
  EXPECT_EQ(ERR_GET_REASON(ERR_get_error()), X509_R_SIGNATURE_ALGORITHM_MISMATCH);
  X509_CRL_free(crl2);
  X509_CRL_free(crl);

  X509_REQ* req = make_signed_req("requester", dsa_, EVP_dss1());
  ASSERT_NE(req, nullptr);
  X509_REQ* req2 = parse_der(der_bytes(req, i2d_X509_REQ), d2i_X509_REQ);
  ASSERT_NE(req2, nullptr);
  EXPECT_EQ(X509_REQ_verify(req2, dsa_), 1);
  EXPECT_EQ(req2->sig_alg->parameter, nullptr);  // DSA identifiers carry no parameters
  X509_REQ_free(req2);
  X509_REQ_free(req);

  NETSCAPE_SPKI* spki = NETSCAPE_SPKI_new();
  ASSERT_NE(spki, nullptr);
  ASSERT_TRUE(NETSCAPE_SPKI_set_pubkey(spki, rsa_));
  ASSERT_GT(NETSCAPE_SPKI_sign(spki, rsa_, EVP_sha1()), 0);
  NETSCAPE_SPKI* spki2 = parse_der(der_bytes(spki, i2d_NETSCAPE_SPKI), d2i_NETSCAPE_SPKI);
  ASSERT_NE(spki2, nullptr);
  EXPECT_EQ(NETSCAPE_SPKI_verify(spki2, rsa_), 1);
  NETSCAPE_SPKI_free(spki2);
  NETSCAPE_SPKI_free(spki);
}

TEST_F(X509Sign, FailuresLeaveTheSignature) {
  X509* x = make_signed_cert("a", "a", 1, rsa_, rsa_, EVP_sha1(), false);
  ASSERT_NE(x, nullptr);
  const auto before = der_bytes(x->signature, i2d_ASN1_BIT_STRING);
  // A DSA key cannot sign an RSA digest, nor an RSA key a DSA one.
  ERR_clear_error();
  EXPECT_EQ(X509_sign(x, dsa_, EVP_sha1()), 0);
  EXPECT_NE(ERR_get_error(), 0UL);
  EXPECT_EQ(X509_sign(x, rsa_, EVP_dss1()), 0);
  EXPECT_EQ(der_bytes(x->signature, i2d_ASN1_BIT_STRING), before);
  EXPECT_EQ(ASN1_item_sign(X509_CINF_it(), nullptr, nullptr, x->signature, x->cert_info,
                           nullptr, EVP_sha1()),
            0);
  X509_free(x);
}

TEST_F(X509Sign, UnknownDigestAlgorithm) {
  X509* x = make_signed_cert("a", "a", 1, rsa_, rsa_, EVP_sha1(), false);
  ASSERT_NE(x, nullptr);
  // rsaEncryption names no digest.
  ASN1_OBJECT_free(x->sig_alg->algorithm);
  x->sig_alg->algorithm = OBJ_nid2obj(NID_rsaEncryption);
  ERR_clear_error();
  EXPECT_EQ(ASN1_item_verify(X509_CINF_it(), x->sig_alg, x->signature, x->cert_info, rsa_), -1);
  EXPECT_EQ(ERR_GET_REASON(ERR_get_error()), ASN1_R_UNKNOWN_MESSAGE_DIGEST_ALGORITHM);
  X509_free(x);
}

X509* fixture(const char* name) {
  return parse_der(file_vec(std::string("x509/sig/") + name), d2i_X509);
}

TEST_F(X509Sign, VerificationRulesOnSignedFixtures) {
  EVP_PKEY* key = load_key("x509/sig/key.der");
  ASSERT_NE(key, nullptr);
  struct Case {
    const char* file;
    int want;
    unsigned long reason;  // of the first error when want is 0
  };
  const Case cases[] = {
      // BER in the signed part: verified over the bytes received, not a re-encoding.
      {"ber_ok.der", 1, 0},
      {"alg_mismatch.der", 0, X509_R_SIGNATURE_ALGORITHM_MISMATCH},
      {"param_mismatch.der", 0, X509_R_SIGNATURE_ALGORITHM_MISMATCH},
      {"unused_bits.der", 0, ASN1_R_INVALID_BIT_STRING_BITS_LEFT},
      {"unused_bits_control.der", 1, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.file);
    X509* x = fixture(c.file);
    ASSERT_NE(x, nullptr);
    ERR_clear_error();
    EXPECT_EQ(X509_verify(x, key), c.want);
    if (c.want == 0) EXPECT_EQ(ERR_GET_REASON(ERR_peek_error()), c.reason);
    X509_free(x);
  }
  // The BER certificate re-encodes to its received bytes until it is changed; after signing
  // anew it is DER and still verifies.
  X509* x = fixture("ber_ok.der");
  const std::string raw = read_file(data_path("x509/sig/ber_ok.der"));
  EXPECT_EQ(der_bytes(x, i2d_X509), std::vector<uint8_t>(raw.begin(), raw.end()));
  ASSERT_GT(X509_sign(x, key, EVP_sha1()), 0);
  EXPECT_NE(der_bytes(x, i2d_X509).size(), raw.size());
  X509* y = parse_der(der_bytes(x, i2d_X509), d2i_X509);
  EXPECT_EQ(X509_verify(y, key), 1);
  X509_free(y);
  X509_free(x);
  EVP_PKEY_free(key);
}

// certtool's self-signed certificate, its CRL and its request verify here.
TEST_F(X509Sign, CerttoolFixtures) {
  X509* ca = parse_der(file_vec("x509/certtool_cert.der"), d2i_X509);
  X509_CRL* crl = parse_der(file_vec("x509/certtool_crl.der"), d2i_X509_CRL);
  X509_REQ* req = parse_der(file_vec("x509/certtool_req.der"), d2i_X509_REQ);
  ASSERT_NE(ca, nullptr);
  ASSERT_NE(crl, nullptr);
  ASSERT_NE(req, nullptr);
  EVP_PKEY* key = X509_get_pubkey(ca);
  ASSERT_NE(key, nullptr);
  EXPECT_EQ(X509_verify(ca, key), 1);
  EXPECT_EQ(X509_CRL_verify(crl, key), 1);
  EVP_PKEY* rkey = X509_REQ_get_pubkey(req);
  ASSERT_NE(rkey, nullptr);
  EXPECT_EQ(X509_REQ_verify(req, rkey), 1);
  EXPECT_EQ(X509_verify(ca, rsa_), 0);
  EVP_PKEY_free(rkey);
  EVP_PKEY_free(key);
  X509_REQ_free(req);
  X509_CRL_free(crl);
  X509_free(ca);
}

}  // namespace
}  // namespace ov::test
