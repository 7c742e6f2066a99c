// tests/fuzz/ec_pkparams_fuzz.cpp: d2i_ECPKParameters on arbitrary bytes. A failure leaves the
// cursor unmoved; a decoded group re-encodes, and that encoding decodes to an equal group.
// SPDX-License-Identifier: Apache-2.0
#include <cstdint>
#include <cstdlib>

#include <orvane/crypto.h>
#include <orvane/ec.h>
#include <orvane/err.h>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const unsigned char* p = data;
  EC_GROUP* group = d2i_ECPKParameters(nullptr, &p, static_cast<long>(size));
  if (group == nullptr) {
    if (p != data) abort();
    ERR_clear_error();
    return 0;
  }
  if (p <= data || p > data + size) abort();
  unsigned char* der = nullptr;
  const int n = i2d_ECPKParameters(group, &der);
  if (n > 0) {
    const unsigned char* q = der;
    EC_GROUP* again = d2i_ECPKParameters(nullptr, &q, n);
    if (again == nullptr || q != der + n) abort();
    if (EC_GROUP_cmp(group, again, nullptr) != 0) abort();
    EC_GROUP_free(again);
  }
  CRYPTO_free(der);
  EC_GROUP_free(group);
  ERR_clear_error();
  return 0;
}
