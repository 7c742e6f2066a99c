/* include/orvane/des.h: DES (FIPS 46-3), triple DES, DESX and the legacy DES utilities: CBC-MAC
 * and quadratic checksums, string-to-key, Unix crypt(3) and an encrypted descriptor stream.
 * The key schedule record lives on callers' stacks; its size (128 bytes) is part of the interface.
 * Blocks are DES_cblock arrays; DES_encrypt1/2/3 work on two words holding the block's bytes
 * 0..3 and 4..7, each little-endian. */
#ifndef ORVANE_DES_H
#define ORVANE_DES_H

#include <orvane/ovconf.h>
#include <orvane/types.h>
#include <stddef.h>
#include <stdint.h>

#ifdef __cplusplus
extern "C" {
#endif

typedef uint32_t DES_LONG;
typedef unsigned char DES_cblock[8];
/* Kept non-const so that arrays of it convert without casts, as callers expect. */
typedef unsigned char const_DES_cblock[8];

/* 16 round keys of two 32-bit words, held pre-rotated for the round function. */
struct DES_ks {
  union {
    DES_cblock cblock;
    DES_LONG deslong[2];
  } ks[16];
};

#define DES_KEY_SZ (sizeof(DES_cblock))
#define DES_SCHEDULE_SZ (sizeof(DES_key_schedule))

#define DES_ENCRYPT 1
#define DES_DECRYPT 0

#define DES_CBC_MODE 0
#define DES_PCBC_MODE 1

#define DES_ecb2_encrypt(i, o, k1, k2, e) DES_ecb3_encrypt((i), (o), (k1), (k2), (k1), (e))
#define DES_ede2_cbc_encrypt(i, o, l, k1, k2, iv, e) \
  DES_ede3_cbc_encrypt((i), (o), (l), (k1), (k2), (k1), (iv), (e))
#define DES_ede2_cfb64_encrypt(i, o, l, k1, k2, iv, n, e) \
  DES_ede3_cfb64_encrypt((i), (o), (l), (k1), (k2), (k1), (iv), (n), (e))
#define DES_ede2_ofb64_encrypt(i, o, l, k1, k2, iv, n) \
  DES_ede3_ofb64_encrypt((i), (o), (l), (k1), (k2), (k1), (iv), (n))

/* Process-wide switches: DES_check_key makes DES_set_key check parity and weak keys (0 at load);
 * bit 0 of DES_rw_mode makes DES_enc_read/DES_enc_write use PCBC instead of CBC. */
OV_API int *_shadow_DES_check_key(void);
OV_API int *_shadow_DES_rw_mode(void);
#define DES_check_key (*(_shadow_DES_check_key()))
#define DES_rw_mode (*(_shadow_DES_rw_mode()))

OV_API const char *DES_options(void);

OV_API void DES_ecb3_encrypt(const_DES_cblock *input, DES_cblock *output, DES_key_schedule *ks1,
                             DES_key_schedule *ks2, DES_key_schedule *ks3, int enc);
OV_API DES_LONG DES_cbc_cksum(const unsigned char *input, DES_cblock *output, long length,
                              DES_key_schedule *schedule, const_DES_cblock *ivec);
/* DES_cbc_encrypt leaves *ivec unchanged; DES_ncbc_encrypt updates it to the last ciphertext. */
OV_API void DES_cbc_encrypt(const unsigned char *input, unsigned char *output, long length,
                            DES_key_schedule *schedule, DES_cblock *ivec, int enc);
OV_API void DES_ncbc_encrypt(const unsigned char *input, unsigned char *output, long length,
                             DES_key_schedule *schedule, DES_cblock *ivec, int enc);
OV_API void DES_xcbc_encrypt(const unsigned char *input, unsigned char *output, long length,
                             DES_key_schedule *schedule, DES_cblock *ivec, const_DES_cblock *inw,
                             const_DES_cblock *outw, int enc);
OV_API void DES_cfb_encrypt(const unsigned char *in, unsigned char *out, int numbits, long length,
                            DES_key_schedule *schedule, DES_cblock *ivec, int enc);
OV_API void DES_ecb_encrypt(const_DES_cblock *input, DES_cblock *output, DES_key_schedule *ks,
                            int enc);
OV_API void DES_encrypt1(DES_LONG *data, DES_key_schedule *ks, int enc);
/* The 16 rounds without the initial and final permutations (for building multi-DES). */
OV_API void DES_encrypt2(DES_LONG *data, DES_key_schedule *ks, int enc);
OV_API void DES_encrypt3(DES_LONG *data, DES_key_schedule *ks1, DES_key_schedule *ks2,
                         DES_key_schedule *ks3);
OV_API void DES_decrypt3(DES_LONG *data, DES_key_schedule *ks1, DES_key_schedule *ks2,
                         DES_key_schedule *ks3);
OV_API void DES_ede3_cbc_encrypt(const unsigned char *input, unsigned char *output, long length,
                                 DES_key_schedule *ks1, DES_key_schedule *ks2,
                                 DES_key_schedule *ks3, DES_cblock *ivec, int enc);
/* ANSI X9.52 CBCM with two IVs; length must be a multiple of 8 (a partial block is zero-padded). */
OV_API void DES_ede3_cbcm_encrypt(const unsigned char *in, unsigned char *out, long length,
                                  DES_key_schedule *ks1, DES_key_schedule *ks2,
                                  DES_key_schedule *ks3, DES_cblock *ivec1, DES_cblock *ivec2,
                                  int enc);
OV_API void DES_ede3_cfb64_encrypt(const unsigned char *in, unsigned char *out, long length,
                                   DES_key_schedule *ks1, DES_key_schedule *ks2,
                                   DES_key_schedule *ks3, DES_cblock *ivec, int *num, int enc);
OV_API void DES_ede3_cfb_encrypt(const unsigned char *in, unsigned char *out, int numbits,
                                 long length, DES_key_schedule *ks1, DES_key_schedule *ks2,
                                 DES_key_schedule *ks3, DES_cblock *ivec, int enc);
OV_API void DES_ede3_ofb64_encrypt(const unsigned char *in, unsigned char *out, long length,
                                   DES_key_schedule *ks1, DES_key_schedule *ks2,
                                   DES_key_schedule *ks3, DES_cblock *ivec, int *num);
OV_API void DES_xwhite_in2out(const_DES_cblock *DES_key, const_DES_cblock *in_white,
                              DES_cblock *out_white);
/* Encrypted records over a descriptor: 4-byte big-endian length, then the ciphertext. Not
 * thread-safe (library-static buffers). Reads return 0 at end of file and -1 on error. */
OV_API int DES_enc_read(int fd, void *buf, int len, DES_key_schedule *sched, DES_cblock *iv);
OV_API int DES_enc_write(int fd, const void *buf, int len, DES_key_schedule *sched,
                         DES_cblock *iv);
/* Traditional crypt(3): 13 characters and a terminating zero written to ret (at least 14 bytes).
 * DES_crypt writes into a static buffer. */
OV_API char *DES_fcrypt(const char *buf, const char *salt, char *ret);
OV_API char *DES_crypt(const char *buf, const char *salt);
OV_API void DES_ofb_encrypt(const unsigned char *in, unsigned char *out, int numbits, long length,
                            DES_key_schedule *schedule, DES_cblock *ivec);
OV_API void DES_pcbc_encrypt(const unsigned char *input, unsigned char *output, long length,
                             DES_key_schedule *schedule, DES_cblock *ivec, int enc);
OV_API DES_LONG DES_quad_cksum(const unsigned char *input, DES_cblock output[], long length,
                               int out_count, DES_cblock *seed);
OV_API int DES_random_key(DES_cblock *ret);
OV_API void DES_set_odd_parity(DES_cblock *key);
OV_API int DES_check_key_parity(const_DES_cblock *key);
OV_API int DES_is_weak_key(const_DES_cblock *key);
/* 0 on success; with checking: -1 for bad parity, -2 for a weak key. */
OV_API int DES_set_key(const_DES_cblock *key, DES_key_schedule *schedule);
OV_API int DES_key_sched(const_DES_cblock *key, DES_key_schedule *schedule);
OV_API int DES_set_key_checked(const_DES_cblock *key, DES_key_schedule *schedule);
OV_API void DES_set_key_unchecked(const_DES_cblock *key, DES_key_schedule *schedule);
OV_API void DES_string_to_key(const char *str, DES_cblock *key);
OV_API void DES_string_to_2keys(const char *str, DES_cblock *key1, DES_cblock *key2);
OV_API void DES_cfb64_encrypt(const unsigned char *in, unsigned char *out, long length,
                              DES_key_schedule *schedule, DES_cblock *ivec, int *num, int enc);
OV_API void DES_ofb64_encrypt(const unsigned char *in, unsigned char *out, long length,
                              DES_key_schedule *schedule, DES_cblock *ivec, int *num);
OV_API int DES_read_password(DES_cblock *key, const char *prompt, int verify);
OV_API int DES_read_2passwords(DES_cblock *key1, DES_cblock *key2, const char *prompt,
                               int verify);

#define DES_fixup_key_parity DES_set_odd_parity

#ifdef __cplusplus
}
#endif

#endif /* ORVANE_DES_H */
