// crypto/dh/dh_print.cpp: Diffie-Hellman parameter text.
// SPDX-License-Identifier: Apache-2.0
#include <cstdio>

#include <orvane/bio.h>
#include <orvane/bn.h>
#include <orvane/dh.h>

#include "crypto/internal/key_print.h"

// Stops at the first failed write and returns 0, so part of the text may already be on bp.
extern "C" OV_API int DHparams_print(BIO* bp, const DH* x) {
  if (x == nullptr || x->p == nullptr) return 0;
  if (BIO_printf(bp, "Diffie-Hellman-Parameters: (%d bit)\n", BN_num_bits(x->p)) <= 0 ||
      !ov::print_key_number(bp, "prime:", x->p, 4) ||
      !ov::print_key_number(bp, "generator:", x->g, 4))
    return 0;
  // A zero length means no private length was set; key generation then uses bits(p) - 1, and the
  // line is left out.
  if (x->length != 0 &&
      BIO_printf(bp, "    recommended-private-length: %d bits\n", x->length) <= 0)
    return 0;
  return 1;
}

extern "C" OV_API int DHparams_print_fp(FILE* fp, const DH* x) {
  return ov::print_on_fp(fp, [&](BIO* b) { return DHparams_print(b, x); });
}
