// crypto/evp/e_cast.cpp: the CAST5 descriptors (ECB, CBC, CFB64, OFB); variable key length,
// 16 bytes by default.
// SPDX-License-Identifier: Apache-2.0
#include <orvane/cast.h>
#include <orvane/evp.h>
#include <orvane/obj_mac.h>

#include "crypto/evp/evp_cipher_local.h"

namespace ov::evp {
namespace {

// Describes CAST5 in four modes as compile-time constants that the getters at the end expose by
// address. The work runs through function pointers held in each descriptor: the shared key setup
// must first fill the CAST_KEY in the context, and the mode's glue function then applies that
// schedule to the data.
constexpr InitFn cast_init_key = glue_init_key<CAST_KEY, CAST_set_key>;
// The private state must be large enough for the CAST_KEY that the glue templates below are
// instantiated with.
constexpr int kSize = static_cast<int>(sizeof(CAST_KEY));
constexpr unsigned long kVar = EVP_CIPH_VARIABLE_LENGTH;
// The numbers after the NID are block size, default key length and IV length in bytes.
constexpr EVP_CIPHER kCastEcb = make_cipher(NID_cast5_ecb, 8, 16, 8, EVP_CIPH_ECB_MODE | kVar,
                                          cast_init_key, glue_ecb<CAST_KEY, CAST_ecb_encrypt>, kSize);
constexpr EVP_CIPHER kCastCbc = make_cipher(NID_cast5_cbc, 8, 16, 8, EVP_CIPH_CBC_MODE | kVar,
                                          cast_init_key, glue_cbc<CAST_KEY, CAST_cbc_encrypt>, kSize);
constexpr EVP_CIPHER kCastCfb = make_cipher(NID_cast5_cfb64, 1, 16, 8, EVP_CIPH_CFB_MODE | kVar,
                                          cast_init_key, glue_cfb64<CAST_KEY, CAST_cfb64_encrypt>,
                                          kSize);
constexpr EVP_CIPHER kCastOfb = make_cipher(NID_cast5_ofb64, 1, 16, 8, EVP_CIPH_OFB_MODE | kVar,
                                          cast_init_key, glue_ofb64<CAST_KEY, CAST_ofb64_encrypt>,
                                          kSize);

}  // namespace
}  // namespace ov::evp

extern "C" OV_API const EVP_CIPHER* EVP_cast5_ecb(void) { return &ov::evp::kCastEcb; }
extern "C" OV_API const EVP_CIPHER* EVP_cast5_cbc(void) { return &ov::evp::kCastCbc; }
extern "C" OV_API const EVP_CIPHER* EVP_cast5_cfb64(void) { return &ov::evp::kCastCfb; }
extern "C" OV_API const EVP_CIPHER* EVP_cast5_ofb(void) { return &ov::evp::kCastOfb; }
