// crypto/internal/ct_declassify.h: marks a value computed from secrets as public once it is
// meant to be released (the blinded result of a private-key operation), so that the valgrind
// constant-time tests, which mark key material undefined, check only the secret-dependent part.
// Outside valgrind the client request is a few register moves and does nothing.
#pragma once

#include <cstddef>

#if defined(__has_include)
#if __has_include(<valgrind/memcheck.h>)
#include <valgrind/memcheck.h>
#define OV_HAVE_VALGRIND_REQUESTS 1
#endif
#endif

namespace ov::ct {

inline void declassify(const void* p, size_t n) {
#ifdef OV_HAVE_VALGRIND_REQUESTS
  (void)VALGRIND_MAKE_MEM_DEFINED(p, n);
#else
  (void)p;
  (void)n;
#endif
}

}  // namespace ov::ct
