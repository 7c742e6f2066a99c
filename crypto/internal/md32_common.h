// crypto/internal/md32_common.h: the update and final steps shared by the 64-byte-block hashes
// (MD4, MD5, RIPEMD-160, SHA-0, SHA-1, SHA-224/256). Each algorithm supplies a traits record:
//   using Ctx;                       state record with Nl, Nh, data[16], num
//   static constexpr bool kBigEndian; byte order of words and of the length field
//   static void host_block(Ctx*, const uint32_t* words, size_t n);  reads packed words
//   static void data_block(Ctx*, const uint8_t* bytes, size_t n);   reads message bytes
// Whole blocks are compressed straight from the caller's memory; only partial blocks are
// buffered, packed into words as they arrive so that host_block needs no byte shuffling.
// SPDX-License-Identifier: Apache-2.0
#pragma once

#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstring>

#include "crypto/internal/bytes.h"

namespace ov::md32 {

// Swaps words [first, last] between their packed value and their message-byte layout when the
// algorithm's word order differs from the host's (an involution, so it serves both ways).
template <bool kBigEndian>
inline void flip_words(uint32_t* w, size_t first, size_t last) {
  constexpr bool kSame = (std::endian::native == std::endian::big) == kBigEndian;
  if constexpr (!kSame) {
    for (size_t i = first; i <= last; ++i) w[i] = __builtin_bswap32(w[i]);
  }
}

// The sixteen message words of the block at p, for a compression routine: kWords reads packed
// words (the block buffer, already in host order), otherwise message bytes in the algorithm's
// word order.
template <bool kBigEndian, bool kWords>
inline void load_block(uint32_t X[16], const uint8_t* p) {
  for (int i = 0; i < 16; ++i) {
    if constexpr (kWords) {
      std::memcpy(&X[i], p + 4 * i, 4);
    } else {
      X[i] = bytes::load32<kBigEndian>(p + 4 * i);
    }
  }
}

// Writes n bytes into the block buffer at byte position pos (pos + n <= 64), keeping the
// touched words packed. Whole words (the common case: a MAC or digest appended to a block)
// are loaded straight into place.
template <bool kBigEndian>
inline void pack(uint32_t* words, size_t pos, const uint8_t* in, size_t n) {
  if (n == 0) return;
  if (((pos | n) & 3) == 0) {
    for (size_t i = 0; i < n / 4; ++i) words[pos / 4 + i] = bytes::load32<kBigEndian>(in + 4 * i);
    return;
  }
  const size_t first = pos / 4, last = (pos + n - 1) / 4;
  flip_words<kBigEndian>(words, first, last);
  std::memcpy(reinterpret_cast<uint8_t*>(words) + pos, in, n);
  flip_words<kBigEndian>(words, first, last);
}

template <typename T>
inline int update(typename T::Ctx* c, const void* data_, size_t len) {
  if (len == 0) return 1;
  const auto* data = static_cast<const uint8_t*>(data_);
  const uint32_t l = c->Nl + (static_cast<uint32_t>(len) << 3);
  if (l < c->Nl) c->Nh += 1;  // the low word wrapped
  c->Nh += static_cast<uint32_t>(len >> 29);
  c->Nl = l;

  // Masked so that a corrupted count can never address outside the buffer.
  size_t n = c->num & 63;
  if (n != 0) {
    if (n + len < 64) {
      pack<T::kBigEndian>(c->data, n, data, len);
      c->num = static_cast<uint32_t>(n + len);
      return 1;
    }
    const size_t take = 64 - n;
    pack<T::kBigEndian>(c->data, n, data, take);
    T::host_block(c, c->data, 1);
    data += take;
    len -= take;
    c->num = 0;
  }
  if (len >= 64) {
    const size_t blocks = len / 64;
    T::data_block(c, data, blocks);
    data += blocks * 64;
    len -= blocks * 64;
  }
  if (len != 0) pack<T::kBigEndian>(c->data, 0, data, len);
  c->num = static_cast<uint32_t>(len);
  return 1;
}

// Pads the pending bytes, appends the 64-bit bit count and runs the last compression(s). The
// padding is written into the packed words directly, so the buffer is never byte-swapped and
// host_block compresses it as it stands.
template <typename T>
inline void finish(typename T::Ctx* c) {
  // The block is written as four 16-byte pieces, one store each: the compression reads it in
  // 16-byte loads right away, and a load that spans several smaller stores waits for all of
  // them to reach the cache instead of taking its bytes from the store in flight.
  typedef uint32_t Words4 __attribute__((vector_size(16)));
  const size_t n = c->num & 63;
  uint32_t* w = c->data;
  // Byte n of the block is the 0x80 marker; the bytes after it in its word are cleared.
  const size_t i = n / 4, j = n % 4;
  uint32_t marked;
  if constexpr (T::kBigEndian) {
    const uint32_t keep = j == 0 ? 0 : ~uint32_t{0} << (32 - 8 * j);
    marked = (w[i] & keep) | (0x80u << (24 - 8 * j));
  } else {
    const uint32_t keep = (uint32_t{1} << (8 * j)) - 1;
    marked = (w[i] & keep) | (0x80u << (8 * j));
  }
  const Words4 zero = {};
  const Words4 length = T::kBigEndian ? Words4{0, 0, c->Nh, c->Nl} : Words4{0, 0, c->Nl, c->Nh};
  auto put = [w](size_t q, Words4 v) { std::memcpy(w + 4 * q, &v, 16); };
  // The piece holding the marker: message words before it, zeros after it.
  const size_t q = i / 4;
  Words4 piece;
  std::memcpy(&piece, w + 4 * q, 16);
  Words4 lane = {0, 1, 2, 3};
  lane += static_cast<uint32_t>(4 * q);
  const Words4 before = reinterpret_cast<Words4>(lane < static_cast<uint32_t>(i));
  const Words4 at = reinterpret_cast<Words4>(lane == static_cast<uint32_t>(i));
  piece = (piece & before) | (at & marked);
  if (n + 1 > 56) {
    put(3, piece);  // the marker is in words 14 or 15: the count needs a block of its own
    T::host_block(c, w, 1);
    put(0, zero);
    put(1, zero);
    put(2, zero);
    put(3, length);
  } else {
    if (q == 3) {
      put(3, piece | length);
    } else {
      put(q, piece);
      for (size_t k = q + 1; k < 3; ++k) put(k, zero);
      put(3, length);
    }
  }
  T::host_block(c, w, 1);
  c->num = 0;
}

}  // namespace ov::md32
