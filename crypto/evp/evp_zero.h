// crypto/evp/evp_zero.h: zero-fills the records and state blocks the EVP layer clears on every
// message. Inline 16-byte stores, the last one overlapping, cost a fraction of a library memset
// (or a `rep stos`, which has a long start-up on some processors) at these sizes, which matters
// for short messages, per-message cipher contexts and per-record MACs.
#pragma once

#include <cstddef>
#include <cstring>

namespace ov::evp {

inline void zero_block(void* p, size_t n) {
  typedef unsigned char Chunk __attribute__((vector_size(16), aligned(1)));
  auto* b = static_cast<unsigned char*>(p);
  if (n < 16) {
    std::memset(b, 0, n);
    return;
  }
  Chunk zero = {};
#if defined(__SSE2__)
  // Hidden from the optimiser, which would otherwise turn the loop back into a memset.
  __asm__("" : "+x"(zero));
#endif
  for (size_t i = 0; i + 16 <= n; i += 16) *reinterpret_cast<Chunk*>(b + i) = zero;
  *reinterpret_cast<Chunk*>(b + n - 16) = zero;
}

}  // namespace ov::evp
