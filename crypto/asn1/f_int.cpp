// crypto/asn1/f_int.cpp: hexadecimal text of INTEGER, ENUMERATED and string values in both
// directions. Output breaks the line with a backslash after every 35 bytes; input reads such
// lines back through the caller's line buffer, a trailing backslash announcing another line.
// SPDX-License-Identifier: Apache-2.0
#include <cstring>

#include <orvane/bio.h>

#include "crypto/asn1/asn1_local.h"
#include "crypto/internal/hex.h"

namespace {

// Turns value bytes into uppercase hex pairs and back. write_hex serves the three i2a functions
// and read_hex the three a2i functions, with HexKind and ReadKind selecting the differences. A
// read collects the decoded bytes of all lines in a ByteSink and stores them in the target only
// after the last line has parsed, so a malformed line leaves the target as it was.
constexpr int kBytesPerLine = 35;

enum class HexKind { kInteger, kEnumerated, kString };

// The characters written, or -1 on a write failure.
int write_hex(BIO* bp, const ASN1_STRING* a, HexKind kind) {
  constexpr char kHex[] = "0123456789ABCDEF";
  int n = 0;
  if (kind == HexKind::kInteger && (a->type & V_ASN1_NEG)) {
    if (BIO_write(bp, "-", 1) != 1) return -1;
    n = 1;
  }
  // Null data counts as empty whatever length says, and an empty value still prints digits.
  const int len = a->data != nullptr ? a->length : 0;
  if (len <= 0) {
    const char* zero = kind == HexKind::kString ? "0" : "00";
    const auto zlen = static_cast<int>(std::strlen(zero));
    if (BIO_write(bp, zero, zlen) != zlen) return -1;
    return n + zlen;
  }
  for (int i = 0; i < len; ++i) {
    // The break comes before bytes 35, 70 and so on, so a value of exactly 35 bytes ends without a
    // backslash that would make read_hex expect another line. For 36 bytes the count is 72 digits
    // plus 2, or 74.
    if (i != 0 && i % kBytesPerLine == 0) {
      if (BIO_write(bp, "\\\n", 2) != 2) return -1;
      n += 2;
    }
    const char pair[2] = {kHex[a->data[i] >> 4], kHex[a->data[i] & 0xf]};
    if (BIO_write(bp, pair, 2) != 2) return -1;
    n += 2;
  }
  return n;
}

// A growing byte buffer for the value being read.
class ByteSink {
 public:
  ~ByteSink() { OV_FREE(data_); }
  // Appends n / 2 bytes. The caller must pass an even n and only hex digits, since neither is
  // checked here.
  bool append_hex(const char* digits, int n) {
    const int bytes = n / 2;
    if (len_ + bytes > cap_) {
      int cap = cap_ > 0 ? cap_ : 64;
      while (cap < len_ + bytes) {
        // Capacities are 64 times a power of two, so this stops the doubling at 2^30, before int
        // overflows. Going from 60 to 95 bytes takes 64 to 128.
        if (cap > (1 << 29)) return false;
        cap *= 2;
      }
      auto* p = static_cast<unsigned char*>(OV_REALLOC(data_, cap));
      // data_ still holds the old block here, which the destructor frees.
      if (p == nullptr) return false;
      data_ = p;
      cap_ = cap;
    }
    for (int i = 0; i < bytes; ++i) {
      const int hi = ov::hex_value(digits[2 * i]);
      const int lo = ov::hex_value(digits[2 * i + 1]);
      data_[len_ + i] = static_cast<unsigned char>(hi << 4 | lo);
    }
    len_ += bytes;
    return true;
  }
  bool store(ASN1_STRING* s) const { return ASN1_STRING_set(s, data_, len_) != 0; }

 private:
  unsigned char* data_ = nullptr;
  int len_ = 0;
  int cap_ = 0;
};

struct ReadKind {
  int func;
  bool skip_leading_zero;  // INTEGER and ENUMERATED drop a "00" that starts the first line
};

int read_hex(BIO* bp, ASN1_STRING* bs, char* buf, int size, const ReadKind& k) {
  if (bp == nullptr || bs == nullptr || buf == nullptr || size < 2) {
    ERR_put_error(ERR_LIB_ASN1, k.func, ASN1_R_SHORT_LINE, __FILE__, __LINE__);
    return 0;
  }
  ByteSink value;
  bool first = true;
  for (;;) {
    // Reading back a full output line takes a size of 73: 70 digits, backslash, newline and
    // terminator.
    int n = BIO_gets(bp, buf, size);
    // The newline goes first so that a carriage return before it becomes the last character; the
    // backslash test below needs both gone.
    if (n > 0 && buf[n - 1] == '\n') buf[--n] = '\0';
    if (n > 0 && buf[n - 1] == '\r') buf[--n] = '\0';
    if (n < 1) {
      ERR_put_error(ERR_LIB_ASN1, k.func, ASN1_R_SHORT_LINE, __FILE__, __LINE__);
      return 0;
    }
    const bool again = buf[n - 1] == '\\';
    int digits = 0;
    while (digits < n && ov::hex_value(buf[digits]) >= 0) ++digits;
    if (digits < 2) {
      ERR_put_error(ERR_LIB_ASN1, k.func, ASN1_R_SHORT_LINE, __FILE__, __LINE__);
      return 0;
    }
    const char* p = buf;
    // "0080" gives the single byte 80, and "00" alone gives an empty value, which write_hex prints
    // as "00" again for a number.
    if (first && k.skip_leading_zero && p[0] == '0' && p[1] == '0') {
      p += 2;
      digits -= 2;
    }
    first = false;
    // A byte cannot span two lines, so each line needs an even count.
    if (digits % 2 != 0) {
      ERR_put_error(ERR_LIB_ASN1, k.func, ASN1_R_ODD_NUMBER_OF_CHARS, __FILE__, __LINE__);
      return 0;
    }
    if (!value.append_hex(p, digits)) {
      ERR_put_error(ERR_LIB_ASN1, k.func, ERR_R_MALLOC_FAILURE, __FILE__, __LINE__);
      return 0;
    }
    if (!again) break;
  }
  if (!value.store(bs)) {
    ERR_put_error(ERR_LIB_ASN1, k.func, ERR_R_MALLOC_FAILURE, __FILE__, __LINE__);
    return 0;
  }
  return 1;
}

}  // namespace

extern "C" OV_API int i2a_ASN1_INTEGER(BIO* bp, const ASN1_INTEGER* a) {
  return a == nullptr ? 0 : write_hex(bp, a, HexKind::kInteger);
}

extern "C" OV_API int i2a_ASN1_ENUMERATED(BIO* bp, const ASN1_ENUMERATED* a) {
  return a == nullptr ? 0 : write_hex(bp, a, HexKind::kEnumerated);
}

extern "C" OV_API int i2a_ASN1_STRING(BIO* bp, const ASN1_STRING* a, int /*type*/) {
  return a == nullptr ? 0 : write_hex(bp, a, HexKind::kString);
}

extern "C" OV_API int a2i_ASN1_INTEGER(BIO* bp, ASN1_INTEGER* bs, char* buf, int size) {
  if (!read_hex(bp, bs, buf, size, {ASN1_F_A2I_ASN1_INTEGER, true})) return 0;
  // Set only on success; the plain type also carries no V_ASN1_NEG flag.
  bs->type = V_ASN1_INTEGER;
  return 1;
}

extern "C" OV_API int a2i_ASN1_ENUMERATED(BIO* bp, ASN1_ENUMERATED* bs, char* buf, int size) {
  if (!read_hex(bp, bs, buf, size, {ASN1_F_A2I_ASN1_ENUMERATED, true})) return 0;
  bs->type = V_ASN1_ENUMERATED;
  return 1;
}

// A leading "00" is kept as data, and bs->type is not assigned here.
extern "C" OV_API int a2i_ASN1_STRING(BIO* bp, ASN1_STRING* bs, char* buf, int size) {
  return read_hex(bp, bs, buf, size, {ASN1_F_A2I_ASN1_STRING, false});
}
