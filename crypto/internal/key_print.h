// crypto/internal/key_print.h: the number printer shared by the key and parameter printers, and
// the stream form of any BIO printer.
#pragma once

#include <cstdio>

#include <orvane/bio.h>
#include <orvane/types.h>

namespace ov {

// Writes indent spaces and one labelled number: "label 0", "label v (0xv)" for up to 32 bits,
// else the label and the magnitude as colon-separated hex, 15 bytes a line indented by
// indent + 4. A null number writes nothing. false when a write or allocation fails.
bool print_key_number(BIO* bp, const char* label, const BIGNUM* num, int indent);


// Runs print(bio) on a BIO over fp that leaves the stream open; 0 when the BIO cannot be made.
template <typename F>
int print_on_fp(FILE* fp, F print) {
  BIO* b = BIO_new_fp(fp, BIO_NOCLOSE);
  if (b == nullptr) return 0;
  const int ret = print(b);
  BIO_free(b);
  return ret;
}

}  // namespace ov
