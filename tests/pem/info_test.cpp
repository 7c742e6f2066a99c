// tests/pem/info_test.cpp: the typed certificate-side PEM pairs and the mixed-file reader and
// writer, on certtool-made certificates, CRLs and keys and on the system's CA bundle.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <string>

#include <orvane/bio.h>
#include <orvane/crypto.h>
#include <orvane/err.h>
#include <orvane/evp.h>
#include <orvane/objects.h>
#include <orvane/pem.h>
#include <orvane/x509.h>

#include "tests/support/err_queue.h"
#include "tests/support/vectors.h"

namespace {

using ov::test::ErrQueueTest;
using ov::test::expect_error;

std::string fixture(const char* name) {
  return ov::test::read_file(ov::test::data_path(std::string("store/") + name));
}

// A memory BIO holding a copy of s.
BIO* mem(const std::string& s) {
  BIO* b = BIO_new(BIO_s_mem());
  BIO_write(b, s.data(), static_cast<int>(s.size()));
  return b;
}

std::string drain(BIO* b) {
  char* p = nullptr;
  const long n = BIO_get_mem_data(b, &p);
  return std::string(p, static_cast<size_t>(n));
}

std::string relabel(std::string s, const std::string& from, const std::string& to) {
  for (size_t at = 0; (at = s.find(from, at)) != std::string::npos; at += to.size())
    s.replace(at, from.size(), to);
  return s;
}

void info_free(void* p) { X509_INFO_free(static_cast<X509_INFO*>(p)); }

class PemInfoTest : public ErrQueueTest {
 protected:
  static void SetUpTestSuite() {
    ErrQueueTest::SetUpTestSuite();
    Orvane_add_all_ciphers();  // DEK-Info names are looked up by name
    Orvane_add_all_digests();
  }
};

TEST_F(PemInfoTest, TypedPairsRoundTripAndAcceptTheirOlderNames) {
  const std::string ca = fixture("ca.pem");
  BIO* in = mem(ca);
  X509* x = PEM_read_bio_X509(in, nullptr, nullptr, nullptr);
  BIO_free(in);
  ASSERT_NE(x, nullptr);
  BIO* out = BIO_new(BIO_s_mem());
  ASSERT_EQ(PEM_write_bio_X509(out, x), 1);
  EXPECT_EQ(drain(out), ca);  // certtool writes the same armour
  BIO_free(out);

  // The trusted form: written with the trust name, read back; it also reads the plain names.
  ASSERT_EQ(X509_alias_set1(x, reinterpret_cast<const unsigned char*>("ca"), 2), 1);
  out = BIO_new(BIO_s_mem());
  ASSERT_EQ(PEM_write_bio_X509_AUX(out, x), 1);
  const std::string trusted = drain(out);
  BIO_free(out);
  EXPECT_EQ(trusted.rfind("-----BEGIN TRUSTED CERTIFICATE-----\n", 0), 0u);
  for (const std::string& text : {trusted, ca, relabel(ca, "CERTIFICATE", "X509 CERTIFICATE")}) {
    in = mem(text);
    X509* y = PEM_read_bio_X509_AUX(in, nullptr, nullptr, nullptr);
    BIO_free(in);
    ASSERT_NE(y, nullptr) << text.substr(0, 40);
    EXPECT_EQ(X509_cmp(x, y), 0);
    X509_free(y);
  }
  // A plain certificate reader does not take the trusted form.
  in = mem(trusted);
  EXPECT_EQ(PEM_read_bio_X509(in, nullptr, nullptr, nullptr), nullptr);
  BIO_free(in);
  expect_error(ERR_LIB_PEM, PEM_F_PEM_READ_BIO, PEM_R_NO_START_LINE);
  ERR_clear_error();

  // CRL, pair and sequence.
  in = mem(fixture("crl1.pem"));
  X509_CRL* crl = PEM_read_bio_X509_CRL(in, nullptr, nullptr, nullptr);
  BIO_free(in);
  ASSERT_NE(crl, nullptr);
  out = BIO_new(BIO_s_mem());
  ASSERT_EQ(PEM_write_bio_X509_CRL(out, crl), 1);
  EXPECT_EQ(drain(out), fixture("crl1.pem"));
  BIO_free(out);
  X509_CRL_free(crl);

  X509_CERT_PAIR* pair = X509_CERT_PAIR_new();
  pair->forward = X509_dup(x);
  out = BIO_new(BIO_s_mem());
  ASSERT_EQ(PEM_write_bio_X509_CERT_PAIR(out, pair), 1);
  X509_CERT_PAIR_free(pair);
  pair = PEM_read_bio_X509_CERT_PAIR(out, nullptr, nullptr, nullptr);
  BIO_free(out);
  ASSERT_NE(pair, nullptr);
  ASSERT_NE(pair->forward, nullptr);
  EXPECT_EQ(pair->reverse, nullptr);
  EXPECT_EQ(X509_cmp(pair->forward, x), 0);
  X509_CERT_PAIR_free(pair);

  NETSCAPE_CERT_SEQUENCE* seq = NETSCAPE_CERT_SEQUENCE_new();
  ASSERT_NE(seq, nullptr);
  EXPECT_EQ(OBJ_obj2nid(seq->type), NID_netscape_cert_sequence);
  seq->certs = sk_new_null();
  sk_push(seq->certs, X509_dup(x));
  out = BIO_new(BIO_s_mem());
  ASSERT_EQ(PEM_write_bio_NETSCAPE_CERT_SEQUENCE(out, seq), 1);
  NETSCAPE_CERT_SEQUENCE_free(seq);
  EXPECT_EQ(drain(out).rfind("-----BEGIN CERTIFICATE-----\n", 0), 0u);
  seq = PEM_read_bio_NETSCAPE_CERT_SEQUENCE(out, nullptr, nullptr, nullptr);
  BIO_free(out);
  ASSERT_NE(seq, nullptr);
  ASSERT_EQ(sk_num(seq->certs), 1);
  EXPECT_EQ(X509_cmp(static_cast<X509*>(sk_value(seq->certs, 0)), x), 0);
  NETSCAPE_CERT_SEQUENCE_free(seq);
  X509_free(x);
}

TEST_F(PemInfoTest, RequestsUnderBothNamesThroughTheStreamTwins) {
  // A certtool request (DER fixture of the data model) through the stdio twins.
  const std::string der = ov::test::read_file(ov::test::data_path("x509/certtool_req.der"));
  const unsigned char* p = reinterpret_cast<const unsigned char*>(der.data());
  X509_REQ* req = d2i_X509_REQ(nullptr, &p, static_cast<long>(der.size()));
  ASSERT_NE(req, nullptr);
  for (int older = 0; older < 2; ++older) {
    FILE* f = tmpfile();
    ASSERT_NE(f, nullptr);
    ASSERT_EQ(older ? PEM_write_X509_REQ_NEW(f, req) : PEM_write_X509_REQ(f, req), 1);
    rewind(f);
    char line[64] = {};
    ASSERT_NE(fgets(line, sizeof line, f), nullptr);
    EXPECT_STREQ(line, older ? "-----BEGIN NEW CERTIFICATE REQUEST-----\n"
                             : "-----BEGIN CERTIFICATE REQUEST-----\n");
    rewind(f);
    X509_REQ* back = PEM_read_X509_REQ(f, nullptr, nullptr, nullptr);
    fclose(f);
    ASSERT_NE(back, nullptr);
    unsigned char* enc = nullptr;
    const int n = i2d_X509_REQ(back, &enc);
    ASSERT_EQ(static_cast<size_t>(n), der.size());
    EXPECT_EQ(std::memcmp(enc, der.data(), der.size()), 0);
    CRYPTO_free(enc);
    X509_REQ_free(back);
  }
  X509_REQ_free(req);
}

TEST_F(PemInfoTest, MixedFileGroupsBySlot) {
  // key, cert | cert, crl | crl: a filled slot closes the group; other blocks are skipped.
  const std::string text = "leading text\n" + fixture("key.pem") + fixture("ca.pem") +
                           fixture("leaf1.pem") +
                           "-----BEGIN PUBLIC KEY-----\nAAAA\n-----END PUBLIC KEY-----\n" +
                           fixture("crl1.pem") + fixture("crl2.pem") + "trailing\n";
  BIO* in = mem(text);
  PTR_STACK* sk = PEM_X509_INFO_read_bio(in, nullptr, nullptr, nullptr);
  BIO_free(in);
  ASSERT_NE(sk, nullptr);
  EXPECT_EQ(ERR_peek_error(), 0u);
  ASSERT_EQ(sk_num(sk), 3);
  auto* g0 = static_cast<X509_INFO*>(sk_value(sk, 0));
  auto* g1 = static_cast<X509_INFO*>(sk_value(sk, 1));
  auto* g2 = static_cast<X509_INFO*>(sk_value(sk, 2));
  ASSERT_NE(g0->x_pkey, nullptr);
  EXPECT_NE(g0->x509, nullptr);
  EXPECT_EQ(g0->crl, nullptr);
  EXPECT_EQ(OBJ_obj2nid(g0->x_pkey->enc_algor->algorithm), NID_rsaEncryption);
  EXPECT_GT(g0->x_pkey->key_length, 0);
  EXPECT_NE(g1->x509, nullptr);
  EXPECT_NE(g1->crl, nullptr);
  EXPECT_EQ(g1->x_pkey, nullptr);
  EXPECT_EQ(g2->x509, nullptr);
  EXPECT_NE(g2->crl, nullptr);

  // Writing the first group gives back the key and certificate blocks as certtool wrote them.
  BIO* out = BIO_new(BIO_s_mem());
  ASSERT_EQ(PEM_X509_INFO_write_bio(out, g0, nullptr, nullptr, 0, nullptr, nullptr), 1);
  EXPECT_EQ(drain(out), fixture("key.pem") + fixture("ca.pem"));
  BIO_free(out);
  sk_pop_free(sk, info_free);
}

TEST_F(PemInfoTest, EncryptedKeyStaysUndecodedAndIsWrittenBackUnchanged) {
  // An encrypted traditional key made by the block writer; its body is kept without asking for
  // a pass phrase (a callback that fails the test would be called otherwise).
  const std::string key = fixture("key.pem");
  BIO* in = mem(key);
  char* name = nullptr;
  char* header = nullptr;
  unsigned char* data = nullptr;
  long len = 0;
  ASSERT_EQ(PEM_read_bio(in, &name, &header, &data, &len), 1);
  BIO_free(in);
  BIO* enc = BIO_new(BIO_s_mem());
  unsigned char pass[] = "secret";
  std::string der(reinterpret_cast<char*>(data), static_cast<size_t>(len));
  ASSERT_EQ(PEM_ASN1_write_bio(
                [](void* x, unsigned char** out) {
                  auto* s = static_cast<std::string*>(x);
                  if (out != nullptr && *out != nullptr) {
                    std::memcpy(*out, s->data(), s->size());
                    *out += s->size();
                  }
                  return static_cast<int>(s->size());
                },
                PEM_STRING_RSA, enc, &der,
                EVP_des_ede3_cbc(), pass, 6, nullptr, nullptr),
            1);
  CRYPTO_free(name);
  CRYPTO_free(header);
  CRYPTO_free(data);
  const std::string encrypted = drain(enc) + fixture("ca.pem");
  BIO_free(enc);
  in = mem(encrypted);
  PTR_STACK* sk = PEM_X509_INFO_read_bio(
      in, nullptr,
      [](char*, int, int, void*) {
        ADD_FAILURE() << "pass phrase asked for";
        return -1;
      },
      nullptr);
  BIO_free(in);
  ASSERT_NE(sk, nullptr) << ERR_error_string(ERR_peek_error(), nullptr);
  ASSERT_EQ(sk_num(sk), 1);
  auto* g = static_cast<X509_INFO*>(sk_value(sk, 0));
  ASSERT_NE(g->x_pkey, nullptr);
  ASSERT_NE(g->enc_data, nullptr);
  EXPECT_EQ(g->enc_cipher.cipher, EVP_des_ede3_cbc());
  BIO* out = BIO_new(BIO_s_mem());
  ASSERT_EQ(PEM_X509_INFO_write_bio(out, g, nullptr, nullptr, 0, nullptr, nullptr), 1);
  EXPECT_EQ(drain(out), encrypted);
  BIO_free(out);
  sk_pop_free(sk, info_free);
}

TEST_F(PemInfoTest, FailureRemovesOnlyTheGroupsOfThisCall) {
  // A caller's list with one group keeps it; the groups read before the bad block are dropped.
  BIO* in = mem(fixture("ca.pem"));
  PTR_STACK* sk = PEM_X509_INFO_read_bio(in, nullptr, nullptr, nullptr);
  BIO_free(in);
  ASSERT_NE(sk, nullptr);
  ASSERT_EQ(sk_num(sk), 1);
  const std::string bad = fixture("leaf1.pem") + fixture("leaf2.pem") +
                          "-----BEGIN X509 CRL-----\nMAMCAQA=\n-----END X509 CRL-----\n";
  in = mem(bad);
  EXPECT_EQ(PEM_X509_INFO_read_bio(in, sk, nullptr, nullptr), nullptr);
  BIO_free(in);
  // The decoder's entries first, the reader's own last.
  const unsigned long last = ERR_peek_last_error();
  EXPECT_EQ(ERR_GET_LIB(last), ERR_LIB_PEM);
  EXPECT_EQ(ERR_GET_FUNC(last), PEM_F_PEM_X509_INFO_READ_BIO);
  EXPECT_EQ(ERR_GET_REASON(last), ERR_R_ASN1_LIB);
  ERR_clear_error();
  EXPECT_EQ(sk_num(sk), 1);
  // A broken body line fails the whole call too.
  in = mem("-----BEGIN CERTIFICATE-----\n!!!!\n-----END CERTIFICATE-----\n");
  EXPECT_EQ(PEM_X509_INFO_read_bio(in, nullptr, nullptr, nullptr), nullptr);
  BIO_free(in);
  EXPECT_NE(ERR_peek_error(), 0u);
  ERR_clear_error();
  sk_pop_free(sk, info_free);
  // An empty input is an empty list, nothing queued.
  in = mem("");
  sk = PEM_X509_INFO_read_bio(in, nullptr, nullptr, nullptr);
  BIO_free(in);
  ASSERT_NE(sk, nullptr);
  EXPECT_EQ(sk_num(sk), 0);
  EXPECT_EQ(ERR_peek_error(), 0u);
  sk_free(sk);
}

TEST_F(PemInfoTest, SystemBundleReadsEveryCertificate) {
  const char* bundle = "/etc/ssl/certs/ca-certificates.crt";
  FILE* f = fopen(bundle, "r");
  if (f == nullptr) GTEST_SKIP() << "no " << bundle;
  int begins = 0;
  char line[512];
  while (fgets(line, sizeof line, f) != nullptr)
    if (std::strncmp(line, "-----BEGIN", 10) == 0) ++begins;
  rewind(f);
  PTR_STACK* sk = PEM_X509_INFO_read(f, nullptr, nullptr, nullptr);
  fclose(f);
  ASSERT_NE(sk, nullptr);
  EXPECT_EQ(sk_num(sk), begins);
  for (int i = 0; i < sk_num(sk); ++i)
    EXPECT_NE(static_cast<X509_INFO*>(sk_value(sk, i))->x509, nullptr);
  sk_pop_free(sk, info_free);
}

}  // namespace
