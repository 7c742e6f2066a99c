// tests/alloc_failure/failing_alloc.h: allocator hooks that count the library's allocations and
// live blocks and can make the Nth allocation of an armed stretch fail. install() must run
// before the library's first allocation (the hooks freeze then), so it is the first thing main
// does.
#pragma once

#include <cstddef>

namespace ov::test::oom {

struct Counts {
  size_t allocations = 0;  // malloc and realloc calls while armed
  long live_delta = 0;     // blocks allocated minus blocks released while armed
  bool fired = false;      // the chosen allocation was reached and failed
};

// Installs the hooks; false when the library had already allocated.
bool install();
// Starts counting; allocation number fail_at (1-based) fails, none when fail_at is 0.
void arm(size_t fail_at);
// Stops counting and failing; returns what happened since arm.
Counts disarm();

}  // namespace ov::test::oom
