/* include/orvane/ripemd.h: the RIPEMD-160 message digest. The state record lives on callers'
 * stacks; its layout is part of the interface. */
#ifndef ORVANE_RIPEMD_H
#define ORVANE_RIPEMD_H

#include <orvane/ovconf.h>
#include <stddef.h>
#include <stdint.h>

#ifdef __cplusplus
extern "C" {
#endif

#define RIPEMD160_CBLOCK 64
#define RIPEMD160_LBLOCK (RIPEMD160_CBLOCK / 4)
#define RIPEMD160_DIGEST_LENGTH 20
typedef uint32_t RIPEMD160_LONG;

typedef struct RIPEMD160state_st {
  uint32_t A, B, C, D, E;           /* chaining values */
  uint32_t Nl, Nh;                  /* message length in bits, low and high words */
  uint32_t data[RIPEMD160_LBLOCK];  /* partial block, packed little-endian into words */
  uint32_t num;                     /* bytes pending in data, 0 to 63 */
} RIPEMD160_CTX;

OV_API int RIPEMD160_Init(RIPEMD160_CTX *c);
OV_API int RIPEMD160_Update(RIPEMD160_CTX *c, const void *data, size_t len);
OV_API int RIPEMD160_Final(unsigned char *md, RIPEMD160_CTX *c);
OV_API void RIPEMD160_Transform(RIPEMD160_CTX *c, const unsigned char *b);
OV_API unsigned char *RIPEMD160(const unsigned char *d, size_t n, unsigned char *md);

#ifdef __cplusplus
}
#endif

#endif /* ORVANE_RIPEMD_H */
