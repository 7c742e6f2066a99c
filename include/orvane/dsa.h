/* include/orvane/dsa.h: DSA keys and signatures (FIPS 186-2: SHA-1 digests and a 160-bit q), the
 * pluggable method table with the built-in method, key and parameter generation, and the DER
 * forms of keys, parameters and signatures. */
#ifndef ORVANE_DSA_H
#define ORVANE_DSA_H

#include <orvane/ovconf.h>
#include <orvane/types.h>
#include <stdio.h>
#include <orvane/crypto.h>
#include <orvane/bn.h>

#ifdef __cplusplus
extern "C" {
#endif

/* Moduli longer than this are refused by verification. */
#define ORVANE_DSA_MAX_MODULUS_BITS 10000

#define DSA_FLAG_CACHE_MONT_P 0x01     /* keep a Montgomery context of p in the key */
#define DSA_FLAG_NO_EXP_CONSTTIME 0x02 /* do not mark private values constant-time */

struct DSA_SIG_st {
  BIGNUM *r;
  BIGNUM *s;
};

struct dsa_method {
  const char *name;
  DSA_SIG *(*dsa_do_sign)(const unsigned char *dgst, int dlen, DSA *dsa);
  int (*dsa_sign_setup)(DSA *dsa, BN_CTX *ctx_in, BIGNUM **kinvp, BIGNUM **rp);
  int (*dsa_do_verify)(const unsigned char *dgst, int dgst_len, DSA_SIG *sig, DSA *dsa);
  int (*dsa_mod_exp)(DSA *dsa, BIGNUM *rr, BIGNUM *a1, BIGNUM *p1, BIGNUM *a2, BIGNUM *p2,
                     BIGNUM *m, BN_CTX *ctx, BN_MONT_CTX *in_mont);
  int (*bn_mod_exp)(DSA *dsa, BIGNUM *r, BIGNUM *a, const BIGNUM *p, const BIGNUM *m,
                    BN_CTX *ctx, BN_MONT_CTX *m_ctx);
  int (*init)(DSA *dsa);
  int (*finish)(DSA *dsa);
  int flags;
  char *app_data;
  int (*dsa_paramgen)(DSA *dsa, int bits, unsigned char *seed, int seed_len, int *counter_ret,
                      unsigned long *h_ret, BN_GENCB *cb);
  int (*dsa_keygen)(DSA *dsa);
};

struct dsa_st {
  int pad;
  int version;
  int write_params; /* 1: the public-key encoding carries p, q and g */
  BIGNUM *p;
  BIGNUM *q; /* 160 bits */
  BIGNUM *g;
  BIGNUM *pub_key;  /* y = g^x mod p */
  BIGNUM *priv_key; /* x */
  BIGNUM *kinv;     /* precomputed k^-1 mod q, consumed by the next signature */
  BIGNUM *r;        /* precomputed (g^k mod p) mod q */
  int flags;
  BN_MONT_CTX *method_mont_p;
  int references;
  CRYPTO_EX_SLOTS ex_data;
  const DSA_METHOD_TABLE *meth;
  ENGINE *engine;
};

/* Records, methods and application data. */
OV_API DSA *DSA_new(void);
OV_API DSA *DSA_new_method(ENGINE *engine);
OV_API void DSA_free(DSA *r);
OV_API int DSA_up_ref(DSA *r);
OV_API const DSA_METHOD_TABLE *DSA_Orvane(void);
OV_API void DSA_set_default_method(const DSA_METHOD_TABLE *meth);
OV_API const DSA_METHOD_TABLE *DSA_get_default_method(void);
OV_API int DSA_set_method(DSA *dsa, const DSA_METHOD_TABLE *meth);
OV_API int DSA_get_ex_new_index(long argl, void *argp, CRYPTO_EX_new *new_func,
                                CRYPTO_EX_dup *dup_func, CRYPTO_EX_free *free_func);
OV_API int DSA_set_ex_data(DSA *d, int idx, void *arg);
OV_API void *DSA_get_ex_data(DSA *d, int idx);
OV_API int DSA_size(const DSA *dsa);
OV_API DH *DSA_dup_DH(const DSA *r);

/* Signatures. */
OV_API DSA_SIG *DSA_SIG_new(void);
OV_API void DSA_SIG_free(DSA_SIG *a);
OV_API DSA_SIG *DSA_do_sign(const unsigned char *dgst, int dlen, DSA *dsa);
OV_API int DSA_do_verify(const unsigned char *dgst, int dgst_len, DSA_SIG *sig, DSA *dsa);
OV_API int DSA_sign_setup(DSA *dsa, BN_CTX *ctx_in, BIGNUM **kinvp, BIGNUM **rp);
OV_API int DSA_sign(int type, const unsigned char *dgst, int dlen, unsigned char *sig,
                    unsigned int *siglen, DSA *dsa);
OV_API int DSA_verify(int type, const unsigned char *dgst, int dgst_len,
                      const unsigned char *sigbuf, int siglen, DSA *dsa);

/* Generation. */
OV_API int DSA_generate_key(DSA *a);
OV_API int DSA_generate_parameters_ex(DSA *dsa, int bits, unsigned char *seed, int seed_len,
                                      int *counter_ret, unsigned long *h_ret, BN_GENCB *cb);
OV_API DSA *DSA_generate_parameters(int bits, unsigned char *seed, int seed_len,
                                    int *counter_ret, unsigned long *h_ret,
                                    void (*callback)(int, int, void *), void *cb_arg);

/* DER forms. */
OV_API DSA *d2i_DSAPrivateKey(DSA **a, const unsigned char **pp, long length);
OV_API int i2d_DSAPrivateKey(const DSA *a, unsigned char **pp);
OV_API DSA *d2i_DSAparams(DSA **a, const unsigned char **pp, long length);
OV_API int i2d_DSAparams(const DSA *a, unsigned char **pp);
OV_API DSA *d2i_DSAPublicKey(DSA **a, const unsigned char **pp, long length);
OV_API int i2d_DSAPublicKey(const DSA *a, unsigned char **pp);
OV_API DSA_SIG *d2i_DSA_SIG(DSA_SIG **a, const unsigned char **pp, long length);
OV_API int i2d_DSA_SIG(const DSA_SIG *a, unsigned char **pp);
OV_API const ASN1_ITEM *DSAPrivateKey_it(void);
OV_API const ASN1_ITEM *DSAparams_it(void);
OV_API const ASN1_ITEM *DSAPublicKey_it(void);
OV_API const ASN1_ITEM *DSA_SIG_it(void);

OV_API void ERR_load_DSA_strings(void);

/* Function codes. */
#define DSA_F_DSA_NEW_METHOD 103
#define DSA_F_DSA_SIGN 106
#define DSA_F_DSA_SIGN_SETUP 107
#define DSA_F_DSA_VERIFY 108
#define DSA_F_DSA_SIG_NEW 109
#define DSA_F_DSA_DO_SIGN 112
#define DSA_F_DSA_DO_VERIFY 113
#define DSA_F_DSA_GENERATE_KEY 115
#define DSA_F_DSA_GENERATE_PARAMETERS 116

/* Reason codes. */
#define DSA_R_DATA_TOO_LARGE_FOR_KEY_SIZE 100
#define DSA_R_MISSING_PARAMETERS 101
#define DSA_R_BAD_Q_VALUE 102
#define DSA_R_MODULUS_TOO_LARGE 103
#define DSA_R_BAD_SIGNATURE_ENCODING 104
#define DSA_R_INVALID_PARAMETERS 105

/* Key text after off spaces of indent; parameter text at indent 4; 1, or 0. */
OV_API int DSA_print(BIO *bp, const DSA *x, int off);
OV_API int DSA_print_fp(FILE *fp, const DSA *x, int off);
OV_API int DSAparams_print(BIO *bp, const DSA *x);
OV_API int DSAparams_print_fp(FILE *fp, const DSA *x);
/* DSAPrivateKey DER on a stdio stream (not closed) or a BIO. */
OV_API DSA *d2i_DSAPrivateKey_fp(FILE *fp, DSA **x);
OV_API int i2d_DSAPrivateKey_fp(FILE *fp, DSA *x);
OV_API DSA *d2i_DSAPrivateKey_bio(BIO *bp, DSA **x);
OV_API int i2d_DSAPrivateKey_bio(BIO *bp, DSA *x);

#ifdef __cplusplus
}
#endif

#endif /* ORVANE_DSA_H */
