// crypto/rsa/rsa_print.cpp: RSA key text and the PKCS#1 DER forms on streams and BIOs.
// SPDX-License-Identifier: Apache-2.0
#include <cstdio>

#include <orvane/asn1.h>
#include <orvane/bio.h>
#include <orvane/bn.h>
#include <orvane/rsa.h>

#include "crypto/internal/key_print.h"

// Dumps an RSA key as labelled numbers, and instantiates stream readers and writers for its two
// DER forms. RSA_print does the text work on a BIO, and RSA_print_fp reuses it through a temporary
// wrapper round a FILE. A non-null d selects the private layout. A failed write returns 0 at once,
// leaving the rows already written in the output.
extern "C" OV_API int RSA_print(BIO* bp, const RSA* x, int off) {
  if (x == nullptr) return 0;
  const bool priv = x->d != nullptr;
  char mod_label[32];
  const char* e_label = "publicExponent:";
  if (priv) {
    if (!BIO_indent(bp, off, 128) ||
        BIO_printf(bp, "Private-Key: (%d bit)\n", x->n != nullptr ? BN_num_bits(x->n) : 0) <= 0)
      return 0;
    std::snprintf(mod_label, sizeof mod_label, "modulus:");
  } else {
    // Public keys get no header line, so the bit count goes into this label. The longest int takes
    // 11 characters, giving 9 + 11 + 6 plus the terminator, 27 of the 32 bytes.
    std::snprintf(mod_label, sizeof mod_label, "Modulus (%d bit):",
                  x->n != nullptr ? BN_num_bits(x->n) : 0);
    e_label = "Exponent:";
  }
  const struct {
    const char* label;
    const BIGNUM* v;
  } rows[] = {{mod_label, x->n},       {e_label, x->e},         {"privateExponent:", x->d},
              {"prime1:", x->p},       {"prime2:", x->q},       {"exponent1:", x->dmp1},
              {"exponent2:", x->dmq1}, {"coefficient:", x->iqmp}};
  // A public key runs through all eight rows too, so print_key_number is handed a null v for d.
  for (const auto& r : rows) {
    if (!ov::print_key_number(bp, r.label, r.v, off)) return 0;
  }
  return 1;
}

extern "C" OV_API int RSA_print_fp(FILE* fp, const RSA* x, int off) {
  return ov::print_on_fp(fp, [&](BIO* b) { return RSA_print(b, x, off); });
}

// The pasted name picks both the function names and the ASN.1 template, name##_it(), so a template
// of that name must exist.
#define OV_RSA_DER_STREAMS(name)                                                             \
  extern "C" OV_API RSA* d2i_##name##_fp(FILE* fp, RSA** x) {                               \
    return static_cast<RSA*>(ASN1_item_d2i_fp(name##_it(), fp, x));                         \
  }                                                                                         \
  extern "C" OV_API int i2d_##name##_fp(FILE* fp, RSA* x) {                                 \
    return ASN1_item_i2d_fp(name##_it(), fp, x);                                            \
  }                                                                                         \
  extern "C" OV_API RSA* d2i_##name##_bio(BIO* bp, RSA** x) {                               \
    return static_cast<RSA*>(ASN1_item_d2i_bio(name##_it(), bp, x));                        \
  }                                                                                         \
  extern "C" OV_API int i2d_##name##_bio(BIO* bp, RSA* x) {                                 \
    return ASN1_item_i2d_bio(name##_it(), bp, x);                                           \
  }

OV_RSA_DER_STREAMS(RSAPrivateKey)
OV_RSA_DER_STREAMS(RSAPublicKey)
