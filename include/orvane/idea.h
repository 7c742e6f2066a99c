/* include/orvane/idea.h: the IDEA block cipher with its ECB, CBC, CFB64 and OFB64 modes. The key
 * schedule record (9 rows of 6 16-bit subkeys held in ints, 216 bytes) lives on callers' stacks.
 * idea_encrypt runs whichever direction its schedule was made for. */
#ifndef ORVANE_IDEA_H
#define ORVANE_IDEA_H

#include <orvane/ovconf.h>
#include <orvane/types.h>
#include <stddef.h>
#include <stdint.h>

#ifdef __cplusplus
extern "C" {
#endif

typedef unsigned int IDEA_INT;

#define IDEA_ENCRYPT 1
#define IDEA_DECRYPT 0
#define IDEA_BLOCK 8
#define IDEA_KEY_LENGTH 16

struct idea_key_st {
  IDEA_INT data[9][6];
};

OV_API const char *idea_options(void);
OV_API void idea_ecb_encrypt(const unsigned char *in, unsigned char *out,
                             IDEA_KEY_SCHEDULE *ks);
OV_API void idea_set_encrypt_key(const unsigned char *key, IDEA_KEY_SCHEDULE *ks);
OV_API void idea_set_decrypt_key(const IDEA_KEY_SCHEDULE *ek, IDEA_KEY_SCHEDULE *dk);
OV_API void idea_cbc_encrypt(const unsigned char *in, unsigned char *out, long length,
                             IDEA_KEY_SCHEDULE *ks, unsigned char *iv, int enc);
OV_API void idea_cfb64_encrypt(const unsigned char *in, unsigned char *out, long length,
                               IDEA_KEY_SCHEDULE *ks, unsigned char *iv, int *num, int enc);
OV_API void idea_ofb64_encrypt(const unsigned char *in, unsigned char *out, long length,
                               IDEA_KEY_SCHEDULE *ks, unsigned char *iv, int *num);
/* d holds the block as two big-endian words (bytes 0..3, 4..7). */
OV_API void idea_encrypt(unsigned long *in, IDEA_KEY_SCHEDULE *ks);

#ifdef __cplusplus
}
#endif

#endif /* ORVANE_IDEA_H */
