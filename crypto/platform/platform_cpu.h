// crypto/platform/platform_cpu.h: the one processor identification of the library: the feature
// bits every run-time kernel choice reads, the capability word of ORVANE_cpuid_setup, and the
// environment switches and report of the kernel selectors (crypto/internal/dispatch.h).
// SPDX-License-Identifier: Apache-2.0
#pragma once

#include <cstdint>

namespace ov::platform {

// Processor features, usable by this process: the vector ones only when the operating system
// saves the registers they need. All zero on processors other than x86.
enum CpuFeature : uint64_t {
  kCpuSse2 = 1u << 0,  // leaf 1 EDX bit 26, taken from ORVANE_ia32cap when that is set
  kCpuSsse3 = 1u << 1,
  kCpuSse41 = 1u << 2,
  kCpuPclmul = 1u << 3,
  kCpuAesNi = 1u << 4,
  kCpuAvx = 1u << 5,
  kCpuAvx2 = 1u << 6,
  kCpuBmi2 = 1u << 7,
  kCpuAdx = 1u << 8,
  kCpuSha = 1u << 9,
  kCpuVaes = 1u << 10,
  kCpuVpclmul = 1u << 11,
  kCpuAvx512F = 1u << 12,
  kCpuAvx512Bw = 1u << 13,
  kCpuAvx512Vl = 1u << 14,
  kCpuAvx512Ifma = 1u << 15,
  kCpuX86_64 = 1u << 16,       // the library runs in 64-bit mode
  kCpuPadlockRng = 1u << 17,   // VIA PadLock random number generator, present and enabled
  kCpuPadlockAce = 1u << 18,   // VIA PadLock AES unit, present and enabled
};

// The feature bits above, detected on first use and then constant. Thread-safe: a race on the
// first call only repeats the detection.
uint64_t cpu_features();

inline bool cpu_has_all(uint64_t wanted) { return (cpu_features() & wanted) == wanted; }

// The initial processor capability word: EDX of identification leaf 1 (0 where there is no
// such instruction) or, when the environment variable "ORVANE_ia32cap" is set, its value read
// with strtoul in base 0; OR'ed with 0x400 either way. Allocates nothing (runs at load time).
uint32_t capability_word();

// True when the environment variable is set to a non-empty value.
bool env_flag(const char* name);

// Writes "ov-dispatch: <family>=<path>" to standard error when "ORVANE_DISPATCH_REPORT" is set,
// so that a test that forces a path in a child process can see which path the child took.
void report_choice(const char* family, const char* path);

}  // namespace ov::platform
