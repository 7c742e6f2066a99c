// crypto/internal/block64_modes.h: CBC, CFB64 and OFB64 over any 64-bit block cipher, shared by
// the DES, RC2, Blowfish, CAST5 and IDEA mode functions. The cipher is a callable that transforms
// one 8-byte block in place; Enc and Dec may be the same callable (IDEA).
// CBC updates ivec to the last ciphertext block; a final partial block is zero-padded and
// written whole when encrypting, and only its partial length is written when decrypting.
// CFB64/OFB64 take any length and carry the position within the keystream block in *num.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>

#include "crypto/internal/bytes.h"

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

// CBC on word pairs for ciphers whose block function takes two 32-bit halves (loaded big- or
// little-endian): the same contract as cbc(), without per-block byte copies.
template <bool kBigEndian, typename Enc, typename Dec>
void cbc_words(const uint8_t* in, uint8_t* out, long length, uint8_t* iv, bool enc, const Enc& e,
               const Dec& d);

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

template <bool kBigEndian, typename Enc, typename Dec>
void cbc_words(const uint8_t* in, uint8_t* out, long length, uint8_t* iv, bool enc, const Enc& e,
               const Dec& d) {
  auto load = [](const uint8_t* p) { return bytes::load32<kBigEndian>(p); };
  auto store = [](uint8_t* p, uint32_t v) { bytes::store32<kBigEndian>(p, v); };
  uint32_t v0 = load(iv), v1 = load(iv + 4);
  long l = length;
  if (enc) {
    for (; l >= 8; l -= 8, in += 8, out += 8) {
      v0 ^= load(in);
      v1 ^= load(in + 4);
      e(v0, v1);
      store(out, v0);
      store(out + 4, v1);
    }
    if (l > 0) {
      uint8_t b[8] = {};
      std::memcpy(b, in, static_cast<size_t>(l));
      v0 ^= load(b);
      v1 ^= load(b + 4);
      e(v0, v1);
      store(out, v0);
      store(out + 4, v1);
    }
  } else {
    for (; l > 0; l -= 8, in += 8, out += 8) {
      const uint32_t c0 = load(in), c1 = load(in + 4);  // read first: in == out is allowed
      uint32_t p0 = c0, p1 = c1;
      d(p0, p1);
      p0 ^= v0;
      p1 ^= v1;
      if (l >= 8) {
        store(out, p0);
        store(out + 4, p1);
      } else {
        uint8_t b[8];
        store(b, p0);
        store(b + 4, p1);
        std::memcpy(out, b, static_cast<size_t>(l));
      }
      v0 = c0;
      v1 = c1;
    }
  }
  store(iv, v0);
  store(iv + 4, v1);
}

}  // namespace ov::block64
