// crypto/bn/bn_mpi.cpp: the MPI form: a 4-byte big-endian length, then the big-endian magnitude
// whose top bit is the sign (a zero byte is prepended when the magnitude would set it).
// SPDX-License-Identifier: Apache-2.0
#include "crypto/bn/bn_local.h"
#include "crypto/internal/bytes.h"
#include "crypto/internal/checked.h"
#include "crypto/internal/err_put.h"
#include "crypto/internal/reader.h"

extern "C" OV_API int BN_bn2mpi(const BIGNUM* a, unsigned char* d) {
  const int bits = BN_num_bits(a);
  const int num = (bits + 7) / 8;
  const int ext = (bits > 0 && bits % 8 == 0) ? 1 : 0;
  const int l = num + ext;
  if (d == nullptr) return l + 4;
  ov::bytes::store_be32(d, static_cast<uint32_t>(l));
  if (ext) d[4] = 0;
  BN_bn2bin(a, d + 4 + ext);
  if (a->neg && l > 0) d[4] |= 0x80;
  return l + 4;
}

extern "C" OV_API BIGNUM* BN_mpi2bn(const unsigned char* d, int n, BIGNUM* ret) {
  const auto in = ov::in_bytes(d, n);
  if (!in || in->size() < 4) {
    OV_ERR(BN, BN_MPI2BN, INVALID_LENGTH);
    return nullptr;
  }
  ov::Reader r(*in);
  uint32_t len = 0;
  if (!r.u32(&len) || len != r.remaining()) {
    OV_ERR(BN, BN_MPI2BN, ENCODING_ERROR);
    return nullptr;
  }
  const std::span<const uint8_t> body = r.rest();
  if (body.empty()) {
    BIGNUM* z = ret != nullptr ? ret : BN_new();
    if (z == nullptr) return nullptr;
    z->top = 0;
    z->neg = 0;
    return z;
  }
  BIGNUM* a = ov::bn::from_big_endian(body, ret);
  if (a == nullptr) return nullptr;
  // The top bit of the first byte is the sign, not part of the value.
  const bool neg = (body[0] & 0x80) != 0;
  if (neg && !BN_clear_bit(a, static_cast<int>(body.size() * 8 - 1))) {
    if (ret == nullptr) BN_free(a);
    return nullptr;
  }
  a->neg = (neg && a->top != 0) ? 1 : 0;
  return a;
}
