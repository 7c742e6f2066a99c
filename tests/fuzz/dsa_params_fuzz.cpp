// tests/fuzz/dsa_params_fuzz.cpp: d2i_DSAparams on arbitrary bytes. Whatever decodes
// round-trips; decoded parameters of modest size generate a key or fail with an error.
// SPDX-License-Identifier: Apache-2.0
#include <cstdint>
#include <cstdlib>

#include <orvane/dsa.h>
#include <orvane/err.h>

#include "tests/fuzz/key_fuzz.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  ov::fuzz::check_roundtrip(data, size, DSAparams_it());
  const unsigned char* p = data;
  DSA* d = d2i_DSAparams(nullptr, &p, static_cast<long>(size));
  if (d == nullptr) {
    if (p != data) abort();
    ERR_clear_error();
    return 0;
  }
  if (ov::fuzz::small_enough(d->p) && ov::fuzz::small_enough(d->q)) (void)DSA_generate_key(d);
  DSA_free(d);
  ERR_clear_error();
  return 0;
}
