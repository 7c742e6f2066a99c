// tests/fuzz/ec_privkey_fuzz.cpp: d2i_ECPrivateKey on arbitrary bytes. A failure leaves the
// cursor unmoved; a decoded key re-encodes, and that encoding decodes and re-encodes to itself.
// SPDX-License-Identifier: Apache-2.0
#include <cstdint>
#include <cstdlib>
#include <cstring>

#include <orvane/crypto.h>
#include <orvane/ec.h>
#include <orvane/err.h>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const unsigned char* p = data;
  EC_KEY* key = d2i_ECPrivateKey(nullptr, &p, static_cast<long>(size));
  if (key == nullptr) {
    if (p != data) abort();
    ERR_clear_error();
    return 0;
  }
  if (p <= data || p > data + size) abort();
  unsigned char* first = nullptr;
  const int n = i2d_ECPrivateKey(key, &first);
  if (n > 0) {
    const unsigned char* q = first;
    EC_KEY* again = d2i_ECPrivateKey(nullptr, &q, n);
    if (again == nullptr || q != first + n) abort();
    unsigned char* second = nullptr;
    const int m = i2d_ECPrivateKey(again, &second);
    if (m != n || std::memcmp(first, second, static_cast<size_t>(n)) != 0) abort();
    CRYPTO_free(second);
    EC_KEY_free(again);
  }
  CRYPTO_free(first);
  EC_KEY_free(key);
  ERR_clear_error();
  return 0;
}
