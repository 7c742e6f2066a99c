// crypto/bn/bn_mont64_adx.cpp: the 64-bit row primitive with two carry chains, for x86-64
// processors with BMI2 (mulx, which leaves the flags alone) and ADX (adcx and adox, which
// carry through CF and OF only): the low halves of the products go down one chain, the high
// halves down the other. Four limbs per turn, then single ones; the loops count with lea and
// jrcxz, which keep both flags.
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
#endif

}  // namespace ov::bn::mont64
