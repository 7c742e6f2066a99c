// tests/fuzz/print_fuzz.cpp: the formatting engine over arbitrary format strings. The input is
// a buffer size byte, argument seed bytes and the format; the format is cut into pieces of one
// conversion each, and every piece is called with arguments of exactly the types it converts, in
// the fixed-buffer form (BIO_snprintf) and the growable form (BIO_printf to no BIO).
#include <cstdint>
#include <cstring>
#include <string>

#include <orvane/bio.h>

namespace {

enum class Arg { kNone, kInt, kLong, kLongLong, kSize, kUInt, kULong, kULongLong, kDouble,
                 kLongDouble, kString, kPointer, kCountChar, kCountShort, kCountInt, kCountLong,
                 kCountLongLong, kCountSize };

struct Piece {
  std::string fmt;
  int stars = 0;
  Arg arg = Arg::kNone;
  bool huge = false;  // a width or precision of five digits or more
};

// Reads one piece: literal text up to and including one conversion, as the engine parses it.
size_t next_piece(const std::string& f, size_t i, Piece* p) {
  const size_t start = i;
  while (i < f.size() && f[i] != '%') ++i;
  if (i >= f.size()) {
    p->fmt = f.substr(start);
    return i;
  }
  ++i;
  while (i < f.size() && std::strchr("-+ #0", f[i]) != nullptr) ++i;
  auto digits = [&] {
    size_t n = 0;
    while (i < f.size() && f[i] >= '0' && f[i] <= '9') ++i, ++n;
    if (n >= 5) p->huge = true;
  };
  if (i < f.size() && f[i] == '*') {
    ++p->stars;
    ++i;
  } else {
    digits();
  }
  if (i < f.size() && f[i] == '.') {
    ++i;
    if (i < f.size() && f[i] == '*') {
      ++p->stars;
      ++i;
    } else {
      digits();
    }
  }
  int len = 0;  // 0 none, 1 h, 2 l, 3 ll/q, 4 L, 5 z/j/t, 6 hh
  if (i < f.size()) {
    switch (f[i]) {
      case 'h':
        ++i;
        len = 1;
        if (i < f.size() && f[i] == 'h') len = 6, ++i;
        break;
      case 'l':
        ++i;
        len = 2;
        if (i < f.size() && f[i] == 'l') len = 3, ++i;
        break;
      case 'q': len = 3; ++i; break;
      case 'L': len = 4; ++i; break;
      case 'z': case 'j': case 't': len = 5; ++i; break;
      default: break;
    }
  }
  if (i >= f.size()) {
    p->fmt = f.substr(start);
    return i;
  }
  const char conv = f[i++];
  switch (conv) {
    case 'd': case 'i':
      p->arg = len == 2 ? Arg::kLong : len == 3 ? Arg::kLongLong : len == 5 ? Arg::kSize : Arg::kInt;
      break;
    case 'o': case 'u': case 'x': case 'X':
      p->arg = len == 2 ? Arg::kULong : len == 3 ? Arg::kULongLong : len == 5 ? Arg::kSize : Arg::kUInt;
      break;
    case 'f': case 'e': case 'E': case 'g': case 'G':
      p->arg = len == 4 ? Arg::kLongDouble : Arg::kDouble;
      break;
    case 'c': p->arg = Arg::kInt; break;
    case 's': p->arg = Arg::kString; break;
    case 'p': p->arg = Arg::kPointer; break;
    case 'n':
      p->arg = len == 6 ? Arg::kCountChar : len == 1 ? Arg::kCountShort : len == 2 ? Arg::kCountLong
             : len == 3 ? Arg::kCountLongLong : len == 5 ? Arg::kCountSize : Arg::kCountInt;
      break;
    case 'w':
      if (i < f.size()) ++i;  // the engine skips the next character
      break;
    default: break;
  }
  p->fmt = f.substr(start, i - start);
  return i;
}

char g_buf[300];
size_t g_n = 0;

// Called through pointers: the formats are data here, not literals to check at compile time.
int (*const g_snprintf)(char*, size_t, const char*, ...) = BIO_snprintf;
int (*const g_printf)(struct bio_st*, const char*, ...) = BIO_printf;

template <typename... A>
void call(const Piece& p, A... args) {
  const int r = g_snprintf(g_buf, g_n, p.fmt.c_str(), args...);
  // Always terminated: after the text, or in the last byte when it was cut. (%c may put NULs
  // inside the text, so the length is not strlen.)
  if (g_n == 0) {
    if (r != -1) __builtin_trap();
  } else if (r == -1) {
    if (g_buf[g_n - 1] != '\0') __builtin_trap();
  } else if (r < 0 || static_cast<size_t>(r) >= g_n || g_buf[r] != '\0') {
    __builtin_trap();
  }
  if (!p.huge) g_printf(nullptr, p.fmt.c_str(), args...);
}

template <typename... S>
void with_value(const Piece& p, uint64_t seed, S... stars) {
  signed char cc = 0;
  short cs = 0;
  int ci = 0;
  long cl = 0;
  long long cll = 0;
  size_t cz = 0;
  static const char* kStrings[] = {"", "text", "a longer piece of text for precision", nullptr};
  const double d = static_cast<double>(static_cast<int64_t>(seed)) / static_cast<double>((seed & 0xff) + 1);
  switch (p.arg) {
    case Arg::kNone: call(p, stars...); break;
    case Arg::kInt: call(p, stars..., static_cast<int>(seed)); break;
    case Arg::kLong: call(p, stars..., static_cast<long>(seed)); break;
    case Arg::kLongLong: call(p, stars..., static_cast<long long>(seed)); break;
    case Arg::kSize: call(p, stars..., static_cast<size_t>(seed)); break;
    case Arg::kUInt: call(p, stars..., static_cast<unsigned>(seed)); break;
    case Arg::kULong: call(p, stars..., static_cast<unsigned long>(seed)); break;
    case Arg::kULongLong: call(p, stars..., static_cast<unsigned long long>(seed)); break;
    case Arg::kDouble: call(p, stars..., (seed & 0x700) == 0x700 ? 1e300 * static_cast<double>(seed) : d); break;
    case Arg::kLongDouble: call(p, stars..., static_cast<long double>(d)); break;
    case Arg::kString: call(p, stars..., kStrings[seed % 4]); break;
    case Arg::kPointer: call(p, stars..., reinterpret_cast<void*>(static_cast<uintptr_t>(seed))); break;
    case Arg::kCountChar: call(p, stars..., &cc); break;
    case Arg::kCountShort: call(p, stars..., &cs); break;
    case Arg::kCountInt: call(p, stars..., &ci); break;
    case Arg::kCountLong: call(p, stars..., &cl); break;
    case Arg::kCountLongLong: call(p, stars..., &cll); break;
    case Arg::kCountSize: call(p, stars..., &cz); break;
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 9) return 0;
  g_n = data[0] % (sizeof(g_buf) + 1);
  uint64_t seed = 0;
  std::memcpy(&seed, data + 1, 8);
  // The format ends at the first NUL, as a C string would.
  const auto* text = reinterpret_cast<const char*>(data + 9);
  const std::string fmt(text, strnlen(text, size - 9));
  size_t i = 0;
  for (int pieces = 0; i < fmt.size() && pieces < 64; ++pieces) {
    Piece p;
    i = next_piece(fmt, i, &p);
    // Star arguments come from the seed: small widths, negative ones included.
    const int s1 = static_cast<int8_t>(seed >> 8), s2 = static_cast<int8_t>(seed >> 16);
    if (p.stars == 0) with_value(p, seed);
    if (p.stars == 1) with_value(p, seed, s1);
    if (p.stars == 2) with_value(p, seed, s1, s2);
    seed = seed * 6364136223846793005ULL + 1442695040888963407ULL;
  }
  return 0;
}
