// crypto/mem.cpp: allocation through replaceable hook sets. The hooks freeze at the first
// allocation (and the debug hooks at the first allocation made while one is installed), so an
// application sets them before anything is allocated; nothing here allocates at load time.
#include <atomic>
#include <cstdlib>
#include <cstring>

#include <orvane/crypto.h>

namespace ov::mem {

extern std::atomic<unsigned char> cleanse_ctr;  // crypto/mem_clr.cpp

namespace {

// Cleared by the first allocation, which may come from any thread: atomic, so that concurrent
// first allocations do not race (relaxed: the hooks themselves are set before threads start).
std::atomic<bool> allow_customize{true};
std::atomic<bool> allow_customize_debug{true};

CRYPTO_malloc_fn* malloc_func = std::malloc;
CRYPTO_realloc_fn* realloc_func = std::realloc;
CRYPTO_free_fn* free_func = std::free;
CRYPTO_malloc_fn* malloc_locked_func = std::malloc;
CRYPTO_free_fn* free_locked_func = std::free;

void* default_malloc_ex(size_t num, const char*, int) { return malloc_func(num); }
void* default_realloc_ex(void* p, size_t num, const char*, int) { return realloc_func(p, num); }
void* default_malloc_locked_ex(size_t num, const char*, int) { return malloc_locked_func(num); }

CRYPTO_malloc_ex_fn* malloc_ex_func = default_malloc_ex;
CRYPTO_realloc_ex_fn* realloc_ex_func = default_realloc_ex;
CRYPTO_malloc_ex_fn* malloc_locked_ex_func = default_malloc_locked_ex;

CRYPTO_malloc_debug_fn* malloc_debug_func = nullptr;
CRYPTO_realloc_debug_fn* realloc_debug_func = nullptr;
CRYPTO_free_debug_fn* free_debug_func = nullptr;
CRYPTO_set_debug_options_fn* set_debug_options_func = nullptr;
CRYPTO_get_debug_options_fn* get_debug_options_func = nullptr;

// Blocks above 2 KiB carry the cleanse counter in their first byte, so the counter (and with
// it every wipe) stays observable to the compiler.
void touch_counter(void* ret, int num) {
  if (ret != nullptr && num > 2048)
    *static_cast<volatile unsigned char*>(ret) = cleanse_ctr.load(std::memory_order_relaxed);
}

void* allocate(CRYPTO_malloc_ex_fn* slot, int num, const char* file, int line) {
  if (num <= 0) return nullptr;
  if (allow_customize.load(std::memory_order_relaxed))
    allow_customize.store(false, std::memory_order_relaxed);
  if (malloc_debug_func != nullptr) {
    if (allow_customize_debug.load(std::memory_order_relaxed))
      allow_customize_debug.store(false, std::memory_order_relaxed);
    malloc_debug_func(nullptr, num, file, line, 0);
  }
  void* ret = slot(static_cast<size_t>(num), file, line);
  if (malloc_debug_func != nullptr) malloc_debug_func(ret, num, file, line, 1);
  touch_counter(ret, num);
  return ret;
}

bool may_customize() { return allow_customize.load(std::memory_order_relaxed); }

// Installs the general hooks. Plain hooks are reached through the default ex wrappers; an ex
// hook set leaves the plain slots empty.
void install_general(CRYPTO_malloc_fn* m, CRYPTO_malloc_ex_fn* mx, CRYPTO_realloc_fn* r,
                     CRYPTO_realloc_ex_fn* rx, CRYPTO_free_fn* f) {
  malloc_func = m;
  malloc_ex_func = mx;
  realloc_func = r;
  realloc_ex_func = rx;
  free_func = f;
}

// The same for the hooks behind the *_locked allocations.
void install_locked(CRYPTO_malloc_fn* m, CRYPTO_malloc_ex_fn* mx, CRYPTO_free_fn* f) {
  malloc_locked_func = m;
  malloc_locked_ex_func = mx;
  free_locked_func = f;
}

void release(CRYPTO_free_fn* slot, void* p) {
  if (free_debug_func != nullptr) free_debug_func(p, 0);
  slot(p);
  if (free_debug_func != nullptr) free_debug_func(nullptr, 1);
}

}  // namespace
}  // namespace ov::mem

using namespace ov::mem;

extern "C" OV_API void* CRYPTO_malloc(int num, const char* file, int line) {
  return allocate(malloc_ex_func, num, file, line);
}

extern "C" OV_API void* CRYPTO_malloc_locked(int num, const char* file, int line) {
  return allocate(malloc_locked_ex_func, num, file, line);
}

extern "C" OV_API void CRYPTO_free(void* p) { release(free_func, p); }

extern "C" OV_API void CRYPTO_free_locked(void* p) { release(free_locked_func, p); }

extern "C" OV_API void* CRYPTO_realloc(void* p, int num, const char* file, int line) {
  if (num <= 0) return nullptr;
  if (p == nullptr) return CRYPTO_malloc(num, file, line);
  if (realloc_debug_func != nullptr) realloc_debug_func(p, nullptr, num, file, line, 0);
  void* ret = realloc_ex_func(p, static_cast<size_t>(num), file, line);
  if (realloc_debug_func != nullptr) realloc_debug_func(p, ret, num, file, line, 1);
  return ret;
}

// Moves the contents into a fresh block and wipes the old one; no realloc, so no copy of the
// secret is left behind in freed memory. Copies min(old, new) bytes: a caller that shrinks the
// block (or passes a wrong old size larger than the new one) must not overrun the new block.
extern "C" OV_API void* CRYPTO_realloc_clean(void* p, int old_len, int num, const char* file,
                                             int line) {
  if (num <= 0) return nullptr;
  if (p == nullptr) return CRYPTO_malloc(num, file, line);
  if (realloc_debug_func != nullptr) realloc_debug_func(p, nullptr, num, file, line, 0);
  void* ret = malloc_ex_func(static_cast<size_t>(num), file, line);
  if (ret != nullptr) {
    const int keep = old_len < 0 ? 0 : (old_len < num ? old_len : num);
    std::memcpy(ret, p, static_cast<size_t>(keep));
    ORVANE_cleanse(p, static_cast<size_t>(old_len < 0 ? 0 : old_len));
    free_func(p);
  }
  if (realloc_debug_func != nullptr) realloc_debug_func(p, ret, num, file, line, 1);
  return ret;
}

extern "C" OV_API void* CRYPTO_remalloc(void* p, int num, const char*, int) {
  if (p != nullptr) CRYPTO_free(p);
  return CRYPTO_malloc(num, __FILE__, __LINE__);
}

extern "C" OV_API int CRYPTO_set_mem_functions(CRYPTO_malloc_fn* m, CRYPTO_realloc_fn* r,
                                               CRYPTO_free_fn* f) {
  if (!may_customize() || m == nullptr || r == nullptr || f == nullptr) return 0;
  install_general(m, default_malloc_ex, r, default_realloc_ex, f);
  install_locked(m, default_malloc_locked_ex, f);
  return 1;
}

extern "C" OV_API int CRYPTO_set_mem_ex_functions(CRYPTO_malloc_ex_fn* m, CRYPTO_realloc_ex_fn* r,
                                                  CRYPTO_free_fn* f) {
  if (!may_customize() || m == nullptr || r == nullptr || f == nullptr) return 0;
  install_general(nullptr, m, nullptr, r, f);
  install_locked(nullptr, m, f);
  return 1;
}

extern "C" OV_API int CRYPTO_set_locked_mem_functions(CRYPTO_malloc_fn* m, CRYPTO_free_fn* f) {
  if (!may_customize() || m == nullptr || f == nullptr) return 0;
  install_locked(m, default_malloc_locked_ex, f);
  return 1;
}

extern "C" OV_API int CRYPTO_set_locked_mem_ex_functions(CRYPTO_malloc_ex_fn* m,
                                                         CRYPTO_free_fn* f) {
  if (!may_customize() || m == nullptr || f == nullptr) return 0;
  install_locked(nullptr, m, f);
  return 1;
}

extern "C" OV_API int CRYPTO_set_mem_debug_functions(CRYPTO_malloc_debug_fn* m,
                                                     CRYPTO_realloc_debug_fn* r,
                                                     CRYPTO_free_debug_fn* f,
                                                     CRYPTO_set_debug_options_fn* so,
                                                     CRYPTO_get_debug_options_fn* go) {
  if (!allow_customize_debug.load(std::memory_order_relaxed)) return 0;
  malloc_debug_func = m;
  realloc_debug_func = r;
  free_debug_func = f;
  set_debug_options_func = so;
  get_debug_options_func = go;
  return 1;
}

extern "C" OV_API void CRYPTO_get_mem_functions(CRYPTO_malloc_fn** m, CRYPTO_realloc_fn** r,
                                                CRYPTO_free_fn** f) {
  if (m != nullptr) *m = malloc_ex_func == default_malloc_ex ? malloc_func : nullptr;
  if (r != nullptr) *r = realloc_ex_func == default_realloc_ex ? realloc_func : nullptr;
  if (f != nullptr) *f = free_func;
}

extern "C" OV_API void CRYPTO_get_mem_ex_functions(CRYPTO_malloc_ex_fn** m,
                                                   CRYPTO_realloc_ex_fn** r, CRYPTO_free_fn** f) {
  if (m != nullptr) *m = malloc_ex_func != default_malloc_ex ? malloc_ex_func : nullptr;
  if (r != nullptr) *r = realloc_ex_func != default_realloc_ex ? realloc_ex_func : nullptr;
  if (f != nullptr) *f = free_func;
}

extern "C" OV_API void CRYPTO_get_locked_mem_functions(CRYPTO_malloc_fn** m, CRYPTO_free_fn** f) {
  if (m != nullptr)
    *m = malloc_locked_ex_func == default_malloc_locked_ex ? malloc_locked_func : nullptr;
  if (f != nullptr) *f = free_locked_func;
}

extern "C" OV_API void CRYPTO_get_locked_mem_ex_functions(CRYPTO_malloc_ex_fn** m,
                                                          CRYPTO_free_fn** f) {
  if (m != nullptr)
    *m = malloc_locked_ex_func != default_malloc_locked_ex ? malloc_locked_ex_func : nullptr;
  if (f != nullptr) *f = free_locked_func;
}

extern "C" OV_API void CRYPTO_get_mem_debug_functions(CRYPTO_malloc_debug_fn** m,
                                                      CRYPTO_realloc_debug_fn** r,
                                                      CRYPTO_free_debug_fn** f,
                                                      CRYPTO_set_debug_options_fn** so,
                                                      CRYPTO_get_debug_options_fn** go) {
  if (m != nullptr) *m = malloc_debug_func;
  if (r != nullptr) *r = realloc_debug_func;
  if (f != nullptr) *f = free_debug_func;
  if (so != nullptr) *so = set_debug_options_func;
  if (go != nullptr) *go = get_debug_options_func;
}

extern "C" OV_API void CRYPTO_set_mem_debug_options(long bits) {
  if (set_debug_options_func != nullptr) set_debug_options_func(bits);
}

extern "C" OV_API long CRYPTO_get_mem_debug_options(void) {
  if (get_debug_options_func != nullptr) return get_debug_options_func();
  return 0;
}
