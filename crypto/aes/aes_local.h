// crypto/aes/aes_local.h: the AES internals shared by the AES files: the one selector between
// the VAES and AES-NI kernels and the portable constant-time code, all of which read the
// FIPS 197 key schedule of AES_KEY as it stands (round-key words, first byte most significant).
#pragma once

#include <cstddef>
#include <cstdint>

#include <orvane/aes.h>

#include "crypto/internal/aes_blocks.h"

namespace ov::aes {

// True when the AES-NI kernels run. Decided once per process: the processor must report AES,
// SSSE3 and SSE4.1, and the environment variable "ORVANE_CIPHER_PORTABLE" must not be set (the
// tests use it to cover the portable path).
bool use_aesni();

// True when the VAES kernels run for ECB, CBC decryption and CTR: AES-NI is selected, the
// processor reports VAES and AVX2, and "ORVANE_CIPHER_NO_VAES" is unset (the tests use it to
// cover the 128-bit kernels).
bool use_vaes();

// True when those VAES kernels use 512-bit registers (four blocks each): the processor also
// reports AVX-512 F and BW with the ZMM state saved by the OS, and "ORVANE_CIPHER_NO_AVX512" is
// unset (the tests use it to cover the 256-bit kernels on such machines).
bool use_vaes512();

// ---- portable path (aes_core.cpp): constant time, S-box as a circuit on bit planes ----
void portable_encrypt(const uint8_t* in, uint8_t* out, const AES_KEY* key);
void portable_decrypt(const uint8_t* in, uint8_t* out, const AES_KEY* key);
uint32_t portable_sub_word(uint32_t w);

// ---- AES-NI path (aes_ni.cpp) ----
uint32_t ni_sub_word(uint32_t w);
void ni_encrypt(const uint8_t* in, uint8_t* out, const AES_KEY* key);
void ni_decrypt(const uint8_t* in, uint8_t* out, const AES_KEY* key);
void ni_ecb(const uint8_t* in, uint8_t* out, size_t blocks, const AES_KEY* key, bool encrypt);
void ni_cbc_encrypt(const uint8_t* in, uint8_t* out, size_t blocks, const AES_KEY* key,
                    uint8_t* ivec);
void ni_cbc_decrypt(const uint8_t* in, uint8_t* out, size_t blocks, const AES_KEY* key,
                    uint8_t* ivec);
// Encrypts `blocks` successive counter values starting at ctr (advanced past them) and XORs
// them into in; the last keystream block goes to last_ks.
void ni_ctr(const uint8_t* in, uint8_t* out, size_t blocks, const AES_KEY* key, uint8_t* ctr,
            uint8_t* last_ks);
// CFB128 and OFB over whole blocks, at a block boundary; ivec is the feedback register (the
// last ciphertext block, or the last keystream block for OFB) before and after.
void ni_cfb128(const uint8_t* in, uint8_t* out, size_t blocks, const AES_KEY* key,
               uint8_t* ivec, bool encrypt);
void ni_ofb128(const uint8_t* in, uint8_t* out, size_t blocks, const AES_KEY* key,
               uint8_t* ivec);

// ---- VAES path (aes_vaes.cpp); trailing blocks short of a whole step (16 blocks on 256-bit
// registers, 32 on 512-bit ones) go to the 128-bit kernels ----
void vaes_ecb(const uint8_t* in, uint8_t* out, size_t blocks, const AES_KEY* key, bool encrypt);
void vaes_cbc_decrypt(const uint8_t* in, uint8_t* out, size_t blocks, const AES_KEY* key,
                      uint8_t* ivec);
void vaes_ctr(const uint8_t* in, uint8_t* out, size_t blocks, const AES_KEY* key, uint8_t* ctr,
              uint8_t* last_ks);

// The counter block of the CTR kernels as a 128-bit big-endian number, in two host words.
inline void ctr_read(const uint8_t* ctr, uint64_t& hi, uint64_t& lo) {
  hi = 0;
  lo = 0;
  for (int i = 0; i < 8; ++i) {
    hi = (hi << 8) | ctr[i];
    lo = (lo << 8) | ctr[8 + i];
  }
}
inline void ctr_write(uint8_t* ctr, uint64_t hi, uint64_t lo) {
  for (int i = 7; i >= 0; --i) {
    ctr[i] = static_cast<uint8_t>(hi);
    ctr[8 + i] = static_cast<uint8_t>(lo);
    hi >>= 8;
    lo >>= 8;
  }
}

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
