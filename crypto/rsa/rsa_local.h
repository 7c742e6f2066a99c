// crypto/rsa/rsa_local.h: private declarations of the RSA family.
// SPDX-License-Identifier: Apache-2.0
#pragma once

#include <orvane/rsa.h>

namespace ov::rsa {

// One BN_CTX_start / BN_CTX_end pair over the caller's pool.
class CtxFrame {
 public:
  explicit CtxFrame(BN_CTX* ctx) : ctx_(ctx) { BN_CTX_start(ctx_); }
  CtxFrame(const CtxFrame&) = delete;
  CtxFrame& operator=(const CtxFrame&) = delete;
  ~CtxFrame() { BN_CTX_end(ctx_); }
  BIGNUM* get() { return BN_CTX_get(ctx_); }

 private:
  BN_CTX* ctx_;
};

// The private exponent (or a CRT number) as a borrowed view carrying the constant-time flag,
// unless the key asks otherwise.
inline void secret_view(BIGNUM* view, const BIGNUM* v, const RSA* rsa) {
  BN_init(view);
  BN_with_flags(view, v, (rsa->flags & RSA_FLAG_NO_CONSTTIME) ? 0 : BN_FLG_CONSTTIME);
}

}  // namespace ov::rsa

#include <cstdint>
#include <cstring>

#include "crypto/internal/ct.h"

namespace ov::rsa {

using CtMask = ct::Mask<uint32_t>;

// Copies the message at the end of buf[0 .. len) (its last mlen bytes, mlen secret and at most
// len - off) to `to` (tlen bytes available), writing only where `good` is set; the message is
// first moved to offset `off` by shifts of every power of two.
// CT: the access pattern depends only on len, off and tlen.
void copy_message_ct(uint8_t* to, int tlen, uint8_t* buf, int len, int off, uint32_t mlen,
                     CtMask good);

// memcpy for lengths that may be 0 with a null source (an empty message).
inline void copy_bytes(void* dst, const void* src, int n) {
  if (n > 0) std::memcpy(dst, src, static_cast<size_t>(n));
}

// em = from right-aligned in num bytes (num >= flen >= 0), in a buffer the caller owns.
void left_pad(uint8_t* em, int num, const unsigned char* from, int flen);

// Returns `len` when good is set, else -1; the result is released to the caller, so it is
// declassified for the constant-time tests here.
int release_result(CtMask good, uint32_t len);

}  // namespace ov::rsa
