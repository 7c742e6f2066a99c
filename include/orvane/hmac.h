/* include/orvane/hmac.h: keyed hashing (RFC 2104) over any EVP digest.
 * The init, update and final steps return 1 on success and 0 on failure. */
#ifndef ORVANE_HMAC_H
#define ORVANE_HMAC_H

#include <orvane/ovconf.h>
#include <orvane/types.h>
#include <orvane/evp.h>
#include <stddef.h>

#ifdef __cplusplus
extern "C" {
#endif

#define HMAC_MAX_MD_CBLOCK 128 /* the largest digest block size */

struct hmac_ctx_st {
  const EVP_MD *md;
  EVP_MD_CTX md_ctx; /* working context */
  EVP_MD_CTX i_ctx;  /* key XOR 0x36 block absorbed */
  EVP_MD_CTX o_ctx;  /* key XOR 0x5c block absorbed */
  unsigned int key_length;
  unsigned char key[HMAC_MAX_MD_CBLOCK];
};

#define HMAC_size(e) (EVP_MD_size((e)->md))

OV_API void HMAC_CTX_init(HMAC_CTX *ctx);
OV_API void HMAC_CTX_cleanup(HMAC_CTX *ctx);
#define HMAC_cleanup(ctx) HMAC_CTX_cleanup(ctx)

OV_API int HMAC_Init(HMAC_CTX *ctx, const void *key, int len, const EVP_MD *md);
OV_API int HMAC_Init_ex(HMAC_CTX *ctx, const void *key, int len, const EVP_MD *md,
                        ENGINE *impl);
OV_API int HMAC_Update(HMAC_CTX *ctx, const unsigned char *data, size_t len);
OV_API int HMAC_Final(HMAC_CTX *ctx, unsigned char *md, unsigned int *len);
OV_API unsigned char *HMAC(const EVP_MD *evp_md, const void *key, int key_len,
                           const unsigned char *d, size_t n, unsigned char *md,
                           unsigned int *md_len);

#ifdef __cplusplus
}
#endif

#endif /* ORVANE_HMAC_H */
