// tests/alloc_failure/failing_alloc.cpp: the counting, failing allocator behind the harness.
#include "tests/alloc_failure/failing_alloc.h"

#include <execinfo.h>
#include <unistd.h>

#include <cstdlib>

#include <orvane/crypto.h>

namespace ov::test::oom {
namespace {

bool g_armed = false;
size_t g_fail_at = 0;
Counts g_counts;

// True when this allocation is the one chosen to fail.
bool next_fails() {
  if (!g_armed) return false;
  ++g_counts.allocations;
  if (g_fail_at == 0 || g_counts.allocations != g_fail_at) return false;
  g_counts.fired = true;
  // OV_OOM_BACKTRACE=N prints where the injected failure of allocation N happens, to find the
  // caller that mishandles it.
  static const char* trace = std::getenv("OV_OOM_BACKTRACE");
  if (trace != nullptr && std::strtoul(trace, nullptr, 10) == g_fail_at) {
    void* frames[24];
    backtrace_symbols_fd(frames, backtrace(frames, 24), STDERR_FILENO);
  }
  return true;
}

void* hook_malloc(size_t n) {
  if (next_fails()) return nullptr;
  void* p = std::malloc(n);
  if (p != nullptr && g_armed) ++g_counts.live_delta;
  return p;
}

void* hook_realloc(void* old, size_t n) {
  if (next_fails()) return nullptr;
  void* p = std::realloc(old, n);
  if (p != nullptr && old == nullptr && g_armed) ++g_counts.live_delta;
  return p;
}

void hook_free(void* p) {
  if (p != nullptr && g_armed) --g_counts.live_delta;
  std::free(p);
}

}  // namespace

bool install() { return CRYPTO_set_mem_functions(hook_malloc, hook_realloc, hook_free) == 1; }

void arm(size_t fail_at) {
  g_counts = Counts{};
  g_fail_at = fail_at;
  g_armed = true;
}

Counts disarm() {
  g_armed = false;
  return g_counts;
}

}  // namespace ov::test::oom
