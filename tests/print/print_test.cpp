// tests/print/print_test.cpp: the formatting engine behind BIO_snprintf. A differential table
// against glibc's snprintf for the conversions meant to agree, and the deliberate differences.
#include <algorithm>
#include <cmath>
#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <random>
#include <string>

#include <gtest/gtest.h>

#include <orvane/bio.h>

namespace {

std::string ov_format(const char* fmt, ...) {
  char buf[512];
  va_list ap;
  va_start(ap, fmt);
  const int n = BIO_vsnprintf(buf, sizeof(buf), fmt, ap);
  va_end(ap);
  EXPECT_GE(n, 0) << fmt;
  return buf;
}

// BIO_snprintf without the compiler's format checking, for formats that are odd on purpose.
int raw_snprintf(char* buf, size_t n, const char* fmt, ...) {
  va_list ap;
  va_start(ap, fmt);
  const int r = BIO_vsnprintf(buf, n, fmt, ap);
  va_end(ap);
  return r;
}

std::string libc_format(const char* fmt, ...) {
  char buf[512];
  va_list ap;
  va_start(ap, fmt);
  std::vsnprintf(buf, sizeof(buf), fmt, ap);
  va_end(ap);
  return buf;
}

// One random conversion in the subset where the engine and C agree. Left out on purpose (the
// engine's documented behaviour differs): '#' with X, with a zero value or with %o and a
// precision; '0' together with a precision or '-', or on %s/%c; a zero precision with a zero
// value; width, flags or precision on %c; width together with precision on %s.
struct Conversion {
  std::string fmt;
  char conv;
  int len;  // 0 none, 1 h, 2 l, 3 ll, 4 hh
};

Conversion random_conversion(std::mt19937_64& rng, char conv, int len, bool value_is_zero) {
  std::string flags;
  for (char f : std::string("-+ #0"))
    if (rng() % 4 == 0) flags += f;
  const bool integer = conv != 'c' && conv != 's';
  int width = rng() % 3 == 0 ? -1 : static_cast<int>(rng() % 20);
  int prec = rng() % 3 == 0 ? static_cast<int>(rng() % 13) : -1;
  if (!integer) flags.erase(std::remove(flags.begin(), flags.end(), '0'), flags.end());
  if (flags.find('#') != std::string::npos &&
      (conv == 'X' || value_is_zero || (conv != 'x' && conv != 'o') || (conv == 'o' && prec >= 0)))
    flags.erase(flags.find('#'), 1);
  if (flags.find('0') != std::string::npos && (prec >= 0 || flags.find('-') != std::string::npos))
    flags.erase(flags.find('0'), 1);
  if (conv == 'c') {
    flags.clear();
    width = prec = -1;
  }
  if (conv == 's' && prec >= 0) width = -1;
  if (integer && value_is_zero && prec == 0) prec = 1;
  std::string fmt = "%" + flags;
  if (width > 0) fmt += std::to_string(width);
  if (prec >= 0) fmt += "." + std::to_string(prec);
  static const char* kLen[] = {"", "h", "l", "ll", "hh"};
  fmt += kLen[len];
  fmt += conv;
  return {fmt, conv, len};
}

TEST(PrintDifferential, AgreesWithLibcOnIntegersStringsAndChars) {
  std::mt19937_64 rng(20071011);
  const long long kValues[] = {0, 1, -1, 7, 42, -42, 255, 4096, 65535, 65536, -32768, 2147483647,
                               -2147483647LL - 1, 4294967295LL, 1234567890123LL,
                               9223372036854775807LL, -9223372036854775807LL - 1};
  const char* kStrings[] = {"", "a", "hello", "hello world, this is long"};
  int checked = 0;
  for (int i = 0; i < 20000; ++i) {
    const long long v = kValues[rng() % (sizeof(kValues) / sizeof(kValues[0]))];
    static const char kConvs[] = "diuoxXcs";
    const char conv = kConvs[rng() % 8];
    const int len = (conv == 'c' || conv == 's') ? 0 : static_cast<int>(rng() % 5);
    // The value the conversion actually sees (int, short, char or full width).
    const long long seen = len == 1   ? static_cast<short>(v)
                           : len == 4 ? static_cast<signed char>(v)
                           : len == 0 ? static_cast<int>(v)
                                      : v;
    const Conversion s = random_conversion(rng, conv, len, seen == 0);
    std::string ours, theirs;
    const char* f = s.fmt.c_str();
    if (s.conv == 's') {
      const char* str = kStrings[rng() % 4];
      ours = ov_format(f, str);
      theirs = libc_format(f, str);
    } else if (s.conv == 'c') {
      ours = ov_format(f, 'A' + static_cast<int>(rng() % 26));
      theirs = ours.empty() ? "" : libc_format("%c", ours[0]);
    } else if (s.len == 0 || s.len == 1 || s.len == 4) {
      ours = ov_format(f, static_cast<int>(v));
      theirs = libc_format(f, static_cast<int>(v));
    } else if (s.len == 2) {
      ours = ov_format(f, static_cast<long>(v));
      theirs = libc_format(f, static_cast<long>(v));
    } else {
      ours = ov_format(f, v);
      theirs = libc_format(f, v);
    }
    ASSERT_EQ(ours, theirs) << "format \"" << s.fmt << "\" value " << v;
    ++checked;
  }
  EXPECT_EQ(checked, 20000);
}

// Cases from the engine's own rules, including where it differs from C on purpose.
TEST(Print, DocumentedBehaviour) {
  EXPECT_EQ(ov_format("%5.2f", 3.14159), " 3.14");
  EXPECT_EQ(ov_format("%.0f", 2.5), "3");  // halves round up (C rounds to even)
  EXPECT_EQ(ov_format("%#.0f", 2.0), "2.0");
  EXPECT_EQ(ov_format("%f", -0.5), "-0.500000");
  EXPECT_EQ(ov_format("%.f", 2.4), "2");
  EXPECT_EQ(ov_format("%.12f", 1.5), "1.500000000");  // at most 9 fraction digits
  EXPECT_EQ(ov_format("%08.3f|%-8.2f|%+f", -3.5, 2.25, 1.0), "-003.500|2.25    |+1.000000");
  EXPECT_EQ(ov_format("%-6d|", 42), "42    |");
  EXPECT_EQ(ov_format("%06d", -42), "-00042");
  EXPECT_EQ(ov_format("%#x", 255), "0xff");
  EXPECT_EQ(ov_format("%#X", 255), "0xFF");
  EXPECT_EQ(ov_format("%#o", 8), "010");
  EXPECT_EQ(ov_format("%#x", 0), "0x0");
  EXPECT_EQ(ov_format("%.0d", 0), "0");
  EXPECT_EQ(ov_format("%s", static_cast<const char*>(nullptr)), "<NULL>");
  EXPECT_EQ(ov_format("%.3s", "abcdef"), "abc");
  EXPECT_EQ(ov_format("%10.3s|", "abcdef"), "   |");  // the fill counts against the precision
  EXPECT_EQ(ov_format("%e|%d", 1.5, 7), "|7");        // %e consumes its double, prints nothing
  EXPECT_EQ(ov_format("%g%G%E|%d", 1.0, 2.0, 3.0, 8), "|8");
  EXPECT_EQ(ov_format("%5c|", 'x'), "x|");  // no width for %c
  EXPECT_EQ(ov_format("100%%"), "100%");
  EXPECT_EQ(ov_format("a%wXb"), "ab");
  EXPECT_EQ(ov_format("a%y|"), "a|");  // unknown conversions are dropped
  EXPECT_EQ(ov_format("%p", reinterpret_cast<void*>(0x1234)), "0x1234");
  EXPECT_EQ(ov_format("%hd|%hu", 70000, 70000), "4464|4464");
  EXPECT_EQ(ov_format("%qd|%lld", -5LL, 6LL), "-5|6");
  EXPECT_EQ(ov_format("%*d|%-*d|%.*d", 4, 1, 3, 2, 3, 5), "   1|2  |005");
  EXPECT_EQ(ov_format("%zu|%Lf", static_cast<size_t>(5), 1.25L), "5|1.250000");
  EXPECT_EQ(ov_format("%hhx|%hhd|%s", 0x1ff, 0x180, "next"), "ff|-128|next");
}

TEST(Print, FixedPointKeepsSixtyFourBitIntegerPart) {
  EXPECT_EQ(ov_format("%f", 4294967296.25), "4294967296.250000");
  EXPECT_EQ(ov_format("%.1f", 12345678901234.5), "12345678901234.5");
  EXPECT_EQ(ov_format("%.0f", -9007199254740992.0), "-9007199254740992");
  // Beyond 19 digits the value saturates instead of converting out of range.
  EXPECT_EQ(ov_format("%.2f", 1e300), "9223372036854775807.00");
  EXPECT_EQ(ov_format("%.1f", -HUGE_VAL), "-9223372036854775807.0");
  EXPECT_EQ(ov_format("%.1f", std::nan("")), "0.0");
}

TEST(Print, CountStoresIntoTheSizedTarget) {
  int n = -1;
  short sn = -1;
  long ln = -1;
  long long lln = -1;
  EXPECT_EQ(ov_format("abc%n|%hn%ln%lln", &n, &sn, &ln, &lln), "abc|");
  EXPECT_EQ(n, 3);
  EXPECT_EQ(sn, 4);
  EXPECT_EQ(ln, 4);
  EXPECT_EQ(lln, 4);
}

TEST(Print, TruncationAndBufferEdges) {
  char buf[16];
  std::memset(buf, 'Z', sizeof(buf));
  EXPECT_EQ(BIO_snprintf(buf, 5, "%s", "hello"), -1);
  EXPECT_STREQ(buf, "hell");
  EXPECT_EQ(BIO_snprintf(buf, 5, "%s", "hell"), 4);
  EXPECT_STREQ(buf, "hell");
  EXPECT_EQ(BIO_snprintf(buf, 1, "x"), -1);
  EXPECT_STREQ(buf, "");
  EXPECT_EQ(BIO_snprintf(buf, 1, "%s", ""), 0);
  std::memset(buf, 'Z', sizeof(buf));
  EXPECT_EQ(BIO_snprintf(buf, 0, "x"), -1);  // no room even for the terminator
  EXPECT_EQ(buf[0], 'Z');
  EXPECT_EQ(BIO_snprintf(nullptr, 8, "x"), -1);
  EXPECT_EQ(BIO_snprintf(buf, 4, "%d", 123456), -1);
  EXPECT_STREQ(buf, "123");
}

TEST(Print, HostileFormatsStayBounded) {
  char buf[8];
  // A width that overflows int saturates; filling stops at the end of the buffer.
  EXPECT_EQ(raw_snprintf(buf, sizeof(buf), "%99999999999999d", 1), -1);
  EXPECT_STREQ(buf, "       ");
  EXPECT_EQ(raw_snprintf(buf, sizeof(buf), "%.99999999999999f", 1.0), -1);
  EXPECT_STREQ(buf, "1.00000");
  // "%w" at the very end must not step over the terminator.
  EXPECT_EQ(raw_snprintf(buf, sizeof(buf), "a%w"), 1);
  EXPECT_STREQ(buf, "a");
  // A precision-bounded %s reads no further than it prints (the buffer has no terminator).
  const char raw[3] = {'x', 'y', 'z'};
  EXPECT_EQ(raw_snprintf(buf, sizeof(buf), "%.3s|", raw), 4);
  EXPECT_STREQ(buf, "xyz|");
  EXPECT_EQ(raw_snprintf(buf, sizeof(buf), "%2.2s|", raw), 3);
  EXPECT_STREQ(buf, "xy|");
}

}  // namespace
