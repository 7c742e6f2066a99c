/* include/orvane/pem.h: PEM, the text armour of DER objects: the block reader and writer, the
 * encryption headers (Proc-Type/DEK-Info) with their pass-phrase callback, and the generic
 * codecs that read and write any DER object through a d2i/i2d pair. */
#ifndef ORVANE_PEM_H
#define ORVANE_PEM_H

#include <orvane/ovconf.h>
#include <orvane/types.h>
#include <orvane/asn1.h>
#include <orvane/bio.h>
#include <orvane/evp.h>
#include <orvane/x509.h> /* the certificate-side records */
#include <stdio.h>

#ifdef __cplusplus
extern "C" {
#endif

/* Type strings of the BEGIN and END lines. */
#define PEM_STRING_X509_OLD "X509 CERTIFICATE"
#define PEM_STRING_X509 "CERTIFICATE"
#define PEM_STRING_X509_PAIR "CERTIFICATE PAIR"
#define PEM_STRING_X509_TRUSTED "TRUSTED CERTIFICATE"
#define PEM_STRING_X509_REQ_OLD "NEW CERTIFICATE REQUEST"
/* Newer of the two request labels: PEM_write_bio_X509_REQ_NEW writes the older one, and the
   request reader has to match both. */
#define PEM_STRING_X509_REQ "CERTIFICATE REQUEST"
#define PEM_STRING_X509_CRL "X509 CRL"
#define PEM_STRING_EVP_PKEY "ANY PRIVATE KEY"
/* The DER under this label is a SubjectPublicKeyInfo, which names its own algorithm. "RSA PUBLIC
   KEY" holds only a modulus and exponent, so there the label itself tells the algorithm. */
#define PEM_STRING_PUBLIC "PUBLIC KEY"
#define PEM_STRING_RSA "RSA PRIVATE KEY"
#define PEM_STRING_RSA_PUBLIC "RSA PUBLIC KEY"
#define PEM_STRING_DSA "DSA PRIVATE KEY"
#define PEM_STRING_DSA_PUBLIC "DSA PUBLIC KEY"
#define PEM_STRING_PKCS7 "PKCS7"
/* The two PKCS#8 labels differ in content, not just in name. Here the DER itself carries the
   encryption algorithm and ciphertext, so no Proc-Type or DEK-Info lines are needed; "PRIVATE KEY"
   holds the key unencrypted, with its algorithm identifier. */
#define PEM_STRING_PKCS8 "ENCRYPTED PRIVATE KEY"
#define PEM_STRING_PKCS8INF "PRIVATE KEY"
#define PEM_STRING_DHPARAMS "DH PARAMETERS"
#define PEM_STRING_SSL_SESSION "SSL SESSION PARAMETERS"
#define PEM_STRING_DSAPARAMS "DSA PARAMETERS"
#define PEM_STRING_ECDSA_PUBLIC "ECDSA PUBLIC KEY"
#define PEM_STRING_ECPARAMETERS "EC PARAMETERS"
#define PEM_STRING_ECPRIVATEKEY "EC PRIVATE KEY"

/* Proc-Type values of PEM_proc_type. */
#define PEM_TYPE_ENCRYPTED 10
/* MIC-ONLY and MIC-CLEAR are RFC 1421 terms for messages that are signed but not encrypted; the
   first still encodes the text, the second leaves it readable. The numbers are arguments for
   PEM_proc_type and not text found in a file. */
#define PEM_TYPE_MIC_ONLY 20
#define PEM_TYPE_MIC_CLEAR 30
#define PEM_TYPE_CLEAR 40

/* The size of header texts and of the buffer handed to pass-phrase callbacks. */
#define PEM_BUFSIZE 1024

/* Writes a pass phrase of at most size bytes into buf (no terminating zero needed) and returns
 * its length, or a value <= 0 on failure. rwflag is 1 when the phrase will encrypt (the default
 * prompt then asks twice), 0 when it will decrypt; u is the caller's pointer passed through. */
typedef int pem_password_cb(char *buf, int size, int rwflag, void *u);

/* Blocks. */
OV_API int PEM_read_bio(BIO *bp, char **name, char **header, unsigned char **data, long *len);
/* name is the bare type string, such as "CERTIFICATE"; the PEM_STRING constants leave out the
   dashes and the words BEGIN and END. len counts the binary bytes of data, not the base64
   characters. */
OV_API int PEM_write_bio(BIO *bp, const char *name, const char *header,
                         const unsigned char *data, long len);
OV_API int PEM_read(FILE *fp, char **name, char **header, unsigned char **data, long *len);
OV_API int PEM_write(FILE *fp, const char *name, const char *header, const unsigned char *data,
                     long len);

/* Encryption headers. */
OV_API int PEM_get_EVP_CIPHER_INFO(const char *header, EVP_CIPHER_INFO *cipher);
/* Second half of decryption: cipher is what PEM_get_EVP_CIPHER_INFO filled from the header text.
   data is writable and len a pointer because the plaintext replaces the ciphertext and is shorter
   once padding is gone: with a 16-byte block cipher and standard padding, 48 bytes shrink to
   between 32 and 47. */
OV_API int PEM_do_header(EVP_CIPHER_INFO *cipher, unsigned char *data, long *len,
                         pem_password_cb *callback, void *u);
/* No size is passed for buf, so the caller must provide room for the whole header text;
   PEM_BUFSIZE is the size meant for it. */
OV_API void PEM_proc_type(char *buf, int type);
/* A DEK-Info line gives the cipher name, a comma and the IV in hexadecimal, two digits per byte,
   so a 16-byte IV takes 32 characters. It follows the Proc-Type line in a header, and buf again
   comes without a size. */
OV_API void PEM_dek_info(char *buf, const char *type, int len, const char *str);
/* Has the pem_password_cb signature, so it can be passed wherever a callback is expected. */
OV_API int PEM_def_callback(char *buf, int size, int rwflag, void *u);

/* Any DER object through its codec. */
OV_API int PEM_bytes_read_bio(unsigned char **pdata, long *plen, char **pnm, const char *name,
                              BIO *bp, pem_password_cb *callback, void *u);
/* The void pointers switch off type checking: d2i, name and the real type behind x and the result
   must all belong to the same record. The typed readers below exist to fix that combination. */
OV_API void *PEM_ASN1_read_bio(d2i_of_void *d2i, const char *name, BIO *bp, void **x,
                               pem_password_cb *callback, void *u);
OV_API void *PEM_ASN1_read(d2i_of_void *d2i, const char *name, FILE *fp, void **x,
                           pem_password_cb *callback, void *u);
/* kstr with klen hands over a pass phrase the caller already holds, while callback with u is the
   way to ask for one. As with the reader, i2d, name and x must describe the same type. */
OV_API int PEM_ASN1_write_bio(i2d_of_void *i2d, const char *name, BIO *bp, void *x,
                              const EVP_CIPHER *enc, unsigned char *kstr, int klen,
                              pem_password_cb *callback, void *u);
OV_API int PEM_ASN1_write(i2d_of_void *i2d, const char *name, FILE *fp, void *x,
                          const EVP_CIPHER *enc, unsigned char *kstr, int klen,
                          pem_password_cb *callback, void *u);

/* Base64 signatures: the digest half. */
OV_API int PEM_SignInit(EVP_MD_CTX *ctx, const EVP_MD *type);
/* Call it between PEM_SignInit and PEM_SignFinal, as often as needed. len is an unsigned int, so
   input longer than that type can hold must be split over several calls. */
OV_API int PEM_SignUpdate(EVP_MD_CTX *ctx, const unsigned char *data, unsigned int len);

/* BEGIN certificates */
/* Typed readers and writers of certificate-side records. A reader takes the type string of its
 * record (and the older names that match it) and decodes into *x when x is given; a writer
 * writes without encryption. Each has a stdio twin without _bio. */
OV_API X509 *PEM_read_bio_X509(BIO *bp, X509 **x, pem_password_cb *cb, void *u);
OV_API X509 *PEM_read_X509(FILE *fp, X509 **x, pem_password_cb *cb, void *u);
OV_API int PEM_write_bio_X509(BIO *bp, X509 *x);
OV_API int PEM_write_X509(FILE *fp, X509 *x);
/* The AUX functions use the same X509 type as the plain ones, so the compiler accepts either; the
   choice of function alone decides which form of certificate block is handled. */
OV_API X509 *PEM_read_bio_X509_AUX(BIO *bp, X509 **x, pem_password_cb *cb, void *u);
OV_API X509 *PEM_read_X509_AUX(FILE *fp, X509 **x, pem_password_cb *cb, void *u);
OV_API int PEM_write_bio_X509_AUX(BIO *bp, X509 *x);
OV_API int PEM_write_X509_AUX(FILE *fp, X509 *x);
OV_API X509_REQ *PEM_read_bio_X509_REQ(BIO *bp, X509_REQ **x, pem_password_cb *cb, void *u);
OV_API X509_REQ *PEM_read_X509_REQ(FILE *fp, X509_REQ **x, pem_password_cb *cb, void *u);
OV_API int PEM_write_bio_X509_REQ(BIO *bp, X509_REQ *x);
OV_API int PEM_write_X509_REQ(FILE *fp, X509_REQ *x);
OV_API X509_CRL *PEM_read_bio_X509_CRL(BIO *bp, X509_CRL **x, pem_password_cb *cb, void *u);
OV_API X509_CRL *PEM_read_X509_CRL(FILE *fp, X509_CRL **x, pem_password_cb *cb, void *u);
OV_API int PEM_write_bio_X509_CRL(BIO *bp, X509_CRL *x);
OV_API int PEM_write_X509_CRL(FILE *fp, X509_CRL *x);
/* An X.509 certificate pair holds cross-certificates between two authorities, a forward and a
   reverse one, and either may be absent; check both before use. */
OV_API X509_CERT_PAIR *PEM_read_bio_X509_CERT_PAIR(BIO *bp, X509_CERT_PAIR **x,
                                                   pem_password_cb *cb, void *u);
OV_API X509_CERT_PAIR *PEM_read_X509_CERT_PAIR(FILE *fp, X509_CERT_PAIR **x,
                                               pem_password_cb *cb, void *u);
OV_API int PEM_write_bio_X509_CERT_PAIR(BIO *bp, X509_CERT_PAIR *x);
OV_API int PEM_write_X509_CERT_PAIR(FILE *fp, X509_CERT_PAIR *x);
OV_API NETSCAPE_CERT_SEQUENCE *PEM_read_bio_NETSCAPE_CERT_SEQUENCE(BIO *bp, NETSCAPE_CERT_SEQUENCE **x,
                                                                   pem_password_cb *cb, void *u);
OV_API NETSCAPE_CERT_SEQUENCE *PEM_read_NETSCAPE_CERT_SEQUENCE(FILE *fp, NETSCAPE_CERT_SEQUENCE **x,
                                                               pem_password_cb *cb, void *u);
OV_API int PEM_write_bio_NETSCAPE_CERT_SEQUENCE(BIO *bp, NETSCAPE_CERT_SEQUENCE *x);
OV_API int PEM_write_NETSCAPE_CERT_SEQUENCE(FILE *fp, NETSCAPE_CERT_SEQUENCE *x);
/* A request under the older "NEW CERTIFICATE REQUEST" name. */
OV_API int PEM_write_bio_X509_REQ_NEW(BIO *bp, X509_REQ *x);
OV_API int PEM_write_X509_REQ_NEW(FILE *fp, X509_REQ *x);

/* Mixed files: every certificate, trusted certificate, CRL and private key block, grouped into
 * X509_INFO records appended to sk (a new list when sk is null). */
OV_API PTR_STACK *PEM_X509_INFO_read_bio(BIO *bp, PTR_STACK *sk, pem_password_cb *cb, void *u);
OV_API PTR_STACK *PEM_X509_INFO_read(FILE *fp, PTR_STACK *sk, pem_password_cb *cb, void *u);
/* Takes a single X509_INFO and not the list the readers return, so writing back a whole list needs
   one call per record. */
OV_API int PEM_X509_INFO_write_bio(BIO *bp, X509_INFO *xi, EVP_CIPHER *enc, unsigned char *kstr,
                                   int klen, pem_password_cb *cb, void *u);
/* END certificates */
/* BEGIN keys */
OV_API EVP_PKEY *PEM_read_bio_PrivateKey(BIO *bp, EVP_PKEY **x, pem_password_cb *cb, void *u);
OV_API EVP_PKEY *PEM_read_PrivateKey(FILE *fp, EVP_PKEY **x, pem_password_cb *cb, void *u);
/* Returns the algorithm's own structure, for callers that know which kind of key to expect.
   PEM_read_bio_PrivateKey returns an EVP_PKEY, whose key type the caller has to inspect. */
OV_API struct rsa_st *PEM_read_bio_RSAPrivateKey(BIO *bp, struct rsa_st **x, pem_password_cb *cb, void *u);
OV_API struct rsa_st *PEM_read_RSAPrivateKey(FILE *fp, struct rsa_st **x, pem_password_cb *cb, void *u);
OV_API struct dsa_st *PEM_read_bio_DSAPrivateKey(BIO *bp, struct dsa_st **x, pem_password_cb *cb, void *u);
OV_API struct dsa_st *PEM_read_DSAPrivateKey(FILE *fp, struct dsa_st **x, pem_password_cb *cb, void *u);
/* RSAPublicKey and RSA_PUBKEY both yield an rsa_st but read different DER: the first is the bare
   PKCS#1 modulus and exponent, the second a SubjectPublicKeyInfo around it. A block written by one
   family must be read back by the same family. */
OV_API struct rsa_st *PEM_read_bio_RSAPublicKey(BIO *bp, struct rsa_st **x, pem_password_cb *cb, void *u);
OV_API struct rsa_st *PEM_read_RSAPublicKey(FILE *fp, struct rsa_st **x, pem_password_cb *cb, void *u);
OV_API struct rsa_st *PEM_read_bio_RSA_PUBKEY(BIO *bp, struct rsa_st **x, pem_password_cb *cb, void *u);
OV_API struct rsa_st *PEM_read_RSA_PUBKEY(FILE *fp, struct rsa_st **x, pem_password_cb *cb, void *u);
OV_API struct dsa_st *PEM_read_bio_DSA_PUBKEY(BIO *bp, struct dsa_st **x, pem_password_cb *cb, void *u);
OV_API struct dsa_st *PEM_read_DSA_PUBKEY(FILE *fp, struct dsa_st **x, pem_password_cb *cb, void *u);
/* Domain parameters (p, q and g) can be shared by many keys and are not secret, so the matching
   writer takes no cipher or pass phrase. */
OV_API struct dsa_st *PEM_read_bio_DSAparams(BIO *bp, struct dsa_st **x, pem_password_cb *cb, void *u);
OV_API struct dsa_st *PEM_read_DSAparams(FILE *fp, struct dsa_st **x, pem_password_cb *cb, void *u);
OV_API struct dh_st *PEM_read_bio_DHparams(BIO *bp, struct dh_st **x, pem_password_cb *cb, void *u);
OV_API struct dh_st *PEM_read_DHparams(FILE *fp, struct dh_st **x, pem_password_cb *cb, void *u);
OV_API EVP_PKEY *PEM_read_bio_PUBKEY(BIO *bp, EVP_PKEY **x, pem_password_cb *cb, void *u);
OV_API EVP_PKEY *PEM_read_PUBKEY(FILE *fp, EVP_PKEY **x, pem_password_cb *cb, void *u);
OV_API PKCS8_PRIV_KEY_INFO *PEM_read_bio_PKCS8_PRIV_KEY_INFO(BIO *bp, PKCS8_PRIV_KEY_INFO **x, pem_password_cb *cb, void *u);
OV_API PKCS8_PRIV_KEY_INFO *PEM_read_PKCS8_PRIV_KEY_INFO(FILE *fp, PKCS8_PRIV_KEY_INFO **x, pem_password_cb *cb, void *u);
OV_API int PEM_write_bio_PrivateKey(BIO *bp, EVP_PKEY *x, const EVP_CIPHER *enc,
                                    unsigned char *kstr, int klen, pem_password_cb *cb, void *u);
OV_API int PEM_write_PrivateKey(FILE *fp, EVP_PKEY *x, const EVP_CIPHER *enc,
                                unsigned char *kstr, int klen, pem_password_cb *cb, void *u);
/* PKCS#1 DER has no field for encryption details, so a protected key in this form depends on the
   Proc-Type and DEK-Info header lines to name the cipher and IV. */
OV_API int PEM_write_bio_RSAPrivateKey(BIO *bp, struct rsa_st *x, const EVP_CIPHER *enc,
                                       unsigned char *kstr, int klen, pem_password_cb *cb,
                                       void *u);
OV_API int PEM_write_RSAPrivateKey(FILE *fp, struct rsa_st *x, const EVP_CIPHER *enc,
                                   unsigned char *kstr, int klen, pem_password_cb *cb, void *u);
OV_API int PEM_write_bio_DSAPrivateKey(BIO *bp, struct dsa_st *x, const EVP_CIPHER *enc,
                                       unsigned char *kstr, int klen, pem_password_cb *cb,
                                       void *u);
OV_API int PEM_write_DSAPrivateKey(FILE *fp, struct dsa_st *x, const EVP_CIPHER *enc,
                                   unsigned char *kstr, int klen, pem_password_cb *cb, void *u);
OV_API int PEM_write_bio_RSAPublicKey(BIO *bp, struct rsa_st *x);
OV_API int PEM_write_RSAPublicKey(FILE *fp, struct rsa_st *x);
OV_API int PEM_write_bio_RSA_PUBKEY(BIO *bp, struct rsa_st *x);
OV_API int PEM_write_RSA_PUBKEY(FILE *fp, struct rsa_st *x);
OV_API int PEM_write_bio_DSA_PUBKEY(BIO *bp, struct dsa_st *x);
OV_API int PEM_write_DSA_PUBKEY(FILE *fp, struct dsa_st *x);
OV_API int PEM_write_bio_DSAparams(BIO *bp, struct dsa_st *x);
OV_API int PEM_write_DSAparams(FILE *fp, struct dsa_st *x);
OV_API int PEM_write_bio_DHparams(BIO *bp, struct dh_st *x);
OV_API int PEM_write_DHparams(FILE *fp, struct dh_st *x);
OV_API struct ec_key_st *PEM_read_bio_ECPrivateKey(BIO *bp, struct ec_key_st **x, pem_password_cb *cb, void *u);
OV_API struct ec_key_st *PEM_read_ECPrivateKey(FILE *fp, struct ec_key_st **x, pem_password_cb *cb, void *u);
OV_API int PEM_write_bio_ECPrivateKey(BIO *bp, struct ec_key_st *x, const EVP_CIPHER *enc,
                                      unsigned char *kstr, int klen, pem_password_cb *cb, void *u);
OV_API int PEM_write_ECPrivateKey(FILE *fp, struct ec_key_st *x, const EVP_CIPHER *enc,
                                  unsigned char *kstr, int klen, pem_password_cb *cb, void *u);
/* The curve is identified in the algorithm parameters of the SubjectPublicKeyInfo. An EC public
   key alone is just an encoded point, which means nothing without its curve. */
OV_API struct ec_key_st *PEM_read_bio_EC_PUBKEY(BIO *bp, struct ec_key_st **x, pem_password_cb *cb, void *u);
OV_API struct ec_key_st *PEM_read_EC_PUBKEY(FILE *fp, struct ec_key_st **x, pem_password_cb *cb, void *u);
OV_API int PEM_write_bio_EC_PUBKEY(BIO *bp, struct ec_key_st *x);
OV_API int PEM_write_EC_PUBKEY(FILE *fp, struct ec_key_st *x);
/* Yields a curve description and no key: the DER either names a curve by object identifier or
   spells out its parameters. */
OV_API EC_GROUP *PEM_read_bio_ECPKParameters(BIO *bp, EC_GROUP **x, pem_password_cb *cb, void *u);
OV_API EC_GROUP *PEM_read_ECPKParameters(FILE *fp, EC_GROUP **x, pem_password_cb *cb, void *u);
OV_API int PEM_write_bio_ECPKParameters(BIO *bp, const EC_GROUP *x);
OV_API int PEM_write_ECPKParameters(FILE *fp, const EC_GROUP *x);
OV_API int PEM_write_bio_PUBKEY(BIO *bp, EVP_PKEY *x);
OV_API int PEM_write_PUBKEY(FILE *fp, EVP_PKEY *x);
/* Has no cipher or pass-phrase arguments, so the private key goes out unencrypted. Use the
   PKCS8PrivateKey writers when it needs protection. */
OV_API int PEM_write_bio_PKCS8_PRIV_KEY_INFO(BIO *bp, PKCS8_PRIV_KEY_INFO *x);
OV_API int PEM_write_PKCS8_PRIV_KEY_INFO(FILE *fp, PKCS8_PRIV_KEY_INFO *x);
/* Encryption happens inside the PKCS#8 structure and not through PEM header lines. kstr is a char
   pointer here, unlike the unsigned char pointer of the traditional key writers. */
OV_API int PEM_write_bio_PKCS8PrivateKey(BIO *bp, EVP_PKEY *x, const EVP_CIPHER *enc, char *kstr,
                                         int klen, pem_password_cb *cb, void *u);
OV_API int PEM_write_PKCS8PrivateKey(FILE *fp, EVP_PKEY *x, const EVP_CIPHER *enc, char *kstr,
                                     int klen, pem_password_cb *cb, void *u);
/* Writes bare DER without the PEM armour, so no label tells a later reader whether the content is
   encrypted. */
OV_API int i2d_PKCS8PrivateKey_bio(BIO *bp, EVP_PKEY *x, const EVP_CIPHER *enc, char *kstr,
                                   int klen, pem_password_cb *cb, void *u);
OV_API int i2d_PKCS8PrivateKey_fp(FILE *fp, EVP_PKEY *x, const EVP_CIPHER *enc, char *kstr,
                                  int klen, pem_password_cb *cb, void *u);
/* nid picks a password-based encryption algorithm, which fixes cipher and digest together; that is
   why no EVP_CIPHER is passed. */
OV_API int PEM_write_bio_PKCS8PrivateKey_nid(BIO *bp, EVP_PKEY *x, int nid, char *kstr, int klen,
                                             pem_password_cb *cb, void *u);
OV_API int PEM_write_PKCS8PrivateKey_nid(FILE *fp, EVP_PKEY *x, int nid, char *kstr, int klen,
                                         pem_password_cb *cb, void *u);
OV_API int i2d_PKCS8PrivateKey_nid_bio(BIO *bp, EVP_PKEY *x, int nid, char *kstr, int klen,
                                       pem_password_cb *cb, void *u);
OV_API int i2d_PKCS8PrivateKey_nid_fp(FILE *fp, EVP_PKEY *x, int nid, char *kstr, int klen,
                                      pem_password_cb *cb, void *u);
/* There is no kstr argument on the reading side. A caller that already knows the phrase passes it
   through u and has its callback copy at most size bytes into buf. */
OV_API EVP_PKEY *d2i_PKCS8PrivateKey_bio(BIO *bp, EVP_PKEY **x, pem_password_cb *cb, void *u);
OV_API EVP_PKEY *d2i_PKCS8PrivateKey_fp(FILE *fp, EVP_PKEY **x, pem_password_cb *cb, void *u);
/* The X509_SIG returned is still encrypted. PKCS8_decrypt with the password turns it into a
   PKCS8_PRIV_KEY_INFO. */
OV_API X509_SIG *PEM_read_bio_PKCS8(BIO *bp, X509_SIG **x, pem_password_cb *cb, void *u);
OV_API X509_SIG *PEM_read_PKCS8(FILE *fp, X509_SIG **x, pem_password_cb *cb, void *u);
OV_API int PEM_write_bio_PKCS8(BIO *bp, X509_SIG *x);
OV_API int PEM_write_PKCS8(FILE *fp, X509_SIG *x);

/* Sealed output: base64 ciphertext of an envelope with a signature over the plaintext. */
typedef struct PEM_Encode_Seal_st {
  /* Base64 turns three bytes into four characters, so leftover bytes have to be kept here from one
     update to the next. */
  EVP_ENCODE_STATE encode;
  /* Digests the plaintext, so it must see the input before encryption; the final signature is made
     from it. */
  EVP_MD_CTX md;
  EVP_CIPHER_CTX cipher;
} PEM_SEAL_STATE;
/* Ends the PEM_SignInit and PEM_SignUpdate sequence. The signature comes out as base64 text, so
   sigret needs more room than the raw signature: 128 bytes become 172 characters. */
OV_API int PEM_SignFinal(EVP_MD_CTX *ctx, unsigned char *sigret, unsigned int *siglen,
                         EVP_PKEY *pkey);
/* ek, ekl and pubk are parallel arrays of npubk entries, one per recipient: each gets the same
   session key encrypted under its own public key. The buffers behind ek and the iv are filled for
   the caller, who must send them along with the sealed text. */
OV_API int PEM_SealInit(PEM_SEAL_STATE *ctx, const EVP_CIPHER *type, const EVP_MD *md_type,
                        unsigned char **ek, int *ekl, unsigned char *iv, EVP_PKEY **pubk,
                        int npubk);
/* Returns nothing, so a caller cannot detect failure here. out must allow for base64 growth, 48
   ciphertext bytes giving 64 characters before line breaks, and for bytes held over from earlier
   calls; use *outl, not inl, as the length written. */
OV_API void PEM_SealUpdate(PEM_SEAL_STATE *ctx, unsigned char *out, int *outl,
                           const unsigned char *in, int inl);
/* Must come last, since it flushes what the cipher and the encoder still hold into out. priv is
   the sender's signing key, not a counterpart of the recipients' keys given to PEM_SealInit. */
OV_API int PEM_SealFinal(PEM_SEAL_STATE *ctx, unsigned char *sig, int *sigl, unsigned char *out,
                         int *outl, EVP_PKEY *priv);
/* END keys */

OV_API void ERR_load_PEM_strings(void);

/* Function codes. */
#define PEM_F_PEM_DEF_CALLBACK 100
#define PEM_F_LOAD_IV 101
#define PEM_F_PEM_ASN1_READ 102
#define PEM_F_PEM_ASN1_READ_BIO 103
#define PEM_F_PEM_ASN1_WRITE 104
#define PEM_F_PEM_ASN1_WRITE_BIO 105
#define PEM_F_PEM_DO_HEADER 106
#define PEM_F_PEM_GET_EVP_CIPHER_INFO 107
#define PEM_F_PEM_READ 108
#define PEM_F_PEM_READ_BIO 109
#define PEM_F_PEM_SEALFINAL 110
#define PEM_F_PEM_SEALINIT 111
#define PEM_F_PEM_SIGNFINAL 112
#define PEM_F_PEM_WRITE 113
#define PEM_F_PEM_WRITE_BIO 114
#define PEM_F_PEM_X509_INFO_READ 115
#define PEM_F_PEM_X509_INFO_READ_BIO 116
#define PEM_F_PEM_X509_INFO_WRITE_BIO 117
#define PEM_F_PEM_F_PEM_WRITE_PKCS8PRIVATEKEY 118
#define PEM_F_PEM_PK8PKEY 119
#define PEM_F_D2I_PKCS8PRIVATEKEY_BIO 120
#define PEM_F_D2I_PKCS8PRIVATEKEY_FP 121
/* The value 122 is unassigned. Each code is written out explicitly, so the gap does not shift its
   neighbours. */
#define PEM_F_PEM_READ_BIO_PRIVATEKEY 123
#define PEM_F_PEM_READ_PRIVATEKEY 124
#define PEM_F_DO_PK8PKEY_FP 125
#define PEM_F_DO_PK8PKEY 126

/* Reason codes. */
#define PEM_R_BAD_BASE64_DECODE 100
/* Reason codes are numbered apart from function codes, so both lists start at 100 and a number
   means nothing until its list is known. A wrong pass phrase typically shows up as a failed
   decryption, because the padding no longer checks out. */
#define PEM_R_BAD_DECRYPT 101
#define PEM_R_BAD_END_LINE 102
#define PEM_R_BAD_IV_CHARS 103
#define PEM_R_BAD_PASSWORD_READ 104
/* An encrypted header has to satisfy three conditions: a Proc-Type line, the ENCRYPTED type in it,
   and a DEK-Info line. Each has its own reason code, so a malformed header can be told from an
   unencrypted one. */
#define PEM_R_NOT_DEK_INFO 105
#define PEM_R_NOT_ENCRYPTED 106
#define PEM_R_NOT_PROC_TYPE 107
#define PEM_R_NO_START_LINE 108
#define PEM_R_PROBLEMS_GETTING_PASSWORD 109
#define PEM_R_PUBLIC_KEY_NO_RSA 110
#define PEM_R_READ_KEY 111
#define PEM_R_SHORT_HEADER 112
#define PEM_R_UNSUPPORTED_CIPHER 113
#define PEM_R_UNSUPPORTED_ENCRYPTION 114
#define PEM_R_ERROR_CONVERTING_PRIVATE_KEY 115

#ifdef __cplusplus
}
#endif

#endif /* ORVANE_PEM_H */
