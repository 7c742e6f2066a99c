// crypto/aes/aes_ige.cpp: the Infinite Garble Extension modes. IGE chains through both the
// previous ciphertext and the previous plaintext block: c[i] = E(p[i] ^ c[i-1]) ^ p[i-1].
// The bidirectional form runs IGE forwards and then backwards (last block first).
#include <orvane/crypto.h>

#include <cstring>

#include "crypto/aes/aes_local.h"

using namespace ov::aes;

namespace {

void check_args(const void* in, const void* out, const void* key, const void* ivec, int enc,
                unsigned long length) {
  if (!(in && out && key && ivec)) OrvaneDie(__FILE__, __LINE__, "in && out && key && ivec");
  if (!((AES_ENCRYPT == enc) || (AES_DECRYPT == enc)))
    OrvaneDie(__FILE__, __LINE__, "(AES_ENCRYPT == enc)||(AES_DECRYPT == enc)");
  if (!((length % AES_BLOCK_SIZE) == 0))
    OrvaneDie(__FILE__, __LINE__, "(length%AES_BLOCK_SIZE) == 0");
}

void xor16(uint8_t* out, const uint8_t* a, const uint8_t* b) {
  for (int i = 0; i < 16; ++i) out[i] = static_cast<uint8_t>(a[i] ^ b[i]);
}

// One IGE pass over `blocks` blocks taken in the order given by step (+1 forwards, -1 from the
// last block back). prev_c/prev_p start as the 32-byte IV and end as the last pair.
void ige_pass(const uint8_t* in, uint8_t* out, size_t blocks, const AES_KEY* key, uint8_t* prev_c,
              uint8_t* prev_p, bool enc, bool backwards) {
  uint8_t x[16], y[16];
  for (size_t k = 0; k < blocks; ++k) {
    const size_t i = backwards ? blocks - 1 - k : k;
    std::memcpy(x, in + 16 * i, 16);  // in == out is allowed
    if (enc) {
      xor16(y, x, prev_c);
      encrypt_block(y, y, key);
      xor16(y, y, prev_p);
      std::memcpy(prev_c, y, 16);
      std::memcpy(prev_p, x, 16);
    } else {
      xor16(y, x, prev_p);
      decrypt_block(y, y, key);
      xor16(y, y, prev_c);
      std::memcpy(prev_c, x, 16);
      std::memcpy(prev_p, y, 16);
    }
    std::memcpy(out + 16 * i, y, 16);
  }
}

}  // namespace

extern "C" OV_API void AES_ige_encrypt(const unsigned char* in, unsigned char* out,
                                       const unsigned long length, const AES_KEY* key,
                                       unsigned char* ivec, const int enc) {
  check_args(in, out, key, ivec, enc, length);
  // ivec: the previous ciphertext block, then the previous plaintext block.
  ige_pass(in, out, length / 16, key, ivec, ivec + 16, enc == AES_ENCRYPT, false);
}

extern "C" OV_API void AES_bi_ige_encrypt(const unsigned char* in, unsigned char* out,
                                          const unsigned long length, const AES_KEY* key,
                                          const AES_KEY* key2, const unsigned char* ivec,
                                          const int enc) {
  (void)key2;  // accepted and unused: see aes.h
  check_args(in, out, key, ivec, enc, length);
  const size_t blocks = length / 16;
  uint8_t iv[64];
  std::memcpy(iv, ivec, 64);  // the caller's IV is not updated
  if (enc == AES_ENCRYPT) {
    ige_pass(in, out, blocks, key, iv, iv + 16, true, false);
    ige_pass(out, out, blocks, key, iv + 32, iv + 48, true, true);
  } else {
    ige_pass(in, out, blocks, key, iv + 32, iv + 48, false, true);
    ige_pass(out, out, blocks, key, iv, iv + 16, false, false);
  }
}
