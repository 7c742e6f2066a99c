// tests/fuzz/bmp_fuzz.cpp: the BMP and Unicode converters. asc2uni of any text is undone by
// uni2asc; uni2asc of arbitrary pairs takes the second byte of each; and a BMPString or
// UniversalString that converts to UTF-8 converts back to the same bytes.
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>

#include <orvane/asn1.h>
#include <orvane/crypto.h>
#include <orvane/err.h>
#include <orvane/pkcs12.h>

namespace {

void ascii_round_trip(const uint8_t* data, size_t size) {
  const std::string text(reinterpret_cast<const char*>(data), size);
  const size_t len = std::strlen(text.c_str());  // up to the first NUL
  unsigned char* uni = nullptr;
  int unilen = 0;
  if (asc2uni(text.c_str(), static_cast<int>(len), &uni, &unilen) == nullptr) abort();
  if (unilen != static_cast<int>(2 * len + 2)) abort();
  if (uni[unilen - 1] != 0 || uni[unilen - 2] != 0) abort();
  for (size_t i = 0; i < len; ++i)
    if (uni[2 * i] != 0 || uni[2 * i + 1] != static_cast<unsigned char>(text[i])) abort();
  char* back = uni2asc(uni, unilen);
  if (back == nullptr || std::strcmp(back, text.c_str()) != 0) abort();
  CRYPTO_free(back);
  CRYPTO_free(uni);
}

void pairs_to_ascii(const uint8_t* data, size_t size) {
  if (size < 2) return;
  const int len = static_cast<int>(size & ~static_cast<size_t>(1));
  char* s = uni2asc(const_cast<uint8_t*>(data), len);
  if (s == nullptr) abort();
  for (int i = 0; i < len / 2; ++i)
    if (s[i] != static_cast<char>(data[2 * i + 1])) abort();
  CRYPTO_free(s);
}

// A string in `form` that converts to UTF-8 must convert back to the same bytes.
void wide_round_trip(const uint8_t* data, size_t size, int form, int width) {
  const int len = static_cast<int>(size - size % static_cast<size_t>(width));
  ASN1_STRING* utf8 = nullptr;
  if (ASN1_mbstring_copy(&utf8, data, len, form, B_ASN1_UTF8STRING) != V_ASN1_UTF8STRING) {
    if (ERR_peek_error() == 0) abort();
    ERR_clear_error();
    return;
  }
  ASN1_STRING* back = nullptr;
  const int mask = form == CHARFORM_BMP ? B_ASN1_BMPSTRING : B_ASN1_UNIVERSALSTRING;
  if (ASN1_mbstring_copy(&back, utf8->data, utf8->length, CHARFORM_UTF8, mask) <= 0) abort();
  if (back->length != len) abort();
  if (len > 0 && std::memcmp(back->data, data, static_cast<size_t>(len)) != 0) abort();
  ASN1_STRING_free(back);
  ASN1_STRING_free(utf8);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 1 || size > 1 << 16) return 0;
  ascii_round_trip(data + 1, size - 1);
  pairs_to_ascii(data + 1, size - 1);
  if (data[0] & 1)
    wide_round_trip(data + 1, size - 1, CHARFORM_UNIVERSAL, 4);
  else
    wide_round_trip(data + 1, size - 1, CHARFORM_BMP, 2);
  ERR_clear_error();
  return 0;
}
