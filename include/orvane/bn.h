/* include/orvane/bn.h: BIGNUM, the multi-precision signed integer, its scratch pool BN_CTX, the
 * basic arithmetic, the conversions and the exported 32-bit word kernels.
 * A BIGNUM is a little-endian array of 32-bit words with a separate sign; after every operation
 * the most significant used word is non-zero and zero is never negative. */
#ifndef ORVANE_BN_H
#define ORVANE_BN_H

#include <orvane/ovconf.h>
#include <orvane/types.h>
#include <stddef.h>
#include <stdint.h>
#include <stdio.h>

#ifdef __cplusplus
extern "C" {
#endif

/* One word of a BIGNUM and the double word that holds a product of two words. */
typedef uint32_t BN_ULONG;
typedef uint64_t BN_ULLONG;

#define BN_BITS 64
#define BN_BYTES 4
#define BN_BITS2 32
#define BN_BITS4 16
#define BN_MASK2 (0xffffffffU)
#define BN_MASK2l (0xffffU)
#define BN_MASK2h (0xffff0000U)
#define BN_MASK2h1 (0xffff8000U)
#define BN_TBIT (0x80000000U)
#define BN_DEC_CONV (1000000000U)
#define BN_DEC_NUM 9

/* The most words a BIGNUM may grow to. */
#define BN_MAX_WORDS 0xffffff

#define BN_FLG_MALLOCED 0x01    /* the record itself came from BN_new */
#define BN_FLG_STATIC_DATA 0x02 /* the word array is not owned: never freed or grown */
#define BN_FLG_CONSTTIME 0x04   /* constant-time processing requested */
#define BN_FLG_EXP_CONSTTIME BN_FLG_CONSTTIME
#define BN_FLG_FREE 0x8000 /* BN_free was called on an embedded record */

struct bignum_st {
  BN_ULONG *d; /* the magnitude, least significant word first */
  int top;     /* words in use; 0 means the value 0 */
  int dmax;    /* words allocated */
  int neg;     /* 1 when negative */
  int flags;
};

#define BN_set_flags(b, n) ((b)->flags |= (n))
#define BN_get_flags(b, n) ((b)->flags & (n))
/* Makes dest a borrowed view of b with extra flags; dest must not be freed or grown. */
#define BN_with_flags(dest, b, n)                                                   \
  ((dest)->d = (b)->d, (dest)->top = (b)->top, (dest)->dmax = (b)->dmax,            \
   (dest)->neg = (b)->neg,                                                          \
   (dest)->flags = (((dest)->flags & BN_FLG_MALLOCED) | ((b)->flags & ~BN_FLG_MALLOCED) | \
                    BN_FLG_STATIC_DATA | (n)))

#define BN_num_bytes(a) ((BN_num_bits(a) + 7) / 8)
#define BN_abs_is_word(a, w) \
  ((((a)->top == 1) && ((a)->d[0] == (BN_ULONG)(w))) || (((w) == 0) && ((a)->top == 0)))
#define BN_is_zero(a) ((a)->top == 0)
#define BN_is_one(a) (BN_abs_is_word((a), 1) && !(a)->neg)
#define BN_is_word(a, w) (BN_abs_is_word((a), (w)) && (!(w) || !(a)->neg))
#define BN_is_odd(a) (((a)->top > 0) && ((a)->d[0] & 1))
#define BN_is_negative(a) ((a)->neg != 0)
#define BN_one(a) (BN_set_word((a), 1))
#define BN_zero(a) (BN_set_word((a), 0))
#define BN_mod(rem, m, d, ctx) BN_div(NULL, (rem), (m), (d), (ctx))

/* Growth to a number of words or of bits; a null result means the growth failed (an error is
 * queued). The bit form refuses counts beyond the word limit before rounding up. */
#define bn_wexpand(a, words) (((words) <= (a)->dmax) ? (a) : bn_expand2((a), (words)))
#define bn_expand(a, bits)                                                       \
  (((bits) > BN_MAX_WORDS * BN_BITS2)                                            \
       ? bn_expand2((a), BN_MAX_WORDS + 1)                                       \
       : ((((bits) + BN_BITS2 - 1) / BN_BITS2) <= (a)->dmax)                     \
             ? (a)                                                               \
             : bn_expand2((a), ((bits) + BN_BITS2 - 1) / BN_BITS2))
/* Reduces top past leading zero words (and clears the sign of zero). */
#define bn_correct_top(a)                                           \
  do {                                                              \
    while ((a)->top > 0 && (a)->d[(a)->top - 1] == 0) (a)->top--;   \
    if ((a)->top == 0) (a)->neg = 0;                                \
  } while (0)
#define bn_fix_top(a) bn_correct_top(a)

/* Life cycle. */
OV_API BIGNUM *BN_new(void);
OV_API void BN_init(BIGNUM *a);
OV_API void BN_free(BIGNUM *a);
OV_API void BN_clear_free(BIGNUM *a);
OV_API void BN_clear(BIGNUM *a);
OV_API BIGNUM *BN_copy(BIGNUM *a, const BIGNUM *b);
OV_API BIGNUM *BN_dup(const BIGNUM *a);
OV_API void BN_swap(BIGNUM *a, BIGNUM *b);
OV_API BIGNUM *bn_expand2(BIGNUM *a, int words);
OV_API BIGNUM *bn_dup_expand(const BIGNUM *a, int words);
OV_API int BN_set_word(BIGNUM *a, BN_ULONG w);
OV_API BN_ULONG BN_get_word(const BIGNUM *a);
OV_API void BN_set_negative(BIGNUM *a, int n);
OV_API int BN_num_bits_word(BN_ULONG l);
OV_API int BN_num_bits(const BIGNUM *a);
OV_API char *BN_options(void);
OV_API void BN_set_params(int mult, int high, int low, int mont);
OV_API int BN_get_params(int which);
OV_API const BIGNUM *BN_value_one(void);

/* Comparison and bits. */
OV_API int BN_ucmp(const BIGNUM *a, const BIGNUM *b);
OV_API int BN_cmp(const BIGNUM *a, const BIGNUM *b);
OV_API int bn_cmp_words(const BN_ULONG *a, const BN_ULONG *b, int n);
OV_API int bn_cmp_part_words(const BN_ULONG *a, const BN_ULONG *b, int cl, int dl);
OV_API int BN_set_bit(BIGNUM *a, int n);
OV_API int BN_clear_bit(BIGNUM *a, int n);
OV_API int BN_is_bit_set(const BIGNUM *a, int n);
OV_API int BN_mask_bits(BIGNUM *a, int n);

/* Arithmetic. */
OV_API int BN_add(BIGNUM *r, const BIGNUM *a, const BIGNUM *b);
OV_API int BN_sub(BIGNUM *r, const BIGNUM *a, const BIGNUM *b);
OV_API int BN_uadd(BIGNUM *r, const BIGNUM *a, const BIGNUM *b);
OV_API int BN_usub(BIGNUM *r, const BIGNUM *a, const BIGNUM *b);
OV_API int BN_mul(BIGNUM *r, const BIGNUM *a, const BIGNUM *b, BN_CTX *ctx);
OV_API int BN_sqr(BIGNUM *r, const BIGNUM *a, BN_CTX *ctx);
OV_API int BN_div(BIGNUM *dv, BIGNUM *rem, const BIGNUM *num, const BIGNUM *divisor, BN_CTX *ctx);
OV_API int BN_lshift(BIGNUM *r, const BIGNUM *a, int n);
OV_API int BN_rshift(BIGNUM *r, const BIGNUM *a, int n);
OV_API int BN_lshift1(BIGNUM *r, const BIGNUM *a);
OV_API int BN_rshift1(BIGNUM *r, const BIGNUM *a);
OV_API int BN_add_word(BIGNUM *a, BN_ULONG w);
OV_API int BN_sub_word(BIGNUM *a, BN_ULONG w);
OV_API int BN_mul_word(BIGNUM *a, BN_ULONG w);
OV_API BN_ULONG BN_div_word(BIGNUM *a, BN_ULONG w);
OV_API BN_ULONG BN_mod_word(const BIGNUM *a, BN_ULONG w);

/* Scratch pool. Records from BN_CTX_get belong to the pool: never free them. */
OV_API BN_CTX *BN_CTX_new(void);
OV_API void BN_CTX_init(BN_CTX *ctx);
OV_API void BN_CTX_free(BN_CTX *ctx);
OV_API void BN_CTX_start(BN_CTX *ctx);
OV_API BIGNUM *BN_CTX_get(BN_CTX *ctx);
OV_API void BN_CTX_end(BN_CTX *ctx);

/* Conversions and printing. Strings returned by BN_bn2hex and BN_bn2dec are freed with
 * CRYPTO_free. BN_hex2bn and BN_bn2hex take time linear in the length. The decimal conversions
 * BN_dec2bn and BN_bn2dec work nine digits at a time by word multiplication and division, so
 * their time grows with the square of the length: about 3 seconds for a million digits. Code
 * that converts untrusted decimal text should bound its length first. */
OV_API BIGNUM *BN_bin2bn(const unsigned char *s, int len, BIGNUM *ret);
OV_API int BN_bn2bin(const BIGNUM *a, unsigned char *to);
OV_API char *BN_bn2hex(const BIGNUM *a);
OV_API char *BN_bn2dec(const BIGNUM *a);
OV_API int BN_hex2bn(BIGNUM **bn, const char *str);
OV_API int BN_dec2bn(BIGNUM **bn, const char *str);
OV_API int BN_bn2mpi(const BIGNUM *a, unsigned char *to);
OV_API BIGNUM *BN_mpi2bn(const unsigned char *s, int len, BIGNUM *ret);
OV_API int BN_print(struct bio_st *bio, const BIGNUM *a);
OV_API int BN_print_fp(FILE *fp, const BIGNUM *a);

/* Word kernels over little-endian word arrays of num words. */
OV_API BN_ULONG bn_mul_add_words(BN_ULONG *rp, const BN_ULONG *ap, int num, BN_ULONG w);
OV_API BN_ULONG bn_mul_words(BN_ULONG *rp, const BN_ULONG *ap, int num, BN_ULONG w);
OV_API void bn_sqr_words(BN_ULONG *rp, const BN_ULONG *ap, int num);
OV_API BN_ULONG bn_div_words(BN_ULONG h, BN_ULONG l, BN_ULONG d);
OV_API BN_ULONG bn_add_words(BN_ULONG *rp, const BN_ULONG *ap, const BN_ULONG *bp, int num);
OV_API BN_ULONG bn_sub_words(BN_ULONG *rp, const BN_ULONG *ap, const BN_ULONG *bp, int num);
OV_API BN_ULONG bn_sub_part_words(BN_ULONG *r, const BN_ULONG *a, const BN_ULONG *b, int cl,
                                  int dl);
OV_API void bn_mul_comba4(BN_ULONG *r, const BN_ULONG *a, const BN_ULONG *b);
OV_API void bn_mul_comba8(BN_ULONG *r, const BN_ULONG *a, const BN_ULONG *b);
OV_API void bn_sqr_comba4(BN_ULONG *r, const BN_ULONG *a);
OV_API void bn_sqr_comba8(BN_ULONG *r, const BN_ULONG *a);

/* ---- Modular arithmetic, exponentiation, primes and blinding ---- */

/* Montgomery context: ri is the modulus length in bits rounded up to whole words; R = 2^ri. */
struct bn_mont_ctx_st {
  int ri;
  BIGNUM RR;   /* R^2 mod N */
  BIGNUM N;    /* the modulus */
  BIGNUM Ni;   /* kept for layout; the arithmetic uses n0 */
  BN_ULONG n0; /* -N^-1 mod 2^32 */
  int flags;   /* BN_FLG_MALLOCED when made by BN_MONT_CTX_new */
};

/* Reciprocal context: Nr = floor(2^shift / N) for the shift last used. */
struct bn_recp_ctx_st {
  BIGNUM N;
  BIGNUM Nr;
  int num_bits;
  int shift;
  int flags;
};

/* The exponentiation signature shared by BN_mod_exp_mont and the method tables. */
typedef int BN_MOD_EXP_FN(BIGNUM *r, const BIGNUM *a, const BIGNUM *p, const BIGNUM *m,
                          BN_CTX *ctx, BN_MONT_CTX *m_ctx);

#define BN_BLINDING_NO_UPDATE 0x00000001
#define BN_BLINDING_NO_RECREATE 0x00000002
#define BN_BLINDING_COUNTER 32

struct bn_blinding_st {
  BIGNUM *A;  /* the blinding factor */
  BIGNUM *Ai; /* its inverse */
  BIGNUM *e;  /* public exponent, may be null */
  BIGNUM *mod;
  unsigned long thread_id; /* the owner's CRYPTO_thread_id() */
  int counter;
  unsigned long flags;
  BN_MONT_CTX *m_ctx;
  BN_MOD_EXP_FN *bn_mod_exp;
};

/* Progress callback: version 1 takes the old-style function, version 2 the new one. */
struct bn_gencb_st {
  unsigned int ver;
  void *arg;
  union {
    void (*cb_1)(int, int, void *);
    int (*cb_2)(int, int, BN_GENCB *);
  } cb;
};
#define BN_GENCB_set_old(gencb, callback, cb_arg) \
  do {                                            \
    BN_GENCB *tmp_gencb = (gencb);                \
    tmp_gencb->ver = 1;                           \
    tmp_gencb->arg = (cb_arg);                    \
    tmp_gencb->cb.cb_1 = (callback);              \
  } while (0)
#define BN_GENCB_set(gencb, callback, cb_arg) \
  do {                                        \
    BN_GENCB *tmp_gencb = (gencb);            \
    tmp_gencb->ver = 2;                       \
    tmp_gencb->arg = (cb_arg);                \
    tmp_gencb->cb.cb_2 = (callback);          \
  } while (0)

/* Miller-Rabin rounds: 0 picks the count for the size (error below 2^-80). */
#define BN_prime_checks 0
#define BN_prime_checks_for_size(b)                                                        \
  ((b) >= 1300 ? 2 : (b) >= 850 ? 3 : (b) >= 650 ? 4 : (b) >= 550 ? 5 : (b) >= 450 ? 6   \
   : (b) >= 400 ? 7 : (b) >= 350 ? 8 : (b) >= 300 ? 9 : (b) >= 250 ? 12 : (b) >= 200 ? 15 \
   : (b) >= 150 ? 18 : 27)

#define BN_to_montgomery(r, a, mont, ctx) BN_mod_mul_montgomery((r), (a), &((mont)->RR), (mont), (ctx))

/* Reductions and modular operations. */
OV_API int BN_nnmod(BIGNUM *r, const BIGNUM *m, const BIGNUM *d, BN_CTX *ctx);
OV_API int BN_mod_add(BIGNUM *r, const BIGNUM *a, const BIGNUM *b, const BIGNUM *m, BN_CTX *ctx);
OV_API int BN_mod_add_quick(BIGNUM *r, const BIGNUM *a, const BIGNUM *b, const BIGNUM *m);
OV_API int BN_mod_sub(BIGNUM *r, const BIGNUM *a, const BIGNUM *b, const BIGNUM *m, BN_CTX *ctx);
OV_API int BN_mod_sub_quick(BIGNUM *r, const BIGNUM *a, const BIGNUM *b, const BIGNUM *m);
OV_API int BN_mod_mul(BIGNUM *r, const BIGNUM *a, const BIGNUM *b, const BIGNUM *m, BN_CTX *ctx);
OV_API int BN_mod_sqr(BIGNUM *r, const BIGNUM *a, const BIGNUM *m, BN_CTX *ctx);
OV_API int BN_mod_lshift1(BIGNUM *r, const BIGNUM *a, const BIGNUM *m, BN_CTX *ctx);
OV_API int BN_mod_lshift1_quick(BIGNUM *r, const BIGNUM *a, const BIGNUM *m);
OV_API int BN_mod_lshift(BIGNUM *r, const BIGNUM *a, int n, const BIGNUM *m, BN_CTX *ctx);
OV_API int BN_mod_lshift_quick(BIGNUM *r, const BIGNUM *a, int n, const BIGNUM *m);

/* Montgomery. */
OV_API BN_MONT_CTX *BN_MONT_CTX_new(void);
OV_API void BN_MONT_CTX_init(BN_MONT_CTX *mont);
OV_API void BN_MONT_CTX_free(BN_MONT_CTX *mont);
OV_API int BN_MONT_CTX_set(BN_MONT_CTX *mont, const BIGNUM *mod, BN_CTX *ctx);
OV_API BN_MONT_CTX *BN_MONT_CTX_copy(BN_MONT_CTX *to, BN_MONT_CTX *from);
OV_API BN_MONT_CTX *BN_MONT_CTX_set_locked(BN_MONT_CTX **pmont, int lock, const BIGNUM *mod,
                                           BN_CTX *ctx);
OV_API int BN_from_montgomery(BIGNUM *r, const BIGNUM *a, BN_MONT_CTX *mont, BN_CTX *ctx);
OV_API int BN_mod_mul_montgomery(BIGNUM *r, const BIGNUM *a, const BIGNUM *b, BN_MONT_CTX *mont,
                                 BN_CTX *ctx);

/* Reciprocal. */
OV_API BN_RECP_CTX *BN_RECP_CTX_new(void);
OV_API void BN_RECP_CTX_init(BN_RECP_CTX *recp);
OV_API void BN_RECP_CTX_free(BN_RECP_CTX *recp);
OV_API int BN_RECP_CTX_set(BN_RECP_CTX *recp, const BIGNUM *d, BN_CTX *ctx);
OV_API int BN_reciprocal(BIGNUM *r, const BIGNUM *m, int len, BN_CTX *ctx);
OV_API int BN_div_recp(BIGNUM *dv, BIGNUM *rem, const BIGNUM *m, BN_RECP_CTX *recp, BN_CTX *ctx);
OV_API int BN_mod_mul_reciprocal(BIGNUM *r, const BIGNUM *x, const BIGNUM *y, BN_RECP_CTX *recp,
                                 BN_CTX *ctx);

/* Exponentiation. */
OV_API int BN_exp(BIGNUM *r, const BIGNUM *a, const BIGNUM *p, BN_CTX *ctx);
OV_API int BN_mod_exp(BIGNUM *r, const BIGNUM *a, const BIGNUM *p, const BIGNUM *m, BN_CTX *ctx);
OV_API int BN_mod_exp_mont(BIGNUM *r, const BIGNUM *a, const BIGNUM *p, const BIGNUM *m,
                           BN_CTX *ctx, BN_MONT_CTX *m_ctx);
OV_API int BN_mod_exp_mont_consttime(BIGNUM *r, const BIGNUM *a, const BIGNUM *p,
                                     const BIGNUM *m, BN_CTX *ctx, BN_MONT_CTX *m_ctx);
OV_API int BN_mod_exp_mont_word(BIGNUM *r, BN_ULONG a, const BIGNUM *p, const BIGNUM *m,
                                BN_CTX *ctx, BN_MONT_CTX *m_ctx);
OV_API int BN_mod_exp_recp(BIGNUM *r, const BIGNUM *a, const BIGNUM *p, const BIGNUM *m,
                           BN_CTX *ctx);
OV_API int BN_mod_exp_simple(BIGNUM *r, const BIGNUM *a, const BIGNUM *p, const BIGNUM *m,
                             BN_CTX *ctx);
OV_API int BN_mod_exp2_mont(BIGNUM *r, const BIGNUM *a1, const BIGNUM *p1, const BIGNUM *a2,
                            const BIGNUM *p2, const BIGNUM *m, BN_CTX *ctx, BN_MONT_CTX *m_ctx);

/* Number theory. */
OV_API int BN_gcd(BIGNUM *r, const BIGNUM *a, const BIGNUM *b, BN_CTX *ctx);
OV_API BIGNUM *BN_mod_inverse(BIGNUM *r, const BIGNUM *a, const BIGNUM *n, BN_CTX *ctx);
OV_API BIGNUM *BN_mod_sqrt(BIGNUM *r, const BIGNUM *a, const BIGNUM *p, BN_CTX *ctx);
OV_API int BN_kronecker(const BIGNUM *a, const BIGNUM *b, BN_CTX *ctx);

/* Random numbers. top: -1 any, 0 the top bit set, 1 the two top bits set; bottom 1: odd. */
OV_API int BN_rand(BIGNUM *rnd, int bits, int top, int bottom);
OV_API int BN_pseudo_rand(BIGNUM *rnd, int bits, int top, int bottom);
OV_API int BN_bntest_rand(BIGNUM *rnd, int bits, int top, int bottom);
OV_API int BN_rand_range(BIGNUM *r, const BIGNUM *range);
OV_API int BN_pseudo_rand_range(BIGNUM *r, const BIGNUM *range);

/* Primes. */
OV_API int BN_GENCB_call(BN_GENCB *cb, int a, int b);
OV_API int BN_generate_prime_ex(BIGNUM *ret, int bits, int safe, const BIGNUM *add,
                                const BIGNUM *rem, BN_GENCB *cb);
OV_API int BN_is_prime_ex(const BIGNUM *p, int nchecks, BN_CTX *ctx, BN_GENCB *cb);
OV_API int BN_is_prime_fasttest_ex(const BIGNUM *p, int nchecks, BN_CTX *ctx,
                                   int do_trial_division, BN_GENCB *cb);
OV_API BIGNUM *BN_generate_prime(BIGNUM *ret, int bits, int safe, const BIGNUM *add,
                                 const BIGNUM *rem, void (*callback)(int, int, void *),
                                 void *cb_arg);
OV_API int BN_is_prime(const BIGNUM *p, int nchecks, void (*callback)(int, int, void *),
                       BN_CTX *ctx, void *cb_arg);
OV_API int BN_is_prime_fasttest(const BIGNUM *p, int nchecks, void (*callback)(int, int, void *),
                                BN_CTX *ctx, void *cb_arg, int do_trial_division);

/* Blinding. */
OV_API BN_BLINDING *BN_BLINDING_new(const BIGNUM *A, const BIGNUM *Ai, BIGNUM *mod);
OV_API void BN_BLINDING_free(BN_BLINDING *b);
OV_API int BN_BLINDING_update(BN_BLINDING *b, BN_CTX *ctx);
OV_API int BN_BLINDING_convert(BIGNUM *n, BN_BLINDING *b, BN_CTX *ctx);
OV_API int BN_BLINDING_invert(BIGNUM *n, BN_BLINDING *b, BN_CTX *ctx);
OV_API int BN_BLINDING_convert_ex(BIGNUM *n, BIGNUM *r, BN_BLINDING *b, BN_CTX *ctx);
OV_API int BN_BLINDING_invert_ex(BIGNUM *n, const BIGNUM *r, BN_BLINDING *b, BN_CTX *ctx);
OV_API unsigned long BN_BLINDING_get_thread_id(const BN_BLINDING *b);
OV_API void BN_BLINDING_set_thread_id(BN_BLINDING *b, unsigned long n);
OV_API unsigned long BN_BLINDING_get_flags(const BN_BLINDING *b);
OV_API void BN_BLINDING_set_flags(BN_BLINDING *b, unsigned long flags);
OV_API BN_BLINDING *BN_BLINDING_create_param(BN_BLINDING *b, const BIGNUM *e, BIGNUM *m,
                                             BN_CTX *ctx, BN_MOD_EXP_FN *bn_mod_exp,
                                             BN_MONT_CTX *m_ctx);

/* The Diffie-Hellman MODP primes of RFC 2409 and RFC 3526 (into bn, or a new record). */
OV_API BIGNUM *get_rfc2409_prime_768(BIGNUM *bn);
OV_API BIGNUM *get_rfc2409_prime_1024(BIGNUM *bn);
OV_API BIGNUM *get_rfc3526_prime_1536(BIGNUM *bn);
OV_API BIGNUM *get_rfc3526_prime_2048(BIGNUM *bn);
OV_API BIGNUM *get_rfc3526_prime_3072(BIGNUM *bn);
OV_API BIGNUM *get_rfc3526_prime_4096(BIGNUM *bn);
OV_API BIGNUM *get_rfc3526_prime_6144(BIGNUM *bn);
OV_API BIGNUM *get_rfc3526_prime_8192(BIGNUM *bn);

/* The NIST primes P-192 ... P-521 and their fast reductions: r = a mod p for 0 <= a < p^2 (the
 * product or square of reduced values); other values fall back to BN_nnmod. The field argument
 * is ignored. */
OV_API const BIGNUM *BN_get0_nist_prime_192(void);
OV_API const BIGNUM *BN_get0_nist_prime_224(void);
OV_API const BIGNUM *BN_get0_nist_prime_256(void);
OV_API const BIGNUM *BN_get0_nist_prime_384(void);
OV_API const BIGNUM *BN_get0_nist_prime_521(void);
OV_API int BN_nist_mod_192(BIGNUM *r, const BIGNUM *a, const BIGNUM *field, BN_CTX *ctx);
OV_API int BN_nist_mod_224(BIGNUM *r, const BIGNUM *a, const BIGNUM *field, BN_CTX *ctx);
OV_API int BN_nist_mod_256(BIGNUM *r, const BIGNUM *a, const BIGNUM *field, BN_CTX *ctx);
OV_API int BN_nist_mod_384(BIGNUM *r, const BIGNUM *a, const BIGNUM *field, BN_CTX *ctx);
OV_API int BN_nist_mod_521(BIGNUM *r, const BIGNUM *a, const BIGNUM *field, BN_CTX *ctx);

/* GF(2^m): elements are polynomials over GF(2) held as the bits of a BIGNUM; the field is given
 * by its reduction polynomial p, or (the _arr forms) by the exponents of p in decreasing order,
 * ending in 0 and then -1. The polynomial forms fail with BN_R_INVALID_LENGTH when p has more
 * than five terms or no constant term. */
#define BN_GF2m_sub(r, a, b) BN_GF2m_add((r), (a), (b))
#define BN_GF2m_cmp(a, b) BN_ucmp((a), (b))
OV_API int BN_GF2m_add(BIGNUM *r, const BIGNUM *a, const BIGNUM *b);
OV_API int BN_GF2m_mod(BIGNUM *r, const BIGNUM *a, const BIGNUM *p);
OV_API int BN_GF2m_mod_mul(BIGNUM *r, const BIGNUM *a, const BIGNUM *b, const BIGNUM *p,
                           BN_CTX *ctx);
OV_API int BN_GF2m_mod_sqr(BIGNUM *r, const BIGNUM *a, const BIGNUM *p, BN_CTX *ctx);
OV_API int BN_GF2m_mod_inv(BIGNUM *r, const BIGNUM *a, const BIGNUM *p, BN_CTX *ctx);
OV_API int BN_GF2m_mod_div(BIGNUM *r, const BIGNUM *y, const BIGNUM *x, const BIGNUM *p,
                           BN_CTX *ctx);
OV_API int BN_GF2m_mod_exp(BIGNUM *r, const BIGNUM *a, const BIGNUM *b, const BIGNUM *p,
                           BN_CTX *ctx);
OV_API int BN_GF2m_mod_sqrt(BIGNUM *r, const BIGNUM *a, const BIGNUM *p, BN_CTX *ctx);
OV_API int BN_GF2m_mod_solve_quad(BIGNUM *r, const BIGNUM *a, const BIGNUM *p, BN_CTX *ctx);
OV_API int BN_GF2m_mod_arr(BIGNUM *r, const BIGNUM *a, const int p[]);
OV_API int BN_GF2m_mod_mul_arr(BIGNUM *r, const BIGNUM *a, const BIGNUM *b, const int p[],
                               BN_CTX *ctx);
OV_API int BN_GF2m_mod_sqr_arr(BIGNUM *r, const BIGNUM *a, const int p[], BN_CTX *ctx);
OV_API int BN_GF2m_mod_inv_arr(BIGNUM *r, const BIGNUM *a, const int p[], BN_CTX *ctx);
OV_API int BN_GF2m_mod_div_arr(BIGNUM *r, const BIGNUM *y, const BIGNUM *x, const int p[],
                               BN_CTX *ctx);
OV_API int BN_GF2m_mod_exp_arr(BIGNUM *r, const BIGNUM *a, const BIGNUM *b, const int p[],
                               BN_CTX *ctx);
OV_API int BN_GF2m_mod_sqrt_arr(BIGNUM *r, const BIGNUM *a, const int p[], BN_CTX *ctx);
OV_API int BN_GF2m_mod_solve_quad_arr(BIGNUM *r, const BIGNUM *a, const int p[], BN_CTX *ctx);
/* Lists the set bits of a from the top into p (at most max entries, then -1); returns the
 * count including the -1, or 0 for a polynomial without constant term. */
OV_API int BN_GF2m_poly2arr(const BIGNUM *a, int p[], int max);
OV_API int BN_GF2m_arr2poly(const int p[], BIGNUM *a);

OV_API void ERR_load_BN_strings(void);

/* Function codes. */
#define BN_F_BN_BLINDING_CONVERT_EX 100
#define BN_F_BN_BLINDING_INVERT_EX 101
#define BN_F_BN_BLINDING_NEW 102
#define BN_F_BN_BLINDING_UPDATE 103
#define BN_F_BN_BN2DEC 104
#define BN_F_BN_BN2HEX 105
#define BN_F_BN_CTX_NEW 106
#define BN_F_BN_DIV 107
#define BN_F_BN_EXPAND2 108
#define BN_F_BN_MOD_EXP_MONT 109
#define BN_F_BN_MOD_INVERSE 110
#define BN_F_BN_MPI2BN 112
#define BN_F_BN_NEW 113
#define BN_F_BN_USUB 115
#define BN_F_BN_CTX_GET 116
#define BN_F_BN_MOD_EXP_MONT_WORD 117
#define BN_F_BN_MOD_EXP2_MONT 118
#define BN_F_BN_MOD_LSHIFT_QUICK 119
#define BN_F_BN_EXPAND_INTERNAL 120
#define BN_F_BN_MOD_SQRT 121
#define BN_F_BN_RAND_RANGE 122
#define BN_F_BN_EXP 123
#define BN_F_BN_MOD_EXP_MONT_CONSTTIME 124
#define BN_F_BN_MOD_EXP_RECP 125
#define BN_F_BN_MOD_EXP_SIMPLE 126
#define BN_F_BNRAND 127
#define BN_F_BN_BLINDING_CREATE_PARAM 128
#define BN_F_BN_CTX_START 129
#define BN_F_BN_DIV_RECP 130
#define BN_F_BN_MOD_INVERSE_NO_BRANCH 139
#define BN_F_BN_GENERATE_PRIME_EX 140
#define BN_F_BN_GF2M_MOD 131
#define BN_F_BN_GF2M_MOD_EXP 132
#define BN_F_BN_GF2M_MOD_MUL 133
#define BN_F_BN_GF2M_MOD_SOLVE_QUAD 134
#define BN_F_BN_GF2M_MOD_SOLVE_QUAD_ARR 135
#define BN_F_BN_GF2M_MOD_SQR 136
#define BN_F_BN_GF2M_MOD_SQRT 137
#define BN_F_BN_GF2M_MOD_INV 141

/* Reason codes. */
#define BN_R_ARG2_LT_ARG3 100
#define BN_R_BAD_RECIPROCAL 101
#define BN_R_CALLED_WITH_EVEN_MODULUS 102
#define BN_R_DIV_BY_ZERO 103
#define BN_R_ENCODING_ERROR 104
#define BN_R_EXPAND_ON_STATIC_BIGNUM_DATA 105
#define BN_R_INVALID_LENGTH 106
#define BN_R_NOT_INITIALIZED 107
#define BN_R_NO_INVERSE 108
#define BN_R_TOO_MANY_TEMPORARY_VARIABLES 109
#define BN_R_INPUT_NOT_REDUCED 110
#define BN_R_NOT_A_SQUARE 111
#define BN_R_P_IS_NOT_PRIME 112
#define BN_R_TOO_MANY_ITERATIONS 113
#define BN_R_BIGNUM_TOO_LONG 114
#define BN_R_INVALID_RANGE 115
#define BN_R_NO_SOLUTION 116
#define BN_R_BITS_TOO_SMALL 118

#ifdef __cplusplus
}
#endif

#endif /* ORVANE_BN_H */
