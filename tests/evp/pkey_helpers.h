// tests/evp/pkey_helpers.h: the key fixtures (tests/data/pkey, written by make_fixtures.py with
// pycryptodome) loaded as library keys.
#pragma once

#include <orvane/dh.h>
#include <orvane/dsa.h>
#include <orvane/evp.h>
#include <orvane/rsa.h>

#include <cstdint>
#include <string>
#include <vector>

#include "tests/support/owned.h"
#include "tests/support/vectors.h"

namespace ov::test {

using PkeyPtr = Owned<EVP_PKEY, EVP_PKEY_free>;
using RsaPtr = Owned<RSA, RSA_free>;
using DsaPtr = Owned<DSA, DSA_free>;
using DhPtr = Owned<DH, DH_free>;
using P8Ptr = Owned<PKCS8_PRIV_KEY_INFO, PKCS8_PRIV_KEY_INFO_free>;

// The result holds the file's raw bytes, which for DER may include zeros, so callers must go by
// its size and not treat it as a C string.
inline std::string pkey_fixture(const std::string& name) {
  return read_file(std::string(OV_TEST_DATA) + "/pkey/" + name);
}

inline std::vector<uint8_t> pkey_fixture_bytes(const std::string& name) {
  const std::string s = pkey_fixture(name);
  return {s.begin(), s.end()};
}

// The decoder advances p past the key, so it gets a pointer of its own. The caller owns the
// returned key, which does not refer to der after the return.
inline RSA* fixture_rsa() {
  const std::string der = pkey_fixture("rsa_pkcs1.der");
  const auto* p = reinterpret_cast<const unsigned char*>(der.data());
  return d2i_RSAPrivateKey(nullptr, &p, static_cast<long>(der.size()));
}

inline DSA* fixture_dsa() {
  const std::string der = pkey_fixture("dsa_priv.der");
  const auto* p = reinterpret_cast<const unsigned char*>(der.data());
  return d2i_DSAPrivateKey(nullptr, &p, static_cast<long>(der.size()));
}

// The holder takes over r without adding a reference: freeing the holder frees r, and the caller
// must not free it separately.
inline EVP_PKEY* wrap_rsa(RSA* r) {
  EVP_PKEY* k = EVP_PKEY_new();
  EVP_PKEY_assign_RSA(k, r);
  return k;
}

// Takes over d in the same way.
inline EVP_PKEY* wrap_dsa(DSA* d) {
  EVP_PKEY* k = EVP_PKEY_new();
  EVP_PKEY_assign_DSA(k, d);
  return k;
}

// DER of a record through its i2d function.
template <typename T, typename F>
std::vector<uint8_t> der_of(T* obj, F i2d) {
  // A null output only measures. The second call writes and advances p, which is why out.data() is
  // copied first.
  const int len = i2d(obj, nullptr);
  if (len <= 0) return {};
  std::vector<uint8_t> out(static_cast<size_t>(len));
  unsigned char* p = out.data();
  i2d(obj, &p);
  return out;
}

}  // namespace ov::test
