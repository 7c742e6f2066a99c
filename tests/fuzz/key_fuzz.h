// tests/fuzz/key_fuzz.h: what the DSA and DH decoder targets share: the round trip of
// tests/fuzz/asn1_roundtrip.h through the exported item, and a size bound under which the
// decoded key is also put to work (larger numbers would only make the run slow).
#pragma once

#include <orvane/bn.h>

#include "tests/fuzz/asn1_roundtrip.h"

namespace ov::fuzz {

inline constexpr int kMaxWorkBits = 1100;

inline bool small_enough(const BIGNUM* b) { return b == nullptr || BN_num_bits(b) <= kMaxWorkBits; }

}  // namespace ov::fuzz
