// tests/x509/sign_interop_test.cpp: certificates, CRLs and requests signed here are verified by
// GnuTLS certtool, Go's crypto/x509 (tests/data/x509/sig/go_verify.go), NSS vfychain and
// pycryptodome; ones certtool signs are verified here. RSA with SHA-1 and SHA-256, DSA and
// ECDSA (P-256) with SHA-1. Each oracle
// also sees a certificate with a damaged signature, which it must refuse.
#include <gtest/gtest.h>

#include <string>

#include <orvane/bio.h>
#include <orvane/err.h>
#include <orvane/evp.h>
#include <orvane/pem.h>
#include <orvane/x509.h>
#include <orvane/x509v3.h>

#include "tests/x509/sign_util.h"

namespace ov::test {
namespace {

// Signs certificates, a CRL and a request with the library, hands them to outside verifiers as
// files, and judges the verdicts by exit status or captured output. The algorithm table drives
// for_each_signed, which has sign_all write one set of files per accepted row and then gives the
// test's lambda only the path prefix. The last test goes the other way: certtool makes a key, then
// a CA, then what the CA issues, and the library parses and verifies the results.
struct Alg {
  const char* name;
  const char* key_file;
  const char* spki_file;
  // Kept as a function, so filling the table calls nothing in the library; the digest is fetched
  // when a row is used.
  const EVP_MD* (*md)();
  const char* certtool_key;  // --rsa / --dsa
  const char* certtool_hash;
  bool go_supports;  // Go verifies no DSA certificates
  bool certtool_crl_req;  // certtool's policy refuses DSA-1024 with SHA-1 for CRLs and requests
};

// In each row spki_file must be the public half of key_file, because the pycryptodome test
// verifies with it. The name ends up in file paths that go unquoted into shell commands, so it
// must be unique and free of spaces and shell characters.
const Alg kAlgs[] = {
    {"rsa_sha1", "pkey/rsa_pkcs1.der", "pkey/rsa_spki.der", EVP_sha1, "--rsa --bits 2048", "SHA1",
     true, true},
    {"rsa_sha256", "pkey/rsa_pkcs1.der", "pkey/rsa_spki.der", EVP_sha256, "--rsa --bits 2048",
     "SHA256", true, true},
    {"dsa_sha1", "pkey/dsa_priv.der", "pkey/dsa_spki.der", EVP_dss1, "--dsa --bits 1024", "SHA1",
     false, false},
    {"ecdsa_sha1", "eckey/ec256.der", "eckey/ec_spki.der", EVP_ecdsa, "--ecc --curve secp256r1",
     "SHA1", true, true},
};

// Named after the running test too: CTest runs the tests of this file in parallel processes,
// and each signs its own files (DSA and ECDSA signatures differ every time).
std::string tmp(const std::string& name) {
  // Needs a running test, since current_test_info() is null outside one. In NssVerifiesOurs,
  // "rsa_sha1" gives sign_interop_NssVerifiesOurs_rsa_sha1 in the temporary directory.
  return ::testing::TempDir() + "sign_interop_" +
         ::testing::UnitTest::GetInstance()->current_test_info()->name() + "_" + name;
}

// A failed ASSERT here returns from this helper only; for_each_signed notices it later through
// HasFatalFailure.
template <typename T>
void write_der(const std::string& path, T* v, int (*i2d)(T*, unsigned char**)) {
  const auto der = der_bytes(v, i2d);
  FILE* f = std::fopen(path.c_str(), "wb");
  ASSERT_NE(f, nullptr);
  std::fwrite(der.data(), 1, der.size(), f);
  std::fclose(f);
}

template <typename T>
void write_pem(const std::string& path, T* v, int (*w)(BIO*, T*)) {
  BIO* b = BIO_new_file(path.c_str(), "w");
  ASSERT_NE(b, nullptr);
  EXPECT_EQ(w(b, v), 1);
  // Closes the file, so the PEM text is complete before a tool opens it.
  BIO_free(b);
}

// Everything for one algorithm, signed here, written as DER and PEM under tmp(prefix_*).
struct Signed {
  // The pointers start null because sign_all may return before it fills them, and the destructor
  // runs even then.
  X509* ca = nullptr;
  X509* leaf = nullptr;
  X509* bad = nullptr;  // leaf with one signature bit flipped
  X509_CRL* crl = nullptr;
  X509_REQ* req = nullptr;
  // Owns all five objects, so pass a Signed by reference: a copy would free them twice.
  ~Signed() {
    X509_free(ca);
    X509_free(leaf);
    X509_free(bad);
    X509_CRL_free(crl);
    X509_REQ_free(req);
  }
};

void sign_all(const Alg& a, Signed& s) {
  Orvane_add_all_digests();
  EVP_PKEY* key = load_key(a.key_file);
  ASSERT_NE(key, nullptr);
  // One key signs everything in a row, so the CA certificate's key also checks the leaf, the CRL
  // and the request.
  s.ca = make_signed_cert("Interop CA", "Interop CA", 1, key, key, a.md(), true);
  s.leaf = make_signed_cert("Interop leaf", "Interop CA", 2, key, key, a.md(), false);
  s.bad = make_signed_cert("Interop leaf", "Interop CA", 2, key, key, a.md(), false);
  s.crl = make_signed_crl("Interop CA", key, a.md());
  s.req = make_signed_req("Interop request", key, a.md());
  // Released before the next assertion, which may return early.
  EVP_PKEY_free(key);
  ASSERT_TRUE(s.ca && s.leaf && s.bad && s.crl && s.req);
  // A DSA or ECDSA signature here is a DER sequence: 30, length, 02, length of r, then r from byte
  // 4. Byte 5 is thus inside r, and the flip leaves a well-formed signature with a wrong value, so
  // a tool has to refuse it on the arithmetic, not on parsing. It must come after signing and
  // before the files are written.
  s.bad->signature->data[5] ^= 0x01;
  const std::string p = tmp(a.name);
  // The certtool test reads the PEM files, the other tools the DER ones.
  write_der(p + "_ca.der", s.ca, i2d_X509);
  write_der(p + "_leaf.der", s.leaf, i2d_X509);
  write_der(p + "_bad.der", s.bad, i2d_X509);
  write_der(p + "_crl.der", s.crl, i2d_X509_CRL);
  write_der(p + "_req.der", s.req, i2d_X509_REQ);
  write_pem(p + "_ca.pem", s.ca, PEM_write_bio_X509);
  write_pem(p + "_leaf.pem", s.leaf, PEM_write_bio_X509);
  write_pem(p + "_bad.pem", s.bad, PEM_write_bio_X509);
  write_pem(p + "_crl.pem", s.crl, PEM_write_bio_X509_CRL);
  write_pem(p + "_req.pem", s.req, PEM_write_bio_X509_REQ);
}

// Signs everything for each algorithm the filter accepts and runs body with the file prefix.
template <typename F>
void for_each_signed(bool (*accept)(const Alg&), F&& body) {
  for (const Alg& a : kAlgs) {
    if (!accept(a)) continue;
    SCOPED_TRACE(a.name);
    Signed s;
    sign_all(a, s);
    // ASSERT leaves only the function it stands in, so without this check body would run on
    // incomplete files. The return also drops the remaining algorithms.
    if (::testing::Test::HasFatalFailure()) return;
    body(a, tmp(a.name));
  }
}

bool any_alg(const Alg&) { return true; }
bool go_alg(const Alg& a) { return a.go_supports; }

bool contains(const std::string& s, const std::string& what) {
  return s.find(what) != std::string::npos;
}

TEST(X509SignInterop, CerttoolVerifiesOurs) {
  OV_REQUIRE_TOOL("certtool");
  for_each_signed(any_alg, [](const Alg& a, const std::string& p) {
    std::string out;
    // GnuTLS treats SHA-1 signatures as broken; the flag keeps that policy from deciding the
    // result instead of the signature.
    run_command("certtool --verify --verify-allow-broken --load-ca-certificate " + p +
                    "_ca.pem --infile " + p + "_leaf.pem 2>&1",
                &out);
    // The search is case-sensitive, so "Not verified" cannot pass for "Verified."
    EXPECT_TRUE(contains(out, "Chain verification output: Verified.")) << out;
    run_command("certtool --verify --verify-allow-broken --load-ca-certificate " + p +
                    "_ca.pem --infile " + p + "_bad.pem 2>&1",
                &out);
    EXPECT_TRUE(contains(out, "Not verified")) << out;
    // Leaves the lambda, not the loop: dsa_sha1 still gets both certificate checks, and the next
    // row follows.
    if (!a.certtool_crl_req) return;
    run_command("certtool --verify-crl --verify-allow-broken --load-ca-certificate " + p +
                    "_ca.pem --infile " + p + "_crl.pem 2>&1",
                &out);
    EXPECT_TRUE(contains(out, "Verification output: Verified")) << out;
    // No CA is loaded, because a request is checked with the key it carries.
    run_command("certtool --crq-info --verify-allow-broken --infile " + p + "_req.pem 2>&1", &out);
    EXPECT_TRUE(contains(out, "Self signature: verified")) << out;
  });
}

TEST(X509SignInterop, GoVerifiesOurs) {
  OV_REQUIRE_TOOL("go");
  // GO111MODULE=off runs the lone source file without a module, and x509sha1=1 makes Go accept
  // SHA-1 signatures, which it otherwise rejects.
  const std::string go = "GO111MODULE=off GOCACHE=" + ::testing::TempDir() +
                         "gocache GODEBUG=x509sha1=1 go run " +
                         data_path("x509/sig/go_verify.go") + " ";
  for_each_signed(go_alg, [&](const Alg&, const std::string& p) {
    std::string out;
    run_command(go + p + "_ca.der " + p + "_leaf.der " + p + "_crl.der " + p + "_req.der 2>&1",
                &out);
    // Compared whole, with stderr merged in, so one extra warning line fails the test too.
    EXPECT_EQ(out, "cert ok\ncrl ok\nreq ok\n");
    run_command(go + p + "_ca.der " + p + "_bad.der " + p + "_crl.der " + p + "_req.der 2>&1",
                &out);
    // The exact messages matter: they show that the signature check failed, not parsing or policy.
    // One is for RSA rows, the other for ECDSA.
    EXPECT_TRUE(contains(out, "cert crypto/rsa: verification error") ||
                contains(out, "cert x509: ECDSA verification failure"))
        << out;
  });
}

TEST(X509SignInterop, NssVerifiesOurs) {
  OV_REQUIRE_TOOL("vfychain");
  for_each_signed(any_alg, [](const Alg&, const std::string& p) {
    std::string out;
    // -pp: the PKIX verifier; usage 1: SSL server (the leaf has no usage extensions).
    const int ok = run_command("vfychain -pp -u 1 " + p + "_leaf.der -t " + p + "_ca.der 2>&1",
                               &out);
    EXPECT_TRUE(ok == 0 && contains(out, "Chain is good!")) << out;
    const int bad = run_command("vfychain -pp -u 1 " + p + "_bad.der -t " + p + "_ca.der 2>&1",
                                &out);
    // Only the exit status is tested, so the wording of the refusal may vary.
    EXPECT_NE(bad, 0) << out;
  });
}

// pycryptodome checks each signature over the signed bytes as they stand in the file.
TEST(X509SignInterop, PycryptodomeVerifiesOurs) {
  if (run_command("/usr/bin/python3 -c 'import Cryptodome' 2>/dev/null") != 0) {
    // FAIL returns, so the skip below is reached only outside CI, where a missing module must not
    // go unnoticed.
    if (in_ci()) FAIL() << "pycryptodome missing in CI";
    GTEST_SKIP() << "pycryptodome not installed";
  }
  const std::string py = "/usr/bin/python3 " + data_path("x509/sig/pycryptodome_verify.py") + " ";
  for_each_signed(any_alg, [&](const Alg& a, const std::string& p) {
    // The key comes from a separate file, so the check does not depend on the key encoded in our
    // certificate.
    const std::string spki = " " + data_path(a.spki_file) + " 2>&1";
    for (const char* what : {"_ca.der", "_leaf.der", "_crl.der", "_req.der"}) {
      std::string out;
      run_command(py + p + what + spki, &out);
      EXPECT_EQ(out, "ok\n") << what;
    }
    std::string out;
    run_command(py + p + "_bad.der" + spki, &out);
    EXPECT_TRUE(contains(out, "bad")) << out;
  });
}

TEST(X509SignInterop, WeVerifyCerttools) {
  OV_REQUIRE_TOOL("certtool");
  // This test does not go through sign_all, and verifying has to find the digest from the
  // algorithm named in the signature.
  Orvane_add_all_digests();
  for (const Alg& a : kAlgs) {
    SCOPED_TRACE(a.name);
    const std::string p = tmp(std::string("ct_") + a.name);
    const std::string hash = std::string(" --hash ") + a.certtool_hash;
    FILE* t = std::fopen((p + "_ca.tmpl").c_str(), "w");
    ASSERT_NE(t, nullptr);
    // One template serves both the CA certificate and the CRL; the crl_ lines matter only to the
    // latter.
    std::fputs("cn = \"certtool interop ca\"\nserial = 1\nexpiration_days = 30\nca\n"
               "cert_signing_key\ncrl_signing_key\ncrl_next_update = 7\ncrl_number = 1\n",
               t);
    std::fclose(t);
    t = std::fopen((p + "_leaf.tmpl").c_str(), "w");
    ASSERT_NE(t, nullptr);
    std::fputs("cn = \"certtool interop leaf\"\nserial = 2\nexpiration_days = 30\n"
               "tls_www_server\nsigning_key\nencryption_key\n",
               t);
    std::fclose(t);
    const std::string k = p + "_key.pem";
    // Each command reads files left by earlier ones, so a failed step ends the test at once.
    ASSERT_EQ(run_command(std::string("certtool --generate-privkey ") + a.certtool_key +
                          " --outfile " + k + " 2>/dev/null"),
              0);
    ASSERT_EQ(run_command("certtool --generate-self-signed --load-privkey " + k + hash +
                          " --template " + p + "_ca.tmpl --outfile " + p + "_ca.pem 2>/dev/null"),
              0);
    ASSERT_EQ(run_command("certtool --generate-certificate --load-privkey " + k + hash +
                          " --load-ca-certificate " + p + "_ca.pem --load-ca-privkey " + k +
                          " --template " + p + "_leaf.tmpl --outder --outfile " + p +
                          "_leaf.der 2>/dev/null"),
              0);
    ASSERT_EQ(run_command("certtool --generate-crl --load-ca-certificate " + p +
                          "_ca.pem --load-ca-privkey " + k + hash + " --template " + p +
                          "_ca.tmpl --outder --outfile " + p + "_crl.der 2>/dev/null"),
              0);
    ASSERT_EQ(run_command("certtool --generate-request --load-privkey " + k + hash +
                          " --template " + p + "_leaf.tmpl --outder --outfile " + p +
                          "_req.der 2>/dev/null"),
              0);
    // Converts the existing PEM file, so the parsed CA is the very certificate that issued the
    // leaf and the CRL.
    ASSERT_EQ(run_command("certtool --certificate-info --infile " + p + "_ca.pem --outder "
                          "--outfile " + p + "_ca.der 2>/dev/null"),
              0);
    X509* ca = parse_der(read_vec(p + "_ca.der"), d2i_X509);
    X509* leaf = parse_der(read_vec(p + "_leaf.der"), d2i_X509);
    X509_CRL* crl = parse_der(read_vec(p + "_crl.der"), d2i_X509_CRL);
    X509_REQ* req = parse_der(read_vec(p + "_req.der"), d2i_X509_REQ);
    ASSERT_TRUE(ca && leaf && crl && req);
    EVP_PKEY* key = X509_get_pubkey(ca);
    ASSERT_NE(key, nullptr);
    EXPECT_EQ(X509_verify(ca, key), 1);
    EXPECT_EQ(X509_verify(leaf, key), 1);
    EXPECT_EQ(X509_CRL_verify(crl, key), 1);
    EXPECT_EQ(X509_REQ_verify(req, key), 1);  // the request carries the same key
    // Here 0 means that the issuer matches, unlike the verify calls above, where 1 is success.
    EXPECT_EQ(X509_check_issued(ca, leaf), 0);
    EXPECT_EQ(X509_check_ca(ca), 1);
    EXPECT_EQ(X509_check_purpose(leaf, X509_PURPOSE_SSL_SERVER, 0), 1);
    EXPECT_EQ(X509_check_purpose(leaf, X509_PURPOSE_SSL_CLIENT, 0), 0);  // serverAuth only
    // In DSA and ECDSA signatures byte 3 is the length of r, so this flip breaks the encoding:
    // 0x14 (20) becomes 0x54 (84), past the end of the sequence. Verification must still answer 0.
    leaf->signature->data[3] ^= 0x40;
    EXPECT_EQ(X509_verify(leaf, key), 0);
    // Drops the errors the refused signature queued, so the next algorithm starts with an empty
    // queue.
    ERR_clear_error();
    EVP_PKEY_free(key);
    X509_free(ca);
    X509_free(leaf);
    X509_CRL_free(crl);
    X509_REQ_free(req);
  }
}

}  // namespace
}  // namespace ov::test
