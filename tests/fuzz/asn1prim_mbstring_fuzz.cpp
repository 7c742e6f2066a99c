// tests/fuzz/asn1prim_mbstring_fuzz.cpp: the character-string converter on arbitrary input.
// Byte 0 picks the input form, bytes 1-2 the mask and byte 3 the size limits; the rest is the
// text. A successful conversion must hold the same characters as the input, which is checked
// by converting both to UniversalString.
// SPDX-License-Identifier: Apache-2.0
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <vector>

#include <orvane/asn1.h>
#include <orvane/err.h>

namespace {

constexpr int kForms[] = {CHARFORM_UTF8, CHARFORM_ASCII, CHARFORM_BMP, CHARFORM_UNIVERSAL,
                          CHARFORM_FLAG | 3};

int form_of_type(int type) {
  switch (type) {
    case V_ASN1_BMPSTRING:
      return CHARFORM_BMP;
    case V_ASN1_UNIVERSALSTRING:
      return CHARFORM_UNIVERSAL;
    case V_ASN1_UTF8STRING:
      return CHARFORM_UTF8;
    default:
      return CHARFORM_ASCII;
  }
}

std::vector<uint8_t> as_universal(const unsigned char* p, int len, int form) {
  ASN1_STRING* s = nullptr;
  if (ASN1_mbstring_copy(&s, p, len, form, B_ASN1_UNIVERSALSTRING) != V_ASN1_UNIVERSALSTRING)
    abort();
  std::vector<uint8_t> out(s->data, s->data + s->length);
  ASN1_STRING_free(s);
  return out;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 4 || size > 4096) return 0;
  const int form = kForms[data[0] % 5];
  const unsigned long mask = (static_cast<unsigned long>(data[1]) << 8) | data[2];
  const long minsize = data[3] & 0x0f;
  const long maxsize = data[3] >> 4;
  const unsigned char* text = data + 4;
  const int len = static_cast<int>(size - 4);

  // UTF8_getc never claims more bytes than it was given.
  for (int i = 0; i < len;) {
    unsigned long v = 0;
    const int n = UTF8_getc(text + i, len - i, &v);
    if (n > len - i) abort();
    if (n <= 0) break;
    unsigned char buf[6];
    if (UTF8_putc(buf, 6, v) != n) abort();  // decoded forms are minimal
    if (memcmp(buf, text + i, static_cast<size_t>(n)) != 0) abort();
    i += n;
  }

  ASN1_STRING* out = nullptr;
  const int t = ASN1_mbstring_ncopy(&out, text, len, form, mask, minsize, maxsize);
  if (t < 0) {
    if (out != nullptr) abort();
    ERR_clear_error();
    return 0;
  }
  if (out == nullptr || out->type != t || out->data[out->length] != 0) abort();
  if (ASN1_mbstring_ncopy(nullptr, text, len, form, mask, minsize, maxsize) != t) abort();
  const auto want = as_universal(text, len, form);
  const int oform = form_of_type(t);
  // One-byte types hold the low byte of each character: only compare when nothing was cut.
  bool narrow = oform == CHARFORM_ASCII;
  for (size_t i = 0; narrow && i < want.size(); i += 4)
    narrow = want[i] == 0 && want[i + 1] == 0 && want[i + 2] == 0;
  if (oform != CHARFORM_ASCII || narrow) {
    if (as_universal(out->data, out->length, oform) != want) abort();
  }
  ASN1_STRING_free(out);
  ERR_clear_error();
  return 0;
}
