// crypto/mem_clr.cpp: ORVANE_cleanse, the one wipe for secrets. The pattern written depends on
// the address and on every earlier wipe, and the counter is kept observable (CRYPTO_malloc stores
// it into large blocks), so the compiler cannot drop the stores as dead.
#include <atomic>
#include <cstdint>
#include <cstring>

#include <orvane/crypto.h>

namespace ov::mem {
// Shared by every thread; relaxed atomic loads and stores keep concurrent wipes free of data
// races (an update lost between two wipes only changes the pattern).
std::atomic<unsigned char> cleanse_ctr{0};
}

namespace {

typedef unsigned char Bytes16 __attribute__((vector_size(16), may_alias));

// The pattern, byte by byte: store the counter, then add 17 + (address of the next byte & 15).
// Inside a 16-byte aligned block the low address bits of the next byte run 1..15 and then 0,
// so the byte at offset k holds the block's first value plus 17k + k(k+1)/2, and the next block
// starts 16 * 17 + 120 = 392 = 136 (mod 256) higher. Aligned blocks are thus written as one
// vector each, 136 added per block, and only the unaligned head and the tail go byte by byte.
constexpr Bytes16 kBlockOffsets = {0, 18, 37, 57, 78, 100, 123, 147, 172, 198, 225, 253, 26, 56, 87, 119};
constexpr unsigned int kBlockStep = 136;

inline unsigned int next_ctr(unsigned int ctr, const unsigned char* next) {
  return (ctr + 17 + static_cast<unsigned int>(reinterpret_cast<uintptr_t>(next) & 15)) & 0xff;
}

}  // namespace

extern "C" OV_API void ORVANE_cleanse(void* ptr, size_t len) {
  auto* p = static_cast<unsigned char*>(ptr);
  unsigned int ctr = ov::mem::cleanse_ctr.load(std::memory_order_relaxed);
  size_t i = 0;
  for (; i < len && (reinterpret_cast<uintptr_t>(p + i) & 15) != 0; ++i) {
    p[i] = static_cast<unsigned char>(ctr);
    ctr = next_ctr(ctr, p + i + 1);
  }
  const size_t blocks = (len - i) / 16;
  if (blocks != 0) {
    Bytes16 v = static_cast<unsigned char>(ctr) + kBlockOffsets;
    Bytes16 step = {};
    step += static_cast<unsigned char>(kBlockStep);
    for (size_t b = 0; b < blocks; ++b, i += 16) {
      *reinterpret_cast<Bytes16*>(p + i) = v;
      v += step;
    }
    ctr = (ctr + static_cast<unsigned int>(blocks * kBlockStep)) & 0xff;
  }
  for (; i < len; ++i) {
    p[i] = static_cast<unsigned char>(ctr);
    ctr = next_ctr(ctr, p + i + 1);
  }
  if (len > 0) {
    // The search reads the bytes just written, and the barrier tells the compiler that memory
    // is used, so the stores stay even where this function is inlined before a free.
    __asm__ __volatile__("" : : "r"(ptr) : "memory");
    const void* hit = std::memchr(ptr, static_cast<int>(ctr), len);
    if (hit != nullptr)
      ctr = (ctr + 63 + static_cast<unsigned int>(reinterpret_cast<uintptr_t>(hit) & 0xff)) & 0xff;
  }
  ov::mem::cleanse_ctr.store(static_cast<unsigned char>(ctr), std::memory_order_relaxed);
}
