// crypto/bn/bn_words64_adx.cpp: the x86-64 kernels of the long division on 64-bit limbs:
// t -= a * b on two carry chains (mulx leaves the flags alone; adox adds the high halves
// through OF while adcx subtracts through CF, as t + ~x + 1), and the 128-by-64-bit quotient
// with one divq. Only for public values: divq takes a time that depends on its operands.
// SPDX-License-Identifier: Apache-2.0
#include "crypto/bn/bn_adx_loop.h"
#include "crypto/bn/bn_words64.h"

namespace ov::bn::words64 {

#if defined(__x86_64__)
Limb submul_adx(Limb* t, const Limb* a, size_t n, Limb b) {
  Limb hi_prev = 0;
  Limb lo, hi;
  size_t quads = n / 4;
  size_t rest = n % 4;
  // hi:lo = a[j] * b; lo += hi_prev + OF; t[j] = t[j] + ~lo + CF (CF = 1 - borrow); hi_prev = hi.
  __asm__ volatile(
      OV_ADX_LOOP_START("stc\n\t")  // CF = 1: no borrow yet
      "mulx (%[a]), %[lo], %[hi]\n\t"
      "adox %[prev], %[lo]\n\t"
      "notq %[lo]\n\t"
      "adcx (%[t]), %[lo]\n\t"
      "movq %[lo], (%[t])\n\t"
      "mulx 8(%[a]), %[lo], %[prev]\n\t"
      "adox %[hi], %[lo]\n\t"
      "notq %[lo]\n\t"
      "adcx 8(%[t]), %[lo]\n\t"
      "movq %[lo], 8(%[t])\n\t"
      "mulx 16(%[a]), %[lo], %[hi]\n\t"
      "adox %[prev], %[lo]\n\t"
      "notq %[lo]\n\t"
      "adcx 16(%[t]), %[lo]\n\t"
      "movq %[lo], 16(%[t])\n\t"
      "mulx 24(%[a]), %[lo], %[prev]\n\t"
      "adox %[hi], %[lo]\n\t"
      "notq %[lo]\n\t"
      "adcx 24(%[t]), %[lo]\n\t"
      "movq %[lo], 24(%[t])\n\t"
      OV_ADX_QUADS_END
      "mulx (%[a]), %[lo], %[hi]\n\t"
      "adox %[prev], %[lo]\n\t"
      "notq %[lo]\n\t"
      "adcx (%[t]), %[lo]\n\t"
      "movq %[lo], (%[t])\n\t"
      "movq %[hi], %[prev]\n\t"
      OV_ADX_SINGLES_END
      "adoxq %%r10, %[prev]\n\t"  // the high half's pending carry
      "cmc\n\t"                    // CF = the borrow out of the subtraction chain
      "adcq %%r10, %[prev]\n\t"
      : OV_ADX_OUTPUTS
      : OV_ADX_INPUTS
      : "r10", "cc", "memory");
  return hi_prev;
}

Limb div_2by1_divq(Limb hi, Limb lo, Limb d) {
  Limb q, r;
  __asm__("divq %4" : "=a"(q), "=d"(r) : "a"(lo), "d"(hi), "rm"(d) : "cc");
  return q;
}
#endif

}  // namespace ov::bn::words64
