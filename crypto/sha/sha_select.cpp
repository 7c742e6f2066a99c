// crypto/sha/sha_select.cpp: chooses, once per process, between the SHA-NI, AVX2, BMI2 and
// portable compression routines. The choice is cached; a race on first use only repeats the
// detection.
// SPDX-License-Identifier: Apache-2.0
#include <cstdlib>

#include "crypto/sha/sha_local.h"

#if defined(__i386__) || defined(__x86_64__)
#include <cpuid.h>
#endif

namespace ov::sha {

std::atomic<int> g_path{kPathUnknown};

namespace {

bool env_set(const char* name) {
  const char* v = std::getenv(name);
  return v != nullptr && *v != '\0';
}

#if defined(__i386__) || defined(__x86_64__)
// The AVX state (XMM and YMM registers) is saved by the operating system: XCR0 bits 1 and 2.
bool os_saves_ymm(unsigned int ecx1) {
  if ((ecx1 & (1u << 27)) == 0) return false;  // OSXSAVE: XGETBV is usable
  unsigned int lo = 0, hi = 0;
  __asm__ __volatile__("xgetbv" : "=a"(lo), "=d"(hi) : "c"(0));
  (void)hi;
  return (lo & 6u) == 6u;
}
#endif

// A set of path bits; kPathPortable alone means the plain routines everywhere.
int detect() {
  if (env_set("ORVANE_DIGEST_PORTABLE")) return kPathPortable;
  int p = kPathPortable;
#if defined(__i386__) || defined(__x86_64__)
  unsigned int eax = 0, ebx = 0, ecx1 = 0, edx = 0;
  if (__get_cpuid(1, &eax, &ebx, &ecx1, &edx) == 0) return p;
  unsigned int ebx7 = 0, ecx7 = 0;
  if (__get_cpuid_count(7, 0, &eax, &ebx7, &ecx7, &edx) == 0) return p;
  const bool ssse3 = (ecx1 & (1u << 9)) != 0, sse41 = (ecx1 & (1u << 19)) != 0;
  const bool avx = (ecx1 & (1u << 28)) != 0;
  const bool sha = (ebx7 & (1u << 29)) != 0, bmi2 = (ebx7 & (1u << 8)) != 0;
  const bool avx2 = (ebx7 & (1u << 5)) != 0;
  if (ssse3 && sse41 && sha) p |= kPathShaNi;
  if (bmi2) p |= kPathBmi2;
#if defined(__x86_64__)
  // ORVANE_DIGEST_NO_AVX2 keeps the other extensions, so tests can cover the BMI2 routine.
  if (bmi2 && avx && avx2 && os_saves_ymm(ecx1) && !env_set("ORVANE_DIGEST_NO_AVX2"))
    p |= kPathAvx2;
#endif
#endif
  return p;
}

}  // namespace

int detect_path() {
  const int p = detect();
  g_path.store(p, std::memory_order_relaxed);
  return p;
}

}  // namespace ov::sha
