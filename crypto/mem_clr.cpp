// crypto/mem_clr.cpp: ORVANE_cleanse, the one wipe for secrets. The pattern written depends on
// the address and on every earlier wipe, and the counter is kept observable (CRYPTO_malloc stores
// it into large blocks), so the compiler cannot drop the stores as dead.
#include <atomic>
#include <cstdint>
#include <cstring>

#include <orvane/crypto.h>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace ov::mem {
// Shared by every thread; relaxed atomic loads and stores keep concurrent wipes free of data
// races (an update lost between two wipes only changes the pattern).
std::atomic<unsigned char> cleanse_ctr{0};
}

namespace {

typedef unsigned char Bytes16 __attribute__((vector_size(16)));

// The pattern, byte by byte: store the counter, then add 17 + (address of the next byte & 15).
// Inside a 16-byte aligned block the low address bits of the next byte run 1..15 and then 0,
// so the byte at offset k holds the block's first value plus 17k + k(k+1)/2, and the next block
// starts 16 * 17 + 120 = 392 = 136 (mod 256) higher. kPattern holds these offsets for two
// consecutive blocks, so any 16 consecutive bytes of the pattern are one vector: the block's
// first value plus 16 bytes of the table. The byte at address x thus holds
//   base + 136 * (number of block starts passed since the first block) + kPattern[x & 15],
// and a wipe of 16 bytes or more is a few vector stores: an unaligned one at the start, aligned
// ones in the middle, an unaligned (overlapping) one at the end, all with identical values where
// they overlap. The counter left behind is the value the byte after the last one would get.
alignas(32) constexpr unsigned char kPattern[32] = {
    0,   18,  37,  57,  78,  100, 123, 147, 172, 198, 225, 253, 26, 56, 87,  119,
    136, 154, 173, 193, 214, 236, 3,   27,  52,  78,  105, 133, 162, 192, 223, 255};
constexpr unsigned int kBlockStep = 136;
constexpr size_t kNone = ~size_t{0};

Bytes16 load16(const unsigned char* s) {
  Bytes16 v;
  std::memcpy(&v, s, 16);
  return v;
}
void store16(unsigned char* d, Bytes16 v) { std::memcpy(d, &v, 16); }

// The lane of the first byte of v equal to c, or 16.
unsigned int first_equal(Bytes16 v, unsigned char c) {
#if defined(__SSE2__)
  const unsigned int hits = static_cast<unsigned int>(
      _mm_movemask_epi8(_mm_cmpeq_epi8(reinterpret_cast<__m128i>(v), _mm_set1_epi8(static_cast<char>(c)))));
  return hits != 0 ? static_cast<unsigned int>(__builtin_ctz(hits)) : 16;
#else
  for (unsigned int i = 0; i < 16; ++i)
    if (v[i] == c) return i;
  return 16;
#endif
}

// The bytes of v equal to c, as a vector of 0xff / 0x00 lanes.
Bytes16 equal_lanes(Bytes16 v, unsigned char c) {
  Bytes16 cv = {};
  cv += c;
  return reinterpret_cast<Bytes16>(v == cv);
}

bool any_lane(Bytes16 m) {
#if defined(__SSE2__)
  return _mm_movemask_epi8(reinterpret_cast<__m128i>(m)) != 0;
#else
  for (unsigned int i = 0; i < 16; ++i)
    if (m[i] != 0) return true;
  return false;
#endif
}

// Wipes 16 or more bytes; returns the counter after the last byte and sets *hit to the index
// of the first byte written equal to it (kNone if none). The search works on the vectors as
// they are stored, which is what reading the bytes back would find. The middle blocks are
// stored with only a running OR of their comparisons; the rare wipe whose middle holds the
// counter value finds the first such byte in a second pass over the (recomputed) vectors.
unsigned int wipe_long(unsigned char* p, size_t len, unsigned int ctr, size_t* hit) {
  const size_t k0 = reinterpret_cast<uintptr_t>(p) & 15;
  const unsigned char base0 = static_cast<unsigned char>(ctr - kPattern[k0]);
  // Byte i of the wipe, and the 16 bytes from i on.
  auto value_at = [&](size_t i) {
    const size_t o = k0 + i;
    return static_cast<unsigned char>(base0 + kBlockStep * (o / 16) + kPattern[o & 15]);
  };
  auto vector_at = [&](size_t i) {
    const size_t o = k0 + i;
    return static_cast<unsigned char>(base0 + kBlockStep * (o / 16)) + load16(kPattern + (o & 15));
  };
  const unsigned char last = value_at(len);
  const Bytes16 head = vector_at(0);
  store16(p, head);
  const size_t first = 16 - k0;  // the first aligned block after the head's start
  Bytes16 v = vector_at(first);
  Bytes16 step = {};
  step += static_cast<unsigned char>(kBlockStep);
  Bytes16 seen = {};
  size_t i = first;
  for (; i + 16 <= len; i += 16, v += step) {
    store16(p + i, v);
    seen |= equal_lanes(v, last);
  }
  if (i < len) store16(p + len - 16, vector_at(len - 16));
  *hit = kNone;
  if (unsigned int f = first_equal(head, last); f < 16) {
    *hit = f;
  } else if (any_lane(seen)) {
    for (size_t j = first;; j += 16)
      if (unsigned int g = first_equal(vector_at(j), last); g < 16) {
        *hit = j + g;
        break;
      }
  } else if (i < len) {
    if (unsigned int g = first_equal(vector_at(len - 16), last); g < 16) *hit = len - 16 + g;
  }
  return last;
}

}  // namespace

extern "C" OV_API void ORVANE_cleanse(void* ptr, size_t len) {
  auto* p = static_cast<unsigned char*>(ptr);
  unsigned int ctr = ov::mem::cleanse_ctr.load(std::memory_order_relaxed);
  size_t hit = kNone;
  if (len >= 16) {
    ctr = wipe_long(p, len, ctr, &hit);
  } else {
    for (size_t i = 0; i < len; ++i) {
      p[i] = static_cast<unsigned char>(ctr);
      ctr = (ctr + 17 + static_cast<unsigned int>(reinterpret_cast<uintptr_t>(p + i + 1) & 15)) & 0xff;
    }
    for (size_t i = 0; i < len && hit == kNone; ++i)
      if (p[i] == ctr) hit = i;
  }
  // The stores must stay even where this function is inlined before a free.
  __asm__ __volatile__("" : : "r"(ptr) : "memory");
  if (hit != kNone)
    ctr = (ctr + 63 + static_cast<unsigned int>(reinterpret_cast<uintptr_t>(p + hit) & 0xff)) & 0xff;
  ov::mem::cleanse_ctr.store(static_cast<unsigned char>(ctr), std::memory_order_relaxed);
}
