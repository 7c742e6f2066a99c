// tests/x509v3/trust_test.cpp: the trust table and X509_check_trust over certificates with and
// without auxiliary trust data.
#include <gtest/gtest.h>

#include <orvane/err.h>
#include <orvane/obj_mac.h>
#include <orvane/objects.h>
#include <orvane/x509.h>

#include "tests/x509v3/v3_util.h"

namespace ov::test {
namespace {

// Runs X509_check_trust over a self-issued root and a leaf issued by it, then checks lookups and
// changes in the trust table. The first test adds trust and rejection entries to root step by
// step, so its expectations depend on the order of the calls. The default handler and the table
// are shared by the whole process, so both tests put them back before ending.
TEST(X509Trust, ChecksWithAndWithoutTrustData) {
  X509* root = make_cert("root", "root", 2, 1, {});
  X509* leaf = make_cert("leaf", "root", 2, 2, {});
  // No trust data: self-issued counts for the "or self-signed" checks and compatible.
  EXPECT_EQ(X509_check_trust(root, X509_TRUST_SSL_SERVER, 0), X509_TRUST_TRUSTED);
  EXPECT_EQ(X509_check_trust(root, X509_TRUST_COMPAT, 0), X509_TRUST_TRUSTED);
  EXPECT_EQ(X509_check_trust(leaf, X509_TRUST_SSL_SERVER, 0), X509_TRUST_UNTRUSTED);
  EXPECT_EQ(X509_check_trust(leaf, X509_TRUST_COMPAT, 0), X509_TRUST_UNTRUSTED);
  // Being self-issued is not enough for this check; it needs an explicit trust entry.
  EXPECT_EQ(X509_check_trust(root, X509_TRUST_OCSP_SIGN, 0), X509_TRUST_UNTRUSTED);
  // The id -1 asks for no particular trust and succeeds without a lookup.
  EXPECT_EQ(X509_check_trust(root, -1, 0), 1);

  // Trust data that names only clientAuth: the SSL server check now reads the lists.
  ASSERT_TRUE(X509_add1_trust_object(root, OBJ_nid2obj(NID_client_auth)));
  EXPECT_EQ(X509_check_trust(root, X509_TRUST_SSL_SERVER, 0), X509_TRUST_UNTRUSTED);
  EXPECT_EQ(X509_check_trust(root, X509_TRUST_SSL_CLIENT, 0), X509_TRUST_TRUSTED);
  // A rejection wins over a trust entry.
  ASSERT_TRUE(X509_add1_reject_object(root, OBJ_nid2obj(NID_client_auth)));
  EXPECT_EQ(X509_check_trust(root, X509_TRUST_SSL_CLIENT, 0), X509_TRUST_REJECTED);
  // An id outside the table is the nid looked up in the lists.
  ASSERT_TRUE(X509_add1_trust_object(root, OBJ_nid2obj(NID_code_sign)));
  EXPECT_EQ(X509_check_trust(root, NID_code_sign, 0), X509_TRUST_TRUSTED);
  EXPECT_EQ(X509_check_trust(root, NID_time_stamp, 0), X509_TRUST_UNTRUSTED);
  EXPECT_EQ(X509_check_trust(leaf, NID_code_sign, 0), X509_TRUST_UNTRUSTED);

  auto always = [](int, X509*, int) { return X509_TRUST_REJECTED; };
  // The default handler serves ids outside the table, so the code signing check that was trusted
  // above is now rejected. The setter returns the previous handler, which is needed to restore it.
  auto old = X509_TRUST_set_default(always);
  EXPECT_EQ(X509_check_trust(root, NID_code_sign, 0), X509_TRUST_REJECTED);
  // The unary plus turns the captureless lambda into a plain function pointer, so it can be
  // compared with the handler that the call returns.
  EXPECT_EQ(X509_TRUST_set_default(old), +always);
  X509_free(root);
  X509_free(leaf);
}

// Ignores its arguments, so a result of 2 shows that the check reached this callback.
int trust_two(X509_TRUST*, X509*, int) { return 2; }

TEST(X509Trust, Table) {
  ASSERT_EQ(X509_TRUST_get_count(), 7);
  const char* names[] = {"compatible",    "SSL Client",     "SSL Server", "S/MIME email",
                         "Object Signer", "OCSP responder", "OCSP request"};
  for (int i = 0; i < 7; ++i) {
    X509_TRUST* t = X509_TRUST_get0(i);
    ASSERT_NE(t, nullptr);
    // Built-in ids start at 1 and follow table order, so index i holds id i + 1 and a lookup by id
    // returns the index.
    EXPECT_EQ(X509_TRUST_get_trust(t), i + 1);
    EXPECT_STREQ(X509_TRUST_get0_name(t), names[i]);
    EXPECT_EQ(X509_TRUST_get_flags(t), 0);
    EXPECT_EQ(X509_TRUST_get_by_id(i + 1), i);
  }
  EXPECT_EQ(X509_TRUST_get_by_id(8), -1);
  int t = 0;
  // ERR_get_error returns the oldest entry, so leftovers from earlier calls must go first.
  ERR_clear_error();
  EXPECT_EQ(X509_TRUST_set(&t, 99), 0);
  EXPECT_EQ(ERR_GET_REASON(ERR_get_error()), X509_R_INVALID_TRUST);
  // Id 99 is new, so it is appended at index 7, after the seven built-in entries. The two flags
  // record that both the entry and its name were allocated.
  ASSERT_EQ(X509_TRUST_add(99, 0, trust_two, "Test trust", 0, nullptr), 1);
  EXPECT_EQ(X509_TRUST_get_count(), 8);
  EXPECT_EQ(X509_TRUST_set(&t, 99), 1);
  EXPECT_EQ(t, 99);
  EXPECT_EQ(X509_TRUST_get_flags(X509_TRUST_get0(7)), X509_TRUST_DYNAMIC | X509_TRUST_DYNAMIC_NAME);
  // This id already exists, so the built-in entry is changed in place and the count does not grow.
  ASSERT_EQ(X509_TRUST_add(X509_TRUST_COMPAT, 0, trust_two, "renamed", 0, nullptr), 1);
  X509* x = make_cert("a", "b", 2, 1, {});
  EXPECT_EQ(X509_check_trust(x, 99, 0), 2);
  EXPECT_EQ(X509_check_trust(x, X509_TRUST_COMPAT, 0), 2);
  // Cleanup drops the added entry and also restores the changed one: the name is "compatible"
  // again, and x, which is not self-issued, is untrusted once more.
  X509_TRUST_cleanup();
  EXPECT_EQ(X509_TRUST_get_count(), 7);
  EXPECT_STREQ(X509_TRUST_get0_name(X509_TRUST_get0(0)), "compatible");
  EXPECT_EQ(X509_check_trust(x, X509_TRUST_COMPAT, 0), X509_TRUST_UNTRUSTED);
  X509_free(x);
}

}  // namespace
}  // namespace ov::test
