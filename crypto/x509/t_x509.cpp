// crypto/x509/t_x509.cpp: the legacy name printer: the one-line text without its first "/",
// with each "/" that starts a field ("/C=", "/CN=") written as ", ".
// SPDX-License-Identifier: Apache-2.0
#include <cstring>

#include <orvane/bio.h>
#include <orvane/err.h>
#include <orvane/x509.h>

#include "crypto/internal/err_put.h"
#include "crypto/internal/mem.h"

namespace {

bool is_upper(char c) { return c >= 'A' && c <= 'Z'; }

// A "/" followed by one or two upper-case letters and "=". The string is terminated, so each
// look-ahead stops at the first byte that does not match.
bool starts_field(const char* s) {
  if (s[0] != '/' || !is_upper(s[1])) return false;
  return s[2] == '=' || (is_upper(s[2]) && s[3] == '=');
}

bool write_all(BIO* bp, const char* p, long n) {
  return n == 0 || BIO_write(bp, p, static_cast<int>(n)) == n;
}

}  // namespace

extern "C" OV_API int X509_NAME_print(BIO* bp, X509_NAME* name, int) {
  ov::OwnedMem<char> text(X509_NAME_oneline(name, nullptr, 0));
  if (text == nullptr) return 0;
  if (text.get()[0] == '\0') return 1;
  const char* c = text.get() + 1;  // the first "/" is not written
  for (const char* s = c;; ++s) {
    if (*s != '\0' && !starts_field(s)) continue;
    if (!write_all(bp, c, s - c) || (*s != '\0' && !write_all(bp, ", ", 2))) {
      OV_ERR_R(X509, X509_NAME_PRINT, ERR_R_BUF_LIB);
      return 0;
    }
    if (*s == '\0') break;
    c = s + 1;
  }
  return 1;
}
