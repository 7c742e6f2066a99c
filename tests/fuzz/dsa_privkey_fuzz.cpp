// tests/fuzz/dsa_privkey_fuzz.cpp: d2i_DSAPrivateKey and d2i_DSAPublicKey on arbitrary bytes.
// Whatever decodes round-trips; a decoded private key of modest size signs and verifies (or
// fails with an error), never loops or crashes, whatever its numbers are.
// SPDX-License-Identifier: Apache-2.0
#include <cstdint>
#include <cstdlib>

#include <orvane/dsa.h>
#include <orvane/err.h>

#include "tests/fuzz/key_fuzz.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  ov::fuzz::check_roundtrip(data, size, DSAPrivateKey_it());
  ov::fuzz::check_roundtrip(data, size, DSAPublicKey_it());
  const unsigned char* p = data;
  DSA* d = d2i_DSAPrivateKey(nullptr, &p, static_cast<long>(size));
  if (d == nullptr) {
    if (p != data) abort();
    ERR_clear_error();
    return 0;
  }
  if (ov::fuzz::small_enough(d->p) && ov::fuzz::small_enough(d->q)) {
    const unsigned char md[20] = {1, 2, 3};
    unsigned char sig[512];
    unsigned int len = 0;
    if (DSA_size(d) <= static_cast<int>(sizeof(sig)) && DSA_sign(0, md, 20, sig, &len, d) == 1) {
      if (len > static_cast<unsigned int>(DSA_size(d))) abort();
      const int v = DSA_verify(0, md, 20, sig, static_cast<int>(len), d);
      if (v < -1 || v > 1) abort();
    }
  }
  DSA_free(d);
  ERR_clear_error();
  return 0;
}
