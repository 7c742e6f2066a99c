// tests/fuzz/asn1text_parse_fuzz.cpp: the structural dump on arbitrary bytes, with and without
// indentation and hex dumps. The first byte picks the options; the rest is the blob. The text
// written must be bounded by the input: every element line is at most a few hundred bytes plus
// its content.
// SPDX-License-Identifier: Apache-2.0
#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include <orvane/asn1.h>
#include <orvane/bio.h>
#include <orvane/err.h>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size == 0 || size > 1 << 16) return 0;
  const int indent = data[0] & 1;
  const int dump = (data[0] & 2) != 0 ? -1 : ((data[0] & 4) != 0 ? 7 : 0);
  BIO* out = BIO_new(BIO_s_mem());
  const int r = ASN1_parse_dump(out, data + 1, static_cast<long>(size - 1), indent, dump);
  if (r != 0 && r != 1) abort();
  char* text = nullptr;
  const long n = BIO_ctrl(out, BIO_CTRL_INFO, 0, &text);
  // One line per element (an element takes at least two bytes), each at most ~170 characters
  // plus a hex dump of its content at about four characters per byte.
  if (n < 0 || static_cast<size_t>(n) > 200 * size + 8 * size) abort();
  BIO_free(out);
  ERR_clear_error();
  return 0;
}
