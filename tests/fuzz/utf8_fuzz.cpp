// tests/fuzz/utf8_fuzz.cpp: UTF8_getc and UTF8_putc. Arbitrary bytes are decoded one sequence
// at a time: every accepted sequence is the shortest form of its value, so UTF8_putc writes the
// same bytes back, and its measuring call agrees. Then each 4-byte group of the input is taken
// as a value and must encode and decode back to itself.
#include <cstdint>
#include <cstdlib>
#include <cstring>

#include <orvane/asn1.h>

namespace {

void decode_all(const uint8_t* data, size_t size) {
  size_t pos = 0;
  while (pos < size) {
    const int left = static_cast<int>(size - pos);
    unsigned long v = 0;
    const int n = UTF8_getc(data + pos, left, &v);
    if (n < -4 || n == 0 || n > 6 || n > left) abort();
    if (n < 0) {
      ++pos;
      continue;
    }
    unsigned char out[6];
    if (UTF8_putc(nullptr, 0, v) != n || UTF8_putc(out, n, v) != n) abort();
    if (std::memcmp(out, data + pos, static_cast<size_t>(n)) != 0) abort();
    if (n > 1 && UTF8_putc(out, n - 1, v) != -1) abort();  // too small a buffer
    pos += static_cast<size_t>(n);
  }
}

void encode_values(const uint8_t* data, size_t size) {
  for (size_t i = 0; i + 4 <= size; i += 4) {
    const unsigned long v = (static_cast<unsigned long>(data[i] & 0x7f) << 24) |
                            (static_cast<unsigned long>(data[i + 1]) << 16) |
                            (static_cast<unsigned long>(data[i + 2]) << 8) | data[i + 3];
    // Spread over every length: the first byte's top bits shift the value down.
    const unsigned long value = v >> ((data[i] >> 4) & 7) * 4;
    const int n = UTF8_putc(nullptr, 0, value);
    if (n < 1 || n > 6) abort();
    unsigned char out[8];
    if (UTF8_putc(out, static_cast<int>(sizeof out), value) != n) abort();
    unsigned long back = 0;
    if (UTF8_getc(out, n, &back) != n || back != value) abort();
    if (n > 1 && UTF8_getc(out, n - 1, &back) != -1) abort();  // cut off
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  decode_all(data, size);
  encode_values(data, size);
  return 0;
}
