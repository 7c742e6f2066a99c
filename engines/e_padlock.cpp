// engines/e_padlock.cpp: the "padlock" engine for the VIA PadLock units (ACE for AES, RNG for
// random numbers). Its name says which units this processor has and enables; initialisation
// succeeds only when at least one is there, so on other processors it reports itself
// unavailable and never becomes a default.
// SPDX-License-Identifier: Apache-2.0
#include <orvane/bio.h>
#include <orvane/engine.h>

#include "crypto/internal/engine_load.h"
#include "crypto/platform/platform_cpu.h"

namespace ov::hw {
namespace {

struct PadlockUnits {
  bool ace = false;
  bool rng = false;
};

PadlockUnits detect() {
  return {.ace = ov::platform::cpu_has_all(ov::platform::kCpuPadlockAce),
          .rng = ov::platform::cpu_has_all(ov::platform::kCpuPadlockRng)};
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
