// tests/fuzz/ecdsa_sig_fuzz.cpp: d2i_ECDSA_SIG and ECDSA_verify on arbitrary bytes. Whatever
// decodes round-trips; ECDSA_verify accepts only the DER encoding of what it decodes (-1 for
// the rest) and returns nothing but -1, 0 or 1.
// SPDX-License-Identifier: Apache-2.0
#include <cstdint>
#include <cstdlib>
#include <cstring>

#include <orvane/ecdsa.h>
#include <orvane/err.h>
#include <orvane/obj_mac.h>

#include "tests/fuzz/key_fuzz.h"

namespace {

// A P-256 key made once per process.
EC_KEY* key() {
  static EC_KEY* k = [] {
    EC_KEY* e = EC_KEY_new_by_curve_name(NID_X9_62_prime256v1);
    if (e == nullptr || EC_KEY_generate_key(e) != 1) abort();
    return e;
  }();
  return k;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  ov::fuzz::check_roundtrip(data, size, ECDSA_SIG_it());
  const unsigned char md[32] = {9};
  const int v = ECDSA_verify(0, md, 32, data, static_cast<int>(size), key());
  if (v < -1 || v > 1) abort();
  if (v >= 0) {
    const unsigned char* p = data;
    ECDSA_SIG* s = d2i_ECDSA_SIG(nullptr, &p, static_cast<long>(size));
    if (s == nullptr || static_cast<size_t>(p - data) != size) abort();
    unsigned char* der = nullptr;
    const int n = i2d_ECDSA_SIG(s, &der);
    if (n != static_cast<int>(size) || memcmp(der, data, size) != 0) abort();
    CRYPTO_free(der);
    ECDSA_SIG_free(s);
  }
  ERR_clear_error();
  return 0;
}
