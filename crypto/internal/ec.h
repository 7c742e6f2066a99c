// crypto/internal/ec.h: the entry points the key-agreement and signature code calls on curve
// groups: the check of a peer's point and the multiplication by a secret scalar; and the curve
// of an AlgorithmIdentifier that key formats share.
// SPDX-License-Identifier: Apache-2.0
#pragma once

#include <orvane/asn1.h>
#include <orvane/ec.h>

namespace ov::ec {

// 1 when p is not infinity, lies on the curve and order * p is infinity: a peer's point checked
// before it meets a private scalar (decoding alone checks only the curve equation, so on a
// curve with a cofactor a small-order point would pass). 0 with the error queued otherwise.
[[nodiscard]] int check_peer_point(const EC_GROUP* group, const EC_POINT* p, BN_CTX* ctx);

// r = k * p, or k * generator for a null p, in time independent of k's value for k below the
// order (any k with no more words than the order). 1 or 0 with the error queued.
// CT: leaks only the order's length (and the length of a k with more words than the order).
[[nodiscard]] int mul_secret_ct(const EC_GROUP* group, EC_POINT* r, const BIGNUM* k,
                                const EC_POINT* p, BN_CTX* ctx);

// Writes the affine x of k * p (k * generator for a null p) big-endian, left-padded with zeros,
// to out[0, len), len being the field's byte length ((degree + 7) / 8), with k as for
// mul_secret_ct and the width of every step fixed by the field (up to 640 bits; wider fields
// convert through the point's coordinates). Fails (0, error queued) when the product is the
// point at infinity.
// CT: leaks only what mul_secret_ct leaks and whether the product is the point at infinity
// (and, above 640 bits, the length of x).
[[nodiscard]] int mul_secret_x_ct(const EC_GROUP* group, const BIGNUM* k, const EC_POINT* p,
                                  unsigned char* out, size_t len, BN_CTX* ctx);

// kinv = k^-1 mod the group's order n for 0 < k < n, both n's words long, in time independent
// of k's value. 1 when done, 0 when the group has no fixed-width order arithmetic (the caller
// then inverts another way).
// CT: leaks only n.
[[nodiscard]] int order_inverse_ct(const EC_GROUP* group, BN_ULONG* kinv, const BN_ULONG* k);
// The group an id-ecPublicKey AlgorithmIdentifier's parameters name (a curve OID; the group
// then carries the named-curve flag) or spell out (ECParameters, which must fill the whole
// SEQUENCE). Null, with the EC library's errors queued where it found a fault, otherwise.
[[nodiscard]] EC_GROUP* group_from_parameter(const ASN1_TYPE* param);

}  // namespace ov::ec
