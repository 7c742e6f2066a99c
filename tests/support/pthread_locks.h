// tests/support/pthread_locks.h: real locks for the library's lock callbacks in multi-threaded
// tests. While a PthreadLocks lives, the static and application lock numbers map to pthread
// read-write locks (non-recursive: re-entering a held lock hangs, which tests want to see),
// dynamic locks to pthread mutexes, and thread identity to pthread_self().
#pragma once

namespace ov::test {

class PthreadLocks {
 public:
  // Installs the locking, id and dynamic-lock callbacks.
  PthreadLocks();
  // Removes every callback and destroys the locks; no other thread may still be in the library.
  ~PthreadLocks();
  PthreadLocks(const PthreadLocks&) = delete;
  PthreadLocks& operator=(const PthreadLocks&) = delete;
};

}  // namespace ov::test
