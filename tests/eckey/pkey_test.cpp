// tests/eckey/pkey_test.cpp: EC keys in the algorithm-neutral holder: typing, sizes, domain
// parameters and comparison, ECDSA through the signing functions, PKCS#8 with named and
// explicit curves, SubjectPublicKeyInfo and the DER stream forms, on certtool's and
// pycryptodome's encodings; the encodings we write read back by pycryptodome and Go.
#include <gtest/gtest.h>

#include <orvane/ecdsa.h>
#include <orvane/err.h>
#include <orvane/evp.h>
#include <orvane/objects.h>
#include <orvane/rsa.h>
#include <orvane/x509.h>

#include "tests/eckey/eckey_helpers.h"
#include "tests/support/err_queue.h"
#include "tests/support/temp_file.h"

namespace ov::test {
namespace {

class EcPkeyTest : public ErrQueueTest {};

TEST_F(EcPkeyTest, HolderTypesSizesAndParameters) {
  EcPtr ec(fixture_ec());
  ASSERT_TRUE(ec);
  PkeyPtr pk(EVP_PKEY_new());
  ASSERT_EQ(EVP_PKEY_set1_EC_KEY(pk.get(), ec.get()), 1);
  EXPECT_EQ(pk->type, EVP_PKEY_EC);
  EXPECT_EQ(pk->save_type, EVP_PKEY_EC);
  EXPECT_EQ(EVP_PKEY_bits(pk.get()), 256);
  EXPECT_EQ(EVP_PKEY_size(pk.get()), ECDSA_size(ec.get()));
  EXPECT_EQ(EVP_PKEY_missing_parameters(pk.get()), 0);
  EcPtr back(EVP_PKEY_get1_EC_KEY(pk.get()));
  EXPECT_EQ(back.get(), ec.get());
  EXPECT_EQ(EVP_PKEY_get1_RSA(pk.get()), nullptr);
  expect_error(ERR_LIB_EVP, EVP_F_EVP_PKEY_GET1_RSA, EVP_R_EXPECTING_AN_RSA_KEY);

  // A key without a group lacks parameters and takes them from another.
  PkeyPtr bare(wrap_ec(EC_KEY_new()));
  EXPECT_EQ(EVP_PKEY_missing_parameters(bare.get()), 1);
  EXPECT_EQ(EVP_PKEY_bits(bare.get()), 0);
  EXPECT_EQ(EVP_PKEY_cmp_parameters(bare.get(), pk.get()), 0);
  EXPECT_EQ(EVP_PKEY_copy_parameters(pk.get(), bare.get()), 0);
  expect_error(ERR_LIB_EVP, EVP_F_EVP_PKEY_COPY_PARAMETERS, EVP_R_MISSING_PARAMETERS);
  ASSERT_EQ(EVP_PKEY_copy_parameters(bare.get(), pk.get()), 1);
  EXPECT_EQ(EVP_PKEY_missing_parameters(bare.get()), 0);
  EXPECT_EQ(EVP_PKEY_cmp_parameters(bare.get(), pk.get()), 1);
  EXPECT_EQ(EVP_PKEY_save_parameters(pk.get(), 0), 1);
  EXPECT_EQ(EVP_PKEY_save_parameters(pk.get(), -1), 0);

  PkeyPtr rsa(EVP_PKEY_new());
  EVP_PKEY_assign_RSA(rsa.get(), RSA_new());
  EXPECT_EQ(EVP_PKEY_get1_EC_KEY(rsa.get()), nullptr);
  expect_error(ERR_LIB_EVP, EVP_F_EVP_PKEY_GET1_EC_KEY, EVP_R_EXPECTING_A_EC_KEY);
  EXPECT_EQ(EVP_PKEY_copy_parameters(rsa.get(), pk.get()), 0);
  expect_error(ERR_LIB_EVP, EVP_F_EVP_PKEY_COPY_PARAMETERS, EVP_R_DIFFERENT_KEY_TYPES);
}

TEST_F(EcPkeyTest, CompareByCurveThenPoint) {
  PkeyPtr a(wrap_ec(fixture_ec()));
  PkeyPtr same(wrap_ec(fixture_ec()));
  EcPtr other_ec(EC_KEY_new_by_curve_name(NID_X9_62_prime256v1));
  ASSERT_EQ(EC_KEY_generate_key(other_ec.get()), 1);
  PkeyPtr other(wrap_ec(other_ec.release()));
  EcPtr k1_ec(EC_KEY_new_by_curve_name(NID_secp384r1));
  ASSERT_EQ(EC_KEY_generate_key(k1_ec.get()), 1);
  PkeyPtr other_curve(wrap_ec(k1_ec.release()));
  PkeyPtr rsa(EVP_PKEY_new());
  EVP_PKEY_assign_RSA(rsa.get(), RSA_new());
  const struct {
    EVP_PKEY* x;
    int cmp;
    int params;
  } rows[] = {{same.get(), 1, 1}, {other.get(), 0, 1}, {other_curve.get(), 0, 0},
              {rsa.get(), -1, -1}};
  for (const auto& r : rows) {
    EXPECT_EQ(EVP_PKEY_cmp(a.get(), r.x), r.cmp);
    EXPECT_EQ(EVP_PKEY_cmp_parameters(a.get(), r.x), r.params);
  }
}

TEST_F(EcPkeyTest, EcdsaThroughSignAndVerifyFinal) {
  PkeyPtr pk(wrap_ec(fixture_ec()));
  const std::string msg = read_file(std::string(OV_TEST_DATA) + "/pkey/msg.bin");
  const auto sig = eckey_bytes("ec_sha1.sig");  // pycryptodome, ECDSA with SHA-1
  EVP_MD_CTX ctx;
  EVP_MD_CTX_init(&ctx);
  ASSERT_EQ(EVP_VerifyInit(&ctx, EVP_ecdsa()), 1);
  ASSERT_EQ(EVP_VerifyUpdate(&ctx, msg.data(), msg.size()), 1);
  EXPECT_EQ(EVP_VerifyFinal(&ctx, sig.data(), static_cast<unsigned>(sig.size()), pk.get()), 1);
  auto bad = sig;
  bad[bad.size() - 1] ^= 1;
  EXPECT_EQ(EVP_VerifyFinal(&ctx, bad.data(), static_cast<unsigned>(bad.size()), pk.get()), 0);
  ERR_clear_error();

  std::vector<unsigned char> ours(static_cast<size_t>(EVP_PKEY_size(pk.get())));
  unsigned int len = 0;
  ASSERT_EQ(EVP_SignFinal(&ctx, ours.data(), &len, pk.get()), 1);
  EXPECT_EQ(EVP_VerifyFinal(&ctx, ours.data(), len, pk.get()), 1);
  EVP_MD_CTX_cleanup(&ctx);

  // SHA-1 as such names RSA keys only.
  EVP_MD_CTX_init(&ctx);
  ASSERT_EQ(EVP_SignInit(&ctx, EVP_sha1()), 1);
  EXPECT_EQ(EVP_SignFinal(&ctx, ours.data(), &len, pk.get()), 0);
  expect_error(ERR_LIB_EVP, EVP_F_EVP_SIGNFINAL, EVP_R_WRONG_PUBLIC_KEY_TYPE);
  EXPECT_EQ(EVP_VerifyFinal(&ctx, sig.data(), static_cast<unsigned>(sig.size()), pk.get()), -1);
  expect_error(ERR_LIB_EVP, EVP_F_EVP_VERIFYFINAL, EVP_R_WRONG_PUBLIC_KEY_TYPE);
  EVP_MD_CTX_cleanup(&ctx);
}

PkeyPtr p8_key(const std::vector<uint8_t>& der, P8Ptr* keep = nullptr) {
  const unsigned char* p = der.data();
  P8Ptr p8(d2i_PKCS8_PRIV_KEY_INFO(nullptr, &p, static_cast<long>(der.size())));
  if (!p8) return PkeyPtr();
  PkeyPtr k(EVP_PKCS82PKEY(p8.get()));
  if (keep != nullptr) *keep = std::move(p8);
  return k;
}

TEST_F(EcPkeyTest, Pkcs8NamedAndExplicitCurves) {
  PkeyPtr ref(wrap_ec(fixture_ec()));
  for (const char* file : {"ec_p8.der", "ec_p8_explicit.der"}) {
    SCOPED_TRACE(file);
    const auto der = eckey_bytes(file);
    PkeyPtr k = p8_key(der);
    ASSERT_TRUE(k);
    ASSERT_EQ(k->type, EVP_PKEY_EC);
    EXPECT_EQ(EVP_PKEY_cmp(k.get(), ref.get()), 1);
    EXPECT_EQ(BN_cmp(EC_KEY_get0_private_key(k->pkey.ec), EC_KEY_get0_private_key(ref->pkey.ec)),
              0);
    // Written back as it came: the curve by name or spelled out, the body without parameters.
    P8Ptr out(EVP_PKEY2PKCS8(k.get()));
    ASSERT_TRUE(out);
    EXPECT_EQ(der_of(out.get(), i2d_PKCS8_PRIV_KEY_INFO), der);
  }
}

TEST_F(EcPkeyTest, Pkcs8ComputesMissingPublicPoint) {
  // The body without its optional public key: the point is x times the generator.
  EcPtr ec(fixture_ec());
  EC_KEY_set_enc_flags(ec.get(), EC_PKEY_NO_PUBKEY);
  PkeyPtr holder(wrap_ec(EC_KEY_dup(ec.get())));
  P8Ptr p8(EVP_PKEY2PKCS8(holder.get()));
  ASSERT_TRUE(p8);
  PkeyPtr k(EVP_PKCS82PKEY(p8.get()));
  ASSERT_TRUE(k);
  PkeyPtr ref(wrap_ec(fixture_ec()));
  EXPECT_EQ(EVP_PKEY_cmp(k.get(), ref.get()), 1);
}

TEST_F(EcPkeyTest, Pkcs8Failures) {
  const auto good = eckey_bytes("ec_p8.der");
  // An unknown curve OID (1.2.3.4) in place of prime256v1 (same length, 8 content bytes).
  auto unknown_curve = good;
  const std::vector<uint8_t> p256 = {0x06, 0x08, 0x2a, 0x86, 0x48, 0xce, 0x3d, 0x03, 0x01, 0x07};
  auto it = std::search(unknown_curve.begin(), unknown_curve.end(), p256.begin(), p256.end());
  ASSERT_NE(it, unknown_curve.end());
  const uint8_t other[] = {0x06, 0x08, 0x2a, 0x03, 0x04, 0x05, 0x06, 0x07, 0x08, 0x09};
  std::copy(std::begin(other), std::end(other), it);
  EXPECT_FALSE(p8_key(unknown_curve));
  EXPECT_NE(last_reason(), 0);
  // The key body cut short inside its OCTET STRING wrapper: the record itself is refused.
  auto cut = good;
  cut.resize(cut.size() - 10);
  EXPECT_FALSE(p8_key(cut));
  EXPECT_NE(last_reason(), 0);
  // A holder with no key converts to nothing.
  PkeyPtr empty(wrap_ec(EC_KEY_new()));
  EXPECT_EQ(EVP_PKEY2PKCS8(empty.get()), nullptr);
  expect_error(ERR_LIB_EVP, EVP_F_ECKEY_PKEY2PKCS8, EVP_R_MISSING_PARAMETERS);
  ERR_clear_error();
}

TEST_F(EcPkeyTest, SubjectPublicKeyInfo) {
  PkeyPtr ref(wrap_ec(fixture_ec()));
  for (const char* file : {"ec_spki.der", "ec_spki_explicit.der"}) {
    SCOPED_TRACE(file);
    const auto der = eckey_bytes(file);
    const unsigned char* p = der.data();
    PkeyPtr k(d2i_PUBKEY(nullptr, &p, static_cast<long>(der.size())));
    ASSERT_TRUE(k);
    EXPECT_EQ(p, der.data() + der.size());
    EXPECT_EQ(EVP_PKEY_cmp(k.get(), ref.get()), 1);
    EXPECT_EQ(der_of(k.get(), i2d_PUBKEY), der);
    p = der.data();
    EcPtr ec(d2i_EC_PUBKEY(nullptr, &p, static_cast<long>(der.size())));
    ASSERT_TRUE(ec);
    EXPECT_EQ(der_of(ec.get(), i2d_EC_PUBKEY), der);
    // An RSA reader refuses it and leaves the input where it was.
    p = der.data();
    EXPECT_EQ(d2i_RSA_PUBKEY(nullptr, &p, static_cast<long>(der.size())), nullptr);
    EXPECT_EQ(p, der.data());
    ERR_clear_error();
  }
  // certtool's SubjectPublicKeyInfo is what we write from the private key.
  EXPECT_EQ(der_of(ref.get(), i2d_PUBKEY), eckey_bytes("ec_spki.der"));
  // The public point alone through the type-dispatching codec needs a holder with the curve.
  const auto pt = der_of(ref.get(), i2d_PublicKey);
  ASSERT_EQ(pt.size(), 65u);
  const unsigned char* p = pt.data();
  EXPECT_EQ(d2i_PublicKey(EVP_PKEY_EC, nullptr, &p, static_cast<long>(pt.size())), nullptr);
  EXPECT_NE(last_reason(), 0);
  EVP_PKEY* holder = EVP_PKEY_new();
  EVP_PKEY_assign_EC_KEY(holder, EC_KEY_new_by_curve_name(NID_X9_62_prime256v1));
  ASSERT_EQ(d2i_PublicKey(EVP_PKEY_EC, &holder, &p, static_cast<long>(pt.size())), holder);
  PkeyPtr owned(holder);
  EXPECT_EQ(EVP_PKEY_cmp(owned.get(), ref.get()), 1);
}

TEST_F(EcPkeyTest, AutoPrivateKeyAndTypedCodecs) {
  const auto der = eckey_bytes("ec256.der");
  const unsigned char* p = der.data();
  PkeyPtr k(d2i_AutoPrivateKey(nullptr, &p, static_cast<long>(der.size())));
  ASSERT_TRUE(k);
  EXPECT_EQ(k->type, EVP_PKEY_EC);
  EXPECT_EQ(p, der.data() + der.size());
  // Read back what we write.
  const auto ours = der_of(k.get(), i2d_PrivateKey);
  p = ours.data();
  PkeyPtr again(d2i_PrivateKey(EVP_PKEY_EC, nullptr, &p, static_cast<long>(ours.size())));
  ASSERT_TRUE(again);
  EXPECT_EQ(EVP_PKEY_cmp(again.get(), k.get()), 1);
}

// Each stream form writes the DER it reads, on a memory BIO and on a stdio stream.
TEST_F(EcPkeyTest, DerStreamForms) {
  PkeyPtr k(wrap_ec(fixture_ec()));
  EcPtr ec(fixture_ec());
  P8Ptr p8(EVP_PKEY2PKCS8(k.get()));
  ASSERT_TRUE(p8);
  const auto sig_der = eckey_bytes("p8_3des.der");
  const unsigned char* sp = sig_der.data();
  Owned<X509_SIG, X509_SIG_free> sig(d2i_X509_SIG(nullptr, &sp, static_cast<long>(sig_der.size())));
  ASSERT_TRUE(sig);

  struct Form {
    const char* name;
    std::function<int(BIO*)> write_bio;
    std::function<bool(BIO*)> read_bio;
    std::function<int(FILE*)> write_fp;
    std::function<bool(FILE*)> read_fp;
  };
  auto pkey_ok = [&](EVP_PKEY* r) {
    PkeyPtr g(r);
    return g && EVP_PKEY_cmp(g.get(), k.get()) == 1;
  };
  auto ec_ok = [&](EC_KEY* r) {
    EcPtr g(r);
    return g && EC_POINT_cmp(EC_KEY_get0_group(ec.get()), EC_KEY_get0_public_key(g.get()),
                             EC_KEY_get0_public_key(ec.get()), nullptr) == 0;
  };
  const Form forms[] = {
      {"PUBKEY", [&](BIO* b) { return i2d_PUBKEY_bio(b, k.get()); },
       [&](BIO* b) { return pkey_ok(d2i_PUBKEY_bio(b, nullptr)); },
       [&](FILE* f) { return i2d_PUBKEY_fp(f, k.get()); },
       [&](FILE* f) { return pkey_ok(d2i_PUBKEY_fp(f, nullptr)); }},
      {"EC_PUBKEY", [&](BIO* b) { return i2d_EC_PUBKEY_bio(b, ec.get()); },
       [&](BIO* b) { return ec_ok(d2i_EC_PUBKEY_bio(b, nullptr)); },
       [&](FILE* f) { return i2d_EC_PUBKEY_fp(f, ec.get()); },
       [&](FILE* f) { return ec_ok(d2i_EC_PUBKEY_fp(f, nullptr)); }},
      {"ECPrivateKey", [&](BIO* b) { return i2d_ECPrivateKey_bio(b, ec.get()); },
       [&](BIO* b) { return ec_ok(d2i_ECPrivateKey_bio(b, nullptr)); },
       [&](FILE* f) { return i2d_ECPrivateKey_fp(f, ec.get()); },
       [&](FILE* f) { return ec_ok(d2i_ECPrivateKey_fp(f, nullptr)); }},
      {"PrivateKey", [&](BIO* b) { return i2d_PrivateKey_bio(b, k.get()); },
       [&](BIO* b) { return pkey_ok(d2i_PrivateKey_bio(b, nullptr)); },
       [&](FILE* f) { return i2d_PrivateKey_fp(f, k.get()); },
       [&](FILE* f) { return pkey_ok(d2i_PrivateKey_fp(f, nullptr)); }},
      {"PKCS8_PRIV_KEY_INFO", [&](BIO* b) { return i2d_PKCS8PrivateKeyInfo_bio(b, k.get()); },
       [&](BIO* b) {
         P8Ptr r(d2i_PKCS8_PRIV_KEY_INFO_bio(b, nullptr));
         return r && pkey_ok(EVP_PKCS82PKEY(r.get()));
       },
       [&](FILE* f) { return i2d_PKCS8_PRIV_KEY_INFO_fp(f, p8.get()); },
       [&](FILE* f) {
         P8Ptr r(d2i_PKCS8_PRIV_KEY_INFO_fp(f, nullptr));
         return r && pkey_ok(EVP_PKCS82PKEY(r.get()));
       }},
      {"PKCS8", [&](BIO* b) { return i2d_PKCS8_bio(b, sig.get()); },
       [&](BIO* b) {
         Owned<X509_SIG, X509_SIG_free> r(d2i_PKCS8_bio(b, nullptr));
         return r && der_of(r.get(), i2d_X509_SIG) == sig_der;
       },
       [&](FILE* f) { return i2d_PKCS8_fp(f, sig.get()); },
       [&](FILE* f) {
         Owned<X509_SIG, X509_SIG_free> r(d2i_PKCS8_fp(f, nullptr));
         return r && der_of(r.get(), i2d_X509_SIG) == sig_der;
       }},
  };
  for (const auto& f : forms) {
    SCOPED_TRACE(f.name);
    BioPtr mem(BIO_new(BIO_s_mem()));
    ASSERT_EQ(f.write_bio(mem.get()), 1);
    EXPECT_TRUE(f.read_bio(mem.get()));
    TempFile tmp;
    FILE* out = fopen(tmp.c_str(), "wb");
    ASSERT_EQ(f.write_fp(out), 1);
    fclose(out);
    FILE* in = fopen(tmp.c_str(), "rb");
    EXPECT_TRUE(f.read_fp(in));
    fclose(in);
  }
  // The PKCS#8 form written from the key equals the record's own encoding.
  BioPtr mem(BIO_new(BIO_s_mem()));
  ASSERT_EQ(i2d_PKCS8PrivateKeyInfo_bio(mem.get(), k.get()), 1);
  const auto p8_der = der_of(p8.get(), i2d_PKCS8_PRIV_KEY_INFO);
  EXPECT_EQ(bio_text(mem.get()), std::string(p8_der.begin(), p8_der.end()));
}

// What we write, read by pycryptodome and by Go.
TEST_F(EcPkeyTest, WrittenFormsReadByPeersInterop) {
  OV_REQUIRE_TOOL("go");
  PkeyPtr k(wrap_ec(fixture_ec()));
  P8Ptr p8(EVP_PKEY2PKCS8(k.get()));
  ASSERT_TRUE(p8);
  const auto p8_der = der_of(p8.get(), i2d_PKCS8_PRIV_KEY_INFO);
  const auto spki = der_of(k.get(), i2d_PUBKEY);
  const std::string msg = read_file(std::string(OV_TEST_DATA) + "/pkey/msg.bin");
  EVP_MD_CTX ctx;
  EVP_MD_CTX_init(&ctx);
  EVP_SignInit(&ctx, EVP_ecdsa());
  EVP_SignUpdate(&ctx, msg.data(), msg.size());
  std::vector<unsigned char> sig(static_cast<size_t>(EVP_PKEY_size(k.get())));
  unsigned int len = 0;
  ASSERT_EQ(EVP_SignFinal(&ctx, sig.data(), &len, k.get()), 1);
  EVP_MD_CTX_cleanup(&ctx);
  sig.resize(len);
  TempFile p8f(std::string(p8_der.begin(), p8_der.end()));
  TempFile spkif(std::string(spki.begin(), spki.end()));
  TempFile sigf(std::string(sig.begin(), sig.end()));
  const std::string py =
      "/usr/bin/python3 -c 'import sys\n"
      "from Cryptodome.PublicKey import ECC\nfrom Cryptodome.Signature import DSS\n"
      "from Cryptodome.Hash import SHA1\n"
      "k = ECC.import_key(open(sys.argv[1], \"rb\").read())\n"
      "q = ECC.import_key(open(sys.argv[2], \"rb\").read())\n"
      "assert k.public_key() == q and k.curve == \"NIST P-256\"\n"
      "DSS.new(q, \"deterministic-rfc6979\", encoding=\"der\").verify(SHA1.new(open(sys.argv[4], \"rb\").read()),"
      " open(sys.argv[3], \"rb\").read())\nprint(\"ok\")' ";
  std::string out;
  const std::string args = std::string(p8f.path()) + " " + spkif.path() + " " + sigf.path() +
                           " " + OV_TEST_DATA + "/pkey/msg.bin";
  EXPECT_EQ(run_command(py + args, &out), 0) << out;
  EXPECT_EQ(out, "ok\n");
  const std::string go = std::string(OV_SOURCE_DIR) + "/tests/eckey/tools/parse_keys.go";
  out.clear();
  EXPECT_EQ(run_command("cd /tmp && GO111MODULE=off go run " + go + " " + p8f.path() + " " +
                            spkif.path() + " 2>&1",
                        &out),
            0)
      << out;
  EXPECT_EQ(out, "ecdsa P-256 match\n");
}

}  // namespace
}  // namespace ov::test
