// crypto/bio/b_dump.cpp: hex dumps. Each row is "<indent>%04x - " with the offset, the bytes in
// hex (a '-' after the eighth), two blanks and the bytes as text ('.' outside 0x20..0x7E).
// Trailing blanks and NULs are left out and summarised by a final "<SPACES/NULS>" line. Rows
// are built in a fixed buffer and handed to an output step whose results are summed.
// SPDX-License-Identifier: Apache-2.0
#include <algorithm>
#include <climits>
#include <cstddef>
#include <cstdio>
#include <cstring>

#include <orvane/bio.h>

namespace ov::bio {
namespace {

constexpr int kDumpWidth = 16;
constexpr int kMaxIndent = 128;
constexpr size_t kRowSize = 288;

// Bytes per row: 16 up to indent 6, then one less for every 4 more columns of indent. A deep
// indent would reach zero (a division by zero when counting rows): a row keeps at least one byte.
int row_width(int indent) {
  const int w = kDumpWidth - ((indent - std::min(indent, 6) + 3) / 4);
  return std::max(w, 1);
}

// A row under construction; text beyond the buffer is dropped (never reached: the longest row,
// at indent 128, is 142 characters).
class Row {
 public:
  void append(const char* s, size_t n) {
    n = std::min(n, kRowSize - len_);
    std::memcpy(buf_ + len_, s, n);
    len_ += n;
  }
  void append(char c) { append(&c, 1); }
  const char* data() const { return buf_; }
  size_t size() const { return len_; }
  void clear() { len_ = 0; }

 private:
  char buf_[kRowSize];
  size_t len_ = 0;
};

constexpr char kHex[] = "0123456789abcdef";

int write_bio(const void* data, size_t len, void* u) {
  return BIO_write(static_cast<BIO*>(u), data, static_cast<int>(len));
}

// Bytes written, so that the _fp forms add up like the BIO forms.
int write_fp(const void* data, size_t len, void* u) {
  return static_cast<int>(std::fwrite(data, 1, len, static_cast<FILE*>(u)));
}

}  // namespace
}  // namespace ov::bio

extern "C" OV_API int BIO_dump_indent_cb(BIO_dump_output_fn* cb, void* u, const char* s,
                                         int len, int indent) {
  using ov::bio::Row;
  const auto* bytes = reinterpret_cast<const unsigned char*>(s);
  if (bytes == nullptr || len < 0) len = 0;
  indent = std::clamp(indent, 0, ov::bio::kMaxIndent);
  // The result counts every character written, in an int: a dump whose text could pass INT_MAX
  // (about 150 MB of input at the deepest indent) is refused before anything is read or written.
  {
    const long long w = ov::bio::row_width(indent);
    const long long rows = (len + w - 1) / w;
    const long long row_max = indent + 11 + 4 * w + 3;  // "%04x - " grows to 8 digits
    if (rows * row_max + indent + 32 > INT_MAX) return -1;
  }
  int trailing = 0;
  while (len > 0 && (bytes[len - 1] == ' ' || bytes[len - 1] == '\0')) {
    len--;
    trailing++;
  }
  char pad[ov::bio::kMaxIndent + 1];
  std::memset(pad, ' ', static_cast<size_t>(indent));
  pad[indent] = '\0';

  const int width = ov::bio::row_width(indent);
  const int rows = len / width + (len % width != 0 ? 1 : 0);
  int ret = 0;
  Row row;
  char tmp[24];
  for (int i = 0; i < rows; i++) {
    const int start = i * width;
    row.clear();
    row.append(pad, static_cast<size_t>(indent));
    const int n = BIO_snprintf(tmp, sizeof(tmp), "%04x - ", start);
    row.append(tmp, n > 0 ? static_cast<size_t>(n) : 0);
    for (int j = 0; j < width; j++) {
      if (start + j >= len) {
        row.append("   ", 3);
        continue;
      }
      const unsigned char ch = bytes[start + j];
      row.append(ov::bio::kHex[ch >> 4]);
      row.append(ov::bio::kHex[ch & 0x0f]);
      row.append(j == 7 ? '-' : ' ');
    }
    row.append("  ", 2);
    for (int j = 0; j < width && start + j < len; j++) {
      const unsigned char ch = bytes[start + j];
      row.append(ch >= ' ' && ch <= '~' ? static_cast<char>(ch) : '.');
    }
    row.append('\n');
    ret += cb(row.data(), row.size(), u);
  }
  if (trailing > 0) {
    char last[ov::bio::kMaxIndent + 32];
    const int n = BIO_snprintf(last, sizeof(last), "%s%04x - <SPACES/NULS>\n", pad, len + trailing);
    if (n > 0) ret += cb(last, static_cast<size_t>(n), u);
  }
  return ret;
}

extern "C" OV_API int BIO_dump_cb(BIO_dump_output_fn* cb, void* u, const char* s, int len) {
  return BIO_dump_indent_cb(cb, u, s, len, 0);
}

extern "C" OV_API int BIO_dump_indent(BIO* b, const char* bytes, int len, int indent) {
  return BIO_dump_indent_cb(ov::bio::write_bio, b, bytes, len, indent);
}

extern "C" OV_API int BIO_dump(BIO* b, const char* bytes, int len) {
  return BIO_dump_indent_cb(ov::bio::write_bio, b, bytes, len, 0);
}

extern "C" OV_API int BIO_dump_indent_fp(FILE* fp, const char* s, int len, int indent) {
  return BIO_dump_indent_cb(ov::bio::write_fp, fp, s, len, indent);
}

extern "C" OV_API int BIO_dump_fp(FILE* fp, const char* s, int len) {
  return BIO_dump_indent_cb(ov::bio::write_fp, fp, s, len, 0);
}
