// tests/fuzz/pbe_bounds.h: whether the iteration counts of a password-based AlgorithmIdentifier
// (PKCS#5 v1.5 and PKCS#12 PBEPARAM, PBES2 with PBKDF2) stay below a small bound, so fuzz
// targets skip inputs whose cost is only the count (counts are the caller's cost).
#pragma once

#include <orvane/asn1.h>
#include <orvane/x509.h>

namespace ov::fuzz {

inline constexpr long kMaxIter = 64;

// Reads the magnitude the way the key derivations do, leading zero bytes included (an
// ASN1_INTEGER_get of -1 would hide a long count behind a small-looking value).
inline bool count_ok(const ASN1_INTEGER* i) {
  if (i == nullptr) return true;
  long v = 0;
  for (int k = 0; k < i->length; ++k) {
    v = (v << 8) | i->data[k];
    if (v > kMaxIter) return false;
  }
  return true;
}

template <typename T, T* (*D2i)(T**, const unsigned char**, long), void (*Free)(T*)>
inline bool with_sequence(const ASN1_TYPE* t, bool (*check)(T*)) {
  if (t == nullptr || t->type != V_ASN1_SEQUENCE || t->value.sequence == nullptr) return true;
  const unsigned char* p = t->value.sequence->data;
  T* v = D2i(nullptr, &p, t->value.sequence->length);
  if (v == nullptr) return true;
  const bool ok = check(v);
  Free(v);
  return ok;
}

inline bool pbkdf2_ok(PBKDF2PARAM* k) { return count_ok(k->iter) && count_ok(k->keylength); }
inline bool pbe2_ok(PBE2PARAM* p) {
  return with_sequence<PBKDF2PARAM, d2i_PBKDF2PARAM, PBKDF2PARAM_free>(p->keyfunc->parameter,
                                                                      pbkdf2_ok);
}
inline bool pbe_ok(PBEPARAM* p) { return count_ok(p->iter); }

inline bool pbe_params_small(const X509_ALGOR* alg) {
  return with_sequence<PBEPARAM, d2i_PBEPARAM, PBEPARAM_free>(alg->parameter, pbe_ok) &&
         with_sequence<PBE2PARAM, d2i_PBE2PARAM, PBE2PARAM_free>(alg->parameter, pbe2_ok);
}

}  // namespace ov::fuzz
