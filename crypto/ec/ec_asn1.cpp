// crypto/ec/ec_asn1.cpp: the DER forms of elliptic-curve parameters (X9.62 ECParameters and the
// ECPKParameters choice), of EC private keys (RFC 5915 ECPrivateKey) and the raw octet form of a
// public key, with the conversions between EC_GROUP and the decoded records.
// SPDX-License-Identifier: Apache-2.0
#include <orvane/asn1.h>
#include <orvane/asn1t.h>
#include <orvane/bn.h>
#include <orvane/crypto.h>
#include <orvane/ec.h>
#include <orvane/err.h>
#include <orvane/obj_mac.h>
#include <orvane/objects.h>

#include <cstdint>
#include <cstring>

#include "crypto/ec/ec_local.h"
#include "crypto/internal/ec.h"
#include "crypto/internal/err_put.h"
#include "crypto/internal/mem.h"

namespace {

// The largest field the decoder accepts, in bits.
constexpr int kMaxFieldBits = 661;

// The middle exponents of x^m + x^k3 + x^k2 + x^k1 + 1. binary_polynomial requires 0 < k1 < k2 <
// k3 < m.
struct X9_62_PENTANOMIAL {
  int32_t k1, k2, k3;
};

// A binary field of degree m. The object in type decides which member of p is valid, so type has
// to be set before p is read, encoded or freed.
struct X9_62_CHARACTERISTIC_TWO {
  int32_t m;
  ASN1_OBJECT* type;
  union {
    ASN1_NULL* onBasis;
    ASN1_INTEGER* tpBasis;
    X9_62_PENTANOMIAL* ppBasis;
    ASN1_TYPE* other;
  } p;
};

// The field of a curve, with fieldType choosing the member of p in the same way: an integer for a
// prime field, a nested record for a binary one.
struct X9_62_FIELDID {
  ASN1_OBJECT* fieldType;
  union {
    ASN1_INTEGER* prime;
    X9_62_CHARACTERISTIC_TWO* char_two;
    ASN1_TYPE* other;
  } p;
};

// The coefficients as big-endian octets. seed is optional and null when absent.
struct X9_62_CURVE {
  ASN1_OCTET_STRING* a;
  ASN1_OCTET_STRING* b;
  ASN1_BIT_STRING* seed;
};

// Explicit curve parameters. base is the generator as an encoded point, so it can be decoded only
// after fieldID and curve have given a group. cofactor is null when absent.
struct ECPARAMETERS {
  int32_t version;
  X9_62_FIELDID* fieldID;
  X9_62_CURVE* curve;
  ASN1_OCTET_STRING* base;
  ASN1_INTEGER* order;
  ASN1_INTEGER* cofactor;
};

// The alternatives of ECPKPARAMETERS, in template order.
enum { kNamedCurve = 0, kExplicit = 1, kImplicitCA = 2 };

// type is the index of the valid member of value and uses the enum above. Reordering the choice
// template would change what these numbers mean.
struct ECPKPARAMETERS {
  int type;
  union {
    ASN1_OBJECT* named_curve;
    ECPARAMETERS* parameters;
    ASN1_NULL* implicitlyCA;
  } value;
};

// The private key record. parameters and publicKey are optional and null when absent; the template
// tags them explicitly as [0] and [1].
struct EC_PRIVATEKEY {
  int32_t version;
  ASN1_OCTET_STRING* privateKey;
  ECPKPARAMETERS* parameters;
  ASN1_BIT_STRING* publicKey;
};

}  // namespace

// Field order in the templates is the order on the wire, so it cannot be changed without changing
// the encoding.
ASN1_SEQUENCE(X9_62_PENTANOMIAL) = {
    ASN1_SIMPLE(X9_62_PENTANOMIAL, k1, LONG),
    ASN1_SIMPLE(X9_62_PENTANOMIAL, k2, LONG),
    ASN1_SIMPLE(X9_62_PENTANOMIAL, k3, LONG),
} ASN1_SEQUENCE_END(X9_62_PENTANOMIAL)
ASN1_ITEM_LOCAL(X9_62_PENTANOMIAL)

static const ASN1_TEMPLATE char_two_other_tt =
    ASN1_EX_TEMPLATE(0, -1, X9_62_CHARACTERISTIC_TWO, p.other, ASN1_ANY);
// Selects the template for p by the NID of type. An object not in the table falls back to p.other,
// so an unknown basis still parses and is refused later by binary_polynomial.
ASN1_ADB(X9_62_CHARACTERISTIC_TWO) = {
    ASN1_ADB_ENTRY(NID_X9_62_onBasis,
                   ASN1_EX_TEMPLATE(0, -1, X9_62_CHARACTERISTIC_TWO, p.onBasis, ASN1_NULL)),
    ASN1_ADB_ENTRY(NID_X9_62_tpBasis,
                   ASN1_EX_TEMPLATE(0, -1, X9_62_CHARACTERISTIC_TWO, p.tpBasis, ASN1_INTEGER)),
    ASN1_ADB_ENTRY(NID_X9_62_ppBasis, ASN1_EX_TEMPLATE(0, -1, X9_62_CHARACTERISTIC_TWO,
                                                       p.ppBasis, X9_62_PENTANOMIAL)),
} ASN1_ADB_END(X9_62_CHARACTERISTIC_TWO, X9_62_CHARACTERISTIC_TWO, type, &char_two_other_tt,
               nullptr)

ASN1_SEQUENCE(X9_62_CHARACTERISTIC_TWO) = {
    ASN1_SIMPLE(X9_62_CHARACTERISTIC_TWO, m, LONG),
    ASN1_SIMPLE(X9_62_CHARACTERISTIC_TWO, type, ASN1_OBJECT),
    ASN1_ADB_OBJECT(X9_62_CHARACTERISTIC_TWO, p, X9_62_CHARACTERISTIC_TWO),
} ASN1_SEQUENCE_END(X9_62_CHARACTERISTIC_TWO)
ASN1_ITEM_LOCAL(X9_62_CHARACTERISTIC_TWO)

static const ASN1_TEMPLATE fieldid_other_tt =
    ASN1_EX_TEMPLATE(0, -1, X9_62_FIELDID, p.other, ASN1_ANY);
// The same selection by fieldType. Unknown field types parse into p.other and are rejected in
// parameters2group.
ASN1_ADB(X9_62_FIELDID) = {
    ASN1_ADB_ENTRY(NID_X9_62_prime_field,
                   ASN1_EX_TEMPLATE(0, -1, X9_62_FIELDID, p.prime, ASN1_INTEGER)),
    ASN1_ADB_ENTRY(NID_X9_62_characteristic_two_field,
                   ASN1_EX_TEMPLATE(0, -1, X9_62_FIELDID, p.char_two, X9_62_CHARACTERISTIC_TWO)),
} ASN1_ADB_END(X9_62_FIELDID, X9_62_FIELDID, fieldType, &fieldid_other_tt, nullptr)

ASN1_SEQUENCE(X9_62_FIELDID) = {
    ASN1_SIMPLE(X9_62_FIELDID, fieldType, ASN1_OBJECT),
    ASN1_ADB_OBJECT(X9_62_FIELDID, p, X9_62_FIELDID),
} ASN1_SEQUENCE_END(X9_62_FIELDID)
ASN1_ITEM_LOCAL(X9_62_FIELDID)

ASN1_SEQUENCE(X9_62_CURVE) = {
    ASN1_SIMPLE(X9_62_CURVE, a, ASN1_OCTET_STRING),
    ASN1_SIMPLE(X9_62_CURVE, b, ASN1_OCTET_STRING),
    ASN1_OPT(X9_62_CURVE, seed, ASN1_BIT_STRING),
} ASN1_SEQUENCE_END(X9_62_CURVE)
ASN1_ITEM_LOCAL(X9_62_CURVE)

ASN1_SEQUENCE(ECPARAMETERS) = {
    ASN1_SIMPLE(ECPARAMETERS, version, LONG),
    ASN1_SIMPLE(ECPARAMETERS, fieldID, X9_62_FIELDID),
    ASN1_SIMPLE(ECPARAMETERS, curve, X9_62_CURVE),
    ASN1_SIMPLE(ECPARAMETERS, base, ASN1_OCTET_STRING),
    ASN1_SIMPLE(ECPARAMETERS, order, ASN1_INTEGER),
    ASN1_OPT(ECPARAMETERS, cofactor, ASN1_INTEGER),
} ASN1_SEQUENCE_END(ECPARAMETERS)
ASN1_ITEM_LOCAL(ECPARAMETERS)

ASN1_CHOICE(ECPKPARAMETERS) = {
    ASN1_SIMPLE(ECPKPARAMETERS, value.named_curve, ASN1_OBJECT),
    ASN1_SIMPLE(ECPKPARAMETERS, value.parameters, ECPARAMETERS),
    ASN1_SIMPLE(ECPKPARAMETERS, value.implicitlyCA, ASN1_NULL),
} ASN1_CHOICE_END(ECPKPARAMETERS)
ASN1_ITEM_LOCAL(ECPKPARAMETERS)

ASN1_SEQUENCE(EC_PRIVATEKEY) = {
    ASN1_SIMPLE(EC_PRIVATEKEY, version, LONG),
    ASN1_SIMPLE(EC_PRIVATEKEY, privateKey, ASN1_OCTET_STRING),
    ASN1_EXP_OPT(EC_PRIVATEKEY, parameters, ECPKPARAMETERS, 0),
    ASN1_EXP_OPT(EC_PRIVATEKEY, publicKey, ASN1_BIT_STRING, 1),
} ASN1_SEQUENCE_END(EC_PRIVATEKEY)
ASN1_ITEM_LOCAL(EC_PRIVATEKEY)

namespace {

// The item functions work on ASN1_VALUE pointers. These two helpers keep the casts in one place,
// and the caller must pass the item that belongs to T, since the compiler cannot check the pair.
template <typename T>
T* item_new(const ASN1_ITEM* it) {
  return reinterpret_cast<T*>(ASN1_item_new(it));
}
template <typename T>
void item_free(T* v, const ASN1_ITEM* it) {
  ASN1_item_free(reinterpret_cast<ASN1_VALUE*>(v), it);
}

// Decodes one record without moving *in unless it succeeds.
template <typename T>
T* item_d2i(const unsigned char** in, long len, const ASN1_ITEM* it) {
  // The decoder advances this copy, so after a failure the caller's pointer still stands at the
  // start of the record.
  const unsigned char* p = *in;
  T* v = reinterpret_cast<T*>(ASN1_item_d2i(nullptr, &p, len, it));
  if (v != nullptr) *in = p;
  return v;
}

// Stores the minimal big-endian octets of bn (one zero octet for zero when zero_octet is set).
bool set_bn_octets(ASN1_STRING* s, const BIGNUM* bn, bool zero_octet) {
  // BN_num_bytes gives 0 for the value zero, which would make an empty string. Curve coefficients
  // ask for one zero octet instead, as with a = 0; the private key does not.
  int n = BN_num_bytes(bn);
  if (n == 0 && zero_octet) {
    const unsigned char zero = 0;
    return ASN1_STRING_set(s, &zero, 1) != 0;
  }
  auto* buf = static_cast<unsigned char*>(OV_MALLOC(n > 0 ? n : 1));
  if (buf == nullptr) return false;
  BN_bn2bin(bn, buf);
  const bool ok = ASN1_STRING_set(s, buf, n) != 0;
  // The buffer may hold a private key, since i2d_ECPrivateKey comes through here, so it is wiped
  // before it is released.
  ORVANE_cleanse(buf, static_cast<size_t>(n));
  OV_FREE(buf);
  return ok;
}

// Marks a BIT STRING as using every bit of its last octet.
void bits_all_used(ASN1_BIT_STRING* s) {
  // The low three bits of flags hold the number of unused bits. Clearing them and setting the flag
  // states a count of 0, so zero bits at the end of a seed or a point stay part of the value.
  s->flags &= ~(ASN1_STRING_FLAG_BITS_LEFT | 0x07);
  s->flags |= ASN1_STRING_FLAG_BITS_LEFT;
}

// The conversion form announced by a point encoding's first octet. The point at infinity (a
// single zero octet) announces none, so the current form stays: a form of 0 would make every
// later encoding of the key or group fail.
point_conversion_form_t form_of(unsigned char first, point_conversion_form_t current) {
  // The lowest bit carries the sign of y and is dropped: 0x02 and 0x03 both give 2, 0x04 gives 4,
  // and 0x06 and 0x07 both give 6.
  const int form = first & ~0x01;
  return form == 0 ? current : static_cast<point_conversion_form_t>(form);
}

// Encodes point in form into a fresh buffer; its length in *len.
unsigned char* point_octets(const EC_GROUP* group, const EC_POINT* point,
                            point_conversion_form_t form, size_t* len) {
  // The first call, without a buffer, only asks for the length. The upper limit keeps the later
  // casts to int from overflowing.
  const size_t n = EC_POINT_point2oct(group, point, form, nullptr, 0, nullptr);
  if (n == 0 || n > 0x7fffffff) return nullptr;
  auto* buf = static_cast<unsigned char*>(OV_MALLOC(static_cast<int>(n)));
  if (buf == nullptr) return nullptr;
  // A second length that differs from the first counts as a failure, and the buffer is released.
  // On success the caller frees it.
  if (EC_POINT_point2oct(group, point, form, buf, n, nullptr) != n) {
    OV_FREE(buf);
    return nullptr;
  }
  *len = n;
  return buf;
}

// Fills the field record from the group. The object identifier is set before the union, because
// the templates use it to decide which member of p to encode or free. On failure the half-filled
// record stays attached to its parent, which the caller frees.
bool group2fieldid(const EC_GROUP* group, X9_62_FIELDID* field) {
  const int nid = EC_METHOD_get_field_type(EC_GROUP_method_of(group));
  ASN1_OBJECT_free(field->fieldType);
  field->fieldType = OBJ_nid2obj(nid);
  if (field->fieldType == nullptr) return false;
  BIGNUM* p = BN_new();
  if (p == nullptr) return false;
  bool ok = false;
  if (nid == NID_X9_62_prime_field) {
    // Only p is wanted here, so the places for a and b are null.
    ok = EC_GROUP_get_curve_GFp(group, p, nullptr, nullptr, nullptr) &&
         (field->p.prime = BN_to_ASN1_INTEGER(p, nullptr)) != nullptr;
  } else {
    auto* c2 = item_new<X9_62_CHARACTERISTIC_TWO>(X9_62_CHARACTERISTIC_TWO_it());
    // Attached to the record at once, so that freeing the parent also frees it if a later step
    // fails.
    field->p.char_two = c2;
    if (c2 != nullptr) {
      c2->m = EC_GROUP_get_degree(group);
      const int basis = EC_GROUP_get_basis_type(group);
      c2->type = OBJ_nid2obj(basis);
      if (basis == NID_X9_62_tpBasis) {
        unsigned int k = 0;
        // p serves as a scratch number here: it carries the middle exponent k into an
        // ASN1_INTEGER.
        BN_set_word(p, 0);
        ok = EC_GROUP_get_trinomial_basis(group, &k) && BN_set_word(p, k) &&
             (c2->p.tpBasis = BN_to_ASN1_INTEGER(p, nullptr)) != nullptr;
      } else if (basis == NID_X9_62_ppBasis) {
        unsigned int k1 = 0, k2 = 0, k3 = 0;
        c2->p.ppBasis = item_new<X9_62_PENTANOMIAL>(X9_62_PENTANOMIAL_it());
        ok = c2->p.ppBasis != nullptr &&
             EC_GROUP_get_pentanomial_basis(group, &k1, &k2, &k3);
        if (ok) {
          c2->p.ppBasis->k1 = static_cast<int32_t>(k1);
          c2->p.ppBasis->k2 = static_cast<int32_t>(k2);
          c2->p.ppBasis->k3 = static_cast<int32_t>(k3);
        }
      } else {
        OV_ERR(EC, EC_ASN1_GROUP2FIELDID, INVALID_FIELD);
      }
    }
  }
  BN_free(p);
  return ok;
}

// Writes a, b and the optional seed. The coefficients are written without leading zero octets;
// parameters2group reads them back as big-endian integers of whatever length.
bool group2curve(const EC_GROUP* group, X9_62_CURVE* curve) {
  BIGNUM* a = BN_new();
  BIGNUM* b = BN_new();
  bool ok = a != nullptr && b != nullptr;
  if (ok) {
    const bool prime =
        EC_METHOD_get_field_type(EC_GROUP_method_of(group)) == NID_X9_62_prime_field;
    ok = prime ? EC_GROUP_get_curve_GFp(group, nullptr, a, b, nullptr) != 0
               : EC_GROUP_get_curve_GF2m(group, nullptr, a, b, nullptr) != 0;
  }
  ok = ok && set_bn_octets(curve->a, a, true) && set_bn_octets(curve->b, b, true);
  // A group without a seed leaves the optional field null, and it is then omitted from the
  // encoding.
  if (ok && EC_GROUP_get0_seed(group) != nullptr) {
    curve->seed = ASN1_BIT_STRING_new();
    ok = curve->seed != nullptr &&
         ASN1_BIT_STRING_set(curve->seed, EC_GROUP_get0_seed(group),
                             static_cast<int>(EC_GROUP_get_seed_len(group))) != 0;
    if (ok) bits_all_used(curve->seed);
  }
  BN_free(a);
  BN_free(b);
  return ok;
}

// Builds the explicit form of a group; the caller frees the result. A group without a generator
// cannot be written, because base is a required field. Every failure after the allocation ends in
// the one cleanup block, which frees the record with all that was attached to it.
ECPARAMETERS* group2parameters(const EC_GROUP* group) {
  auto* ret = item_new<ECPARAMETERS>(ECPARAMETERS_it());
  if (ret == nullptr) {
    OV_ERR_R(EC, EC_ASN1_GROUP2PARAMETERS, ERR_R_MALLOC_FAILURE);
    return nullptr;
  }
  ret->version = 1;
  const EC_POINT* gen = EC_GROUP_get0_generator(group);
  BIGNUM* n = BN_new();
  bool ok = n != nullptr && gen != nullptr && group2fieldid(group, ret->fieldID) &&
            group2curve(group, ret->curve);
  if (ok) {
    size_t len = 0;
    // The generator is written in the group's own conversion form, which parameters2group later
    // takes back from the first octet.
    unsigned char* base =
        point_octets(group, gen, EC_GROUP_get_point_conversion_form(group), &len);
    ok = base != nullptr && ASN1_STRING_set(ret->base, base, static_cast<int>(len)) != 0;
    OV_FREE(base);
  }
  // The order goes into the integer the template already allocated. n is then reused for the
  // cofactor.
  ok = ok && EC_GROUP_get_order(group, n, nullptr) &&
       BN_to_ASN1_INTEGER(n, ret->order) != nullptr && EC_GROUP_get_cofactor(group, n, nullptr);
  // A zero cofactor is left out of the encoding. On reading, parameters2group puts a zero BIGNUM
  // in the place of a missing one.
  if (ok && !BN_is_zero(n)) ok = (ret->cofactor = BN_to_ASN1_INTEGER(n, nullptr)) != nullptr;
  BN_free(n);
  if (!ok) {
    OV_ERR_R(EC, EC_ASN1_GROUP2PARAMETERS, ERR_R_EC_LIB);
    item_free(ret, ECPARAMETERS_it());
    return nullptr;
  }
  return ret;
}

// Chooses between the two written forms. The curve is written as an object identifier only if the
// group's asn1 flag is set and it has a curve name; otherwise all parameters are spelled out. The
// decoders set the flag to match the form they read, so a group is written back in the form it
// came in.
ECPKPARAMETERS* group2pkparameters(const EC_GROUP* group) {
  auto* ret = item_new<ECPKPARAMETERS>(ECPKPARAMETERS_it());
  if (ret == nullptr) {
    OV_ERR_R(EC, EC_ASN1_GROUP2PKPARAMETERS, ERR_R_MALLOC_FAILURE);
    return nullptr;
  }
  const int nid = EC_GROUP_get_curve_name(group);
  if (EC_GROUP_get_asn1_flag(group) != 0 && nid != 0) {
    // type is set before the value, so that item_free looks at the right member if the next step
    // fails.
    ret->type = kNamedCurve;
    ret->value.named_curve = OBJ_nid2obj(nid);
    if (ret->value.named_curve == nullptr) {
      item_free(ret, ECPKPARAMETERS_it());
      return nullptr;
    }
  } else {
    ret->type = kExplicit;
    ret->value.parameters = group2parameters(group);
    if (ret->value.parameters == nullptr) {
      item_free(ret, ECPKPARAMETERS_it());
      return nullptr;
    }
  }
  return ret;
}

// A value read from an ASN1_INTEGER, or null (an error queued).
BIGNUM* integer_bn(const ASN1_INTEGER* ai) {
  // The caller owns the result. A missing integer and a failed conversion give the same error.
  BIGNUM* r = ai != nullptr ? ASN1_INTEGER_to_BN(ai, nullptr) : nullptr;
  if (r == nullptr) OV_ERR_R(EC, EC_ASN1_PARAMETERS2GROUP, ERR_R_ASN1_LIB);
  return r;
}

// Builds the field polynomial of a binary field from its basis; 0 with an error when the basis
// is unusable.
bool binary_polynomial(const X9_62_CHARACTERISTIC_TWO* c2, BIGNUM* poly, int* bits) {
  const long m = c2->m;
  // Checked before any bit is set, since m comes from the input and decides how large the
  // polynomial grows. A zero or negative degree gets the same error.
  if (m <= 0 || m > kMaxFieldBits) {
    OV_ERR(EC, EC_ASN1_PARAMETERS2GROUP, FIELD_TOO_LARGE);
    return false;
  }
  *bits = static_cast<int>(m);
  const int basis = OBJ_obj2nid(c2->type);
  if (basis == NID_X9_62_tpBasis) {
    BIGNUM* kb = integer_bn(c2->p.tpBasis);
    if (kb == nullptr) return false;
    // The 31-bit test comes before BN_get_word is compared, so the word fits a 32-bit long. The
    // exponent must satisfy 0 < k < m, or it would fall on the constant or the top term and leave
    // fewer than three terms.
    const bool in_range = !BN_is_negative(kb) && !BN_is_zero(kb) && BN_num_bits(kb) <= 31 &&
                          static_cast<long>(BN_get_word(kb)) < m;
    const long k = in_range ? static_cast<long>(BN_get_word(kb)) : 0;
    BN_free(kb);
    if (!in_range) {
      OV_ERR(EC, EC_ASN1_PARAMETERS2GROUP, INVALID_TRINOMIAL_BASIS);
      return false;
    }
    // For m = 233 and k = 74 this sets bits 233, 74 and 0.
    BN_zero(poly);
    return BN_set_bit(poly, static_cast<int>(m)) && BN_set_bit(poly, static_cast<int>(k)) &&
           BN_set_bit(poly, 0);
  }
  if (basis == NID_X9_62_ppBasis) {
    const X9_62_PENTANOMIAL* pp = c2->p.ppBasis;
    // The strict order keeps all five terms distinct. For example m = 163 with k1 = 3, k2 = 6 and
    // k3 = 7 passes, while k2 = k3 would merge two terms into one.
    if (!(m > pp->k3 && pp->k3 > pp->k2 && pp->k2 > pp->k1 && pp->k1 > 0)) {
      OV_ERR(EC, EC_ASN1_PARAMETERS2GROUP, INVALID_PENTANOMIAL_BASIS);
      return false;
    }
    BN_zero(poly);
    return BN_set_bit(poly, static_cast<int>(m)) && BN_set_bit(poly, pp->k3) &&
           BN_set_bit(poly, pp->k2) && BN_set_bit(poly, pp->k1) && BN_set_bit(poly, 0);
  }
  // A normal basis has no polynomial in this record and is refused with its own error, apart from
  // an unknown basis.
  if (basis == NID_X9_62_onBasis) {
    OV_ERR(EC, EC_ASN1_PARAMETERS2GROUP, NOT_IMPLEMENTED);
    return false;
  }
  OV_ERR(EC, EC_ASN1_PARAMETERS2GROUP, INVALID_FIELD);
  return false;
}

// Builds a group from explicit parameters in a fixed order: field and curve, seed, generator,
// order and cofactor. Each step runs only while ok holds, and the later ones need the group made
// by the first. The temporaries are freed on both paths, and a group that did not get through
// every step is freed instead of returned.
EC_GROUP* parameters2group(const ECPARAMETERS* params) {
  const X9_62_FIELDID* field = params->fieldID;
  const X9_62_CURVE* curve = params->curve;
  if (field == nullptr || curve == nullptr || curve->a == nullptr || curve->b == nullptr ||
      params->base == nullptr || params->order == nullptr) {
    OV_ERR(EC, EC_ASN1_PARAMETERS2GROUP, ASN1_ERROR);
    return nullptr;
  }
  EC_GROUP* group = nullptr;
  EC_POINT* gen = nullptr;
  BIGNUM* a = BN_bin2bn(curve->a->data, curve->a->length, nullptr);
  BIGNUM* b = BN_bin2bn(curve->b->data, curve->b->length, nullptr);
  BIGNUM* p = BN_new();
  BIGNUM* order = nullptr;
  BIGNUM* cofactor = nullptr;
  int field_bits = 0;
  bool ok = a != nullptr && b != nullptr && p != nullptr;
  if (!ok) OV_ERR_R(EC, EC_ASN1_PARAMETERS2GROUP, ERR_R_MALLOC_FAILURE);
  const int type = OBJ_obj2nid(field->fieldType);
  if (ok && type == NID_X9_62_characteristic_two_field) {
    ok = binary_polynomial(field->p.char_two, p, &field_bits) &&
         (group = EC_GROUP_new_curve_GF2m(p, a, b, nullptr)) != nullptr;
  } else if (ok && type == NID_X9_62_prime_field) {
    // The empty number made above served the binary case, so it is released before p is replaced.
    BN_free(p);
    p = integer_bn(field->p.prime);
    ok = p != nullptr;
    if (ok && (BN_is_negative(p) || BN_is_zero(p))) {
      OV_ERR(EC, EC_ASN1_PARAMETERS2GROUP, INVALID_FIELD);
      ok = false;
    }
    field_bits = ok ? BN_num_bits(p) : 0;
    // The size limit is applied before the curve is built, so that an oversized modulus costs no
    // further arithmetic.
    if (ok && field_bits > kMaxFieldBits) {
      OV_ERR(EC, EC_ASN1_PARAMETERS2GROUP, FIELD_TOO_LARGE);
      ok = false;
    }
    ok = ok && (group = EC_GROUP_new_curve_GFp(p, a, b, nullptr)) != nullptr;
  } else if (ok) {
    OV_ERR(EC, EC_ASN1_PARAMETERS2GROUP, INVALID_FIELD);
    ok = false;
  }
  if (ok && curve->seed != nullptr && curve->seed->length > 0) {
    ok = EC_GROUP_set_seed(group, curve->seed->data,
                           static_cast<size_t>(curve->seed->length)) != 0;
  }
  if (ok) {
    const ASN1_OCTET_STRING* base = params->base;
    if (base->length < 1) {
      OV_ERR(EC, EC_ASN1_PARAMETERS2GROUP, INVALID_ENCODING);
      ok = false;
    } else {
      // The form is taken once the decoder has accepted the octets, so it is a valid one.
      gen = EC_POINT_new(group);
      // The octets are decoded against the new group, so a generator that this curve's decoder
      // refuses also fails the whole record.
      ok = gen != nullptr && EC_POINT_oct2point(group, gen, base->data,
                                                static_cast<size_t>(base->length), nullptr);
      if (ok) {
        EC_GROUP_set_point_conversion_form(
            group, form_of(base->data[0], EC_GROUP_get_point_conversion_form(group)));
      }
    }
  }
  if (ok) {
    order = integer_bn(params->order);
    ok = order != nullptr;
    // By the Hasse bound a curve over a field of q elements has at most q + 1 + 2 sqrt(q) points,
    // which can need one bit more than the field. For a 256-bit field an order of 257 bits is
    // still allowed and one of 258 bits is not.
    if (ok && (BN_is_negative(order) || BN_is_zero(order) ||
               BN_num_bits(order) > field_bits + 1)) {
      OV_ERR(EC, EC_ASN1_PARAMETERS2GROUP, INVALID_GROUP_ORDER);
      ok = false;
    }
  }
  if (ok) {
    // A missing cofactor is passed on as zero.
    cofactor = params->cofactor != nullptr ? integer_bn(params->cofactor) : BN_new();
    ok = cofactor != nullptr && EC_GROUP_set_generator(group, gen, order, cofactor);
  }
  // The flag is cleared so that group2pkparameters writes this group with explicit parameters
  // again.
  if (ok) EC_GROUP_set_asn1_flag(group, 0);
  BN_free(a);
  BN_free(b);
  BN_free(p);
  BN_free(order);
  BN_free(cofactor);
  EC_POINT_free(gen);
  if (!ok) {
    EC_GROUP_clear_free(group);
    return nullptr;
  }
  return group;
}

// The group of decoded parameters; null for implicitlyCA (*failed stays false) and on error
// (*failed set, an error queued).
EC_GROUP* pkparameters2group(const ECPKPARAMETERS* params, bool* failed) {
  *failed = true;
  if (params->type == kNamedCurve) {
    // An identifier the object table does not know and one that names no available curve end in
    // the same error.
    const int nid = OBJ_obj2nid(params->value.named_curve);
    EC_GROUP* g = nid != NID_undef ? EC_GROUP_new_by_curve_name(nid) : nullptr;
    if (g == nullptr) {
      OV_ERR(EC, EC_ASN1_PKPARAMETERS2GROUP, EC_GROUP_NEW_BY_NAME_FAILURE);
      return nullptr;
    }
    // Records that the curve came by name, so that it is written by name again.
    EC_GROUP_set_asn1_flag(g, OPENSSL_EC_NAMED_CURVE);
    *failed = false;
    return g;
  }
  if (params->type == kExplicit) {
    EC_GROUP* g = parameters2group(params->value.parameters);
    if (g == nullptr) {
      OV_ERR_R(EC, EC_ASN1_PKPARAMETERS2GROUP, ERR_R_EC_LIB);
      return nullptr;
    }
    *failed = false;
    return g;
  }
  *failed = false;
  return nullptr;
}

}  // namespace

// Decodes parameters into a new group. With a given, the group in *a is freed and replaced, but
// only after the new one is complete, so a failure leaves both *a and *in as they were. *a
// therefore has to be null or a valid group.
extern "C" OV_API EC_GROUP* d2i_ECPKParameters(EC_GROUP** a, const unsigned char** in,
                                               long len) {
  if (in == nullptr || *in == nullptr) {
    OV_ERR_R(EC, D2I_ECPKPARAMETERS, ERR_R_PASSED_NULL_PARAMETER);
    return nullptr;
  }
  const unsigned char* p = *in;
  auto* params = item_d2i<ECPKPARAMETERS>(&p, len, ECPKPARAMETERS_it());
  if (params == nullptr) {
    OV_ERR(EC, D2I_ECPKPARAMETERS, D2I_ECPKPARAMETERS_FAILURE);
    return nullptr;
  }
  bool failed = false;
  EC_GROUP* group = pkparameters2group(params, &failed);
  item_free(params, ECPKPARAMETERS_it());
  // This also covers implicitlyCA: there is no key here to take a curve from, so a null group is
  // an error even though failed is false.
  if (group == nullptr) {
    OV_ERR(EC, D2I_ECPKPARAMETERS, PKPARAMETERS2GROUP_FAILURE);
    return nullptr;
  }
  if (a != nullptr) {
    EC_GROUP_clear_free(*a);
    *a = group;
  }
  *in = p;
  return group;
}

// Returns the length of the encoding, or 0 on failure. out goes straight to ASN1_item_i2d, so its
// usual rules apply: a null out only measures.
extern "C" OV_API int i2d_ECPKParameters(const EC_GROUP* group, unsigned char** out) {
  if (group == nullptr) {
    OV_ERR_R(EC, I2D_ECPKPARAMETERS, ERR_R_PASSED_NULL_PARAMETER);
    return 0;
  }
  ECPKPARAMETERS* params = group2pkparameters(group);
  if (params == nullptr) {
    OV_ERR(EC, I2D_ECPKPARAMETERS, GROUP2PKPARAMETERS_FAILURE);
    return 0;
  }
  const int n = ASN1_item_i2d(reinterpret_cast<ASN1_VALUE*>(params), out, ECPKPARAMETERS_it());
  item_free(params, ECPKPARAMETERS_it());
  if (n <= 0) {
    OV_ERR(EC, I2D_ECPKPARAMETERS, I2D_ECPKPARAMETERS_FAILURE);
    return 0;
  }
  return n;
}

// Reads parameters into a key. An existing key in *a is kept and only its group is replaced;
// otherwise a new key is made. The group is decoded first, so bad input leaves the caller's key
// untouched.
extern "C" OV_API EC_KEY* d2i_ECParameters(EC_KEY** a, const unsigned char** in, long len) {
  if (in == nullptr || *in == nullptr) {
    OV_ERR_R(EC, D2I_ECPARAMETERS, ERR_R_PASSED_NULL_PARAMETER);
    return nullptr;
  }
  const unsigned char* p = *in;
  EC_GROUP* group = d2i_ECPKParameters(nullptr, &p, len);
  if (group == nullptr) {
    OV_ERR_R(EC, D2I_ECPARAMETERS, ERR_R_EC_LIB);
    return nullptr;
  }
  EC_KEY* key = a != nullptr && *a != nullptr ? *a : EC_KEY_new();
  if (key == nullptr) {
    EC_GROUP_clear_free(group);
    OV_ERR_R(EC, D2I_ECPARAMETERS, ERR_R_MALLOC_FAILURE);
    return nullptr;
  }
  EC_GROUP_clear_free(key->group);
  key->group = group;
  if (a != nullptr) *a = key;
  *in = p;
  return key;
}

extern "C" OV_API int i2d_ECParameters(const EC_KEY* key, unsigned char** out) {
  if (key == nullptr) {
    OV_ERR_R(EC, I2D_ECPARAMETERS, ERR_R_PASSED_NULL_PARAMETER);
    return 0;
  }
  // A key without a group is caught by the null test in i2d_ECPKParameters.
  return i2d_ECPKParameters(key->group, out);
}

// Decodes a private key in the order group, private value, public point, because the point can be
// decoded only against a group. Parameters in the record replace the group of a reused key;
// without them, or with implicitlyCA, the key in *a has to bring its own group. *in and *a are set
// only on success, but a reused key may already have been changed when a later step fails.
extern "C" OV_API EC_KEY* d2i_ECPrivateKey(EC_KEY** a, const unsigned char** in, long len) {
  if (in == nullptr || *in == nullptr) {
    OV_ERR_R(EC, D2I_ECPRIVATEKEY, ERR_R_PASSED_NULL_PARAMETER);
    return nullptr;
  }
  const unsigned char* p = *in;
  auto* priv = item_d2i<EC_PRIVATEKEY>(&p, len, EC_PRIVATEKEY_it());
  if (priv == nullptr) {
    OV_ERR_R(EC, D2I_ECPRIVATEKEY, ERR_R_EC_LIB);
    return nullptr;
  }
  const bool reuse = a != nullptr && *a != nullptr;
  EC_KEY* key = reuse ? *a : EC_KEY_new();
  bool ok = key != nullptr;
  if (!ok) OV_ERR_R(EC, D2I_ECPRIVATEKEY, ERR_R_MALLOC_FAILURE);
  if (ok && priv->parameters != nullptr) {
    bool failed = false;
    EC_GROUP* group = pkparameters2group(priv->parameters, &failed);
    // failed separates a real error from implicitlyCA, where the null group is no fault and the
    // key's own group stays.
    if (failed) {
      ok = false;
    } else if (group != nullptr) {
      EC_GROUP_clear_free(key->group);
      key->group = group;
    }
  }
  // A new key and a record without parameters end here, since nothing says which curve the key is
  // on.
  if (ok && key->group == nullptr) {
    OV_ERR_R(EC, D2I_ECPRIVATEKEY, ERR_R_EC_LIB);
    ok = false;
  }
  if (ok) {
    key->version = priv->version;
    if (priv->privateKey == nullptr) {
      OV_ERR(EC, D2I_ECPRIVATEKEY, MISSING_PRIVATE_KEY);
      ok = false;
    } else {
      key->priv_key =
          BN_bin2bn(priv->privateKey->data, priv->privateKey->length, key->priv_key);
      ok = key->priv_key != nullptr;
      // Marks the secret number so that the BIGNUM code picks its constant-time paths for it.
      if (ok) BN_set_flags(key->priv_key, BN_FLG_CONSTTIME);
      else OV_ERR_R(EC, D2I_ECPRIVATEKEY, ERR_R_BN_LIB);
    }
  }
  if (ok && priv->publicKey != nullptr) {
    const ASN1_BIT_STRING* pub = priv->publicKey;
    if (pub->length < 1) {
      OV_ERR(EC, D2I_ECPRIVATEKEY, INVALID_ENCODING);
      ok = false;
    } else {
      // The old point goes first, because the new one has to be created for the group that may
      // just have been replaced.
      EC_POINT_free(key->pub_key);
      key->pub_key = EC_POINT_new(key->group);
      ok = key->pub_key != nullptr &&
           EC_POINT_oct2point(key->group, key->pub_key, pub->data,
                              static_cast<size_t>(pub->length), nullptr);
      // The key remembers the form it was read in, so i2d_ECPrivateKey writes the point the same
      // way.
      if (ok) key->conv_form = form_of(pub->data[0], key->conv_form);
      if (!ok) OV_ERR_R(EC, D2I_ECPRIVATEKEY, ERR_R_EC_LIB);
    }
  }
  item_free(priv, EC_PRIVATEKEY_it());
  if (!ok) {
    // A reused key still belongs to the caller, so only a key made here is freed.
    if (!reuse) EC_KEY_free(key);
    return nullptr;
  }
  if (a != nullptr) *a = key;
  *in = p;
  return key;
}

// Builds the record, encodes it and frees it again. The flags in enc_flag can leave out the
// parameters or the public point. A key written without parameters can be read back only into a
// key that already has its group.
extern "C" OV_API int i2d_ECPrivateKey(const EC_KEY* key, unsigned char** out) {
  if (key == nullptr || key->group == nullptr || key->priv_key == nullptr) {
    OV_ERR_R(EC, I2D_ECPRIVATEKEY, ERR_R_PASSED_NULL_PARAMETER);
    return 0;
  }
  auto* priv = item_new<EC_PRIVATEKEY>(EC_PRIVATEKEY_it());
  if (priv == nullptr) {
    OV_ERR_R(EC, I2D_ECPRIVATEKEY, ERR_R_MALLOC_FAILURE);
    return 0;
  }
  priv->version = key->version;
  bool ok = set_bn_octets(priv->privateKey, key->priv_key, false);
  if (ok && (key->enc_flag & EC_PKEY_NO_PARAMETERS) == 0) {
    priv->parameters = group2pkparameters(key->group);
    ok = priv->parameters != nullptr;
  }
  // A key decoded without its public point is written without one.
  if (ok && (key->enc_flag & EC_PKEY_NO_PUBKEY) == 0 && key->pub_key != nullptr) {
    size_t len = 0;
    // The point is written in the key's own form, not the group's, which is used for the
    // generator.
    unsigned char* buf = point_octets(key->group, key->pub_key, key->conv_form, &len);
    priv->publicKey = ASN1_BIT_STRING_new();
    ok = buf != nullptr && priv->publicKey != nullptr &&
         ASN1_BIT_STRING_set(priv->publicKey, buf, static_cast<int>(len)) != 0;
    if (ok) bits_all_used(priv->publicKey);
    OV_FREE(buf);
  }
  int n = 0;
  // n stays 0 if an earlier step failed, so one test below covers both the building and the
  // encoding.
  if (ok) n = ASN1_item_i2d(reinterpret_cast<ASN1_VALUE*>(priv), out, EC_PRIVATEKEY_it());
  item_free(priv, EC_PRIVATEKEY_it());
  if (n <= 0) {
    OV_ERR_R(EC, I2D_ECPRIVATEKEY, ERR_R_EC_LIB);
    return 0;
  }
  return n;
}

// Reads a bare encoded point, which does not name its curve, so *a must be a key that already has
// a group. The input has no length field either: all len octets are taken as the point.
extern "C" OV_API EC_KEY* o2i_ECPublicKey(EC_KEY** a, const unsigned char** in, long len) {
  if (a == nullptr || *a == nullptr || (*a)->group == nullptr || in == nullptr ||
      *in == nullptr) {
    OV_ERR_R(EC, O2I_ECPUBLICKEY, ERR_R_PASSED_NULL_PARAMETER);
    return nullptr;
  }
  EC_KEY* key = *a;
  if (len < 1) {
    OV_ERR(EC, O2I_ECPUBLICKEY, INVALID_ENCODING);
    return nullptr;
  }
  EC_POINT* point = EC_POINT_new(key->group);
  if (point == nullptr ||
      !EC_POINT_oct2point(key->group, point, *in, static_cast<size_t>(len), nullptr)) {
    EC_POINT_free(point);
    OV_ERR_R(EC, O2I_ECPUBLICKEY, ERR_R_EC_LIB);
    return nullptr;
  }
  // The old point is released only after the new one has decoded, so bad input leaves the key as
  // it was.
  EC_POINT_free(key->pub_key);
  key->pub_key = point;
  key->conv_form = form_of((*in)[0], key->conv_form);
  *in += len;
  return key;
}

// Writes the bare point and returns its length, or 0 on failure. With out null it only measures.
// With *out null it allocates a buffer, which the caller frees. Otherwise it writes at *out, which
// must have room for the whole length. An uncompressed point on a 256-bit curve takes 1 + 32 + 32
// = 65 octets.
extern "C" OV_API int i2o_ECPublicKey(const EC_KEY* key, unsigned char** out) {
  if (key == nullptr || key->group == nullptr || key->pub_key == nullptr) {
    OV_ERR_R(EC, I2O_ECPUBLICKEY, ERR_R_PASSED_NULL_PARAMETER);
    return 0;
  }
  const size_t n =
      EC_POINT_point2oct(key->group, key->pub_key, key->conv_form, nullptr, 0, nullptr);
  if (n == 0 || n > 0x7fffffff) {
    OV_ERR_R(EC, I2O_ECPUBLICKEY, ERR_R_EC_LIB);
    return 0;
  }
  if (out == nullptr) return static_cast<int>(n);
  const bool allocated = *out == nullptr;
  if (allocated) {
    *out = static_cast<unsigned char*>(OV_MALLOC(static_cast<int>(n)));
    if (*out == nullptr) {
      OV_ERR_R(EC, I2O_ECPUBLICKEY, ERR_R_MALLOC_FAILURE);
      return 0;
    }
  }
  if (EC_POINT_point2oct(key->group, key->pub_key, key->conv_form, *out, n, nullptr) != n) {
    // Only a buffer made here is released, and *out goes back to null so that the caller holds no
    // dangling pointer.
    if (allocated) {
      OV_FREE(*out);
      *out = nullptr;
    }
    OV_ERR_R(EC, I2O_ECPUBLICKEY, ERR_R_EC_LIB);
    return 0;
  }
  // A caller's buffer is advanced past the point so that more can be appended. A new buffer keeps
  // its start, which the caller needs to free it.
  if (!allocated) *out += n;
  return static_cast<int>(n);
}

// Gets a group from an algorithm parameter: an object identifier names the curve, and a SEQUENCE
// holds explicit parameters. Any other type, or no parameter, is an error. The caller owns the
// returned group.
EC_GROUP* ov::ec::group_from_parameter(const ASN1_TYPE* param) {
  if (param != nullptr && param->type == V_ASN1_OBJECT) {
    EC_GROUP* group = EC_GROUP_new_by_curve_name(OBJ_obj2nid(param->value.object));
    if (group != nullptr) EC_GROUP_set_asn1_flag(group, OPENSSL_EC_NAMED_CURVE);
    return group;
  }
  if (param == nullptr || param->type != V_ASN1_SEQUENCE || param->value.sequence == nullptr) {
    OV_ERR(EC, EC_ASN1_PKPARAMETERS2GROUP, ASN1_ERROR);
    return nullptr;
  }
  // The stored sequence is handed over with its own tag and length, so the ordinary parameter
  // decoder can read it from the start.
  const unsigned char* p = param->value.sequence->data;
  const long len = param->value.sequence->length;
  EC_GROUP* group = d2i_ECPKParameters(nullptr, &p, len);
  // The decoder stops at the end of the record. Octets left over after it make the parameter
  // invalid, so the group is dropped.
  if (group != nullptr && p != param->value.sequence->data + len) {
    OV_ERR(EC, EC_ASN1_PKPARAMETERS2GROUP, ASN1_ERROR);
    EC_GROUP_free(group);
    return nullptr;
  }
  return group;
}
