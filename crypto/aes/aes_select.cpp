// crypto/aes/aes_select.cpp: the AES paths and the family that chooses one of them, once per
// process: VAES on 512-bit or 256-bit registers, the 128-bit AES-NI kernels, or the portable
// constant-time code. The VAES paths take the serial modes from AES-NI.
// SPDX-License-Identifier: Apache-2.0
#include "crypto/aes/aes_local.h"

namespace ov::aes {
namespace {

using namespace ov::platform;

constexpr Kernels kPortable = {
    .encrypt = portable_encrypt,
    .decrypt = portable_decrypt,
    .expand_encrypt_key = portable_expand_encrypt_key,
    .expand_decrypt_key = portable_expand_decrypt_key,
    .ecb = portable_ecb,
    .cbc_encrypt = portable_cbc_encrypt,
    .cbc_decrypt = portable_cbc_decrypt,
    .cfb128 = portable_cfb128,
    .ofb128 = portable_ofb128,
    .ctr = portable_ctr,
};

constexpr Kernels kAesNi = {
    .encrypt = ni_encrypt,
    .decrypt = ni_decrypt,
    .expand_encrypt_key = ni_expand_encrypt_key,
    .expand_decrypt_key = ni_expand_decrypt_key,
    .ecb = ni_ecb,
    .cbc_encrypt = ni_cbc_encrypt,
    .cbc_decrypt = ni_cbc_decrypt,
    .cfb128 = ni_cfb128,
    .ofb128 = ni_ofb128,
    .ctr = ni_ctr,
};

constexpr Kernels with_vaes(decltype(Kernels::ecb) ecb, decltype(Kernels::cbc_decrypt) cbc_dec,
                            decltype(Kernels::ctr) ctr) {
  Kernels k = kAesNi;
  k.ecb = ecb;
  k.cbc_decrypt = cbc_dec;
  k.ctr = ctr;
  return k;
}
constexpr Kernels kVaes256 = with_vaes(vaes256_ecb, vaes256_cbc_decrypt, vaes256_ctr);
constexpr Kernels kVaes512 = with_vaes(vaes512_ecb, vaes512_cbc_decrypt, vaes512_ctr);

constexpr uint64_t kNeedsAesNi = kCpuSse2 | kCpuSsse3 | kCpuSse41 | kCpuAesNi;
constexpr uint64_t kNeedsVaes = kNeedsAesNi | kCpuAvx2 | kCpuVaes;

}  // namespace

constinit ov::dispatch::Family<Kernels, 4> g_kernels{"aes", {{
    {.name = "vaes512", .needs = kNeedsVaes | kCpuAvx512F | kCpuAvx512Bw, .table = &kVaes512},
    {.name = "vaes256", .needs = kNeedsVaes, .cap_switch = "ORVANE_CIPHER_NO_AVX512",
     .table = &kVaes256},
    {.name = "aesni", .needs = kNeedsAesNi, .cap_switch = "ORVANE_CIPHER_NO_VAES",
     .table = &kAesNi},
    {.name = "portable", .cap_switch = "ORVANE_CIPHER_PORTABLE", .table = &kPortable},
}}};

}  // namespace ov::aes
