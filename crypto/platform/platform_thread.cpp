// crypto/platform/platform_thread.cpp: thread identity for CRYPTO_thread_id's default.
#include <pthread.h>

#include "crypto/platform/platform.h"

namespace ov::platform {

unsigned long current_thread_id() {
  static_assert(sizeof(pthread_t) <= sizeof(unsigned long), "pthread_t must fit the id");
  return static_cast<unsigned long>(pthread_self());
}

}  // namespace ov::platform
