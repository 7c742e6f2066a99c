// crypto/aes/aes_local.h: the AES internals shared by the AES files: the kernel table of one
// path, the family that chooses between the VAES, AES-NI and portable constant-time paths, and
// their kernels, all of which read the FIPS 197 key schedule of AES_KEY as it stands
// (round-key words, first byte most significant).
#pragma once

#include <cstddef>
#include <cstdint>

#include <orvane/aes.h>

#include "crypto/internal/aes_blocks.h"
#include "crypto/internal/dispatch.h"

namespace ov::aes {

// The functions of one AES path. Runs of blocks start at a block boundary; ivec is the
// chaining or feedback register before and after (the last ciphertext block for CBC and CFB,
// the last keystream block for OFB); in == out is allowed everywhere.
struct Kernels {
  void (*encrypt)(const uint8_t* in, uint8_t* out, const AES_KEY* key);
  void (*decrypt)(const uint8_t* in, uint8_t* out, const AES_KEY* key);
  // The FIPS 197 key expansion into key (rounds and round-key words), and the schedule of
  // the equivalent inverse cipher; bits is 128, 192 or 256.
  void (*expand_encrypt_key)(const uint8_t* user, int bits, AES_KEY* key);
  void (*expand_decrypt_key)(const uint8_t* user, int bits, AES_KEY* key);
  // key is an encryption schedule when encrypt is set, else a decryption schedule.
  void (*ecb)(const uint8_t* in, uint8_t* out, size_t blocks, const AES_KEY* key, bool encrypt);
  void (*cbc_encrypt)(const uint8_t* in, uint8_t* out, size_t blocks, const AES_KEY* key,
                      uint8_t* ivec);
  void (*cbc_decrypt)(const uint8_t* in, uint8_t* out, size_t blocks, const AES_KEY* key,
                      uint8_t* ivec);
  void (*cfb128)(const uint8_t* in, uint8_t* out, size_t blocks, const AES_KEY* key,
                 uint8_t* ivec, bool encrypt);
  void (*ofb128)(const uint8_t* in, uint8_t* out, size_t blocks, const AES_KEY* key,
                 uint8_t* ivec);
  // Encrypts `blocks` successive counter values starting at ctr (a 128-bit big-endian number,
  // advanced past them and wrapping at 2^128) and XORs them into in; the last keystream block
  // goes to last_ks (untouched when blocks is 0).
  void (*ctr)(const uint8_t* in, uint8_t* out, size_t blocks, const AES_KEY* key, uint8_t* ctr,
              uint8_t* last_ks);
};

// The paths, best first (aes_select.cpp): "vaes512" (VAES on 512-bit registers, AVX-512 F and
// BW), "vaes256" (VAES on 256-bit registers; ORVANE_CIPHER_NO_AVX512 caps the choice here),
// "aesni" (ORVANE_CIPHER_NO_VAES) and "portable" (ORVANE_CIPHER_PORTABLE).
extern ov::dispatch::Family<Kernels, 4> g_kernels;
inline const Kernels& kernels() { return g_kernels.get(); }

// ---- portable path (aes_core.cpp): constant time, S-box as a circuit on bit planes ----
void portable_encrypt(const uint8_t* in, uint8_t* out, const AES_KEY* key);
void portable_decrypt(const uint8_t* in, uint8_t* out, const AES_KEY* key);
uint32_t portable_sub_word(uint32_t w);
void portable_expand_encrypt_key(const uint8_t* user, int bits, AES_KEY* key);
void portable_expand_decrypt_key(const uint8_t* user, int bits, AES_KEY* key);
void portable_ecb(const uint8_t* in, uint8_t* out, size_t blocks, const AES_KEY* key,
                  bool encrypt);
void portable_cbc_encrypt(const uint8_t* in, uint8_t* out, size_t blocks, const AES_KEY* key,
                          uint8_t* ivec);
void portable_cbc_decrypt(const uint8_t* in, uint8_t* out, size_t blocks, const AES_KEY* key,
                          uint8_t* ivec);
void portable_cfb128(const uint8_t* in, uint8_t* out, size_t blocks, const AES_KEY* key,
                     uint8_t* ivec, bool encrypt);
void portable_ofb128(const uint8_t* in, uint8_t* out, size_t blocks, const AES_KEY* key,
                     uint8_t* ivec);
void portable_ctr(const uint8_t* in, uint8_t* out, size_t blocks, const AES_KEY* key,
                  uint8_t* ctr, uint8_t* last_ks);

// ---- AES-NI path (aes_ni.cpp) ----
// Key expansion with AESKEYGENASSIST, the round keys kept in registers; the decryption
// schedule applies AESIMC to them on the way out.
void ni_expand_encrypt_key(const uint8_t* user, int bits, AES_KEY* key);
void ni_expand_decrypt_key(const uint8_t* user, int bits, AES_KEY* key);
void ni_encrypt(const uint8_t* in, uint8_t* out, const AES_KEY* key);
void ni_decrypt(const uint8_t* in, uint8_t* out, const AES_KEY* key);
void ni_ecb(const uint8_t* in, uint8_t* out, size_t blocks, const AES_KEY* key, bool encrypt);
void ni_cbc_encrypt(const uint8_t* in, uint8_t* out, size_t blocks, const AES_KEY* key,
                    uint8_t* ivec);
void ni_cbc_decrypt(const uint8_t* in, uint8_t* out, size_t blocks, const AES_KEY* key,
                    uint8_t* ivec);
void ni_ctr(const uint8_t* in, uint8_t* out, size_t blocks, const AES_KEY* key, uint8_t* ctr,
            uint8_t* last_ks);
void ni_cfb128(const uint8_t* in, uint8_t* out, size_t blocks, const AES_KEY* key,
               uint8_t* ivec, bool encrypt);
void ni_ofb128(const uint8_t* in, uint8_t* out, size_t blocks, const AES_KEY* key,
               uint8_t* ivec);

// ---- VAES paths (aes_vaes.cpp), on 256-bit and on 512-bit registers; trailing blocks short
// of a whole step (16 blocks on 256-bit registers, 32 on 512-bit ones) go to the 128-bit
// kernels ----
void vaes256_ecb(const uint8_t* in, uint8_t* out, size_t blocks, const AES_KEY* key,
                 bool encrypt);
void vaes256_cbc_decrypt(const uint8_t* in, uint8_t* out, size_t blocks, const AES_KEY* key,
                         uint8_t* ivec);
void vaes256_ctr(const uint8_t* in, uint8_t* out, size_t blocks, const AES_KEY* key,
                 uint8_t* ctr, uint8_t* last_ks);
void vaes512_ecb(const uint8_t* in, uint8_t* out, size_t blocks, const AES_KEY* key,
                 bool encrypt);
void vaes512_cbc_decrypt(const uint8_t* in, uint8_t* out, size_t blocks, const AES_KEY* key,
                         uint8_t* ivec);
void vaes512_ctr(const uint8_t* in, uint8_t* out, size_t blocks, const AES_KEY* key,
                 uint8_t* ctr, uint8_t* last_ks);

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

inline void xor16(uint8_t* out, const uint8_t* a, const uint8_t* b) {
  for (int i = 0; i < 16; ++i) out[i] = static_cast<uint8_t>(a[i] ^ b[i]);
}

// Single blocks on the chosen path, for the modes built on blocks.
inline void encrypt_block(const uint8_t* in, uint8_t* out, const AES_KEY* key) {
  kernels().encrypt(in, out, key);
}
inline void decrypt_block(const uint8_t* in, uint8_t* out, const AES_KEY* key) {
  kernels().decrypt(in, out, key);
}

}  // namespace ov::aes
