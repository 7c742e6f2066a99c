/* include/orvane/evp.h: the EVP layer: digests, ciphers, key derivation, base64 and keys. */
#ifndef ORVANE_EVP_H
#define ORVANE_EVP_H

#include <orvane/ovconf.h>
#include <orvane/types.h>
#include <stddef.h>
#include <stdint.h>
#include <orvane/crypto.h>

#ifdef __cplusplus
extern "C" {
#endif

/* BEGIN digests */
#define EVP_MAX_MD_SIZE 64
struct engine_st; /* an implementation provider (ENGINE) */

/* A digest descriptor: one constant record per algorithm. */
struct env_md_st {
  int type;       /* NID of the digest */
  int pkey_type;  /* NID of the signature algorithm made with it */
  int md_size;    /* output length in bytes */
  unsigned long flags;
  int (*init)(EVP_MD_CTX *ctx);
  int (*update)(EVP_MD_CTX *ctx, const void *data, size_t count);
  int (*final)(EVP_MD_CTX *ctx, unsigned char *md);
  int (*copy)(EVP_MD_CTX *to, const EVP_MD_CTX *from);
  int (*cleanup)(EVP_MD_CTX *ctx);
  int (*sign)(int type, const unsigned char *m, unsigned int m_length, unsigned char *sigret,
              unsigned int *siglen, void *key);
  int (*verify)(int type, const unsigned char *m, unsigned int m_length,
                const unsigned char *sigbuf, unsigned int siglen, void *key);
  int required_pkey_type[5]; /* key-type NIDs that may sign with this digest, 0-terminated */
  int block_size;            /* input block length in bytes */
  int ctx_size;              /* size of the private state block */
};

/* The running state of a digest computation. */
struct env_md_ctx_st {
  const EVP_MD *digest;
  struct engine_st *engine; /* implementation provider (functional reference), or null */
  unsigned long flags;
  void *md_data;            /* private state block of digest->ctx_size bytes */
};

#define EVP_MD_CTX_FLAG_ONESHOT 0x0001 /* a single update follows */
#define EVP_MD_CTX_FLAG_CLEANED 0x0002 /* the descriptor's cleanup already ran */
#define EVP_MD_CTX_FLAG_REUSE 0x0004   /* md_data belongs to someone else: do not free it */

#define EVP_MD_FLAG_ONESHOT 0x0001

#define EVP_MD_nid(e) EVP_MD_type(e)
#define EVP_MD_name(e) OBJ_nid2sn(EVP_MD_nid(e))
#define EVP_MD_CTX_size(e) EVP_MD_size(EVP_MD_CTX_md(e))
#define EVP_MD_CTX_block_size(e) EVP_MD_block_size(EVP_MD_CTX_md(e))
#define EVP_MD_CTX_type(e) EVP_MD_type(EVP_MD_CTX_md(e))
#define EVP_get_digestbynid(a) EVP_get_digestbyname(OBJ_nid2sn(a))
#define EVP_get_digestbyobj(a) EVP_get_digestbynid(OBJ_obj2nid(a))

OV_API void EVP_MD_CTX_init(EVP_MD_CTX *ctx);
OV_API EVP_MD_CTX *EVP_MD_CTX_create(void);
OV_API int EVP_MD_CTX_cleanup(EVP_MD_CTX *ctx);
OV_API void EVP_MD_CTX_destroy(EVP_MD_CTX *ctx);
OV_API int EVP_MD_CTX_copy_ex(EVP_MD_CTX *out, const EVP_MD_CTX *in);
OV_API int EVP_MD_CTX_copy(EVP_MD_CTX *out, const EVP_MD_CTX *in);
OV_API void EVP_MD_CTX_set_flags(EVP_MD_CTX *ctx, int flags);
OV_API void EVP_MD_CTX_clear_flags(EVP_MD_CTX *ctx, int flags);
OV_API int EVP_MD_CTX_test_flags(const EVP_MD_CTX *ctx, int flags);
OV_API int EVP_DigestInit_ex(EVP_MD_CTX *ctx, const EVP_MD *type, struct engine_st *impl);
OV_API int EVP_DigestInit(EVP_MD_CTX *ctx, const EVP_MD *type);
OV_API int EVP_DigestUpdate(EVP_MD_CTX *ctx, const void *d, size_t cnt);
OV_API int EVP_DigestFinal_ex(EVP_MD_CTX *ctx, unsigned char *md, unsigned int *s);
OV_API int EVP_DigestFinal(EVP_MD_CTX *ctx, unsigned char *md, unsigned int *s);
OV_API int EVP_Digest(const void *data, size_t count, unsigned char *md, unsigned int *size,
                      const EVP_MD *type, struct engine_st *impl);

OV_API int EVP_MD_type(const EVP_MD *md);
OV_API int EVP_MD_pkey_type(const EVP_MD *md);
OV_API int EVP_MD_size(const EVP_MD *md);
OV_API int EVP_MD_block_size(const EVP_MD *md);
OV_API const EVP_MD *EVP_MD_CTX_md(const EVP_MD_CTX *ctx);

OV_API const EVP_MD *EVP_md_null(void);
OV_API const EVP_MD *EVP_md2(void);
OV_API const EVP_MD *EVP_md4(void);
OV_API const EVP_MD *EVP_md5(void);
OV_API const EVP_MD *EVP_sha(void);
OV_API const EVP_MD *EVP_sha1(void);
OV_API const EVP_MD *EVP_dss(void);
OV_API const EVP_MD *EVP_dss1(void);
OV_API const EVP_MD *EVP_ecdsa(void);
OV_API const EVP_MD *EVP_sha224(void);
OV_API const EVP_MD *EVP_sha256(void);
OV_API const EVP_MD *EVP_sha384(void);
OV_API const EVP_MD *EVP_sha512(void);
OV_API const EVP_MD *EVP_ripemd160(void);

/* The name registry (digest names are kind 1, their aliases 0x8001). */
OV_API int EVP_add_digest(const EVP_MD *digest);
OV_API const EVP_MD *EVP_get_digestbyname(const char *name);
OV_API void Orvane_add_all_digests(void);
OV_API void EVP_cleanup(void);

/* Error codes of the EVP library (6). */
OV_API void ERR_load_EVP_strings(void);
#define EVP_F_EVP_MD_CTX_COPY_EX 110
#define EVP_F_EVP_DIGESTINIT_EX 128
#define EVP_R_INPUT_NOT_INITIALIZED 111
#define EVP_R_INITIALIZATION_ERROR 134
#define EVP_R_NO_DIGEST_SET 139
/* END digests */

/* BEGIN ciphers */
/* END ciphers */

/* BEGIN kdf-pbe-base64 */
/* END kdf-pbe-base64 */

/* BEGIN pkey */
/* END pkey */

#ifdef __cplusplus
}
#endif

#endif /* ORVANE_EVP_H */
