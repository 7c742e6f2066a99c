// tests/x509/verify_interop_test.cpp: independent verdicts on the chains of tests/data/verify
// from GnuTLS certtool (--verify, with CRLs) and Go's crypto/x509 (go_verify/main.go), compared
// with X509_verify_cert at the current time (the path that reads the clock).
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

#include <orvane/bio.h>
#include <orvane/err.h>
#include <orvane/evp.h>
#include <orvane/pem.h>
#include <orvane/x509.h>
#include <orvane/x509_vfy.h>

#include "tests/support/vectors.h"

namespace {

// Gives the path and not the contents, since the command-line tools need file names.
std::string fixture(const std::string& name) {
  return ov::test::data_path("verify/" + name + ".pem");
}

// Standard error is merged into the result and the exit status is dropped, so callers judge a tool
// by its text. If the command cannot be started, the text is empty.
std::string run(const std::string& cmd) {
  std::string out;
  FILE* p = popen((cmd + " 2>&1").c_str(), "r");
  if (p == nullptr) return out;
  char buf[512];
  while (std::fgets(buf, sizeof(buf), p) != nullptr) out += buf;
  pclose(p);
  return out;
}

bool have(const char* tool) {
  const std::string cmd = std::string("command -v ") + tool + " >/dev/null 2>&1";
  return std::system(cmd.c_str()) == 0;
}

// A PEM file holding the named fixtures one after another.
std::string bundle(const std::string& tag, const std::vector<std::string>& names) {
  // The tag keeps the cases' files apart. With no names the file is still created, but empty, and
  // the stream's destructor closes it before the caller uses the path.
  const std::string path = std::string(OV_BINARY_DIR) + "/verify_interop_" + tag + ".pem";
  std::ofstream out(path, std::ios::binary);
  for (const std::string& n : names) out << ov::test::read_file(fixture(n));
  return path;
}

X509* load(const std::string& name) {
  BIO* b = BIO_new_file(fixture(name).c_str(), "r");
  X509* x = PEM_read_bio_X509(b, nullptr, nullptr, nullptr);
  BIO_free(b);
  return x;
}

struct Case {
  // Names the case in failure traces and also becomes part of the bundle's file name.
  const char* tag;
  const char* root;
  std::vector<std::string> intermediates;
  const char* leaf;
  const char* crl;  // checked against the leaf when set
  bool valid;
};

// Intermediates are listed from the leaf upwards, as in the pathlen row, where sub issued pl_leaf
// and pl0 issued sub. The last column is the one verdict expected from the outside tool and from
// X509_verify_cert alike.
const Case kCases[] = {
    {"good", "root", {"inter"}, "leaf", nullptr, true},
    {"good_crl", "root", {"inter"}, "leaf", "crl_long", true},
    {"revoked", "root", {"inter"}, "revoked", "crl_long", false},
    {"expired", "root", {"inter"}, "expired", nullptr, false},
    {"missing", "root", {}, "leaf", nullptr, false},
    {"non_ca", "root", {"noca"}, "noca_leaf", nullptr, false},
    {"pathlen", "root", {"sub", "pl0"}, "pl_leaf", nullptr, false},
    {"self", "self", {}, "self", nullptr, true},
};

bool ours(const Case& c) {
  // The digests named by the signatures have to be registered before a verification can find them.
  ORVANE_add_all_algorithms_noconf();
  X509_STORE* store = X509_STORE_new();
  X509* root = load(c.root);
  X509_STORE_add_cert(store, root);
  PTR_STACK* untrusted = sk_new_null();
  // The untrusted stack holds bare pointers, and sk_free releases just the stack, so the
  // certificates are kept here to be freed one by one.
  std::vector<X509*> held;
  for (const std::string& n : c.intermediates) {
    held.push_back(load(n));
    sk_push(untrusted, held.back());
  }
  X509* leaf = load(c.leaf);
  if (c.crl != nullptr) {
    BIO* b = BIO_new_file(fixture(c.crl).c_str(), "r");
    X509_CRL* crl = PEM_read_bio_X509_CRL(b, nullptr, nullptr, nullptr);
    BIO_free(b);
    X509_STORE_add_crl(store, crl);
    X509_CRL_free(crl);
    // Set only when the case has a CRL: with the flag on and no CRL in the store, a good chain
    // would fail for lack of one.
    X509_STORE_set_flags(store, X509_V_FLAG_CRL_CHECK);
  }
  X509_STORE_CTX* ctx = X509_STORE_CTX_new();
  X509_STORE_CTX_init(ctx, store, leaf, untrusted);
  // No check time is set on the context, so validity is judged by the clock.
  const bool ok = X509_verify_cert(ctx) == 1;
  X509_STORE_CTX_free(ctx);
  for (X509* x : held) X509_free(x);
  sk_free(untrusted);
  X509_free(leaf);
  X509_free(root);
  X509_STORE_free(store);
  // Cases that are meant to fail leave errors behind, which must not reach the next one.
  ERR_clear_error();
  return ok;
}

TEST(VerifyInterop, Certtool) {
  if (!have("certtool")) GTEST_SKIP() << "certtool (gnutls-bin) not installed";
  for (const Case& c : kCases) {
    // GnuTLS refuses a trusted certificate that is not a CA even when it is the target itself.
    if (std::string(c.tag) == "self") continue;
    SCOPED_TRACE(c.tag);
    // The file starts with the leaf, followed by its issuers going up. The root is left out and
    // given separately as the trusted CA.
    std::vector<std::string> chain = {c.leaf};
    chain.insert(chain.end(), c.intermediates.begin(), c.intermediates.end());
    std::string cmd = "certtool --verify --load-ca-certificate " + fixture(c.root) +
                      " --infile " + bundle(c.tag, chain);
    if (c.crl != nullptr) cmd += " --load-crl " + fixture(c.crl);
    const std::string out = run(cmd);
    // Success is recognised by this exact sentence; any other output counts as a refusal.
    const bool theirs = out.find("Chain verification output: Verified.") != std::string::npos;
    EXPECT_EQ(theirs, c.valid) << out;
    EXPECT_EQ(ours(c), c.valid);
  }
}

TEST(VerifyInterop, Go) {
  if (!have("go")) GTEST_SKIP() << "go not installed";
  const std::string bin = std::string(OV_BINARY_DIR) + "/go_verify";
  // The build cache is placed in the binary directory, so the build does not depend on a cache in
  // the user's home.
  const std::string build = run("GOCACHE=" + std::string(OV_BINARY_DIR) + "/go-cache go build -o " +
                                bin + " " + OV_SOURCE_DIR + "/tests/x509/go_verify/main.go");
  // A successful go build prints nothing, so any text here is an error message.
  ASSERT_EQ(build, "");
  for (const Case& c : kCases) {
    if (c.crl != nullptr) continue;  // Go's verifier does not read CRLs
    SCOPED_TRACE(c.tag);
    // The arguments are the root, the intermediates and the leaf. The bundle holds no leaf here,
    // unlike certtool's, and the _go suffix keeps the two tests from overwriting each other's
    // files. For a case without intermediates it is an empty file.
    const std::string out = run(bin + " " + fixture(c.root) + " " +
                                bundle(std::string(c.tag) + "_go", c.intermediates) + " " +
                                fixture(c.leaf));
    EXPECT_EQ(out == "ok\n", c.valid) << out;
    EXPECT_EQ(ours(c), c.valid);
  }
}

}  // namespace
