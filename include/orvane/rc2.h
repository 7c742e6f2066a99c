/* include/orvane/rc2.h: RC2 (RFC 2268) with its ECB, CBC, CFB64 and OFB64 modes. The key schedule
 * record (64 16-bit subkeys held in 32-bit words, 256 bytes) lives on callers' stacks. */
#ifndef ORVANE_RC2_H
#define ORVANE_RC2_H

#include <orvane/ovconf.h>
#include <orvane/types.h>
#include <stddef.h>
#include <stdint.h>

#ifdef __cplusplus
extern "C" {
#endif

typedef uint32_t RC2_INT;

#define RC2_ENCRYPT 1
#define RC2_DECRYPT 0
#define RC2_BLOCK 8
#define RC2_KEY_LENGTH 16

struct rc2_key_st {
  RC2_INT data[64];
};

/* len above 128 counts as 128; bits outside 1..1024 count as 1024. */
OV_API void RC2_set_key(RC2_KEY *key, int len, const unsigned char *data, int bits);
OV_API void RC2_ecb_encrypt(const unsigned char *in, unsigned char *out, RC2_KEY *key, int enc);
/* d holds the block as two little-endian words (bytes 0..3, 4..7). */
OV_API void RC2_encrypt(unsigned long *data, RC2_KEY *key);
OV_API void RC2_decrypt(unsigned long *data, RC2_KEY *key);
OV_API void RC2_cbc_encrypt(const unsigned char *in, unsigned char *out, long length,
                            RC2_KEY *ks, unsigned char *iv, int enc);
OV_API void RC2_cfb64_encrypt(const unsigned char *in, unsigned char *out, long length,
                              RC2_KEY *schedule, unsigned char *ivec, int *num, int enc);
OV_API void RC2_ofb64_encrypt(const unsigned char *in, unsigned char *out, long length,
                              RC2_KEY *schedule, unsigned char *ivec, int *num);

#ifdef __cplusplus
}
#endif

#endif /* ORVANE_RC2_H */
