// crypto/rand/rand_egd.cpp: the entropy-gathering-daemon interface. This build talks to no
// daemon (the system poll reads the kernel's generator directly): every call reports -1.
// SPDX-License-Identifier: Apache-2.0
#include <orvane/rand.h>

extern "C" OV_API int RAND_query_egd_bytes(const char* path, unsigned char* buf, int bytes) {
  return -1;
}
extern "C" OV_API int RAND_egd_bytes(const char* path, int bytes) { return -1; }
extern "C" OV_API int RAND_egd(const char* path) { return -1; }
