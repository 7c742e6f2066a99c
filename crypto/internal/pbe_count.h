// crypto/internal/pbe_count.h: reads the iteration count of password-based-encryption
// parameters (PKCS#5, PKCS#12). Counts come from files, so a negative value or one that does
// not fit an int is rejected rather than turned into a huge or negative loop bound.
#pragma once

#include <orvane/asn1.h>

#include <climits>

namespace ov {

// Absent means 1. Returns false for a negative or unrepresentable count.
[[nodiscard]] inline bool pbe_iteration_count(const ASN1_INTEGER* count, int* out) {
  if (count == nullptr) {
    *out = 1;
    return true;
  }
  if (count->type != V_ASN1_INTEGER || count->length < 0) return false;
  unsigned long v = 0;
  for (int i = 0; i < count->length; ++i) {
    if (v > (static_cast<unsigned long>(INT_MAX) >> 8)) return false;
    v = (v << 8) | count->data[i];
  }
  if (v > static_cast<unsigned long>(INT_MAX)) return false;
  *out = static_cast<int>(v);
  return true;
}

}  // namespace ov
