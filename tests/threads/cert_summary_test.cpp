// tests/threads/cert_summary_test.cpp: certificates shared between threads before their
// extension summary exists: X509_check_issued, X509_cmp, X509_check_purpose and X509_check_ca
// race to compute it first. Real pthread locks behind the callbacks; CI runs this binary under
// ThreadSanitizer and helgrind, which report any access the certificate lock does not order.
#include <gtest/gtest.h>

#include <latch>
#include <string>
#include <thread>
#include <vector>

#include <orvane/x509.h>
#include <orvane/x509v3.h>

#include "tests/support/pthread_locks.h"
#include "tests/support/vectors.h"

namespace {

constexpr int kThreads = 8;
constexpr int kRounds = 20;

X509* decode(const std::string& der) {
  const auto* p = reinterpret_cast<const unsigned char*>(der.data());
  return d2i_X509(nullptr, &p, static_cast<long>(der.size()));
}

TEST(CertSummaryThreads, FirstUseFromManyThreads) {
  const std::string ca_der = ov::test::read_file(ov::test::data_path("x509/certtool_cert.der"));
  const std::string go_der = ov::test::read_file(ov::test::data_path("x509/go_cert.der"));
  ov::test::PthreadLocks locks;
  for (int round = 0; round < kRounds; ++round) {
    X509* ca = decode(ca_der);  // self-signed CA: issues itself
    X509* ca2 = decode(ca_der);
    X509* other = decode(go_der);
    ASSERT_TRUE(ca && ca2 && other);
    std::latch start(kThreads);
    std::vector<std::thread> threads;
    std::vector<int> results(kThreads * 5);
    for (int t = 0; t < kThreads; ++t) {
      threads.emplace_back([&, t] {
        start.arrive_and_wait();
        int* r = &results[t * 5];
        // Different threads start from different entry points.
        if (t % 2 == 0) {
          r[0] = X509_check_issued(ca, ca2);
          r[1] = X509_cmp(ca, ca2);
        } else {
          r[1] = X509_cmp(ca2, ca);
          r[0] = X509_check_issued(ca2, ca);
        }
        r[2] = X509_check_purpose(ca, X509_PURPOSE_SSL_SERVER, 1);
        r[3] = X509_check_ca(other);
        r[4] = X509_cmp(other, ca) != 0 ? 1 : 0;
      });
    }
    for (std::thread& th : threads) th.join();
    for (int t = 0; t < kThreads; ++t) {
      EXPECT_EQ(results[t * 5 + 0], 0);
      EXPECT_EQ(results[t * 5 + 1], 0);
      EXPECT_EQ(results[t * 5 + 2], 1);
      EXPECT_EQ(results[t * 5 + 3], 0);  // CA:TRUE without keyCertSign
      EXPECT_EQ(results[t * 5 + 4], 1);
    }
    EXPECT_TRUE(ca->ex_flags & EXFLAG_SET);
    X509_free(other);
    X509_free(ca2);
    X509_free(ca);
  }
}

}  // namespace
