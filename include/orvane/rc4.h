/* include/orvane/rc4.h: the RC4 stream cipher. The state record (x, y, then the 256-entry
 * permutation) lives on callers' stacks. When bit 28 of the processor capability word is set at
 * RC4_set_key, the permutation is kept as 256 bytes and data[64] is set to all ones to mark the
 * compact form; otherwise it is kept as 256 words. RC4 recognises both. */
#ifndef ORVANE_RC4_H
#define ORVANE_RC4_H

#include <orvane/ovconf.h>
#include <orvane/types.h>
#include <stddef.h>
#include <stdint.h>

#ifdef __cplusplus
extern "C" {
#endif

typedef uint32_t RC4_INT;

struct rc4_key_st {
  int x, y;
  RC4_INT data[256];
};

OV_API const char *RC4_options(void);
OV_API void RC4_set_key(RC4_KEY *key, int len, const unsigned char *data);
OV_API void RC4(RC4_KEY *key, unsigned long len, const unsigned char *indata,
                unsigned char *outdata);

#ifdef __cplusplus
}
#endif

#endif /* ORVANE_RC4_H */
