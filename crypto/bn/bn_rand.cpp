// crypto/bn/bn_rand.cpp: random numbers of a bit length and in a range, from the strong or the
// pseudo-random generator, and the run-heavy generator for tests.
// SPDX-License-Identifier: Apache-2.0
#include <ctime>

#include <orvane/rand.h>

#include "crypto/bn/bn_local.h"
#include "crypto/internal/err_put.h"
#include "crypto/internal/mem.h"

namespace ov::bn {
namespace {

enum class Source { kStrong, kPseudo, kTest };

int bnrand(Source src, BIGNUM* rnd, int bits, int top, int bottom) {
  if (bits <= 0) {
    BN_zero(rnd);
    return 1;
  }
  const int bytes = (bits + 7) / 8;
  const int bit = (bits - 1) % 8;
  const unsigned mask = 0xffu << (bit + 1);
  SecretMem buf(static_cast<size_t>(bytes));
  if (!buf.ok()) {
    OV_ERR_R(BN, BNRAND, ERR_R_MALLOC_FAILURE);
    return 0;
  }
  uint8_t* b = buf.data();
  // Mix in the time (no entropy credited), so that forked processes drift apart.
  const time_t tim = time(nullptr);
  RAND_add(&tim, sizeof(tim), 0.0);
  if (src == Source::kStrong) {
    if (RAND_bytes(b, bytes) <= 0) return 0;
  } else {
    if (RAND_pseudo_bytes(b, bytes) == -1) return 0;
  }
  if (src == Source::kTest) {
    // Long runs of 0x00 and 0xff bytes reach the carry paths of the arithmetic.
    for (int i = 1; i < bytes; ++i) {
      unsigned char c = 0;
      if (RAND_pseudo_bytes(&c, 1) == -1) return 0;
      if (c >= 128)
        b[i] = b[i - 1];
      else if (c < 42)
        b[i] = 0;
      else if (c < 84)
        b[i] = 255;
    }
  }
  if (top != -1) {
    if (top != 0 && bits > 1) {
      if (bit == 0) {
        b[0] = 1;
        b[1] |= 0x80;
      } else {
        b[0] |= static_cast<uint8_t>(3u << (bit - 1));
      }
    } else {
      b[0] |= static_cast<uint8_t>(1u << bit);
    }
  }
  b[0] &= static_cast<uint8_t>(~mask);
  if (bottom) b[bytes - 1] |= 1;
  return BN_bin2bn(b, bytes, rnd) != nullptr ? 1 : 0;
}

int rand_range(Source src, BIGNUM* r, const BIGNUM* range) {
  if (range->neg || BN_is_zero(range)) {
    OV_ERR(BN, BN_RAND_RANGE, INVALID_RANGE);
    return 0;
  }
  const int n = BN_num_bits(range);
  if (n == 1) {
    BN_zero(r);
    return 1;
  }
  int count = 100;
  if (!BN_is_bit_set(range, n - 2) && !BN_is_bit_set(range, n - 3)) {
    // range = 100..._2: draw one bit more and subtract range at most twice, so that the
    // accepted share of draws stays above three quarters.
    do {
      if (!bnrand(src, r, n + 1, -1, 0)) return 0;
      if (BN_cmp(r, range) >= 0) {
        if (!BN_sub(r, r, range)) return 0;
        if (BN_cmp(r, range) >= 0 && !BN_sub(r, r, range)) return 0;
      }
      if (--count == 0 && BN_cmp(r, range) >= 0) {
        OV_ERR(BN, BN_RAND_RANGE, TOO_MANY_ITERATIONS);
        return 0;
      }
    } while (BN_cmp(r, range) >= 0);
    return 1;
  }
  do {
    if (!bnrand(src, r, n, -1, 0)) return 0;
    if (--count == 0 && BN_cmp(r, range) >= 0) {
      OV_ERR(BN, BN_RAND_RANGE, TOO_MANY_ITERATIONS);
      return 0;
    }
  } while (BN_cmp(r, range) >= 0);
  return 1;
}

}  // namespace
}  // namespace ov::bn

using ov::bn::Source;

extern "C" OV_API int BN_rand(BIGNUM* rnd, int bits, int top, int bottom) {
  return ov::bn::bnrand(Source::kStrong, rnd, bits, top, bottom);
}
extern "C" OV_API int BN_pseudo_rand(BIGNUM* rnd, int bits, int top, int bottom) {
  return ov::bn::bnrand(Source::kPseudo, rnd, bits, top, bottom);
}
extern "C" OV_API int BN_bntest_rand(BIGNUM* rnd, int bits, int top, int bottom) {
  return ov::bn::bnrand(Source::kTest, rnd, bits, top, bottom);
}
extern "C" OV_API int BN_rand_range(BIGNUM* r, const BIGNUM* range) {
  return ov::bn::rand_range(Source::kStrong, r, range);
}
extern "C" OV_API int BN_pseudo_rand_range(BIGNUM* r, const BIGNUM* range) {
  return ov::bn::rand_range(Source::kPseudo, r, range);
}
