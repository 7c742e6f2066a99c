// crypto/internal/lock.h: one numbered lock held for a scope, taken through the application's
// locking callback (a no-op without one). The callback sees the holder's file and line when the
// holder passes them (ex_data names each call site), else this header's.
#pragma once

#include <orvane/crypto.h>

namespace ov {

// Mode is CRYPTO_READ or CRYPTO_WRITE.
template <int Mode>
class ScopedLock {
 public:
  explicit ScopedLock(int type, const char* file = __FILE__, int line = __LINE__)
      : type_(type), file_(file), line_(line) {
    CRYPTO_lock(CRYPTO_LOCK | Mode, type_, file_, line_);
  }
  ~ScopedLock() { CRYPTO_lock(CRYPTO_UNLOCK | Mode, type_, file_, line_); }
  ScopedLock(const ScopedLock&) = delete;
  ScopedLock& operator=(const ScopedLock&) = delete;

 private:
  int type_;
  const char* file_;
  int line_;
};

using WriteLock = ScopedLock<CRYPTO_WRITE>;
using ReadLock = ScopedLock<CRYPTO_READ>;

}  // namespace ov
