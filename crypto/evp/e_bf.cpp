// crypto/evp/e_bf.cpp: the Blowfish descriptors (ECB, CBC, CFB64, OFB); variable key length,
// 16 bytes by default.
// SPDX-License-Identifier: Apache-2.0
#include <orvane/blowfish.h>
#include <orvane/evp.h>
#include <orvane/obj_mac.h>

#include "crypto/evp/evp_cipher_local.h"

namespace ov::evp {
namespace {

// Builds four constant Blowfish descriptors at compile time, and the exported getters return their
// addresses, so a caller holds a pointer to static storage and has nothing to free. The entries
// share one key-setup function and one state size; they differ in NID, block size, mode flag and
// the glue template that wraps the matching library routine.
constexpr InitFn bf_init_key = glue_init_key<BF_KEY, BF_set_key>;
constexpr int kSize = static_cast<int>(sizeof(BF_KEY));
constexpr unsigned long kVar = EVP_CIPH_VARIABLE_LENGTH;
constexpr EVP_CIPHER kBfEcb = make_cipher(NID_bf_ecb, 8, 16, 8, EVP_CIPH_ECB_MODE | kVar,
                                          bf_init_key, glue_ecb<BF_KEY, BF_ecb_encrypt>, kSize);
constexpr EVP_CIPHER kBfCbc = make_cipher(NID_bf_cbc, 8, 16, 8, EVP_CIPH_CBC_MODE | kVar,
                                          bf_init_key, glue_cbc<BF_KEY, BF_cbc_encrypt>, kSize);
// CFB and OFB declare a block size of 1 because they act as stream ciphers: 5 bytes in give 5
// bytes out, while ECB and CBC work in units of 8.
constexpr EVP_CIPHER kBfCfb = make_cipher(NID_bf_cfb64, 1, 16, 8, EVP_CIPH_CFB_MODE | kVar,
                                          bf_init_key, glue_cfb64<BF_KEY, BF_cfb64_encrypt>,
                                          kSize);
constexpr EVP_CIPHER kBfOfb = make_cipher(NID_bf_ofb64, 1, 16, 8, EVP_CIPH_OFB_MODE | kVar,
                                          bf_init_key, glue_ofb64<BF_KEY, BF_ofb64_encrypt>,
                                          kSize);

}  // namespace
}  // namespace ov::evp

extern "C" OV_API const EVP_CIPHER* EVP_bf_ecb(void) { return &ov::evp::kBfEcb; }
extern "C" OV_API const EVP_CIPHER* EVP_bf_cbc(void) { return &ov::evp::kBfCbc; }
extern "C" OV_API const EVP_CIPHER* EVP_bf_cfb64(void) { return &ov::evp::kBfCfb; }
extern "C" OV_API const EVP_CIPHER* EVP_bf_ofb(void) { return &ov::evp::kBfOfb; }
