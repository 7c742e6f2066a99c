// crypto/aes/aes_ni.cpp: the AES-NI kernels. They take the FIPS 197 word schedule of AES_KEY as
// it is: each round key is loaded with the bytes of every word reversed into instruction order.
// CBC decryption and CTR run eight independent blocks at a time to fill the AES pipeline; CBC
// encryption is inherently serial. Only built for x86; elsewhere the selector never picks these.
#include <cstring>

#include "crypto/aes/aes_local.h"

#if defined(__i386__) || defined(__x86_64__)
#include <immintrin.h>

#define OV_AESNI __attribute__((target("aes,ssse3,sse4.1")))

namespace ov::aes {
namespace {

struct Keys {
  __m128i k[AES_MAXNR + 1];
  int nr;
};

OV_AESNI inline __m128i word_swap_mask() {
  return _mm_set_epi8(12, 13, 14, 15, 8, 9, 10, 11, 4, 5, 6, 7, 0, 1, 2, 3);
}

OV_AESNI inline void load_keys(const AES_KEY* key, Keys& ks) {
  const __m128i m = word_swap_mask();
  ks.nr = key->rounds;
  for (int i = 0; i <= ks.nr; ++i) {
    ks.k[i] = _mm_shuffle_epi8(
        _mm_loadu_si128(reinterpret_cast<const __m128i*>(key->rd_key + 4 * i)), m);
  }
}

OV_AESNI inline __m128i enc1(__m128i x, const Keys& ks) {
  x = _mm_xor_si128(x, ks.k[0]);
  for (int r = 1; r < ks.nr; ++r) x = _mm_aesenc_si128(x, ks.k[r]);
  return _mm_aesenclast_si128(x, ks.k[ks.nr]);
}

OV_AESNI inline __m128i dec1(__m128i x, const Keys& ks) {
  x = _mm_xor_si128(x, ks.k[0]);
  for (int r = 1; r < ks.nr; ++r) x = _mm_aesdec_si128(x, ks.k[r]);
  return _mm_aesdeclast_si128(x, ks.k[ks.nr]);
}

// Eight blocks in named registers (arrays would be kept in memory by the compiler).
#define OV_ALL8(op) op(b0) op(b1) op(b2) op(b3) op(b4) op(b5) op(b6) op(b7)
#define OV_B8_REFS __m128i &b0, __m128i &b1, __m128i &b2, __m128i &b3, __m128i &b4, \
                   __m128i &b5, __m128i &b6, __m128i &b7

OV_AESNI inline void enc8(OV_B8_REFS, const Keys& ks) {
  __m128i k = ks.k[0];
#define OV_X(b) b = _mm_xor_si128(b, k);
#define OV_E(b) b = _mm_aesenc_si128(b, k);
#define OV_EL(b) b = _mm_aesenclast_si128(b, k);
  OV_ALL8(OV_X)
  for (int r = 1; r < ks.nr; ++r) {
    k = ks.k[r];
    OV_ALL8(OV_E)
  }
  k = ks.k[ks.nr];
  OV_ALL8(OV_EL)
}

OV_AESNI inline void dec8(OV_B8_REFS, const Keys& ks) {
  __m128i k = ks.k[0];
#define OV_D(b) b = _mm_aesdec_si128(b, k);
#define OV_DL(b) b = _mm_aesdeclast_si128(b, k);
  OV_ALL8(OV_X)
  for (int r = 1; r < ks.nr; ++r) {
    k = ks.k[r];
    OV_ALL8(OV_D)
  }
  k = ks.k[ks.nr];
  OV_ALL8(OV_DL)
}

OV_AESNI inline __m128i loadu(const uint8_t* p) {
  return _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
}
OV_AESNI inline void storeu(uint8_t* p, __m128i v) {
  _mm_storeu_si128(reinterpret_cast<__m128i*>(p), v);
}

// Wipes the round keys copied to the stack.
OV_AESNI inline void wipe(Keys& ks) {
  volatile uint8_t* p = reinterpret_cast<volatile uint8_t*>(&ks);
  for (size_t i = 0; i < sizeof(ks); ++i) p[i] = 0;
}

}  // namespace

// SubWord of a key-expansion word: with the word in all four columns, ShiftRows moves nothing
// and AESENCLAST with a zero key leaves SubBytes alone.
OV_AESNI uint32_t ni_sub_word(uint32_t w) {
  const __m128i x = _mm_aesenclast_si128(_mm_set1_epi32(static_cast<int>(w)), _mm_setzero_si128());
  return static_cast<uint32_t>(_mm_cvtsi128_si32(x));
}

// Single blocks read the round keys straight from the schedule (no copy to wipe).
OV_AESNI inline __m128i rk(const AES_KEY* key, int i, __m128i m) {
  return _mm_shuffle_epi8(_mm_loadu_si128(reinterpret_cast<const __m128i*>(key->rd_key + 4 * i)), m);
}

OV_AESNI void ni_encrypt(const uint8_t* in, uint8_t* out, const AES_KEY* key) {
  const __m128i m = word_swap_mask();
  const int nr = key->rounds;
  __m128i x = _mm_xor_si128(loadu(in), rk(key, 0, m));
  for (int r = 1; r < nr; ++r) x = _mm_aesenc_si128(x, rk(key, r, m));
  storeu(out, _mm_aesenclast_si128(x, rk(key, nr, m)));
}

OV_AESNI void ni_decrypt(const uint8_t* in, uint8_t* out, const AES_KEY* key) {
  const __m128i m = word_swap_mask();
  const int nr = key->rounds;
  __m128i x = _mm_xor_si128(loadu(in), rk(key, 0, m));
  for (int r = 1; r < nr; ++r) x = _mm_aesdec_si128(x, rk(key, r, m));
  storeu(out, _mm_aesdeclast_si128(x, rk(key, nr, m)));
}

OV_AESNI void ni_cbc_encrypt(const uint8_t* in, uint8_t* out, size_t blocks, const AES_KEY* key,
                             uint8_t* ivec) {
  Keys ks;
  load_keys(key, ks);
  __m128i c = loadu(ivec);
  // The chain is latency-bound: fold the first round key into the plaintext off the chain.
  for (size_t i = 0; i < blocks; ++i, in += 16, out += 16) {
    __m128i x = _mm_xor_si128(c, _mm_xor_si128(loadu(in), ks.k[0]));
    for (int r = 1; r < ks.nr; ++r) x = _mm_aesenc_si128(x, ks.k[r]);
    c = _mm_aesenclast_si128(x, ks.k[ks.nr]);
    storeu(out, c);
  }
  storeu(ivec, c);
  wipe(ks);
}

OV_AESNI void ni_cbc_decrypt(const uint8_t* in, uint8_t* out, size_t blocks, const AES_KEY* key,
                             uint8_t* ivec) {
  Keys ks;
  load_keys(key, ks);
  __m128i prev = loadu(ivec);
  // Inputs are loaded before any output is stored, so in == out works.
  for (; blocks >= 8; blocks -= 8, in += 128, out += 128) {
    __m128i b0 = loadu(in), b1 = loadu(in + 16), b2 = loadu(in + 32), b3 = loadu(in + 48),
            b4 = loadu(in + 64), b5 = loadu(in + 80), b6 = loadu(in + 96), b7 = loadu(in + 112);
    dec8(b0, b1, b2, b3, b4, b5, b6, b7, ks);
    // Chaining values are read before the stores, so in == out works.
    const __m128i c0 = loadu(in), c1 = loadu(in + 16), c2 = loadu(in + 32),
                  c3 = loadu(in + 48), c4 = loadu(in + 64), c5 = loadu(in + 80),
                  c6 = loadu(in + 96), c7 = loadu(in + 112);
    storeu(out, _mm_xor_si128(b0, prev));
    storeu(out + 16, _mm_xor_si128(b1, c0));
    storeu(out + 32, _mm_xor_si128(b2, c1));
    storeu(out + 48, _mm_xor_si128(b3, c2));
    storeu(out + 64, _mm_xor_si128(b4, c3));
    storeu(out + 80, _mm_xor_si128(b5, c4));
    storeu(out + 96, _mm_xor_si128(b6, c5));
    storeu(out + 112, _mm_xor_si128(b7, c6));
    prev = c7;
  }
  for (; blocks > 0; --blocks, in += 16, out += 16) {
    const __m128i c = loadu(in);
    storeu(out, _mm_xor_si128(dec1(c, ks), prev));
    prev = c;
  }
  storeu(ivec, prev);
  wipe(ks);
}

OV_AESNI void ni_ctr(const uint8_t* in, uint8_t* out, size_t blocks, const AES_KEY* key,
                     uint8_t* ctr, uint8_t* last_ks) {
  Keys ks;
  load_keys(key, ks);
  const __m128i bswap = _mm_set_epi8(0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15);
  // The counter as a 128-bit big-endian number, kept as two host words.
  uint64_t hi = 0, lo = 0;
  for (int i = 0; i < 8; ++i) {
    hi = (hi << 8) | ctr[i];
    lo = (lo << 8) | ctr[8 + i];
  }
  auto next = [&]() OV_AESNI {
    const __m128i v = _mm_shuffle_epi8(
        _mm_set_epi64x(static_cast<long long>(hi), static_cast<long long>(lo)), bswap);
    if (++lo == 0) ++hi;
    return v;
  };
  __m128i last = _mm_setzero_si128();
  for (; blocks >= 8; blocks -= 8, in += 128, out += 128) {
    __m128i b0 = next(), b1 = next(), b2 = next(), b3 = next(), b4 = next(), b5 = next(),
            b6 = next(), b7 = next();
    enc8(b0, b1, b2, b3, b4, b5, b6, b7, ks);
    storeu(out, _mm_xor_si128(b0, loadu(in)));
    storeu(out + 16, _mm_xor_si128(b1, loadu(in + 16)));
    storeu(out + 32, _mm_xor_si128(b2, loadu(in + 32)));
    storeu(out + 48, _mm_xor_si128(b3, loadu(in + 48)));
    storeu(out + 64, _mm_xor_si128(b4, loadu(in + 64)));
    storeu(out + 80, _mm_xor_si128(b5, loadu(in + 80)));
    storeu(out + 96, _mm_xor_si128(b6, loadu(in + 96)));
    storeu(out + 112, _mm_xor_si128(b7, loadu(in + 112)));
    last = b7;
  }
  for (; blocks > 0; --blocks, in += 16, out += 16) {
    last = enc1(next(), ks);
    storeu(out, _mm_xor_si128(last, loadu(in)));
  }
  storeu(last_ks, last);
  for (int i = 7; i >= 0; --i) {
    ctr[i] = static_cast<uint8_t>(hi);
    ctr[8 + i] = static_cast<uint8_t>(lo);
    hi >>= 8;
    lo >>= 8;
  }
  wipe(ks);
}

}  // namespace ov::aes

#else  // not x86: never selected

namespace ov::aes {
uint32_t ni_sub_word(uint32_t w) { return portable_sub_word(w); }
void ni_encrypt(const uint8_t* in, uint8_t* out, const AES_KEY* key) { portable_encrypt(in, out, key); }
void ni_decrypt(const uint8_t* in, uint8_t* out, const AES_KEY* key) { portable_decrypt(in, out, key); }
void ni_cbc_encrypt(const uint8_t*, uint8_t*, size_t, const AES_KEY*, uint8_t*) {}
void ni_cbc_decrypt(const uint8_t*, uint8_t*, size_t, const AES_KEY*, uint8_t*) {}
void ni_ctr(const uint8_t*, uint8_t*, size_t, const AES_KEY*, uint8_t*, uint8_t*) {}
}  // namespace ov::aes

#endif
