// tests/x509/verify_test.cpp: chain verification over certtool fixtures (tests/data/verify,
// made by make_verify.sh) at a fixed check time: chain building from the untrusted list and the
// store, the result codes and depths of each failure, the callback's calls, revocation through
// CRLs, and the verification parameters, result texts and time comparison.
#include <gtest/gtest.h>

#include <cstring>
#include <ctime>
#include <set>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include <orvane/asn1.h>
#include <orvane/bio.h>
#include <orvane/crypto.h>
#include <orvane/err.h>
#include <orvane/evp.h>
#include <orvane/objects.h>
#include <orvane/pem.h>
#include <orvane/x509.h>
#include <orvane/x509_vfy.h>

#include "tests/support/err_queue.h"
#include "tests/support/vectors.h"

namespace {

using ov::test::ErrQueueTest;
using ov::test::expect_error;

// 2027-01-01 00:00:00 UTC: inside every fixture's validity except expired.pem.
constexpr time_t kCheckTime = 1798761600;

// A fixture that does not parse is reported by name, but the test goes on with the null pointer.
template <typename T>
T* read_pem(const std::string& name, T* (*reader)(BIO*, T**, pem_password_cb*, void*)) {
  const std::string t = ov::test::read_file(ov::test::data_path("verify/" + name + ".pem"));
  BIO* b = BIO_new_mem_buf(const_cast<char*>(t.data()), static_cast<int>(t.size()));
  T* x = reader(b, nullptr, nullptr, nullptr);
  BIO_free(b);
  EXPECT_NE(x, nullptr) << name;
  return x;
}

X509* cert(const std::string& name) { return read_pem(name, PEM_read_bio_X509); }
X509_CRL* crl(const std::string& name) { return read_pem(name, PEM_read_bio_X509_CRL); }

// Owns the certificates and CRLs a test loads, and a store with some of them.
class Fixtures {
 public:
  Fixtures() : store_(X509_STORE_new()), untrusted_(sk_new_null()) {}
  ~Fixtures() {
    // These are the references taken by parsing. The store has its own and drops them when it is
    // freed, and sk_free releases only the array, so nothing is freed twice.
    for (X509* x : certs_) X509_free(x);
    for (X509_CRL* c : crls_) X509_CRL_free(c);
    sk_free(untrusted_);
    X509_STORE_free(store_);
  }
  // Parses the fixture anew on each call, so two calls with one name give two separate objects
  // that share no cached state. The pointer stays valid until the Fixtures object is destroyed.
  X509* get(const std::string& name) {
    certs_.push_back(cert(name));
    return certs_.back();
  }
  X509_CRL* get_crl(const std::string& name) {
    crls_.push_back(crl(name));
    return crls_.back();
  }
  void trust(const std::string& name) { EXPECT_EQ(X509_STORE_add_cert(store_, get(name)), 1); }
  // The stack takes no reference; it relies on certs_ to keep the certificate alive.
  void untrusted(const std::string& name) { sk_push(untrusted_, get(name)); }
  void store_crl(const std::string& name) {
    EXPECT_EQ(X509_STORE_add_crl(store_, get_crl(name)), 1);
  }
  X509_STORE* store() { return store_; }
  PTR_STACK* untrusted_list() { return untrusted_; }

 private:
  X509_STORE* store_;
  PTR_STACK* untrusted_;
  std::vector<X509*> certs_;
  std::vector<X509_CRL*> crls_;
};

// last_untrusted is how many certificates at the start of the chain, the target included, did not
// come from the store. For a leaf and an intermediate from the list under a stored root it is 2.
struct Outcome {
  int result, error, depth, chain_len, last_untrusted;
};

// One verification of target at the check time with the given extra flags.
Outcome run(Fixtures& f, X509* target, unsigned long flags = 0,
            int (*cb)(int, X509_STORE_CTX*) = nullptr, int depth = -2) {
  X509_STORE_CTX* ctx = X509_STORE_CTX_new();
  // This has to come before the setters, because it builds the parameters that they change.
  EXPECT_EQ(X509_STORE_CTX_init(ctx, f.store(), target, f.untrusted_list()), 1);
  X509_STORE_CTX_set_time(ctx, 0, kCheckTime);
  if (flags != 0) X509_STORE_CTX_set_flags(ctx, flags);
  if (cb != nullptr) X509_STORE_CTX_set_verify_cb(ctx, cb);
  // -2 stands for no depth given, since 0 is a real limit and -1 is the library's own mark for an
  // unset depth.
  if (depth != -2) X509_STORE_CTX_set_depth(ctx, depth);
  Outcome o{};
  // The results are copied out before the context is freed, because the chain belongs to it.
  o.result = X509_verify_cert(ctx);
  o.error = X509_STORE_CTX_get_error(ctx);
  o.depth = X509_STORE_CTX_get_error_depth(ctx);
  o.chain_len = sk_num(X509_STORE_CTX_get_chain(ctx));
  o.last_untrusted = ctx->last_untrusted;
  X509_STORE_CTX_free(ctx);
  return o;
}

class VerifyTest : public ErrQueueTest {
 protected:
  // This hides the base class's static function of the same name, so that one has to be called by
  // hand.
  static void SetUpTestSuite() {
    ErrQueueTest::SetUpTestSuite();
    ORVANE_add_all_algorithms_noconf();  // signatures name their digests
  }
};

TEST_F(VerifyTest, ChainBuilding) {
  struct Case {
    const char* what;
    std::vector<const char*> trusted, untrusted;
    const char* target;
    Outcome want;
  };
  // The expected values are result, error, depth, chain length and last_untrusted. In the first
  // row the leaf and the intermediate come from outside the store and the root from inside it,
  // giving a chain of 3 with 2 untrusted. With the root in the untrusted list as well, all 3 are
  // untrusted and the error sits at depth 2, on the root.
  const Case cases[] = {
      {"three certificates", {"root"}, {"inter"}, "leaf", {1, X509_V_OK, 0, 3, 2}},
      {"intermediate in the store", {"root", "inter"}, {}, "leaf", {1, X509_V_OK, 0, 3, 1}},
      {"issuer nowhere", {"root"}, {}, "leaf",
       {0, X509_V_ERR_UNABLE_TO_GET_ISSUER_CERT_LOCALLY, 0, 1, 1}},
      {"store certificate's issuer missing", {"inter"}, {}, "leaf",
       {0, X509_V_ERR_UNABLE_TO_GET_ISSUER_CERT, 1, 2, 1}},
      {"untrusted root", {}, {"inter", "root"}, "leaf",
       {0, X509_V_ERR_SELF_SIGNED_CERT_IN_CHAIN, 2, 3, 3}},
      {"self-signed in the store", {"self"}, {}, "self", {1, X509_V_OK, 0, 1, 0}},
      {"self-signed not in the store", {"root"}, {}, "self",
       {0, X509_V_ERR_DEPTH_ZERO_SELF_SIGNED_CERT, 0, 1, 1}},
      {"expired target", {"root"}, {"inter"}, "expired", {0, X509_V_ERR_CERT_HAS_EXPIRED, 0, 3, 2}},
      // A certificate from the store must be a CA to issue, and its path length counts.
      {"non-CA store certificate issuing", {"root", "noca"}, {}, "noca_leaf",
       {0, X509_V_ERR_INVALID_CA, 1, 3, 1}},
      {"path length in the store", {"root", "pl0", "sub"}, {}, "pl_leaf",
       {0, X509_V_ERR_PATH_LENGTH_EXCEEDED, 2, 4, 1}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Each row gets a new store and list, so nothing trusted in one row helps the next.
    Fixtures f;
    for (const char* n : c.trusted) f.trust(n);
    for (const char* n : c.untrusted) f.untrusted(n);
    // Loaded separately even when the store holds the same fixture. In the row with self in the
    // store, the two copies are different objects, and the target is still recognised as trusted,
    // leaving last_untrusted at 0.
    X509* target = f.get(c.target);
    const Outcome o = run(f, target);
    EXPECT_EQ(o.result, c.want.result);
    EXPECT_EQ(o.error, c.want.error) << X509_verify_cert_error_string(o.error);
    EXPECT_EQ(o.depth, c.want.depth);
    EXPECT_EQ(o.chain_len, c.want.chain_len);
    EXPECT_EQ(o.last_untrusted, c.want.last_untrusted);
  }
}

TEST_F(VerifyTest, DepthLimit) {
  Fixtures f;
  f.trust("root");
  f.untrusted("inter");
  // The limit counts the certificates above the target: 0 leaves the leaf alone, 1 adds the
  // intermediate, and 2 is just enough for the root.
  const Outcome zero = run(f, f.get("leaf"), 0, nullptr, 0);
  EXPECT_EQ(zero.result, 0);
  EXPECT_EQ(zero.error, X509_V_ERR_UNABLE_TO_GET_ISSUER_CERT_LOCALLY);
  EXPECT_EQ(zero.chain_len, 1);
  // Depth 1 allows the intermediate: the root is then out of reach.
  const Outcome one = run(f, f.get("leaf"), 0, nullptr, 1);
  EXPECT_EQ(one.error, X509_V_ERR_UNABLE_TO_GET_ISSUER_CERT_LOCALLY);
  EXPECT_EQ(one.chain_len, 2);
  EXPECT_EQ(run(f, f.get("leaf"), 0, nullptr, 2).result, 1);
}

// The callback's calls in order: (ok, error, depth, subject CN).
std::vector<std::string> g_calls;

// A null certificate gives a dash, which happens when the callback runs without a current
// certificate, as in the policy notification.
std::string cn_of(X509* x) {
  if (x == nullptr) return "-";
  char buf[128] = {0};
  X509_NAME_get_text_by_NID(X509_get_subject_name(x), NID_commonName, buf, sizeof(buf));
  return buf;
}

// Each call becomes one line of text, such as "0 10 0 expired.example" for a problem with code 10
// at depth 0, so that whole sequences can be compared at once.
int recording_cb(int ok, X509_STORE_CTX* ctx) {
  g_calls.push_back(std::to_string(ok) + " " + std::to_string(X509_STORE_CTX_get_error(ctx)) +
                    " " + std::to_string(X509_STORE_CTX_get_error_depth(ctx)) + " " +
                    cn_of(X509_STORE_CTX_get_current_cert(ctx)));
  return 1;  // overrides every problem
}

TEST_F(VerifyTest, CallbackOrder) {
  Fixtures f;
  f.trust("root");
  f.untrusted("inter");
  // The list is global, so it has to be emptied before each run that is recorded.
  g_calls.clear();
  EXPECT_EQ(run(f, f.get("leaf"), 0, recording_cb).result, 1);
  // The chain is walked from the root down to the target, so the depths run 2, 1, 0.
  const std::vector<std::string> good = {"1 0 2 verify root", "1 0 1 verify intermediate",
                                         "1 0 0 leaf.example"};
  EXPECT_EQ(g_calls, good);

  // Overridden problems are each reported once, where they are found, before the passes.
  g_calls.clear();
  Fixtures g;
  g.untrusted("inter");
  g.untrusted("root");
  EXPECT_EQ(run(g, g.get("expired"), 0, recording_cb).result, 1);
  // Accepting a problem does not reset its code. Error 19 (self-signed certificate in the chain)
  // is reported first, and the passing calls for the root and the intermediate still carry it. The
  // expired target then replaces it with 10, which its own passing call repeats.
  const std::vector<std::string> overridden = {
      "0 19 2 verify root", "1 19 2 verify root", "1 19 1 verify intermediate",
      "0 10 0 expired.example", "1 10 0 expired.example"};
  EXPECT_EQ(g_calls, overridden);
}

// Hands back the verdict it was given, so a problem stays a problem and a pass stays a pass.
int reject_all(int ok, X509_STORE_CTX*) { return ok; }

TEST_F(VerifyTest, SignatureFailureIsNeverRemembered) {
  Fixtures f;
  f.trust("root");
  f.untrusted("inter");
  // Both runs below use this one object, since the test is about what the first run leaves behind
  // in it.
  X509* leaf = f.get("leaf");
  // Flips one bit in the middle of the signature in memory. The length and the signed contents
  // stay as they were, so the signature check is what fails.
  leaf->signature->data[leaf->signature->length / 2] ^= 0x01;
  // A callback that accepts the bad signature makes this run pass ...
  g_calls.clear();
  EXPECT_EQ(run(f, leaf, 0, recording_cb).result, 1);
  const std::vector<std::string> calls = {"1 0 2 verify root", "1 0 1 verify intermediate",
                                          "0 7 0 leaf.example", "1 7 0 leaf.example"};
  EXPECT_EQ(g_calls, calls);
  // ... and a later run on the same certificate object still checks it.
  const Outcome o = run(f, leaf, 0, reject_all);
  EXPECT_EQ(o.result, 0);
  EXPECT_EQ(o.error, X509_V_ERR_CERT_SIGNATURE_FAILURE);
  EXPECT_EQ(o.depth, 0);
  // The mark for a signature already checked must still be unset after both runs; were it set by
  // the accepted run, the next one would skip the check.
  EXPECT_EQ(leaf->valid, 0);
}

TEST_F(VerifyTest, Revocation) {
  struct Case {
    const char* what;
    std::vector<const char*> store_crls;
    const char* target;
    unsigned long flags;
    int result, error, depth;
  };
  // The last three columns are result, error and depth. When the whole chain is checked with only
  // crl_new, the leaf passes and the run fails at depth 1, because the intermediate's status needs
  // the root's CRL. With only the old CRL, the revoked target reports the CRL's expiry and not the
  // revocation.
  const Case cases[] = {
      {"good leaf, current CRL", {"crl_new"}, "leaf", X509_V_FLAG_CRL_CHECK, 1, X509_V_OK, 0},
      {"revoked leaf", {"crl_new"}, "revoked", X509_V_FLAG_CRL_CHECK, 0, X509_V_ERR_CERT_REVOKED,
       0},
      {"no CRL", {}, "leaf", X509_V_FLAG_CRL_CHECK, 0, X509_V_ERR_UNABLE_TO_GET_CRL, 0},
      {"expired CRL only", {"crl_old"}, "revoked", X509_V_FLAG_CRL_CHECK, 0,
       X509_V_ERR_CRL_HAS_EXPIRED, 0},
      // Both CRLs of the issuer are cached; the newest valid one is used, whichever came first.
      {"old then new", {"crl_old", "crl_new"}, "revoked", X509_V_FLAG_CRL_CHECK, 0,
       X509_V_ERR_CERT_REVOKED, 0},
      {"new then old", {"crl_new", "crl_old"}, "revoked", X509_V_FLAG_CRL_CHECK, 0,
       X509_V_ERR_CERT_REVOKED, 0},
      {"whole chain, root CRL missing", {"crl_new"}, "leaf",
       X509_V_FLAG_CRL_CHECK | X509_V_FLAG_CRL_CHECK_ALL, 0, X509_V_ERR_UNABLE_TO_GET_CRL, 1},
      {"whole chain", {"crl_new", "crl_root"}, "leaf",
       X509_V_FLAG_CRL_CHECK | X509_V_FLAG_CRL_CHECK_ALL, 1, X509_V_OK, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Fixtures f;
    f.trust("root");
    f.untrusted("inter");
    // Added in the order listed, so that both orders of the old and the new CRL are really tried.
    for (const char* n : c.store_crls) f.store_crl(n);
    const Outcome o = run(f, f.get(c.target), c.flags);
    EXPECT_EQ(o.result, c.result);
    EXPECT_EQ(o.error, c.error) << X509_verify_cert_error_string(o.error);
    EXPECT_EQ(o.depth, c.depth);
  }
}

TEST_F(VerifyTest, CrlsGivenDirectlyAndSortedOnce) {
  Fixtures f;
  f.trust("root");
  f.untrusted("inter");
  X509_CRL* c = f.get_crl("crl_new");
  PTR_STACK* crls = sk_new_null();
  // The expired CRL goes in first, so simply taking the first one from the stack would give the
  // wrong error.
  sk_push(crls, f.get_crl("crl_old"));
  sk_push(crls, c);
  // The second round gets a new context but the same CRL objects, whose revoked list the first
  // round has already sorted; the answer must not change.
  for (int round = 0; round < 2; ++round) {
    X509_STORE_CTX* ctx = X509_STORE_CTX_new();
    ASSERT_EQ(X509_STORE_CTX_init(ctx, f.store(), f.get("revoked"), f.untrusted_list()), 1);
    // The context only borrows the stack. It is used in both rounds and freed after the loop,
    // while the CRLs in it belong to f.
    X509_STORE_CTX_set0_crls(ctx, crls);
    X509_STORE_CTX_set_time(ctx, 0, kCheckTime);
    X509_STORE_CTX_set_flags(ctx, X509_V_FLAG_CRL_CHECK);
    EXPECT_EQ(X509_verify_cert(ctx), 0);
    EXPECT_EQ(X509_STORE_CTX_get_error(ctx), X509_V_ERR_CERT_REVOKED);
    // Looking up a serial number sorts the revoked list in place, so the effect is visible on the
    // caller's CRL.
    EXPECT_TRUE(sk_is_sorted(X509_CRL_get_REVOKED(c)));
    X509_STORE_CTX_free(ctx);
  }
  sk_free(crls);
}

TEST_F(VerifyTest, CrlTimeBoundary) {
  // crl_new's nextUpdate is 2027-06-01 00:00:00: at that very second it has expired.
  Fixtures f;
  f.trust("root");
  f.untrusted("inter");
  f.store_crl("crl_new");
  X509_STORE_CTX* ctx = X509_STORE_CTX_new();
  ASSERT_EQ(X509_STORE_CTX_init(ctx, f.store(), f.get("leaf"), f.untrusted_list()), 1);
  // This is the fixed check time plus the 151 days from January to May: 1798761600 + 151 * 86400 =
  // 1811808000.
  X509_STORE_CTX_set_time(ctx, 0, 1811808000);
  X509_STORE_CTX_set_flags(ctx, X509_V_FLAG_CRL_CHECK);
  EXPECT_EQ(X509_verify_cert(ctx), 0);
  EXPECT_EQ(X509_STORE_CTX_get_error(ctx), X509_V_ERR_CRL_HAS_EXPIRED);
  X509_STORE_CTX_free(ctx);
}

// Stands in for the store's issuer search. -1 is the retry answer, distinct from 0 for not found
// and 1 for found, and the output is cleared so that no stale pointer is left in it.
int retry_issuer(X509** issuer, X509_STORE_CTX*, X509*) {
  *issuer = nullptr;
  return -1;
}

TEST_F(VerifyTest, EarlyReturns) {
  X509_STORE_CTX* ctx = X509_STORE_CTX_new();
  // A context without a target can be initialised; the gap shows only on verification, as -1 with
  // a queued error and not as a verification result of 0.
  ASSERT_EQ(X509_STORE_CTX_init(ctx, nullptr, nullptr, nullptr), 1);
  EXPECT_EQ(X509_verify_cert(ctx), -1);
  expect_error(ERR_LIB_X509, X509_F_X509_VERIFY_CERT, X509_R_NO_CERT_SET_FOR_US_TO_VERIFY);
  X509_STORE_CTX_free(ctx);

  // A retry answer from the issuer lookup is returned as it is, after the untrusted part and
  // a set-aside root were built (their references must not leak; the sanitizer build checks).
  Fixtures f;
  f.untrusted("inter");
  f.untrusted("root");
  // Replaced before the context is initialised from this store.
  f.store()->get_issuer = retry_issuer;
  ctx = X509_STORE_CTX_new();
  ASSERT_EQ(X509_STORE_CTX_init(ctx, f.store(), f.get("leaf"), f.untrusted_list()), 1);
  // No check time is needed, because the run ends while the chain is being built, before dates are
  // looked at.
  EXPECT_EQ(X509_verify_cert(ctx), -1);
  X509_STORE_CTX_free(ctx);
}

TEST_F(VerifyTest, TrustedStackAndChainCopy) {
  Fixtures f;
  X509* root = f.get("root");
  PTR_STACK* trusted = sk_new_null();
  sk_push(trusted, root);
  X509_STORE_CTX* ctx = X509_STORE_CTX_new();
  f.untrusted("inter");
  ASSERT_EQ(X509_STORE_CTX_init(ctx, f.store(), f.get("leaf"), f.untrusted_list()), 1);
  // The store holds no trusted certificate in this test, so the root can be found only through
  // this stack.
  X509_STORE_CTX_trusted_stack(ctx, trusted);
  X509_STORE_CTX_set_time(ctx, 0, kCheckTime);
  EXPECT_EQ(X509_verify_cert(ctx), 1);
  // The copy holds a reference to each certificate and so outlives the context. Its order is leaf,
  // intermediate, root, which puts the root at index 2.
  PTR_STACK* copy = X509_STORE_CTX_get1_chain(ctx);
  ASSERT_EQ(sk_num(copy), 3);
  EXPECT_EQ(sk_value(copy, 2), root);
  // Read while both the context's chain and the copy hold the root, so that freeing the context
  // must lower it by exactly one.
  const int refs = root->references;
  X509_STORE_CTX_free(ctx);
  EXPECT_EQ(root->references, refs - 1);  // the context's reference went, the copy's stays
  // Drops the copy's references along with the stack. The trusted stack owns none, so sk_free is
  // enough for it.
  sk_pop_free(copy, [](void* x) { X509_free(static_cast<X509*>(x)); });
  sk_free(trusted);
}

TEST_F(VerifyTest, ExData) {
  const int idx = X509_STORE_CTX_get_ex_new_index(0, nullptr, nullptr, nullptr, nullptr);
  ASSERT_GE(idx, 0);
  X509_STORE_CTX* ctx = X509_STORE_CTX_new();
  ASSERT_EQ(X509_STORE_CTX_init(ctx, nullptr, nullptr, nullptr), 1);
  int marker = 0;
  // The context stores the bare address. No free function was registered with the index, so a
  // local variable can be used here.
  EXPECT_EQ(X509_STORE_CTX_set_ex_data(ctx, idx, &marker), 1);
  EXPECT_EQ(X509_STORE_CTX_get_ex_data(ctx, idx), &marker);
  X509_STORE_CTX_free(ctx);
}

TEST_F(VerifyTest, ErrorStrings) {
  // The codes are written as plain numbers, so the test fails if a constant gets another value as
  // well as when a text changes.
  const std::pair<long, const char*> rows[] = {
      {0, "ok"},
      {2, "unable to get issuer certificate"},
      {3, "unable to get certificate CRL"},
      {4, "unable to decrypt certificate's signature"},
      {5, "unable to decrypt CRL's signature"},
      {6, "unable to decode issuer public key"},
      {7, "certificate signature failure"},
      {8, "CRL signature failure"},
      {9, "certificate is not yet valid"},
      {10, "certificate has expired"},
      {11, "CRL is not yet valid"},
      {12, "CRL has expired"},
      {13, "format error in certificate's notBefore field"},
      {14, "format error in certificate's notAfter field"},
      {15, "format error in CRL's lastUpdate field"},
      {16, "format error in CRL's nextUpdate field"},
      {17, "out of memory"},
      {18, "self signed certificate"},
      {19, "self signed certificate in certificate chain"},
      {20, "unable to get local issuer certificate"},
      {21, "unable to verify the first certificate"},
      {22, "certificate chain too long"},
      {23, "certificate revoked"},
      {24, "invalid CA certificate"},
      {25, "path length constraint exceeded"},
      {26, "unsupported certificate purpose"},
      {27, "certificate not trusted"},
      {28, "certificate rejected"},
      {29, "subject issuer mismatch"},
      {30, "authority and subject key identifier mismatch"},
      {31, "authority and issuer serial number mismatch"},
      {32, "key usage does not include certificate signing"},
      {33, "unable to get CRL issuer certificate"},
      {34, "unhandled critical extension"},
      {35, "key usage does not include CRL signing"},
      {36, "unhandled critical CRL extension"},
      {37, "invalid non-CA certificate (has CA markings)"},
      {38, "proxy path length constraint exceeded"},
      {39, "key usage does not include digital signature"},
      {40, "proxy certificates not allowed, please set the appropriate flag"},
      {41, "invalid or inconsistent certificate extension"},
      {42, "invalid or inconsistent certificate policy extension"},
      {43, "no explicit policy"},
      {44, "RFC 3779 resource not subset of parent's resources"},
      {50, "application verification failure"},
  };
  for (const auto& [code, text] : rows) EXPECT_STREQ(X509_verify_cert_error_string(code), text);
  // Code 1 has no row in the table and falls back to the numbered text, as does a negative code.
  EXPECT_STREQ(X509_verify_cert_error_string(1), "error number 1");
  EXPECT_STREQ(X509_verify_cert_error_string(-7), "error number -7");
  // Unknown codes are written per thread: another thread's text does not overwrite this one.
  const char* mine = X509_verify_cert_error_string(51);
  // The thread's text is copied into a string, because the buffer it was written to belongs to
  // that thread and cannot be used after the thread ends.
  std::string theirs;
  std::thread t([&] { theirs = X509_verify_cert_error_string(99); });
  t.join();
  EXPECT_STREQ(mine, "error number 51");
  EXPECT_EQ(theirs, "error number 99");
}

// Sets the type and text directly without checking them, so that malformed times can be built for
// the comparison. The caller frees the result.
ASN1_TIME* make_time(int type, const char* text) {
  ASN1_TIME* t = ASN1_TIME_new();
  t->type = type;
  ASN1_STRING_set(t, text, static_cast<int>(std::strlen(text)));
  return t;
}

TEST_F(VerifyTest, CmpTime) {
  struct Case {
    int type;
    const char* text;
    time_t when;
    int want;
  };
  constexpr int U = V_ASN1_UTCTIME, G = V_ASN1_GENERALIZEDTIME;
  // The expected value is -1 for a time at or before the reference, 1 for a later one and 0 for a
  // malformed one, so 0 never means equal. An offset is subtracted to get UTC: 01:00:00+0100 is
  // midnight UTC, equal to the reference, hence -1. Two-digit years from 50 on belong to the 1900s
  // and those below to the 2000s.
  const Case cases[] = {
      {U, "270101000000Z", kCheckTime, -1},  // equal counts as at or before
      {U, "270101000001Z", kCheckTime, 1},
      {U, "261231235959Z", kCheckTime, -1},
      {U, "2701010000Z", kCheckTime, -1},  // no seconds
      {U, "2701010001Z", kCheckTime, 1},
      {U, "270101000000+0100", kCheckTime, -1},  // 2026-12-31 23:00 UTC
      {U, "270101010000+0100", kCheckTime, -1},  // exactly the reference
      {U, "270101010001+0100", kCheckTime, 1},
      {U, "261231230000-0100", kCheckTime, -1},  // 2027-01-01 00:00 UTC
      {U, "261231230001-0100", kCheckTime, 1},
      {U, "490101000000Z", kCheckTime, 1},    // 2049: after 2027
      {U, "990101000000Z", kCheckTime, -1},   // 1999
      {U, "500101000000Z", 0, -1},            // 1950 is before 1970
      {G, "20270101000000Z", kCheckTime, -1},
      {G, "20270101000000.999Z", kCheckTime, -1},  // fractions are dropped
      {G, "20270101000001Z", kCheckTime, 1},
      {G, "205001010000Z", kCheckTime, 1},
      // Reference times after 2049, which UTCTime cannot express, still compare.
      {U, "491231235959Z", 2524608000, -1},  // 2050-01-01 00:00:00
      {G, "20500101000001Z", 2524608000, 1},
      {G, "20991231235959Z", 4102444800, -1},  // 2100-01-01
      // Format errors, including texts that end early.
      {U, "2701010000", kCheckTime, 0},
      {U, "27010100000", kCheckTime, 0},
      {U, "270101000000+01", kCheckTime, 0},
      {U, "270101000000+0", kCheckTime, 0},
      {U, "270101000000", kCheckTime, 0},
      {U, "27010100000Z", kCheckTime, 0},
      {U, "270101000000X", kCheckTime, 0},
      {U, "2701010000001234567Z", kCheckTime, 0},
      {U, "27a101000000Z", kCheckTime, 0},
      {G, "202701010000", kCheckTime, 0},
      {G, "20270101000000.", kCheckTime, 0},
      {G, "20270101000000.5", kCheckTime, 0},
      {G, "2027010100Z", kCheckTime, 0},
      {G, "20271301000000Z", kCheckTime, 0},
  };
  for (const Case& c : cases) {
    ASN1_TIME* t = make_time(c.type, c.text);
    // The function takes a pointer to a non-const time_t, so the value is copied out of the const
    // row.
    time_t when = c.when;
    EXPECT_EQ(X509_cmp_time(t, &when), c.want) << c.text;
    ASN1_TIME_free(t);
  }
  // Without a time to compare the answer is the same 0 as for a format error.
  EXPECT_EQ(X509_cmp_time(nullptr, nullptr), 0);
  ASN1_TIME* past = make_time(G, "19990101000000Z");
  EXPECT_EQ(X509_cmp_current_time(past), -1);
  ASN1_TIME_free(past);
}

TEST_F(VerifyTest, TimeAdj) {
  time_t base = kCheckTime;
  ASN1_TIME* g = make_time(V_ASN1_GENERALIZEDTIME, "19990101000000Z");
  // One day after the base, 2027-01-01, gives 2027-01-02. The object passed in is rewritten and
  // returned, and it keeps its type although a UTCTime could also express the date.
  ASSERT_EQ(X509_time_adj(g, 86400, &base), g);
  EXPECT_EQ(g->type, V_ASN1_GENERALIZEDTIME);
  EXPECT_EQ(std::string(reinterpret_cast<char*>(g->data), g->length), "20270102000000Z");
  ASN1_TIME* u = make_time(V_ASN1_UTCTIME, "990101000000Z");
  ASSERT_EQ(X509_time_adj(u, -1, &base), u);
  // One second before midnight crosses into the previous year, and the UTCTime keeps its two-digit
  // form.
  EXPECT_EQ(std::string(reinterpret_cast<char*>(u->data), u->length), "261231235959Z");
  // With no object to reuse a new one is allocated, which the caller frees. Offset 0 means now.
  ASN1_TIME* fresh = X509_gmtime_adj(nullptr, 0);
  ASSERT_NE(fresh, nullptr);
  // A null reference means the current time. Equality counts as at or before, so the result is -1
  // even within the same second.
  EXPECT_EQ(X509_cmp_time(fresh, nullptr), -1);
  ASN1_TIME_free(g);
  ASN1_TIME_free(u);
  ASN1_TIME_free(fresh);
}

TEST_F(VerifyTest, ParamDefaultsAndTable) {
  X509_VERIFY_PARAM* p = X509_VERIFY_PARAM_new();
  EXPECT_EQ(p->name, nullptr);
  EXPECT_EQ(p->inh_flags, static_cast<unsigned long>(X509_VP_FLAG_DEFAULT));
  EXPECT_EQ(p->flags, 0UL);
  // -1 marks a depth that nobody has set, which inheritance may fill in.
  EXPECT_EQ(X509_VERIFY_PARAM_get_depth(p), -1);
  // Asking for an explicit policy also turns on the policy check, as the next lines expect both
  // bits.
  X509_VERIFY_PARAM_set_flags(p, X509_V_FLAG_EXPLICIT_POLICY);
  EXPECT_EQ(X509_VERIFY_PARAM_get_flags(p),
            static_cast<unsigned long>(X509_V_FLAG_EXPLICIT_POLICY | X509_V_FLAG_POLICY_CHECK));
  // Clearing removes just the named bit: the explicit policy flag stays and does not bring the
  // policy check back.
  X509_VERIFY_PARAM_clear_flags(p, X509_V_FLAG_POLICY_CHECK);
  EXPECT_EQ(X509_VERIFY_PARAM_get_flags(p),
            static_cast<unsigned long>(X509_V_FLAG_EXPLICIT_POLICY));
  // Setting a time also sets the flag that makes a verification use it in place of the clock.
  X509_VERIFY_PARAM_set_time(p, 5);
  EXPECT_TRUE(X509_VERIFY_PARAM_get_flags(p) & X509_V_FLAG_USE_CHECK_TIME);
  X509_VERIFY_PARAM_free(p);

  struct Row {
    const char* name;
    int depth, purpose, trust;
  };
  for (const Row& r : {Row{"default", 9, 0, 0}, Row{"pkcs7", -1, 4, 4},
                       Row{"ssl_client", -1, 1, 2}, Row{"ssl_server", -1, 2, 3}}) {
    const X509_VERIFY_PARAM* t = X509_VERIFY_PARAM_lookup(r.name);
    ASSERT_NE(t, nullptr) << r.name;
    EXPECT_EQ(t->depth, r.depth);
    EXPECT_EQ(t->purpose, r.purpose);
    EXPECT_EQ(t->trust, r.trust);
  }
  // The names of two rows start with "ssl", but a lookup needs the whole name.
  EXPECT_EQ(X509_VERIFY_PARAM_lookup("ssl"), nullptr);
  EXPECT_EQ(X509_VERIFY_PARAM_lookup("zzz"), nullptr);

  // A run-time entry shadows a built-in one and is replaced by a later one of the same name.
  for (int depth : {3, 4}) {
    X509_VERIFY_PARAM* e = X509_VERIFY_PARAM_new();
    X509_VERIFY_PARAM_set1_name(e, "default");
    X509_VERIFY_PARAM_set_depth(e, depth);
    // The table takes ownership of e, so it is not freed here. After the second round the first
    // entry has been replaced, so its pointer must not be used again.
    ASSERT_EQ(X509_VERIFY_PARAM_add0_table(e), 1);
    EXPECT_EQ(X509_VERIFY_PARAM_lookup("default"), e);
  }
  EXPECT_EQ(X509_VERIFY_PARAM_lookup("default")->depth, 4);
  // Removes the run-time entries, after which the built-in row with depth 9 is visible again. The
  // table is shared by the whole process, and ContextSetup expects that 9 too.
  X509_VERIFY_PARAM_table_cleanup();
  EXPECT_EQ(X509_VERIFY_PARAM_lookup("default")->depth, 9);
}

TEST_F(VerifyTest, ParamInheritance) {
  struct Case {
    const char* what;
    unsigned long dest_inh, src_inh;
    int dest_depth, src_depth, want_depth;
    unsigned long dest_flags, src_flags, want_flags;
  };
  constexpr unsigned long kD = X509_VP_FLAG_DEFAULT, kO = X509_VP_FLAG_OVERWRITE,
                          kR = X509_VP_FLAG_RESET_FLAGS, kL = X509_VP_FLAG_LOCKED;
  // Each row gives the inheritance flags of destination and source, then the two depths and the
  // result, then the two flag words and the result. Flag words are combined, 0x10 and 0x20 giving
  // 0x30, unless the reset flag drops the destination's first, leaving 0x20. The inheritance flags
  // of both sides count, so overwrite and reset work from the source.
  const Case cases[] = {
      {"default copies over a set value", kD, 0, 3, 5, 5, 0x10, 0x20, 0x30},
      {"no default keeps a set value", 0, 0, 3, 5, 3, 0x10, 0x20, 0x30},
      {"no default fills an unset value", 0, 0, -1, 5, 5, 0, 0x20, 0x20},
      {"an unset source value is not copied", kD, 0, 3, -1, 3, 0, 0, 0},
      {"overwrite copies even the unset value", 0, kO, 3, -1, -1, 0, 0, 0},
      {"reset flags", kD, kR, 3, 5, 5, 0x10, 0x20, 0x20},
      {"locked copies nothing", kL | kD, 0, 3, 5, 3, 0x10, 0x20, 0x10},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    X509_VERIFY_PARAM* d = X509_VERIFY_PARAM_new();
    X509_VERIFY_PARAM* s = X509_VERIFY_PARAM_new();
    // The fields are written directly, so that no setter adds something of its own to the state
    // under test.
    d->inh_flags = c.dest_inh;
    s->inh_flags = c.src_inh;
    d->depth = c.dest_depth;
    s->depth = c.src_depth;
    d->flags = c.dest_flags;
    s->flags = c.src_flags;
    EXPECT_EQ(X509_VERIFY_PARAM_inherit(d, s), 1);
    EXPECT_EQ(d->depth, c.want_depth);
    EXPECT_EQ(d->flags, c.want_flags);
    X509_VERIFY_PARAM_free(d);
    X509_VERIFY_PARAM_free(s);
  }

  // Once: the destination's inheritance flags are cleared after one inheritance.
  X509_VERIFY_PARAM* d = X509_VERIFY_PARAM_new();
  X509_VERIFY_PARAM* s = X509_VERIFY_PARAM_new();
  // The once flag goes on the destination, and after the call the default flag has been cleared
  // along with it.
  d->inh_flags = kD | X509_VP_FLAG_ONCE;
  s->depth = 6;
  ASSERT_EQ(X509_VERIFY_PARAM_inherit(d, s), 1);
  EXPECT_EQ(d->inh_flags, 0UL);
  EXPECT_EQ(d->depth, 6);
  // The check time follows the fixed-time flag; policies are copied.
  X509_VERIFY_PARAM_set_time(s, 1234);
  // The object passes to s with this call and is not freed separately.
  X509_VERIFY_PARAM_add0_policy(s, OBJ_nid2obj(NID_any_policy));
  // Needed again because the once flag cleared it: d already has depth 6 and would otherwise take
  // over only unset values.
  d->inh_flags = kD;
  ASSERT_EQ(X509_VERIFY_PARAM_inherit(d, s), 1);
  EXPECT_EQ(d->check_time, 1234);
  EXPECT_TRUE(d->flags & X509_V_FLAG_USE_CHECK_TIME);
  // d gets a list of its own, so clearing it below does not touch the one in s, and each is freed
  // with its owner.
  ASSERT_EQ(sk_num(d->policies), 1);
  EXPECT_EQ(OBJ_obj2nid(static_cast<ASN1_OBJECT*>(sk_value(d->policies, 0))), NID_any_policy);
  // A null list removes the policies and does not count as an error.
  EXPECT_EQ(X509_VERIFY_PARAM_set1_policies(d, nullptr), 1);
  EXPECT_EQ(d->policies, nullptr);
  // set1 turns on default for the destination and leaves it on.
  X509_VERIFY_PARAM* e = X509_VERIFY_PARAM_new();
  // With these flags at 0 a plain inheritance would keep the depth of 2, as the second table row
  // shows; set1 must bring over the 6 anyway.
  e->inh_flags = 0;
  e->depth = 2;
  ASSERT_EQ(X509_VERIFY_PARAM_set1(e, s), 1);
  EXPECT_EQ(e->depth, 6);
  EXPECT_TRUE(e->inh_flags & kD);
  // A missing source is accepted and means that there is nothing to inherit.
  EXPECT_EQ(X509_VERIFY_PARAM_inherit(e, nullptr), 1);
  X509_VERIFY_PARAM_free(d);
  X509_VERIFY_PARAM_free(s);
  X509_VERIFY_PARAM_free(e);
}

TEST_F(VerifyTest, ContextSetup) {
  // Without a store the default row gives depth 9; with one, the store's settings come first.
  X509_STORE_CTX* ctx = X509_STORE_CTX_new();
  ASSERT_EQ(X509_STORE_CTX_init(ctx, nullptr, nullptr, nullptr), 1);
  EXPECT_EQ(X509_STORE_CTX_get0_param(ctx)->depth, 9);
  // Empties the context but keeps the allocation, so that it can be initialised again below with a
  // store.
  X509_STORE_CTX_cleanup(ctx);

  X509_STORE* s = X509_STORE_new();
  X509_STORE_set_depth(s, 4);
  X509_STORE_set_flags(s, X509_V_FLAG_CRL_CHECK);
  ASSERT_EQ(X509_STORE_set_purpose(s, 2), 1);
  ASSERT_EQ(X509_STORE_CTX_init(ctx, s, nullptr, nullptr), 1);
  // Points into the context, so the checks further down see later changes through p without
  // fetching it again.
  const X509_VERIFY_PARAM* p = X509_STORE_CTX_get0_param(ctx);
  // The default row's 9 only fills an unset depth, so the store's 4 remains.
  EXPECT_EQ(p->depth, 4);
  EXPECT_EQ(p->flags, static_cast<unsigned long>(X509_V_FLAG_CRL_CHECK));
  // set_purpose does not change a purpose the store already set; the trust still unset comes
  // from the named purpose's record (SSL client trust), and is then kept.
  EXPECT_EQ(X509_STORE_CTX_set_purpose(ctx, 1), 1);
  EXPECT_EQ(p->purpose, 2);
  EXPECT_EQ(p->trust, 2);
  // Succeeds without changing anything, because a trust value is already set. A return of 1
  // therefore does not say that the new value is in use.
  EXPECT_EQ(X509_STORE_CTX_set_trust(ctx, 3), 1);
  EXPECT_EQ(p->trust, 2);
  EXPECT_EQ(X509_STORE_CTX_set_purpose(ctx, 99), 0);
  expect_error(ERR_LIB_X509, X509_F_X509_STORE_CTX_PURPOSE_INHERIT, X509_R_UNKNOWN_PURPOSE_ID);
  EXPECT_EQ(X509_STORE_CTX_set_trust(ctx, 99), 0);
  expect_error(ERR_LIB_X509, X509_F_X509_STORE_CTX_PURPOSE_INHERIT, X509_R_UNKNOWN_TRUST_ID);
  // An unknown parameter name is refused; the names accepted are those of the parameter table.
  EXPECT_EQ(X509_STORE_CTX_set_default(ctx, "nonesuch"), 0);
  EXPECT_EQ(X509_STORE_CTX_set_default(ctx, "ssl_server"), 1);
  X509_STORE_CTX_free(ctx);
  X509_STORE_free(s);
}

}  // namespace

namespace {

// Accepts each problem like recording_cb, but leaves g_calls alone.
int accept_all(int, X509_STORE_CTX*) { return 1; }

// Records like recording_cb but leaves every answer as it was.
int recording_passthrough_cb(int ok, X509_STORE_CTX* ctx) {
  // Its return value of 1 is dropped on purpose of the next line, which returns the verdict as it
  // came in.
  recording_cb(ok, ctx);
  return ok;
}

TEST_F(VerifyTest, ExtensionAndPolicyFaults) {
  Fixtures f;
  f.trust("root");
  f.untrusted("inter");
  // basicConstraints CA:FALSE with a path length: the extensions are inconsistent.
  Outcome o = run(f, f.get("inconsistent"));
  EXPECT_EQ(o.result, 0);
  EXPECT_EQ(o.error, X509_V_ERR_INVALID_EXTENSION);
  EXPECT_EQ(o.depth, 0);
  // Only the target has invalid policy extensions (one policy named twice): reported at 0.
  X509* bad = f.get("badpolicy");
  EXPECT_EQ(run(f, bad).result, 1);  // without the policy check nothing looks at them
  o = run(f, bad, X509_V_FLAG_POLICY_CHECK);
  EXPECT_EQ(o.result, 0);
  // The same certificate object passed in the run before, so the difference comes from the policy
  // flag alone.
  EXPECT_EQ(o.error, X509_V_ERR_INVALID_POLICY_EXTENSION);
  EXPECT_EQ(o.depth, 0);
  // A chain marked bad (untrusted root, overridden) skips the policy check.
  Fixtures g;
  g.untrusted("inter");
  g.untrusted("root");
  EXPECT_EQ(run(g, g.get("badpolicy"), X509_V_FLAG_POLICY_CHECK, accept_all).result, 1);
}

TEST_F(VerifyTest, PurposeTrustAndNotifications) {
  Fixtures f;
  f.trust("root");
  f.untrusted("inter");
  // Both purposes are tried on one leaf object, each with a context of its own.
  X509* leaf = f.get("leaf");
  struct Case {
    int purpose;
    int result, error;
  };
  // leaf.pem carries the TLS server extended key usage only.
  for (const Case& c : {Case{2, 1, X509_V_OK}, Case{1, 0, X509_V_ERR_INVALID_PURPOSE}}) {
    X509_STORE_CTX* ctx = X509_STORE_CTX_new();
    ASSERT_EQ(X509_STORE_CTX_init(ctx, f.store(), leaf, f.untrusted_list()), 1);
    X509_STORE_CTX_set_time(ctx, 0, kCheckTime);
    // Set after the initialisation, when the purpose and trust are both still unset and can be
    // filled in.
    ASSERT_EQ(X509_STORE_CTX_set_purpose(ctx, c.purpose), 1);
    EXPECT_GT(X509_STORE_CTX_get0_param(ctx)->trust, 0);  // the purpose's trust came along
    EXPECT_EQ(X509_verify_cert(ctx), c.result) << c.purpose;
    EXPECT_EQ(X509_STORE_CTX_get_error(ctx), c.error);
    X509_STORE_CTX_free(ctx);
  }
  // Issuer checks reported on request; a passed policy check reported with ok = 2.
  Fixtures g;
  g.trust("root");
  // Placed ahead of the intermediate so that the issuer search looks at it first and has a
  // mismatch to report.
  g.untrusted("self");  // a candidate that did not issue the leaf
  g.untrusted("inter");
  g_calls.clear();
  // The callback returns 0 for the rejected candidate and the run still succeeds: that answer
  // turns down the candidate and not the chain.
  EXPECT_EQ(run(g, g.get("leaf"),
                X509_V_FLAG_CB_ISSUER_CHECK | X509_V_FLAG_POLICY_CHECK | X509_V_FLAG_NOTIFY_POLICY,
                recording_passthrough_cb).result,
            1);
  // Issuer checks can be reported many times and in between other calls, so the test asks only
  // whether the expected line occurred.
  const std::set<std::string> seen(g_calls.begin(), g_calls.end());
  EXPECT_EQ(seen.count("0 29 0 leaf.example"), 1U);  // self.pem's name is not the issuer's
  // The policy notification comes last, with no error and no current certificate, which cn_of
  // shows as a dash.
  EXPECT_EQ(g_calls.back(), "2 0 0 -");
}

}  // namespace
