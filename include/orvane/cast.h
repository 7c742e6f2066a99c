/* include/orvane/cast.h: CAST5 / CAST-128 (RFC 2144) with its ECB, CBC, CFB64 and OFB64 modes.
 * The key schedule record (32 subkey words and the short-key flag, 132 bytes) lives on callers'
 * stacks; keys of 10 bytes or fewer run 12 rounds. */
#ifndef ORVANE_CAST_H
#define ORVANE_CAST_H

#include <orvane/ovconf.h>
#include <orvane/types.h>
#include <stddef.h>
#include <stdint.h>

#ifdef __cplusplus
extern "C" {
#endif

typedef uint32_t CAST_LONG;

#define CAST_ENCRYPT 1
#define CAST_DECRYPT 0
#define CAST_BLOCK 8
#define CAST_KEY_LENGTH 16

struct cast_key_st {
  CAST_LONG data[32];
  int short_key; /* 1: 12 rounds */
};

/* len above 16 counts as 16; shorter keys are zero-padded. */
OV_API void CAST_set_key(CAST_KEY *key, int len, const unsigned char *data);
OV_API void CAST_ecb_encrypt(const unsigned char *in, unsigned char *out, const CAST_KEY *key,
                             int enc);
/* data holds the block as two big-endian words (bytes 0..3, 4..7). */
OV_API void CAST_encrypt(CAST_LONG *data, const CAST_KEY *key);
OV_API void CAST_decrypt(CAST_LONG *data, const CAST_KEY *key);
OV_API void CAST_cbc_encrypt(const unsigned char *in, unsigned char *out, long length,
                             const CAST_KEY *ks, unsigned char *iv, int enc);
OV_API void CAST_cfb64_encrypt(const unsigned char *in, unsigned char *out, long length,
                               const CAST_KEY *schedule, unsigned char *ivec, int *num, int enc);
OV_API void CAST_ofb64_encrypt(const unsigned char *in, unsigned char *out, long length,
                               const CAST_KEY *schedule, unsigned char *ivec, int *num);

#ifdef __cplusplus
}
#endif

#endif /* ORVANE_CAST_H */
