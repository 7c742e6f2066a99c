// crypto/ec/eck_prn.cpp: the text of EC keys and domain parameters: a named curve as its OID's
// short name, explicit parameters field by field (field type, prime or polynomial with basis,
// a, b, the generator in the group's point form, order, cofactor, seed), and a key's private
// value and public point above its parameters. Numbers go through the shared key printer.
// SPDX-License-Identifier: Apache-2.0
#include <cstdio>

#include <orvane/bio.h>
#include <orvane/bn.h>
#include <orvane/ec.h>
#include <orvane/err.h>
#include <orvane/objects.h>

#include "crypto/internal/err_put.h"
#include "crypto/internal/key_print.h"
#include "crypto/internal/mem.h"

namespace {

using BnPtr = ov::Owned<BIGNUM, BN_free>;

// "label" and the bytes as "%02x" separated by ":", 15 a line, each line on a new line
// indented by indent + 4, then a line feed.
bool print_bin(BIO* bp, const char* label, const unsigned char* buf, size_t len, int indent) {
  // A curve without a seed is not an error: nothing is printed, not even the label.
  if (buf == nullptr) return true;
  if (!BIO_indent(bp, indent, 128) || BIO_printf(bp, "%s", label) <= 0) return false;
  // With 20 bytes, i = 0 and i = 15 start lines, giving rows of 15 and 5. The first row still ends
  // in ":", because only the very last byte drops its separator.
  for (size_t i = 0; i < len; ++i) {
    // The cap grows by the same 4 as the indent, so the bytes stay deeper than their label even
    // when the label's indent reaches 128.
    if (i % 15 == 0 && (BIO_puts(bp, "\n") != 1 || !BIO_indent(bp, indent + 4, 128 + 4)))
      return false;
    if (BIO_printf(bp, "%02x%s", buf[i], i + 1 == len ? "" : ":") <= 0) return false;
  }
  return BIO_write(bp, "\n", 1) == 1;
}

// Hybrid leaves the switch instead of returning, so a value outside the three cases also gets a
// label and the result is never null.
const char* generator_label(point_conversion_form_t form) {
  switch (form) {
    case POINT_CONVERSION_COMPRESSED:
      return "Generator (compressed):";
    case POINT_CONVERSION_UNCOMPRESSED:
      return "Generator (uncompressed):";
    case POINT_CONVERSION_HYBRID:
      break;
  }
  return "Generator (hybrid):";
}

// Explicit parameters; *reason says why it failed when a step other than a write failed.
bool print_explicit(BIO* bp, const EC_GROUP* x, int off, int* reason) {
  const int field = EC_METHOD_get_field_type(EC_GROUP_method_of(x));
  const bool char_two = field == NID_X9_62_characteristic_two_field;
  // These own their numbers, so each early return below frees them.
  BnPtr p(BN_new()), a(BN_new()), b(BN_new()), order(BN_new()), cofactor(BN_new());
  if (!p || !a || !b || !order || !cofactor) {
    *reason = ERR_R_MALLOC_FAILURE;
    return false;
  }
  // p receives the prime or, for a characteristic-two field, the reduction polynomial; the label
  // chosen further down has to follow the same char_two test.
  const bool curve = char_two ? EC_GROUP_get_curve_GF2m(x, p.get(), a.get(), b.get(), nullptr)
                              : EC_GROUP_get_curve_GFp(x, p.get(), a.get(), b.get(), nullptr);
  // The generator is borrowed from the group and must not be freed here.
  const EC_POINT* g = EC_GROUP_get0_generator(x);
  if (!curve || g == nullptr || !EC_GROUP_get_order(x, order.get(), nullptr) ||
      !EC_GROUP_get_cofactor(x, cofactor.get(), nullptr)) {
    *reason = ERR_R_EC_LIB;
    return false;
  }
  // The same form encodes the generator and later picks its label, which keeps the two in
  // agreement.
  const point_conversion_form_t form = EC_GROUP_get_point_conversion_form(x);
  BnPtr gen(EC_POINT_point2bn(x, g, form, nullptr, nullptr));
  if (!gen) {
    *reason = ERR_R_EC_LIB;
    return false;
  }
  // The numbers and the generator are all ready before this first write, so a group lacking them
  // produces no output. From here on, a failed write returns with *reason untouched, leaving the
  // caller's default in force.
  if (!BIO_indent(bp, off, 128) || BIO_printf(bp, "Field Type: %s\n", OBJ_nid2sn(field)) <= 0)
    return false;
  if (char_two) {
    const int basis = EC_GROUP_get_basis_type(x);
    // A basis of 0 means the group reports no known basis. This is the one non-write failure that
    // comes after output has begun, since the field type line is already out.
    if (basis == 0) {
      *reason = ERR_R_EC_LIB;
      return false;
    }
    if (!BIO_indent(bp, off, 128) || BIO_printf(bp, "Basis Type: %s\n", OBJ_nid2sn(basis)) <= 0 ||
        !ov::print_key_number(bp, "Polynomial:", p.get(), off))
      return false;
  } else if (!ov::print_key_number(bp, "Prime:", p.get(), off)) {
    return false;
  }
  // The chain stops at the first failed write, so later fields are not attempted. The seed comes
  // last and may be absent without failing the chain.
  return ov::print_key_number(bp, "A:   ", a.get(), off) &&
         ov::print_key_number(bp, "B:   ", b.get(), off) &&
         ov::print_key_number(bp, generator_label(form), gen.get(), off) &&
         ov::print_key_number(bp, "Order: ", order.get(), off) &&
         ov::print_key_number(bp, "Cofactor: ", cofactor.get(), off) &&
         print_bin(bp, "Seed:", EC_GROUP_get0_seed(x), EC_GROUP_get_seed_len(x), off);
}

// Runs print on a BIO over fp; "BUF lib" under func when the BIO cannot be made.
template <typename F>
int on_fp(FILE* fp, int func, F print) {
  // BIO_NOCLOSE keeps fp open when the BIO is freed, so the stream remains the caller's. A null fp
  // is handled like a BIO that could not be made.
  BIO* b = fp != nullptr ? BIO_new_fp(fp, BIO_NOCLOSE) : nullptr;
  if (b == nullptr) {
    ERR_put_error(ERR_LIB_EC, func, ERR_R_BUF_LIB, __FILE__, __LINE__);
    return 0;
  }
  const int ret = print(b);
  BIO_free(b);
  return ret;
}

}  // namespace

extern "C" OV_API int ECPKParameters_print(BIO* bp, const EC_GROUP* x, int off) {
  if (x == nullptr) {
    OV_ERR_R(EC, ECPKPARAMETERS_PRINT, ERR_R_PASSED_NULL_PARAMETER);
    return 0;
  }
  // Write failure is the assumed cause; print_explicit replaces it only when something other than
  // a write failed.
  int reason = ERR_R_BUF_LIB;
  bool ok = false;
  // A nonzero flag means the group is to be identified by name, and its parameters are then not
  // printed even though they are available.
  if (EC_GROUP_get_asn1_flag(x) != 0) {
    // Named by its OID.
    const int nid = EC_GROUP_get_curve_name(x);
    // The nid test comes first, so an unnamed curve writes nothing, and the line after this
    // statement can report it as an EC failure instead of a write failure.
    ok = nid != 0 && BIO_indent(bp, off, 128) &&
         BIO_printf(bp, "ASN1 OID: %s", OBJ_nid2sn(nid)) > 0 && BIO_printf(bp, "\n") > 0;
    if (nid == 0) reason = ERR_R_EC_LIB;
  } else {
    ok = print_explicit(bp, x, off, &reason);
  }
  if (!ok) ERR_put_error(ERR_LIB_EC, EC_F_ECPKPARAMETERS_PRINT, reason, __FILE__, __LINE__);
  return ok ? 1 : 0;
}

extern "C" OV_API int ECParameters_print(BIO* bp, const EC_KEY* x) {
  // A null key and a key without a group both end up as a null group, so one check covers them.
  const EC_GROUP* group = x != nullptr ? EC_KEY_get0_group(x) : nullptr;
  if (group == nullptr) {
    OV_ERR_R(EC, ECPARAMETERS_PRINT, ERR_R_PASSED_NULL_PARAMETER);
    return 0;
  }
  BnPtr order(BN_new());
  if (!order || !EC_GROUP_get_order(group, order.get(), nullptr)) {
    OV_ERR_R(EC, ECPARAMETERS_PRINT, ERR_R_EC_LIB);
    return 0;
  }
  // The size shown is the bit length of the group order, not of the field; an order of 13 would
  // print as 4 bit.
  if (BIO_printf(bp, "ECDSA-Parameters: (%d bit)\n", BN_num_bits(order.get())) <= 0) {
    OV_ERR_R(EC, ECPARAMETERS_PRINT, ERR_R_BUF_LIB);
    return 0;
  }
  // The parameters sit 4 columns under the heading. ECPKParameters_print records its own error, so
  // its result is passed on as it is.
  return ECPKParameters_print(bp, group, 4);
}

extern "C" OV_API int EC_KEY_print(BIO* bp, const EC_KEY* x, int off) {
  const EC_GROUP* group = x != nullptr ? EC_KEY_get0_group(x) : nullptr;
  const EC_POINT* pub = group != nullptr ? EC_KEY_get0_public_key(x) : nullptr;
  // The public point is required even when the private value is present, because it is printed in
  // both cases.
  if (group == nullptr || pub == nullptr) {
    OV_ERR_R(EC, EC_KEY_PRINT, ERR_R_PASSED_NULL_PARAMETER);
    return 0;
  }
  // The key's own conversion form is used here, while the generator printed later follows the
  // group's form, so the two points can appear in different encodings.
  BnPtr pub_bn(EC_POINT_point2bn(group, pub, EC_KEY_get_conv_form(x), nullptr, nullptr));
  if (!pub_bn) {
    OV_ERR_R(EC, EC_KEY_PRINT, ERR_R_EC_LIB);
    return 0;
  }
  const BIGNUM* priv = EC_KEY_get0_private_key(x);
  // A key holding only a public point is valid input: the heading and the private value are
  // skipped and output starts with "pub:".
  if (priv != nullptr) {
    BnPtr order(BN_new());
    if (!order || !EC_GROUP_get_order(group, order.get(), nullptr)) {
      OV_ERR_R(EC, EC_KEY_PRINT, ERR_R_EC_LIB);
      return 0;
    }
    if (!BIO_indent(bp, off, 128) ||
        BIO_printf(bp, "Private-Key: (%d bit)\n", BN_num_bits(order.get())) <= 0 ||
        !ov::print_key_number(bp, "priv:", priv, off)) {
      OV_ERR_R(EC, EC_KEY_PRINT, ERR_R_BUF_LIB);
      return 0;
    }
  }
  if (!ov::print_key_number(bp, "pub: ", pub_bn.get(), off)) {
    OV_ERR_R(EC, EC_KEY_PRINT, ERR_R_BUF_LIB);
    return 0;
  }
  return ECPKParameters_print(bp, group, off);
}

extern "C" OV_API int ECPKParameters_print_fp(FILE* fp, const EC_GROUP* x, int off) {
  // The lambda captures by reference, which holds because on_fp runs it before returning. Argument
  // checks stay in the BIO version, so a null x is reported from there.
  return on_fp(fp, EC_F_ECPKPARAMETERS_PRINT_FP,
               [&](BIO* b) { return ECPKParameters_print(b, x, off); });
}

extern "C" OV_API int ECParameters_print_fp(FILE* fp, const EC_KEY* x) {
  return on_fp(fp, EC_F_ECPARAMETERS_PRINT_FP, [&](BIO* b) { return ECParameters_print(b, x); });
}

// A failure inside EC_KEY_print is recorded under that function's code; the code passed here is
// used only when the BIO can't be created.
extern "C" OV_API int EC_KEY_print_fp(FILE* fp, const EC_KEY* x, int off) {
  return on_fp(fp, EC_F_EC_KEY_PRINT_FP, [&](BIO* b) { return EC_KEY_print(b, x, off); });
}
