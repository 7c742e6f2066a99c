// tests/rsa/private_ct_test.cpp: (run under valgrind) the RSA private operation makes no
// branch and no memory access that depends on the private exponent, the primes or the CRT
// numbers, all marked undefined; and the PKCS#1 type 2, SSLv23 and OAEP checks make none that
// depends on the decrypted block (only their result may be looked at). Results are checked
// against the unmarked computation afterwards.
// SPDX-License-Identifier: Apache-2.0
#include <gtest/gtest.h>
#include <orvane/rsa.h>

#include <vector>

#include "tests/support/ct_poison.h"

namespace {

void mark(const BIGNUM* b, bool secret) {
  const size_t n = sizeof(BN_ULONG) * static_cast<size_t>(b->top);
  if (secret)
    ov::ct::poison(b->d, n);
  else
    ov::ct::unpoison(b->d, n);
}

void mark_key(const RSA* k, bool secret) {
  for (const BIGNUM* b : {k->d, k->p, k->q, k->dmp1, k->dmq1, k->iqmp}) mark(b, secret);
}

TEST(RsaPrivateCt, SecretKeySteersNothing) {
  for (int bits : {512, 1024, 2048}) {
    SCOPED_TRACE(bits);
    RSA* k = RSA_generate_key(bits, RSA_F4, nullptr, nullptr);
    ASSERT_NE(k, nullptr);
    const int num = RSA_size(k);
    std::vector<uint8_t> msg(static_cast<size_t>(num), 0x37), want(msg.size()), got(msg.size());
    msg[0] = 0;
    ASSERT_EQ(RSA_private_encrypt(num, msg.data(), want.data(), k, RSA_NO_PADDING), num);
    for (int round = 0; round < 3; ++round) {  // the first round also builds the caches
      mark_key(k, true);
      const int r = RSA_private_encrypt(num, msg.data(), got.data(), k, RSA_NO_PADDING);
      mark_key(k, false);
      ov::ct::unpoison(got.data(), got.size());
      ASSERT_EQ(r, num);
      EXPECT_EQ(got, want);
    }
    RSA_free(k);
  }
}

// A block under each padding, then variants with a fault at several places.
TEST(RsaPrivateCt, PaddingChecksSteerNothing) {
  constexpr int kNum = 128;
  std::vector<uint8_t> msg(20, 0x61), out(kNum);
  struct Form {
    int (*add)(unsigned char*, int, const unsigned char*, int);
    int (*check)(unsigned char*, int, const unsigned char*, int, int);
    int want;  // for the unaltered block
  };
  auto oaep_add = [](unsigned char* to, int tlen, const unsigned char* f, int fl) {
    return RSA_padding_add_PKCS1_OAEP(to, tlen, f, fl, nullptr, 0);
  };
  auto oaep_check = [](unsigned char* to, int tlen, const unsigned char* f, int fl, int num) {
    return RSA_padding_check_PKCS1_OAEP(to, tlen, f, fl, num, nullptr, 0);
  };
  // (An SSLv23 block checked as SSLv23 is the rollback case: refused.)
  const Form forms[] = {{RSA_padding_add_PKCS1_type_2, RSA_padding_check_PKCS1_type_2, 20},
                        {RSA_padding_add_SSLv23, RSA_padding_check_SSLv23, -1},
                        {RSA_padding_add_SSLv23, RSA_padding_check_PKCS1_type_2, 20},
                        {RSA_padding_add_PKCS1_type_2, RSA_padding_check_SSLv23, 20},
                        {oaep_add, oaep_check, 20}};
  for (const Form& f : forms) {
    std::vector<uint8_t> em(kNum);
    ASSERT_EQ(f.add(em.data(), kNum, msg.data(), 20), 1);
    for (int fault : {-1, 0, 1, 5, 9, 40, kNum - 21, kNum - 1}) {
      std::vector<uint8_t> bad = em;
      if (fault >= 0) bad[static_cast<size_t>(fault)] ^= 0x5a;
      ov::ct::poison(bad.data(), bad.size());
      const int r = f.check(out.data(), kNum, bad.data(), kNum, kNum);
      ov::ct::unpoison(out.data(), out.size());
      if (fault == -1) EXPECT_EQ(r, f.want);
      else EXPECT_TRUE(r == -1 || r >= 0);
    }
  }
}

}  // namespace
