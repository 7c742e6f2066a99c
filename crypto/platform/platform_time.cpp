// crypto/platform/platform_time.cpp: UTC broken-down time and per-thread user CPU time.
#include <sys/resource.h>
#include <sys/time.h>

#include "crypto/platform/platform.h"

namespace ov::platform {

bool utc_time(time_t t, struct tm* out) { return gmtime_r(&t, out) != nullptr; }

uint64_t thread_user_time_100ns() {
  struct rusage ru {};
  if (getrusage(RUSAGE_THREAD, &ru) != 0) return 0;
  return static_cast<uint64_t>(ru.ru_utime.tv_sec) * 10000000u +
         static_cast<uint64_t>(ru.ru_utime.tv_usec) * 10u;
}

}  // namespace ov::platform
