// crypto/sha/sha_select.cpp: chooses, once per process, between the SHA-NI and the portable
// compression routines. The choice is cached; a race on first use only repeats the detection.
#include <atomic>
#include <cstdlib>

#include "crypto/sha/sha_local.h"

#if defined(__i386__) || defined(__x86_64__)
#include <cpuid.h>
#endif

namespace ov::sha {
namespace {

enum : int { kUnknown = 0, kPortable = 1, kShaNi = 2 };
std::atomic<int> g_path{kUnknown};

bool cpu_has_shani() {
#if defined(__i386__) || defined(__x86_64__)
  unsigned int eax = 0, ebx = 0, ecx = 0, edx = 0;
  if (__get_cpuid(1, &eax, &ebx, &ecx, &edx) == 0) return false;
  const bool ssse3 = (ecx & (1u << 9)) != 0, sse41 = (ecx & (1u << 19)) != 0;
  if (!ssse3 || !sse41) return false;
  if (__get_cpuid_count(7, 0, &eax, &ebx, &ecx, &edx) == 0) return false;
  return (ebx & (1u << 29)) != 0;
#else
  return false;
#endif
}

int detect() {
  const char* force = std::getenv("ORVANE_DIGEST_PORTABLE");
  if (force != nullptr && *force != '\0') return kPortable;
  return cpu_has_shani() ? kShaNi : kPortable;
}

}  // namespace

bool use_shani() {
  int p = g_path.load(std::memory_order_relaxed);
  if (p == kUnknown) {
    p = detect();
    g_path.store(p, std::memory_order_relaxed);
  }
  return p == kShaNi;
}

}  // namespace ov::sha
