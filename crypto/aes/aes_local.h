// crypto/aes/aes_local.h: the AES internals shared by the AES files: the one selector between
// the VAES and AES-NI kernels and the portable constant-time code, all of which read the
// FIPS 197 key schedule of AES_KEY as it stands (round-key words, first byte most significant).
#pragma once

#include <cstddef>
#include <cstdint>

#include <orvane/aes.h>

namespace ov::aes {

// True when the AES-NI kernels run. Decided once per process: the processor must report AES,
// SSSE3 and SSE4.1, and the environment variable "ORVANE_CIPHER_PORTABLE" must not be set (the
// tests use it to cover the portable path).
bool use_aesni();

// True when the VAES kernels (two blocks per 256-bit register) run for CBC decryption and CTR:
// AES-NI is selected, the processor reports VAES and AVX2, and "ORVANE_CIPHER_NO_VAES" is unset
// (the tests use it to cover the 128-bit kernels).
bool use_vaes();

// ---- portable path (aes_core.cpp): constant time, S-box as a circuit on bit planes ----
void portable_encrypt(const uint8_t* in, uint8_t* out, const AES_KEY* key);
void portable_decrypt(const uint8_t* in, uint8_t* out, const AES_KEY* key);
uint32_t portable_sub_word(uint32_t w);

// ---- AES-NI path (aes_ni.cpp) ----
uint32_t ni_sub_word(uint32_t w);
void ni_encrypt(const uint8_t* in, uint8_t* out, const AES_KEY* key);
void ni_decrypt(const uint8_t* in, uint8_t* out, const AES_KEY* key);
void ni_cbc_encrypt(const uint8_t* in, uint8_t* out, size_t blocks, const AES_KEY* key,
                    uint8_t* ivec);
void ni_cbc_decrypt(const uint8_t* in, uint8_t* out, size_t blocks, const AES_KEY* key,
                    uint8_t* ivec);
// Encrypts `blocks` successive counter values starting at ctr (advanced past them) and XORs
// them into in; the last keystream block goes to last_ks.
void ni_ctr(const uint8_t* in, uint8_t* out, size_t blocks, const AES_KEY* key, uint8_t* ctr,
            uint8_t* last_ks);

// ---- VAES path (aes_vaes.cpp); fewer than 16 trailing blocks go to the 128-bit kernels ----
void vaes_cbc_decrypt(const uint8_t* in, uint8_t* out, size_t blocks, const AES_KEY* key,
                      uint8_t* ivec);
void vaes_ctr(const uint8_t* in, uint8_t* out, size_t blocks, const AES_KEY* key, uint8_t* ctr,
              uint8_t* last_ks);

// Dispatching block functions, used by the modes.
inline void encrypt_block(const uint8_t* in, uint8_t* out, const AES_KEY* key) {
  if (use_aesni()) {
    ni_encrypt(in, out, key);
  } else {
    portable_encrypt(in, out, key);
  }
}
inline void decrypt_block(const uint8_t* in, uint8_t* out, const AES_KEY* key) {
  if (use_aesni()) {
    ni_decrypt(in, out, key);
  } else {
    portable_decrypt(in, out, key);
  }
}

}  // namespace ov::aes
