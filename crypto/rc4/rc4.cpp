// crypto/rc4/rc4.cpp: the RC4 stream cipher. RC4_set_key keeps the permutation as 256 words, or
// as 256 bytes (marked by all ones in data[64]) when bit 28 of the processor capability word is
// set; RC4 recognises both forms.
#include <orvane/crypto.h>
#include <orvane/rc4.h>

#include <cstring>

namespace {

constexpr RC4_INT kCompactMark = 0xffffffffu;
constexpr uint32_t kCapCompactRc4 = 1u << 28;

template <typename T>
void schedule(T* d, int len, const unsigned char* data) {
  for (int i = 0; i < 256; ++i) d[i] = static_cast<T>(i);
  unsigned j = 0;
  int k = 0;
  for (int i = 0; i < 256; ++i) {
    const T t = d[i];
    j = (j + data[k] + t) & 0xff;
    d[i] = d[j];
    d[j] = t;
    if (++k == len) k = 0;
  }
}

// The keystream loop, eight bytes of keystream per XOR. The next x entry is read only after
// the current swap's stores, so an x that meets the last y sees the swapped value.
template <typename T>
void stream(T* d, int& xr, int& yr, unsigned long len, const unsigned char* in,
            unsigned char* out) {
  unsigned x = static_cast<unsigned>(xr) & 0xff, y = static_cast<unsigned>(yr) & 0xff;
  unsigned tx = d[(x + 1) & 0xff];
  auto step = [&]() -> uint64_t {
    x = (x + 1) & 0xff;
    y = (y + tx) & 0xff;
    const unsigned ty = d[y];
    d[y] = static_cast<T>(tx);
    d[x] = static_cast<T>(ty);
    const unsigned o = (tx + ty) & 0xff;
    tx = d[(x + 1) & 0xff];
    return d[o];
  };
  for (; len >= 8; len -= 8, in += 8, out += 8) {
    uint64_t ks = 0;
    for (int k = 0; k < 8; ++k) ks |= step() << (8 * k);
    uint64_t v;
    std::memcpy(&v, in, 8);
    v ^= ks;  // little-endian: byte k of the word is keystream byte k
    std::memcpy(out, &v, 8);
  }
  for (; len > 0; --len) *out++ = static_cast<unsigned char>(*in++ ^ step());
  xr = static_cast<int>(x);
  yr = static_cast<int>(y);
}

}  // namespace

extern "C" OV_API const char* RC4_options(void) { return "rc4(idx,int)"; }

extern "C" OV_API void RC4_set_key(RC4_KEY* key, int len, const unsigned char* data) {
  key->x = 0;
  key->y = 0;
  // An empty key has no bytes to cycle through: it schedules as a single zero byte.
  const unsigned char zero = 0;
  if (len <= 0 || data == nullptr) {
    data = &zero;
    len = 1;
  }
  if ((ORVANE_ia32cap & kCapCompactRc4) != 0) {
    auto* d = reinterpret_cast<unsigned char*>(key->data);
    schedule(d, len, data);
    key->data[64] = kCompactMark;  // just past the 256 bytes
  } else {
    schedule(key->data, len, data);
  }
}

extern "C" OV_API void RC4(RC4_KEY* key, unsigned long len, const unsigned char* indata,
                           unsigned char* outdata) {
  if (key->data[64] == kCompactMark) {
    auto* bytes = reinterpret_cast<unsigned char*>(key->data);
    if (len < 1024) {
      stream(bytes, key->x, key->y, len, indata, outdata);
      return;
    }
    // Long runs go faster on a word-wide copy of the permutation, stored back afterwards.
    RC4_INT wide[256];
    for (int i = 0; i < 256; ++i) wide[i] = bytes[i];
    stream(wide, key->x, key->y, len, indata, outdata);
    for (int i = 0; i < 256; ++i) bytes[i] = static_cast<unsigned char>(wide[i]);
    ORVANE_cleanse(wide, sizeof(wide));
  } else {
    stream(key->data, key->x, key->y, len, indata, outdata);
  }
}
