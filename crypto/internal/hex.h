// crypto/internal/hex.h: the value of one hexadecimal digit, for the text readers of several
// families.
#pragma once

namespace ov {

// 0 to 15 for a hex digit of either case, -1 for anything else.
constexpr int hex_value(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

}  // namespace ov
