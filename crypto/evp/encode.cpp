// crypto/evp/encode.cpp: base64 (RFC 4648 alphabet): streaming encoding in 64-character lines,
// one-shot block encoding and decoding, and the streaming decoder used by PEM, which reads
// lines of at most 80 characters, skips white space and stops at "=" padding or a "-" line.
// Every byte from 0x80 up is an invalid character, never folded onto its 7-bit twin.
// SPDX-License-Identifier: Apache-2.0
#include <orvane/crypto.h>
#include <orvane/evp.h>

#include <array>
#include <climits>
#include <cstddef>
#include <cstring>

#include "crypto/internal/cryptlib.h"

namespace ov::evp {
namespace {

constexpr char kAlphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";

// Decoding codes besides 0..63.
constexpr uint8_t kWhiteSpace = 0xE0;
constexpr uint8_t kEndOfLine = 0xF0;
constexpr uint8_t kCarriageReturn = 0xF1;
constexpr uint8_t kEndOfData = 0xF2;
constexpr uint8_t kError = 0xFF;

constexpr std::array<uint8_t, 256> make_table() {
  std::array<uint8_t, 256> t{};
  for (auto& v : t) v = kError;
  for (int i = 0; i < 64; ++i) t[static_cast<uint8_t>(kAlphabet[i])] = static_cast<uint8_t>(i);
  t['='] = 0;
  t[' '] = kWhiteSpace;
  t['\t'] = kWhiteSpace;
  t['\n'] = kEndOfLine;
  t['\r'] = kCarriageReturn;
  t['-'] = kEndOfData;
  return t;
}
constexpr std::array<uint8_t, 256> kDecode = make_table();
static_assert(kDecode[0x80 | 'A'] == kError && kDecode['A'] == 0 && kDecode['/'] == 63);

inline uint8_t conv(unsigned char c) { return kDecode[c]; }
// White space, line ends and the end-of-data mark are skipped rather than buffered.
inline bool not_base64(uint8_t code) { return (code | 0x13) == 0xF3; }

constexpr int kLineBytes = 48;   // input bytes per encoded line
constexpr int kMaxLine = 80;     // characters of one decoded line
constexpr int kFullLine = 64;    // characters of a full encoded line

// Encoding n bytes needs 4 * ceil(n / 3) characters, which must fit an int; as lines, 65
// characters per 48 bytes.
constexpr int kMaxBlockInput = INT_MAX / 4 * 3;
constexpr int kMaxUpdateInput = INT_MAX / 65 * 48 - 2 * kLineBytes;

int encode_block(unsigned char* t, const unsigned char* f, int dlen) {
  int ret = 0;
  for (int i = dlen; i > 0; i -= 3) {
    if (i >= 3) {
      const unsigned long l = (static_cast<unsigned long>(f[0]) << 16) |
                              (static_cast<unsigned long>(f[1]) << 8) | f[2];
      *t++ = static_cast<unsigned char>(kAlphabet[(l >> 18) & 0x3f]);
      *t++ = static_cast<unsigned char>(kAlphabet[(l >> 12) & 0x3f]);
      *t++ = static_cast<unsigned char>(kAlphabet[(l >> 6) & 0x3f]);
      *t++ = static_cast<unsigned char>(kAlphabet[l & 0x3f]);
    } else {
      unsigned long l = static_cast<unsigned long>(f[0]) << 16;
      if (i == 2) l |= static_cast<unsigned long>(f[1]) << 8;
      *t++ = static_cast<unsigned char>(kAlphabet[(l >> 18) & 0x3f]);
      *t++ = static_cast<unsigned char>(kAlphabet[(l >> 12) & 0x3f]);
      *t++ = i == 1 ? '=' : static_cast<unsigned char>(kAlphabet[(l >> 6) & 0x3f]);
      *t++ = '=';
    }
    ret += 4;
    f += 3;
  }
  *t = '\0';
  return ret;
}

void check_line_length(const EVP_ENCODE_STATE* ctx) {
  if (ctx->length < 0 || ctx->length > static_cast<int>(sizeof(ctx->enc_data)))
    OrvaneDie(__FILE__, __LINE__, "ctx->length <= (int)sizeof(ctx->enc_data)");
}

}  // namespace
}  // namespace ov::evp

extern "C" OV_API void EVP_EncodeInit(EVP_ENCODE_STATE* ctx) {
  ctx->length = ov::evp::kLineBytes;
  ctx->num = 0;
  ctx->line_num = 0;
}

// Every complete 48-byte chunk becomes one 64-character line and "\n"; the rest is buffered.
// A call whose output could not be counted in an int produces nothing.
extern "C" OV_API void EVP_EncodeUpdate(EVP_ENCODE_STATE* ctx, unsigned char* out, int* outl,
                                        const unsigned char* in, int inl) {
  *outl = 0;
  if (inl <= 0 || inl > ov::evp::kMaxUpdateInput) return;
  ov::evp::check_line_length(ctx);
  const int len = ctx->length;
  if (len <= 0) return;
  if (ctx->num + inl < len) {
    std::memcpy(ctx->enc_data + ctx->num, in, static_cast<size_t>(inl));
    ctx->num += inl;
    return;
  }
  size_t total = 0;
  if (ctx->num != 0) {
    const int fill = len - ctx->num;
    std::memcpy(ctx->enc_data + ctx->num, in, static_cast<size_t>(fill));
    in += fill;
    inl -= fill;
    const int j = ov::evp::encode_block(out, ctx->enc_data, len);
    ctx->num = 0;
    out += j;
    *out++ = '\n';
    *out = '\0';
    total = static_cast<size_t>(j) + 1;
  }
  while (inl >= len) {
    const int j = ov::evp::encode_block(out, in, len);
    in += len;
    inl -= len;
    out += j;
    *out++ = '\n';
    *out = '\0';
    total += static_cast<size_t>(j) + 1;
  }
  if (inl != 0) std::memcpy(ctx->enc_data, in, static_cast<size_t>(inl));
  ctx->num = inl;
  *outl = static_cast<int>(total);
}

extern "C" OV_API void EVP_EncodeFinal(EVP_ENCODE_STATE* ctx, unsigned char* out, int* outl) {
  int ret = 0;
  if (ctx->num != 0) {
    ret = ov::evp::encode_block(out, ctx->enc_data, ctx->num);
    out[ret++] = '\n';
    out[ret] = '\0';
    ctx->num = 0;
  }
  *outl = ret;
}

extern "C" OV_API int EVP_EncodeBlock(unsigned char* t, const unsigned char* f, int dlen) {
  if (dlen <= 0 || dlen > ov::evp::kMaxBlockInput) {
    *t = '\0';
    return 0;
  }
  return ov::evp::encode_block(t, f, dlen);
}

// Leading white space and trailing skipped characters are dropped; the rest must be groups of
// four alphabet characters. "=" decodes as zero bits and is not subtracted from the count.
extern "C" OV_API int EVP_DecodeBlock(unsigned char* t, const unsigned char* f, int n) {
  using ov::evp::conv;
  if (n < 0) return -1;
  while (n > 0 && conv(*f) == ov::evp::kWhiteSpace) {
    ++f;
    --n;
  }
  while (n > 3 && ov::evp::not_base64(conv(f[n - 1]))) --n;
  if (n % 4 != 0) return -1;
  int ret = 0;
  for (int i = 0; i < n; i += 4) {
    const uint8_t a = conv(f[i]), b = conv(f[i + 1]), c = conv(f[i + 2]), d = conv(f[i + 3]);
    if (((a | b | c | d) & 0x80) != 0) return -1;
    const unsigned long l = (static_cast<unsigned long>(a) << 18) |
                            (static_cast<unsigned long>(b) << 12) |
                            (static_cast<unsigned long>(c) << 6) | d;
    *t++ = static_cast<unsigned char>(l >> 16);
    *t++ = static_cast<unsigned char>(l >> 8);
    *t++ = static_cast<unsigned char>(l);
    ret += 3;
  }
  return ret;
}

extern "C" OV_API void EVP_DecodeInit(EVP_ENCODE_STATE* ctx) {
  ctx->num = 0;
  ctx->length = 30;
  ctx->line_num = 0;
  ctx->expect_nl = 0;
}

// Returns 1 when more input is expected, 0 at the end of the data and -1 on an invalid
// character or an overlong line. Every decision is taken per character, never by where a call
// happens to end, so any split of the same text gives the same bytes and the same verdict:
//  - 64 buffered characters (a full line's worth) are decoded at once;
//  - the group of four that completes after an "=" is the last one: it is decoded, its padding
//    (the "=" among its last two characters) is not counted, and the data ends there;
//  - a "-" while nothing is buffered (the PEM end line) ends the data;
//  - anything left is decoded by EVP_DecodeFinal.
extern "C" OV_API int EVP_DecodeUpdate(EVP_ENCODE_STATE* ctx, unsigned char* out, int* outl,
                                       const unsigned char* in, int inl) {
  using ov::evp::conv;
  int n = ctx->num;
  unsigned char* d = ctx->enc_data;
  int ln = ctx->line_num;
  // A buffered "=" is always in the last group, so it can be found again in the buffer.
  bool padded = false;
  for (int k = 0; k < n; ++k) padded = padded || d[k] == '=';
  int ret = 0;
  auto finish = [&](int result) {
    *outl = ret;
    ctx->num = n;
    ctx->line_num = ln;
    ctx->expect_nl = 0;
    return result;
  };
  if (inl < 0) return finish(-1);
  if (inl == 0) return finish(0);
  for (int i = 0; i < inl; ++i) {
    if (ln >= ov::evp::kMaxLine) return finish(-1);
    const unsigned char ch = in[i];
    const uint8_t v = conv(ch);
    if (v == ov::evp::kEndOfData && n == 0) return finish(0);
    if (!ov::evp::not_base64(v)) {
      if (v == ov::evp::kError) return finish(-1);
      OV_CHECK(n < ov::evp::kFullLine);
      d[n++] = ch;
      ++ln;
      padded = padded || ch == '=';
    } else if (v == ov::evp::kEndOfLine || v == ov::evp::kCarriageReturn) {
      ln = 0;
    }
    const bool last_group = padded && (n & 3) == 0;
    if (!last_group && n < ov::evp::kFullLine) continue;
    const int got = EVP_DecodeBlock(out, d, n);
    if (got < 0) return finish(-1);
    int pad = 0;
    if (last_group) pad = (d[n - 1] == '=' ? 1 : 0) + (d[n - 2] == '=' ? 1 : 0);
    n = 0;
    ret += got - pad;
    out += got - pad;
    ctx->length = got;
    if (last_group) return finish(0);
  }
  return finish(1);
}

extern "C" OV_API int EVP_DecodeFinal(EVP_ENCODE_STATE* ctx, unsigned char* out, int* outl) {
  *outl = 0;
  if (ctx->num == 0) return 1;
  const int i = EVP_DecodeBlock(out, ctx->enc_data, ctx->num);
  if (i < 0) return -1;
  ctx->num = 0;
  *outl = i;
  return 1;
}
