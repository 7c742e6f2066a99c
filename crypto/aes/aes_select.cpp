// crypto/aes/aes_select.cpp: chooses, once per process, between the AES-NI kernels and the
// portable code. The choice is cached; a race on first use only repeats the detection.
#include <atomic>
#include <cstdlib>

#include "crypto/aes/aes_local.h"
#include "crypto/internal/cpu_features.h"

namespace ov::aes {
namespace {

enum : int { kUnknown = 0, kPortable = 1, kAesNi = 2 };
std::atomic<int> g_path{kUnknown};

int detect() {
  const char* force = std::getenv("ORVANE_CIPHER_PORTABLE");
  if (force != nullptr && *force != '\0') return kPortable;
  const auto f = ov::cpu::query();
  return (f.aesni && f.ssse3 && f.sse41) ? kAesNi : kPortable;
}

}  // namespace

bool use_aesni() {
  int p = g_path.load(std::memory_order_relaxed);
  if (p == kUnknown) {
    p = detect();
    g_path.store(p, std::memory_order_relaxed);
  }
  return p == kAesNi;
}

}  // namespace ov::aes
