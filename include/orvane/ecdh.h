/* include/orvane/ecdh.h: elliptic-curve Diffie-Hellman over EC_KEY. The shared secret is the
 * affine x of private * peer, big-endian and padded to the field's byte length, then truncated
 * or passed through a key-derivation function. Errors go to library 43. */
#ifndef ORVANE_ECDH_H
#define ORVANE_ECDH_H

#include <orvane/crypto.h>
#include <orvane/ec.h>
#include <orvane/ovconf.h>
#include <stddef.h>

#ifdef __cplusplus
extern "C" {
#endif

typedef void *(*ECDH_KDF)(const void *in, size_t inlen, void *out, size_t *outlen);

typedef struct ecdh_method {
  const char *name;
  int (*compute_key)(void *key, size_t outlen, const EC_POINT *pub_key, EC_KEY *ecdh,
                     ECDH_KDF kdf);
  int flags;
  char *app_data;
} ECDH_METHOD;

OV_API int ECDH_compute_key(void *out, size_t outlen, const EC_POINT *pub_key, EC_KEY *ecdh,
                            ECDH_KDF kdf);
OV_API const ECDH_METHOD *ECDH_Orvane(void);
OV_API void ECDH_set_default_method(const ECDH_METHOD *meth);
OV_API const ECDH_METHOD *ECDH_get_default_method(void);
OV_API int ECDH_set_method(EC_KEY *key, const ECDH_METHOD *meth);
OV_API int ECDH_get_ex_new_index(long argl, void *argp, CRYPTO_EX_new *new_func,
                                 CRYPTO_EX_dup *dup_func, CRYPTO_EX_free *free_func);
OV_API int ECDH_set_ex_data(EC_KEY *d, int idx, void *arg);
OV_API void *ECDH_get_ex_data(EC_KEY *d, int idx);

OV_API void ERR_load_ECDH_strings(void);

#define ECDH_F_ECDH_COMPUTE_KEY 100
#define ECDH_F_ECDH_CHECK 102

#define ECDH_R_NO_PRIVATE_VALUE 100
#define ECDH_R_POINT_ARITHMETIC_FAILURE 101
#define ECDH_R_KDF_FAILED 102

#ifdef __cplusplus
}
#endif

#endif
