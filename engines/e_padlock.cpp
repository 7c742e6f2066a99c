// engines/e_padlock.cpp: the "padlock" engine for the VIA PadLock units (ACE for AES, RNG for
// random numbers). Its name says which units this processor has and enables; initialisation
// succeeds only when at least one is there, so on other processors it reports itself
// unavailable and never becomes a default.
// SPDX-License-Identifier: Apache-2.0
#include <cstring>

#include <orvane/bio.h>
#include <orvane/engine.h>

#if defined(__i386__) || defined(__x86_64__)
#include <cpuid.h>
#endif

#include "crypto/internal/engine_load.h"

namespace ov::hw {
namespace {

struct PadlockUnits {
  bool ace = false;
  bool rng = false;
};

PadlockUnits detect() {
  PadlockUnits units;
#if defined(__i386__) || defined(__x86_64__)
  unsigned int eax = 0, ebx = 0, ecx = 0, edx = 0;
  __cpuid(0, eax, ebx, ecx, edx);
  char vendor[13] = {};
  std::memcpy(vendor, &ebx, 4);
  std::memcpy(vendor + 4, &edx, 4);
  std::memcpy(vendor + 8, &ecx, 4);
  if (std::strcmp(vendor, "CentaurHauls") != 0) return units;
  __cpuid(0xC0000000, eax, ebx, ecx, edx);
  if (eax < 0xC0000001) return units;
  __cpuid(0xC0000001, eax, ebx, ecx, edx);
  // Each unit has a "present" and an "enabled" bit.
  units.rng = (edx & 0x0c) == 0x0c;
  units.ace = (edx & 0xc0) == 0xc0;
#endif
  return units;
}

PadlockUnits g_units;
char g_name[64];

int padlock_init(ENGINE* /*e*/) { return g_units.ace || g_units.rng ? 1 : 0; }

int fill_padlock(ENGINE* e) {
  g_units = detect();
  BIO_snprintf(g_name, sizeof(g_name), "VIA PadLock (%s, %s)", g_units.rng ? "RNG" : "no-RNG",
               g_units.ace ? "ACE" : "no-ACE");
  return ENGINE_set_id(e, "padlock") && ENGINE_set_name(e, g_name) &&
         ENGINE_set_init_function(e, padlock_init);
}

}  // namespace
}  // namespace ov::hw

extern "C" OV_API void ENGINE_load_padlock(void) {
  ov::engine::load_builtin(ov::hw::fill_padlock);
}
