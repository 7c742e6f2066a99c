// crypto/tmdiff.cpp: a stopwatch of the calling thread's user-mode CPU time.
#include <cstdint>
#include <cstring>

#include <orvane/crypto.h>

#include "crypto/internal/mem.h"
#include "crypto/platform/platform.h"

// Samples a thread's user time in 100 ns units and compares two samples, which must come from the
// same thread to be meaningful.
struct ms_tm_st {
  uint64_t user_100ns;
};

extern "C" OV_API MS_TM* ms_time_new(void) {
  auto* p = static_cast<MS_TM*>(OV_MALLOC(sizeof(MS_TM)));
  if (p != nullptr) std::memset(p, 0, sizeof(*p));
  return p;
}

extern "C" OV_API void ms_time_free(MS_TM* a) {
  if (a != nullptr) OV_FREE(a);
}

extern "C" OV_API void ms_time_get(MS_TM* a) {
  if (a != nullptr) a->user_100ns = ov::platform::thread_user_time_100ns();
}

extern "C" OV_API double ms_time_diff(MS_TM* a, MS_TM* b) {
  if (a == nullptr || b == nullptr) return 0.0000001;
  // The signed cast turns an earlier b into a negative difference.
  const auto d = static_cast<int64_t>(b->user_100ns - a->user_100ns);
  const double ret = static_cast<double>(d) / 10000000.0;
  // 25,000,000 units give 2.5 seconds; the floor of one unit keeps the result usable as a divisor.
  return ret < 0.0000001 ? 0.0000001 : ret;
}

extern "C" OV_API int ms_time_cmp(const MS_TM* a, const MS_TM* b) {
  if (a == nullptr || b == nullptr) return 0;
  const auto d = static_cast<int64_t>(b->user_100ns - a->user_100ns);
  return d < 0 ? -1 : (d > 0 ? 1 : 0);
}
