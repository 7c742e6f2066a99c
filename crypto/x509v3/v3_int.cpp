// crypto/x509v3/v3_int.cpp: INTEGER-valued extensions (crlNumber, deltaCRL, inhibitAnyPolicy),
// shown and read as decimal text.
// SPDX-License-Identifier: Apache-2.0
#include <orvane/objects.h>
#include <orvane/x509v3.h>

#include "crypto/x509v3/x509v3_local.h"

namespace ov::x509v3 {
namespace {

// Three extensions whose value is a single INTEGER share one pair of adapters, i2s_int and
// s2i_int, which fit the library's integer converters to the method-table signature.
// integer_method builds each table at compile time, so the three differ in nid alone.
char* i2s_int(const X509V3_EXT_METHOD* m, void* v) {
  return i2s_ASN1_INTEGER(const_cast<X509V3_EXT_METHOD*>(m), static_cast<ASN1_INTEGER*>(v));
}
void* s2i_int(const X509V3_EXT_METHOD* m, X509V3_CTX*, const char* text) {
  return s2i_ASN1_INTEGER(const_cast<X509V3_EXT_METHOD*>(m), text);
}

// With settable false the s2i slot stays null, leaving a method that prints but has no text
// parser.
constexpr X509V3_EXT_METHOD integer_method(int nid, bool settable) {
  return {nid, 0, ASN1_INTEGER_it, nullptr, nullptr, nullptr, nullptr, i2s_int,
          settable ? s2i_int : nullptr, nullptr, nullptr, nullptr, nullptr, nullptr};
}

}  // namespace

constinit const X509V3_EXT_METHOD kCrlNumber = integer_method(NID_crl_number, true);
constinit const X509V3_EXT_METHOD kDeltaCrl = integer_method(NID_delta_crl, true);
constinit const X509V3_EXT_METHOD kInhibitAnyPolicy = integer_method(NID_inhibit_any_policy, true);

}  // namespace ov::x509v3
