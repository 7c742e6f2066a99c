// crypto/platform/platform_cpu.cpp: processor identification leaf 1 on x86; 0 elsewhere.
#include "crypto/platform/platform.h"

#if defined(__i386__) || defined(__x86_64__)
#include <cpuid.h>
#endif

namespace ov::platform {

uint64_t cpuid_leaf1() {
#if defined(__i386__) || defined(__x86_64__)
  unsigned int eax = 0, ebx = 0, ecx = 0, edx = 0;
  // __get_cpuid checks that the instruction exists (the identification-flag test on i386) and
  // that leaf 1 is supported.
  if (__get_cpuid(1, &eax, &ebx, &ecx, &edx) == 0) return 0;
  return (static_cast<uint64_t>(ecx) << 32) | edx;
#else
  return 0;
#endif
}

}  // namespace ov::platform
