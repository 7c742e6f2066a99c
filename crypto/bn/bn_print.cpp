// crypto/bn/bn_print.cpp: hexadecimal and decimal text forms, parsing them back, and printing to
// a BIO or a stdio stream. Digit classes are ASCII, never the locale's. Digit runs longer than a
// BIGNUM can hold are refused before any size is computed from them.
// SPDX-License-Identifier: Apache-2.0
#include <cstring>

#include <orvane/bio.h>

#include "crypto/bn/bn_local.h"
#include "crypto/internal/err_put.h"
#include "crypto/internal/hex.h"
#include "crypto/internal/mem.h"

namespace {

constexpr char kHex[] = "0123456789ABCDEF";
// Both parsers grow by 4 bits per digit, so this is the longest run that fits the word limit.
constexpr size_t kMaxDigits = static_cast<size_t>(BN_MAX_WORDS) * 8;

// Writes a's magnitude as upper-case hex into p: whole bytes from the most significant non-zero
// byte (an even digit count) or, with `nibbles`, without leading zero digits. Returns the end.
char* put_hex(char* p, const BIGNUM* a, bool nibbles) {
  bool started = false;
  const int step = nibbles ? 4 : 8;
  for (int i = a->top - 1; i >= 0; --i) {
    for (int j = BN_BITS2 - step; j >= 0; j -= step) {
      const unsigned v = (a->d[i] >> j) & (nibbles ? 0x0fu : 0xffu);
      if (!started && v == 0) continue;
      started = true;
      if (!nibbles) *p++ = kHex[v >> 4];
      *p++ = kHex[v & 0x0f];
    }
  }
  return p;
}

// Counts the run of digits at s, stopping once it is longer than the limit.
template <typename IsDigit>
size_t count_digits(const char* s, IsDigit is_digit) {
  size_t i = 0;
  while (i <= kMaxDigits && is_digit(s[i])) ++i;
  return i;
}

// Shared front of BN_hex2bn and BN_dec2bn: sign, digit count, limit, target record.
// Returns the characters consumed (0 for none or on failure); *out gets the zeroed record.
template <typename IsDigit>
int parse_prefix(BIGNUM** bn, const char*& s, IsDigit is_digit, BIGNUM** out, size_t* ndigits) {
  *out = nullptr;
  if (s == nullptr || *s == '\0') return 0;
  int neg = 0;
  if (*s == '-') {
    neg = 1;
    ++s;
  }
  const size_t i = count_digits(s, is_digit);
  if (i > kMaxDigits) {
    OV_ERR(BN, BN_EXPAND_INTERNAL, BIGNUM_TOO_LONG);
    return 0;
  }
  if (i == 0) return 0;
  const int num = static_cast<int>(i) + neg;
  *ndigits = i;
  if (bn == nullptr) return num;
  BIGNUM* ret = *bn != nullptr ? *bn : BN_new();
  if (ret == nullptr) return 0;
  ret->top = 0;
  ret->neg = 0;
  if (bn_expand(ret, static_cast<int>(i) * 4) == nullptr) {
    if (*bn == nullptr) BN_free(ret);
    return 0;
  }
  *out = ret;
  return num;
}

void finish_parse(BIGNUM** bn, BIGNUM* ret, bool neg) {
  bn_correct_top(ret);
  ret->neg = (neg && ret->top != 0) ? 1 : 0;
  *bn = ret;
}

// Appends v in decimal; `pad9` pads to nine digits. Returns the end.
char* put_dec(char* p, BN_ULONG v, bool pad9) {
  char tmp[10];
  int n = 0;
  do {
    tmp[n++] = static_cast<char>('0' + v % 10);
    v /= 10;
  } while (v != 0);
  if (pad9) {
    while (n < BN_DEC_NUM) tmp[n++] = '0';
  }
  while (n > 0) *p++ = tmp[--n];
  return p;
}

}  // namespace

extern "C" OV_API char* BN_bn2hex(const BIGNUM* a) {
  const size_t size = static_cast<size_t>(a->top) * 8 + 3;  // sign, "0" or digits, NUL
  auto* buf = static_cast<char*>(OV_MALLOC(size));
  if (buf == nullptr) {
    OV_ERR_R(BN, BN_BN2HEX, ERR_R_MALLOC_FAILURE);
    return nullptr;
  }
  char* p = buf;
  if (a->neg) *p++ = '-';
  if (BN_is_zero(a)) *p++ = '0';
  p = put_hex(p, a, false);
  *p = '\0';
  return buf;
}

// The digit buffer is sized from the bit length (3/10 + 3/1000 digits per bit is above log10 2),
// and so is the chunk array, whose bound is also checked as it fills.
extern "C" OV_API char* BN_bn2dec(const BIGNUM* a) {
  const size_t bits = static_cast<size_t>(BN_num_bits(a));
  const size_t bufsize = 3 * bits / 10 + 3 * bits / 1000 + 5;
  const size_t nchunks = bufsize / BN_DEC_NUM + 1;
  ov::OwnedMem<BN_ULONG> chunks(static_cast<BN_ULONG*>(OV_MALLOC(sizeof(BN_ULONG) * nchunks)));
  ov::OwnedMem<char> buf(static_cast<char*>(OV_MALLOC(bufsize)));
  ov::Owned<BIGNUM, BN_free> t(BN_dup(a));
  if (chunks == nullptr || buf == nullptr || t == nullptr) {
    OV_ERR_R(BN, BN_BN2DEC, ERR_R_MALLOC_FAILURE);
    return nullptr;
  }
  char* p = buf.get();
  if (BN_is_zero(t.get())) {
    *p++ = '0';
    *p = '\0';
    return buf.release();
  }
  if (t->neg) *p++ = '-';
  size_t n = 0;
  while (!BN_is_zero(t.get())) {
    if (n == nchunks) {
      OV_ERR_R(BN, BN_BN2DEC, ERR_R_INTERNAL_ERROR);
      return nullptr;
    }
    chunks.get()[n++] = BN_div_word(t.get(), BN_DEC_CONV);
  }
  // Most significant chunk without padding, then nine digits per chunk.
  size_t top_digits = 0;
  for (BN_ULONG v = chunks.get()[n - 1]; v != 0; v /= 10) ++top_digits;
  if (static_cast<size_t>(p - buf.get()) + top_digits + (n - 1) * BN_DEC_NUM + 1 > bufsize) {
    OV_ERR_R(BN, BN_BN2DEC, ERR_R_INTERNAL_ERROR);
    return nullptr;
  }
  p = put_dec(p, chunks.get()[n - 1], false);
  for (size_t k = n - 1; k-- > 0;) p = put_dec(p, chunks.get()[k], true);
  *p = '\0';
  return buf.release();
}

extern "C" OV_API int BN_hex2bn(BIGNUM** bn, const char* a) {
  const char* s = a;
  BIGNUM* ret = nullptr;
  size_t i = 0;
  const bool neg = a != nullptr && *a == '-';
  const int num = parse_prefix(bn, s, [](char c) { return ov::hex_value(c) >= 0; }, &ret, &i);
  if (num == 0 || ret == nullptr) return num;
  // From the end, eight digits per word.
  int h = 0;
  size_t j = i;
  while (j > 0) {
    const size_t m = j < 8 ? j : 8;
    BN_ULONG l = 0;
    for (size_t k = j - m; k < j; ++k) l = (l << 4) | static_cast<BN_ULONG>(ov::hex_value(s[k]));
    ret->d[h++] = l;
    j -= m;
  }
  ret->top = h;
  finish_parse(bn, ret, neg);
  return num;
}

extern "C" OV_API int BN_dec2bn(BIGNUM** bn, const char* a) {
  const char* s = a;
  BIGNUM* ret = nullptr;
  size_t i = 0;
  const bool neg = a != nullptr && *a == '-';
  const BIGNUM* given = bn != nullptr ? *bn : nullptr;
  const int num = parse_prefix(bn, s, ov::bn::is_dec_digit, &ret, &i);
  if (num == 0 || ret == nullptr) return num;
  // Nine digits per group; the first group takes the leftover digits.
  size_t j = BN_DEC_NUM - i % BN_DEC_NUM;
  if (j == BN_DEC_NUM) j = 0;
  BN_ULONG l = 0;
  for (size_t k = 0; k < i; ++k) {
    l = l * 10 + static_cast<BN_ULONG>(s[k] - '0');
    if (++j == BN_DEC_NUM) {
      if (!BN_mul_word(ret, BN_DEC_CONV) || !BN_add_word(ret, l)) {
        if (given == nullptr) BN_free(ret);
        return 0;
      }
      l = 0;
      j = 0;
    }
  }
  finish_parse(bn, ret, neg);
  return num;
}

extern "C" OV_API int BN_print(struct bio_st* bp, const BIGNUM* a) {
  const size_t size = static_cast<size_t>(a->top) * 8 + 3;
  ov::OwnedMem<char> buf(static_cast<char*>(OV_MALLOC(size)));
  if (buf == nullptr) return 0;
  char* p = buf.get();
  if (a->neg) *p++ = '-';
  if (BN_is_zero(a)) *p++ = '0';
  p = put_hex(p, a, true);
  const int len = static_cast<int>(p - buf.get());
  return BIO_write(bp, buf.get(), len) == len ? 1 : 0;
}

extern "C" OV_API int BN_print_fp(FILE* fp, const BIGNUM* a) {
  BIO* b = BIO_new_fp(fp, BIO_NOCLOSE);
  if (b == nullptr) return 0;
  const int ret = BN_print(b, a);
  BIO_free(b);
  return ret;
}
