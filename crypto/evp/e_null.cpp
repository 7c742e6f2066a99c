// crypto/evp/e_null.cpp: the null cipher: no key, no IV, output equals input.
// SPDX-License-Identifier: Apache-2.0
#include <orvane/evp.h>
#include <orvane/obj_mac.h>

#include <cstring>

#include "crypto/evp/evp_cipher_local.h"

namespace ov::evp {
namespace {

int null_init_key(EVP_CIPHER_CTX*, const unsigned char*, const unsigned char*, int) { return 1; }

int null_cipher(EVP_CIPHER_CTX*, unsigned char* out, const unsigned char* in, unsigned int inl) {
  if (in != out) std::memmove(out, in, inl);
  return 1;
}

constexpr EVP_CIPHER kNull = make_cipher(NID_undef, 1, 0, 0, EVP_CIPH_STREAM_CIPHER,
                                         null_init_key, null_cipher, 0, nullptr, nullptr);

}  // namespace
}  // namespace ov::evp

extern "C" OV_API const EVP_CIPHER* EVP_enc_null(void) { return &ov::evp::kNull; }
