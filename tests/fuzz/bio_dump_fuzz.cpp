// tests/fuzz/bio_dump_fuzz.cpp: the hex dump over arbitrary bytes and indents. The first two
// input bytes give a signed indent; each row handed out must be a bounded, newline-ended line,
// and the rows must account for every byte.
#include <cstdint>
#include <cstdlib>
#include <cstring>

#include <orvane/bio.h>

namespace {

struct Tally {
  size_t total = 0;
};

int check_row(const void* data, size_t len, void* u) {
  const auto* row = static_cast<const char*>(data);
  if (len == 0 || len > 288 || row[len - 1] != '\n') std::abort();
  if (std::memchr(row, '\0', len) != nullptr) std::abort();
  static_cast<Tally*>(u)->total += len;
  return static_cast<int>(len);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 2) return 0;
  const int indent = static_cast<int16_t>(data[0] | (data[1] << 8));
  const auto* bytes = reinterpret_cast<const char*>(data + 2);
  Tally tally;
  const int ret = BIO_dump_indent_cb(check_row, &tally, bytes, static_cast<int>(size - 2), indent);
  if (ret < 0 || static_cast<size_t>(ret) != tally.total) std::abort();
  return 0;
}
