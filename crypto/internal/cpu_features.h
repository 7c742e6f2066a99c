// crypto/internal/cpu_features.h: processor feature queries through CPUID, for the selectors
// that choose instruction-set kernels once per process. Independent of the 32-bit capability
// word (which holds only leaf 1 EDX): these read the ECX and leaf 7 bits directly.
#pragma once

#if defined(__i386__) || defined(__x86_64__)
#include <cpuid.h>
#endif

namespace ov::cpu {

struct Features {
  bool sse2 = false, ssse3 = false, sse41 = false, pclmul = false, aesni = false, avx = false,
       avx2 = false, vaes = false, avx512f = false, avx512bw = false, sha = false, bmi2 = false,
       adx = false;
};

inline Features query() {
  Features f;
#if defined(__i386__) || defined(__x86_64__)
  unsigned int eax = 0, ebx = 0, ecx = 0, edx = 0;
  if (__get_cpuid(1, &eax, &ebx, &ecx, &edx) == 0) return f;
  f.sse2 = (edx & (1u << 26)) != 0;
  f.ssse3 = (ecx & (1u << 9)) != 0;
  f.sse41 = (ecx & (1u << 19)) != 0;
  f.pclmul = (ecx & (1u << 1)) != 0;
  f.aesni = (ecx & (1u << 25)) != 0;
  // AVX needs the operating system to save the YMM state (OSXSAVE and XCR0 bits 1 and 2).
  const bool osxsave = (ecx & (1u << 27)) != 0;
  bool ymm_saved = false, zmm_saved = false;
  if (osxsave) {
    unsigned int lo = 0, hi = 0;
    __asm__ volatile("xgetbv" : "=a"(lo), "=d"(hi) : "c"(0));
    ymm_saved = (lo & 6u) == 6u;
    // AVX-512 also needs the opmask registers and both halves of the ZMM state (bits 5 to 7).
    zmm_saved = ymm_saved && (lo & 0xe0u) == 0xe0u;
  }
  f.avx = ymm_saved && (ecx & (1u << 28)) != 0;
  if (__get_cpuid_count(7, 0, &eax, &ebx, &ecx, &edx) != 0) {
    f.sha = (ebx & (1u << 29)) != 0;
    f.bmi2 = (ebx & (1u << 8)) != 0;
    f.adx = (ebx & (1u << 19)) != 0;
    f.avx2 = f.avx && (ebx & (1u << 5)) != 0;
    f.vaes = f.avx && (ecx & (1u << 9)) != 0;
    f.avx512f = zmm_saved && (ebx & (1u << 16)) != 0;
    f.avx512bw = f.avx512f && (ebx & (1u << 30)) != 0;
  }
#endif
  return f;
}

}  // namespace ov::cpu
