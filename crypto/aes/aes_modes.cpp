// crypto/aes/aes_modes.cpp: the AES modes: ECB (one block, and runs of blocks for the EVP
// layer), CBC, CFB128, CFB1, CFB8 (through AES_cfbr_encrypt_block), OFB128 and CTR. Runs of
// whole blocks in ECB, CBC, CFB128, OFB128 and CTR go to the VAES or AES-NI kernels when they
// are chosen; everything else is built on the chosen path's block functions.
#include <cstring>

#include "crypto/aes/aes_local.h"

using namespace ov::aes;

namespace {

void cbc_encrypt(const uint8_t* in, uint8_t* out, size_t len, const AES_KEY* key, uint8_t* iv) {
  const size_t blocks = len / 16;
  kernels().cbc_encrypt(in, out, blocks, key, iv);
  const size_t rest = len % 16;
  if (rest == 0) return;
  // A final partial block is encrypted as if zero-padded, and a whole block is written.
  in += blocks * 16;
  out += blocks * 16;
  uint8_t b[16] = {};
  std::memcpy(b, in, rest);
  xor16(b, b, iv);
  encrypt_block(b, out, key);
  std::memcpy(iv, out, 16);
}

void cbc_decrypt(const uint8_t* in, uint8_t* out, size_t len, const AES_KEY* key, uint8_t* iv) {
  const size_t blocks = len / 16;
  kernels().cbc_decrypt(in, out, blocks, key, iv);
  const size_t rest = len % 16;
  if (rest == 0) return;
  // The final block is a whole ciphertext block; only the partial length is written.
  in += blocks * 16;
  out += blocks * 16;
  uint8_t c[16], p[16];
  std::memcpy(c, in, 16);
  decrypt_block(c, p, key);
  for (size_t i = 0; i < rest; ++i) out[i] = static_cast<uint8_t>(p[i] ^ iv[i]);
  std::memcpy(iv, c, 16);
}

}  // namespace

void ov::aes::ecb_blocks(const uint8_t* in, uint8_t* out, size_t blocks, const AES_KEY* key,
                         bool encrypt) {
  kernels().ecb(in, out, blocks, key, encrypt);
}

extern "C" OV_API void AES_ecb_encrypt(const unsigned char* in, unsigned char* out,
                                       const AES_KEY* key, const int enc) {
  if (enc == AES_ENCRYPT) {
    encrypt_block(in, out, key);
  } else {
    decrypt_block(in, out, key);
  }
}

extern "C" OV_API void AES_cbc_encrypt(const unsigned char* in, unsigned char* out,
                                       const unsigned long length, const AES_KEY* key,
                                       unsigned char* ivec, const int enc) {
  if (enc == AES_ENCRYPT) {
    cbc_encrypt(in, out, length, key, ivec);
  } else {
    cbc_decrypt(in, out, length, key, ivec);
  }
}

extern "C" OV_API void AES_cfb128_encrypt(const unsigned char* in, unsigned char* out,
                                          const unsigned long length, const AES_KEY* key,
                                          unsigned char* ivec, int* num, const int enc) {
  // ivec holds the encrypted register while num is inside a block; ciphertext replaces it.
  unsigned n = static_cast<unsigned>(*num) & 15;
  unsigned long l = 0;
  auto step = [&]() {  // byte l at position n of the register
    const uint8_t x = in[l];
    if (enc) {
      ivec[n] ^= x;
      out[l] = ivec[n];
    } else {
      out[l] = static_cast<uint8_t>(ivec[n] ^ x);
      ivec[n] = x;
    }
    n = (n + 1) & 15;
  };
  // Finish the open block, then whole blocks in the kernel, which keeps the register in a
  // processor register; the tail below opens the next block.
  for (; n != 0 && l < length; ++l) step();
  const unsigned long blocks = (length - l) / 16;
  if (blocks > 0) {
    kernels().cfb128(in + l, out + l, blocks, key, ivec, enc != 0);
    l += blocks * 16;
  }
  for (; l < length; ++l) {
    if (n == 0) encrypt_block(ivec, ivec, key);
    step();
  }
  *num = static_cast<int>(n);
}

extern "C" OV_API void AES_cfbr_encrypt_block(const unsigned char* in, unsigned char* out,
                                              const int nbits, const AES_KEY* key,
                                              unsigned char* ivec, const int enc) {
  if (nbits <= 0 || nbits > 128) return;
  // ovec: the old register followed by the new ciphertext bytes; then shift left by nbits.
  uint8_t ovec[33] = {};
  std::memcpy(ovec, ivec, 16);
  uint8_t ks[16];
  encrypt_block(ivec, ks, key);
  const int bytes = (nbits + 7) / 8;
  for (int i = 0; i < bytes; ++i) {
    const uint8_t x = in[i];
    out[i] = static_cast<uint8_t>(x ^ ks[i]);
    ovec[16 + i] = enc ? out[i] : x;
  }
  const int whole = nbits / 8, rem = nbits % 8;
  for (int i = 0; i < 16; ++i) {
    ivec[i] = rem == 0 ? ovec[i + whole]
                       : static_cast<uint8_t>((ovec[i + whole] << rem) |
                                              (ovec[i + whole + 1] >> (8 - rem)));
  }
}

extern "C" OV_API void AES_cfb1_encrypt(const unsigned char* in, unsigned char* out,
                                        const unsigned long length, const AES_KEY* key,
                                        unsigned char* ivec, int* num, const int enc) {
  (void)num;
  for (unsigned long n = 0; n < length; ++n) {
    const uint8_t bit = static_cast<uint8_t>(0x80u >> (n % 8));
    uint8_t c = (in[n / 8] & bit) ? 0x80 : 0, d;
    AES_cfbr_encrypt_block(&c, &d, 1, key, ivec, enc);
    out[n / 8] = static_cast<uint8_t>((out[n / 8] & ~bit) | ((d & 0x80) >> (n % 8)));
  }
}

extern "C" OV_API void AES_cfb8_encrypt(const unsigned char* in, unsigned char* out,
                                        const unsigned long length, const AES_KEY* key,
                                        unsigned char* ivec, int* num, const int enc) {
  (void)num;
  for (unsigned long n = 0; n < length; ++n) {
    AES_cfbr_encrypt_block(&in[n], &out[n], 8, key, ivec, enc);
  }
}

extern "C" OV_API void AES_ofb128_encrypt(const unsigned char* in, unsigned char* out,
                                          const unsigned long length, const AES_KEY* key,
                                          unsigned char* ivec, int* num) {
  unsigned n = static_cast<unsigned>(*num) & 15;
  unsigned long l = 0;
  for (; n != 0 && l < length; ++l) {
    out[l] = static_cast<uint8_t>(in[l] ^ ivec[n]);
    n = (n + 1) & 15;
  }
  const unsigned long blocks = (length - l) / 16;
  if (blocks > 0) {
    kernels().ofb128(in + l, out + l, blocks, key, ivec);
    l += blocks * 16;
  }
  for (; l < length; ++l) {
    if (n == 0) encrypt_block(ivec, ivec, key);
    out[l] = static_cast<uint8_t>(in[l] ^ ivec[n]);
    n = (n + 1) & 15;
  }
  *num = static_cast<int>(n);
}

namespace {

// The counter block as one 128-bit big-endian number: carry through all 16 bytes.
void ctr_increment(uint8_t* c) {
  for (int i = 15; i >= 0; --i) {
    if (++c[i] != 0) return;
  }
}

}  // namespace

extern "C" OV_API void AES_ctr128_encrypt(const unsigned char* in, unsigned char* out,
                                          const unsigned long length, const AES_KEY* key,
                                          unsigned char ivec[AES_BLOCK_SIZE],
                                          unsigned char ecount_buf[AES_BLOCK_SIZE],
                                          unsigned int* num) {
  unsigned n = *num & 15;
  unsigned long l = 0;
  // Finish a keystream block left open by the last call.
  while (n != 0 && l < length) {
    out[l] = static_cast<uint8_t>(in[l] ^ ecount_buf[n]);
    ++l;
    n = (n + 1) & 15;
  }
  const unsigned long blocks = (length - l) / 16;
  if (blocks > 0) {
    kernels().ctr(in + l, out + l, blocks, key, ivec, ecount_buf);
    l += blocks * 16;
  }
  for (; l < length; ++l) {
    if (n == 0) {
      encrypt_block(ivec, ecount_buf, key);
      ctr_increment(ivec);
    }
    out[l] = static_cast<uint8_t>(in[l] ^ ecount_buf[n]);
    n = (n + 1) & 15;
  }
  *num = n;
}
