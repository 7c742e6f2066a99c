// crypto/internal/ct.h: constant-time building blocks.
// Masks are all-ones or all-zero words; nothing here branches on or indexes by its inputs.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <type_traits>

namespace ov::ct {

// Stops the compiler from reasoning about a value (and so from turning mask arithmetic back
// into branches).
template <typename T>
inline T barrier(T v) {
  static_assert(std::is_integral_v<T>);
  __asm__("" : "+r"(v));
  return v;
}

template <typename T>
struct Mask {
  static_assert(std::is_unsigned_v<T>);
  T value;  // all ones (true) or all zeros (false)
  constexpr T select(T a, T b) const { return (value & a) | (static_cast<T>(~value) & b); }
  constexpr Mask operator&(Mask o) const { return {static_cast<T>(value & o.value)}; }
  constexpr Mask operator|(Mask o) const { return {static_cast<T>(value | o.value)}; }
  constexpr Mask operator~() const { return {static_cast<T>(~value)}; }
};

// All ones when the top bit of v is set.
template <typename T>
inline Mask<T> msb(T v) {
  return {static_cast<T>(T{0} - (barrier(v) >> (sizeof(T) * 8 - 1)))};
}

template <typename T>
inline Mask<T> is_zero(T v) {
  return msb<T>(static_cast<T>(~v & (v - 1)));
}

template <typename T>
inline Mask<T> eq(T a, T b) {
  return is_zero<T>(static_cast<T>(a ^ b));
}

// a < b, unsigned.
template <typename T>
inline Mask<T> lt(T a, T b) {
  return msb<T>(static_cast<T>(a ^ ((a ^ b) | ((a - b) ^ b))));
}

template <typename T>
inline Mask<T> ge(T a, T b) {
  return ~lt<T>(a, b);
}

template <typename T>
inline T select(Mask<T> m, T a, T b) {
  return m.select(a, b);
}

// Copies src into dst when the mask is set; the memory access pattern is the same either way.
inline void cond_copy(Mask<uint8_t> m, std::span<uint8_t> dst, std::span<const uint8_t> src) {
  const size_t n = dst.size() < src.size() ? dst.size() : src.size();
  for (size_t i = 0; i < n; ++i) dst[i] = m.select(src[i], dst[i]);
}

// Returns true when the two ranges are equal. CT: leaks only the length.
inline bool memeq(const void* a, const void* b, size_t n) {
  const auto* x = static_cast<const volatile uint8_t*>(a);
  const auto* y = static_cast<const volatile uint8_t*>(b);
  uint8_t acc = 0;
  for (size_t i = 0; i < n; ++i) acc |= static_cast<uint8_t>(x[i] ^ y[i]);
  return barrier(acc) == 0;
}

}  // namespace ov::ct
