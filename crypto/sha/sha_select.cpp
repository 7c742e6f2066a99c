// crypto/sha/sha_select.cpp: chooses, once per process, between the SHA-NI and the portable
// compression routines. The choice is cached; a race on first use only repeats the detection.
// SPDX-License-Identifier: Apache-2.0
#include <atomic>
#include <cstdlib>

#include "crypto/sha/sha_local.h"

#if defined(__i386__) || defined(__x86_64__)
#include <cpuid.h>
#endif

namespace ov::sha {
namespace {

enum : int { kUnknown = 0, kPortable = 1, kShaNi = 2, kBmi2 = 4 };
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

bool cpu_has_bmi2() {
#if defined(__i386__) || defined(__x86_64__)
  unsigned int eax = 0, ebx = 0, ecx = 0, edx = 0;
  if (__get_cpuid_count(7, 0, &eax, &ebx, &ecx, &edx) == 0) return false;
  return (ebx & (1u << 8)) != 0;
#else
  return false;
#endif
}

// A set of path bits; kPortable alone means the plain routines everywhere.
int detect() {
  const char* force = std::getenv("ORVANE_DIGEST_PORTABLE");
  if (force != nullptr && *force != '\0') return kPortable;
  int p = kPortable;
  if (cpu_has_shani()) p |= kShaNi;
  if (cpu_has_bmi2()) p |= kBmi2;
  return p;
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

bool use_shani() { return (path() & kShaNi) != 0; }
bool use_bmi2() { return (path() & kBmi2) != 0; }

}  // namespace ov::sha
