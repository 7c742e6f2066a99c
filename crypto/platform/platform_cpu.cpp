// crypto/platform/platform_cpu.cpp: processor identification (CPUID and XGETBV on x86, nothing
// elsewhere), the capability word with its environment override, and the environment switches
// of the kernel selectors.
// SPDX-License-Identifier: Apache-2.0
#include "crypto/platform/platform_cpu.h"

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#if defined(__i386__) || defined(__x86_64__)
#include <cpuid.h>
#endif

namespace ov::platform {
namespace {

constexpr uint32_t kInitialisedMark = 0x400u;
constexpr uint32_t kEdxSse2 = 1u << 26;

// Set in the cached value once detection has run (never a feature bit).
constexpr uint64_t kDetected = uint64_t{1} << 63;
std::atomic<uint64_t> g_features{0};

// The ORVANE_ia32cap override, when set.
bool capability_override(uint32_t* word) {
  const char* env = std::getenv("ORVANE_ia32cap");
  if (env == nullptr) return false;
  *word = static_cast<uint32_t>(std::strtoul(env, nullptr, 0));
  return true;
}

#if defined(__i386__) || defined(__x86_64__)

struct Regs {
  unsigned int a = 0, b = 0, c = 0, d = 0;
};

// __get_cpuid checks that the instruction exists (the identification-flag test on i386) and
// that the leaf is supported.
bool leaf(unsigned int n, Regs* r) { return __get_cpuid(n, &r->a, &r->b, &r->c, &r->d) != 0; }

uint64_t bit_if(bool cond, uint64_t bit) { return cond ? bit : 0; }

// VIA PadLock: the Centaur leaves report each unit with a "present" and an "enabled" bit.
uint64_t padlock_features() {
  Regs r;
  __cpuid(0, r.a, r.b, r.c, r.d);
  char vendor[12];
  std::memcpy(vendor, &r.b, 4);
  std::memcpy(vendor + 4, &r.d, 4);
  std::memcpy(vendor + 8, &r.c, 4);
  if (std::memcmp(vendor, "CentaurHauls", 12) != 0) return 0;
  __cpuid(0xC0000000, r.a, r.b, r.c, r.d);
  if (r.a < 0xC0000001) return 0;
  __cpuid(0xC0000001, r.a, r.b, r.c, r.d);
  return bit_if((r.d & 0x0c) == 0x0c, kCpuPadlockRng) |
         bit_if((r.d & 0xc0) == 0xc0, kCpuPadlockAce);
}

uint64_t detect() {
  Regs l1;
  if (!leaf(1, &l1)) return 0;
  uint32_t edx = l1.d;
  capability_override(&edx);
  const uint32_t ecx = l1.c;
  // AVX needs the operating system to save the YMM state (OSXSAVE, then XCR0 bits 1 and 2);
  // AVX-512 also the opmask registers and both halves of the ZMM state (bits 5 to 7).
  bool ymm = false, zmm = false;
  if ((ecx & (1u << 27)) != 0) {
    unsigned int lo = 0, hi = 0;
    __asm__ volatile("xgetbv" : "=a"(lo), "=d"(hi) : "c"(0));
    ymm = (lo & 6u) == 6u;
    zmm = ymm && (lo & 0xe0u) == 0xe0u;
  }
  const bool avx = ymm && (ecx & (1u << 28)) != 0;
  uint64_t f = bit_if((edx & kEdxSse2) != 0, kCpuSse2) | bit_if((ecx & (1u << 9)) != 0, kCpuSsse3) |
               bit_if((ecx & (1u << 19)) != 0, kCpuSse41) |
               bit_if((ecx & (1u << 1)) != 0, kCpuPclmul) |
               bit_if((ecx & (1u << 25)) != 0, kCpuAesNi) | bit_if(avx, kCpuAvx);
  Regs l7;
  if (__get_cpuid_count(7, 0, &l7.a, &l7.b, &l7.c, &l7.d) != 0) {
    const bool avx512f = zmm && (l7.b & (1u << 16)) != 0;
    f |= bit_if(avx && (l7.b & (1u << 5)) != 0, kCpuAvx2) |
         bit_if((l7.b & (1u << 8)) != 0, kCpuBmi2) | bit_if((l7.b & (1u << 19)) != 0, kCpuAdx) |
         bit_if((l7.b & (1u << 29)) != 0, kCpuSha) |
         bit_if(avx && (l7.c & (1u << 9)) != 0, kCpuVaes) |
         bit_if(avx && (l7.c & (1u << 10)) != 0, kCpuVpclmul) | bit_if(avx512f, kCpuAvx512F) |
         bit_if(avx512f && (l7.b & (1u << 30)) != 0, kCpuAvx512Bw) |
         bit_if(avx512f && (l7.b & (1u << 31)) != 0, kCpuAvx512Vl) |
         bit_if(avx512f && (l7.b & (1u << 21)) != 0, kCpuAvx512Ifma);
  }
#if defined(__x86_64__)
  f |= kCpuX86_64;
#endif
  return f | padlock_features();
}

uint32_t leaf1_edx() {
  Regs r;
  return leaf(1, &r) ? r.d : 0;
}

#else

uint64_t detect() { return 0; }
uint32_t leaf1_edx() { return 0; }

#endif

}  // namespace

uint64_t cpu_features() {
  uint64_t f = g_features.load(std::memory_order_relaxed);
  if ((f & kDetected) == 0) {
    f = detect() | kDetected;
    g_features.store(f, std::memory_order_relaxed);
  }
  return f & ~kDetected;
}

uint32_t capability_word() {
  uint32_t word = 0;
  if (!capability_override(&word)) word = leaf1_edx();
  return word | kInitialisedMark;
}

bool env_flag(const char* name) {
  const char* v = std::getenv(name);
  return v != nullptr && *v != '\0';
}

void report_choice(const char* family, const char* path) {
  if (!env_flag("ORVANE_DISPATCH_REPORT")) return;
  std::fprintf(stderr, "ov-dispatch: %s=%s\n", family, path);
}

}  // namespace ov::platform
