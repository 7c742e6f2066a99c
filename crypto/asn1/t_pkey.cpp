// crypto/asn1/t_pkey.cpp: one labelled number of a key or parameter print.
// SPDX-License-Identifier: Apache-2.0
#include <orvane/bio.h>
#include <orvane/bn.h>
#include <orvane/crypto.h>

#include "crypto/internal/key_print.h"
#include "crypto/internal/mem.h"

namespace ov {

bool print_key_number(BIO* bp, const char* label, const BIGNUM* num, int indent) {
  if (num == nullptr) return true;
  const char* neg = BN_is_negative(num) ? "-" : "";
  if (!BIO_indent(bp, indent, 128)) return false;
  if (BN_is_zero(num)) return BIO_printf(bp, "%s 0\n", label) > 0;
  if (BN_num_bits(num) <= 32) {
    const unsigned long w = BN_get_word(num);
    return BIO_printf(bp, "%s %s%lu (%s0x%lx)\n", label, neg, w, neg, w) > 0;
  }
  if (BIO_printf(bp, "%s%s", label, *neg != '\0' ? " (Negative)" : "") <= 0) return false;
  // A leading zero byte keeps the top bit from reading as a sign.
  const int len = BN_num_bytes(num) + 1;
  auto* buf = static_cast<unsigned char*>(OV_MALLOC(len));
  if (buf == nullptr) return false;
  buf[0] = 0;
  BN_bn2bin(num, buf + 1);
  const unsigned char* p = (buf[1] & 0x80) ? buf : buf + 1;
  const int n = (buf[1] & 0x80) ? len : len - 1;
  bool ok = true;
  for (int i = 0; ok && i < n; ++i) {
    if (i % 15 == 0) ok = BIO_puts(bp, "\n") == 1 && BIO_indent(bp, indent + 4, 128);
    if (ok) ok = BIO_printf(bp, "%02x%s", p[i], i + 1 == n ? "" : ":") > 0;
  }
  if (ok) ok = BIO_write(bp, "\n", 1) == 1;
  // Private values pass through this buffer.
  ORVANE_cleanse(buf, static_cast<size_t>(len));
  OV_FREE(buf);
  return ok;
}

}  // namespace ov
