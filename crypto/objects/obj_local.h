// crypto/objects/obj_local.h: internals shared by the object-database files and a_object.cpp.
// Character classes are ASCII-only on purpose: object texts and configuration lines must parse
// the same whatever the process locale.
#pragma once

#include <cstddef>
#include <cstdint>

#include <orvane/asn1.h>
#include <orvane/objects.h>

namespace ov::obj {

inline constexpr int kTagObject = 6;

constexpr bool is_digit(int c) { return c >= '0' && c <= '9'; }
constexpr bool is_alpha(int c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }
constexpr bool is_alnum(int c) { return is_digit(c) || is_alpha(c); }
constexpr bool is_space(int c) { return c == ' ' || (c >= '\t' && c <= '\r'); }

// True for the shared records of the built-in table, which must never be written.
bool is_builtin(const ASN1_OBJECT* o);

// A private, fully owned copy (flags 0x0d) of any object; null after an error was pushed.
ASN1_OBJECT* deep_copy(const ASN1_OBJECT* o, int err_func);

// Size of a DER header for a primitive universal tag below 31 and a definite length.
constexpr int der_header_len(int length) {
  if (length < 0x80) return 2;
  int n = 0;
  for (unsigned int l = static_cast<unsigned int>(length); l != 0; l >>= 8) ++n;
  return 2 + n;
}

}  // namespace ov::obj
