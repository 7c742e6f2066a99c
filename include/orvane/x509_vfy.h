/* include/orvane/x509_vfy.h: the certificate store: a cache of certificates and CRLs sorted by
 * name, and the lookup methods (a file loader and a hashed-directory loader) that fill it on
 * demand. */
#ifndef ORVANE_X509_VFY_H
#define ORVANE_X509_VFY_H

#include <orvane/ovconf.h>
#include <orvane/types.h>
#include <orvane/crypto.h>
#include <orvane/x509.h>

#ifdef __cplusplus
extern "C" {
#endif

/* Object types of the cache and results of the lookup calls. */
#define X509_LU_RETRY -1
#define X509_LU_FAIL 0
#define X509_LU_X509 1
#define X509_LU_CRL 2
#define X509_LU_PKEY 3

/* File types of the loaders. */
#define X509_FILETYPE_PEM 1
#define X509_FILETYPE_ASN1 2
#define X509_FILETYPE_DEFAULT 3

/* Lookup control commands. */
#define X509_L_FILE_LOAD 1
#define X509_L_ADD_DIR 2

/* One cached object: a certificate or a CRL, holding one reference to it. */
typedef struct x509_object_st {
  int type; /* X509_LU_X509, X509_LU_CRL, 0 for none */
  union {
    char *ptr;
    X509 *x509;
    X509_CRL *crl;
    struct evp_pkey_st *pkey;
  } data;
} X509_OBJECT;

typedef struct x509_lookup_st X509_LOOKUP;
typedef struct x509_store_st X509_STORE;
struct x509_store_ctx_st;
struct X509_VERIFY_PARAM_st;

/* A lookup method; every function may be null. */
typedef struct x509_lookup_method_st {
  const char *name;
  int (*new_item)(X509_LOOKUP *ctx);
  void (*free)(X509_LOOKUP *ctx);
  int (*init)(X509_LOOKUP *ctx);
  int (*shutdown)(X509_LOOKUP *ctx);
  int (*ctrl)(X509_LOOKUP *ctx, int cmd, const char *argc, long argl, char **ret);
  int (*get_by_subject)(X509_LOOKUP *ctx, int type, X509_NAME *name, X509_OBJECT *ret);
  int (*get_by_issuer_serial)(X509_LOOKUP *ctx, int type, X509_NAME *name,
                              ASN1_INTEGER *serial, X509_OBJECT *ret);
  int (*get_by_fingerprint)(X509_LOOKUP *ctx, int type, unsigned char *bytes, int len,
                            X509_OBJECT *ret);
  int (*get_by_alias)(X509_LOOKUP *ctx, int type, char *str, int len, X509_OBJECT *ret);
} X509_LOOKUP_METHOD;

struct x509_lookup_st {
  int init;
  int skip; /* set: the by_* calls answer 0 */
  X509_LOOKUP_METHOD *method;
  char *method_data;
  X509_STORE *store_ctx;
};

/* The store. objs is sorted by type, then by subject (certificates) or issuer (CRLs), and is
 * read and changed under CRYPTO_LOCK_X509_STORE. The verification parameters and functions
 * are null until verification sets them (null means the defaults). */
struct x509_store_st {
  int cache;
  PTR_STACK *objs;              /* of X509_OBJECT */
  PTR_STACK *get_cert_methods;  /* of X509_LOOKUP */
  struct X509_VERIFY_PARAM_st *param;
  int (*verify)(struct x509_store_ctx_st *ctx);
  int (*verify_cb)(int ok, struct x509_store_ctx_st *ctx);
  int (*get_issuer)(X509 **issuer, struct x509_store_ctx_st *ctx, X509 *x);
  int (*check_issued)(struct x509_store_ctx_st *ctx, X509 *x, X509 *issuer);
  int (*check_revocation)(struct x509_store_ctx_st *ctx);
  int (*get_crl)(struct x509_store_ctx_st *ctx, X509_CRL **crl, X509 *x);
  int (*check_crl)(struct x509_store_ctx_st *ctx, X509_CRL *crl);
  int (*cert_crl)(struct x509_store_ctx_st *ctx, X509_CRL *crl, X509 *x);
  int (*cleanup)(struct x509_store_ctx_st *ctx);
  CRYPTO_EX_SLOTS ex_data;
  int references;
};

OV_API X509_STORE *X509_STORE_new(void);
OV_API void X509_STORE_free(X509_STORE *v);
OV_API X509_LOOKUP *X509_STORE_add_lookup(X509_STORE *v, X509_LOOKUP_METHOD *m);
OV_API int X509_STORE_add_cert(X509_STORE *ctx, X509 *x);
OV_API int X509_STORE_add_crl(X509_STORE *ctx, X509_CRL *x);
OV_API int X509_STORE_load_locations(X509_STORE *ctx, const char *file, const char *dir);
OV_API int X509_STORE_set_default_paths(X509_STORE *ctx);

OV_API int X509_OBJECT_idx_by_subject(PTR_STACK *h, int type, X509_NAME *name);
OV_API X509_OBJECT *X509_OBJECT_retrieve_by_subject(PTR_STACK *h, int type, X509_NAME *name);
OV_API X509_OBJECT *X509_OBJECT_retrieve_match(PTR_STACK *h, X509_OBJECT *x);
OV_API void X509_OBJECT_up_ref_count(X509_OBJECT *a);
OV_API void X509_OBJECT_free_contents(X509_OBJECT *a);

OV_API X509_LOOKUP *X509_LOOKUP_new(X509_LOOKUP_METHOD *method);
OV_API void X509_LOOKUP_free(X509_LOOKUP *ctx);
OV_API int X509_LOOKUP_init(X509_LOOKUP *ctx);
OV_API int X509_LOOKUP_shutdown(X509_LOOKUP *ctx);
OV_API int X509_LOOKUP_ctrl(X509_LOOKUP *ctx, int cmd, const char *argc, long argl, char **ret);
OV_API int X509_LOOKUP_by_subject(X509_LOOKUP *ctx, int type, X509_NAME *name, X509_OBJECT *ret);
OV_API int X509_LOOKUP_by_issuer_serial(X509_LOOKUP *ctx, int type, X509_NAME *name,
                                        ASN1_INTEGER *serial, X509_OBJECT *ret);
OV_API int X509_LOOKUP_by_fingerprint(X509_LOOKUP *ctx, int type, unsigned char *bytes, int len,
                                      X509_OBJECT *ret);
OV_API int X509_LOOKUP_by_alias(X509_LOOKUP *ctx, int type, char *str, int len, X509_OBJECT *ret);

OV_API X509_LOOKUP_METHOD *X509_LOOKUP_file(void);
OV_API X509_LOOKUP_METHOD *X509_LOOKUP_hash_dir(void);
OV_API int X509_load_cert_file(X509_LOOKUP *ctx, const char *file, int type);
OV_API int X509_load_crl_file(X509_LOOKUP *ctx, const char *file, int type);
OV_API int X509_load_cert_crl_file(X509_LOOKUP *ctx, const char *file, int type);

#define X509_LOOKUP_load_file(x, name, type) \
  X509_LOOKUP_ctrl((x), X509_L_FILE_LOAD, (name), (long)(type), NULL)
#define X509_LOOKUP_add_dir(x, name, type) \
  X509_LOOKUP_ctrl((x), X509_L_ADD_DIR, (name), (long)(type), NULL)

/* Built-in locations and the environment variables that override them. */
OV_API const char *X509_get_default_private_dir(void);
OV_API const char *X509_get_default_cert_area(void);
OV_API const char *X509_get_default_cert_dir(void);
OV_API const char *X509_get_default_cert_file(void);
OV_API const char *X509_get_default_cert_dir_env(void);
OV_API const char *X509_get_default_cert_file_env(void);

#ifdef __cplusplus
}
#endif

#endif /* ORVANE_X509_VFY_H */
