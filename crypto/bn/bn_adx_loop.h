// crypto/bn/bn_adx_loop.h: the loop skeleton the BMI2/ADX limb kernels share, as pieces of
// inline assembly text. A kernel's body handles four limbs per turn (label 1), then single
// ones (label 4); rcx counts turns, and lea and jrcxz step and test it without touching CF or
// OF, which carry the kernel's two chains. Operands: [t], [a] advance; [n] in rcx; [rest].
// SPDX-License-Identifier: Apache-2.0
#pragma once

// Clears r10 (the zero the kernels fold the last carries in with), CF and OF, then runs the
// kernel's own set-up text.
#define OV_ADX_LOOP_START(setup) \
  "xorl %%r10d, %%r10d\n\t" setup "jrcxz 3f\n\t" "1:\n\t"

// Ends a turn of four limbs and starts the single limbs.
#define OV_ADX_QUADS_END       \
  "leaq 32(%[a]), %[a]\n\t"    \
  "leaq 32(%[t]), %[t]\n\t"    \
  "leaq -1(%[n]), %[n]\n\t"    \
  "jrcxz 3f\n\t"               \
  "jmp 1b\n\t"                 \
  "3:\n\t"                     \
  "movq %[rest], %[n]\n\t"     \
  "jrcxz 5f\n\t"               \
  "4:\n\t"

// Ends a single limb; label 5 follows the loops.
#define OV_ADX_SINGLES_END  \
  "leaq 8(%[a]), %[a]\n\t"  \
  "leaq 8(%[t]), %[t]\n\t"  \
  "leaq -1(%[n]), %[n]\n\t" \
  "jrcxz 5f\n\t"            \
  "jmp 4b\n\t"              \
  "5:\n\t"

// The operand lists of a kernel over t[0 .. n) and a[0 .. n) with the multiplier b in rdx.
#define OV_ADX_OUTPUTS                                                                      \
  [t] "+&r"(t), [a] "+&r"(a), [n] "+&c"(quads), [prev] "+&r"(hi_prev), [lo] "=&r"(lo), \
      [hi] "=&r"(hi)
#define OV_ADX_INPUTS "d"(b), [rest] "r"(rest)
