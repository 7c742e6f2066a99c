// crypto/internal/pbe_count.h: reads the parameters of password-based-encryption algorithms
// (PKCS#5, PKCS#12): the SEQUENCE an AlgorithmIdentifier carries in its ANY, and the iteration
// count. Counts come from files, so a negative value or one that does not fit an int is
// rejected rather than turned into a huge or negative loop bound.
#pragma once

#include <orvane/asn1.h>
#include <orvane/x509.h>

#include <climits>

#include "crypto/internal/mem.h"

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

// Decodes the SEQUENCE held in an ANY as the given record; null when it is something else.
template <typename T, T* (*D2i)(T**, const unsigned char**, long)>
[[nodiscard]] T* decode_sequence(const ASN1_TYPE* t) {
  if (t == nullptr || t->type != V_ASN1_SEQUENCE || t->value.sequence == nullptr) return nullptr;
  const unsigned char* p = t->value.sequence->data;
  return D2i(nullptr, &p, t->value.sequence->length);
}

// The PBEPARAM { salt, iter } of a PKCS#5 v1.5 or PKCS#12 algorithm, with its count in *iter;
// null when the parameters do not decode or the count is unusable.
[[nodiscard]] inline Owned<PBEPARAM, PBEPARAM_free> decode_pbe_param(const ASN1_TYPE* param,
                                                                    int* iter) {
  Owned<PBEPARAM, PBEPARAM_free> pbe(decode_sequence<PBEPARAM, d2i_PBEPARAM>(param));
  if (pbe && !pbe_iteration_count(pbe->iter, iter)) pbe.reset();
  return pbe;
}

}  // namespace ov
