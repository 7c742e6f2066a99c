// tests/bn/bn_helpers.h: small helpers shared by the bignum tests.
#pragma once

#include <gtest/gtest.h>
#include <orvane/bn.h>
#include <orvane/crypto.h>
#include <orvane/err.h>

#include <memory>
#include <string>

#include "tests/support/err_queue.h"
#include "tests/support/owned.h"

namespace ov::test {

using CtxPtr = BnCtxPtr;

inline BnPtr bn_new() { return BnPtr(BN_new()); }

// A BIGNUM from signed hex text ("-1F", "0"); fails the test when the text is not all consumed.
inline BnPtr bn_hex(const std::string& s) {
  BIGNUM* r = nullptr;
  const int n = BN_hex2bn(&r, s.c_str());
  EXPECT_EQ(n, static_cast<int>(s.size())) << "cannot parse " << s;
  if (r == nullptr) r = BN_new();
  return BnPtr(r);
}

// The text of a string the library allocated ("<null>" for none), and the string released.
inline std::string take(char* s) {
  if (s == nullptr) return "<null>";
  std::string out(s);
  CRYPTO_free(s);
  return out;
}

// Signed hex text without leading zero digits, the form the vector files use.
inline std::string bn_text(const BIGNUM* a) {
  const std::string s = take(BN_bn2hex(a));  // "<null>" passes through unchanged
  const bool neg = !s.empty() && s[0] == '-';
  std::string digits = neg ? s.substr(1) : s;
  size_t z = 0;
  while (z + 1 < digits.size() && digits[z] == '0') ++z;
  return (neg ? "-" : "") + digits.substr(z);
}

// The record invariants every operation must leave: a non-zero top word, no negative zero.
inline ::testing::AssertionResult bn_well_formed(const BIGNUM* a) {
  if (a->top < 0 || a->top > a->dmax) return ::testing::AssertionFailure() << "top out of range";
  if (a->top > 0 && a->d[a->top - 1] == 0) return ::testing::AssertionFailure() << "top word is 0";
  if (a->top == 0 && a->neg) return ::testing::AssertionFailure() << "negative zero";
  return ::testing::AssertionSuccess();
}

}  // namespace ov::test
