// crypto/err/err_prn.cpp: draining the calling thread's queue as text lines
// "<thread id>:<error text>:<file>:<line>:<data>".
#include <cstdio>
#include <cstring>

#include <orvane/bio.h>
#include <orvane/crypto.h>
#include <orvane/err.h>

#include "crypto/internal/print.h"

// Takes the entries off the calling thread's error queue one by one, formats each as a text line
// and hands it to a callback. The BIO and FILE versions only supply a callback and pass their
// target through u. Because reading removes the entries, a second call prints only errors raised
// since.
extern "C" OV_API void ERR_print_errors_cb(ERR_print_errors_cb_fn* cb, void* u) {
  if (cb == nullptr) return;
  const unsigned long es = CRYPTO_thread_id();
  const char* file = nullptr;
  const char* data = nullptr;
  int line = 0, flags = 0;
  unsigned long l = 0;
  while ((l = ERR_get_error_line_data(&file, &line, &data, &flags)) != 0) {
    char buf[256], buf2[4096];
    ERR_error_string_n(l, buf, sizeof(buf));
    // The data field is printed only when ERR_DATA_STRING marks it as text; otherwise it stays
    // empty.
    BIO_snprintf(buf2, sizeof(buf2), "%lu:%s:%s:%d:%s\n", es, buf, file, line,
                 (flags & ERR_DATA_STRING) ? data : "");
    cb(buf2, std::strlen(buf2), u);
  }
}

extern "C" OV_API void ERR_print_errors(struct bio_st* bp) {
  ERR_print_errors_cb(
      [](const char* str, size_t len, void* u) {
        return ov::print::bio_write(static_cast<struct bio_st*>(u), str, static_cast<int>(len));
      },
      bp);
}

extern "C" OV_API void ERR_print_errors_fp(FILE* fp) {
  if (fp == nullptr) return;
  ERR_print_errors_cb(
      [](const char* str, size_t len, void* u) {
        return static_cast<int>(std::fwrite(str, 1, len, static_cast<FILE*>(u)));
      },
      fp);
}
