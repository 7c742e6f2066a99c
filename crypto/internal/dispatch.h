// crypto/internal/dispatch.h: the one shape of a kernel family chosen at run time. A family is
// a list of paths, best first, each with the processor features it needs, the environment
// switch that caps the choice at it, and its table of functions; the last path is portable.
// The choice is made on first use, kept for the life of the process, and read with one load.
// SPDX-License-Identifier: Apache-2.0
#pragma once

#include <atomic>
#include <cstddef>
#include <cstdint>

#include "crypto/platform/platform_cpu.h"

namespace ov::dispatch {

template <class Table>
struct Path {
  const char* name;        // reported name, also what the tests call the path
  uint64_t needs = 0;      // ov::platform::kCpu* bits, all of them needed
  // When this environment variable is set, no path listed before this one is chosen; a test
  // forces a path by setting its switch in a child process. Null on the first path.
  const char* cap_switch = nullptr;
  const Table* table = nullptr;
};

// A family of N paths over one function table. Define it constinit at namespace scope:
//   constinit ov::dispatch::Family<ShaKernels, 2> g_sha256{"sha256", {{
//       {.name = "shani", .needs = kCpuSse2 | kCpuSha, .table = &kShaNi},
//       {.name = "portable", .cap_switch = "ORVANE_DIGEST_PORTABLE", .table = &kPortable}}}};
// and call g_sha256.get().compress(...). Each path other than the portable one also gets a row
// in the differential test (tests/accel), which forces it through its switch.
template <class Table, size_t N>
class Family {
 public:
  static_assert(N >= 1);
  struct Paths {
    Path<Table> p[N];
  };
  constexpr Family(const char* name, const Paths& paths) : name_(name), paths_(paths) {}
  Family(const Family&) = delete;
  Family& operator=(const Family&) = delete;

  // The chosen table. A race on first use only repeats the choice, which comes out the same.
  const Table& get() const {
    const Table* t = chosen_.load(std::memory_order_acquire);
    return t != nullptr ? *t : choose();
  }

 private:
  const Table& choose() const {
    size_t first = 0;
    for (size_t i = 0; i < N; ++i) {
      if (paths_.p[i].cap_switch != nullptr && ov::platform::env_flag(paths_.p[i].cap_switch))
        first = i;  // the most restrictive switch that is set wins
    }
    size_t i = first;
    while (i + 1 < N && !ov::platform::cpu_has_all(paths_.p[i].needs)) ++i;
    ov::platform::report_choice(name_, paths_.p[i].name);
    chosen_.store(paths_.p[i].table, std::memory_order_release);
    return *paths_.p[i].table;
  }

  const char* name_;
  Paths paths_;
  mutable std::atomic<const Table*> chosen_{nullptr};
};

}  // namespace ov::dispatch
