// crypto/aes/aes_vaes.cpp: VAES kernels for CBC decryption and CTR, two blocks per 256-bit
// register and sixteen blocks in flight. Chosen over the 128-bit AES-NI kernels when the
// processor reports VAES and AVX2 (and the OS saves the YMM state). Round keys come from the
// FIPS 197 word schedule of AES_KEY, byte-reversed per word and broadcast to both lanes.
#include <cstring>

#include "crypto/aes/aes_local.h"

#if defined(__x86_64__) || defined(__i386__)
#include <immintrin.h>

#define OV_VAES __attribute__((target("vaes,avx2,aes,ssse3,sse4.1")))

namespace ov::aes {
namespace {

struct Keys256 {
  __m256i k[AES_MAXNR + 1];
  int nr;
};

OV_VAES inline void load_keys(const AES_KEY* key, Keys256& ks) {
  const __m128i m = _mm_set_epi8(12, 13, 14, 15, 8, 9, 10, 11, 4, 5, 6, 7, 0, 1, 2, 3);
  ks.nr = key->rounds;
  for (int i = 0; i <= ks.nr; ++i) {
    const __m128i k = _mm_shuffle_epi8(
        _mm_loadu_si128(reinterpret_cast<const __m128i*>(key->rd_key + 4 * i)), m);
    ks.k[i] = _mm256_broadcastsi128_si256(k);
  }
}

OV_VAES inline void wipe(Keys256& ks) {
  volatile uint8_t* p = reinterpret_cast<volatile uint8_t*>(&ks);
  for (size_t i = 0; i < sizeof(ks); ++i) p[i] = 0;
}

OV_VAES inline __m256i load(const uint8_t* p) {
  return _mm256_loadu_si256(reinterpret_cast<const __m256i*>(p));
}
OV_VAES inline void store(uint8_t* p, __m256i v) {
  _mm256_storeu_si256(reinterpret_cast<__m256i*>(p), v);
}

#define OV_ALL8(op) op(b0) op(b1) op(b2) op(b3) op(b4) op(b5) op(b6) op(b7)
#define OV_X(b) b = _mm256_xor_si256(b, k);
#define OV_E(b) b = _mm256_aesenc_epi128(b, k);
#define OV_EL(b) b = _mm256_aesenclast_epi128(b, k);
#define OV_D(b) b = _mm256_aesdec_epi128(b, k);
#define OV_DL(b) b = _mm256_aesdeclast_epi128(b, k);

}  // namespace

OV_VAES void vaes_cbc_decrypt(const uint8_t* in, uint8_t* out, size_t blocks, const AES_KEY* key,
                              uint8_t* ivec) {
  Keys256 ks;
  load_keys(key, ks);
  __m128i prev = _mm_loadu_si128(reinterpret_cast<const __m128i*>(ivec));
  for (; blocks >= 16; blocks -= 16, in += 256, out += 256) {
    __m256i b0 = load(in), b1 = load(in + 32), b2 = load(in + 64), b3 = load(in + 96),
            b4 = load(in + 128), b5 = load(in + 160), b6 = load(in + 192), b7 = load(in + 224);
    __m256i k = ks.k[0];
    OV_ALL8(OV_X)
    for (int r = 1; r < ks.nr; ++r) {
      k = ks.k[r];
      OV_ALL8(OV_D)
    }
    k = ks.k[ks.nr];
    OV_ALL8(OV_DL)
    // Chaining values (the previous ciphertext block of each) are read before any store.
    const __m256i c0 = _mm256_inserti128_si256(_mm256_castsi128_si256(prev),
                                               _mm_loadu_si128(reinterpret_cast<const __m128i*>(in)), 1);
    const __m256i c1 = load(in + 16), c2 = load(in + 48), c3 = load(in + 80),
                  c4 = load(in + 112), c5 = load(in + 144), c6 = load(in + 176),
                  c7 = load(in + 208);
    prev = _mm_loadu_si128(reinterpret_cast<const __m128i*>(in + 240));
    store(out, _mm256_xor_si256(b0, c0));
    store(out + 32, _mm256_xor_si256(b1, c1));
    store(out + 64, _mm256_xor_si256(b2, c2));
    store(out + 96, _mm256_xor_si256(b3, c3));
    store(out + 128, _mm256_xor_si256(b4, c4));
    store(out + 160, _mm256_xor_si256(b5, c5));
    store(out + 192, _mm256_xor_si256(b6, c6));
    store(out + 224, _mm256_xor_si256(b7, c7));
  }
  _mm_storeu_si128(reinterpret_cast<__m128i*>(ivec), prev);
  wipe(ks);
  _mm256_zeroupper();
  // Fewer than 16 blocks remain: the 128-bit kernel takes them with the updated IV.
  if (blocks > 0) ni_cbc_decrypt(in, out, blocks, key, ivec);
}

OV_VAES void vaes_ctr(const uint8_t* in, uint8_t* out, size_t blocks, const AES_KEY* key,
                      uint8_t* ctr, uint8_t* last_ks) {
  // The counter as a 128-bit big-endian number in two host words.
  uint64_t hi = 0, lo = 0;
  for (int i = 0; i < 8; ++i) {
    hi = (hi << 8) | ctr[i];
    lo = (lo << 8) | ctr[8 + i];
  }
  // Whole chunks of 16 blocks while the low word cannot carry inside a chunk; the 128-bit
  // kernel takes the rest, carries included.
  Keys256 ks;
  bool loaded = false;
  const __m256i bswap = _mm256_broadcastsi128_si256(
      _mm_set_epi8(0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15));
  const __m256i two = _mm256_set_epi64x(0, 2, 0, 2);
  __m256i last = _mm256_setzero_si256();
  while (blocks >= 16 && lo <= UINT64_MAX - 16) {
    if (!loaded) {
      load_keys(key, ks);
      loaded = true;
    }
    __m256i c = _mm256_set_epi64x(static_cast<long long>(hi), static_cast<long long>(lo + 1),
                                  static_cast<long long>(hi), static_cast<long long>(lo));
    __m256i b0 = _mm256_shuffle_epi8(c, bswap);
    c = _mm256_add_epi64(c, two);
    __m256i b1 = _mm256_shuffle_epi8(c, bswap);
    c = _mm256_add_epi64(c, two);
    __m256i b2 = _mm256_shuffle_epi8(c, bswap);
    c = _mm256_add_epi64(c, two);
    __m256i b3 = _mm256_shuffle_epi8(c, bswap);
    c = _mm256_add_epi64(c, two);
    __m256i b4 = _mm256_shuffle_epi8(c, bswap);
    c = _mm256_add_epi64(c, two);
    __m256i b5 = _mm256_shuffle_epi8(c, bswap);
    c = _mm256_add_epi64(c, two);
    __m256i b6 = _mm256_shuffle_epi8(c, bswap);
    c = _mm256_add_epi64(c, two);
    __m256i b7 = _mm256_shuffle_epi8(c, bswap);
    lo += 16;
    __m256i k = ks.k[0];
    OV_ALL8(OV_X)
    for (int r = 1; r < ks.nr; ++r) {
      k = ks.k[r];
      OV_ALL8(OV_E)
    }
    k = ks.k[ks.nr];
    OV_ALL8(OV_EL)
    store(out, _mm256_xor_si256(b0, load(in)));
    store(out + 32, _mm256_xor_si256(b1, load(in + 32)));
    store(out + 64, _mm256_xor_si256(b2, load(in + 64)));
    store(out + 96, _mm256_xor_si256(b3, load(in + 96)));
    store(out + 128, _mm256_xor_si256(b4, load(in + 128)));
    store(out + 160, _mm256_xor_si256(b5, load(in + 160)));
    store(out + 192, _mm256_xor_si256(b6, load(in + 192)));
    store(out + 224, _mm256_xor_si256(b7, load(in + 224)));
    last = b7;
    blocks -= 16;
    in += 256;
    out += 256;
  }
  if (loaded) {
    _mm_storeu_si128(reinterpret_cast<__m128i*>(last_ks), _mm256_extracti128_si256(last, 1));
    wipe(ks);
  }
  for (int i = 7; i >= 0; --i) {
    ctr[i] = static_cast<uint8_t>(hi);
    ctr[8 + i] = static_cast<uint8_t>(lo);
    hi >>= 8;
    lo >>= 8;
  }
  _mm256_zeroupper();
  if (blocks > 0) ni_ctr(in, out, blocks, key, ctr, last_ks);
}

}  // namespace ov::aes

#else

namespace ov::aes {
void vaes_cbc_decrypt(const uint8_t* in, uint8_t* out, size_t blocks, const AES_KEY* key,
                      uint8_t* ivec) {
  ni_cbc_decrypt(in, out, blocks, key, ivec);
}
void vaes_ctr(const uint8_t* in, uint8_t* out, size_t blocks, const AES_KEY* key, uint8_t* ctr,
              uint8_t* last_ks) {
  ni_ctr(in, out, blocks, key, ctr, last_ks);
}
}  // namespace ov::aes

#endif
