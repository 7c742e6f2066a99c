// tests/support/alloc_failure.h: allocator hooks that fail the n-th allocation after arming,
// for the allocation-failure programs (each a process of its own: the hooks must be installed
// before the library's first allocation), and a collector of failed checks.
#pragma once

#include <cstdio>
#include <cstdlib>
#include <string>

#include <orvane/crypto.h>

namespace ov::test::alloc {

inline long g_count = 0;    // allocations since arming
inline long g_fail_at = 0;  // 0: never fail
inline bool g_failed = false;
inline int g_check_failures = 0;

inline bool should_fail() {
  if (g_fail_at == 0) return false;
  if (++g_count != g_fail_at) return false;
  g_failed = true;
  return true;
}
inline void* fail_malloc(size_t n) { return should_fail() ? nullptr : std::malloc(n); }
inline void* fail_realloc(void* p, size_t n) {
  return should_fail() ? nullptr : std::realloc(p, n);
}
inline void plain_free(void* p) { std::free(p); }

// Installs the hooks; false when the library has already allocated.
inline bool install() {
  return CRYPTO_set_mem_functions(fail_malloc, fail_realloc, plain_free) != 0;
}

// The next allocations run normally until the k-th, which fails (k = 0: none fails).
inline void arm(long k) {
  g_count = 0;
  g_failed = false;
  g_fail_at = k;
}

inline void check(bool ok, const std::string& what) {
  if (!ok) {
    std::fprintf(stderr, "FAILED: %s\n", what.c_str());
    ++g_check_failures;
  }
}

}  // namespace ov::test::alloc
