// crypto/o_time.cpp: ORVANE_gmtime, broken-down UTC time into the caller's record (re-entrant).
#include <ctime>

#include "crypto/internal/cryptlib.h"
#include "crypto/platform/platform.h"

extern "C" struct tm* ORVANE_gmtime(const time_t* timer, struct tm* result) {
  if (timer == nullptr || result == nullptr) return nullptr;
  struct tm tmp {};
  if (!ov::platform::utc_time(*timer, &tmp)) return nullptr;
  *result = tmp;
  return result;
}
