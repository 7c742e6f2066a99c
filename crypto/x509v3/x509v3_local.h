// crypto/x509v3/x509v3_local.h: helpers shared by the files of the extension code: reading one
// extension of a certificate by nid with the item of its value, and the cached summary.
#pragma once

#include <orvane/asn1.h>
#include <orvane/x509v3.h>

#include "crypto/internal/mem.h"

namespace ov::x509v3 {

enum class ExtState {
  kAbsent,
  kFound,
  kBad,  // repeated, or the value does not decode completely
};

template <typename T, auto FreeFn>
struct ReadExt {
  ExtState state = ExtState::kAbsent;
  ov::Owned<T, FreeFn> value;
  int critical = 0;
};

// The single extension of x with this nid, decoded with it. RFC 5280 4.2 allows one instance
// of an extension per certificate: a second one makes the read kBad, as does a value with bytes
// left over or one that does not decode; the value is then null.
template <typename T, auto FreeFn>
ReadExt<T, FreeFn> read_ext(const X509* x, int nid, const ASN1_ITEM* it) {
  ReadExt<T, FreeFn> out;
  auto* cx = const_cast<X509*>(x);
  const int i = X509_get_ext_by_NID(cx, nid, -1);
  if (i < 0) return out;
  out.state = ExtState::kBad;
  if (X509_get_ext_by_NID(cx, nid, i) >= 0) return out;
  X509_EXTENSION* ex = X509_get_ext(cx, i);
  const ASN1_OCTET_STRING* os = ex->value;
  if (os == nullptr) return out;
  const unsigned char* p = os->data;
  auto* v = reinterpret_cast<T*>(ASN1_item_d2i(nullptr, &p, os->length, it));
  out.value.reset(v);
  if (v == nullptr || p != os->data + os->length) {
    out.value.reset();
    return out;
  }
  out.state = ExtState::kFound;
  out.critical = X509_EXTENSION_get_critical(ex) ? 1 : 0;
  return out;
}

// Computes the summary of x (flags, usages, key identifiers, digest) once, under the
// certificate lock, and returns x. Every reader of the cached values calls this first.
const X509* ensure_summary(const X509* x);

}  // namespace ov::x509v3
