// crypto/internal/bytes.h: the one set of loads and stores of 16-, 32- and 64-bit words in
// big- and little-endian byte order, at any alignment. Stores take the destination first, as
// memcpy does. Each compiles to one load or store, with a byte swap where the order differs.
#pragma once

#include <bit>
#include <cstdint>
#include <cstring>

namespace ov::bytes {

namespace detail {
inline uint16_t swap(uint16_t v) { return __builtin_bswap16(v); }
inline uint32_t swap(uint32_t v) { return __builtin_bswap32(v); }
inline uint64_t swap(uint64_t v) { return __builtin_bswap64(v); }

template <class T, std::endian kOrder>
inline T load(const uint8_t* p) {
  T v;
  std::memcpy(&v, p, sizeof(v));
  if constexpr (std::endian::native != kOrder) v = swap(v);
  return v;
}

template <class T, std::endian kOrder>
inline void store(uint8_t* p, T v) {
  if constexpr (std::endian::native != kOrder) v = swap(v);
  std::memcpy(p, &v, sizeof(v));
}
}  // namespace detail

inline uint16_t load_be16(const uint8_t* p) { return detail::load<uint16_t, std::endian::big>(p); }
inline uint32_t load_be32(const uint8_t* p) { return detail::load<uint32_t, std::endian::big>(p); }
inline uint64_t load_be64(const uint8_t* p) { return detail::load<uint64_t, std::endian::big>(p); }
inline uint16_t load_le16(const uint8_t* p) {
  return detail::load<uint16_t, std::endian::little>(p);
}
inline uint32_t load_le32(const uint8_t* p) {
  return detail::load<uint32_t, std::endian::little>(p);
}
inline uint64_t load_le64(const uint8_t* p) {
  return detail::load<uint64_t, std::endian::little>(p);
}

inline void store_be16(uint8_t* p, uint16_t v) { detail::store<uint16_t, std::endian::big>(p, v); }
inline void store_be32(uint8_t* p, uint32_t v) { detail::store<uint32_t, std::endian::big>(p, v); }
inline void store_be64(uint8_t* p, uint64_t v) { detail::store<uint64_t, std::endian::big>(p, v); }
inline void store_le16(uint8_t* p, uint16_t v) {
  detail::store<uint16_t, std::endian::little>(p, v);
}
inline void store_le32(uint8_t* p, uint32_t v) {
  detail::store<uint32_t, std::endian::little>(p, v);
}
inline void store_le64(uint8_t* p, uint64_t v) {
  detail::store<uint64_t, std::endian::little>(p, v);
}

// The word of the given byte order at p: for code templated on an algorithm's word order.
template <bool kBigEndian>
inline uint32_t load32(const uint8_t* p) {
  return kBigEndian ? load_be32(p) : load_le32(p);
}
template <bool kBigEndian>
inline void store32(uint8_t* p, uint32_t v) {
  if constexpr (kBigEndian) {
    store_be32(p, v);
  } else {
    store_le32(p, v);
  }
}

}  // namespace ov::bytes
