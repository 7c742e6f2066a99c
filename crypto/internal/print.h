// crypto/internal/print.h: the library's formatting engine for code that writes to a C stream
// rather than to a BIO (the *_fp printing functions).
#pragma once

#include <cstdarg>
#include <cstdio>

namespace ov::print {

// The engine keeps %n (callers of the public API may rely on it), so a format string must never
// come from outside: names, PEM headers, configuration values, peer data and file contents are
// always passed as arguments of a literal "%s". The format attributes below, with -Wformat=2 and
// -Werror, reject a non-literal format at compile time.

// Formats with the BIO_printf engine and writes the text to fp; returns the bytes written or -1.
int fprintf(FILE* fp, const char* format, ...) __attribute__((format(printf, 2, 3)));
int vfprintf(FILE* fp, const char* format, va_list args) __attribute__((format(printf, 2, 0)));

// Writes text (without its terminator) to a BIO with one BIO_write; returns its result.
int bio_write(struct bio_st* bio, const char* text, int len);
int bio_puts(struct bio_st* bio, const char* text);

}  // namespace ov::print
