// crypto/internal/gf2m_words.h: carry-less products of word arrays (polynomials over GF(2)),
// chosen at run time: pclmulqdq where the processor has it, masked shifts otherwise. Both
// paths take the same time whatever the words hold. Shared by the bignum and curve families.
// SPDX-License-Identifier: Apache-2.0
#pragma once

#include <orvane/bn.h>

namespace ov::bn {

// Operands up to this many words go through the chosen kernel; longer ones take the portable one.
inline constexpr int kGf2mKernelWords = 80;

// z[0 .. 2n) = a[0 .. n) * b[0 .. n) over GF(2). z must not overlap a or b.
// CT: leaks only n.
void gf2m_mul_words_ct(BN_ULONG* z, const BN_ULONG* a, const BN_ULONG* b, int n);

}  // namespace ov::bn
