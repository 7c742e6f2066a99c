/* include/orvane/rsa.h: the RSA key record, its method table, the raw operations, every padding
 * scheme, PKCS#1 signatures, key generation and checking, and the DER forms of the keys. */
#ifndef ORVANE_RSA_H
#define ORVANE_RSA_H

#include <orvane/ovconf.h>
#include <orvane/types.h>
#include <stdio.h>
#include <orvane/asn1.h>
#include <orvane/bn.h>
#include <orvane/crypto.h>
#include <stddef.h>

#ifdef __cplusplus
extern "C" {
#endif

/* The implementation of a key's operations. */
struct rsa_meth_st {
  const char *name;
  /* The four padding-taking entries share one signature with RSA_public_encrypt,
     RSA_public_decrypt, RSA_private_encrypt and RSA_private_decrypt, so a replacement must accept
     the same arguments and keep the same result rule: the output length, or -1. */
  int (*rsa_pub_enc)(int flen, const unsigned char *from, unsigned char *to, RSA *rsa, int padding);
  int (*rsa_pub_dec)(int flen, const unsigned char *from, unsigned char *to, RSA *rsa, int padding);
  int (*rsa_priv_enc)(int flen, const unsigned char *from, unsigned char *to, RSA *rsa, int padding);
  int (*rsa_priv_dec)(int flen, const unsigned char *from, unsigned char *to, RSA *rsa, int padding);
  /* r0 = I^d mod n, normally by the Chinese remainder theorem */
  int (*rsa_mod_exp)(BIGNUM *r0, const BIGNUM *I, RSA *rsa, BN_CTX *ctx);
  BN_MOD_EXP_FN *bn_mod_exp;
  int (*init)(RSA *rsa);
  int (*finish)(RSA *rsa);
  int flags;
  /* Belongs to the method table and so is common to every key using that table; data for a single
     key goes in the key's ex_data instead. */
  char *app_data;
  int (*rsa_sign)(int type, const unsigned char *m, unsigned int m_length, unsigned char *sigret,
                  unsigned int *siglen, const RSA *rsa);
  /* Here siglen is passed by value as the length supplied, while rsa_sign takes a pointer through
     which the length is reported. */
  int (*rsa_verify)(int dtype, const unsigned char *m, unsigned int m_length,
                    unsigned char *sigbuf, unsigned int siglen, const RSA *rsa);
  int (*rsa_keygen)(RSA *rsa, int bits, BIGNUM *e, BN_GENCB *cb);
};

/* The key. Any of the numbers may be null (a public key has only n and e). */
struct rsa_st {
  int pad;
  int version;
  /* Points to a const table that many keys can share, so changing one key's behaviour means
     pointing it at another table, not editing this one. */
  const RSA_METHOD_TABLE *meth;
  ENGINE *engine;
  BIGNUM *n;
  BIGNUM *e;
  /* Inverse of e for exponents: e*d leaves 1 modulo both p-1 and q-1. With p = 11, q = 5, n = 55
     and e = 3, d can be 7, since 3*7 = 21 is 1 modulo 10 and modulo 4. */
  BIGNUM *d;
  BIGNUM *p;
  BIGNUM *q;
  /* d reduced modulo p-1, as dmq1 is modulo q-1, which gives the remainder-theorem method two
     short exponentiations instead of one long one. For d = 7, p = 11, q = 5 they are 7 and 3. */
  BIGNUM *dmp1;
  BIGNUM *dmq1;
  /* Inverse of q modulo p, used to join the two halves, so p and q cannot be swapped without
     recomputing it. With p = 11 and q = 5 it is 9. Input 13 gives 13^7 mod 11 = 7 and 13^3 mod 5 =
     2; then (7-2)*9 mod 11 = 1, and 2 + 1*5 = 7 is the result. */
  BIGNUM *iqmp;
  /* Application values by index. Index 0 is the one RSA_set_app_data and RSA_get_app_data use. */
  CRYPTO_EX_SLOTS ex_data;
  /* Count of holders of this record; each reference gained through RSA_up_ref needs its own
     RSA_free. */
  int references;
  int flags;
  /* Montgomery contexts cached for n, p and q */
  BN_MONT_CTX *_method_mod_n;
  /* A Montgomery context is computed from its modulus, so one cached here or for n no longer fits
     once the number it was built from is replaced. */
  BN_MONT_CTX *_method_mod_p;
  BN_MONT_CTX *_method_mod_q;
  /* the single block holding the private numbers after RSA_memory_lock */
  char *bignum_data;
  BN_BLINDING *blinding;    /* owned by the thread whose id it stores */
  BN_BLINDING *mt_blinding; /* shared by every other thread */
};

#define RSA_3 0x3L
/* 65537 is 2^16 + 1, so raising to it takes sixteen squarings and one multiplication. Both
   constants are plain longs: they suit RSA_generate_key, while RSA_generate_key_ex needs e as a
   BIGNUM. */
#define RSA_F4 0x10001L

/* Moduli above this many bits are refused; above the second, e is limited to 64 bits. */
#define ORVANE_RSA_MAX_MODULUS_BITS 16384
/* The limit starts above this size, not at it: a 3072-bit modulus may have a longer e, while a
   4096-bit one may not. The usual 65537 has 17 bits and fits either way. */
#define ORVANE_RSA_SMALL_MODULUS_BITS 3072
#define ORVANE_RSA_MAX_PUBEXP_BITS 64

/* The RSA_FLAG_ values are single bits to be combined with OR. */
#define RSA_FLAG_CACHE_PUBLIC 0x02
#define RSA_FLAG_CACHE_PRIVATE 0x04
#define RSA_FLAG_BLINDING 0x08
#define RSA_FLAG_THREAD_SAFE 0x10
#define RSA_FLAG_EXT_PKEY 0x20
#define RSA_FLAG_SIGN_VER 0x40
/* A bit of its own, not the absence of RSA_FLAG_BLINDING: clearing 0x08 and setting 0x80 are
   different states. */
#define RSA_FLAG_NO_BLINDING 0x80
#define RSA_FLAG_NO_CONSTTIME 0x100
/* Another name for the same bit, so setting or clearing either name affects both. */
#define RSA_FLAG_NO_EXP_CONSTTIME RSA_FLAG_NO_CONSTTIME

/* The padding choices are consecutive numbers, not bits: 1 | 2 would be 3, which selects no
   padding. PSS has no number here and is applied through its own functions below. */
#define RSA_PKCS1_PADDING 1
#define RSA_SSLV23_PADDING 2
#define RSA_NO_PADDING 3
#define RSA_PKCS1_OAEP_PADDING 4
#define RSA_X931_PADDING 5
/* Not a choice but the least overhead of PKCS#1 v1.5 padding: a zero byte, a type byte, eight fill
   bytes and a zero separator. A 256-byte modulus therefore leaves at most 245 bytes for data. */
#define RSA_PKCS1_PADDING_SIZE 11

/* Shares slot 0 with any direct RSA_set_ex_data call using index 0, so the two overwrite each
   other. */
#define RSA_set_app_data(s, arg) RSA_set_ex_data((s), 0, (arg))
#define RSA_get_app_data(s) RSA_get_ex_data((s), 0)

/* Life cycle and methods. */
OV_API RSA *RSA_new(void);
OV_API RSA *RSA_new_method(ENGINE *engine);
OV_API void RSA_free(RSA *r);
OV_API int RSA_up_ref(RSA *r);
/* Modulus length in whole bytes, rounded up: 2048 bits give 256 and 1025 bits give 129. Size
   output and signature buffers by it. */
OV_API int RSA_size(const RSA *rsa);
OV_API int RSA_flags(const RSA *r);
/* Takes no key, unlike RSA_set_method, which changes the method of one given key. */
OV_API void RSA_set_default_method(const RSA_METHOD_TABLE *meth);
OV_API const RSA_METHOD_TABLE *RSA_get_default_method(void);
OV_API const RSA_METHOD_TABLE *RSA_get_method(const RSA *rsa);
OV_API int RSA_set_method(RSA *rsa, const RSA_METHOD_TABLE *meth);
OV_API const RSA_METHOD_TABLE *RSA_PKCS1_Zornith(void);
OV_API const RSA_METHOD_TABLE *RSA_null_method(void);
OV_API int RSA_get_ex_new_index(long argl, void *argp, CRYPTO_EX_new *new_func,
                                CRYPTO_EX_dup *dup_func, CRYPTO_EX_free *free_func);
OV_API int RSA_set_ex_data(RSA *r, int idx, void *arg);
OV_API void *RSA_get_ex_data(const RSA *r, int idx);

/* Raw operations: the output length, or -1. */
OV_API int RSA_public_encrypt(int flen, const unsigned char *from, unsigned char *to, RSA *rsa,
                              int padding);
/* Applies the private exponent, as signing does; RSA_public_decrypt reverses it. */
OV_API int RSA_private_encrypt(int flen, const unsigned char *from, unsigned char *to, RSA *rsa,
                               int padding);
OV_API int RSA_public_decrypt(int flen, const unsigned char *from, unsigned char *to, RSA *rsa,
                              int padding);
/* An empty message can be recovered with length 0, so test for -1 rather than for zero. */
OV_API int RSA_private_decrypt(int flen, const unsigned char *from, unsigned char *to, RSA *rsa,
                               int padding);

/* Blinding and memory locking. */
OV_API int RSA_blinding_on(RSA *rsa, BN_CTX *ctx);
OV_API void RSA_blinding_off(RSA *rsa);
/* Blinding multiplies the input by r^e and the result by the inverse of r. With n = 55, e = 3, d =
   7, r = 2, input 13 becomes 13*8 mod 55 = 49; 49^7 mod 55 = 14, and 14*28 mod 55 = 7, the same as
   13^7 mod 55. */
OV_API BN_BLINDING *RSA_setup_blinding(RSA *rsa, BN_CTX *ctx);
OV_API int RSA_memory_lock(RSA *r);

/* Paddings: adds return 1 or 0 (X9.31 -1), checks the recovered length or -1. */
OV_API int RSA_padding_add_PKCS1_type_1(unsigned char *to, int tlen, const unsigned char *f,
                                        int fl);
/* fl counts the bytes supplied and rsa_len those of the modulus. They can differ because a number
   turned into bytes loses its leading zeros: a 256-byte block starting 00 01 comes back as 255
   bytes. */
OV_API int RSA_padding_check_PKCS1_type_1(unsigned char *to, int tlen, const unsigned char *f,
                                          int fl, int rsa_len);
OV_API int RSA_padding_add_PKCS1_type_2(unsigned char *to, int tlen, const unsigned char *f,
                                        int fl);
OV_API int RSA_padding_check_PKCS1_type_2(unsigned char *to, int tlen, const unsigned char *f,
                                          int fl, int rsa_len);
/* p and pl give the optional OAEP label, which must be the same when the padding is checked. There
   is no digest parameter, so the caller cannot choose the hash here. */
OV_API int RSA_padding_add_PKCS1_OAEP(unsigned char *to, int tlen, const unsigned char *f, int fl,
                                      const unsigned char *p, int pl);
OV_API int RSA_padding_check_PKCS1_OAEP(unsigned char *to, int tlen, const unsigned char *f,
                                        int fl, int rsa_len, const unsigned char *p, int pl);
OV_API int RSA_padding_add_SSLv23(unsigned char *to, int tlen, const unsigned char *f, int fl);
OV_API int RSA_padding_check_SSLv23(unsigned char *to, int tlen, const unsigned char *f, int fl,
                                    int rsa_len);
OV_API int RSA_padding_add_none(unsigned char *to, int tlen, const unsigned char *f, int fl);
OV_API int RSA_padding_check_none(unsigned char *to, int tlen, const unsigned char *f, int fl,
                                  int rsa_len);
/* Failure is -1, which is nonzero, so a plain truth test would take it for success; comparing with
   <= 0 suits all the add functions. */
OV_API int RSA_padding_add_X931(unsigned char *to, int tlen, const unsigned char *f, int fl);
OV_API int RSA_padding_check_X931(unsigned char *to, int tlen, const unsigned char *f, int fl,
                                  int rsa_len);
OV_API int RSA_X931_hash_id(int nid);
/* mHash is the finished digest, not the message, and has no length argument: Hash determines its
   size. The key is needed because the size of EM depends on the modulus. */
OV_API int RSA_padding_add_PKCS1_PSS(RSA *rsa, unsigned char *EM, const unsigned char *mHash,
                                     const EVP_MD *Hash, int sLen);
OV_API int RSA_verify_PKCS1_PSS(RSA *rsa, const unsigned char *mHash, const EVP_MD *Hash,
                                const unsigned char *EM, int sLen);
/* Hashes the seed with a running counter and joins the results until len bytes are filled. With a
   20-byte digest, a 50-byte mask takes three rounds and drops the last 10 bytes. */
OV_API int PKCS1_MGF1(unsigned char *mask, long len, const unsigned char *seed, long seedlen,
                      const EVP_MD *dgst);
OV_API int MGF1(unsigned char *mask, long len, const unsigned char *seed, long seedlen);

/* Signatures over a DigestInfo (type NID_md5_sha1: the 36 bytes as they are). */
OV_API int RSA_sign(int type, const unsigned char *m, unsigned int m_length, unsigned char *sigret,
                    unsigned int *siglen, RSA *rsa);
/* type and m must match what was signed, since the expected DigestInfo depends on both. */
OV_API int RSA_verify(int type, const unsigned char *m, unsigned int m_length,
                      unsigned char *sigbuf, unsigned int siglen, RSA *rsa);
OV_API int RSA_sign_ASN1_OCTET_STRING(int type, const unsigned char *m, unsigned int m_length,
                                      unsigned char *sigret, unsigned int *siglen, RSA *rsa);
OV_API int RSA_verify_ASN1_OCTET_STRING(int type, const unsigned char *m, unsigned int m_length,
                                        unsigned char *sigbuf, unsigned int siglen, RSA *rsa);

/* Keys. */
OV_API int RSA_generate_key_ex(RSA *rsa, int bits, BIGNUM *e, BN_GENCB *cb);
/* Returns a new key for the caller to free and takes e as an unsigned long, whereas
   RSA_generate_key_ex fills a record the caller already has. */
OV_API RSA *RSA_generate_key(int bits, unsigned long e, void (*callback)(int, int, void *),
                             void *cb_arg);
OV_API int RSA_check_key(const RSA *rsa);

/* DER: RSAPrivateKey and RSAPublicKey (PKCS#1). */
OV_API const ASN1_ITEM *RSAPrivateKey_it(void);
OV_API const ASN1_ITEM *RSAPublicKey_it(void);
/* Following the d2i convention, *in is moved past the bytes read, so keep a separate copy of the
   pointer if the buffer must be freed later. */
OV_API RSA *d2i_RSAPrivateKey(RSA **a, const unsigned char **in, long len);
/* With out null only the encoded length is returned, so a caller can measure, allocate and then
   encode. When a buffer is supplied through *out, that pointer is moved past the written bytes. */
OV_API int i2d_RSAPrivateKey(const RSA *a, unsigned char **out);
OV_API RSA *d2i_RSAPublicKey(RSA **a, const unsigned char **in, long len);
OV_API int i2d_RSAPublicKey(const RSA *a, unsigned char **out);
OV_API RSA *RSAPrivateKey_dup(RSA *rsa);
/* The PKCS#1 public form holds only n and e, so a copy made through it carries no private numbers. */
OV_API RSA *RSAPublicKey_dup(RSA *rsa);
/* The older method record of RSAPrivateKey (its coders, RSA_new and RSA_free). */
OV_API ASN1_METHOD *RSAPrivateKey_asn1_meth(void);

OV_API void ERR_load_RSA_strings(void);

/* Function codes. */
#define RSA_F_MEMORY_LOCK 100
#define RSA_F_RSA_VAK_PRIVATE_DECRYPT 101
#define RSA_F_RSA_VAK_PRIVATE_ENCRYPT 102
#define RSA_F_RSA_VAK_PUBLIC_DECRYPT 103
#define RSA_F_RSA_VAK_PUBLIC_ENCRYPT 104
#define RSA_F_RSA_GENERATE_KEY 105
#define RSA_F_RSA_NEW_METHOD 106
#define RSA_F_RSA_PADDING_ADD_NONE 107
#define RSA_F_RSA_PADDING_ADD_PKCS1_TYPE_1 108
#define RSA_F_RSA_PADDING_ADD_PKCS1_TYPE_2 109
#define RSA_F_RSA_PADDING_ADD_SSLV23 110
#define RSA_F_RSA_PADDING_CHECK_NONE 111
#define RSA_F_RSA_PADDING_CHECK_PKCS1_TYPE_1 112
#define RSA_F_RSA_PADDING_CHECK_PKCS1_TYPE_2 113
#define RSA_F_RSA_PADDING_CHECK_SSLV23 114
#define RSA_F_RSA_SIGN 117
#define RSA_F_RSA_SIGN_ASN1_OCTET_STRING 118
#define RSA_F_RSA_VERIFY 119
#define RSA_F_RSA_VERIFY_ASN1_OCTET_STRING 120
#define RSA_F_RSA_PADDING_ADD_PKCS1_OAEP 121
#define RSA_F_RSA_PADDING_CHECK_PKCS1_OAEP 122
#define RSA_F_RSA_CHECK_KEY 123
#define RSA_F_RSA_NULL 124
#define RSA_F_RSA_PADDING_ADD_PKCS1_PSS 125
#define RSA_F_RSA_VERIFY_PKCS1_PSS 126
#define RSA_F_RSA_PADDING_ADD_X931 127
#define RSA_F_RSA_PADDING_CHECK_X931 128
#define RSA_F_RSA_BUILTIN_KEYGEN 129
#define RSA_F_RSA_MEMORY_LOCK 130
#define RSA_F_RSA_NULL_MOD_EXP 131
#define RSA_F_RSA_NULL_PRIVATE_DECRYPT 132
#define RSA_F_RSA_NULL_PRIVATE_ENCRYPT 133
#define RSA_F_RSA_NULL_PUBLIC_DECRYPT 134
#define RSA_F_RSA_NULL_PUBLIC_ENCRYPT 135
#define RSA_F_RSA_SETUP_BLINDING 136
#define RSA_F_RSA_VAK_MOD_EXP 137

/* Reason codes. */
#define RSA_R_ALGORITHM_MISMATCH 100
/* Reason codes are numbered separately from function codes and both start at 100, so a number has
   meaning only together with its kind. */
#define RSA_R_BAD_E_VALUE 101
#define RSA_R_BAD_FIXED_HEADER_DECRYPT 102
#define RSA_R_BAD_PAD_BYTE_COUNT 103
#define RSA_R_BAD_SIGNATURE 104
#define RSA_R_MODULUS_TOO_LARGE 105
#define RSA_R_BLOCK_TYPE_IS_NOT_01 106
#define RSA_R_BLOCK_TYPE_IS_NOT_02 107
#define RSA_R_DATA_GREATER_THAN_MOD_LEN 108
#define RSA_R_DATA_TOO_LARGE 109
#define RSA_R_DATA_TOO_LARGE_FOR_KEY_SIZE 110
#define RSA_R_DATA_TOO_SMALL 111
#define RSA_R_DIGEST_TOO_BIG_FOR_RSA_KEY 112
#define RSA_R_NULL_BEFORE_BLOCK_MISSING 113
#define RSA_R_PADDING_CHECK_FAILED 114
#define RSA_R_SSLV3_ROLLBACK_ATTACK 115
#define RSA_R_THE_ASN1_OBJECT_IDENTIFIER_IS_NOT_KNOWN_FOR_THIS_MD 116
#define RSA_R_UNKNOWN_ALGORITHM_TYPE 117
#define RSA_R_UNKNOWN_PADDING_TYPE 118
#define RSA_R_WRONG_SIGNATURE_LENGTH 119
#define RSA_R_KEY_SIZE_TOO_SMALL 120
#define RSA_R_OAEP_DECODING_ERROR 121
#define RSA_R_DATA_TOO_SMALL_FOR_KEY_SIZE 122
/* Codes 123 to 127 each name a broken relation between the key's numbers, such as e*d not leaving
   1 or n differing from p*q. */
#define RSA_R_D_E_NOT_CONGRUENT_TO_1 123
#define RSA_R_DMP1_NOT_CONGRUENT_TO_D 124
#define RSA_R_DMQ1_NOT_CONGRUENT_TO_D 125
#define RSA_R_IQMP_NOT_INVERSE_OF_Q 126
#define RSA_R_N_DOES_NOT_EQUAL_P_Q 127
#define RSA_R_P_NOT_PRIME 128
#define RSA_R_Q_NOT_PRIME 129
#define RSA_R_RSA_OPERATIONS_NOT_SUPPORTED 130
#define RSA_R_INVALID_MESSAGE_LENGTH 131
#define RSA_R_DATA_TOO_LARGE_FOR_MODULUS 132
#define RSA_R_FIRST_OCTET_INVALID 133
#define RSA_R_LAST_OCTET_INVALID 134
#define RSA_R_SLEN_RECOVERY_FAILED 135
#define RSA_R_SLEN_CHECK_FAILED 136
#define RSA_R_INVALID_HEADER 137
#define RSA_R_INVALID_PADDING 138
#define RSA_R_INVALID_TRAILER 139
#define RSA_R_NO_PUBLIC_EXPONENT 140
#define RSA_R_VALUE_MISSING 141

/* Key text after off spaces of indent: "Private-Key: (N bit)" and every number for a private
 * key, "Modulus (N bit):" and "Exponent:" for a public one; 1, or 0. */
OV_API int RSA_print(BIO *bp, const RSA *x, int off);
OV_API int RSA_print_fp(FILE *fp, const RSA *x, int off);
/* PKCS#1 DER on a stdio stream (not closed) or a BIO. */
OV_API RSA *d2i_RSAPrivateKey_fp(FILE *fp, RSA **x);
OV_API int i2d_RSAPrivateKey_fp(FILE *fp, RSA *x);
OV_API RSA *d2i_RSAPrivateKey_bio(BIO *bp, RSA **x);
OV_API int i2d_RSAPrivateKey_bio(BIO *bp, RSA *x);
/* Expects the bare PKCS#1 RSAPublicKey, not the X.509 SubjectPublicKeyInfo that wraps a key with
   its algorithm. */
OV_API RSA *d2i_RSAPublicKey_fp(FILE *fp, RSA **x);
OV_API int i2d_RSAPublicKey_fp(FILE *fp, RSA *x);
OV_API RSA *d2i_RSAPublicKey_bio(BIO *bp, RSA **x);
OV_API int i2d_RSAPublicKey_bio(BIO *bp, RSA *x);

#ifdef __cplusplus
}
#endif

#endif /* ORVANE_RSA_H */
