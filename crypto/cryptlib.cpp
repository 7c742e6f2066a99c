// crypto/cryptlib.cpp: numbered locks taken through application callbacks, dynamic locks,
// thread identity, processor capabilities and the fatal path. The library never creates a
// mutex: without callbacks every lock operation is a no-op.
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include <orvane/buffer.h>
#include <orvane/crypto.h>
#include <orvane/stack.h>

#include "crypto/internal/cryptlib.h"
#include "crypto/internal/err_put.h"
#include "crypto/internal/lock.h"
#include "crypto/internal/mem.h"
#include "crypto/platform/platform.h"
#include "crypto/platform/platform_cpu.h"

namespace ov::cryptlib {
namespace {

// Indexed directly by lock number in CRYPTO_get_lock_name, so the order must follow the
// CRYPTO_LOCK_ numbers: 0 gives "<<ERROR>>" and 38 gives "comp".
constexpr const char* kLockNames[CRYPTO_NUM_LOCKS] = {
    "<<ERROR>>",     "err",          "ex_data",       "x509",         "x509_info",
    "x509_pkey",     "x509_crl",     "x509_req",      "dsa",          "rsa",
    "evp_pkey",      "x509_store",   "ssl_ctx",       "ssl_cert",     "ssl_session",
    "ssl_sess_cert", "ssl",          "ssl_method",    "rand",         "rand2",
    "debug_malloc",  "BIO",          "gethostbyname", "getservbyname", "readdir",
    "RSA_blinding",  "dh",           "debug_malloc2", "dso",          "dynlock",
    "engine",        "ui",           "ecdsa",         "ec",           "ecdh",
    "bn",            "ec_pre_comp",  "store",         "comp",
};
// The array's bound is CRYPTO_NUM_LOCKS, so this pins that constant to 39. It does not count the
// names: leaving one out would still compile and put a null pointer in the last place.
static_assert(sizeof(kLockNames) / sizeof(kLockNames[0]) == 39);

// Application lock names: registration belongs to start-up, so the list is not locked.
PTR_STACK* app_locks = nullptr;

// One dynamic lock. references starts at 1 for the creator and rises by one for each
// CRYPTO_get_dynlock_value that finds it; data is the object the application's create callback
// returned.
struct DynLock {
  int references;
  CRYPTO_dynlock_value* data;
};
PTR_STACK* dyn_locks = nullptr;  // guarded by CRYPTO_LOCK_DYNLOCK; a destroyed slot holds null

// These pointers are read and written without any lock, so installing a callback must not overlap
// with its use in another thread.
CRYPTO_locking_cb* locking_callback = nullptr;
CRYPTO_add_lock_cb* add_lock_callback = nullptr;
CRYPTO_id_cb* id_callback = nullptr;
CRYPTO_dynlock_create_cb* dynlock_create_callback = nullptr;
CRYPTO_dynlock_lock_cb* dynlock_lock_callback = nullptr;
CRYPTO_dynlock_destroy_cb* dynlock_destroy_callback = nullptr;

uint32_t ia32cap_word = 0;
bool cpuid_done = false;

// Drops one reference of dynamic lock i; frees the entry once nobody holds it.
void release_dynlock(int i) {
  DynLock* emptied = nullptr;
  // Ids count down from -1 while slots count up from 0: id -1 is slot 0, id -3 is slot 2.
  const int slot = -i - 1;
  {
    ov::WriteLock lock(CRYPTO_LOCK_DYNLOCK);
    if (dyn_locks != nullptr && slot < sk_num(dyn_locks)) {
      auto* entry = static_cast<DynLock*>(sk_value(dyn_locks, slot));
      if (entry != nullptr && --entry->references <= 0) {
        // The slot is emptied, not removed: removal would shift later entries and change the ids
        // their holders still use.
        sk_set(dyn_locks, slot, nullptr);
        emptied = entry;
      }
    }
  }
  // The destroy callback runs outside the table's lock.
  if (emptied != nullptr) {
    dynlock_destroy_callback(emptied->data, __FILE__, __LINE__);
    OV_FREE(emptied);
  }
}

}  // namespace
}  // namespace ov::cryptlib

using namespace ov::cryptlib;

extern "C" OV_API int CRYPTO_num_locks(void) { return CRYPTO_NUM_LOCKS; }

// Registers an application lock under a private copy of name and returns its number, or 0 on
// failure. No lock object is made; the number is only passed on to the locking callback.
extern "C" OV_API int CRYPTO_get_new_lockid(char* name) {
  if (app_locks == nullptr && (app_locks = sk_new_null()) == nullptr) {
    OV_ERR_R(CRYPTO, CRYPTO_GET_NEW_LOCKID, ERR_R_MALLOC_FAILURE);
    return 0;
  }
  char* copy = BUF_strdup(name);
  if (copy == nullptr) {
    OV_ERR_R(CRYPTO, CRYPTO_GET_NEW_LOCKID, ERR_R_MALLOC_FAILURE);
    return 0;
  }
  // sk_push returns the new element count, so 0 means the list did not take the copy and it is
  // freed here.
  const int n = sk_push(app_locks, copy);
  if (n == 0) {
    OV_FREE(copy);
    return 0;
  }
  return n + CRYPTO_NUM_LOCKS;  // the first registration is number 40; 39 is never handed out
}

extern "C" OV_API const char* CRYPTO_get_lock_name(int type) {
  if (type < 0) return "dynamic";
  if (type < CRYPTO_NUM_LOCKS) return kLockNames[type];
  // Inverse of the numbering in CRYPTO_get_new_lockid: number 40 is index 0. Number 39 gives index
  // -1 and falls through to "ERROR".
  const int index = type - CRYPTO_NUM_LOCKS - 1;
  if (index >= 0 && index < sk_num(app_locks)) return static_cast<const char*>(sk_value(app_locks, index));
  return "ERROR";
}

extern "C" OV_API int CRYPTO_get_new_dynlockid(void) {
  if (dynlock_create_callback == nullptr) {
    OV_ERR(CRYPTO, CRYPTO_GET_NEW_DYNLOCKID, NO_DYNLOCK_CREATE_CALLBACK);
    return 0;
  }
  // Carries the outcome out of the locked scope, so that the error can be reported after the lock
  // is released.
  bool have_table;
  {
    ov::WriteLock lock(CRYPTO_LOCK_DYNLOCK);
    have_table = dyn_locks != nullptr || (dyn_locks = sk_new_null()) != nullptr;
  }
  if (!have_table) {  // pushed after the lock is released: the queue takes its own lock
    OV_ERR_R(CRYPTO, CRYPTO_GET_NEW_DYNLOCKID, ERR_R_MALLOC_FAILURE);
    return 0;
  }

  auto* entry = static_cast<DynLock*>(OV_MALLOC(sizeof(DynLock)));
  if (entry == nullptr) {
    OV_ERR_R(CRYPTO, CRYPTO_GET_NEW_DYNLOCKID, ERR_R_MALLOC_FAILURE);
    return 0;
  }
  entry->references = 1;
  // The application's callback runs before the table lock is taken, and the entry is published
  // only once it is complete.
  entry->data = dynlock_create_callback(__FILE__, __LINE__);
  if (entry->data == nullptr) {
    OV_FREE(entry);
    OV_ERR_R(CRYPTO, CRYPTO_GET_NEW_DYNLOCKID, ERR_R_MALLOC_FAILURE);
    return 0;
  }

  int slot;
  {
    ov::WriteLock lock(CRYPTO_LOCK_DYNLOCK);
    // Reuse the lowest emptied slot (identity search finds the first null), else append.
    slot = sk_find(dyn_locks, nullptr);
    if (slot == -1) {
      // A failed push returns 0, which turns into slot -1 and is handled after the lock is
      // released.
      slot = sk_push(dyn_locks, entry) - 1;
    } else {
      sk_set(dyn_locks, slot, entry);
    }
  }

  // The entry never reached the table, so no other thread can hold it and it is undone directly,
  // without reference counting.
  if (slot == -1) {
    dynlock_destroy_callback(entry->data, __FILE__, __LINE__);
    OV_FREE(entry);
    return 0;
  }
  // Slot 0 becomes id -1, slot 1 becomes -2. Dynamic ids are thus always negative, which is how
  // CRYPTO_lock tells them from numbered locks, and 0 stays free to mean failure.
  return -(slot + 1);
}

// Drops the creator's reference. If another thread is inside the lock callback at that moment, the
// entry lives on until that thread's release_dynlock. Without a destroy callback nothing happens
// and the entry stays in the table.
extern "C" OV_API void CRYPTO_destroy_dynlockid(int i) {
  if (dynlock_destroy_callback == nullptr) return;
  release_dynlock(i);
}

// A non-null result carries a new reference that must be dropped again: CRYPTO_lock does so
// through release_dynlock, an outside caller through CRYPTO_destroy_dynlockid.
extern "C" OV_API CRYPTO_dynlock_value* CRYPTO_get_dynlock_value(int i) {
  const int slot = -i - 1;
  ov::WriteLock lock(CRYPTO_LOCK_DYNLOCK);
  if (dyn_locks == nullptr || slot < 0 || slot >= sk_num(dyn_locks)) return nullptr;
  auto* entry = static_cast<DynLock*>(sk_value(dyn_locks, slot));
  if (entry == nullptr) return nullptr;
  entry->references++;
  return entry->data;
}

extern "C" OV_API void CRYPTO_set_dynlock_create_callback(CRYPTO_dynlock_create_cb* func) {
  dynlock_create_callback = func;
}
extern "C" OV_API void CRYPTO_set_dynlock_lock_callback(CRYPTO_dynlock_lock_cb* func) {
  dynlock_lock_callback = func;
}
extern "C" OV_API void CRYPTO_set_dynlock_destroy_callback(CRYPTO_dynlock_destroy_cb* func) {
  dynlock_destroy_callback = func;
}
extern "C" OV_API CRYPTO_dynlock_create_cb* CRYPTO_get_dynlock_create_callback(void) {
  return dynlock_create_callback;
}
extern "C" OV_API CRYPTO_dynlock_lock_cb* CRYPTO_get_dynlock_lock_callback(void) {
  return dynlock_lock_callback;
}
extern "C" OV_API CRYPTO_dynlock_destroy_cb* CRYPTO_get_dynlock_destroy_callback(void) {
  return dynlock_destroy_callback;
}

extern "C" OV_API void CRYPTO_set_locking_callback(CRYPTO_locking_cb* func) {
  locking_callback = func;
}
extern "C" OV_API CRYPTO_locking_cb* CRYPTO_get_locking_callback(void) { return locking_callback; }
extern "C" OV_API void CRYPTO_set_add_lock_callback(CRYPTO_add_lock_cb* func) {
  add_lock_callback = func;
}
extern "C" OV_API CRYPTO_add_lock_cb* CRYPTO_get_add_lock_callback(void) {
  return add_lock_callback;
}
extern "C" OV_API void CRYPTO_set_id_callback(CRYPTO_id_cb* func) { id_callback = func; }
extern "C" OV_API CRYPTO_id_cb* CRYPTO_get_id_callback(void) { return id_callback; }

extern "C" OV_API unsigned long CRYPTO_thread_id(void) {
  if (id_callback != nullptr) return id_callback();
  return ov::platform::current_thread_id();
}

// Numbered locks go straight to the application's callback and never touch the dynamic table, so
// the table's own lock can be taken while handling a dynamic one.
extern "C" OV_API void CRYPTO_lock(int mode, int type, const char* file, int line) {
  if (type >= 0) {
    if (locking_callback != nullptr) locking_callback(mode, type, file, line);
    return;
  }
  if (dynlock_lock_callback == nullptr) return;
  CRYPTO_dynlock_value* pointer = CRYPTO_get_dynlock_value(type);
  OV_CHECK(pointer != NULL);
  // The reference taken above keeps data alive during the callback only. It is dropped after each
  // call, not kept from lock to unlock, so an id must be unlocked before its creator destroys it.
  dynlock_lock_callback(mode, pointer, file, line);
  release_dynlock(type);
}

extern "C" OV_API int CRYPTO_add_lock(int* pointer, int amount, int type, const char* file,
                                      int line) {
  // An installed callback replaces the whole operation, locking included, and must itself return
  // the new value.
  if (add_lock_callback != nullptr) return add_lock_callback(pointer, amount, type, file, line);
  CRYPTO_lock(CRYPTO_LOCK | CRYPTO_WRITE, type, file, line);
  // The sum is kept in a local because *pointer may change as soon as the lock is released. With
  // *pointer at 2 and amount -1 the caller gets 1, whatever others do next.
  const int ret = *pointer + amount;
  *pointer = ret;
  CRYPTO_lock(CRYPTO_UNLOCK | CRYPTO_WRITE, type, file, line);
  return ret;
}

// Processor capabilities.

extern "C" void ORVANE_cpuid_setup(void) {
  // Later calls return early, so a capability word changed through ORVANE_ia32cap_loc is not
  // overwritten by a repeated setup.
  if (cpuid_done) return;
  cpuid_done = true;
  ia32cap_word = ov::platform::capability_word();
}

// The only code that runs at load time; it allocates nothing.
__attribute__((constructor)) static void ov_cryptlib_load(void) { ORVANE_cpuid_setup(); }

// Hands out the address of the live word, not a copy: a write through it changes what later
// readers see.
extern "C" OV_API uint32_t* ORVANE_ia32cap_loc(void) { return &ia32cap_word; }

// Fatal path.

extern "C" FILE* ORVANE_stderr(void) { return stderr; }

extern "C" int ORVANE_isservice(void) { return 0; }  // no service manager session here

extern "C" void ORVANE_showfatal(const char* format, ...) {
  // Without a usable standard error there is nowhere to report to; the caller aborts anyway.
  if (!ov::platform::has_stderr()) return;
  va_list ap;
  va_start(ap, format);
  std::vfprintf(stderr, format, ap);
  va_end(ap);
  std::fflush(stderr);
}

// Does not return: std::abort ends the process without running atexit handlers or static
// destructors, which is why ORVANE_showfatal flushes its message first.
extern "C" OV_API void OrvaneDie(const char* file, int line, const char* assertion) {
  ORVANE_showfatal("%s(%d): Orvane internal error, assertion failed: %s\n", file, line, assertion);
  std::abort();
}
