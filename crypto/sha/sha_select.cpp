// crypto/sha/sha_select.cpp: chooses, once per process, between the SHA-NI, AVX2, BMI2 and
// portable compression routines. The choice is cached; a race on first use only repeats the
// detection.
// SPDX-License-Identifier: Apache-2.0
#include <cstdlib>

#include "crypto/sha/sha_local.h"

#include "crypto/internal/cpu_features.h"

namespace ov::sha {

std::atomic<int> g_path{kPathUnknown};

namespace {

bool env_set(const char* name) {
  const char* v = std::getenv(name);
  return v != nullptr && *v != '\0';
}

// A set of path bits; kPathPortable alone means the plain routines everywhere.
int detect() {
  if (env_set("ORVANE_DIGEST_PORTABLE")) return kPathPortable;
  const ov::cpu::Features f = ov::cpu::query();
  int p = kPathPortable;
  if (f.ssse3 && f.sse41 && f.sha) p |= kPathShaNi;
  if (f.bmi2) p |= kPathBmi2;
#if defined(__x86_64__)
  // ORVANE_DIGEST_NO_AVX2 keeps the other extensions, so tests can cover the BMI2 routine.
  if (f.bmi2 && f.avx2 && !env_set("ORVANE_DIGEST_NO_AVX2")) p |= kPathAvx2;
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
