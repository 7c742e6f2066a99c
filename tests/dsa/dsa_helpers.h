// tests/dsa/dsa_helpers.h: owners and builders shared by the DSA and Diffie-Hellman tests.
// SPDX-License-Identifier: Apache-2.0
#pragma once

#include <gtest/gtest.h>
#include <orvane/bn.h>
#include <orvane/dh.h>
#include <orvane/dsa.h>

#include <memory>
#include <string>
#include <vector>

#include "tests/support/owned.h"

namespace ov::test {

using DsaPtr = Owned<DSA, DSA_free>;
using DhPtr = Owned<DH, DH_free>;
using SigPtr = Owned<DSA_SIG, DSA_SIG_free>;
using Bn = Owned<BIGNUM, BN_free>;

inline BIGNUM* hex_bn(const std::string& hex) {
  BIGNUM* r = nullptr;
  EXPECT_GT(BN_hex2bn(&r, hex.c_str()), 0) << hex;
  return r;
}
inline std::string bn_hex_text(const BIGNUM* b) {
  char* s = BN_bn2hex(b);
  std::string out = s != nullptr ? s : "<null>";
  CRYPTO_free(s);
  return out;
}

// A DSA key with p, q, g and optionally x and y from hex.
inline DsaPtr dsa_from_hex(const std::string& p, const std::string& q, const std::string& g,
                           const std::string& y = "", const std::string& x = "") {
  DsaPtr d(DSA_new());
  d->p = hex_bn(p);
  d->q = hex_bn(q);
  d->g = hex_bn(g);
  if (!y.empty()) d->pub_key = hex_bn(y);
  if (!x.empty()) d->priv_key = hex_bn(x);
  return d;
}

// Fresh 512-bit parameters with a key (generated once per process: they are only a vehicle).
inline DSA* shared_key() {
  static DSA* key = [] {
    DSA* d = DSA_new();
    EXPECT_EQ(DSA_generate_parameters_ex(d, 512, nullptr, 0, nullptr, nullptr, nullptr), 1);
    EXPECT_EQ(DSA_generate_key(d), 1);
    return d;
  }();
  return key;
}

inline std::vector<unsigned char> der_of(int (*enc)(const DSA*, unsigned char**), const DSA* d) {
  const int n = enc(d, nullptr);
  std::vector<unsigned char> out(n > 0 ? static_cast<size_t>(n) : 0);
  unsigned char* p = out.data();
  EXPECT_EQ(enc(d, &p), n);
  return out;
}

}  // namespace ov::test
