// crypto/internal/print.h: the library's formatting engine for code that writes to a C stream
// rather than to a BIO (the *_fp printing functions).
#pragma once

#include <cstdarg>
#include <cstdio>

namespace ov::print {

// Formats with the BIO_printf engine and writes the text to fp; returns the bytes written or -1.
int fprintf(FILE* fp, const char* format, ...) __attribute__((format(printf, 2, 3)));
int vfprintf(FILE* fp, const char* format, va_list args) __attribute__((format(printf, 2, 0)));

// Writes text (without its terminator) to a BIO with one BIO_write; returns its result.
int bio_write(struct bio_st* bio, const char* text, int len);
int bio_puts(struct bio_st* bio, const char* text);

}  // namespace ov::print
