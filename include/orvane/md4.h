/* include/orvane/md4.h: the MD4 message digest (RFC 1320). The state record lives on callers'
 * stacks; its layout is part of the interface. */
#ifndef ORVANE_MD4_H
#define ORVANE_MD4_H

#include <orvane/ovconf.h>
#include <stddef.h>
#include <stdint.h>

#ifdef __cplusplus
extern "C" {
#endif

#define MD4_CBLOCK 64
#define MD4_LBLOCK (MD4_CBLOCK / 4)
#define MD4_DIGEST_LENGTH 16
typedef uint32_t MD4_LONG;

typedef struct MD4state_st {
  uint32_t A, B, C, D;          /* chaining values */
  uint32_t Nl, Nh;              /* message length in bits, low and high words */
  uint32_t data[MD4_LBLOCK];   /* partial block, packed little-endian into words */
  uint32_t num;                 /* bytes pending in data, 0 to 63 */
} MD4_CTX;

OV_API int MD4_Init(MD4_CTX *c);
OV_API int MD4_Update(MD4_CTX *c, const void *data, size_t len);
OV_API int MD4_Final(unsigned char *md, MD4_CTX *c);
OV_API void MD4_Transform(MD4_CTX *c, const unsigned char *b);
OV_API unsigned char *MD4(const unsigned char *d, size_t n, unsigned char *md);

#ifdef __cplusplus
}
#endif

#endif /* ORVANE_MD4_H */
