// crypto/bn/bn_conv.cpp: big-endian binary form of the magnitude.
// SPDX-License-Identifier: Apache-2.0
#include "crypto/bn/bn_local.h"
#include "crypto/internal/checked.h"
#include "crypto/internal/err_put.h"

namespace ov::bn {

// Reads a big-endian magnitude into ret (a new record when ret is null).
BIGNUM* from_big_endian(std::span<const uint8_t> in, BIGNUM* ret) {
  BIGNUM* fresh = nullptr;
  if (ret == nullptr) ret = fresh = BN_new();
  if (ret == nullptr) return nullptr;
  // Leading zero bytes carry nothing.
  size_t skip = 0;
  while (skip < in.size() && in[skip] == 0) ++skip;
  in = in.subspan(skip);
  if (in.empty()) {
    ret->top = 0;
    ret->neg = 0;
    return ret;
  }
  const size_t words = (in.size() + 3) / 4;
  if (words > BN_MAX_WORDS) {
    OV_ERR(BN, BN_EXPAND_INTERNAL, BIGNUM_TOO_LONG);
    BN_free(fresh);
    return nullptr;
  }
  if (bn_wexpand(ret, static_cast<int>(words)) == nullptr) {
    BN_free(fresh);
    return nullptr;
  }
  ret->top = static_cast<int>(words);
  ret->neg = 0;
  BN_ULONG w = 0;
  size_t word = words;
  size_t m = (in.size() - 1) % 4;  // bytes left in the current (top) word, minus one
  for (uint8_t byte : in) {
    w = (w << 8) | byte;
    if (m-- == 0) {
      ret->d[--word] = w;
      w = 0;
      m = 3;
    }
  }
  bn_correct_top(ret);
  return ret;
}

}  // namespace ov::bn

extern "C" OV_API BIGNUM* BN_bin2bn(const unsigned char* s, int len, BIGNUM* ret) {
  const auto in = ov::in_bytes(s, len);
  if (!in) return nullptr;
  return ov::bn::from_big_endian(*in, ret);
}

extern "C" OV_API int BN_bn2bin(const BIGNUM* a, unsigned char* to) {
  const int n = BN_num_bytes(a);
  for (int i = 0; i < n; ++i) {
    const int k = n - 1 - i;  // byte k of the magnitude, counted from the least significant
    to[i] = static_cast<unsigned char>(a->d[k / BN_BYTES] >> (8 * (k % BN_BYTES)));
  }
  return n;
}
