// tests/harness/ct_leaky.cpp: the leaky functions of ct_leaky.h, in a translation unit of their
// own built at -O2. They are noinline and write through volatile sinks, so the optimiser can
// neither drop the secret-dependent branch or load nor turn the branch into a conditional move.
#include "tests/harness/ct_leaky.h"

namespace ov::test::leaky {
namespace {

// Both volatile: a table that is never written could otherwise be folded to its zeros.
volatile uint32_t g_sink;
volatile uint8_t g_table[256];

}  // namespace

__attribute__((noinline)) void branch_on_secret(const uint8_t* secret, size_t n) {
  for (size_t i = 0; i < n; ++i) {
    if (secret[i] & 0x80) g_sink = g_sink + 1;  // a conditional store: a real jump
  }
}

__attribute__((noinline)) void index_by_secret(const uint8_t* secret, size_t n) {
  for (size_t i = 0; i < n; ++i) g_sink = g_table[secret[i]];
}

__attribute__((noinline)) void select_by_secret(const uint8_t* secret, size_t n) {
  uint32_t acc = 0;
  for (size_t i = 0; i < n; ++i) {
    const uint32_t mask = 0u - static_cast<uint32_t>(secret[i] >> 7);
    acc += (0x1234u & mask) | (0x5678u & ~mask);
  }
  g_sink = acc;
}

}  // namespace ov::test::leaky
