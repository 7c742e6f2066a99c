// crypto/internal/lock.h: one numbered lock held for a scope, taken through the application's
// locking callback (a no-op without one).
#pragma once

#include <orvane/crypto.h>

namespace ov {

class WriteLock {
 public:
  explicit WriteLock(int type) : type_(type) {
    CRYPTO_lock(CRYPTO_LOCK | CRYPTO_WRITE, type_, __FILE__, __LINE__);
  }
  ~WriteLock() { CRYPTO_lock(CRYPTO_UNLOCK | CRYPTO_WRITE, type_, __FILE__, __LINE__); }
  WriteLock(const WriteLock&) = delete;
  WriteLock& operator=(const WriteLock&) = delete;

 private:
  int type_;
};

class ReadLock {
 public:
  explicit ReadLock(int type) : type_(type) {
    CRYPTO_lock(CRYPTO_LOCK | CRYPTO_READ, type_, __FILE__, __LINE__);
  }
  ~ReadLock() { CRYPTO_lock(CRYPTO_UNLOCK | CRYPTO_READ, type_, __FILE__, __LINE__); }
  ReadLock(const ReadLock&) = delete;
  ReadLock& operator=(const ReadLock&) = delete;

 private:
  int type_;
};

}  // namespace ov
