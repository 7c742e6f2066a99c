// tests/support/pthread_locks.cpp: the callbacks installed by PthreadLocks.
#include "tests/support/pthread_locks.h"

#include <pthread.h>

#include <cstdlib>

#include <orvane/crypto.h>

namespace ov::test {
namespace {

// Static locks and the first application locks that tests register (numbers from 40 up).
constexpr int kLocks = 128;
// The library's lock number is the index into this array. The entries are usable only between the
// constructor and destructor of PthreadLocks.
pthread_rwlock_t g_locks[kLocks];

void locking(int mode, int type, const char*, int) {
  if (type < 0 || type >= kLocks) std::abort();  // dynamic locks never come here
  pthread_rwlock_t* l = &g_locks[type];
  // Unlock is tested first because an unlocking call also carries the read or write flag; with
  // READ tested first, a release would take the lock again.
  if (mode & CRYPTO_UNLOCK) {
    pthread_rwlock_unlock(l);
  } else if (mode & CRYPTO_READ) {
    pthread_rwlock_rdlock(l);
  } else {
    pthread_rwlock_wrlock(l);
  }
}

unsigned long thread_id() { return static_cast<unsigned long>(pthread_self()); }

// Stands behind the library's opaque dynamic lock pointer: dyn_create allocates it, and the other
// two callbacks cast back to this type.
struct DynLock {
  pthread_mutex_t m;
};

CRYPTO_dynlock_value* dyn_create(const char*, int) {
  auto* v = new DynLock;
  pthread_mutex_init(&v->m, nullptr);
  return reinterpret_cast<CRYPTO_dynlock_value*>(v);
}

void dyn_lock(int mode, CRYPTO_dynlock_value* l, const char*, int) {
  auto* v = reinterpret_cast<DynLock*>(l);
  // The read flag is ignored, since a mutex admits one holder at a time.
  if (mode & CRYPTO_LOCK) {
    pthread_mutex_lock(&v->m);
  } else {
    pthread_mutex_unlock(&v->m);
  }
}

void dyn_destroy(CRYPTO_dynlock_value* l, const char*, int) {
  auto* v = reinterpret_cast<DynLock*>(l);
  pthread_mutex_destroy(&v->m);
  delete v;
}

}  // namespace

PthreadLocks::PthreadLocks() {
  // The locks are initialised before the callbacks that use them are installed.
  for (auto& l : g_locks) pthread_rwlock_init(&l, nullptr);
  CRYPTO_set_id_callback(thread_id);
  CRYPTO_set_locking_callback(locking);
  CRYPTO_set_dynlock_create_callback(dyn_create);
  CRYPTO_set_dynlock_lock_callback(dyn_lock);
  CRYPTO_set_dynlock_destroy_callback(dyn_destroy);
}

PthreadLocks::~PthreadLocks() {
  // The callbacks go first, so that the library no longer reaches a lock once it is destroyed.
  CRYPTO_set_locking_callback(nullptr);
  CRYPTO_set_id_callback(nullptr);
  CRYPTO_set_dynlock_create_callback(nullptr);
  CRYPTO_set_dynlock_lock_callback(nullptr);
  CRYPTO_set_dynlock_destroy_callback(nullptr);
  for (auto& l : g_locks) pthread_rwlock_destroy(&l);
}

}  // namespace ov::test
