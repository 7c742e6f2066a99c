// crypto/aes/aes_vaes.cpp: VAES kernels for ECB, CBC decryption and CTR, on 256-bit registers
// (two blocks each, AVX2) and on 512-bit registers (four blocks each, AVX-512), eight registers
// in flight. The kernels are written once (aes_vaes_kernels.inc) and compiled once per width;
// each width is a path of its own. Fewer blocks than one step of a kernel go to the 128-bit AES-NI
// kernels. Round keys come from the FIPS 197 word schedule of AES_KEY, byte-reversed per word
// and broadcast to every lane.
#include <cstring>

#include "crypto/aes/aes_local.h"

#if defined(__x86_64__) || defined(__i386__)
#include <immintrin.h>

namespace ov::aes {
namespace {

__attribute__((target("avx"))) inline void vzeroupper() { _mm256_zeroupper(); }

namespace w256 {

#define OV_VW __attribute__((target("vaes,avx2,aes,ssse3,sse4.1")))
using V = __m256i;
constexpr size_t kLanes = 2;
OV_VW inline V vzero() { return _mm256_setzero_si256(); }
OV_VW inline V vload(const uint8_t* p) { return _mm256_loadu_si256(reinterpret_cast<const V*>(p)); }
OV_VW inline void vstore(uint8_t* p, V v) { _mm256_storeu_si256(reinterpret_cast<V*>(p), v); }
OV_VW inline V vxor(V a, V b) { return _mm256_xor_si256(a, b); }
OV_VW inline V venc(V a, V k) { return _mm256_aesenc_epi128(a, k); }
OV_VW inline V vencl(V a, V k) { return _mm256_aesenclast_epi128(a, k); }
OV_VW inline V vdec(V a, V k) { return _mm256_aesdec_epi128(a, k); }
OV_VW inline V vdecl(V a, V k) { return _mm256_aesdeclast_epi128(a, k); }
OV_VW inline V vbcast(__m128i k) { return _mm256_broadcastsi128_si256(k); }
OV_VW inline V vshuffle(V a, V m) { return _mm256_shuffle_epi8(a, m); }
OV_VW inline V vadd64(V a, V b) { return _mm256_add_epi64(a, b); }
OV_VW inline V chain0(__m128i iv, const uint8_t* in) {
  return _mm256_inserti128_si256(_mm256_castsi128_si256(iv),
                                 _mm_loadu_si128(reinterpret_cast<const __m128i*>(in)), 1);
}
OV_VW inline __m128i lane_last(V v) { return _mm256_extracti128_si256(v, 1); }
OV_VW inline V ctr_first(uint64_t hi, uint64_t lo) {
  return _mm256_set_epi64x(static_cast<long long>(hi), static_cast<long long>(lo + 1),
                           static_cast<long long>(hi), static_cast<long long>(lo));
}
OV_VW inline V ctr_byte_step(int j) {
  const long long top = static_cast<long long>(j * kLanes) << 56;
  return _mm256_set_epi64x(top, 0, top, 0);
}
OV_VW inline V bswap128() {
  return vbcast(_mm_set_epi8(0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15));
}
#include "crypto/aes/aes_vaes_kernels.inc"
#undef OV_VW

}  // namespace w256

namespace w512 {

#define OV_VW __attribute__((target("avx512f,avx512bw,vaes,avx2,aes,ssse3,sse4.1")))
using V = __m512i;
constexpr size_t kLanes = 4;
OV_VW inline V vzero() { return _mm512_setzero_si512(); }
OV_VW inline V vload(const uint8_t* p) { return _mm512_loadu_si512(p); }
OV_VW inline void vstore(uint8_t* p, V v) { _mm512_storeu_si512(p, v); }
OV_VW inline V vxor(V a, V b) { return _mm512_xor_si512(a, b); }
OV_VW inline V venc(V a, V k) { return _mm512_aesenc_epi128(a, k); }
OV_VW inline V vencl(V a, V k) { return _mm512_aesenclast_epi128(a, k); }
OV_VW inline V vdec(V a, V k) { return _mm512_aesdec_epi128(a, k); }
OV_VW inline V vdecl(V a, V k) { return _mm512_aesdeclast_epi128(a, k); }
// The zero-masked forms with all lanes selected: GCC 12's unmasked forms start from an
// undefined register and trip -Wuninitialized.
OV_VW inline V vbcast(__m128i k) { return _mm512_maskz_broadcast_i32x4(0xffff, k); }
OV_VW inline V vshuffle(V a, V m) { return _mm512_shuffle_epi8(a, m); }
OV_VW inline V vadd64(V a, V b) { return _mm512_add_epi64(a, b); }
OV_VW inline V chain0(__m128i iv, const uint8_t* in) {
  // The four input blocks moved up one lane, with the IV shifted in below them.
  return _mm512_maskz_alignr_epi64(0xff, vload(in), vbcast(iv), 6);
}
OV_VW inline __m128i lane_last(V v) { return _mm512_maskz_extracti32x4_epi32(0xf, v, 3); }
OV_VW inline V ctr_first(uint64_t hi, uint64_t lo) {
  const auto h = static_cast<long long>(hi);
  return _mm512_set_epi64(h, static_cast<long long>(lo + 3), h, static_cast<long long>(lo + 2),
                          h, static_cast<long long>(lo + 1), h, static_cast<long long>(lo));
}
OV_VW inline V ctr_byte_step(int j) {
  const long long top = static_cast<long long>(j * kLanes) << 56;
  return _mm512_set_epi64(top, 0, top, 0, top, 0, top, 0);
}
OV_VW inline V bswap128() {
  return vbcast(_mm_set_epi8(0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15));
}
#include "crypto/aes/aes_vaes_kernels.inc"
#undef OV_VW

}  // namespace w512

}  // namespace

// Each entry point runs its width over whole steps, clears the upper register state (so that
// the SSE code after it pays no transition penalty) and leaves the rest to AES-NI.
#define OV_VAES_ENTRIES(W)                                                                    \
  void vaes##W##_ecb(const uint8_t* in, uint8_t* out, size_t blocks, const AES_KEY* key,      \
                     bool encrypt) {                                                          \
    const size_t done = w##W::ecb_blocks(in, out, blocks, key, encrypt);                      \
    vzeroupper();                                                                             \
    if (done < blocks) ni_ecb(in + 16 * done, out + 16 * done, blocks - done, key, encrypt);  \
  }                                                                                           \
  void vaes##W##_cbc_decrypt(const uint8_t* in, uint8_t* out, size_t blocks,                  \
                             const AES_KEY* key, uint8_t* ivec) {                             \
    const size_t done = w##W::cbc_decrypt_blocks(in, out, blocks, key, ivec);                 \
    vzeroupper();                                                                             \
    if (done < blocks)                                                                        \
      ni_cbc_decrypt(in + 16 * done, out + 16 * done, blocks - done, key, ivec);              \
  }                                                                                           \
  /* The rest, a carry of the low counter word included, goes to the 128-bit kernel. */       \
  void vaes##W##_ctr(const uint8_t* in, uint8_t* out, size_t blocks, const AES_KEY* key,      \
                     uint8_t* ctr, uint8_t* last_ks) {                                        \
    uint64_t hi = 0, lo = 0;                                                                  \
    ctr_read(ctr, hi, lo);                                                                    \
    const size_t done = w##W::ctr_blocks(in, out, blocks, key, hi, lo, last_ks);              \
    vzeroupper();                                                                             \
    ctr_write(ctr, hi, lo);                                                                   \
    if (done < blocks)                                                                        \
      ni_ctr(in + 16 * done, out + 16 * done, blocks - done, key, ctr, last_ks);              \
  }

OV_VAES_ENTRIES(256)
OV_VAES_ENTRIES(512)
#undef OV_VAES_ENTRIES

}  // namespace ov::aes

#else  // not x86: never selected

namespace ov::aes {
#define OV_VAES_ENTRIES(W)                                                                    \
  void vaes##W##_ecb(const uint8_t*, uint8_t*, size_t, const AES_KEY*, bool) {}               \
  void vaes##W##_cbc_decrypt(const uint8_t*, uint8_t*, size_t, const AES_KEY*, uint8_t*) {}   \
  void vaes##W##_ctr(const uint8_t*, uint8_t*, size_t, const AES_KEY*, uint8_t*, uint8_t*) {}
OV_VAES_ENTRIES(256)
OV_VAES_ENTRIES(512)
#undef OV_VAES_ENTRIES
}  // namespace ov::aes

#endif
