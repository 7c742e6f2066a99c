/* include/orvane/md5.h: the MD5 message digest (RFC 1321). The state record lives on callers'
 * stacks; its layout is part of the interface. */
#ifndef ORVANE_MD5_H
#define ORVANE_MD5_H

#include <orvane/ovconf.h>
#include <stddef.h>
#include <stdint.h>

#ifdef __cplusplus
extern "C" {
#endif

#define MD5_CBLOCK 64
#define MD5_LBLOCK (MD5_CBLOCK / 4)
#define MD5_DIGEST_LENGTH 16
typedef uint32_t MD5_LONG;

typedef struct MD5state_st {
  uint32_t A, B, C, D;          /* chaining values */
  uint32_t Nl, Nh;              /* message length in bits, low and high words */
  uint32_t data[MD5_LBLOCK];   /* partial block, packed little-endian into words */
  uint32_t num;                 /* bytes pending in data, 0 to 63 */
} MD5_CTX;

OV_API int MD5_Init(MD5_CTX *c);
OV_API int MD5_Update(MD5_CTX *c, const void *data, size_t len);
OV_API int MD5_Final(unsigned char *md, MD5_CTX *c);
OV_API void MD5_Transform(MD5_CTX *c, const unsigned char *b);
OV_API unsigned char *MD5(const unsigned char *d, size_t n, unsigned char *md);

#ifdef __cplusplus
}
#endif

#endif /* ORVANE_MD5_H */
