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

// The group an id-ecPublicKey AlgorithmIdentifier's parameters name (a curve OID; the group
// then carries the named-curve flag) or spell out (ECParameters, which must fill the whole
// SEQUENCE). Null, with the EC library's errors queued where it found a fault, otherwise.
[[nodiscard]] EC_GROUP* group_from_parameter(const ASN1_TYPE* param);

}  // namespace ov::ec
