// crypto/dsa/dsa_print.cpp: DSA key and parameter text and the private-key DER form on
// streams and BIOs.
// SPDX-License-Identifier: Apache-2.0
#include <cstdio>

#include <orvane/asn1.h>
#include <orvane/bio.h>
#include <orvane/bn.h>
#include <orvane/dsa.h>

#include "crypto/internal/key_print.h"

namespace {

// Prints keys and parameters as labelled text and converts private keys to and from DER. The text
// printers chain their writes, so the first failure ends the output and gives 0, possibly after
// some text has gone out. Their FILE forms run the BIO printer through print_on_fp, which keeps
// the two texts the same. The DER functions all hand the one DSAPrivateKey_it description to the
// generic ASN1 item routines.
int bits_of(const BIGNUM* p) { return p != nullptr ? BN_num_bits(p) : 0; }


}  // namespace

extern "C" OV_API int DSA_print(BIO* bp, const DSA* x, int off) {
  if (x == nullptr) return 0;
  // The heading appears only when there is a private key, and its size is the length of p: a
  // 1024-bit p gives "(1024 bit)", a missing p "(0 bit)".
  if (x->priv_key != nullptr &&
      (!BIO_indent(bp, off, 128) ||
       BIO_printf(bp, "Private-Key: (%d bit)\n", bits_of(x->p)) <= 0))
    return 0;
  return ov::print_key_number(bp, "priv:", x->priv_key, off) &&
                 ov::print_key_number(bp, "pub: ", x->pub_key, off) &&
                 ov::print_key_number(bp, "P:   ", x->p, off) &&
                 ov::print_key_number(bp, "Q:   ", x->q, off) &&
                 ov::print_key_number(bp, "G:   ", x->g, off)
             ? 1
             : 0;
}

extern "C" OV_API int DSA_print_fp(FILE* fp, const DSA* x, int off) {
  return ov::print_on_fp(fp, [&](BIO* b) { return DSA_print(b, x, off); });
}

extern "C" OV_API int DSAparams_print(BIO* bp, const DSA* x) {
  if (x == nullptr || x->p == nullptr) return 0;
  // BIO_printf returns a byte count, or zero or less on failure, hence the comparison. The numbers
  // are indented by a fixed 4, as the caller passes no offset.
  return BIO_printf(bp, "DSA-Parameters: (%d bit)\n", bits_of(x->p)) > 0 &&
                 ov::print_key_number(bp, "p:", x->p, 4) &&
                 ov::print_key_number(bp, "q:", x->q, 4) &&
                 ov::print_key_number(bp, "g:", x->g, 4)
             ? 1
             : 0;
}

extern "C" OV_API int DSAparams_print_fp(FILE* fp, const DSA* x) {
  return ov::print_on_fp(fp, [&](BIO* b) { return DSAparams_print(b, x); });
}

extern "C" OV_API DSA* d2i_DSAPrivateKey_fp(FILE* fp, DSA** x) {
  return static_cast<DSA*>(ASN1_item_d2i_fp(DSAPrivateKey_it(), fp, x));
}
extern "C" OV_API int i2d_DSAPrivateKey_fp(FILE* fp, DSA* x) {
  return ASN1_item_i2d_fp(DSAPrivateKey_it(), fp, x);
}
extern "C" OV_API DSA* d2i_DSAPrivateKey_bio(BIO* bp, DSA** x) {
  return static_cast<DSA*>(ASN1_item_d2i_bio(DSAPrivateKey_it(), bp, x));
}
extern "C" OV_API int i2d_DSAPrivateKey_bio(BIO* bp, DSA* x) {
  return ASN1_item_i2d_bio(DSAPrivateKey_it(), bp, x);
}
