// tests/bn/ctx_oom_main.cpp: allocation failures, in a process of its own because the allocator
// hooks must be installed before the library's first allocation. The pool must hand out nothing
// from a failed BN_CTX_get until the frame it happened in ends, and constructors must fail with
// "malloc failure" rather than crash.
#include <cstdio>
#include <cstdlib>

#include <orvane/bn.h>
#include <orvane/crypto.h>
#include <orvane/err.h>

namespace {

bool g_fail = false;
void* test_malloc(size_t n) { return g_fail ? nullptr : std::malloc(n); }
void* test_realloc(void* p, size_t n) { return g_fail ? nullptr : std::realloc(p, n); }
void test_free(void* p) { std::free(p); }

int failures = 0;
void check(bool ok, const char* what) {
  if (!ok) {
    std::fprintf(stderr, "FAILED: %s\n", what);
    ++failures;
  }
}

// The last queued error is (BN, func, reason); the queue is cleared.
bool last_error_is(int func, int reason) {
  const unsigned long e = ERR_peek_last_error();
  ERR_clear_error();
  return ERR_GET_LIB(e) == ERR_LIB_BN && ERR_GET_FUNC(e) == func && ERR_GET_REASON(e) == reason;
}

}  // namespace

int main() {
  if (!CRYPTO_set_mem_functions(test_malloc, test_realloc, test_free)) {
    std::fprintf(stderr, "cannot install the allocator hooks\n");
    return 2;
  }
  BN_CTX* ctx = BN_CTX_new();
  check(ctx != nullptr, "BN_CTX_new");
  BN_CTX_start(ctx);
  for (int i = 0; i < 16; ++i) check(BN_CTX_get(ctx) != nullptr, "first block of the pool");

  g_fail = true;
  check(BN_CTX_get(ctx) == nullptr, "get fails when a block cannot be allocated");
  check(last_error_is(BN_F_BN_CTX_GET, BN_R_TOO_MANY_TEMPORARY_VARIABLES), "get error code");
  g_fail = false;
  check(BN_CTX_get(ctx) == nullptr, "get keeps failing inside the frame");
  BN_CTX_start(ctx);
  check(BN_CTX_get(ctx) == nullptr, "get fails in a nested frame too");
  BN_CTX_end(ctx);
  check(BN_CTX_get(ctx) == nullptr, "still failing until the frame of the failure ends");
  BN_CTX_end(ctx);
  BN_CTX_start(ctx);
  check(BN_CTX_get(ctx) != nullptr, "get works again after the matching end");
  BN_CTX_end(ctx);

  // A frame stack that cannot grow: the start is counted as failed until its end.
  BN_CTX* fresh = BN_CTX_new();
  check(fresh != nullptr, "second BN_CTX_new");
  g_fail = true;
  BN_CTX_start(fresh);
  check(last_error_is(BN_F_BN_CTX_START, BN_R_TOO_MANY_TEMPORARY_VARIABLES), "start error code");
  g_fail = false;
  check(BN_CTX_get(fresh) == nullptr, "get fails inside a failed frame");
  BN_CTX_end(fresh);
  BN_CTX_start(fresh);
  check(BN_CTX_get(fresh) != nullptr, "start works once the failed frame ended");
  BN_CTX_end(fresh);
  BN_CTX_end(fresh);  // one end too many does nothing
  BN_CTX_free(fresh);

  g_fail = true;
  check(BN_new() == nullptr, "BN_new fails");
  check(last_error_is(BN_F_BN_NEW, ERR_R_MALLOC_FAILURE), "BN_new error code");
  check(BN_CTX_new() == nullptr, "BN_CTX_new fails");
  check(last_error_is(BN_F_BN_CTX_NEW, ERR_R_MALLOC_FAILURE), "BN_CTX_new error code");
  g_fail = false;
  BIGNUM* a = BN_new();
  check(a != nullptr && BN_set_word(a, 12345), "a value to print");
  g_fail = true;
  check(BN_bn2hex(a) == nullptr, "BN_bn2hex fails");
  check(last_error_is(BN_F_BN_BN2HEX, ERR_R_MALLOC_FAILURE), "BN_bn2hex error code");
  check(BN_bn2dec(a) == nullptr, "BN_bn2dec fails");
  check(last_error_is(BN_F_BN_BN2DEC, ERR_R_MALLOC_FAILURE), "BN_bn2dec error code");
  check(BN_lshift(a, a, 64) == 0, "growth fails");
  check(last_error_is(BN_F_BN_EXPAND_INTERNAL, ERR_R_MALLOC_FAILURE), "growth error code");
  g_fail = false;
  check(BN_get_word(a) == 12345, "a failed growth leaves the value");

  BN_free(a);
  BN_CTX_free(ctx);
  if (failures == 0) std::printf("all allocation-failure checks passed\n");
  return failures == 0 ? 0 : 1;
}
