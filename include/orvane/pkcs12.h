/* include/orvane/pkcs12.h: PKCS#12: the key-and-IV generator of the PKCS#12 password-based
 * encryption algorithms, its registration, and the password text conversions. */
#ifndef ORVANE_PKCS12_H
#define ORVANE_PKCS12_H

#include <orvane/ovconf.h>
#include <orvane/types.h>
#include <orvane/evp.h>
#include <orvane/x509.h> /* X509_ALGOR, X509_SIG */
#include <stddef.h>

#ifdef __cplusplus
extern "C" {
#endif

/* BEGIN evp-pieces */
/* Diversifier ids of the PKCS#12 key generation. */
#define PKCS12_KEY_ID 1
#define PKCS12_IV_ID 2
#define PKCS12_MAC_ID 3

OV_API int PKCS12_key_gen_asc(const char *pass, int passlen, unsigned char *salt, int saltlen,
                              int id, int iter, int n, unsigned char *out, const EVP_MD *md_type);
OV_API int PKCS12_key_gen_uni(unsigned char *pass, int passlen, unsigned char *salt, int saltlen,
                              int id, int iter, int n, unsigned char *out, const EVP_MD *md_type);
OV_API int PKCS12_PBE_keyivgen(EVP_CIPHER_CTX *ctx, const char *pass, int passlen,
                               ASN1_TYPE *param, const EVP_CIPHER *cipher, const EVP_MD *md_type,
                               int en_de);
OV_API void PKCS12_PBE_add(void);

/* ASCII to big-endian two-byte characters with a two-byte terminator (counted in *unilen);
 * an asclen of -1 means strlen(asc). The result is allocated; null on failure. */
OV_API unsigned char *asc2uni(const char *asc, int asclen, unsigned char **uni, int *unilen);
/* The low byte of each two-byte character, zero-terminated and allocated. */
OV_API char *uni2asc(unsigned char *uni, int unilen);

/* BEGIN pkcs8 */
/* Encryption with a password-based AlgorithmIdentifier (en_de 1 encrypts, 0 decrypts): the
 * output is allocated, returned and stored in *data with its length in *datalen. */
OV_API unsigned char *PKCS12_pbe_crypt(X509_ALGOR *algor, const char *pass, int passlen,
                                       unsigned char *in, int inlen, unsigned char **data,
                                       int *datalen, int en_de);
OV_API void *PKCS12_item_decrypt_d2i(X509_ALGOR *algor, const ASN1_ITEM *it, const char *pass,
                                     int passlen, ASN1_OCTET_STRING *oct, int zbuf);
OV_API ASN1_OCTET_STRING *PKCS12_item_i2d_encrypt(X509_ALGOR *algor, const ASN1_ITEM *it,
                                                  const char *pass, int passlen, void *obj,
                                                  int zbuf);
/* PKCS#8 EncryptedPrivateKeyInfo: pbe_nid -1 means PBES2 with cipher. */
OV_API X509_SIG *PKCS8_encrypt(int pbe_nid, const EVP_CIPHER *cipher, const char *pass,
                               int passlen, unsigned char *salt, int saltlen, int iter,
                               PKCS8_PRIV_KEY_INFO *p8);
OV_API PKCS8_PRIV_KEY_INFO *PKCS8_decrypt(X509_SIG *p8, const char *pass, int passlen);
#define PKCS12_F_PKCS12_ITEM_DECRYPT_D2I 106
#define PKCS12_F_PKCS12_ITEM_I2D_ENCRYPT 108
#define PKCS12_F_PKCS12_PBE_CRYPT 119
#define PKCS12_F_PKCS8_ENCRYPT 125
#define PKCS12_R_ENCODE_ERROR 102
#define PKCS12_R_ENCRYPT_ERROR 103
#define PKCS12_R_PKCS12_ALGOR_CIPHERINIT_ERROR 115
#define PKCS12_R_PKCS12_CIPHERFINAL_ERROR 116
#define PKCS12_R_PKCS12_PBE_CRYPT_ERROR 117
/* END pkcs8 */

OV_API void ERR_load_PKCS12_strings(void);
#define PKCS12_F_PKCS12_KEY_GEN_ASC 110
#define PKCS12_F_PKCS12_KEY_GEN_UNI 111
#define PKCS12_F_PKCS12_PBE_KEYIVGEN 120
#define PKCS12_R_DECODE_ERROR 101
#define PKCS12_R_IV_GEN_ERROR 106
#define PKCS12_R_KEY_GEN_ERROR 107
/* END evp-pieces */

#ifdef __cplusplus
}
#endif

#endif /* ORVANE_PKCS12_H */
