// crypto/internal/block64_modes.h: CBC, CFB64 and OFB64 over any 64-bit block cipher, shared by
// the RC2, Blowfish, CAST5 and IDEA mode functions. The cipher is a callable that transforms
// one 8-byte block in place; Enc and Dec may be the same callable (IDEA).
// CBC updates ivec to the last ciphertext block; a final partial block is zero-padded and
// written whole when encrypting, and only its partial length is written when decrypting.
// CFB64/OFB64 take any length and carry the position within the keystream block in *num.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>

namespace ov::block64 {

template <typename Enc, typename Dec>
void cbc(const uint8_t* in, uint8_t* out, long length, uint8_t* iv, bool enc, const Enc& e,
         const Dec& d) {
  uint8_t b[8], c[8];
  for (long l = length; l > 0; l -= 8, in += 8, out += 8) {
    const size_t n = l >= 8 ? 8 : static_cast<size_t>(l);
    if (enc) {
      std::memset(b, 0, 8);
      std::memcpy(b, in, n);
      for (int i = 0; i < 8; ++i) b[i] ^= iv[i];
      e(b);
      std::memcpy(out, b, 8);
      std::memcpy(iv, b, 8);
    } else {
      std::memcpy(c, in, 8);  // in == out is allowed
      std::memcpy(b, c, 8);
      d(b);
      for (size_t i = 0; i < n; ++i) out[i] = static_cast<uint8_t>(b[i] ^ iv[i]);
      std::memcpy(iv, c, 8);
    }
  }
}

// ivec holds the encrypted register while *num is inside a block; ciphertext bytes replace it.
template <typename Enc>
void cfb64(const uint8_t* in, uint8_t* out, long length, uint8_t* iv, int* num, bool enc,
           const Enc& e) {
  unsigned n = static_cast<unsigned>(*num) & 7;
  for (long l = length; l > 0; --l) {
    if (n == 0) e(iv);
    const uint8_t x = *in++;
    if (enc) {
      iv[n] ^= x;
      *out++ = iv[n];
    } else {
      *out++ = static_cast<uint8_t>(iv[n] ^ x);
      iv[n] = x;
    }
    n = (n + 1) & 7;
  }
  *num = static_cast<int>(n);
}

template <typename Enc>
void ofb64(const uint8_t* in, uint8_t* out, long length, uint8_t* iv, int* num, const Enc& e) {
  unsigned n = static_cast<unsigned>(*num) & 7;
  for (long l = length; l > 0; --l) {
    if (n == 0) e(iv);
    *out++ = static_cast<uint8_t>(*in++ ^ iv[n]);
    n = (n + 1) & 7;
  }
  *num = static_cast<int>(n);
}

inline uint32_t load_be32(const uint8_t* p) {
  return (uint32_t{p[0]} << 24) | (uint32_t{p[1]} << 16) | (uint32_t{p[2]} << 8) | p[3];
}
inline void store_be32(uint32_t v, uint8_t* p) {
  p[0] = static_cast<uint8_t>(v >> 24);
  p[1] = static_cast<uint8_t>(v >> 16);
  p[2] = static_cast<uint8_t>(v >> 8);
  p[3] = static_cast<uint8_t>(v);
}
inline uint32_t load_le32(const uint8_t* p) {
  return uint32_t{p[0]} | (uint32_t{p[1]} << 8) | (uint32_t{p[2]} << 16) | (uint32_t{p[3]} << 24);
}
inline void store_le32(uint32_t v, uint8_t* p) {
  p[0] = static_cast<uint8_t>(v);
  p[1] = static_cast<uint8_t>(v >> 8);
  p[2] = static_cast<uint8_t>(v >> 16);
  p[3] = static_cast<uint8_t>(v >> 24);
}

}  // namespace ov::block64
