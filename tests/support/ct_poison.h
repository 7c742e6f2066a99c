// tests/support/ct_poison.h: marks secret bytes as undefined for valgrind, so that a branch or a
// table index that depends on them is reported. Outside valgrind these are no-ops.
#pragma once

#include <cstddef>
#include <valgrind/memcheck.h>

namespace ov::ct {
inline void poison(const void* p, size_t n) { (void)VALGRIND_MAKE_MEM_UNDEFINED(p, n); }
inline void unpoison(const void* p, size_t n) { (void)VALGRIND_MAKE_MEM_DEFINED(p, n); }
inline bool under_valgrind() { return RUNNING_ON_VALGRIND != 0; }
}  // namespace ov::ct

namespace ov::test {
// Exit code of a constant-time binary run outside valgrind (CTest's SKIP_RETURN_CODE).
inline constexpr int kCtSkippedExit = 77;
}  // namespace ov::test
