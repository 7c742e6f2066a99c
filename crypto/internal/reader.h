// crypto/internal/reader.h: the one bounded cursor for wire and DER input.
// Every read either succeeds completely or returns false and leaves the cursor where it was.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>

namespace ov {

class Reader {
 public:
  Reader() = default;
  explicit Reader(std::span<const uint8_t> in) : data_(in) {}

  size_t remaining() const { return data_.size(); }
  bool empty() const { return data_.empty(); }
  std::span<const uint8_t> rest() const { return data_; }
  const uint8_t* position() const { return data_.data(); }

  [[nodiscard]] bool u8(uint8_t* out) { return read_be(1, out); }
  [[nodiscard]] bool u16(uint16_t* out) { return read_be(2, out); }
  [[nodiscard]] bool u24(uint32_t* out) { return read_be(3, out); }
  [[nodiscard]] bool u32(uint32_t* out) { return read_be(4, out); }

  [[nodiscard]] bool bytes(size_t n, std::span<const uint8_t>* out) {
    if (n > data_.size()) return false;
    *out = data_.first(n);
    data_ = data_.subspan(n);
    return true;
  }
  [[nodiscard]] bool skip(size_t n) {
    std::span<const uint8_t> ignored;
    return bytes(n, &ignored);
  }
  // A length-prefixed sub-range; the prefix and the body are consumed together.
  [[nodiscard]] bool u8_prefixed(Reader* sub) { return prefixed<uint8_t>(sub); }
  [[nodiscard]] bool u16_prefixed(Reader* sub) { return prefixed<uint16_t>(sub); }
  [[nodiscard]] bool u24_prefixed(Reader* sub) { return prefixed<uint32_t, 3>(sub); }

 private:
  template <typename T>
  bool read_be(size_t n, T* out) {
    if (n > data_.size()) return false;
    T v = 0;
    for (size_t i = 0; i < n; ++i) v = static_cast<T>((v << 8) | data_[i]);
    *out = v;
    data_ = data_.subspan(n);
    return true;
  }
  template <typename T, size_t N = sizeof(T)>
  bool prefixed(Reader* sub) {
    Reader save = *this;
    T len = 0;
    std::span<const uint8_t> body;
    if (!read_be(N, &len) || !bytes(len, &body)) {
      *this = save;
      return false;
    }
    *sub = Reader(body);
    return true;
  }

  std::span<const uint8_t> data_;
};

}  // namespace ov
