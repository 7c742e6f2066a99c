/* include/orvane/des_old.h: the old-style DES names, kept for programs written against them.
 * Each _orv_old_des_ function takes the old argument types (a key schedule passed as an array)
 * and forwards to the DES_ function of the same operation. */
#ifndef ORVANE_DES_OLD_H
#define ORVANE_DES_OLD_H

#include <orvane/des.h>
#include <orvane/ovconf.h>

#ifdef __cplusplus
extern "C" {
#endif

/* Both this and DES_cblock are typedefs of unsigned char[8], so they name the same C type and a
   pointer to one is accepted where the other is expected without a cast. */
typedef unsigned char _orv_old_des_cblock[8];
/* The typedef names an array of 16 of these structs, 16 * 8 = 128 bytes, the same size as DES_ks,
   which instead holds its array inside one struct. As a parameter the array decays to a pointer,
   so callers pass ks and not &ks, the function works on the caller's own schedule, and sizeof on
   the parameter gives a pointer's size. */
typedef struct _orv_old_des_ks_struct {
  union {
    /* Byte view of one round key; it shares its 8 bytes with pad. */
    _orv_old_des_cblock _;
    /* Gives the struct the alignment of DES_LONG. With the byte array alone it could sit at an odd
       address, and a round key could not be read as two words through a DES_key_schedule pointer. */
    DES_LONG pad[2];
  } ks;
} _orv_old_des_key_schedule[16];

OV_API const char *_orv_old_des_options(void);
OV_API void _orv_old_des_ecb3_encrypt(_orv_old_des_cblock *input, _orv_old_des_cblock *output,
                                      _orv_old_des_key_schedule ks1,
                                      _orv_old_des_key_schedule ks2,
                                      _orv_old_des_key_schedule ks3, int enc);
/* length counts bytes while input counts blocks: for 24 bytes the data ends at input + 3, not at
   input + 24. */
OV_API DES_LONG _orv_old_des_cbc_cksum(_orv_old_des_cblock *input, _orv_old_des_cblock *output,
                                       long length, _orv_old_des_key_schedule schedule,
                                       _orv_old_des_cblock *ivec);
/* Because the DES_ function of this name leaves *ivec as it was, a message split over two calls
   needs the last ciphertext block copied into ivec in between, or des_ncbc_encrypt instead. */
OV_API void _orv_old_des_cbc_encrypt(_orv_old_des_cblock *input, _orv_old_des_cblock *output,
                                     long length, _orv_old_des_key_schedule schedule,
                                     _orv_old_des_cblock *ivec, int enc);
/* The updated *ivec carries the chain into the next call, so a long message can be handled in
   pieces of whole blocks. Restore the first IV before decrypting with the same variable. */
OV_API void _orv_old_des_ncbc_encrypt(_orv_old_des_cblock *input, _orv_old_des_cblock *output,
                                      long length, _orv_old_des_key_schedule schedule,
                                      _orv_old_des_cblock *ivec, int enc);
/* inw and outw are the DESX whitening blocks, XORed in before and after the cipher when
   encrypting. They are key material, and decryption needs the same pair. */
OV_API void _orv_old_des_xcbc_encrypt(_orv_old_des_cblock *input, _orv_old_des_cblock *output,
                                      long length, _orv_old_des_key_schedule schedule,
                                      _orv_old_des_cblock *ivec, _orv_old_des_cblock *inw,
                                      _orv_old_des_cblock *outw, int enc);
/* CFB output need not fall on block boundaries, hence byte pointers here instead of block
   pointers. numbits is the feedback width, and both directions must use the same one. */
OV_API void _orv_old_des_cfb_encrypt(unsigned char *in, unsigned char *out, int numbits,
                                     long length, _orv_old_des_key_schedule schedule,
                                     _orv_old_des_cblock *ivec, int enc);
/* Handles exactly one block, so there is no length or IV; equal input blocks under one key give
   equal output blocks. */
OV_API void _orv_old_des_ecb_encrypt(_orv_old_des_cblock *input, _orv_old_des_cblock *output,
                                     _orv_old_des_key_schedule ks, int enc);
/* des.h declares no DES_encrypt; the matching operation is DES_encrypt1. data is two words,
   replaced in place. */
OV_API void _orv_old_des_encrypt(DES_LONG *data, _orv_old_des_key_schedule ks, int enc);
OV_API void _orv_old_des_encrypt2(DES_LONG *data, _orv_old_des_key_schedule ks, int enc);
/* The direction lies in the function name here, so there is no enc argument; _orv_old_des_decrypt3
   is the inverse. */
OV_API void _orv_old_des_encrypt3(DES_LONG *data, _orv_old_des_key_schedule ks1,
                                  _orv_old_des_key_schedule ks2, _orv_old_des_key_schedule ks3);
OV_API void _orv_old_des_decrypt3(DES_LONG *data, _orv_old_des_key_schedule ks1,
                                  _orv_old_des_key_schedule ks2, _orv_old_des_key_schedule ks3);
OV_API void _orv_old_des_ede3_cbc_encrypt(_orv_old_des_cblock *input, _orv_old_des_cblock *output,
                                          long length, _orv_old_des_key_schedule ks1,
                                          _orv_old_des_key_schedule ks2,
                                          _orv_old_des_key_schedule ks3,
                                          _orv_old_des_cblock *ivec, int enc);
/* *num holds the position inside the current 8-byte block between calls. Start it at 0 with a
   fresh IV, and keep it together with ivec: after 11 bytes from 0 it is 3, as 11 = 8 + 3. */
OV_API void _orv_old_des_ede3_cfb64_encrypt(unsigned char *in, unsigned char *out, long length,
                                            _orv_old_des_key_schedule ks1,
                                            _orv_old_des_key_schedule ks2,
                                            _orv_old_des_key_schedule ks3,
                                            _orv_old_des_cblock *ivec, int *num, int enc);
/* OFB XORs the data with a key stream, so encrypting and decrypting are the same call and no enc
   is needed. */
OV_API void _orv_old_des_ede3_ofb64_encrypt(unsigned char *in, unsigned char *out, long length,
                                            _orv_old_des_key_schedule ks1,
                                            _orv_old_des_key_schedule ks2,
                                            _orv_old_des_key_schedule ks3,
                                            _orv_old_des_cblock *ivec, int *num);
OV_API void _orv_old_des_xwhite_in2out(_orv_old_des_cblock(*des_key),
                                       _orv_old_des_cblock(*in_white),
                                       _orv_old_des_cblock(*out_white));
OV_API int _orv_old_des_enc_read(int fd, char *buf, int len, _orv_old_des_key_schedule sched,
                                 _orv_old_des_cblock *iv);
/* buf is not const here, unlike in DES_enc_write, so a caller holding const data must cast or use
   the DES_ function. */
OV_API int _orv_old_des_enc_write(int fd, char *buf, int len, _orv_old_des_key_schedule sched,
                                  _orv_old_des_cblock *iv);
OV_API char *_orv_old_des_fcrypt(const char *buf, const char *salt, char *ret);
OV_API char *_orv_old_des_crypt(const char *buf, const char *salt);
OV_API void _orv_old_des_ofb_encrypt(unsigned char *in, unsigned char *out, int numbits,
                                     long length, _orv_old_des_key_schedule schedule,
                                     _orv_old_des_cblock *ivec);
OV_API void _orv_old_des_pcbc_encrypt(_orv_old_des_cblock *input, _orv_old_des_cblock *output,
                                      long length, _orv_old_des_key_schedule schedule,
                                      _orv_old_des_cblock *ivec, int enc);
OV_API DES_LONG _orv_old_des_quad_cksum(_orv_old_des_cblock *input, _orv_old_des_cblock *output,
                                        long length, int out_count, _orv_old_des_cblock *seed);
OV_API void _orv_old_des_random_seed(_orv_old_des_cblock key);
/* Takes the block itself, not its address as most functions here do; the array decays, so the key
   lands in the caller's ret. DES_random_key returns an int, this function returns nothing. */
OV_API void _orv_old_des_random_key(_orv_old_des_cblock ret);
OV_API int _orv_old_des_read_password(_orv_old_des_cblock *key, const char *prompt, int verify);
OV_API int _orv_old_des_read_2passwords(_orv_old_des_cblock *key1, _orv_old_des_cblock *key2,
                                        const char *prompt, int verify);
/* Changes the key in place, setting the low bit of each byte so that its count of ones is odd:
   0x00 becomes 0x01, 0x03 becomes 0x02, and 0x10 stays. */
OV_API void _orv_old_des_set_odd_parity(_orv_old_des_cblock *key);
OV_API int _orv_old_des_is_weak_key(_orv_old_des_cblock *key);
/* The result depends on des_check_key: with that switch at 0, parity and weak keys are not
   checked. */
OV_API int _orv_old_des_set_key(_orv_old_des_cblock *key, _orv_old_des_key_schedule schedule);
OV_API int _orv_old_des_key_sched(_orv_old_des_cblock *key, _orv_old_des_key_schedule schedule);
OV_API void _orv_old_des_string_to_key(char *str, _orv_old_des_cblock *key);
OV_API void _orv_old_des_string_to_2keys(char *str, _orv_old_des_cblock *key1,
                                         _orv_old_des_cblock *key2);
OV_API void _orv_old_des_cfb64_encrypt(unsigned char *in, unsigned char *out, long length,
                                       _orv_old_des_key_schedule schedule,
                                       _orv_old_des_cblock *ivec, int *num, int enc);
OV_API void _orv_old_des_ofb64_encrypt(unsigned char *in, unsigned char *out, long length,
                                       _orv_old_des_key_schedule schedule,
                                       _orv_old_des_cblock *ivec, int *num);

/* The old spellings, for source written against them. */
#define des_cblock _orv_old_des_cblock
/* Still an array type under this name, so old source writes des_set_key(&key, ks) with no & before
   the schedule. */
#define des_key_schedule _orv_old_des_key_schedule
#define des_options _orv_old_des_options
#define des_ecb3_encrypt _orv_old_des_ecb3_encrypt
#define des_cbc_cksum _orv_old_des_cbc_cksum
#define des_cbc_encrypt _orv_old_des_cbc_encrypt
#define des_ncbc_encrypt _orv_old_des_ncbc_encrypt
#define des_xcbc_encrypt _orv_old_des_xcbc_encrypt
#define des_cfb_encrypt _orv_old_des_cfb_encrypt
#define des_ecb_encrypt _orv_old_des_ecb_encrypt
/* Being object-like, these macros replace the bare word wherever it appears after this header,
   including a program's own member or variable called des_encrypt. */
#define des_encrypt _orv_old_des_encrypt
#define des_encrypt2 _orv_old_des_encrypt2
#define des_encrypt3 _orv_old_des_encrypt3
#define des_decrypt3 _orv_old_des_decrypt3
#define des_ede3_cbc_encrypt _orv_old_des_ede3_cbc_encrypt
#define des_ede3_cfb64_encrypt _orv_old_des_ede3_cfb64_encrypt
#define des_ede3_ofb64_encrypt _orv_old_des_ede3_ofb64_encrypt
#define des_xwhite_in2out _orv_old_des_xwhite_in2out
#define des_enc_read _orv_old_des_enc_read
#define des_enc_write _orv_old_des_enc_write
#define des_fcrypt _orv_old_des_fcrypt
#define des_crypt _orv_old_des_crypt
#define des_ofb_encrypt _orv_old_des_ofb_encrypt
#define des_pcbc_encrypt _orv_old_des_pcbc_encrypt
#define des_quad_cksum _orv_old_des_quad_cksum
#define des_random_seed _orv_old_des_random_seed
#define des_random_key _orv_old_des_random_key
#define des_read_password _orv_old_des_read_password
#define des_read_2passwords _orv_old_des_read_2passwords
#define des_set_odd_parity _orv_old_des_set_odd_parity
#define des_is_weak_key _orv_old_des_is_weak_key
#define des_set_key _orv_old_des_set_key
#define des_key_sched _orv_old_des_key_sched
#define des_string_to_key _orv_old_des_string_to_key
#define des_string_to_2keys _orv_old_des_string_to_2keys
#define des_cfb64_encrypt _orv_old_des_cfb64_encrypt
#define des_ofb64_encrypt _orv_old_des_ofb64_encrypt
/* Second spelling of des_set_odd_parity; both reach one function. */
#define des_fixup_key_parity _orv_old_des_set_odd_parity
/* Two-key triple DES: k1 serves as first and third schedule. It is therefore evaluated twice, so
   pass a plain variable with no side effects. */
#define des_ecb2_encrypt(i, o, k1, k2, e) _orv_old_des_ecb3_encrypt((i), (o), (k1), (k2), (k1), (e))
#define des_ede2_cbc_encrypt(i, o, l, k1, k2, iv, e) \
  _orv_old_des_ede3_cbc_encrypt((i), (o), (l), (k1), (k2), (k1), (iv), (e))
/* Expands through DES_check_key to a dereferenced pointer, so it can be assigned to. Old and new
   names share one process-wide switch, and setting it here also affects callers of DES_set_key. */
#define des_check_key DES_check_key
#define des_rw_mode DES_rw_mode

#ifdef __cplusplus
}
#endif

#endif /* ORVANE_DES_OLD_H */
