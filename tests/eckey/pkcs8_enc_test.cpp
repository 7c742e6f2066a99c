// tests/eckey/pkcs8_enc_test.cpp: encrypted PKCS#8: certtool's and pycryptodome's files (PBES2
// with HMAC-SHA1 and HMAC-SHA256, PKCS#12 three-key DES and RC2-40) read through PEM and DER,
// failures (wrong pass phrase, damage, no pass phrase) in one table, the parameter builders,
// and our output read back by certtool and pycryptodome.
#include <gtest/gtest.h>

#include <orvane/err.h>
#include <orvane/evp.h>
#include <orvane/objects.h>
#include <orvane/pem.h>
#include <orvane/pkcs12.h>
#include <orvane/x509.h>

#include "tests/eckey/eckey_helpers.h"
#include "tests/support/err_queue.h"
#include "tests/support/temp_file.h"

namespace ov::test {
namespace {

using SigPtr = Owned<X509_SIG, X509_SIG_free>;

class Pkcs8EncTest : public ErrQueueTest {
 protected:
  static void SetUpTestSuite() {
    ErrQueueTest::SetUpTestSuite();
    ORVANE_add_all_algorithms_noconf();
  }
};

char* pass(const char* p) { return const_cast<char*>(p); }

SigPtr sig_of(const std::vector<uint8_t>& der) {
  const unsigned char* p = der.data();
  return SigPtr(d2i_X509_SIG(nullptr, &p, static_cast<long>(der.size())));
}

TEST_F(Pkcs8EncTest, PeerFilesDecrypt) {
  PkeyPtr ref(wrap_ec(fixture_ec()));
  // certtool: PBES2 (PBKDF2 with HMAC-SHA256) with AES-128 and DES-EDE3, PKCS#12 algorithms.
  for (const char* file : {"p8_aes-128.pem", "p8_3des.pem", "p8_3des-pkcs12.pem", "p8_rc2-40.pem"}) {
    SCOPED_TRACE(file);
    BioPtr in(mem_bio(eckey_fixture(file)));
    PkeyPtr k(PEM_read_bio_PrivateKey(in.get(), nullptr, nullptr, pass("P")));
    ASSERT_TRUE(k);
    EXPECT_EQ(EVP_PKEY_cmp(k.get(), ref.get()), 1);
  }
  // pycryptodome: PBES2 with HMAC-SHA1; the decrypted record is the one it wrapped.
  const auto p8_der = eckey_bytes("ec_p8.der");
  for (const char* file : {"ec_p8_pbes2_aes128.der", "ec_p8_pbes2_des3.der"}) {
    SCOPED_TRACE(file);
    SigPtr sig = sig_of(eckey_bytes(file));
    ASSERT_TRUE(sig);
    P8Ptr p8(PKCS8_decrypt(sig.get(), "P", 1));
    ASSERT_TRUE(p8);
    EXPECT_EQ(der_of(p8.get(), i2d_PKCS8_PRIV_KEY_INFO), p8_der);
  }
  // The DER readers, on a BIO and on a stream; *x receives the key.
  BioPtr in(mem_bio(eckey_fixture("p8_3des.der")));
  EVP_PKEY* into = nullptr;
  ASSERT_NE(d2i_PKCS8PrivateKey_bio(in.get(), &into, nullptr, pass("P")), nullptr);
  PkeyPtr owned(into);
  EXPECT_EQ(EVP_PKEY_cmp(owned.get(), ref.get()), 1);
  FILE* f = fopen(eckey_path("p8_3des.der").c_str(), "rb");
  ASSERT_NE(f, nullptr);
  PkeyPtr k(d2i_PKCS8PrivateKey_fp(f, nullptr, nullptr, pass("P")));
  fclose(f);
  ASSERT_TRUE(k);
  EXPECT_EQ(EVP_PKEY_cmp(k.get(), ref.get()), 1);
}

int no_pass(char*, int, int, void*) { return 0; }

// Every failure is an error on the queue and a null result, never a key.
TEST_F(Pkcs8EncTest, FailuresOfTheEncryptedReadPath) {
  const std::string aes = eckey_fixture("p8_aes-128.pem");
  const std::string p12 = eckey_fixture("p8_3des-pkcs12.pem");
  // Keeps the first n body lines of a PEM block (the base64 then no longer decodes to whole
  // DER), or flips one character inside the body.
  auto cut = [](const std::string& s, int lines) {
    size_t at = s.find('\n');
    for (int i = 0; i < lines; ++i) at = s.find('\n', at + 1);
    return s.substr(0, at + 1) + s.substr(s.find("-----END"));
  };
  auto flip = [](std::string s, size_t line) {
    size_t at = s.find('\n');
    for (size_t i = 1; i < line; ++i) at = s.find('\n', at + 1);
    s[at + 10] = s[at + 10] == 'A' ? 'B' : 'A';
    return s;
  };
  const struct {
    const char* what;
    std::string text;
    const char* pass;
    pem_password_cb* cb;
    int lib, reason;  // the reason of the newest error
  } rows[] = {
      {"wrong pass, PBES2", aes, "Q", nullptr, ERR_LIB_PEM, ERR_R_ASN1_LIB},
      {"wrong pass, PKCS#12", p12, "PP", nullptr, ERR_LIB_PEM, ERR_R_ASN1_LIB},
      {"no pass phrase", aes, nullptr, no_pass, ERR_LIB_PEM, PEM_R_BAD_PASSWORD_READ},
      {"truncated", cut(aes, 2), "P", nullptr, ERR_LIB_PEM, ERR_R_ASN1_LIB},
      {"ciphertext damaged", flip(aes, 5), "P", nullptr, ERR_LIB_PEM, ERR_R_ASN1_LIB},
      {"parameters damaged", flip(p12, 1), "P", nullptr, ERR_LIB_PEM, ERR_R_ASN1_LIB},
  };
  for (const auto& r : rows) {
    SCOPED_TRACE(r.what);
    BioPtr in(mem_bio(r.text));
    EXPECT_EQ(PEM_read_bio_PrivateKey(in.get(), nullptr, r.cb, pass(r.pass)), nullptr);
    const unsigned long e = ERR_peek_last_error();
    EXPECT_EQ(ERR_GET_LIB(e), r.lib);
    EXPECT_EQ(ERR_GET_REASON(e), r.reason);
    ERR_clear_error();
  }
  // The record level: a wrong pass phrase gives the decryption's own reason.
  SigPtr sig = sig_of(eckey_bytes("ec_p8_pbes2_aes128.der"));
  EXPECT_EQ(PKCS8_decrypt(sig.get(), "wrong", 5), nullptr);
  const unsigned long e = ERR_peek_last_error();
  EXPECT_EQ(ERR_GET_LIB(e), ERR_LIB_PKCS12);
  EXPECT_TRUE(ERR_GET_REASON(e) == PKCS12_R_PKCS12_PBE_CRYPT_ERROR ||
              ERR_GET_REASON(e) == PKCS12_R_DECODE_ERROR);
  ERR_clear_error();
}

TEST_F(Pkcs8EncTest, WritersRoundTrip) {
  PkeyPtr ref(wrap_ec(fixture_ec()));
  const struct {
    const char* what;
    const EVP_CIPHER* enc;
    int nid;
  } rows[] = {
      {"PBES2 AES-128", EVP_aes_128_cbc(), -1},
      {"PBES2 DES-EDE3", EVP_des_ede3_cbc(), -1},
      {"PBES2 RC2", EVP_rc2_cbc(), -1},
      {"PKCS#12 3DES", nullptr, NID_pbe_WithSHA1And3_Key_TripleDES_CBC},
      {"PKCS#5 MD5-DES", nullptr, NID_pbeWithMD5AndDES_CBC},
  };
  for (const auto& r : rows) {
    SCOPED_TRACE(r.what);
    for (int der = 0; der < 2; ++der) {
      BioPtr out(BIO_new(BIO_s_mem()));
      int ok = 0;
      if (r.nid == -1)
        ok = der ? i2d_PKCS8PrivateKey_bio(out.get(), ref.get(), r.enc, pass("wp"), 2, nullptr,
                                           nullptr)
                 : PEM_write_bio_PKCS8PrivateKey(out.get(), ref.get(), r.enc, pass("wp"), 2,
                                                 nullptr, nullptr);
      else
        ok = der ? i2d_PKCS8PrivateKey_nid_bio(out.get(), ref.get(), r.nid, nullptr, 0, nullptr,
                                               pass("wp"))
                 : PEM_write_bio_PKCS8PrivateKey_nid(out.get(), ref.get(), r.nid, nullptr, 0,
                                                     nullptr, pass("wp"));
      ASSERT_EQ(ok, 1);
      if (!der)
        EXPECT_EQ(bio_text(out.get()).rfind("-----BEGIN ENCRYPTED PRIVATE KEY-----\n", 0), 0u);
      PkeyPtr back(der ? d2i_PKCS8PrivateKey_bio(out.get(), nullptr, nullptr, pass("wp"))
                       : PEM_read_bio_PrivateKey(out.get(), nullptr, nullptr, pass("wp")));
      ASSERT_TRUE(back);
      EXPECT_EQ(EVP_PKEY_cmp(back.get(), ref.get()), 1);
    }
  }
  // The stream form, read back through the stream reader.
  TempFile tmp;
  FILE* f = fopen(tmp.c_str(), "wb");
  ASSERT_EQ(PEM_write_PKCS8PrivateKey_nid(f, ref.get(), NID_pbe_WithSHA1And3_Key_TripleDES_CBC,
                                          pass("wp"), 2, nullptr, nullptr),
            1);
  fclose(f);
  f = fopen(tmp.c_str(), "rb");
  PkeyPtr back(PEM_read_PrivateKey(f, nullptr, nullptr, pass("wp")));
  fclose(f);
  ASSERT_TRUE(back);
  // A key that cannot be converted.
  PkeyPtr empty(EVP_PKEY_new());
  BioPtr out(BIO_new(BIO_s_mem()));
  EXPECT_EQ(PEM_write_bio_PKCS8PrivateKey(out.get(), empty.get(), EVP_aes_128_cbc(), pass("wp"),
                                          2, nullptr, nullptr),
            0);
  EXPECT_EQ(last_reason(), PEM_R_ERROR_CONVERTING_PRIVATE_KEY);
  // No pass phrase for an encrypting writer.
  EXPECT_EQ(i2d_PKCS8PrivateKey_bio(out.get(), ref.get(), EVP_aes_128_cbc(), nullptr, 0, no_pass,
                                    nullptr),
            0);
  EXPECT_EQ(last_reason(), PEM_R_READ_KEY);
}

// Reads the PBES2 parameters of an algorithm: the iteration count, salt length, key length
// field (-1 when absent) and the cipher's NID.
void pbes2_fields(const X509_ALGOR* a, long* iter, int* saltlen, long* keylen, int* cipher) {
  ASSERT_EQ(OBJ_obj2nid(a->algorithm), NID_pbes2);
  const unsigned char* p = a->parameter->value.sequence->data;
  Owned<PBE2PARAM, PBE2PARAM_free> pbe2(
      d2i_PBE2PARAM(nullptr, &p, a->parameter->value.sequence->length));
  ASSERT_TRUE(pbe2);
  EXPECT_EQ(OBJ_obj2nid(pbe2->keyfunc->algorithm), NID_id_pbkdf2);
  *cipher = OBJ_obj2nid(pbe2->encryption->algorithm);
  const ASN1_STRING* kp = pbe2->keyfunc->parameter->value.sequence;
  p = kp->data;
  Owned<PBKDF2PARAM, PBKDF2PARAM_free> kdf(d2i_PBKDF2PARAM(nullptr, &p, kp->length));
  ASSERT_TRUE(kdf);
  EXPECT_EQ(kdf->prf, nullptr);  // the default, HMAC-SHA1
  *iter = ASN1_INTEGER_get(kdf->iter);
  *saltlen = kdf->salt->value.octet_string->length;
  *keylen = kdf->keylength != nullptr ? ASN1_INTEGER_get(kdf->keylength) : -1;
}

TEST_F(Pkcs8EncTest, ParameterBuilders) {
  const struct {
    const EVP_CIPHER* c;
    int iter, saltlen;
    long want_iter;
    int want_salt;
    long want_keylen;
  } rows[] = {
      {EVP_aes_128_cbc(), 0, 0, 2048, 8, -1},
      {EVP_des_ede3_cbc(), 5, 20, 5, 20, -1},
      {EVP_rc2_cbc(), -3, 0, 2048, 8, 16},
  };
  for (const auto& r : rows) {
    Owned<X509_ALGOR, X509_ALGOR_free> a(PKCS5_pbe2_set(r.c, r.iter, nullptr, r.saltlen));
    ASSERT_TRUE(a);
    long iter = 0, keylen = 0;
    int saltlen = 0, cipher = 0;
    pbes2_fields(a.get(), &iter, &saltlen, &keylen, &cipher);
    EXPECT_EQ(iter, r.want_iter);
    EXPECT_EQ(saltlen, r.want_salt);
    EXPECT_EQ(keylen, r.want_keylen);
    EXPECT_EQ(cipher, EVP_CIPHER_type(r.c));
  }
  // A cipher without an object identifier cannot be named in the parameters.
  EXPECT_EQ(PKCS5_pbe2_set(EVP_enc_null(), 0, nullptr, 0), nullptr);
  expect_error(ERR_LIB_ASN1, ASN1_F_PKCS5_PBE2_SET, ASN1_R_CIPHER_HAS_NO_OBJECT_IDENTIFIER);

  // PKCS#5 v1.5: the given salt is copied; defaults for the count.
  unsigned char salt[8] = {1, 2, 3, 4, 5, 6, 7, 8};
  Owned<X509_ALGOR, X509_ALGOR_free> a(
      PKCS5_pbe_set(NID_pbeWithSHA1AndDES_CBC, 0, salt, sizeof salt));
  ASSERT_TRUE(a);
  EXPECT_EQ(OBJ_obj2nid(a->algorithm), NID_pbeWithSHA1AndDES_CBC);
  const unsigned char* p = a->parameter->value.sequence->data;
  Owned<PBEPARAM, PBEPARAM_free> pbe(
      d2i_PBEPARAM(nullptr, &p, a->parameter->value.sequence->length));
  ASSERT_TRUE(pbe);
  EXPECT_EQ(ASN1_INTEGER_get(pbe->iter), 2048);
  EXPECT_EQ(std::vector<uint8_t>(pbe->salt->data, pbe->salt->data + pbe->salt->length),
            std::vector<uint8_t>(salt, salt + 8));
}

TEST_F(Pkcs8EncTest, OurFilesReadByPeersInterop) {
  OV_REQUIRE_TOOL("certtool");
  PkeyPtr ref(wrap_ec(fixture_ec()));
  const struct {
    const char* what;
    const EVP_CIPHER* enc;
    int nid;
  } rows[] = {{"PBES2 AES-128", EVP_aes_128_cbc(), -1},
              {"PBES2 DES-EDE3", EVP_des_ede3_cbc(), -1},
              {"PKCS#12 3DES", nullptr, NID_pbe_WithSHA1And3_Key_TripleDES_CBC}};
  for (const auto& r : rows) {
    SCOPED_TRACE(r.what);
    BioPtr out(BIO_new(BIO_s_mem()));
    ASSERT_EQ(r.nid == -1 ? PEM_write_bio_PKCS8PrivateKey(out.get(), ref.get(), r.enc,
                                                          pass("peer pass"), 9, nullptr, nullptr)
                          : PEM_write_bio_PKCS8PrivateKey_nid(out.get(), ref.get(), r.nid,
                                                              pass("peer pass"), 9, nullptr,
                                                              nullptr),
              1);
    TempFile f(bio_text(out.get()));
    std::string text;
    EXPECT_EQ(run_command("certtool -k --password 'peer pass' --infile " + f.path() + " 2>&1",
                          &text),
              0)
        << text;
    if (r.nid != -1) continue;  // pycryptodome reads PBES2 only
    text.clear();
    const std::string py =
        "/usr/bin/python3 -c 'import sys\nfrom Cryptodome.PublicKey import ECC\n"
        "k = ECC.import_key(open(sys.argv[1]).read(), passphrase=\"peer pass\")\n"
        "r = ECC.import_key(open(sys.argv[2], \"rb\").read())\n"
        "assert k.public_key() == r\nprint(\"ok\")' ";
    EXPECT_EQ(run_command(py + f.path() + " " + eckey_path("ec_spki.der") + " 2>&1", &text), 0)
        << text;
    EXPECT_EQ(text, "ok\n");
  }
}

}  // namespace
}  // namespace ov::test
