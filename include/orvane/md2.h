/* include/orvane/md2.h: the MD2 message digest (RFC 1319).
 * Checksum and state cells are int-wide (one byte value per cell), as MD2_options reports. */
#ifndef ORVANE_MD2_H
#define ORVANE_MD2_H

#include <orvane/ovconf.h>
#include <stddef.h>
#include <stdint.h>

#ifdef __cplusplus
extern "C" {
#endif

#define MD2_DIGEST_LENGTH 16
#define MD2_BLOCK 16
typedef unsigned int MD2_INT;

typedef struct MD2state_st {
  unsigned int num;             /* bytes pending in data, 0 to 15 */
  unsigned char data[MD2_BLOCK];
  MD2_INT cksm[MD2_BLOCK];
  MD2_INT state[MD2_BLOCK];
} MD2_CTX;

OV_API const char *MD2_options(void);
OV_API int MD2_Init(MD2_CTX *c);
OV_API int MD2_Update(MD2_CTX *c, const unsigned char *data, size_t len);
OV_API int MD2_Final(unsigned char *md, MD2_CTX *c);
OV_API unsigned char *MD2(const unsigned char *d, size_t n, unsigned char *md);

#ifdef __cplusplus
}
#endif

#endif /* ORVANE_MD2_H */
