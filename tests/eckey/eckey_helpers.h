// tests/eckey/eckey_helpers.h: the EC key fixtures (tests/data/eckey, made by make_fixtures.sh
// with certtool, pycryptodome and Go) loaded as library keys, and small I/O helpers.
#pragma once

#include <orvane/bio.h>
#include <orvane/ec.h>
#include <orvane/evp.h>

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "tests/evp/pkey_helpers.h"
#include "tests/support/owned.h"
#include "tests/support/vectors.h"

namespace ov::test {

using EcPtr = Owned<EC_KEY, EC_KEY_free>;

inline std::string eckey_path(const std::string& name) {
  return std::string(OV_TEST_DATA) + "/eckey/" + name;
}

inline std::string eckey_fixture(const std::string& name) { return read_file(eckey_path(name)); }

inline std::vector<uint8_t> eckey_bytes(const std::string& name) {
  const std::string s = eckey_fixture(name);
  return {s.begin(), s.end()};
}

// certtool's P-256 key (ECPrivateKey with the named curve).
inline EC_KEY* fixture_ec() {
  const auto der = eckey_bytes("ec256.der");
  const unsigned char* p = der.data();
  return d2i_ECPrivateKey(nullptr, &p, static_cast<long>(der.size()));
}

inline EVP_PKEY* wrap_ec(EC_KEY* k) {
  EVP_PKEY* p = EVP_PKEY_new();
  EVP_PKEY_assign_EC_KEY(p, k);
  return p;
}

inline std::string bio_text(BIO* b) {
  char* data = nullptr;
  const long n = BIO_get_mem_data(b, &data);
  return std::string(data, static_cast<size_t>(n));
}

// A memory BIO holding a copy of s (so a temporary may be passed).
inline BIO* mem_bio(const std::string& s) {
  BIO* b = BIO_new(BIO_s_mem());
  BIO_write(b, s.data(), static_cast<int>(s.size()));
  return b;
}

inline void write_file(const std::string& path, const std::string& s) {
  FILE* f = fopen(path.c_str(), "wb");
  ASSERT_NE(f, nullptr);
  fwrite(s.data(), 1, s.size(), f);
  fclose(f);
}

}  // namespace ov::test
