// crypto/aes/aes_select.cpp: chooses, once per process, between the VAES kernels on 512-bit or
// 256-bit registers, the AES-NI kernels and the portable code. The choice is cached; a race on first use only repeats the detection.
#include <atomic>
#include <cstdlib>

#include "crypto/aes/aes_local.h"
#include "crypto/internal/cpu_features.h"

namespace ov::aes {
namespace {

enum : int { kUnknown = 0, kPortable = 1, kAesNi = 2, kVaes = 3, kVaes512 = 4 };
std::atomic<int> g_path{kUnknown};

int detect() {
  const char* force = std::getenv("ORVANE_CIPHER_PORTABLE");
  if (force != nullptr && *force != '\0') return kPortable;
  const auto f = ov::cpu::query();
  if (!(f.aesni && f.ssse3 && f.sse41)) return kPortable;
  const char* no_vaes = std::getenv("ORVANE_CIPHER_NO_VAES");
  if (no_vaes != nullptr && *no_vaes != '\0') return kAesNi;
  if (!(f.vaes && f.avx2)) return kAesNi;
  const char* no_512 = std::getenv("ORVANE_CIPHER_NO_AVX512");
  if (no_512 != nullptr && *no_512 != '\0') return kVaes;
  return (f.avx512f && f.avx512bw) ? kVaes512 : kVaes;
}

int path() {
  int p = g_path.load(std::memory_order_relaxed);
  if (p == kUnknown) {
    p = detect();
    g_path.store(p, std::memory_order_relaxed);
  }
  return p;
}

}  // namespace

bool use_aesni() { return path() >= kAesNi; }
bool use_vaes() { return path() >= kVaes; }
bool use_vaes512() { return path() == kVaes512; }

}  // namespace ov::aes
