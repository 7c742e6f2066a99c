// crypto/bn/bn_mont64_adx.cpp: the 64-bit row primitive with two carry chains, for x86-64
// processors with BMI2 (mulx, which leaves the flags alone) and ADX (adcx and adox, which
// carry through CF and OF only): the low halves of the products go down one chain, the high
// halves down the other. Four limbs per turn, then single ones; the loops count with lea and
// jrcxz, which keep both flags. The doubling pass of a square runs on the same two chains.
// SPDX-License-Identifier: Apache-2.0
#include "crypto/bn/bn_adx_loop.h"
#include "crypto/bn/bn_mont64.h"

namespace ov::bn::mont64 {

#if defined(__x86_64__)
Limb row_adx(Limb* t, const Limb* a, size_t n, Limb b) {
  Limb hi_prev = 0;
  Limb lo, hi;
  size_t quads = n / 4;
  size_t rest = n % 4;
  // hi:lo = a[j] * b; lo += t[j] + CF; lo += hi_prev + OF; t[j] = lo; hi_prev = hi.
  __asm__ volatile(
      OV_ADX_LOOP_START("")
      // The high halves alternate between prev and hi, so no move is needed inside a turn.
      "mulx (%[a]), %[lo], %[hi]\n\t"
      "adcx (%[t]), %[lo]\n\t"
      "adox %[prev], %[lo]\n\t"
      "movq %[lo], (%[t])\n\t"
      "mulx 8(%[a]), %[lo], %[prev]\n\t"
      "adcx 8(%[t]), %[lo]\n\t"
      "adox %[hi], %[lo]\n\t"
      "movq %[lo], 8(%[t])\n\t"
      "mulx 16(%[a]), %[lo], %[hi]\n\t"
      "adcx 16(%[t]), %[lo]\n\t"
      "adox %[prev], %[lo]\n\t"
      "movq %[lo], 16(%[t])\n\t"
      "mulx 24(%[a]), %[lo], %[prev]\n\t"
      "adcx 24(%[t]), %[lo]\n\t"
      "adox %[hi], %[lo]\n\t"
      "movq %[lo], 24(%[t])\n\t"
      OV_ADX_QUADS_END
      "mulx (%[a]), %[lo], %[hi]\n\t"
      "adcx (%[t]), %[lo]\n\t"
      "adox %[prev], %[lo]\n\t"
      "movq %[lo], (%[t])\n\t"
      "movq %[hi], %[prev]\n\t"
      OV_ADX_SINGLES_END
      "adcxq %%r10, %[prev]\n\t"  // the carry limb: hi + CF + OF (it cannot overflow)
      "adoxq %%r10, %[prev]\n\t"
      : OV_ADX_OUTPUTS
      : OV_ADX_INPUTS
      : "r10", "cc", "memory");
  return hi_prev;
}

void double_add_squares_adx(Limb* t, const Limb* a, size_t len) {
  Limb lo, hi, x0, x1, sq;
  // Per limb a[i]: x = t[2i .. 2i+1] doubled through CF (adcx x, x is 2x + CF), then hi:lo =
  // a[i]^2 added through OF. Both chains end clear: twice the cross products and the square
  // itself fit in 2 len limbs.
  __asm__ volatile(
      "testq %[n], %[n]\n\t"  // clears CF and OF
      "jrcxz 2f\n\t"
      "1:\n\t"
      "movq (%[a]), %[sq]\n\t"
      "mulx %[sq], %[lo], %[hi]\n\t"
      "movq (%[t]), %[x0]\n\t"
      "movq 8(%[t]), %[x1]\n\t"
      "adcx %[x0], %[x0]\n\t"
      "adox %[lo], %[x0]\n\t"
      "adcx %[x1], %[x1]\n\t"
      "adox %[hi], %[x1]\n\t"
      "movq %[x0], (%[t])\n\t"
      "movq %[x1], 8(%[t])\n\t"
      "leaq 8(%[a]), %[a]\n\t"
      "leaq 16(%[t]), %[t]\n\t"
      "leaq -1(%[n]), %[n]\n\t"
      "jrcxz 2f\n\t"
      "jmp 1b\n\t"
      "2:\n\t"
      : [t] "+&r"(t), [a] "+&r"(a), [n] "+&c"(len), [lo] "=&r"(lo), [hi] "=&r"(hi),
        [x0] "=&r"(x0), [x1] "=&r"(x1), [sq] "=&d"(sq)
      :
      : "cc", "memory");
}
#endif

}  // namespace ov::bn::mont64
