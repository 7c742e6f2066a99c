/* include/orvane/evp.h: the EVP layer: digests, ciphers, key derivation, base64 and keys. */
#ifndef ORVANE_EVP_H
#define ORVANE_EVP_H

#include <orvane/ovconf.h>
#include <orvane/types.h>
#include <stddef.h>
#include <stdint.h>
#include <orvane/crypto.h>
#include <orvane/objects.h> /* OBJ_nid2sn, OBJ_obj2nid in the name and lookup macros */

#ifdef __cplusplus
extern "C" {
#endif

/* BEGIN digests */
#define EVP_MAX_MD_SIZE 64

/* A digest descriptor: one constant record per algorithm. */
struct env_md_st {
  int type;       /* NID of the digest */
  int pkey_type;  /* NID of the signature algorithm made with it */
  int md_size;    /* output length in bytes */
  /* Holds the EVP_MD_FLAG_ bits, which describe the algorithm. The context has its own flags word
     for the EVP_MD_CTX_FLAG_ bits, so the two must not be mixed even though both have a bit with
     value 1. */
  unsigned long flags;
  /* The hooks receive the context instead of the raw state; an algorithm reaches its private state
     through ctx->md_data, which has ctx_size bytes. */
  int (*init)(EVP_MD_CTX *ctx);
  int (*update)(EVP_MD_CTX *ctx, const void *data, size_t count);
  /* There is no capacity argument, so md must already have room for md_size bytes. A buffer of
     EVP_MAX_MD_SIZE (64) bytes is the general choice. */
  int (*final)(EVP_MD_CTX *ctx, unsigned char *md);
  int (*copy)(EVP_MD_CTX *to, const EVP_MD_CTX *from);
  int (*cleanup)(EVP_MD_CTX *ctx);
  /* The key is passed as void * because the descriptor is not tied to one key structure. The
     required_pkey_type list is what says which key types fit the function stored here. */
  int (*sign)(int type, const unsigned char *m, unsigned int m_length, unsigned char *sigret,
              unsigned int *siglen, void *key);
  int (*verify)(int type, const unsigned char *m, unsigned int m_length,
                const unsigned char *sigbuf, unsigned int siglen, void *key);
  /* The terminator takes one of the five slots, so a digest can list at most four key types. */
  int required_pkey_type[5]; /* key-type NIDs that may sign with this digest, 0-terminated */
  /* HMAC keeps its key in a buffer of HMAC_MAX_MD_CBLOCK (128) bytes, so a digest with a longer
     input block would also need that constant raised. */
  int block_size;            /* input block length in bytes */
  int ctx_size;              /* size of the private state block */
};

/* The running state of a digest computation. */
struct env_md_ctx_st {
  /* The descriptor is const and can be shared by many contexts; whatever changes during a
     computation belongs in this structure or in md_data. */
  const EVP_MD *digest;
  ENGINE *engine;           /* implementation provider (functional reference), or null */
  unsigned long flags;
  void *md_data;            /* private state block of digest->ctx_size bytes */
};

/* These are single bits and can be combined: ONESHOT with REUSE gives 0x0001 | 0x0004 = 0x0005. */
#define EVP_MD_CTX_FLAG_ONESHOT 0x0001 /* a single update follows */
#define EVP_MD_CTX_FLAG_CLEANED 0x0002 /* the descriptor's cleanup already ran */
#define EVP_MD_CTX_FLAG_REUSE 0x0004   /* md_data belongs to someone else: do not free it */

/* Set in a descriptor's flags, not in a context's. It has the same value as
   EVP_MD_CTX_FLAG_ONESHOT but lives in a different word. */
#define EVP_MD_FLAG_ONESHOT 0x0001

#define EVP_MD_nid(e) EVP_MD_type(e)
#define EVP_MD_name(e) OBJ_nid2sn(EVP_MD_nid(e))
/* This macro and the next two fetch the digest from the context first, so the answer follows
   whichever algorithm the context currently holds. */
#define EVP_MD_CTX_size(e) EVP_MD_size(EVP_MD_CTX_md(e))
#define EVP_MD_CTX_block_size(e) EVP_MD_block_size(EVP_MD_CTX_md(e))
#define EVP_MD_CTX_type(e) EVP_MD_type(EVP_MD_CTX_md(e))
/* Lookup by NID goes through the name registry: the NID becomes a short name, and that name is
   looked up. A digest that was never registered under its short name is therefore not found this
   way, even if its descriptor function exists. */
#define EVP_get_digestbynid(a) EVP_get_digestbyname(OBJ_nid2sn(a))
/* Adds one more step in front of the NID lookup: object to NID, NID to short name, short name to
   descriptor. */
#define EVP_get_digestbyobj(a) EVP_get_digestbynid(OBJ_obj2nid(a))

/* The context structure is complete in this header, so callers can place one on the stack or embed
   it, as hmac_ctx_st does three times. Adding or reordering fields changes the layout of those
   holders too, and they must be rebuilt. */
OV_API void EVP_MD_CTX_init(EVP_MD_CTX *ctx);
OV_API EVP_MD_CTX *EVP_MD_CTX_create(void);
OV_API int EVP_MD_CTX_cleanup(EVP_MD_CTX *ctx);
OV_API void EVP_MD_CTX_destroy(EVP_MD_CTX *ctx);
OV_API int EVP_MD_CTX_copy_ex(EVP_MD_CTX *out, const EVP_MD_CTX *in);
OV_API int EVP_MD_CTX_copy(EVP_MD_CTX *out, const EVP_MD_CTX *in);
OV_API void EVP_MD_CTX_set_flags(EVP_MD_CTX *ctx, int flags);
OV_API void EVP_MD_CTX_clear_flags(EVP_MD_CTX *ctx, int flags);
OV_API int EVP_MD_CTX_test_flags(const EVP_MD_CTX *ctx, int flags);
/* EVP_SignInit_ex and EVP_VerifyInit_ex expand to this call, so a change to its arguments or
   behaviour also reaches signing and verification. */
OV_API int EVP_DigestInit_ex(EVP_MD_CTX *ctx, const EVP_MD *type, ENGINE *impl);
OV_API int EVP_DigestInit(EVP_MD_CTX *ctx, const EVP_MD *type);
/* The count is a size_t here, while the cipher update calls take an int length; a length shared by
   both must fit the smaller type. */
OV_API int EVP_DigestUpdate(EVP_MD_CTX *ctx, const void *d, size_t cnt);
/* The buffer size is not passed in; s reports the length written. Room for EVP_MAX_MD_SIZE bytes
   covers the largest digest this header allows for. */
OV_API int EVP_DigestFinal_ex(EVP_MD_CTX *ctx, unsigned char *md, unsigned int *s);
OV_API int EVP_DigestFinal(EVP_MD_CTX *ctx, unsigned char *md, unsigned int *s);
OV_API int EVP_Digest(const void *data, size_t count, unsigned char *md, unsigned int *size,
                      const EVP_MD *type, ENGINE *impl);

OV_API int EVP_MD_type(const EVP_MD *md);
OV_API int EVP_MD_pkey_type(const EVP_MD *md);
/* HMAC_size in hmac.h expands to this call on the HMAC context's md field, so a MAC is as long as
   the digest under it. */
OV_API int EVP_MD_size(const EVP_MD *md);
OV_API int EVP_MD_block_size(const EVP_MD *md);
OV_API const EVP_MD *EVP_MD_CTX_md(const EVP_MD_CTX *ctx);

OV_API const EVP_MD *EVP_md_null(void);
OV_API const EVP_MD *EVP_md2(void);
OV_API const EVP_MD *EVP_md4(void);
OV_API const EVP_MD *EVP_md5(void);
OV_API const EVP_MD *EVP_sha(void);
OV_API const EVP_MD *EVP_sha1(void);
OV_API const EVP_MD *EVP_dss(void);
OV_API const EVP_MD *EVP_dss1(void);
OV_API const EVP_MD *EVP_ecdsa(void);
OV_API const EVP_MD *EVP_sha224(void);
OV_API const EVP_MD *EVP_sha256(void);
OV_API const EVP_MD *EVP_sha384(void);
OV_API const EVP_MD *EVP_sha512(void);
OV_API const EVP_MD *EVP_ripemd160(void);

/* The name registry (digest names are kind 1, their aliases 0x8001). */
OV_API int EVP_add_digest(const EVP_MD *digest);
/* The NID and object lookup macros end here, which makes the registered name the one key for
   finding a digest. */
OV_API const EVP_MD *EVP_get_digestbyname(const char *name);
OV_API void Orvane_add_all_digests(void);
OV_API void EVP_cleanup(void);

/* Error codes of the EVP library (6). */
OV_API void ERR_load_EVP_strings(void);
/* Function codes and reason codes are numbered separately: 110 is this function and also
   EVP_R_WRONG_PUBLIC_KEY_TYPE. Within each kind the numbers run across the digest, cipher,
   derivation and key sections of this header, so check all four before choosing a new one. */
#define EVP_F_EVP_MD_CTX_COPY_EX 110
#define EVP_F_EVP_DIGESTINIT_EX 128
#define EVP_F_EVP_DIGESTUPDATE 168
#define EVP_F_EVP_DIGESTFINAL_EX 169
#define EVP_F_EVP_MD_CTX_CREATE 171
/* HMAC initialisation has its function code in the EVP numbering; hmac.h defines no codes of its
   own. */
#define EVP_F_HMAC_INIT_EX 172
#define EVP_R_INPUT_NOT_INITIALIZED 111
#define EVP_R_INITIALIZATION_ERROR 134
#define EVP_R_NO_DIGEST_SET 139
/* END digests */

/* BEGIN ciphers */
#define EVP_MAX_KEY_LENGTH 32
/* Sizes both IV arrays of the cipher context and the IV in EVP_CIPHER_INFO. A descriptor whose
   iv_len is above 16 would not fit them. */
#define EVP_MAX_IV_LENGTH 16
/* Sizes buf and final in the cipher context. It is twice the largest block size that descriptors
   use (16), and changing it changes the size of the context. */
#define EVP_MAX_BLOCK_LENGTH 32

/* A cipher descriptor: one constant record per algorithm and mode. */
struct evp_cipher_st {
  int nid;
  int block_size; /* 1 for stream ciphers and CFB/OFB, else 8 or 16 */
  /* Only the default: the length in force for an operation is the context's own key_len, so that a
     cipher with variable key length can be adjusted without touching the shared descriptor. */
  int key_len;    /* default key length in bytes */
  int iv_len;     /* 0 when the mode has no IV */
  /* Packs a mode number in the low three bits and option bits above it. Mask with EVP_CIPH_MODE
     before comparing modes. */
  unsigned long flags;
  int (*init)(EVP_CIPHER_CTX *ctx, const unsigned char *key, const unsigned char *iv, int enc);
  /* No output size is passed, and nothing at this level holds back a partial block. In ECB and CBC
     the caller must supply whole blocks, which the update functions arrange through the context's
     buf. */
  int (*do_cipher)(EVP_CIPHER_CTX *ctx, unsigned char *out, const unsigned char *in,
                   unsigned int inl);
  int (*cleanup)(EVP_CIPHER_CTX *ctx);
  int ctx_size; /* size of the private state block allocated for each context */
  int (*set_asn1_parameters)(EVP_CIPHER_CTX *ctx, ASN1_TYPE *type);
  int (*get_asn1_parameters)(EVP_CIPHER_CTX *ctx, ASN1_TYPE *type);
  /* type is one of the EVP_CTRL_ codes, and the meaning of arg and ptr depends on that code. */
  int (*ctrl)(EVP_CIPHER_CTX *ctx, int type, int arg, void *ptr);
  /* Belongs to the descriptor and so is shared by its users; data for a single operation goes in
     the context's app_data. */
  void *app_data;
};

/* The running state of a cipher operation. */
struct evp_cipher_ctx_st {
  const EVP_CIPHER *cipher;
  struct engine_st *engine; /* implementation provider (functional reference), or null */
  int encrypt;              /* 1 encrypt, 0 decrypt */
  /* With a 16-byte block the value stays within 0 to 15. Encrypting 20 bytes sends one block of 16
     through the cipher and leaves 4 here for the next update or the final call. */
  int buf_len;              /* bytes held in buf, always below the block size */
  /* Kept apart from iv because chaining modes overwrite the working IV as data passes, and a
     restart with the same IV needs the starting value. */
  unsigned char oiv[EVP_MAX_IV_LENGTH]; /* the IV given at initialisation */
  unsigned char iv[EVP_MAX_IV_LENGTH];  /* working IV */
  unsigned char buf[EVP_MAX_BLOCK_LENGTH];
  /* Lets a stream be split at any byte. With an 8-byte block, 13 bytes use one full keystream
     block and 5 bytes of the next, so num is 5 and the next call carries on from there. */
  int num; /* position inside the CFB/OFB keystream block */
  void *app_data;
  int key_len;
  unsigned long flags;
  void *cipher_data; /* private state of cipher->ctx_size bytes */
  /* While decrypting with padding, a complete block may turn out to be the last one and contain
     padding. It is held back until more input shows that it is ordinary data or the final call
     strips it. */
  int final_used;    /* final holds a decrypted block not yet returned */
  int block_mask;
  unsigned char final[EVP_MAX_BLOCK_LENGTH];
};

/* Modes (low 3 bits of the flags) and option bits. */
#define EVP_CIPH_STREAM_CIPHER 0x0
/* Modes are consecutive numbers, not independent bits. CFB is 3, which contains the CBC value 2,
   so testing flags & EVP_CIPH_CBC_MODE would also match CFB; mask with EVP_CIPH_MODE and compare
   for equality. */
#define EVP_CIPH_ECB_MODE 0x1
#define EVP_CIPH_CBC_MODE 0x2
#define EVP_CIPH_CFB_MODE 0x3
#define EVP_CIPH_OFB_MODE 0x4
/* For example, CBC with a variable key length is 0x2 | 0x8 = 0xA, and 0xA & 0x7 gives back 2, the
   CBC mode. */
#define EVP_CIPH_MODE 0x7
/* Option bits start here, directly above the three mode bits, so setting one does not disturb the
   mode. */
#define EVP_CIPH_VARIABLE_LENGTH 0x8
#define EVP_CIPH_CUSTOM_IV 0x10
#define EVP_CIPH_ALWAYS_CALL_INIT 0x20
#define EVP_CIPH_CTRL_INIT 0x40
#define EVP_CIPH_CUSTOM_KEY_LENGTH 0x80
/* The flag is negative: a clear bit means padding is on, so a context with zero flags pads. Its
   value is kept distinct from the descriptor options around it. */
#define EVP_CIPH_NO_PADDING 0x100 /* context flag */
#define EVP_CIPH_RAND_KEY 0x200

/* Control codes. */
#define EVP_CTRL_INIT 0x0
/* Control codes are plain numbers to compare, not bits to combine. The values 0x4 and 0x5 have no
   name here. */
#define EVP_CTRL_SET_KEY_LENGTH 0x1
#define EVP_CTRL_GET_RC2_KEY_BITS 0x2
#define EVP_CTRL_SET_RC2_KEY_BITS 0x3
#define EVP_CTRL_RAND_KEY 0x6

#define EVP_CIPHER_name(e) OBJ_nid2sn(EVP_CIPHER_nid(e))
#define EVP_CIPHER_mode(e) (EVP_CIPHER_flags(e) & EVP_CIPH_MODE)
#define EVP_CIPHER_CTX_mode(e) (EVP_CIPHER_CTX_flags(e) & EVP_CIPH_MODE)
#define EVP_CIPHER_CTX_type(c) EVP_CIPHER_type(EVP_CIPHER_CTX_cipher(c))
/* Takes the same route as the digest macro: NID to short name, then the name registry. A cipher
   has to be registered before it can be found by NID or object. */
#define EVP_get_cipherbynid(a) EVP_get_cipherbyname(OBJ_nid2sn(a))
#define EVP_get_cipherbyobj(a) EVP_get_cipherbynid(OBJ_obj2nid(a))

OV_API void EVP_CIPHER_CTX_init(EVP_CIPHER_CTX *ctx);
OV_API EVP_CIPHER_CTX *EVP_CIPHER_CTX_new(void);
OV_API int EVP_CIPHER_CTX_cleanup(EVP_CIPHER_CTX *ctx);
OV_API void EVP_CIPHER_CTX_free(EVP_CIPHER_CTX *ctx);

/* The enc argument picks the direction, using the same values as the context's encrypt field: 1
   encrypts and 0 decrypts. The Encrypt and Decrypt variants have no such argument because their
   names fix it. */
OV_API int EVP_CipherInit_ex(EVP_CIPHER_CTX *ctx, const EVP_CIPHER *cipher, struct engine_st *impl,
                             const unsigned char *key, const unsigned char *iv, int enc);
OV_API int EVP_EncryptInit_ex(EVP_CIPHER_CTX *ctx, const EVP_CIPHER *cipher,
                              struct engine_st *impl, const unsigned char *key,
                              const unsigned char *iv);
OV_API int EVP_DecryptInit_ex(EVP_CIPHER_CTX *ctx, const EVP_CIPHER *cipher,
                              struct engine_st *impl, const unsigned char *key,
                              const unsigned char *iv);
OV_API int EVP_CipherInit(EVP_CIPHER_CTX *ctx, const EVP_CIPHER *cipher, const unsigned char *key,
                          const unsigned char *iv, int enc);
OV_API int EVP_EncryptInit(EVP_CIPHER_CTX *ctx, const EVP_CIPHER *cipher, const unsigned char *key,
                           const unsigned char *iv);
OV_API int EVP_DecryptInit(EVP_CIPHER_CTX *ctx, const EVP_CIPHER *cipher, const unsigned char *key,
                           const unsigned char *iv);
/* Output can be longer than the input of the same call, because bytes left from earlier calls are
   completed here. With 15 bytes held and a 16-byte block, 17 new bytes make 32 bytes of output, so
   allow inl plus a block minus one. */
OV_API int EVP_EncryptUpdate(EVP_CIPHER_CTX *ctx, unsigned char *out, int *outl,
                             const unsigned char *in, int inl);
/* A block held back in final by an earlier call can come out here, so outl may exceed inl; allow a
   whole extra block in out. */
OV_API int EVP_DecryptUpdate(EVP_CIPHER_CTX *ctx, unsigned char *out, int *outl,
                             const unsigned char *in, int inl);
OV_API int EVP_CipherUpdate(EVP_CIPHER_CTX *ctx, unsigned char *out, int *outl,
                            const unsigned char *in, int inl);
/* Must follow the last update, since buffered bytes have not been written yet. With padding and a
   16-byte block, 20 bytes of plaintext give 16 bytes from the update and 16 more here, 32 in
   total. */
OV_API int EVP_EncryptFinal_ex(EVP_CIPHER_CTX *ctx, unsigned char *out, int *outl);
OV_API int EVP_DecryptFinal_ex(EVP_CIPHER_CTX *ctx, unsigned char *out, int *outl);
OV_API int EVP_CipherFinal_ex(EVP_CIPHER_CTX *ctx, unsigned char *out, int *outl);
OV_API int EVP_EncryptFinal(EVP_CIPHER_CTX *ctx, unsigned char *out, int *outl);
OV_API int EVP_DecryptFinal(EVP_CIPHER_CTX *ctx, unsigned char *out, int *outl);
OV_API int EVP_CipherFinal(EVP_CIPHER_CTX *ctx, unsigned char *out, int *outl);
/* Calls the descriptor's do_cipher directly: no buffering, no padding. */
OV_API int EVP_Cipher(EVP_CIPHER_CTX *ctx, unsigned char *out, const unsigned char *in,
                      unsigned int inl);

/* pad has the opposite sense to the flag behind it: a nonzero pad corresponds to
   EVP_CIPH_NO_PADDING being clear. */
OV_API int EVP_CIPHER_CTX_set_padding(EVP_CIPHER_CTX *ctx, int pad);
OV_API int EVP_CIPHER_CTX_set_key_length(EVP_CIPHER_CTX *ctx, int keylen);
OV_API int EVP_CIPHER_CTX_ctrl(EVP_CIPHER_CTX *ctx, int type, int arg, void *ptr);
/* The call takes no length, so key must have room for the key length in force in the context;
   EVP_MAX_KEY_LENGTH (32) bytes is the general bound. */
OV_API int EVP_CIPHER_CTX_rand_key(EVP_CIPHER_CTX *ctx, unsigned char *key);

OV_API int EVP_CIPHER_param_to_asn1(EVP_CIPHER_CTX *ctx, ASN1_TYPE *type);
OV_API int EVP_CIPHER_asn1_to_param(EVP_CIPHER_CTX *ctx, ASN1_TYPE *type);
OV_API int EVP_CIPHER_set_asn1_iv(EVP_CIPHER_CTX *ctx, ASN1_TYPE *type);
OV_API int EVP_CIPHER_get_asn1_iv(EVP_CIPHER_CTX *ctx, ASN1_TYPE *type);

/* Distinct from EVP_CIPHER_nid: EVP_CIPHER_CTX_type uses this function, while EVP_CIPHER_name uses
   the NID. Do not swap one for the other without checking both macros. */
OV_API int EVP_CIPHER_type(const EVP_CIPHER *cipher);
OV_API int EVP_CIPHER_nid(const EVP_CIPHER *cipher);
OV_API int EVP_CIPHER_block_size(const EVP_CIPHER *cipher);
OV_API int EVP_CIPHER_key_length(const EVP_CIPHER *cipher);
OV_API int EVP_CIPHER_iv_length(const EVP_CIPHER *cipher);
OV_API unsigned long EVP_CIPHER_flags(const EVP_CIPHER *cipher);
OV_API const EVP_CIPHER *EVP_CIPHER_CTX_cipher(const EVP_CIPHER_CTX *ctx);
OV_API int EVP_CIPHER_CTX_nid(const EVP_CIPHER_CTX *ctx);
OV_API int EVP_CIPHER_CTX_block_size(const EVP_CIPHER_CTX *ctx);
OV_API int EVP_CIPHER_CTX_key_length(const EVP_CIPHER_CTX *ctx);
OV_API int EVP_CIPHER_CTX_iv_length(const EVP_CIPHER_CTX *ctx);
OV_API unsigned long EVP_CIPHER_CTX_flags(const EVP_CIPHER_CTX *ctx);
OV_API void *EVP_CIPHER_CTX_get_app_data(const EVP_CIPHER_CTX *ctx);
OV_API void EVP_CIPHER_CTX_set_app_data(EVP_CIPHER_CTX *ctx, void *data);

/* The name registry (cipher names are kind 2, their aliases 0x8002). */
OV_API int EVP_add_cipher(const EVP_CIPHER *cipher);
OV_API const EVP_CIPHER *EVP_get_cipherbyname(const char *name);
OV_API void Orvane_add_all_ciphers(void);
OV_API void ORVANE_add_all_algorithms_noconf(void);
OV_API void ORVANE_add_all_algorithms_conf(void);

/* Built-in descriptors. */
OV_API const EVP_CIPHER *EVP_enc_null(void);
OV_API const EVP_CIPHER *EVP_des_ecb(void);
OV_API const EVP_CIPHER *EVP_des_cbc(void);
OV_API const EVP_CIPHER *EVP_des_cfb64(void);
OV_API const EVP_CIPHER *EVP_des_cfb1(void);
OV_API const EVP_CIPHER *EVP_des_cfb8(void);
OV_API const EVP_CIPHER *EVP_des_ofb(void);
OV_API const EVP_CIPHER *EVP_des_ede(void);
OV_API const EVP_CIPHER *EVP_des_ede_ecb(void);
OV_API const EVP_CIPHER *EVP_des_ede_cbc(void);
OV_API const EVP_CIPHER *EVP_des_ede_cfb64(void);
OV_API const EVP_CIPHER *EVP_des_ede_ofb(void);
OV_API const EVP_CIPHER *EVP_des_ede3(void);
OV_API const EVP_CIPHER *EVP_des_ede3_ecb(void);
OV_API const EVP_CIPHER *EVP_des_ede3_cbc(void);
OV_API const EVP_CIPHER *EVP_des_ede3_cfb64(void);
OV_API const EVP_CIPHER *EVP_des_ede3_cfb1(void);
OV_API const EVP_CIPHER *EVP_des_ede3_cfb8(void);
OV_API const EVP_CIPHER *EVP_des_ede3_ofb(void);
OV_API const EVP_CIPHER *EVP_desx_cbc(void);
OV_API const EVP_CIPHER *EVP_idea_ecb(void);
OV_API const EVP_CIPHER *EVP_idea_cbc(void);
OV_API const EVP_CIPHER *EVP_idea_cfb64(void);
OV_API const EVP_CIPHER *EVP_idea_ofb(void);
OV_API const EVP_CIPHER *EVP_rc2_ecb(void);
OV_API const EVP_CIPHER *EVP_rc2_cbc(void);
OV_API const EVP_CIPHER *EVP_rc2_cfb64(void);
OV_API const EVP_CIPHER *EVP_rc2_ofb(void);
OV_API const EVP_CIPHER *EVP_rc2_64_cbc(void);
OV_API const EVP_CIPHER *EVP_rc2_40_cbc(void);
OV_API const EVP_CIPHER *EVP_rc4(void);
OV_API const EVP_CIPHER *EVP_rc4_40(void);
OV_API const EVP_CIPHER *EVP_bf_ecb(void);
OV_API const EVP_CIPHER *EVP_bf_cbc(void);
OV_API const EVP_CIPHER *EVP_bf_cfb64(void);
OV_API const EVP_CIPHER *EVP_bf_ofb(void);
OV_API const EVP_CIPHER *EVP_cast5_ecb(void);
OV_API const EVP_CIPHER *EVP_cast5_cbc(void);
OV_API const EVP_CIPHER *EVP_cast5_cfb64(void);
OV_API const EVP_CIPHER *EVP_cast5_ofb(void);
OV_API const EVP_CIPHER *EVP_aes_128_ecb(void);
OV_API const EVP_CIPHER *EVP_aes_128_cbc(void);
OV_API const EVP_CIPHER *EVP_aes_128_cfb128(void);
OV_API const EVP_CIPHER *EVP_aes_128_cfb1(void);
OV_API const EVP_CIPHER *EVP_aes_128_cfb8(void);
OV_API const EVP_CIPHER *EVP_aes_128_ofb(void);
OV_API const EVP_CIPHER *EVP_aes_192_ecb(void);
OV_API const EVP_CIPHER *EVP_aes_192_cbc(void);
OV_API const EVP_CIPHER *EVP_aes_192_cfb128(void);
OV_API const EVP_CIPHER *EVP_aes_192_cfb1(void);
OV_API const EVP_CIPHER *EVP_aes_192_cfb8(void);
OV_API const EVP_CIPHER *EVP_aes_192_ofb(void);
OV_API const EVP_CIPHER *EVP_aes_256_ecb(void);
OV_API const EVP_CIPHER *EVP_aes_256_cbc(void);
OV_API const EVP_CIPHER *EVP_aes_256_cfb128(void);
OV_API const EVP_CIPHER *EVP_aes_256_cfb1(void);
OV_API const EVP_CIPHER *EVP_aes_256_cfb8(void);
OV_API const EVP_CIPHER *EVP_aes_256_ofb(void);
/* The short CFB names stand for feedback of a full block: cfb64 for the ciphers with 8-byte blocks
   and cfb128 for AES. The 1-bit and 8-bit variants must be named in full. */
#define EVP_des_cfb EVP_des_cfb64
#define EVP_des_ede_cfb EVP_des_ede_cfb64
#define EVP_des_ede3_cfb EVP_des_ede3_cfb64
#define EVP_idea_cfb EVP_idea_cfb64
#define EVP_rc2_cfb EVP_rc2_cfb64
#define EVP_bf_cfb EVP_bf_cfb64
#define EVP_cast5_cfb EVP_cast5_cfb64
#define EVP_aes_128_cfb EVP_aes_128_cfb128
#define EVP_aes_192_cfb EVP_aes_192_cfb128
#define EVP_aes_256_cfb EVP_aes_256_cfb128

/* Error codes of the cipher layer. */
#define EVP_F_EVP_DECRYPTFINAL_EX 101
/* This section continues the function and reason numbering used by the digest section, so its
   values must stay distinct from the ones there. */
#define EVP_F_RC2_MAGIC_TO_METH 109
#define EVP_F_EVP_CIPHER_CTX_SET_KEY_LENGTH 122
#define EVP_F_EVP_CIPHERINIT_EX 123
#define EVP_F_EVP_CIPHER_CTX_CTRL 124
#define EVP_F_EVP_ENCRYPTFINAL_EX 127
#define EVP_F_AES_INIT_KEY 133
#define EVP_F_EVP_DECRYPTUPDATE 166
#define EVP_F_EVP_ENCRYPTUPDATE 167
#define EVP_F_EVP_CIPHER_CTX_NEW 170
#define EVP_R_BAD_DECRYPT 100
#define EVP_R_UNSUPPORTED_KEY_SIZE 108
#define EVP_R_WRONG_FINAL_BLOCK_LENGTH 109
#define EVP_R_INVALID_KEY_LENGTH 130
#define EVP_R_NO_CIPHER_SET 131
#define EVP_R_CTRL_NOT_IMPLEMENTED 132
#define EVP_R_CTRL_OPERATION_NOT_IMPLEMENTED 133
#define EVP_R_DATA_NOT_MULTIPLE_OF_BLOCK_LENGTH 138
#define EVP_R_AES_KEY_SETUP_FAILED 143
#define EVP_R_OUTPUT_WOULD_OVERFLOW 184
/* END ciphers */

/* BEGIN kdf-pbe-base64 */
/* Key generator of a password-based-encryption algorithm: keys ctx from the password and the
 * algorithm's parameters. */
typedef int EVP_PBE_KEYGEN(EVP_CIPHER_CTX *ctx, const char *pass, int passlen, ASN1_TYPE *param,
                           const EVP_CIPHER *cipher, const EVP_MD *md, int en_de);

/* key and iv are outputs without a capacity argument; their lengths come from the cipher in type.
   Buffers of EVP_MAX_KEY_LENGTH and EVP_MAX_IV_LENGTH bytes are large enough for any cipher within
   those limits. */
OV_API int EVP_BytesToKey(const EVP_CIPHER *type, const EVP_MD *md, const unsigned char *salt,
                          const unsigned char *data, int datal, int count, unsigned char *key,
                          unsigned char *iv);
/* Has exactly the EVP_PBE_KEYGEN signature, as does PKCS5_v2_PBE_keyivgen, so either can be passed
   to EVP_PBE_alg_add. Keep the three parameter lists in step. */
OV_API int PKCS5_PBE_keyivgen(EVP_CIPHER_CTX *ctx, const char *pass, int passlen, ASN1_TYPE *param,
                              const EVP_CIPHER *cipher, const EVP_MD *md, int en_de);
OV_API int PKCS5_v2_PBE_keyivgen(EVP_CIPHER_CTX *ctx, const char *pass, int passlen,
                                 ASN1_TYPE *param, const EVP_CIPHER *cipher, const EVP_MD *md,
                                 int en_de);
/* out must have room for keylen bytes. PBKDF2 builds them from 20-byte HMAC-SHA1 blocks: a 32-byte
   key takes two blocks, with 12 bytes used from the second. */
OV_API int PKCS5_PBKDF2_HMAC_SHA1(const char *pass, int passlen, const unsigned char *salt,
                                  int saltlen, int iter, int keylen, unsigned char *out);
OV_API void PKCS5_PBE_add(void);
/* Ties an algorithm NID to the cipher, digest and key generator that EVP_PBE_CipherInit needs when
   it is given the algorithm as an object. */
OV_API int EVP_PBE_alg_add(int nid, const EVP_CIPHER *cipher, const EVP_MD *md,
                           EVP_PBE_KEYGEN *keygen);
OV_API int EVP_PBE_CipherInit(ASN1_OBJECT *pbe_obj, const char *pass, int passlen,
                              ASN1_TYPE *param, EVP_CIPHER_CTX *ctx, int en_de);
OV_API void EVP_PBE_cleanup(void);

/* The process-wide password prompt (at most 79 characters). */
OV_API int EVP_set_pw_prompt(const char *prompt);
OV_API char *EVP_get_pw_prompt(void);
OV_API int EVP_read_pw_string(char *buf, int length, const char *prompt, int verify);

/* Streaming and block base64. */
struct evp_Encode_Ctx_st {
  int num;    /* bytes buffered in enc_data */
  /* 48 raw bytes become 48 / 3 * 4 = 64 characters, the usual base64 line. As 48 is a multiple of
     3, a full line needs no padding. */
  int length; /* bytes per encoded line (48); when decoding, the previous line's length */
  unsigned char enc_data[80];
  int line_num;  /* characters seen on the current decoded line */
  int expect_nl; /* a newline is expected after a full line */
};
/* An upper bound for the output buffer, not the exact length. For 100 bytes it gives 34 * 4 = 136
   characters of data, 3 * 2 = 6 for line ends and 80 spare, 222 in all. */
#define EVP_ENCODE_LENGTH(l) (((l + 2) / 3 * 4) + (l / 48 + 1) * 2 + 80)
/* Rounds the input up to whole groups of four characters: 65 characters count as 17 groups, giving
   51 bytes plus 80 spare, or 131. */
#define EVP_DECODE_LENGTH(l) ((l + 3) / 4 * 3 + 80)

OV_API void EVP_EncodeInit(EVP_ENCODE_STATE *ctx);
/* Input that does not fill a line waits in the context, so a call may produce nothing;
   EVP_EncodeFinal has to follow to write the rest. */
OV_API void EVP_EncodeUpdate(EVP_ENCODE_STATE *ctx, unsigned char *out, int *outl,
                             const unsigned char *in, int inl);
OV_API void EVP_EncodeFinal(EVP_ENCODE_STATE *ctx, unsigned char *out, int *outl);
/* Takes no context, so nothing carries over between calls. When data is encoded in pieces, each
   piece but the last should be a multiple of 3 bytes, or padding appears in the middle of the
   text. */
OV_API int EVP_EncodeBlock(unsigned char *t, const unsigned char *f, int n);
OV_API void EVP_DecodeInit(EVP_ENCODE_STATE *ctx);
/* 1 more data expected, 0 end of data, -1 error. */
OV_API int EVP_DecodeUpdate(EVP_ENCODE_STATE *ctx, unsigned char *out, int *outl,
                            const unsigned char *in, int inl);
OV_API int EVP_DecodeFinal(EVP_ENCODE_STATE *ctx, unsigned char *out, int *outl);
OV_API int EVP_DecodeBlock(unsigned char *t, const unsigned char *f, int n);

/* Error codes of key derivation and password-based encryption. */
#define EVP_F_EVP_PBE_ALG_ADD 115
#define EVP_F_EVP_PBE_CIPHERINIT 116
#define EVP_F_PKCS5_PBE_KEYIVGEN 117
#define EVP_F_PKCS5_V2_PBE_KEYIVGEN 118
#define EVP_F_EVP_BYTESTOKEY 140
#define EVP_R_UNSUPPORTED_CIPHER 107
#define EVP_R_DECODE_ERROR 114
#define EVP_R_KEYGEN_FAILURE 120
#define EVP_R_UNKNOWN_PBE_ALGORITHM 121
#define EVP_R_CIPHER_PARAMETER_ERROR 122
#define EVP_R_UNSUPPORTED_KEYLENGTH 123
#define EVP_R_UNSUPPORTED_KEY_DERIVATION_FUNCTION 124
#define EVP_R_UNSUPPORTED_PRF 125
#define EVP_R_UNSUPPORTED_SALT_TYPE 126
#define EVP_R_INVALID_IV_LENGTH 144
/* END kdf-pbe-base64 */

/* BEGIN pem */
/* The cipher and IV of an encrypted PEM body; a null cipher means not encrypted. */
typedef struct evp_cipher_info_st {
  const EVP_CIPHER *cipher;
  /* As large as the IV arrays in the cipher context, so it holds the IV of any cipher that a
     context can hold. */
  unsigned char iv[EVP_MAX_IV_LENGTH];
} EVP_CIPHER_INFO;
/* END pem */

/* BEGIN pkey */
#define EVP_PKEY_NONE NID_undef
#define EVP_PKEY_RSA NID_rsaEncryption
/* Key types are plain NIDs, and one family can have several. The holder normalises them for its
   type field and keeps the given one in save_type. */
#define EVP_PKEY_RSA2 NID_rsa
#define EVP_PKEY_DSA NID_dsa
#define EVP_PKEY_DSA1 NID_dsa_2
#define EVP_PKEY_DSA2 NID_dsaWithSHA
#define EVP_PKEY_DSA3 NID_dsaWithSHA1
#define EVP_PKEY_DSA4 NID_dsaWithSHA1_2
#define EVP_PKEY_DH NID_dhKeyAgreement
#define EVP_PKEY_EC NID_X9_62_id_ecPublicKey

/* An RSA, DSA, DH or elliptic-curve key behind one algorithm-neutral, reference-counted handle. */
struct evp_pkey_st {
  /* Selects the valid member of the pkey union, so check it before reading one. */
  int type;      /* normalised key type (EVP_PKEY_RSA, EVP_PKEY_DSA, ...), 0 when empty */
  /* A key assigned as EVP_PKEY_DSA3 has EVP_PKEY_DSA in type and keeps EVP_PKEY_DSA3 here. */
  int save_type; /* the NID the key was assigned with */
  int references;
  union {
    /* Overlays the typed pointers, so that EVP_PKEY_assign, which takes a char *, can store a key
       without naming its structure. */
    char *ptr;
    struct rsa_st *rsa;
    struct dsa_st *dsa;
    struct dh_st *dh;
    struct ec_key_st *ec;
  } pkey;
  int save_parameters; /* DSA/EC public-key encodings carry the domain parameters */
  PTR_STACK *attributes; /* of X509_ATTRIBUTE (PKCS#8 attributes), may be null */
};

/* A PKCS#8 PrivateKeyInfo. broken records the layout it was read in or is to be written in. */
struct pkcs8_priv_key_info_st {
  /* Takes one of the PKCS8_ values defined below; PKCS8_OK is 0, so a zeroed field means the
     normal layout. */
  int broken;
  ASN1_INTEGER *version;
  X509_ALGOR *pkeyalg;
  ASN1_TYPE *pkey; /* normally an OCTET STRING */
  PTR_STACK *attributes; /* of X509_ATTRIBUTE */
};
#define PKCS8_OK 0
#define PKCS8_NO_OCTET 1
#define PKCS8_EMBEDDED_PARAM 2
#define PKCS8_NS_DB 3

/* These macros pair the type constant with a cast to char *. The cast hides the key's real type
   from the compiler, so passing another structure would compile and be stored under the wrong
   type. */
#define EVP_PKEY_assign_RSA(pkey, rsa) EVP_PKEY_assign((pkey), EVP_PKEY_RSA, (char *)(rsa))
#define EVP_PKEY_assign_DSA(pkey, dsa) EVP_PKEY_assign((pkey), EVP_PKEY_DSA, (char *)(dsa))
#define EVP_PKEY_assign_DH(pkey, dh) EVP_PKEY_assign((pkey), EVP_PKEY_DH, (char *)(dh))
#define EVP_PKEY_assign_EC_KEY(pkey, ec) EVP_PKEY_assign((pkey), EVP_PKEY_EC, (char *)(ec))

/* Signing and verification start as an ordinary digest. The key plays no part until EVP_SignFinal
   or EVP_VerifyFinal, so the init and update steps do not reveal an unsuitable key. */
#define EVP_SignInit_ex(a, b, c) EVP_DigestInit_ex((a), (b), (c))
#define EVP_SignInit(a, b) EVP_DigestInit((a), (b))
#define EVP_SignUpdate(a, b, c) EVP_DigestUpdate((a), (b), (c))
#define EVP_VerifyInit_ex(a, b, c) EVP_DigestInit_ex((a), (b), (c))
#define EVP_VerifyInit(a, b) EVP_DigestInit((a), (b))
#define EVP_VerifyUpdate(a, b, c) EVP_DigestUpdate((a), (b), (c))
/* Once an envelope is set up, its data passes through normal encryption and decryption, and the
   output size rules of those update calls apply here as well. */
#define EVP_SealUpdate(a, b, c, d, e) EVP_EncryptUpdate((a), (b), (c), (d), (e))
#define EVP_OpenUpdate(a, b, c, d, e) EVP_DecryptUpdate((a), (b), (c), (d), (e))

OV_API int EVP_PKEY_type(int type);
OV_API EVP_PKEY *EVP_PKEY_new(void);
OV_API void EVP_PKEY_free(EVP_PKEY *pkey);
OV_API int EVP_PKEY_assign(EVP_PKEY *pkey, int type, char *key);
/* By the usual naming convention, set1 and get1 take a reference of their own and the caller still
   frees its key, whereas EVP_PKEY_assign hands the caller's key over to the holder. */
OV_API int EVP_PKEY_set1_RSA(EVP_PKEY *pkey, struct rsa_st *key);
OV_API int EVP_PKEY_set1_DSA(EVP_PKEY *pkey, struct dsa_st *key);
OV_API int EVP_PKEY_set1_DH(EVP_PKEY *pkey, struct dh_st *key);
OV_API int EVP_PKEY_set1_EC_KEY(EVP_PKEY *pkey, struct ec_key_st *key);
OV_API struct rsa_st *EVP_PKEY_get1_RSA(EVP_PKEY *pkey);
OV_API struct dsa_st *EVP_PKEY_get1_DSA(EVP_PKEY *pkey);
OV_API struct dh_st *EVP_PKEY_get1_DH(EVP_PKEY *pkey);
OV_API struct ec_key_st *EVP_PKEY_get1_EC_KEY(EVP_PKEY *pkey);
OV_API int EVP_PKEY_bits(EVP_PKEY *pkey);
/* Gives the buffer size in bytes to provide for a signature, unlike EVP_PKEY_bits, which measures
   the key. A 1024-bit RSA key needs 128 bytes. */
OV_API int EVP_PKEY_size(EVP_PKEY *pkey);
OV_API int EVP_PKEY_save_parameters(EVP_PKEY *pkey, int mode);
OV_API int EVP_PKEY_missing_parameters(EVP_PKEY *pkey);
OV_API int EVP_PKEY_copy_parameters(EVP_PKEY *to, const EVP_PKEY *from);
OV_API int EVP_PKEY_cmp_parameters(const EVP_PKEY *a, const EVP_PKEY *b);
OV_API int EVP_PKEY_cmp(const EVP_PKEY *a, const EVP_PKEY *b);

/* siglen is an output and does not tell the function how large sigret is, so allocate
   EVP_PKEY_size(pkey) bytes beforehand. */
OV_API int EVP_SignFinal(EVP_MD_CTX *ctx, unsigned char *sigret, unsigned int *siglen,
                         EVP_PKEY *pkey);
OV_API int EVP_VerifyFinal(EVP_MD_CTX *ctx, const unsigned char *sigbuf, unsigned int siglen,
                           EVP_PKEY *pkey);
OV_API int EVP_PKEY_encrypt(unsigned char *ek, const unsigned char *key, int key_len,
                            EVP_PKEY *pubk);
OV_API int EVP_PKEY_decrypt(unsigned char *key, const unsigned char *ek, int ekl,
                            EVP_PKEY *priv);
/* ek, ekl and pubk are parallel arrays with npubk entries: one session key is encrypted separately
   for each recipient. Every ek[i] must point to a buffer of at least EVP_PKEY_size(pubk[i]) bytes,
   and iv is written by the call. */
OV_API int EVP_SealInit(EVP_CIPHER_CTX *ctx, const EVP_CIPHER *type, unsigned char **ek,
                        int *ekl, unsigned char *iv, EVP_PKEY **pubk, int npubk);
OV_API int EVP_SealFinal(EVP_CIPHER_CTX *ctx, unsigned char *out, int *outl);
/* The receiving side takes a single encrypted key, the one made for priv, along with the IV that
   EVP_SealInit produced; both are needed to recover the data. */
OV_API int EVP_OpenInit(EVP_CIPHER_CTX *ctx, const EVP_CIPHER *type, const unsigned char *ek,
                        int ekl, const unsigned char *iv, EVP_PKEY *priv);
OV_API int EVP_OpenFinal(EVP_CIPHER_CTX *ctx, unsigned char *out, int *outl);

OV_API int EVP_PKEY_get_attr_count(const EVP_PKEY *key);
/* The search starts after lastpos, so pass -1 at first and then the previous result to find
   further matches. */
OV_API int EVP_PKEY_get_attr_by_NID(const EVP_PKEY *key, int nid, int lastpos);
OV_API int EVP_PKEY_get_attr_by_OBJ(const EVP_PKEY *key, ASN1_OBJECT *obj, int lastpos);
OV_API X509_ATTRIBUTE *EVP_PKEY_get_attr(const EVP_PKEY *key, int loc);
/* The removed attribute is no longer owned by the key and passes to the caller, while
   EVP_PKEY_get_attr returns one that the key still owns. */
OV_API X509_ATTRIBUTE *EVP_PKEY_delete_attr(EVP_PKEY *key, int loc);
OV_API int EVP_PKEY_add1_attr(EVP_PKEY *key, X509_ATTRIBUTE *attr);
OV_API int EVP_PKEY_add1_attr_by_OBJ(EVP_PKEY *key, const ASN1_OBJECT *obj, int type,
                                     const unsigned char *bytes, int len);
OV_API int EVP_PKEY_add1_attr_by_NID(EVP_PKEY *key, int nid, int type,
                                     const unsigned char *bytes, int len);
OV_API int EVP_PKEY_add1_attr_by_txt(EVP_PKEY *key, const char *attrname, int type,
                                     const unsigned char *bytes, int len);

OV_API const ASN1_ITEM *PKCS8_PRIV_KEY_INFO_it(void);
OV_API PKCS8_PRIV_KEY_INFO *PKCS8_PRIV_KEY_INFO_new(void);
OV_API void PKCS8_PRIV_KEY_INFO_free(PKCS8_PRIV_KEY_INFO *a);
/* Follows the usual d2i convention: on success *in moves past the bytes that were read, so pass a
   copy if the start of the buffer is needed later. */
OV_API PKCS8_PRIV_KEY_INFO *d2i_PKCS8_PRIV_KEY_INFO(PKCS8_PRIV_KEY_INFO **a,
                                                    const unsigned char **in, long len);
/* By the i2d convention a null out returns just the length. Call once to size the buffer and again
   to fill it; the second call advances *out. */
OV_API int i2d_PKCS8_PRIV_KEY_INFO(PKCS8_PRIV_KEY_INFO *a, unsigned char **out);
OV_API EVP_PKEY *EVP_PKCS82PKEY(PKCS8_PRIV_KEY_INFO *p8);
OV_API PKCS8_PRIV_KEY_INFO *EVP_PKEY2PKCS8(EVP_PKEY *pkey);
OV_API PKCS8_PRIV_KEY_INFO *EVP_PKEY2PKCS8_broken(EVP_PKEY *pkey, int broken);
OV_API PKCS8_PRIV_KEY_INFO *PKCS8_set_broken(PKCS8_PRIV_KEY_INFO *p8, int broken);

/* The caller must already know the key type. EVP_PKEY values fit here because they are NIDs; when
   the type is unknown, d2i_AutoPrivateKey works it out from the encoding. */
OV_API EVP_PKEY *d2i_PrivateKey(int type, EVP_PKEY **a, const unsigned char **pp, long length);
OV_API EVP_PKEY *d2i_AutoPrivateKey(EVP_PKEY **a, const unsigned char **pp, long length);
OV_API EVP_PKEY *d2i_PublicKey(int type, EVP_PKEY **a, const unsigned char **pp, long length);
OV_API int i2d_PrivateKey(EVP_PKEY *a, unsigned char **pp);
OV_API int i2d_PublicKey(EVP_PKEY *a, unsigned char **pp);

/* Error codes of the key codecs (ASN.1 library). */
#define ASN1_F_D2I_PRIVATEKEY 410
/* The ASN1_ codes belong to the ASN.1 library's numbering, not to EVP's, so a new one must be
   checked against that library's other codes. */
#define ASN1_F_D2I_PUBLICKEY 411
#define ASN1_F_I2D_PRIVATEKEY 412
#define ASN1_F_I2D_PUBLICKEY 413
#define ASN1_F_D2I_AUTOPRIVATEKEY 414
#define ASN1_R_UNKNOWN_PUBLIC_KEY_TYPE 330
#define ASN1_R_UNSUPPORTED_PUBLIC_KEY_TYPE 331

/* Error codes of the key holder, signing, envelopes and PKCS#8 conversion. */
#define EVP_F_EVP_OPENINIT 102
/* The key section fills gaps in the EVP numbering left by the earlier sections, so consecutive
   numbers do not mean related functions. */
#define EVP_F_EVP_PKEY_COPY_PARAMETERS 103
#define EVP_F_EVP_PKEY_DECRYPT 104
#define EVP_F_EVP_PKEY_ENCRYPT 105
#define EVP_F_EVP_PKEY_NEW 106
#define EVP_F_EVP_SIGNFINAL 107
#define EVP_F_EVP_VERIFYFINAL 108
#define EVP_F_EVP_PKCS82PKEY 111
#define EVP_F_PKCS8_SET_BROKEN 112
#define EVP_F_EVP_PKEY2PKCS8_BROKEN 113
#define EVP_F_EVP_PKEY_GET1_DH 119
#define EVP_F_EVP_PKEY_GET1_DSA 120
#define EVP_F_EVP_PKEY_GET1_RSA 121
#define EVP_F_EVP_PKEY_GET1_EC_KEY 131
#define EVP_F_ECKEY_PKEY2PKCS8 132
#define EVP_F_DSA_PKEY2PKCS8 135
#define EVP_R_DIFFERENT_KEY_TYPES 101
#define EVP_R_MISSING_PARAMETERS 103
#define EVP_R_NO_SIGN_FUNCTION_CONFIGURED 104
#define EVP_R_NO_VERIFY_FUNCTION_CONFIGURED 105
#define EVP_R_PUBLIC_KEY_NOT_RSA 106
#define EVP_R_WRONG_PUBLIC_KEY_TYPE 110
#define EVP_R_ENCODE_ERROR 115
#define EVP_R_PKCS8_UNKNOWN_BROKEN_TYPE 117
#define EVP_R_UNSUPPORTED_PRIVATE_KEY_ALGORITHM 118
#define EVP_R_EXPECTING_AN_RSA_KEY 127
#define EVP_R_EXPECTING_A_DH_KEY 128
#define EVP_R_EXPECTING_A_DSA_KEY 129
#define EVP_R_EXPECTING_A_EC_KEY 142
/* The one EVP_R_ code below 100; the other reasons in this header start at 100. */
#define EVP_R_EC_LIB 16
/* END pkey */

#ifdef __cplusplus
}
#endif

#endif /* ORVANE_EVP_H */
