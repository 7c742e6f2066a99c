/* include/orvane/dh.h: Diffie-Hellman parameters and keys (PKCS #3: a prime p and a generator
 * g), the pluggable method table with the built-in method, key agreement, parameter checks and
 * generation, and the DER form of the parameters. */
#ifndef ORVANE_DH_H
#define ORVANE_DH_H

#include <orvane/ovconf.h>
#include <orvane/types.h>
#include <stdio.h>
#include <orvane/crypto.h>
#include <orvane/bn.h>

#ifdef __cplusplus
extern "C" {
#endif

/* Moduli longer than this are refused by the key agreement. */
#define ORVANE_DH_MAX_MODULUS_BITS 10000

#define DH_FLAG_CACHE_MONT_P 0x01     /* keep a Montgomery context of p in the key */
#define DH_FLAG_NO_EXP_CONSTTIME 0x02 /* do not mark the private value constant-time */

#define DH_GENERATOR_2 2
#define DH_GENERATOR_5 5

/* DH_check codes. */
#define DH_CHECK_P_NOT_PRIME 0x01
#define DH_CHECK_P_NOT_SAFE_PRIME 0x02
#define DH_UNABLE_TO_CHECK_GENERATOR 0x04
#define DH_NOT_SUITABLE_GENERATOR 0x08

/* DH_check_pub_key codes. */
#define DH_CHECK_PUBKEY_TOO_SMALL 0x01
#define DH_CHECK_PUBKEY_TOO_LARGE 0x02
#define DH_CHECK_PUBKEY_INVALID 0x04 /* not in the subgroup of order q (groups that carry q) */

struct dh_method {
  const char *name;
  int (*generate_key)(DH *dh);
  int (*compute_key)(unsigned char *key, const BIGNUM *pub_key, DH *dh);
  int (*bn_mod_exp)(const DH *dh, BIGNUM *r, const BIGNUM *a, const BIGNUM *p, const BIGNUM *m,
                    BN_CTX *ctx, BN_MONT_CTX *m_ctx);
  int (*init)(DH *dh);
  int (*finish)(DH *dh);
  int flags;
  char *app_data;
  int (*generate_params)(DH *dh, int prime_len, int generator, BN_GENCB *cb);
};

struct dh_st {
  int pad;
  int version;
  BIGNUM *p;
  BIGNUM *g;
  int length; /* bits of the private value to draw; 0 means bits(p) - 1 */
  BIGNUM *pub_key;
  BIGNUM *priv_key;
  int flags;
  BN_MONT_CTX *method_mont_p;
  BIGNUM *q; /* order of g, when known (X9.42 and DSA-style groups) */
  BIGNUM *j;
  unsigned char *seed;
  int seedlen;
  BIGNUM *counter;
  int references;
  CRYPTO_EX_SLOTS ex_data;
  const DH_METHOD_TABLE *meth;
  ENGINE *engine;
};

/* Records, methods and application data. */
OV_API DH *DH_new(void);
OV_API DH *DH_new_method(ENGINE *engine);
OV_API void DH_free(DH *dh);
OV_API int DH_up_ref(DH *dh);
OV_API const DH_METHOD_TABLE *DH_Orvane(void);
OV_API void DH_set_default_method(const DH_METHOD_TABLE *meth);
OV_API const DH_METHOD_TABLE *DH_get_default_method(void);
OV_API int DH_set_method(DH *dh, const DH_METHOD_TABLE *meth);
OV_API int DH_get_ex_new_index(long argl, void *argp, CRYPTO_EX_new *new_func,
                               CRYPTO_EX_dup *dup_func, CRYPTO_EX_free *free_func);
OV_API int DH_set_ex_data(DH *d, int idx, void *arg);
OV_API void *DH_get_ex_data(DH *d, int idx);
OV_API int DH_size(const DH *dh);

/* Keys, agreement and checks. */
OV_API int DH_generate_key(DH *dh);
OV_API int DH_compute_key(unsigned char *key, const BIGNUM *pub_key, DH *dh);
OV_API int DH_check(const DH *dh, int *codes);
OV_API int DH_check_pub_key(const DH *dh, const BIGNUM *pub_key, int *codes);
OV_API int DH_generate_parameters_ex(DH *dh, int prime_len, int generator, BN_GENCB *cb);
OV_API DH *DH_generate_parameters(int prime_len, int generator,
                                  void (*callback)(int, int, void *), void *cb_arg);

/* DER form of the parameters. */
OV_API DH *d2i_DHparams(DH **a, const unsigned char **pp, long length);
OV_API int i2d_DHparams(const DH *a, unsigned char **pp);
OV_API const ASN1_ITEM *DHparams_it(void);

OV_API void ERR_load_DH_strings(void);

/* Function codes. */
#define DH_F_COMPUTE_KEY 102
#define DH_F_GENERATE_KEY 103
#define DH_F_GENERATE_PARAMETERS 104
#define DH_F_DH_NEW_METHOD 105
#define DH_F_DH_BUILTIN_GENPARAMS 106
#define DH_F_DH_CHECK 107

/* Reason codes. */
#define DH_R_NO_PRIVATE_VALUE 100
#define DH_R_BAD_GENERATOR 101
#define DH_R_INVALID_PUBKEY 102
#define DH_R_MODULUS_TOO_LARGE 103
#define DH_R_MISSING_PARAMETERS 104
#define DH_R_INVALID_LENGTH 105

/* Parameter text: "Diffie-Hellman-Parameters: (N bit)", prime and generator at indent 4 and
 * the recommended private length when set; 1, or 0. */
OV_API int DHparams_print(BIO *bp, const DH *x);
OV_API int DHparams_print_fp(FILE *fp, const DH *x);

#ifdef __cplusplus
}
#endif

#endif /* ORVANE_DH_H */
