// crypto/bio/b_print.cpp: the library's own formatting engine behind BIO_printf and BIO_snprintf.
// It is deliberately not the C library's printf (which differs between platforms): %e/%g consume
// their argument and print nothing, %f keeps at most 19 integer and 9 fraction digits and rounds
// halves up, '#' gives "0x" for %X too, %c ignores the width, and a null %s prints "<NULL>".
// A state machine over the format: text, then after '%' flags, width, precision, length, conversion.
#include <climits>
#include <cmath>
#include <cstdarg>
#include <cstdint>
#include <cstdio>
#include <cstring>

#include <orvane/bio.h>

#include "crypto/internal/err_put.h"
#include "crypto/internal/mem.h"
#include "crypto/internal/print.h"

namespace ov::print {
namespace {

constexpr int kFlagMinus = 0x01;
constexpr int kFlagPlus = 0x02;
constexpr int kFlagSpace = 0x04;
constexpr int kFlagNum = 0x08;
constexpr int kFlagZero = 0x10;
constexpr int kFlagUp = 0x20;
constexpr int kFlagUnsigned = 0x40;

enum class Length { kNone, kChar, kShort, kLong, kLongLong, kLongDouble, kSize };

constexpr size_t kLocalSize = 2048;  // printf form: texts up to this size need no heap
// The printf form's text and its terminator must fit a block whose size is an int, like the
// caller's buffer of the snprintf form; the length is returned as an int too.
constexpr size_t kMaxText = static_cast<size_t>(INT_MAX) - 1;

// Output sink. Fixed form: a caller's buffer of `cap` bytes; characters beyond it are dropped.
// Growable form: starts in a local buffer, moves to the heap when that fills and then doubles,
// so a long text costs a logarithmic number of reallocations. An allocation failure, or a text
// beyond kMaxText, marks the output failed.
class Out {
 public:
  Out(char* buf, size_t cap, bool growable) : buf_(buf), cap_(cap), growable_(growable) {}
  Out(const Out&) = delete;
  Out& operator=(const Out&) = delete;
  ~Out() {
    if (heap_ != nullptr) OV_FREE(heap_);
  }

  void put(char c) {
    if (len_ >= cap_ && !(growable_ && grow())) return;
    buf_[len_++] = c;
  }
  // Announces the n characters one conversion is about to emit (its width or precision
  // included). The growable form fails at once when they could not be counted, before any
  // memory is spent on them.
  void expect(size_t n) {
    if (growable_ && !failed_ && n > kMaxText - len_) fail_too_long();
  }
  // True when no further character can be stored (fixed form full, or growable form failed).
  bool full() const { return growable_ ? failed_ : len_ >= cap_; }
  bool failed() const { return failed_; }
  bool too_long() const { return too_long_; }
  size_t len() const { return len_; }
  char* data() { return buf_; }

 private:
  void fail_too_long() {
    failed_ = true;
    too_long_ = true;
  }

  bool grow() {
    if (failed_) return false;
    if (len_ >= kMaxText) {
      fail_too_long();
      return false;
    }
    const size_t n = cap_ > kMaxText / 2 ? kMaxText : cap_ * 2;
    auto* p = static_cast<char*>(heap_ == nullptr ? OV_MALLOC(n) : OV_REALLOC(heap_, n));
    if (p == nullptr) {
      failed_ = true;
      return false;
    }
    if (heap_ == nullptr) std::memcpy(p, buf_, len_);
    heap_ = p;
    buf_ = p;
    cap_ = n;
    return true;
  }

  char* buf_;
  size_t cap_;
  size_t len_ = 0;
  bool growable_;
  bool failed_ = false;
  bool too_long_ = false;
  char* heap_ = nullptr;
};

// Emits n copies of c, stopping early once nothing more can be stored (same text, no spinning
// through a huge width).
void pad(Out& out, char c, long n) {
  for (; n > 0 && !out.full(); --n) out.put(c);
}

void fmtstr(Out& out, const char* value, int flags, int min, int max) {
  if (value == nullptr) value = "<NULL>";
  // Only whether the text is shorter than the width matters for the fill, so the length is
  // measured up to the width: a precision-bounded, unterminated argument is never over-read.
  const size_t strln = strnlen(value, min > 0 ? static_cast<size_t>(min) : 0);
  long padlen = static_cast<long>(min) - static_cast<long>(strln);
  if (padlen < 0) padlen = 0;
  // Text and fill together come to the width (the text measured only up to it), cut at max.
  if (padlen > 0) out.expect(static_cast<size_t>(min < max ? min : max));
  if (flags & kFlagMinus) padlen = -padlen;
  long cnt = 0;
  for (; padlen > 0 && cnt < max && !out.full(); --padlen, ++cnt) out.put(' ');
  for (; cnt < max && !out.full() && *value; ++cnt) out.put(*value++);
  for (; padlen < 0 && cnt < max && !out.full(); ++padlen, ++cnt) out.put(' ');
}

void fmtint(Out& out, uint64_t magnitude, bool negative, int base, int min, int max, int flags) {
  char signvalue = 0;
  const char* prefix = "";
  if (max < 0) max = 0;
  if (!(flags & kFlagUnsigned)) {
    if (negative) {
      signvalue = '-';
    } else if (flags & kFlagPlus) {
      signvalue = '+';
    } else if (flags & kFlagSpace) {
      signvalue = ' ';
    }
  }
  if (flags & kFlagNum) {
    if (base == 8) prefix = "0";
    if (base == 16) prefix = "0x";
  }
  const char* digits = (flags & kFlagUp) ? "0123456789ABCDEF" : "0123456789abcdef";
  char convert[26];  // at most 25 digits
  int place = 0;
  do {
    convert[place++] = digits[magnitude % static_cast<unsigned>(base)];
    magnitude /= static_cast<unsigned>(base);
  } while (magnitude != 0 && place < 25);

  long zpadlen = static_cast<long>(max) - place;
  long spadlen = static_cast<long>(min) - (max > place ? max : place) - (signvalue ? 1 : 0) -
                 static_cast<long>(std::strlen(prefix));
  if (zpadlen < 0) zpadlen = 0;
  if (spadlen < 0) spadlen = 0;
  if (flags & kFlagZero) {
    zpadlen = zpadlen > spadlen ? zpadlen : spadlen;
    spadlen = 0;
  }
  out.expect(static_cast<size_t>(spadlen) + (signvalue ? 1 : 0) + std::strlen(prefix) +
             static_cast<size_t>(zpadlen) + static_cast<size_t>(place));
  if (flags & kFlagMinus) spadlen = -spadlen;

  pad(out, ' ', spadlen);
  if (signvalue) out.put(signvalue);
  for (; *prefix; ++prefix) out.put(*prefix);
  pad(out, '0', zpadlen);
  while (place > 0) out.put(convert[--place]);
  pad(out, ' ', -spadlen);
}

// N(v): truncation plus one when the remainder is at least one half.
int64_t roundv(double value) {
  auto intpart = static_cast<int64_t>(value);
  if (value - static_cast<double>(intpart) >= 0.5) intpart++;
  return intpart;
}

void fmtfp(Out& out, double fvalue, int min, int max, int flags) {
  char signvalue = 0;
  if (max < 0) max = 6;
  if (max > 9) max = 9;
  if (fvalue < 0) {
    signvalue = '-';
  } else if (flags & kFlagPlus) {
    signvalue = '+';
  } else if (flags & kFlagSpace) {
    signvalue = ' ';
  }
  double ufvalue = std::fabs(fvalue);
  // The integer part keeps 64 bits (19 digits); magnitudes beyond that (and infinities) print
  // as the largest such value, NaN as 0, instead of converting an out-of-range double.
  int64_t intpart = 0;
  if (std::isnan(ufvalue)) {
    ufvalue = 0;
  } else if (ufvalue >= 9223372036854775808.0) {
    intpart = INT64_MAX;
    ufvalue = 0;
  } else {
    intpart = static_cast<int64_t>(ufvalue);
  }
  double p10 = 1;
  for (int i = 0; i < max; ++i) p10 *= 10;
  const int64_t max10 = roundv(p10);
  int64_t fracpart = ufvalue == 0 ? 0 : roundv(p10 * (ufvalue - static_cast<double>(intpart)));
  if (fracpart >= max10) {
    intpart++;
    fracpart -= max10;
  }

  char iconvert[20];
  int iplace = 0;
  auto iv = static_cast<uint64_t>(intpart);
  do {
    iconvert[iplace++] = static_cast<char>('0' + iv % 10);
    iv /= 10;
  } while (iv != 0 && iplace < 19);

  char fconvert[20];
  int fplace = 0;
  auto fv = static_cast<uint64_t>(fracpart);
  do {
    fconvert[fplace++] = static_cast<char>('0' + fv % 10);
    fv /= 10;
  } while (fplace < max);

  long padlen = static_cast<long>(min) - iplace - max - 1 - (signvalue ? 1 : 0);
  if (padlen < 0) padlen = 0;
  out.expect(static_cast<size_t>(padlen) + (signvalue ? 1 : 0) + static_cast<size_t>(iplace) +
             ((max > 0 || (flags & kFlagNum)) ? 1 + static_cast<size_t>(fplace) : 0));
  if (flags & kFlagMinus) padlen = -padlen;

  if ((flags & kFlagZero) && padlen > 0) {
    if (signvalue) {
      out.put(signvalue);
      signvalue = 0;
    }
    pad(out, '0', padlen);
    padlen = 0;
  }
  pad(out, ' ', padlen);
  if (signvalue) out.put(signvalue);
  while (iplace > 0) out.put(iconvert[--iplace]);
  if (max > 0 || (flags & kFlagNum)) {
    out.put('.');
    while (fplace > 0) out.put(fconvert[--fplace]);
  }
  pad(out, ' ', -padlen);
}

// Accumulates a decimal width or precision, saturating instead of overflowing.
int add_digit(int v, char ch) {
  const int d = ch - '0';
  if (v > (INT_MAX - d) / 10) return INT_MAX;
  return v * 10 + d;
}

bool is_digit(char c) { return c >= '0' && c <= '9'; }

// One step over a width or precision: a digit is added to v, '*' takes v from the arguments.
// True when the field is over ('*' or any other character), so the caller moves to its next
// state; a character other than a digit or '*' is left for that state.
bool field_step(int& v, char& ch, const char*& format, va_list& args) {
  if (is_digit(ch)) {
    v = add_digit(v, ch);
    ch = *format++;
    return false;
  }
  if (ch == '*') {
    v = va_arg(args, int);
    ch = *format++;
  }
  return true;
}

// Reads a signed integer argument of the given length.
int64_t signed_arg(va_list& args, Length len) {
  switch (len) {
    case Length::kChar: return static_cast<signed char>(va_arg(args, int));
    case Length::kShort: return static_cast<short>(va_arg(args, int));
    case Length::kLong: return va_arg(args, long);
    case Length::kLongLong: return va_arg(args, long long);
    case Length::kSize: return va_arg(args, long);  // ssize_t, intmax_t, ptrdiff_t
    case Length::kNone:
    case Length::kLongDouble: return va_arg(args, int);
  }
  return 0;
}

uint64_t unsigned_arg(va_list& args, Length len) {
  switch (len) {
    case Length::kChar: return static_cast<unsigned char>(va_arg(args, unsigned int));
    case Length::kShort: return static_cast<unsigned short>(va_arg(args, unsigned int));
    case Length::kLong: return va_arg(args, unsigned long);
    case Length::kLongLong: return va_arg(args, unsigned long long);
    case Length::kSize: return va_arg(args, size_t);
    case Length::kNone:
    case Length::kLongDouble: return va_arg(args, unsigned int);
  }
  return 0;
}

double double_arg(va_list& args, Length len) {
  // The caller passed a long double for 'L' (its size differs from double on this platform).
  if (len == Length::kLongDouble) return static_cast<double>(va_arg(args, long double));
  return va_arg(args, double);
}

void store_count(va_list& args, Length len, size_t count) {
  switch (len) {
    case Length::kChar: *va_arg(args, signed char*) = static_cast<signed char>(count); return;
    case Length::kShort: *va_arg(args, short*) = static_cast<short>(count); return;
    case Length::kLong: *va_arg(args, long*) = static_cast<long>(count); return;
    case Length::kLongLong: *va_arg(args, long long*) = static_cast<long long>(count); return;
    case Length::kSize: *va_arg(args, size_t*) = count; return;
    case Length::kNone:
    case Length::kLongDouble: *va_arg(args, int*) = static_cast<int>(count); return;
  }
}

enum class State { kDefault, kFlags, kMin, kDot, kMax, kMod, kConv, kDone };

// Formats into out. va_list is taken by reference so that callers share one cursor.
void dopr(Out& out, bool growable, const char* format, va_list& args) {
  State state = State::kDefault;
  int flags = 0, min = 0, max = -1;
  Length len = Length::kNone;
  char ch = *format++;
  while (state != State::kDone) {
    // The fixed form stops reading the format once its buffer is full.
    if (ch == '\0' || (!growable && out.full())) state = State::kDone;
    switch (state) {
      case State::kDefault:
        if (ch == '%') {
          state = State::kFlags;
        } else {
          out.put(ch);
        }
        ch = *format++;
        break;
      case State::kFlags:
        switch (ch) {
          case '-': flags |= kFlagMinus; ch = *format++; break;
          case '+': flags |= kFlagPlus; ch = *format++; break;
          case ' ': flags |= kFlagSpace; ch = *format++; break;
          case '#': flags |= kFlagNum; ch = *format++; break;
          case '0': flags |= kFlagZero; ch = *format++; break;
          default: state = State::kMin; break;
        }
        break;
      case State::kMin:
        if (field_step(min, ch, format, args)) state = State::kDot;
        break;
      case State::kDot:
        if (ch == '.') {
          state = State::kMax;
          max = 0;  // a '.' without digits is precision 0
          ch = *format++;
        } else {
          state = State::kMod;
        }
        break;
      case State::kMax:
        if (field_step(max, ch, format, args)) state = State::kMod;
        break;
      case State::kMod:
        switch (ch) {
          case 'h':
            // "hh" (char) is accepted like "z" below: otherwise the second 'h' would end the
            // conversion and leave its argument to the next one.
            if (*format == 'h') {
              len = Length::kChar;
              format++;
            } else {
              len = Length::kShort;
            }
            ch = *format++;
            break;
          case 'l':
            if (*format == 'l') {
              len = Length::kLongLong;
              format++;
            } else {
              len = Length::kLong;
            }
            ch = *format++;
            break;
          case 'q': len = Length::kLongLong; ch = *format++; break;
          case 'L': len = Length::kLongDouble; ch = *format++; break;
          // size_t, intmax_t and ptrdiff_t are all 64 bits here; accepting them keeps a %zu
          // from shifting every later argument.
          case 'z':
          case 'j':
          case 't': len = Length::kSize; ch = *format++; break;
          default: break;
        }
        state = State::kConv;
        break;
      case State::kConv:
        switch (ch) {
          case 'd':
          case 'i': {
            const int64_t v = signed_arg(args, len);
            const uint64_t mag = v < 0 ? 0 - static_cast<uint64_t>(v) : static_cast<uint64_t>(v);
            fmtint(out, mag, v < 0, 10, min, max, flags);
            break;
          }
          case 'X': flags |= kFlagUp; [[fallthrough]];
          case 'x':
          case 'o':
          case 'u':
            flags |= kFlagUnsigned;
            fmtint(out, unsigned_arg(args, len), false, ch == 'o' ? 8 : (ch == 'u' ? 10 : 16), min,
                   max, flags);
            break;
          case 'f': fmtfp(out, double_arg(args, len), min, max, flags); break;
          case 'E':
          case 'G':
          case 'e':
          case 'g': (void)double_arg(args, len); break;
          case 'c': out.put(static_cast<char>(va_arg(args, int))); break;
          case 's': {
            const char* s = va_arg(args, const char*);
            // Without a precision: unlimited when growing, the buffer size otherwise.
            int limit = max;
            if (limit < 0) limit = INT_MAX;
            fmtstr(out, s, flags, min, limit);
            break;
          }
          case 'p': {
            // The address as an unsigned number: never a sign, whatever its top bit.
            const auto v = reinterpret_cast<uintptr_t>(va_arg(args, void*));
            fmtint(out, v, false, 16, min, max, flags | kFlagNum | kFlagUnsigned);
            break;
          }
          case 'n': store_count(args, len, out.len()); break;
          case '%': out.put(ch); break;
          case 'w':
            // Skips the following character, but never the terminator.
            if (*format != '\0') ch = *format++;
            break;
          default: break;  // unknown conversions are ignored
        }
        ch = *format++;
        state = State::kDefault;
        flags = min = 0;
        max = -1;
        len = Length::kNone;
        break;
      case State::kDone: break;
    }
  }
}

}  // namespace

int bio_write(struct bio_st* bio, const char* text, int len) { return BIO_write(bio, text, len); }

int bio_puts(struct bio_st* bio, const char* text) {
  return bio_write(bio, text, static_cast<int>(strnlen(text, INT_MAX)));
}

// Formats into a growable buffer and hands the text to emit(text, len); -1 on failure.
template <typename Emit>
int format_growable(const char* format, va_list args, Emit emit) {
  char local[kLocalSize];
  Out out(local, sizeof(local), true);
  va_list ap;
  va_copy(ap, args);
  dopr(out, true, format, ap);
  va_end(ap);
  if (out.too_long()) {
    OV_ERR(BIO, BIO_VPRINTF, OUTPUT_TOO_LONG);
    return -1;
  }
  if (out.failed()) {
    OV_ERR_R(BIO, BIO_VPRINTF, ERR_R_MALLOC_FAILURE);
    return -1;
  }
  return emit(out.data(), static_cast<int>(out.len()));
}

int vfprintf(FILE* fp, const char* format, va_list args) {
  return format_growable(format, args, [fp](const char* text, int n) {
    return std::fwrite(text, 1, static_cast<size_t>(n), fp) == static_cast<size_t>(n) ? n : -1;
  });
}

int fprintf(FILE* fp, const char* format, ...) {
  va_list args;
  va_start(args, format);
  const int ret = ov::print::vfprintf(fp, format, args);
  va_end(args);
  return ret;
}

}  // namespace ov::print

extern "C" OV_API int BIO_vsnprintf(char* buf, size_t n, const char* format, va_list args) {
  if (buf == nullptr || n == 0 || format == nullptr) return -1;
  if (n > static_cast<size_t>(INT_MAX)) n = INT_MAX;
  ov::print::Out out(buf, n, false);
  va_list ap;
  va_copy(ap, args);
  ov::print::dopr(out, false, format, ap);
  va_end(ap);
  // Terminate; if the text did not fit, the last byte becomes the terminator.
  const bool truncated = out.len() > n - 1;
  const size_t end = truncated ? n - 1 : out.len();
  buf[end] = '\0';
  return truncated ? -1 : static_cast<int>(end);
}

extern "C" OV_API int BIO_snprintf(char* buf, size_t n, const char* format, ...) {
  va_list args;
  va_start(args, format);
  const int ret = BIO_vsnprintf(buf, n, format, args);
  va_end(args);
  return ret;
}

extern "C" OV_API int BIO_vprintf(struct bio_st* bio, const char* format, va_list args) {
  if (format == nullptr) return -1;
  return ov::print::format_growable(format, args, [bio](const char* text, int n) {
    return ov::print::bio_write(bio, text, n);
  });
}

extern "C" OV_API int BIO_printf(struct bio_st* bio, const char* format, ...) {
  va_list args;
  va_start(args, format);
  const int ret = BIO_vprintf(bio, format, args);
  va_end(args);
  return ret;
}
