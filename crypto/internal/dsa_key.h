// crypto/internal/dsa_key.h: the DSA public key from the private key, for the code outside the
// DSA family that rebuilds a key from x alone (private-key formats that omit y).
#pragma once

#include <orvane/bn.h>
#include <orvane/dsa.h>

namespace ov::dsa {

// pub = g^x mod p for the key's private key x, marked constant-time unless the key has
// DSA_FLAG_NO_EXP_CONSTTIME, through the method's exponentiation when it has one and the
// cached Montgomery context of p when the key keeps one.
[[nodiscard]] bool public_from_private(DSA* dsa, BIGNUM* pub, BN_CTX* ctx);

}  // namespace ov::dsa
