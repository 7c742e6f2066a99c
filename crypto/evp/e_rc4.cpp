// crypto/evp/e_rc4.cpp: the RC4 stream descriptors, 128-bit and 40-bit default keys; the key
// length is variable, and the key schedule uses the context's current length.
// SPDX-License-Identifier: Apache-2.0
#include <orvane/evp.h>
#include <orvane/obj_mac.h>
#include <orvane/rc4.h>

#include "crypto/evp/evp_cipher_local.h"

namespace ov::evp {
namespace {

RC4_KEY* ks(EVP_CIPHER_CTX* ctx) { return cipher_state<RC4_KEY>(ctx); }

int rc4_cipher(EVP_CIPHER_CTX* ctx, unsigned char* out, const unsigned char* in,
               unsigned int inl) {
  RC4(ks(ctx), inl, in, out);
  return 1;
}

constexpr InitFn rc4_init_key = glue_init_key<RC4_KEY, RC4_set_key>;
constexpr int kSize = static_cast<int>(sizeof(RC4_KEY));
constexpr EVP_CIPHER kRc4 =
    make_cipher(NID_rc4, 1, 16, 0, EVP_CIPH_STREAM_CIPHER | EVP_CIPH_VARIABLE_LENGTH,
                rc4_init_key, rc4_cipher, kSize, nullptr, nullptr);
constexpr EVP_CIPHER kRc4_40 =
    make_cipher(NID_rc4_40, 1, 5, 0, EVP_CIPH_STREAM_CIPHER | EVP_CIPH_VARIABLE_LENGTH,
                rc4_init_key, rc4_cipher, kSize, nullptr, nullptr);

}  // namespace
}  // namespace ov::evp

extern "C" OV_API const EVP_CIPHER* EVP_rc4(void) { return &ov::evp::kRc4; }
extern "C" OV_API const EVP_CIPHER* EVP_rc4_40(void) { return &ov::evp::kRc4_40; }
