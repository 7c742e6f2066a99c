// tests/x509/verify_test.cpp: the verification parameters, the result texts and the time
// comparison.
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

class VerifyTest : public ErrQueueTest {};

TEST_F(VerifyTest, ErrorStrings) {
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
  EXPECT_STREQ(X509_verify_cert_error_string(1), "error number 1");
  EXPECT_STREQ(X509_verify_cert_error_string(-7), "error number -7");
  // Unknown codes are written per thread: another thread's text does not overwrite this one.
  const char* mine = X509_verify_cert_error_string(51);
  std::string theirs;
  std::thread t([&] { theirs = X509_verify_cert_error_string(99); });
  t.join();
  EXPECT_STREQ(mine, "error number 51");
  EXPECT_EQ(theirs, "error number 99");
}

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
    time_t when = c.when;
    EXPECT_EQ(X509_cmp_time(t, &when), c.want) << c.text;
    ASN1_TIME_free(t);
  }
  EXPECT_EQ(X509_cmp_time(nullptr, nullptr), 0);
  ASN1_TIME* past = make_time(G, "19990101000000Z");
  EXPECT_EQ(X509_cmp_current_time(past), -1);
  ASN1_TIME_free(past);
}

TEST_F(VerifyTest, TimeAdj) {
  time_t base = kCheckTime;
  ASN1_TIME* g = make_time(V_ASN1_GENERALIZEDTIME, "19990101000000Z");
  ASSERT_EQ(X509_time_adj(g, 86400, &base), g);
  EXPECT_EQ(g->type, V_ASN1_GENERALIZEDTIME);
  EXPECT_EQ(std::string(reinterpret_cast<char*>(g->data), g->length), "20270102000000Z");
  ASN1_TIME* u = make_time(V_ASN1_UTCTIME, "990101000000Z");
  ASSERT_EQ(X509_time_adj(u, -1, &base), u);
  EXPECT_EQ(std::string(reinterpret_cast<char*>(u->data), u->length), "261231235959Z");
  ASN1_TIME* fresh = X509_gmtime_adj(nullptr, 0);
  ASSERT_NE(fresh, nullptr);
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
  EXPECT_EQ(X509_VERIFY_PARAM_get_depth(p), -1);
  X509_VERIFY_PARAM_set_flags(p, X509_V_FLAG_EXPLICIT_POLICY);
  EXPECT_EQ(X509_VERIFY_PARAM_get_flags(p),
            static_cast<unsigned long>(X509_V_FLAG_EXPLICIT_POLICY | X509_V_FLAG_POLICY_CHECK));
  X509_VERIFY_PARAM_clear_flags(p, X509_V_FLAG_POLICY_CHECK);
  EXPECT_EQ(X509_VERIFY_PARAM_get_flags(p),
            static_cast<unsigned long>(X509_V_FLAG_EXPLICIT_POLICY));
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
  EXPECT_EQ(X509_VERIFY_PARAM_lookup("ssl"), nullptr);
  EXPECT_EQ(X509_VERIFY_PARAM_lookup("zzz"), nullptr);

  // A run-time entry shadows a built-in one and is replaced by a later one of the same name.
  for (int depth : {3, 4}) {
    X509_VERIFY_PARAM* e = X509_VERIFY_PARAM_new();
    X509_VERIFY_PARAM_set1_name(e, "default");
    X509_VERIFY_PARAM_set_depth(e, depth);
    ASSERT_EQ(X509_VERIFY_PARAM_add0_table(e), 1);
    EXPECT_EQ(X509_VERIFY_PARAM_lookup("default"), e);
  }
  EXPECT_EQ(X509_VERIFY_PARAM_lookup("default")->depth, 4);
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
  d->inh_flags = kD | X509_VP_FLAG_ONCE;
  s->depth = 6;
  ASSERT_EQ(X509_VERIFY_PARAM_inherit(d, s), 1);
  EXPECT_EQ(d->inh_flags, 0UL);
  EXPECT_EQ(d->depth, 6);
  // The check time follows the fixed-time flag; policies are copied.
  X509_VERIFY_PARAM_set_time(s, 1234);
  X509_VERIFY_PARAM_add0_policy(s, OBJ_nid2obj(NID_any_policy));
  d->inh_flags = kD;
  ASSERT_EQ(X509_VERIFY_PARAM_inherit(d, s), 1);
  EXPECT_EQ(d->check_time, 1234);
  EXPECT_TRUE(d->flags & X509_V_FLAG_USE_CHECK_TIME);
  ASSERT_EQ(sk_num(d->policies), 1);
  EXPECT_EQ(OBJ_obj2nid(static_cast<ASN1_OBJECT*>(sk_value(d->policies, 0))), NID_any_policy);
  EXPECT_EQ(X509_VERIFY_PARAM_set1_policies(d, nullptr), 1);
  EXPECT_EQ(d->policies, nullptr);
  // set1 turns on default for the destination and leaves it on.
  X509_VERIFY_PARAM* e = X509_VERIFY_PARAM_new();
  e->inh_flags = 0;
  e->depth = 2;
  ASSERT_EQ(X509_VERIFY_PARAM_set1(e, s), 1);
  EXPECT_EQ(e->depth, 6);
  EXPECT_TRUE(e->inh_flags & kD);
  EXPECT_EQ(X509_VERIFY_PARAM_inherit(e, nullptr), 1);
  X509_VERIFY_PARAM_free(d);
  X509_VERIFY_PARAM_free(s);
  X509_VERIFY_PARAM_free(e);
}

}  // namespace
