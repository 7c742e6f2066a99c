// crypto/ec/ecp_nistz_adx.cpp: the 64-bit NIST curve kernels for x86-64 processors with BMI2 and
// ADX. The four-limb Montgomery product is written out with two carry chains (mulx leaves the
// flags alone; adcx carries through CF only and adox through OF only, so the low halves of the
// products go down one chain and the high halves down the other), the accumulator held in six
// registers whose roles rotate by one each round; the rest is the portable source built for
// these processors.
// SPDX-License-Identifier: Apache-2.0
#if defined(__x86_64__)
#include <cstddef>
#include <cstdint>

#include "crypto/ec/ecp_nistz.h"

namespace ov::ec::nistz {
namespace {

// T0..T5 += A[0..3] * rdx; CF and OF clear on entry (the xor), rax = 0 throughout.
#define OV_NZ_MACS(A, T0, T1, T2, T3, T4, T5) \
  "xorl %%eax, %%eax\n\t"                      \
  "mulx 0(%[" A "]), %%rbx, %%r14\n\t"         \
  "adcx %%rbx, %%" T0 "\n\t"                   \
  "adox %%r14, %%" T1 "\n\t"                   \
  "mulx 8(%[" A "]), %%rbx, %%r14\n\t"         \
  "adcx %%rbx, %%" T1 "\n\t"                   \
  "adox %%r14, %%" T2 "\n\t"                   \
  "mulx 16(%[" A "]), %%rbx, %%r14\n\t"        \
  "adcx %%rbx, %%" T2 "\n\t"                   \
  "adox %%r14, %%" T3 "\n\t"                   \
  "mulx 24(%[" A "]), %%rbx, %%r14\n\t"        \
  "adcx %%rbx, %%" T3 "\n\t"                   \
  "adox %%r14, %%" T4 "\n\t"                   \
  "adcx %%rax, %%" T4 "\n\t"                   \
  "adox %%rax, %%" T5 "\n\t"                   \
  "adcx %%rax, %%" T5 "\n\t"

// The accumulator starts at zero; after four rounds its roles have turned to r12, r13, r8, r9
// and the top word r10.
#define OV_NZ_CLEAR                                                                       \
  "xorl %%r8d, %%r8d\n\t" "xorl %%r9d, %%r9d\n\t" "xorl %%r10d, %%r10d\n\t"        \
  "xorl %%r11d, %%r11d\n\t" "xorl %%r12d, %%r12d\n\t" "xorl %%r13d, %%r13d\n\t"
#define OV_NZ_STORE                                                                       \
  "movq %%r12, 0(%[t])\n\t" "movq %%r13, 8(%[t])\n\t" "movq %%r8, 16(%[t])\n\t"     \
  "movq %%r9, 24(%[t])\n\t" "movq %%r10, 32(%[t])\n\t"

// The four rounds of a product, the accumulator's roles turning by one each round.
#define OV_NZ_ROUNDS(ROUND)                                                     \
  ROUND("0", "r8", "r9", "r10", "r11", "r12", "r13")                            \
  ROUND("8", "r9", "r10", "r11", "r12", "r13", "r8")                            \
  ROUND("16", "r10", "r11", "r12", "r13", "r8", "r9")                           \
  ROUND("24", "r11", "r12", "r13", "r8", "r9", "r10")

// One round: t += a b[i], then t += m p with m = t0 n0 (which clears t0); n0 follows the
// four limbs of p in the curve record.
#define OV_NZ_ROUND(OFF, T0, T1, T2, T3, T4, T5)             \
  "movq " OFF "(%[b]), %%rdx\n\t" OV_NZ_MACS("a", T0, T1, T2, T3, T4, T5) \
  "movq %%" T0 ", %%rdx\n\t"                                 \
  "imulq 32(%[p]), %%rdx\n\t" OV_NZ_MACS("p", T0, T1, T2, T3, T4, T5)

// t[0, 5) = a b / 2^256 (below 2p, t[4] its top bit) for a, b below p.
__attribute__((target("bmi2,adx"))) void mont4_adx(uint64_t* t, const uint64_t* a,
                                                   const uint64_t* b, const Curve<4>& c) {
  static_assert(offsetof(Curve<4>, n0) == 32);
  const uint64_t* p = c.p;
  __asm__ volatile(
      OV_NZ_CLEAR
      OV_NZ_ROUNDS(OV_NZ_ROUND)
      OV_NZ_STORE
      :
      : [t] "r"(t), [a] "r"(a), [b] "r"(b), [p] "r"(p)
      : "rax", "rbx", "rdx", "r8", "r9", "r10", "r11", "r12", "r13", "r14", "cc", "memory");
}

// The P-256 round: t += a b[i], then t += m p with m = t0 as m 2^96 + m p3 2^192 (the -m
// clears t0, which is zeroed to serve as the next round's top word).
#define OV_NZ_ROUND_P256(OFF, T0, T1, T2, T3, T4, T5)                      \
  "movq " OFF "(%[b]), %%rdx\n\t" OV_NZ_MACS("a", T0, T1, T2, T3, T4, T5) \
  "movq %%" T0 ", %%rdx\n\t"                                              \
  "movq %%rdx, %%rbx\n\t"                                                 \
  "shlq $32, %%rbx\n\t"                                                   \
  "movq %%rdx, %%r14\n\t"                                                 \
  "shrq $32, %%r14\n\t"                                                   \
  "mulx 24(%[p]), %%rax, %%rdx\n\t"                                       \
  "addq %%rbx, %%" T1 "\n\t"                                              \
  "adcq %%r14, %%" T2 "\n\t"                                              \
  "adcq %%rax, %%" T3 "\n\t"                                              \
  "adcq %%rdx, %%" T4 "\n\t"                                              \
  "adcq $0, %%" T5 "\n\t"                                                 \
  "xorl %%" T0 "d, %%" T0 "d\n\t"

// The same product for P-256 (p as in the general routine).
__attribute__((target("bmi2,adx"))) void mont_p256_adx(uint64_t* t, const uint64_t* a,
                                                       const uint64_t* b, const uint64_t* p) {
  __asm__ volatile(
      OV_NZ_CLEAR
      OV_NZ_ROUNDS(OV_NZ_ROUND_P256)
      OV_NZ_STORE
      :
      : [t] "r"(t), [a] "r"(a), [b] "r"(b), [p] "r"(p)
      : "rax", "rbx", "rdx", "r8", "r9", "r10", "r11", "r12", "r13", "r14", "cc", "memory");
}

// One limb of a row of the nine-limb product: z[i + j] += lo(a[j] b[i]) + hi(a[j - 1] b[i]).
#define OV_NZ_LIMB9(I, J)                               \
  "mulx 8*" #J "(%[a]), %[lo], %[hi]\n\t"              \
  "adcx 8*(" #I "+" #J ")(%[z]), %[lo]\n\t"            \
  "adox %[prev], %[lo]\n\t"                            \
  "movq %[lo], 8*(" #I "+" #J ")(%[z])\n\t"            \
  "movq %[hi], %[prev]\n\t"
// Row i: z[i, i + 10) += a b[i], z[i + 9] being zero before.
#define OV_NZ_ROW9(I)                                                                       \
  "movq 8*" #I "(%[b]), %%rdx\n\t"                                                         \
  "xorl %k[prev], %k[prev]\n\t" OV_NZ_LIMB9(I, 0) OV_NZ_LIMB9(I, 1) OV_NZ_LIMB9(I, 2)      \
      OV_NZ_LIMB9(I, 3) OV_NZ_LIMB9(I, 4) OV_NZ_LIMB9(I, 5) OV_NZ_LIMB9(I, 6)              \
          OV_NZ_LIMB9(I, 7) OV_NZ_LIMB9(I, 8) "adcx %[zero], %[prev]\n\t"                  \
                                              "adox %[zero], %[prev]\n\t"                  \
                                              "movq %[prev], 8*(" #I "+9)(%[z])\n\t"

// z[0, 18) = a b for nine-limb a, b (z zero on entry).
__attribute__((target("bmi2,adx"))) void mul9_adx(uint64_t* z, const uint64_t* a,
                                                  const uint64_t* b) {
  uint64_t lo, hi, prev;
  __asm__ volatile(OV_NZ_ROW9(0) OV_NZ_ROW9(1) OV_NZ_ROW9(2) OV_NZ_ROW9(3) OV_NZ_ROW9(4)
                       OV_NZ_ROW9(5) OV_NZ_ROW9(6) OV_NZ_ROW9(7) OV_NZ_ROW9(8)
                   : [lo] "=&r"(lo), [hi] "=&r"(hi), [prev] "=&r"(prev)
                   : [z] "r"(z), [a] "r"(a), [b] "r"(b), [zero] "r"(uint64_t{0})
                   : "rdx", "cc", "memory");
}

#undef OV_NZ_ROW9
#undef OV_NZ_LIMB9
#undef OV_NZ_ROUND_P256
#undef OV_NZ_ROUND
#undef OV_NZ_MACS
#undef OV_NZ_CLEAR
#undef OV_NZ_ROUNDS
#undef OV_NZ_STORE

}  // namespace
}  // namespace ov::ec::nistz

#define OV_NZ __attribute__((target("bmi2,adx")))
#define OV_NZ_MONT4 mont4_adx
#define OV_NZ_MONT_P256 mont_p256_adx
#define OV_NZ_MUL9 mul9_adx
#include "crypto/ec/ecp_nistz_impl.h"

namespace ov::ec::nistz {

const KernelSet kAdx = make_kernel_set();

}  // namespace ov::ec::nistz
#endif
