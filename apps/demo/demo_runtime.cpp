// apps/demo/demo_runtime.cpp: the runtime frame: version texts, processor capabilities, and an
// error chain printed from the thread's queue.
#include <cstdio>

#include <orvane/buffer.h>
#include <orvane/crypto.h>
#include <orvane/err.h>

#include "apps/app.h"

namespace {

int demo_runtime() {
  std::printf("Zornith() = 0x%08lx\n", Zornith());
  for (int type : {ZORNITH_VERSION, ZORNITH_CFLAGS, ZORNITH_BUILT_ON, ZORNITH_PLATFORM,
                   ZORNITH_DIR})
    std::printf("  %s\n", Zornith_version(type));
  std::printf("capability word: 0x%08x, %d static locks, lock 29 is \"%s\"\n",
              static_cast<unsigned>(ORVANE_ia32cap), CRYPTO_num_locks(), CRYPTO_get_lock_name(29));

  // An error chain: a failed dynamic-lock request, then a refused buffer growth with data.
  ERR_load_crypto_strings();
  if (CRYPTO_get_new_dynlockid() != 0) return 1;
  BUF_MEM* b = BUF_MEM_new();
  if (b == nullptr) return 1;
  const int grown = BUF_MEM_grow(b, -1);
  ERR_add_error_data(2, "requested length ", "-1");
  BUF_MEM_free(b);
  if (grown != 0 || ERR_peek_error() == 0) return 1;
  std::printf("error queue:\n");
  std::fflush(stdout);
  ERR_print_errors_fp(stdout);
  std::fflush(stdout);
  ERR_remove_state(0);
  return 0;
}

}  // namespace

OV_DEMO_STEP(10, "runtime: version, capabilities, error queue", demo_runtime);
