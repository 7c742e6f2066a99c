// crypto/internal/checked.h: checked size arithmetic and (pointer, int) to span conversion.
#pragma once

#include <cstddef>
#include <cstdint>
#include <limits>
#include <optional>
#include <span>
#include <utility>

namespace ov {

template <typename T>
[[nodiscard]] inline bool checked_add(T a, T b, T* out) {
  return !__builtin_add_overflow(a, b, out);
}

template <typename T>
[[nodiscard]] inline bool checked_mul(T a, T b, T* out) {
  return !__builtin_mul_overflow(a, b, out);
}

// Input bytes from a C caller: nullopt for a negative length, or a null pointer with a
// positive length.
inline std::optional<std::span<const uint8_t>> in_bytes(const void* p, long len) {
  if (len < 0 || (p == nullptr && len > 0)) return std::nullopt;
  if (len == 0) return std::span<const uint8_t>{};
  // SAFETY: the caller passes a buffer of at least len bytes, as the C contract says.
  return std::span<const uint8_t>(static_cast<const uint8_t*>(p), static_cast<size_t>(len));
}

inline std::optional<std::span<uint8_t>> out_bytes(void* p, long len) {
  if (len < 0 || (p == nullptr && len > 0)) return std::nullopt;
  if (len == 0) return std::span<uint8_t>{};
  // SAFETY: the caller passes a writable buffer of at least len bytes.
  return std::span<uint8_t>(static_cast<uint8_t*>(p), static_cast<size_t>(len));
}

template <typename To, typename From>
inline std::optional<To> narrow(From v) {
  if (!std::in_range<To>(v)) return std::nullopt;
  return static_cast<To>(v);
}

}  // namespace ov
