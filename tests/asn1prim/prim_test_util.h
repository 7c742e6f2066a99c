// tests/asn1prim/prim_test_util.h: helpers of the primitive-type tests: owned strings, byte
// views, and the reason text of the error a call left on the queue.
#pragma once

#include <cstdint>
#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include <orvane/asn1.h>
#include <orvane/crypto.h>
#include <orvane/err.h>

#include "tests/support/owned.h"

namespace ov::test {

using Str = Asn1StringPtr;

inline std::vector<uint8_t> bytes_of(const ASN1_STRING* s) {
  if (s == nullptr || s->data == nullptr || s->length <= 0) return {};
  return std::vector<uint8_t>(s->data, s->data + s->length);
}

inline std::string text_of(const ASN1_STRING* s) {
  const auto b = bytes_of(s);
  return std::string(b.begin(), b.end());
}

// A string whose data block holds exactly the text, with no terminating zero, so that a read
// past the length is caught by the sanitizers (and otherwise sees no helpful terminator).
inline Str exact_str(int type, const std::string& text) {
  ASN1_STRING* s = ASN1_STRING_type_new(type);
  const int n = static_cast<int>(text.size());
  s->data = static_cast<unsigned char*>(CRYPTO_malloc(n > 0 ? n : 1, __FILE__, __LINE__));
  std::copy(text.begin(), text.end(), s->data);
  s->length = n;
  return Str(s);
}

// The reason text of the latest error (""), and its error data through *data; clears the queue.
inline std::string last_reason(std::string* data = nullptr) {
  ERR_load_crypto_strings();
  const char* file = nullptr;
  const char* d = nullptr;
  int line = 0;
  int flags = 0;
  const unsigned long e = ERR_peek_last_error_line_data(&file, &line, &d, &flags);
  std::string r;
  if (e != 0) {
    const char* s = ERR_reason_error_string(e);
    r = s != nullptr ? s : "?";
  }
  if (data != nullptr) *data = (d != nullptr && (flags & ERR_DATA_STRING)) ? d : "";
  ERR_clear_error();
  return r;
}

// The function text of the latest error, without clearing the queue.
inline std::string last_func() {
  ERR_load_crypto_strings();
  const unsigned long e = ERR_peek_last_error();
  const char* s = e != 0 ? ERR_func_error_string(e) : nullptr;
  return s != nullptr ? s : "";
}

}  // namespace ov::test
