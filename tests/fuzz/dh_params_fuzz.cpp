// tests/fuzz/dh_params_fuzz.cpp: d2i_DHparams on arbitrary bytes. Whatever decodes
// round-trips; decoded parameters of modest size are checked, make a key and agree with
// themselves, or fail with an error.
// SPDX-License-Identifier: Apache-2.0
#include <cstdint>
#include <cstdlib>
#include <vector>

#include <orvane/dh.h>
#include <orvane/err.h>

#include "tests/fuzz/key_fuzz.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  ov::fuzz::check_roundtrip(data, size, DHparams_it());
  const unsigned char* p = data;
  DH* dh = d2i_DHparams(nullptr, &p, static_cast<long>(size));
  if (dh == nullptr) {
    if (p != data) abort();
    ERR_clear_error();
    return 0;
  }
  if (ov::fuzz::small_enough(dh->p) && BN_num_bits(dh->p) <= 512) {
    int codes = 0;
    (void)DH_check(dh, &codes);
    if (DH_generate_key(dh) == 1) {
      std::vector<unsigned char> z(static_cast<size_t>(DH_size(dh)) + 1);
      const int n = DH_compute_key(z.data(), dh->pub_key, dh);
      if (n > DH_size(dh)) abort();
    }
  }
  DH_free(dh);
  ERR_clear_error();
  return 0;
}
