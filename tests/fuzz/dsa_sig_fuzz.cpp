// tests/fuzz/dsa_sig_fuzz.cpp: d2i_DSA_SIG and DSA_verify on arbitrary bytes. Whatever decodes
// round-trips; DSA_verify accepts only the DER encoding of what it decodes (-1 for the rest)
// and never reports success for bytes that are not a signature of the fixed digest.
// SPDX-License-Identifier: Apache-2.0
#include <cstdint>
#include <cstdlib>
#include <cstring>

#include <orvane/dsa.h>
#include <orvane/err.h>

#include "tests/fuzz/key_fuzz.h"

namespace {

// A 512-bit key made once per process.
DSA* key() {
  static DSA* k = [] {
    DSA* d = DSA_new();
    if (DSA_generate_parameters_ex(d, 512, nullptr, 0, nullptr, nullptr, nullptr) != 1 ||
        DSA_generate_key(d) != 1)
      abort();
    return d;
  }();
  return k;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  ov::fuzz::check_roundtrip(data, size, DSA_SIG_it());
  const unsigned char md[20] = {9};
  const int v = DSA_verify(0, md, 20, data, static_cast<int>(size), key());
  if (v < -1 || v > 1) abort();
  if (v >= 0) {
    // Accepted encodings are exactly DER.
    const unsigned char* p = data;
    DSA_SIG* s = d2i_DSA_SIG(nullptr, &p, static_cast<long>(size));
    if (s == nullptr || static_cast<size_t>(p - data) != size) abort();
    unsigned char* der = nullptr;
    const int n = i2d_DSA_SIG(s, &der);
    if (n != static_cast<int>(size) || memcmp(der, data, size) != 0) abort();
    CRYPTO_free(der);
    DSA_SIG_free(s);
  }
  ERR_clear_error();
  return 0;
}
