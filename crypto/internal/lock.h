// crypto/internal/lock.h: one numbered lock held for a scope, taken through the application's
// locking callback (a no-op without one). The callback sees the file and line of the code that
// declares the guard, as it would with CRYPTO_w_lock there.
#pragma once

#include <orvane/crypto.h>

namespace ov {

// Mode is CRYPTO_READ or CRYPTO_WRITE.
template <int Mode>
class ScopedLock {
 public:
  explicit ScopedLock(int type, const char* file = __builtin_FILE(), int line = __builtin_LINE())
      : ScopedLock(type, true, file, line) {}

  // For code that may run with the lock already held by its own caller: takes it only when
  // held is false, and then releases it at the end of the scope.
  static ScopedLock unless(bool held, int type, const char* file = __builtin_FILE(),
                           int line = __builtin_LINE()) {
    return ScopedLock(type, !held, file, line);
  }

  ~ScopedLock() {
    if (held_) CRYPTO_lock(CRYPTO_UNLOCK | Mode, type_, file_, line_);
  }
  ScopedLock(const ScopedLock&) = delete;
  ScopedLock& operator=(const ScopedLock&) = delete;

  // Releases the lock before the end of the scope: before a callback that may take it again,
  // or before work that must not run under it. relock() takes it back.
  void unlock() {
    if (!held_) return;
    held_ = false;
    CRYPTO_lock(CRYPTO_UNLOCK | Mode, type_, file_, line_);
  }
  void relock() {
    if (held_) return;
    CRYPTO_lock(CRYPTO_LOCK | Mode, type_, file_, line_);
    held_ = true;
  }

 private:
  ScopedLock(int type, bool take, const char* file, int line)
      : type_(type), file_(file), line_(line), held_(take) {
    if (held_) CRYPTO_lock(CRYPTO_LOCK | Mode, type_, file_, line_);
  }

  int type_;
  const char* file_;
  int line_;
  bool held_;
};

using WriteLock = ScopedLock<CRYPTO_WRITE>;
using ReadLock = ScopedLock<CRYPTO_READ>;

}  // namespace ov
