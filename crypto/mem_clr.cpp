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

extern "C" OV_API void ORVANE_cleanse(void* ptr, size_t len) {
  auto* p = static_cast<volatile unsigned char*>(ptr);
  unsigned int ctr = ov::mem::cleanse_ctr.load(std::memory_order_relaxed);
  for (size_t i = 0; i < len; ++i) {
    p[i] = static_cast<unsigned char>(ctr);
    const auto next = reinterpret_cast<uintptr_t>(p + i + 1);
    ctr = (ctr + 17 + static_cast<unsigned int>(next & 15)) & 0xff;
  }
  if (len > 0) {
    const void* hit = std::memchr(ptr, static_cast<int>(ctr), len);
    if (hit != nullptr)
      ctr = (ctr + 63 + static_cast<unsigned int>(reinterpret_cast<uintptr_t>(hit) & 0xff)) & 0xff;
  }
  ov::mem::cleanse_ctr.store(static_cast<unsigned char>(ctr), std::memory_order_relaxed);
}
