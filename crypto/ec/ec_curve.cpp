// crypto/ec/ec_curve.cpp: the built-in named curves, one constant table of parameter records
// (upper-case hexadecimal, as published in SEC 2 and FIPS 186), and the groups made from them.
// tests/ec/curves_test.cpp checks every record against pari-gp: generator on the curve, prime
// order, order times generator at infinity, cofactor from the curve's point count.
// SPDX-License-Identifier: Apache-2.0
#include <orvane/ec.h>
#include <orvane/obj_mac.h>

#include "crypto/ec/ec_local.h"
#include "crypto/internal/err_put.h"

namespace ov::ec {

namespace {

// Builds an elliptic-curve group for a numeric curve identifier out of constant records of hex
// strings. A lookup scans a table pairing identifiers with records; the builder then parses the
// chosen record into scratch numbers, creates the prime or binary curve, and installs generator,
// order, cofactor, optional seed and finally the identifier. The finished group belongs to the
// caller, and a failure at any step frees what was built and yields null. The listing call reads
// the same table, so one table entry makes a curve both creatable and listed.
struct CurveData {
  // Compared only with kPrime in build, so a record holding anything else is built as a
  // binary-field curve.
  int field_type;
  const char* p;  // the prime, or the reduction polynomial
  const char* a;
  const char* b;
  // Affine generator coordinates, set on a temporary point of the new group before that point is
  // installed as the generator.
  const char* x;
  const char* y;
  const char* order;
  // A machine word rather than hex, loaded with BN_set_word.
  BN_ULONG cofactor;
  const unsigned char* seed;  // 20 bytes or null
  // EC_get_builtin_curves hands this pointer out, so the text must live as long as the program.
  const char* comment;
};

constexpr int kPrime = NID_X9_62_prime_field;
constexpr int kBinary = NID_X9_62_characteristic_two_field;

// The seeds are attached to the group as plain data. build passes the literal length 20, so an
// array of another size needs that call changed too.
constexpr unsigned char kSeedP192[20] = {0x30, 0x45, 0xAE, 0x6F, 0xC8, 0x42, 0x2F, 0x64, 0xED, 0x57,
                                         0x95, 0x28, 0xD3, 0x81, 0x20, 0xEA, 0xE1, 0x21, 0x96, 0xD5};
constexpr unsigned char kSeedP224[20] = {0xBD, 0x71, 0x34, 0x47, 0x99, 0xD5, 0xC7, 0xFC, 0xDC, 0x45,
                                         0xB5, 0x9F, 0xA3, 0xB9, 0xAB, 0x8F, 0x6A, 0x94, 0x8B, 0xC5};
constexpr unsigned char kSeedP256[20] = {0xC4, 0x9D, 0x36, 0x08, 0x86, 0xE7, 0x04, 0x93, 0x6A, 0x66,
                                         0x78, 0xE1, 0x13, 0x9D, 0x26, 0xB7, 0x81, 0x9F, 0x7E, 0x90};
constexpr unsigned char kSeedP384[20] = {0xA3, 0x35, 0x92, 0x6A, 0xA3, 0x19, 0xA2, 0x7A, 0x1D, 0x00,
                                         0x89, 0x6A, 0x67, 0x73, 0xA4, 0x82, 0x7A, 0xCD, 0xAC, 0x73};
constexpr unsigned char kSeedP521[20] = {0xD0, 0x9E, 0x88, 0x00, 0x29, 0x1C, 0xB8, 0x53, 0x96, 0xCC,
                                         0x67, 0x17, 0x39, 0x32, 0x84, 0xAA, 0xA0, 0xDA, 0x64, 0xBA};

constexpr CurveData kP224 = {
    kPrime, "FFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFF000000000000000000000001",
    "FFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFEFFFFFFFFFFFFFFFFFFFFFFFE",
    "B4050A850C04B3ABF54132565044B0B7D7BFD8BA270B39432355FFB4",
    "B70E0CBD6BB4BF7F321390B94A03C1D356C21122343280D6115C1D21",
    "BD376388B5F723FB4C22DFE6CD4375A05A07476444D5819985007E34",
    "FFFFFFFFFFFFFFFFFFFFFFFFFFFF16A2E0B8F03E13DD29455C5C2A3D", 1, kSeedP224,
    "NIST/SECG curve over a 224 bit prime field"};
// With a = 0 and b = 7 the equation is y^2 = x^3 + 7. The null seed makes build skip
// EC_GROUP_set_seed.
constexpr CurveData kSecp256k1 = {
    kPrime, "FFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFEFFFFFC2F", "0", "7",
    "79BE667EF9DCBBAC55A06295CE870B07029BFCDB2DCE28D959F2815B16F81798",
    "483ADA7726A3C4655DA4FBFC0E1108A8FD17B448A68554199C47D08FFB10D4B8",
    "FFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFEBAAEDCE6AF48A03BBFD25E8CD0364141", 1, nullptr,
    "SECG curve over a 256 bit prime field"};
constexpr CurveData kP384 = {
    kPrime,
    "FFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFEFFFFFFFF0000000000000000FFFFFFFF",
    "FFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFEFFFFFFFF0000000000000000FFFFFFFC",
    "B3312FA7E23EE7E4988E056BE3F82D19181D9C6EFE8141120314088F5013875AC656398D8A2ED19D2A85C8EDD3EC2AEF",
    "AA87CA22BE8B05378EB1C71EF320AD746E1D3B628BA79B9859F741E082542A385502F25DBF55296C3A545E3872760AB7",
    "3617DE4A96262C6F5D9E98BF9292DC29F8F41DBD289A147CE9DA3113B5F0B8C00A60B1CE1D7E819D7A431D7C90EA0E5F",
    "FFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFC7634D81F4372DDF581A0DB248B0A77AECEC196ACCC52973",
    1, kSeedP384, "NIST/SECG curve over a 384 bit prime field"};
// Adjacent literals join into one string, so a value split over two lines is still a single
// number. Leading zeros only pad and do not change what BN_hex2bn yields.
constexpr CurveData kP521 = {
    kPrime,
    "01FFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFF"
    "FFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFF",
    "01FFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFF"
    "FFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFC",
    "0051953EB9618E1C9A1F929A21A0B68540EEA2DA725B99B315F3B8B489918EF109E156193951EC7E937B1652C0BD3B"
    "B1BF073573DF883D2C34F1EF451FD46B503F00",
    "00C6858E06B70404E9CD9E3ECB662395B4429C648139053FB521F828AF606B4D3DBAA14B5E77EFE75928FE1DC127A2"
    "FFA8DE3348B3C1856A429BF97E7E31C2E5BD66",
    "011839296A789A3BC0045C8A5FB42C7D1BD998F54449579B446817AFBD17273E662C97EE72995EF42640C550B9013F"
    "AD0761353C7086A272C24088BE94769FD16650",
    "01FFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFA51868783BF2F966B7FCC0148F709"
    "A5D03BB5C9B8899C47AEBB6FB71E91386409",
    1, kSeedP521, "NIST/SECG curve over a 521 bit prime field"};
constexpr CurveData kP192 = {
    kPrime, "FFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFEFFFFFFFFFFFFFFFF",
    "FFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFEFFFFFFFFFFFFFFFC",
    "64210519E59C80E70FA7E9AB72243049FEB8DEECC146B9B1",
    "188DA80EB03090F67CBF20EB43A18800F4FF0AFD82FF1012",
    "07192B95FFC8DA78631011ED6B24CDD573F977A11E794811",
    "FFFFFFFFFFFFFFFFFFFFFFFF99DEF836146BC9B1B4D22831", 1, kSeedP192,
    "NIST/X9.62/SECG curve over a 192 bit prime field"};
// The coefficient a is p - 3, as the last digits show: p ends in FF and a in FC.
constexpr CurveData kP256 = {
    kPrime, "FFFFFFFF00000001000000000000000000000000FFFFFFFFFFFFFFFFFFFFFFFF",
    "FFFFFFFF00000001000000000000000000000000FFFFFFFFFFFFFFFFFFFFFFFC",
    "5AC635D8AA3A93E7B3EBBD55769886BC651D06B0CC53B0F63BCE3C3E27D2604B",
    "6B17D1F2E12C4247F8BCE6E563A440F277037D812DEB33A0F4A13945D898C296",
    "4FE342E2FE1A7F9B8EE7EB4A7C0F9E162BCE33576B315ECECBB6406837BF51F5",
    "FFFFFFFF00000000FFFFFFFFFFFFFFFFBCE6FAADA7179E84F3B9CAC2FC632551", 1, kSeedP256,
    "X9.62/SECG curve over a 256 bit prime field"};
// Bit i of the first string stands for x^i: the leading 08 is x^163 and the trailing C9 (1100
// 1001) gives x^7 + x^6 + x^3 + 1.
constexpr CurveData kSect163k1 = {
    kBinary, "0800000000000000000000000000000000000000C9", "1", "1",
    "02FE13C0537BBC11ACAA07D793DE4E6D5E5C94EEE8", "0289070FB05D38FF58321F2E800536D538CCDAA3D9",
    "04000000000000000000020108A2E0CC0D99F8A5EF", 2, nullptr,
    "NIST/SECG/WTLS curve over a 163 bit binary field"};
// The order lies just above 2^231, and times the cofactor 4 it gives a point count near 2^233, the
// size of the field.
constexpr CurveData kSect233k1 = {
    kBinary, "020000000000000000000000000000000000000004000000000000000001", "0", "1",
    "017232BA853A7E731AF129F22FF4149563A419C26BF50A4C9D6EEFAD6126",
    "01DB537DECE819B7F70F555A67C427A8CD9BF18AEB9B56E0C11056FAE6A3",
    "8000000000000000000000000000069D5BB915BCD46EFB1AD5F173ABDF", 4, nullptr,
    "NIST/SECG/WTLS curve over a 233 bit binary field"};

struct Builtin {
  int nid;
  const CurveData* data;
};

// The wtls3 and wtls10 identifiers reuse the sect163k1 and sect233k1 records, so an edit to either
// record changes two named curves. Entry order is also the order in which the curves are listed.
constexpr Builtin kCurves[] = {
    {NID_secp224r1, &kP224},         {NID_secp256k1, &kSecp256k1},
    {NID_secp384r1, &kP384},         {NID_secp521r1, &kP521},
    {NID_X9_62_prime192v1, &kP192},  {NID_X9_62_prime256v1, &kP256},
    {NID_sect163k1, &kSect163k1},    {NID_sect233k1, &kSect233k1},
    {NID_wap_wsg_idm_ecid_wtls3, &kSect163k1}, {NID_wap_wsg_idm_ecid_wtls10, &kSect233k1},
};

const CurveData* find(int nid) {
  for (const Builtin& c : kCurves)
    if (c.nid == nid) return c.data;
  return nullptr;
}

// The numbers belong to the scratch object s, so the error paths release only the group and the
// temporary point by hand.
EC_GROUP* build(const CurveData& d, int nid) {
  Scratch s(nullptr);
  BIGNUM *p, *a, *b, *x, *y, *order;
  if (!s.ok() || !s.get(p, a, b, x, y, order)) return nullptr;
  // BN_hex2bn fills the number it is given when the pointer is not null, so the scratch object
  // keeps ownership.
  if (!BN_hex2bn(&p, d.p) || !BN_hex2bn(&a, d.a) || !BN_hex2bn(&b, d.b) ||
      !BN_hex2bn(&x, d.x) || !BN_hex2bn(&y, d.y) || !BN_hex2bn(&order, d.order)) {
    OV_ERR_R(EC, EC_GROUP_NEW_FROM_DATA, ERR_R_BN_LIB);
    return nullptr;
  }
  EC_GROUP* g = d.field_type == kPrime ? EC_GROUP_new_curve_GFp(p, a, b, s.ctx())
                                       : EC_GROUP_new_curve_GF2m(p, a, b, s.ctx());
  if (g == nullptr) {
    OV_ERR_R(EC, EC_GROUP_NEW_FROM_DATA, ERR_R_EC_LIB);
    return nullptr;
  }
  EC_POINT* gen = EC_POINT_new(g);
  // From here b holds the cofactor instead of the curve coefficient, which the curve constructor
  // above has already consumed.
  int ok = gen != nullptr && BN_set_word(b, d.cofactor);
  if (ok)
    ok = d.field_type == kPrime ? EC_POINT_set_affine_coordinates_GFp(g, gen, x, y, s.ctx())
                                : EC_POINT_set_affine_coordinates_GF2m(g, gen, x, y, s.ctx());
  if (ok) ok = EC_GROUP_set_generator(g, gen, order, b);
  // EC_GROUP_set_seed returns the stored length on success, hence the comparison with 20 rather
  // than a plain truth test.
  if (ok && d.seed != nullptr) ok = EC_GROUP_set_seed(g, d.seed, 20) == 20;
  // EC_GROUP_set_generator copied the point into the group, so the temporary is released on
  // success and failure alike.
  EC_POINT_free(gen);
  if (!ok) {
    OV_ERR_R(EC, EC_GROUP_NEW_FROM_DATA, ERR_R_EC_LIB);
    EC_GROUP_free(g);
    return nullptr;
  }
  // The requested nid is recorded, not one from the record, so a group made as wtls3 keeps that
  // name although its numbers are those of sect163k1.
  EC_GROUP_set_curve_name(g, nid);
  return g;
}

}  // namespace

}  // namespace ov::ec

extern "C" OV_API EC_GROUP* EC_GROUP_new_by_curve_name(int nid) {
  const ov::ec::CurveData* d = ov::ec::find(nid);
  if (d == nullptr) {
    OV_ERR(EC, EC_GROUP_NEW_BY_CURVE_NAME, UNKNOWN_GROUP);
    return nullptr;
  }
  return ov::ec::build(*d, nid);
}

// Returns the full table size whatever nitems is, so a caller can pass null first, allocate, and
// call again. With ten entries and nitems = 4, r[0] to r[3] are filled and 10 is returned.
extern "C" OV_API size_t EC_get_builtin_curves(EC_builtin_curve* r, size_t nitems) {
  const size_t n = sizeof(ov::ec::kCurves) / sizeof(ov::ec::kCurves[0]);
  if (r == nullptr) return n;
  for (size_t i = 0; i < n && i < nitems; ++i) {
    r[i].nid = ov::ec::kCurves[i].nid;
    r[i].comment = ov::ec::kCurves[i].data->comment;
  }
  return n;
}
