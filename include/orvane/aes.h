/* include/orvane/aes.h: AES (FIPS 197) with ECB, CBC, CFB1/8/128, OFB, CTR and the IGE modes.
 * The key schedule record lives on callers' stacks: 60 round-key words (FIPS 197 words, the first
 * key byte in the most significant bits) followed by the round count, 244 bytes.
 * On processors with the AES instructions every entry point runs on them (chosen once per
 * process); without them a portable path computes the S-box as a logic circuit instead of a
 * table. Both take time independent of key and data (no secret-dependent branches or table
 * reads); the portable path is correspondingly slower. */
#ifndef ORVANE_AES_H
#define ORVANE_AES_H

#include <orvane/ovconf.h>
#include <orvane/types.h>
#include <stddef.h>
#include <stdint.h>

#ifdef __cplusplus
extern "C" {
#endif

#define AES_ENCRYPT 1
#define AES_DECRYPT 0

#define AES_MAXNR 14
#define AES_BLOCK_SIZE 16

struct aes_key_st {
  uint32_t rd_key[4 * (AES_MAXNR + 1)];
  int rounds;
};

OV_API const char *AES_options(void);

/* 0 on success, -1 for a null pointer, -2 for bits other than 128, 192 and 256. */
OV_API int AES_set_encrypt_key(const unsigned char *userKey, const int bits, AES_KEY *key);
OV_API int AES_set_decrypt_key(const unsigned char *userKey, const int bits, AES_KEY *key);

OV_API void AES_encrypt(const unsigned char *in, unsigned char *out, const AES_KEY *key);
OV_API void AES_decrypt(const unsigned char *in, unsigned char *out, const AES_KEY *key);

OV_API void AES_ecb_encrypt(const unsigned char *in, unsigned char *out, const AES_KEY *key,
                            const int enc);
OV_API void AES_cbc_encrypt(const unsigned char *in, unsigned char *out, const unsigned long length,
                            const AES_KEY *key, unsigned char *ivec, const int enc);
OV_API void AES_cfb128_encrypt(const unsigned char *in, unsigned char *out,
                               const unsigned long length, const AES_KEY *key,
                               unsigned char *ivec, int *num, const int enc);
/* length is in bits. */
OV_API void AES_cfb1_encrypt(const unsigned char *in, unsigned char *out,
                             const unsigned long length, const AES_KEY *key, unsigned char *ivec,
                             int *num, const int enc);
OV_API void AES_cfb8_encrypt(const unsigned char *in, unsigned char *out,
                             const unsigned long length, const AES_KEY *key, unsigned char *ivec,
                             int *num, const int enc);
/* One CFB step of nbits (1 to 128) bits: shifts the register left by nbits and appends the
 * ciphertext bits. */
OV_API void AES_cfbr_encrypt_block(const unsigned char *in, unsigned char *out, const int nbits,
                                   const AES_KEY *key, unsigned char *ivec, const int enc);
OV_API void AES_ofb128_encrypt(const unsigned char *in, unsigned char *out,
                               const unsigned long length, const AES_KEY *key,
                               unsigned char *ivec, int *num);
/* The counter block is incremented as one 128-bit big-endian number. */
OV_API void AES_ctr128_encrypt(const unsigned char *in, unsigned char *out,
                               const unsigned long length, const AES_KEY *key,
                               unsigned char ivec[AES_BLOCK_SIZE],
                               unsigned char ecount_buf[AES_BLOCK_SIZE], unsigned int *num);
/* IGE: ivec holds 32 bytes, the previous ciphertext block then the previous plaintext block.
 * A null pointer, an enc other than AES_ENCRYPT/AES_DECRYPT or a length that is not a multiple
 * of 16 ends the process (OrvaneDie). */
OV_API void AES_ige_encrypt(const unsigned char *in, unsigned char *out, const unsigned long length,
                            const AES_KEY *key, unsigned char *ivec, const int enc);
/* Bidirectional IGE: a forward IGE pass with ivec[0..31] and a backward pass with ivec[32..63].
 * Both passes use key; key2 is accepted and ignored. Deliberate: existing data and peers were
 * produced with the single-key form, so using key2 would change every output. */
OV_API void AES_bi_ige_encrypt(const unsigned char *in, unsigned char *out,
                               const unsigned long length, const AES_KEY *key,
                               const AES_KEY *key2, const unsigned char *ivec, const int enc);

#ifdef __cplusplus
}
#endif

#endif /* ORVANE_AES_H */
