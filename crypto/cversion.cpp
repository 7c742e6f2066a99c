// crypto/cversion.cpp: the version number and the version texts. The build texts are fixed when
// the library is compiled, so each is a constant (no formatting, no shared buffer to race on).
#include <array>
#include <cstddef>

#include <orvane/crypto.h>

namespace ov::version {
namespace {

#define OV_STR2(x) #x
#define OV_STR(x) OV_STR2(x)

#if defined(__clang__)
#define OV_COMPILER "clang++ " __clang_version__
#elif defined(__GNUC__)
#define OV_COMPILER "g++ " __VERSION__
#else
#define OV_COMPILER "c++"
#endif
#if defined(__OPTIMIZE__)
#define OV_OPT " -O2"
#else
#define OV_OPT " -O0"
#endif
#if defined(__PIC__)
#define OV_PIC " -fPIC"
#else
#define OV_PIC ""
#endif

constexpr char kCflags[] = "compiler: " OV_COMPILER " -std=c++20" OV_OPT OV_PIC
                           " -fno-exceptions -fno-rtti -fvisibility=hidden -DOV_BUILDING_LIBRARY=1";
constexpr char kPlatform[] = "platform: linux-x86_64";
constexpr char kDir[] = "ORVANEDIR: \"" ORVANE_DIR "\"";

// "built on: Thu Nov  1 15:08:49 2007" from __DATE__ ("Nov  1 2007") and __TIME__, with the
// weekday computed at compile time.
constexpr int month_of(const char* d) {
  constexpr const char* names = "JanFebMarAprMayJunJulAugSepOctNovDec";
  for (int m = 0; m < 12; ++m)
    if (d[0] == names[3 * m] && d[1] == names[3 * m + 1] && d[2] == names[3 * m + 2]) return m + 1;
  return 1;
}
constexpr int digit(char c) { return c == ' ' ? 0 : c - '0'; }

constexpr std::array<char, 36> built_on() {
  constexpr const char* date = __DATE__;
  constexpr const char* time = __TIME__;
  const int day = digit(date[4]) * 10 + digit(date[5]);
  const int year = digit(date[7]) * 1000 + digit(date[8]) * 100 + digit(date[9]) * 10 + digit(date[10]);
  const int month = month_of(date);
  // Sakamoto's weekday formula; 0 is Sunday.
  constexpr int t[] = {0, 3, 2, 5, 0, 3, 5, 1, 4, 6, 2, 4};
  const int y = month < 3 ? year - 1 : year;
  const int wd = (y + y / 4 - y / 100 + y / 400 + t[month - 1] + day) % 7;
  constexpr const char* days = "SunMonTueWedThuFriSat";
  std::array<char, 36> out{};
  const char prefix[] = "built on: ";
  size_t n = 0;
  for (size_t i = 0; prefix[i] != 0; ++i) out[n++] = prefix[i];
  for (int i = 0; i < 3; ++i) out[n++] = days[3 * wd + i];
  out[n++] = ' ';
  for (int i = 0; i < 7; ++i) out[n++] = date[i];  // "Nov  1 "
  for (int i = 0; i < 8; ++i) out[n++] = time[i];  // "15:08:49"
  out[n++] = ' ';
  for (int i = 7; i < 11; ++i) out[n++] = date[i];
  out[n] = 0;
  return out;
}

constexpr std::array<char, 36> kBuiltOn = built_on();

}  // namespace
}  // namespace ov::version

extern "C" OV_API unsigned long Zornith(void) { return ORVANE_VERSION_NUMBER; }

extern "C" OV_API const char* Zornith_version(int type) {
  using namespace ov::version;
  switch (type) {
    case ZORNITH_VERSION: return ORVANE_VERSION_TEXT;
    case ZORNITH_CFLAGS: return kCflags;
    case ZORNITH_BUILT_ON: return kBuiltOn.data();
    case ZORNITH_PLATFORM: return kPlatform;
    case ZORNITH_DIR: return kDir;
    default: return "not available";
  }
}
