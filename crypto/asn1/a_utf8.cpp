// crypto/asn1/a_utf8.cpp: one UTF-8 sequence in and out. Sequences of up to 6 bytes (values up
// to 0x7fffffff) are accepted as ISO 10646 defines them; overlong forms are refused, since they
// would give one character several encodings.
// SPDX-License-Identifier: Apache-2.0
#include <orvane/asn1.h>

namespace {

// Lead-byte pattern, payload mask and the smallest value of a sequence of 2 to 6 bytes.
struct SeqForm {
  unsigned char lead_mask;
  unsigned char lead_bits;
  unsigned long min_value;
};
constexpr SeqForm kForms[7] = {
    {0, 0, 0},          {0, 0, 0},           {0xe0, 0xc0, 0x80},      {0xf0, 0xe0, 0x800},
    {0xf8, 0xf0, 0x10000}, {0xfc, 0xf8, 0x200000}, {0xfe, 0xfc, 0x4000000},
};

}  // namespace

extern "C" OV_API int UTF8_getc(const unsigned char* in, int len, unsigned long* out) {
  if (len <= 0 || in == nullptr) return 0;
  const unsigned char c = in[0];
  if ((c & 0x80) == 0) {
    if (out != nullptr) *out = c;
    return 1;
  }
  int n = 0;
  for (int k = 2; k <= 6; ++k) {
    if ((c & kForms[k].lead_mask) == kForms[k].lead_bits) {
      n = k;
      break;
    }
  }
  if (n == 0) return -2;  // a continuation byte, or 0xfe / 0xff
  if (len < n) return -1;
  unsigned long value = c & (0x7fu >> n);
  for (int i = 1; i < n; ++i) {
    if ((in[i] & 0xc0) != 0x80) return -3;
    value = (value << 6) | (in[i] & 0x3f);
  }
  if (value < kForms[n].min_value) return -4;
  if (out != nullptr) *out = value;
  return n;
}

extern "C" OV_API int UTF8_putc(unsigned char* out, int len, unsigned long value) {
  int n = 0;
  if (value < 0x80)
    n = 1;
  else if (value < 0x800)
    n = 2;
  else if (value < 0x10000)
    n = 3;
  else if (value < 0x200000)
    n = 4;
  else if (value < 0x4000000)
    n = 5;
  else if (value <= 0x7fffffff)
    n = 6;
  else
    return -2;
  if (out == nullptr) return n;
  if (len < n) return -1;
  if (n == 1) {
    out[0] = static_cast<unsigned char>(value);
    return 1;
  }
  for (int i = n - 1; i > 0; --i) {
    out[i] = static_cast<unsigned char>(0x80 | (value & 0x3f));
    value >>= 6;
  }
  out[0] = static_cast<unsigned char>(kForms[n].lead_bits | value);
  return n;
}
