// tests/ec/ec_asn1_test.cpp: DER forms of curve parameters and EC private keys: keys written by
// pycryptodome and certtool, explicit parameters of prime and binary curves, the checks on
// hand-made explicit parameters, and the raw public-key octets.
// SPDX-License-Identifier: Apache-2.0
#include <gtest/gtest.h>
#include <orvane/bn.h>
#include <orvane/crypto.h>
#include <orvane/ec.h>
#include <orvane/err.h>
#include <orvane/obj_mac.h>

#include <cstdint>
#include <string>
#include <algorithm>
#include <vector>

namespace {

using Bytes = std::vector<uint8_t>;

Bytes hex(const std::string& h) {
  Bytes out;
  // Takes two digits at a time, so "0500" gives 05 00. The bound i + 1 < h.size() drops a lone
  // last digit without an error: "050" would give just 05.
  for (size_t i = 0; i + 1 < h.size(); i += 2) out.push_back(std::stoi(h.substr(i, 2), nullptr, 16));
  return out;
}

// Peeks at the newest queue entry without removing it. A stale entry would be read as the current
// one, so tests clear the queue around the failures they provoke.
int last_reason() { return ERR_GET_REASON(ERR_peek_last_error()); }

// Writes one DER element with the shortest definite length. A body of 7 octets gets length 07, one
// of 200 gets 81 c8, and one of 300 gets 82 01 2c. The body must stay below 65536 octets, since
// two length octets are the most written here.
Bytes tlv(uint8_t tag, const Bytes& body) {
  Bytes out{tag};
  if (body.size() < 0x80) {
    out.push_back(static_cast<uint8_t>(body.size()));
  } else if (body.size() < 0x100) {
    out.push_back(0x81);
    out.push_back(static_cast<uint8_t>(body.size()));
  } else {
    out.push_back(0x82);
    out.push_back(static_cast<uint8_t>(body.size() >> 8));
    out.push_back(static_cast<uint8_t>(body.size()));
  }
  out.insert(out.end(), body.begin(), body.end());
  return out;
}
Bytes cat(std::initializer_list<Bytes> parts) {
  Bytes out;
  for (const Bytes& p : parts) out.insert(out.end(), p.begin(), p.end());
  return out;
}
// Takes finished content octets: big-endian two's complement, so a positive value whose top bit is
// set needs a 00 in front, put there by the caller.
Bytes integer(const Bytes& v) { return tlv(0x02, v); }
// Builds the minimal INTEGER for v below 2^24. 7 gives 07; 163 (a3) is at least 0x80, so v >> 8
// adds the 00 that keeps it positive, giving 00 a3; 700 gives 02 bc. The last test adds the sign
// octet when v >> 16 itself has its top bit set.
Bytes small_int(unsigned v) {
  Bytes b;
  if (v >= 0x8000) b.push_back(static_cast<uint8_t>(v >> 16));
  if (v >= 0x80) b.push_back(static_cast<uint8_t>(v >> 8));
  b.push_back(static_cast<uint8_t>(v));
  if (b[0] & 0x80) b.insert(b.begin(), 0);
  return integer(b);
}

// OIDs (content octets).
const Bytes kPrimeField = hex("2a8648ce3d0101");
const Bytes kCharTwo = hex("2a8648ce3d0102");
const Bytes kOnBasis = hex("2a8648ce3d01020301");
const Bytes kTpBasis = hex("2a8648ce3d01020302");
const Bytes kPpBasis = hex("2a8648ce3d01020303");

// Assembles an explicit-parameters SEQUENCE: version 1, the field, a curve with a = b = 1, the
// base point octets 04 01 01 01 01, and the order, with no cofactor. Curve and point are fillers;
// the field is what the callers vary, and its error is the one they look for.
Bytes ecparams(const Bytes& field_id, const Bytes& order) {
  return tlv(0x30, cat({small_int(1), field_id,
                        tlv(0x30, cat({tlv(0x04, {1}), tlv(0x04, {1})})),
                        tlv(0x04, hex("0401010101")), order}));
}

// Wraps a characteristic-two field of degree m. The shape of basis depends on basis_oid: an
// INTEGER k for a trinomial, a SEQUENCE of k1, k2, k3 for a pentanomial, NULL for a normal basis.
Bytes binary_field(unsigned m, const Bytes& basis_oid, const Bytes& basis) {
  return tlv(0x30, cat({tlv(0x06, kCharTwo),
                        tlv(0x30, cat({small_int(m), tlv(0x06, basis_oid), basis}))}));
}

// Decodes and checks the pointer contract at the same time: p stays at the start when decoding
// fails and ends exactly behind the input when it succeeds, so der must have no trailing octets.
// The result may be null, and the caller frees it.
EC_GROUP* decode_group(const Bytes& der) {
  const unsigned char* p = der.data();
  EC_GROUP* g = d2i_ECPKParameters(nullptr, &p, static_cast<long>(der.size()));
  if (g == nullptr) EXPECT_EQ(p, der.data());
  else EXPECT_EQ(p, der.data() + der.size());
  return g;
}

// Encodes in two passes: a null output asks for the length, then the second call writes into a
// buffer of that size and must report the same length.
Bytes encode_group(const EC_GROUP* g) {
  const int n = i2d_ECPKParameters(g, nullptr);
  EXPECT_GT(n, 0);
  if (n <= 0) return {};
  Bytes out(static_cast<size_t>(n));
  // The encoder advances the pointer it is given, so it works on a separate variable.
  unsigned char* p = out.data();
  EXPECT_EQ(i2d_ECPKParameters(g, &p), n);
  return out;
}

// Starts from a null buffer, which makes the encoder allocate one; that memory goes back through
// CRYPTO_free, not delete or free. A length of zero or less yields an empty vector.
Bytes encode_key(const EC_KEY* key) {
  unsigned char* buf = nullptr;
  const int n = i2d_ECPrivateKey(key, &buf);
  EXPECT_GT(n, 0);
  Bytes out(buf, buf + (n > 0 ? n : 0));
  CRYPTO_free(buf);
  return out;
}

// Private keys written by other implementations decode to the same scalar and point, and
// re-encode byte for byte (their private octets are minimal).
TEST(EcPrivateKeyDer, PeerKeysRoundTrip) {
  // A null d skips the separate comparison of the scalar; the byte-for-byte re-encoding still
  // covers it.
  struct Case {
    int nid;
    const char* der;
    const char* d;
  } cases[] = {
      // pycryptodome, P-256
      {NID_X9_62_prime256v1,
       "30770201010420b299463fe01998133acb242346d968850663bc4ea887b49447221084249d8669a00a0608"
       "2a8648ce3d030107a14403420004d6528ebea54ca6fab8c951954a09ea1705d449613166c3013264c4c17f"
       "0c0e88a69dfefb6f35c5fdb319b117bb8c96637cc13c4400f3a4c7ff2ca1dfe0765666",
       "B299463FE01998133ACB242346D968850663BC4EA887B49447221084249D8669"},
      // pycryptodome, P-384
      {NID_secp384r1,
       "3081a4020101043090ea1c7fcc06ddf5027c28a146db39b4b4d7c189e074a4fc78143834e0d74e10620f00"
       "26c0a71b96c3881e17eee129bca00706052b81040022a16403620004209543e75c6f35026b7047dc09e13b"
       "bca0c9df12dec61ad96dba0d80daf795d5a913765c303371a20596feb0d056b6f4792f5cc8c6e15c85781b"
       "9068e99800a328ced7edfe1df412dceec3b15a2e929e312065a69bf3d8d755cffed99a3ee04e",
       "90EA1C7FCC06DDF5027C28A146DB39B4B4D7C189E074A4FC78143834E0D74E10620F0026C0A71B96C3881E"
       "17EEE129BC"},
      // certtool --generate-privkey --ecc --curve secp521r1 (65 private octets)
      {NID_secp521r1,
       "3081db02010104410432e23d45633c974c33d1f6c594c46d0e167e7412985f2fabd5ed5ce154d6e63fc52e"
       "a3c0c93dd22dd3919d58dfa525ba8577d4e86285a365dec0ea47c8e757f2a00706052b81040023a1818903"
       "81860004011a193cef132b383138eb59cd24c91e65822f45520ffe12be21a1b880e40144c18466d4c84111"
       "f19a45f325850436de446d56e6783ebd6c5c61b4377727c108f7020174bda8924d8e7ce27f52e0b644d61f"
       "728d8a9dd1c912b1f691099000cddf1b43076537e923196d468671904a4a8fc4a22b17c98f74bb8152c0c9"
       "13a4e647ef1638",
       nullptr},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.nid);
    const Bytes der = hex(c.der);
    const unsigned char* p = der.data();
    EC_KEY* key = d2i_ECPrivateKey(nullptr, &p, static_cast<long>(der.size()));
    ASSERT_NE(key, nullptr);
    EXPECT_EQ(p, der.data() + der.size());
    EXPECT_EQ(EC_GROUP_get_curve_name(EC_KEY_get0_group(key)), c.nid);
    // Flag 1 means the curve is written by name. The re-encoding below depends on it, because flag
    // 0 would write explicit parameters and the bytes would differ.
    EXPECT_EQ(EC_GROUP_get_asn1_flag(EC_KEY_get0_group(key)), 1);
    // The public points in these keys start with 04, so the encoder has to use the uncompressed
    // form to reproduce them.
    EXPECT_EQ(EC_KEY_get_conv_form(key), POINT_CONVERSION_UNCOMPRESSED);
    if (c.d != nullptr) {
      char* d = BN_bn2hex(EC_KEY_get0_private_key(key));
      // BN_bn2hex prints uppercase digits, which is why d is in uppercase in the table while the
      // DER strings are not.
      EXPECT_STREQ(d, c.d);
      CRYPTO_free(d);
    }
    EXPECT_EQ(EC_KEY_check_key(key), 1);
    EXPECT_EQ(encode_key(key), der);
    EC_KEY_free(key);
  }
}

// A key without parameters or public key: encoding flags leave them out, decoding into a key
// that has the group works, and the absent public key stays absent.
TEST(EcPrivateKeyDer, FlagsMinimalOctetsAndMissingPublicKey) {
  EC_KEY* key = EC_KEY_new_by_curve_name(NID_X9_62_prime256v1);
  ASSERT_NE(key, nullptr);
  ASSERT_EQ(EC_KEY_generate_key(key), 1);
  BIGNUM* small = BN_new();
  BN_set_word(small, 0x1234);
  // Replaces the generated scalar with a two-octet one. It no longer matches the public point,
  // which plays no part here because the flags keep that point out of the encoding.
  ASSERT_EQ(EC_KEY_set_private_key(key, small), 1);
  EC_KEY_set_enc_flags(key, EC_PKEY_NO_PARAMETERS | EC_PKEY_NO_PUBKEY);
  const Bytes der = encode_key(key);
  // Version takes 02 01 01 (3 octets) and the private key 04 02 12 34 (4), hence the SEQUENCE
  // length 07. The scalar is written in its two significant octets, not padded to the 32 of the
  // curve.
  EXPECT_EQ(der, hex("30070201010402" "1234"));

  const unsigned char* p = der.data();
  // Without parameters in the DER and without a key to supply a group, the scalar has no curve, so
  // decoding must fail. It must also leave p alone, since the next decode starts from the same
  // pointer.
  EXPECT_EQ(d2i_ECPrivateKey(nullptr, &p, static_cast<long>(der.size())), nullptr);
  EXPECT_EQ(p, der.data());
  ERR_clear_error();

  EC_KEY* into = EC_KEY_new_by_curve_name(NID_X9_62_prime256v1);
  EC_KEY* got = d2i_ECPrivateKey(&into, &p, static_cast<long>(der.size()));
  // The decoder fills the key it was given and returns that same pointer, so there is one object
  // here and one free.
  ASSERT_EQ(got, into);
  EXPECT_EQ(BN_cmp(EC_KEY_get0_private_key(got), small), 0);
  EXPECT_EQ(EC_KEY_get0_public_key(got), nullptr);
  EC_KEY_free(into);

  // Missing group or private key on encode.
  EC_KEY* empty = EC_KEY_new();
  EXPECT_EQ(i2d_ECPrivateKey(empty, nullptr), 0);
  EXPECT_EQ(last_reason(), ERR_R_PASSED_NULL_PARAMETER);
  ERR_clear_error();
  EC_KEY_free(empty);
  BN_free(small);
  EC_KEY_free(key);
}

// Explicit parameters of a prime curve and of trinomial and pentanomial binary curves decode to
// the same group, with ASN.1 flag 0 and the base point's conversion form.
TEST(EcParametersDer, ExplicitRoundTrip) {
  // One prime curve, a pentanomial field (sect163k1), a trinomial field (sect233k1) and another
  // pentanomial one (sect283r1), so both shapes of basis parameters pass through the encoder and
  // decoder.
  const int nids[] = {NID_X9_62_prime256v1, NID_sect163k1, NID_sect233k1, NID_sect283r1};
  for (const int nid : nids) {
    SCOPED_TRACE(nid);
    EC_GROUP* g = EC_GROUP_new_by_curve_name(nid);
    ASSERT_NE(g, nullptr);
    EC_GROUP_set_asn1_flag(g, OPENSSL_EC_NAMED_CURVE);
    const Bytes named = encode_group(g);
    // 0x06 is the OBJECT IDENTIFIER tag: a named curve is written as its OID alone. Explicit
    // parameters start with the SEQUENCE tag 0x30, checked further down.
    EXPECT_EQ(named[0], 0x06);
    EC_GROUP_set_asn1_flag(g, 0);
    // Binary curves here write uncompressed points only.
    const point_conversion_form_t form =
        nid == NID_X9_62_prime256v1 ? POINT_CONVERSION_COMPRESSED : POINT_CONVERSION_UNCOMPRESSED;
    EC_GROUP_set_point_conversion_form(g, form);
    const Bytes expl = encode_group(g);
    EXPECT_EQ(expl[0], 0x30);
    EC_GROUP* back = decode_group(expl);
    ASSERT_NE(back, nullptr);
    EXPECT_EQ(EC_GROUP_cmp(g, back, nullptr), 0);
    EXPECT_EQ(EC_GROUP_get_asn1_flag(back), 0);
    EXPECT_EQ(EC_GROUP_get_point_conversion_form(back), form);
    EXPECT_EQ(EC_GROUP_get_basis_type(back), EC_GROUP_get_basis_type(g));
    // Equal bytes on the second encoding show that the flag and the conversion form were restored
    // as well, as both shape the output.
    EXPECT_EQ(encode_group(back), expl);
    EC_GROUP* named_back = decode_group(named);
    ASSERT_NE(named_back, nullptr);
    EXPECT_EQ(EC_GROUP_get_curve_name(named_back), nid);
    EXPECT_EQ(EC_GROUP_get_asn1_flag(named_back), 1);
    EC_GROUP_free(named_back);
    EC_GROUP_free(back);
    EC_GROUP_free(g);
  }
}

// Hand-made explicit parameters that break one rule each.
TEST(EcParametersDer, RejectedParameters) {
  Bytes big_p(84, 0xff);  // 672 bits
  // 84 octets of ff have the top bit set, so without this 00 the INTEGER would be negative and
  // could be refused for that instead of its size.
  big_p.insert(big_p.begin(), 0);
  const Bytes order_ok = small_int(7);
  // Each entry has a single defect in its field. With m = 163 a trinomial needs 0 < k < 163, so 0
  // and 163 are the nearest bad values. A pentanomial needs k1 < k2 < k3 < m: 3, 7, 6 breaks the
  // order and 3, 6, 163 the upper end. The 700-bit field uses the well-placed k = 3, leaving its
  // size as the defect. The unknown basis borrows the prime-field OID, which is valid but names no
  // basis.
  struct Case {
    const char* what;
    Bytes der;
    int reason;
  } cases[] = {
      {"prime field above 661 bits",
       ecparams(tlv(0x30, cat({tlv(0x06, kPrimeField), integer(big_p)})), order_ok),
       EC_R_FIELD_TOO_LARGE},
      {"binary field above 661 bits",
       ecparams(binary_field(700, kTpBasis, small_int(3)), order_ok), EC_R_FIELD_TOO_LARGE},
      {"prime zero", ecparams(tlv(0x30, cat({tlv(0x06, kPrimeField), small_int(0)})), order_ok),
       EC_R_INVALID_FIELD},
      {"trinomial k = 0", ecparams(binary_field(163, kTpBasis, small_int(0)), order_ok),
       EC_R_INVALID_TRINOMIAL_BASIS},
      {"trinomial k = m", ecparams(binary_field(163, kTpBasis, small_int(163)), order_ok),
       EC_R_INVALID_TRINOMIAL_BASIS},
      {"pentanomial out of order",
       ecparams(binary_field(163, kPpBasis,
                             tlv(0x30, cat({small_int(3), small_int(7), small_int(6)}))),
                order_ok),
       EC_R_INVALID_PENTANOMIAL_BASIS},
      {"pentanomial k3 = m",
       ecparams(binary_field(163, kPpBasis,
                             tlv(0x30, cat({small_int(3), small_int(6), small_int(163)}))),
                order_ok),
       EC_R_INVALID_PENTANOMIAL_BASIS},
      {"normal basis", ecparams(binary_field(163, kOnBasis, tlv(0x05, {})), order_ok),
       EC_R_NOT_IMPLEMENTED},
      {"unknown basis",
       ecparams(binary_field(163, kPrimeField, tlv(0x05, {})), order_ok), EC_R_INVALID_FIELD},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Empties the queue first, so that a reason left by the previous case cannot satisfy this one.
    ERR_clear_error();
    EXPECT_EQ(decode_group(c.der), nullptr);
    // Searches the whole queue instead of its newest entry, because outer decoding layers may add
    // entries of their own after the one that names the cause. The loop leaves the queue empty.
    bool found = false;
    unsigned long e;
    while ((e = ERR_get_error()) != 0) found |= ERR_GET_REASON(e) == c.reason;
    EXPECT_TRUE(found);
  }
}

// The order may have at most one bit more than the field.
TEST(EcParametersDer, OrderLength) {
  EC_GROUP* g = EC_GROUP_new_by_curve_name(NID_X9_62_prime256v1);
  ASSERT_NE(g, nullptr);
  EC_GROUP_set_asn1_flag(g, 0);
  Bytes der = encode_group(g);
  // The order INTEGER of P-256 is 02 21 00 ff ff ff ff 00 00 ...: find and widen it.
  const Bytes order_hdr = hex("022100ffffffff00000000ffffffffffffffff");
  // The pattern has to run past the first ff ff ff ff: the field prime's INTEGER also begins 02 21
  // 00 ff ff ff ff, but goes on with 00 00 00 01 where the order has 00 00 00 00.
  auto it = std::search(der.begin(), der.end(), order_hdr.begin(), order_hdr.end());
  ASSERT_NE(it, der.end());
  const size_t at = static_cast<size_t>(it - der.begin());
  Bytes wide = der;
  // Offset 2 is the 00 sign octet in front of the 256-bit order. Changing it widens the number
  // while the lengths in the DER stay right: 01 gives 257 bits, and 02 below gives 258.
  wide[at + 2] = 0x01;  // 257 bits: allowed
  EC_GROUP* ok = decode_group(wide);
  EXPECT_NE(ok, nullptr);  // accepted by the length rule (the generator check may still pass)
  EC_GROUP_free(ok);
  ERR_clear_error();
  Bytes wider = der;
  wider[at + 2] = 0x02;  // 258 bits
  EXPECT_EQ(decode_group(wider), nullptr);
  bool found = false;
  unsigned long e;
  while ((e = ERR_get_error()) != 0) found |= ERR_GET_REASON(e) == EC_R_INVALID_GROUP_ORDER;
  EXPECT_TRUE(found);
  EC_GROUP_free(g);
}

// implicitlyCA gives no group; the key form keeps its group.
TEST(EcParametersDer, ImplicitCaAndKeyParameters) {
  // 05 00 is a DER NULL, the implicitlyCA choice. decode_group also checks that the pointer did
  // not move.
  const Bytes null_der = hex("0500");
  EXPECT_EQ(decode_group(null_der), nullptr);
  ERR_clear_error();

  EC_KEY* key = EC_KEY_new_by_curve_name(NID_secp384r1);
  // Selects the OID form, so the curve name can be recovered from the output below.
  EC_KEY_set_asn1_flag(key, OPENSSL_EC_NAMED_CURVE);
  unsigned char* buf = nullptr;
  const int n = i2d_ECParameters(key, &buf);
  ASSERT_GT(n, 0);
  const unsigned char* p = buf;
  // With no key passed in, the decoder creates one that holds just the group; it is freed
  // separately from the source key.
  EC_KEY* fresh = d2i_ECParameters(nullptr, &p, n);
  ASSERT_NE(fresh, nullptr);
  EXPECT_EQ(EC_GROUP_get_curve_name(EC_KEY_get0_group(fresh)), NID_secp384r1);
  CRYPTO_free(buf);
  EC_KEY_free(fresh);
  EC_KEY_free(key);
}

// Raw point octets carry no curve, so the receiving key must already have its group. The test
// sends a compressed point from one key to another, then feeds in a bad form octet and a key
// without a group.
TEST(EcPublicKeyOctets, RoundTripAndErrors) {
  EC_KEY* key = EC_KEY_new_by_curve_name(NID_X9_62_prime256v1);
  ASSERT_EQ(EC_KEY_generate_key(key), 1);
  EC_KEY_set_conv_form(key, POINT_CONVERSION_COMPRESSED);
  const int n = i2o_ECPublicKey(key, nullptr);
  // One form octet and the 32 octets of x.
  EXPECT_EQ(n, 33);
  unsigned char* buf = nullptr;
  ASSERT_EQ(i2o_ECPublicKey(key, &buf), 33);
  EC_KEY* other = EC_KEY_new_by_curve_name(NID_X9_62_prime256v1);
  const unsigned char* p = buf;
  ASSERT_EQ(o2i_ECPublicKey(&other, &p, n), other);
  EXPECT_EQ(p, buf + n);
  EXPECT_EQ(EC_KEY_get_conv_form(other), POINT_CONVERSION_COMPRESSED);
  EXPECT_EQ(EC_POINT_cmp(EC_KEY_get0_group(key), EC_KEY_get0_public_key(key),
                         EC_KEY_get0_public_key(other), nullptr),
            0);
  buf[1] ^= 1;  // likely off the curve or a different point
  // The successful decode moved p to the end of the buffer. It goes back to the start so that the
  // failing call sees the whole input and the check after it can tell that p did not move.
  p = buf;
  buf[0] = 0x07;  // not a form
  EXPECT_EQ(o2i_ECPublicKey(&other, &p, n), nullptr);
  EXPECT_EQ(p, buf);
  // This key has no group, so there is no field to read the octets in.
  EC_KEY* bare = EC_KEY_new();
  EXPECT_EQ(o2i_ECPublicKey(&bare, &p, n), nullptr);
  ERR_clear_error();
  CRYPTO_free(buf);
  EC_KEY_free(bare);
  EC_KEY_free(other);
  EC_KEY_free(key);
}

}  // namespace
