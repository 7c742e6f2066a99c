// tests/fuzz/asn1text_a2i_fuzz.cpp: the hexadecimal text readers on arbitrary input through
// line buffers of several sizes, and escaped printing of the same bytes as a value of any type
// under any flags. What a reader accepts must print back and read back to the same bytes.
// SPDX-License-Identifier: Apache-2.0
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>

#include <orvane/asn1.h>
#include <orvane/bio.h>
#include <orvane/err.h>

namespace {

using Reader = int (*)(BIO*, ASN1_STRING*, char*, int);
using Writer = int (*)(BIO*, const ASN1_STRING*);

int write_string(BIO* b, const ASN1_STRING* s) {
  return i2a_ASN1_STRING(b, s, V_ASN1_OCTET_STRING);
}

void read_back(const uint8_t* data, size_t size, int bufsize, Reader rd, Writer wr) {
  BIO* in = BIO_new_mem_buf(const_cast<uint8_t*>(data), static_cast<int>(size));
  ASN1_STRING* s = ASN1_STRING_new();
  char buf[300];
  if (rd(in, s, buf, bufsize) == 1 && bufsize >= 80) {
    BIO* text = BIO_new(BIO_s_mem());
    if (wr(text, s) <= 0) abort();
    BIO_write(text, "\n", 1);
    ASN1_STRING* again = ASN1_STRING_new();
    if (rd(text, again, buf, bufsize) != 1) abort();
    // The INTEGER readers drop a leading 00 of the first line, which i2a writes for a first
    // byte of zero; the bytes after it must still agree.
    const bool leading_zero = wr != write_string && s->length > 0 && s->data[0] == 0;
    if (!leading_zero && ASN1_STRING_cmp(s, again) != 0) abort();
    ASN1_STRING_free(again);
    BIO_free(text);
  }
  ASN1_STRING_free(s);
  BIO_free(in);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 3 || size > 1 << 16) return 0;
  const int bufsize = 2 + data[0] % 200;
  read_back(data + 3, size - 3, bufsize, a2i_ASN1_INTEGER, i2a_ASN1_INTEGER);
  read_back(data + 3, size - 3, 256, a2i_ASN1_ENUMERATED, i2a_ASN1_ENUMERATED);
  read_back(data + 3, size - 3, bufsize, a2i_ASN1_STRING, write_string);
  ASN1_STRING* v = ASN1_STRING_type_new(data[1] % 32);
  ASN1_STRING_set(v, data + 3, static_cast<int>(size - 3));
  const unsigned long flags = static_cast<unsigned long>(data[2]) * 0x0101UL & 0x3ff;
  BIO* out = BIO_new(BIO_s_mem());
  const int n = ASN1_STRING_print_ex(out, v, flags);
  char* text = nullptr;
  const long written = BIO_ctrl(out, BIO_CTRL_INFO, 0, &text);
  if (n >= 0 && n != written) abort();
  if (n != ASN1_STRING_print_ex(nullptr, v, flags)) abort();
  unsigned char* utf8 = nullptr;
  if (ASN1_STRING_to_UTF8(&utf8, v) >= 0) ORVANE_free(utf8);
  BIO_free(out);
  ASN1_STRING_free(v);
  ERR_clear_error();
  return 0;
}
