/* include/orvane/sha.h: SHA-0 (FIPS 180), SHA-1 (FIPS 180-1) and SHA-224/256/384/512 (FIPS 180-2).
 * The state records live on callers' stacks; their layouts are part of the interface. */
#ifndef ORVANE_SHA_H
#define ORVANE_SHA_H

#include <orvane/ovconf.h>
#include <stddef.h>
#include <stdint.h>

#ifdef __cplusplus
extern "C" {
#endif

#define SHA_LONG uint32_t
#define SHA_LBLOCK 16
#define SHA_CBLOCK (SHA_LBLOCK * 4)
#define SHA_LAST_BLOCK (SHA_CBLOCK - 8)
#define SHA_DIGEST_LENGTH 20

/* SHA-0 and SHA-1. */
typedef struct SHAstate_st {
  uint32_t h0, h1, h2, h3, h4;  /* chaining values */
  uint32_t Nl, Nh;              /* message length in bits, low and high words */
  uint32_t data[SHA_LBLOCK];    /* partial block, packed big-endian into words */
  uint32_t num;                 /* bytes pending in data, 0 to 63 */
} SHA_CTX;

#define SHA256_CBLOCK (SHA_LBLOCK * 4)
#define SHA224_DIGEST_LENGTH 28
#define SHA256_DIGEST_LENGTH 32
#define SHA384_DIGEST_LENGTH 48
#define SHA512_DIGEST_LENGTH 64

typedef struct SHA256state_st {
  uint32_t h[8];
  uint32_t Nl, Nh;
  uint32_t data[SHA_LBLOCK];
  uint32_t num;
  uint32_t md_len;              /* output length in bytes: 28 or 32 */
} SHA256_CTX;

#define SHA_LONG64 uint64_t
#define SHA512_CBLOCK (SHA_LBLOCK * 8)

typedef struct SHA512state_st {
  uint64_t h[8];
  uint64_t Nl, Nh;              /* 128-bit message length in bits, low then high */
  union {
    uint64_t d[SHA_LBLOCK];
    unsigned char p[SHA512_CBLOCK];
  } u;                          /* partial block as message bytes */
  uint32_t num;                 /* bytes pending, 0 to 127 */
  uint32_t md_len;              /* output length in bytes: 48 or 64 */
} SHA512_CTX;

OV_API int SHA_Init(SHA_CTX *c);
OV_API int SHA_Update(SHA_CTX *c, const void *data, size_t len);
OV_API int SHA_Final(unsigned char *md, SHA_CTX *c);
OV_API void SHA_Transform(SHA_CTX *c, const unsigned char *data);
OV_API unsigned char *SHA(const unsigned char *d, size_t n, unsigned char *md);

OV_API int SHA1_Init(SHA_CTX *c);
OV_API int SHA1_Update(SHA_CTX *c, const void *data, size_t len);
OV_API int SHA1_Final(unsigned char *md, SHA_CTX *c);
OV_API void SHA1_Transform(SHA_CTX *c, const unsigned char *data);
OV_API unsigned char *SHA1(const unsigned char *d, size_t n, unsigned char *md);

OV_API int SHA224_Init(SHA256_CTX *c);
OV_API int SHA224_Update(SHA256_CTX *c, const void *data, size_t len);
OV_API int SHA224_Final(unsigned char *md, SHA256_CTX *c);
OV_API void SHA224_Transform(SHA256_CTX *c, const unsigned char *data);
OV_API unsigned char *SHA224(const unsigned char *d, size_t n, unsigned char *md);

OV_API int SHA256_Init(SHA256_CTX *c);
OV_API int SHA256_Update(SHA256_CTX *c, const void *data, size_t len);
OV_API int SHA256_Final(unsigned char *md, SHA256_CTX *c);
OV_API void SHA256_Transform(SHA256_CTX *c, const unsigned char *data);
OV_API unsigned char *SHA256(const unsigned char *d, size_t n, unsigned char *md);

OV_API int SHA384_Init(SHA512_CTX *c);
OV_API int SHA384_Update(SHA512_CTX *c, const void *data, size_t len);
OV_API int SHA384_Final(unsigned char *md, SHA512_CTX *c);
OV_API void SHA384_Transform(SHA512_CTX *c, const unsigned char *data);
OV_API unsigned char *SHA384(const unsigned char *d, size_t n, unsigned char *md);

OV_API int SHA512_Init(SHA512_CTX *c);
OV_API int SHA512_Update(SHA512_CTX *c, const void *data, size_t len);
OV_API int SHA512_Final(unsigned char *md, SHA512_CTX *c);
OV_API void SHA512_Transform(SHA512_CTX *c, const unsigned char *data);
OV_API unsigned char *SHA512(const unsigned char *d, size_t n, unsigned char *md);

#ifdef __cplusplus
}
#endif

#endif /* ORVANE_SHA_H */
