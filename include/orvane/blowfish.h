/* include/orvane/blowfish.h: the Blowfish block cipher with its ECB, CBC, CFB64 and OFB64 modes.
 * The key schedule record (18-word P-array and four 256-word S-boxes, 4168 bytes) lives on
 * callers' stacks. */
#ifndef ORVANE_BLOWFISH_H
#define ORVANE_BLOWFISH_H

#include <orvane/ovconf.h>
#include <orvane/types.h>
#include <stddef.h>
#include <stdint.h>

#ifdef __cplusplus
extern "C" {
#endif

typedef uint32_t BF_LONG;

#define BF_ENCRYPT 1
#define BF_DECRYPT 0
#define BF_ROUNDS 16
#define BF_BLOCK 8

struct bf_key_st {
  BF_LONG P[BF_ROUNDS + 2];
  BF_LONG S[4 * 256];
};

/* Only the first 72 key bytes count. */
OV_API void BF_set_key(BF_KEY *key, int len, const unsigned char *data);
/* data holds the block as two big-endian words (bytes 0..3, 4..7). */
OV_API void BF_encrypt(BF_LONG *data, const BF_KEY *key);
OV_API void BF_decrypt(BF_LONG *data, const BF_KEY *key);
OV_API void BF_ecb_encrypt(const unsigned char *in, unsigned char *out, const BF_KEY *key,
                           int enc);
OV_API void BF_cbc_encrypt(const unsigned char *in, unsigned char *out, long length,
                           const BF_KEY *schedule, unsigned char *ivec, int enc);
OV_API void BF_cfb64_encrypt(const unsigned char *in, unsigned char *out, long length,
                             const BF_KEY *schedule, unsigned char *ivec, int *num, int enc);
OV_API void BF_ofb64_encrypt(const unsigned char *in, unsigned char *out, long length,
                             const BF_KEY *schedule, unsigned char *ivec, int *num);
OV_API const char *BF_options(void);

#ifdef __cplusplus
}
#endif

#endif /* ORVANE_BLOWFISH_H */
