/* include/orvane/ecdsa.h: ECDSA signatures over EC_KEY. The digest is taken whole as a
 * big-endian integer and must not be longer than the group order (no truncation). Errors go
 * to library 42. */
#ifndef ORVANE_ECDSA_H
#define ORVANE_ECDSA_H

#include <orvane/bn.h>
#include <orvane/crypto.h>
#include <orvane/ec.h>
#include <orvane/ovconf.h>
#include <orvane/types.h>

#ifdef __cplusplus
extern "C" {
#endif

/* Declares ECDSA signing and verification over EC_KEY, with a signature held as the integer pair r
   and s and the arithmetic reached through a table of function pointers. The do_ calls exchange
   ECDSA_SIG records, while ECDSA_sign and ECDSA_verify exchange byte buffers with a length. The
   per-signature values can be made ahead with ECDSA_sign_setup and handed to the _ex signers as
   kinv and rp. */
typedef struct ECDSA_SIG_st {
  BIGNUM *r;
  BIGNUM *s;
} ECDSA_SIG;

/* The three function slots take the same arguments, in the same order, as ECDSA_do_sign_ex,
   ECDSA_sign_setup and ECDSA_do_verify. No slot receives the table itself, so an implementation
   finds its state through eckey. */
typedef struct ecdsa_method {
  const char *name;
  ECDSA_SIG *(*ecdsa_do_sign)(const unsigned char *dgst, int dgst_len, const BIGNUM *inv,
                              const BIGNUM *rp, EC_KEY *eckey);
  int (*ecdsa_sign_setup)(EC_KEY *eckey, BN_CTX *ctx, BIGNUM **kinv, BIGNUM **r);
  int (*ecdsa_do_verify)(const unsigned char *dgst, int dgst_len, const ECDSA_SIG *sig,
                         EC_KEY *eckey);
  int flags;
  char *app_data;
} ECDSA_METHOD;

OV_API ECDSA_SIG *ECDSA_SIG_new(void);
OV_API void ECDSA_SIG_free(ECDSA_SIG *sig);
OV_API ECDSA_SIG *d2i_ECDSA_SIG(ECDSA_SIG **sig, const unsigned char **pp, long len);
/* DER length varies with the values: for a 256-bit order each integer needs up to 33 content bytes
   and 2 of header, so the sequence reaches 2 + 2 * 35 = 72 bytes. */
OV_API int i2d_ECDSA_SIG(const ECDSA_SIG *sig, unsigned char **pp);
OV_API const ASN1_ITEM *ECDSA_SIG_it(void);

OV_API ECDSA_SIG *ECDSA_do_sign(const unsigned char *dgst, int dgst_len, EC_KEY *eckey);
OV_API ECDSA_SIG *ECDSA_do_sign_ex(const unsigned char *dgst, int dgstlen, const BIGNUM *kinv,
                                   const BIGNUM *rp, EC_KEY *eckey);
OV_API int ECDSA_do_verify(const unsigned char *dgst, int dgst_len, const ECDSA_SIG *sig,
                           EC_KEY *eckey);
/* The two results belong together, as both derive from one secret k. Use a pair for one signature
   only: two different digests signed with the same k reveal the private key. */
OV_API int ECDSA_sign_setup(EC_KEY *eckey, BN_CTX *ctx, BIGNUM **kinv, BIGNUM **rp);
OV_API int ECDSA_sign(int type, const unsigned char *dgst, int dgstlen, unsigned char *sig,
                      unsigned int *siglen, EC_KEY *eckey);
OV_API int ECDSA_sign_ex(int type, const unsigned char *dgst, int dgstlen, unsigned char *sig,
                         unsigned int *siglen, const BIGNUM *kinv, const BIGNUM *rp,
                         EC_KEY *eckey);
OV_API int ECDSA_verify(int type, const unsigned char *dgst, int dgstlen,
                        const unsigned char *sig, int siglen, EC_KEY *eckey);
OV_API int ECDSA_size(const EC_KEY *eckey);

OV_API const ECDSA_METHOD *ECDSA_Orvane(void);
OV_API void ECDSA_set_default_method(const ECDSA_METHOD *meth);
OV_API const ECDSA_METHOD *ECDSA_get_default_method(void);
OV_API int ECDSA_set_method(EC_KEY *eckey, const ECDSA_METHOD *meth);
OV_API int ECDSA_get_ex_new_index(long argl, void *argp, CRYPTO_EX_new *new_func,
                                  CRYPTO_EX_dup *dup_func, CRYPTO_EX_free *free_func);
OV_API int ECDSA_set_ex_data(EC_KEY *d, int idx, void *arg);
OV_API void *ECDSA_get_ex_data(EC_KEY *d, int idx);

OV_API void ERR_load_ECDSA_strings(void);

#define ECDSA_F_ECDSA_DO_SIGN 101
#define ECDSA_F_ECDSA_DO_VERIFY 102
#define ECDSA_F_ECDSA_SIGN_SETUP 103
#define ECDSA_F_ECDSA_DATA_NEW_METHOD 100
#define ECDSA_F_ECDSA_CHECK 104

/* Reason numbers overlap the function numbers above, for example 101 in both lists, so a bare
   number is ambiguous. */
#define ECDSA_R_BAD_SIGNATURE 100
#define ECDSA_R_DATA_TOO_LARGE_FOR_KEY_SIZE 101
#define ECDSA_R_ERR_EC_LIB 102
#define ECDSA_R_MISSING_PARAMETERS 103
#define ECDSA_R_RANDOM_NUMBER_GENERATION_FAILED 104
#define ECDSA_R_SIGNATURE_MALLOC_FAILED 105
#define ECDSA_R_NEED_NEW_SETUP_VALUES 106
#define ECDSA_R_NO_MEMORY 107

#ifdef __cplusplus
}
#endif

#endif
