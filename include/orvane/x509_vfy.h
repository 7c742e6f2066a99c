/* include/orvane/x509_vfy.h: the certificate store (a cache of certificates and CRLs sorted by
 * name, and the lookup methods that fill it on demand) and chain verification: the
 * verification context, its parameters, the result codes and the flags. */
#ifndef ORVANE_X509_VFY_H
#define ORVANE_X509_VFY_H

#include <orvane/ovconf.h>
#include <orvane/types.h>
#include <orvane/crypto.h>
#include <orvane/x509.h>
#include <time.h>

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
typedef struct x509_store_ctx_st X509_STORE_CTX;
typedef struct X509_VERIFY_PARAM_st X509_VERIFY_PARAM;

/* Verification parameters: the name (for the table), the check time, inheritance flags,
 * verification flags, purpose and trust ids, the maximum depth and the acceptable policies (of
 * ASN1_OBJECT). */
struct X509_VERIFY_PARAM_st {
  char *name;
  time_t check_time;
  unsigned long inh_flags;
  unsigned long flags;
  int purpose;
  int trust;
  int depth;
  PTR_STACK *policies;
};

/* Inheritance flags. */
#define X509_VP_FLAG_DEFAULT 0x1     /* copy a source value when the destination has none */
#define X509_VP_FLAG_OVERWRITE 0x2   /* always copy */
#define X509_VP_FLAG_RESET_FLAGS 0x4 /* clear the destination's flags before adding the source's */
#define X509_VP_FLAG_LOCKED 0x8      /* inherit nothing */
#define X509_VP_FLAG_ONCE 0x10       /* clear the inheritance flags after one inheritance */

/* Verification flags. */
#define X509_V_FLAG_CB_ISSUER_CHECK 0x1      /* report failed issuer candidates (29 to 32, 39) */
#define X509_V_FLAG_USE_CHECK_TIME 0x2       /* the parameters' check time instead of now */
#define X509_V_FLAG_CRL_CHECK 0x4            /* check the target against a CRL */
#define X509_V_FLAG_CRL_CHECK_ALL 0x8        /* check every certificate against a CRL */
#define X509_V_FLAG_IGNORE_CRITICAL 0x10     /* do not fail on unhandled critical extensions */
#define X509_V_FLAG_X509_STRICT 0x20         /* only the exact CA and purpose result 1 passes */
#define X509_V_FLAG_ALLOW_PROXY_CERTS 0x40   /* accept proxy certificates */
#define X509_V_FLAG_POLICY_CHECK 0x80        /* run the policy check */
#define X509_V_FLAG_EXPLICIT_POLICY 0x100    /* require an explicit policy */
#define X509_V_FLAG_INHIBIT_ANY 0x200        /* inhibit anyPolicy */
#define X509_V_FLAG_INHIBIT_MAP 0x400        /* inhibit policy mapping */
#define X509_V_FLAG_NOTIFY_POLICY 0x800      /* callback with ok = 2 after a passed policy check */
#define X509_V_FLAG_POLICY_MASK                                                 \
  (X509_V_FLAG_POLICY_CHECK | X509_V_FLAG_EXPLICIT_POLICY | X509_V_FLAG_INHIBIT_ANY | \
   X509_V_FLAG_INHIBIT_MAP)

/* Verification result codes (X509_verify_cert_error_string gives their texts). */
#define X509_V_OK 0
#define X509_V_ERR_UNABLE_TO_GET_ISSUER_CERT 2
#define X509_V_ERR_UNABLE_TO_GET_CRL 3
#define X509_V_ERR_UNABLE_TO_DECRYPT_CERT_SIGNATURE 4
#define X509_V_ERR_UNABLE_TO_DECRYPT_CRL_SIGNATURE 5
#define X509_V_ERR_UNABLE_TO_DECODE_ISSUER_PUBLIC_KEY 6
#define X509_V_ERR_CERT_SIGNATURE_FAILURE 7
#define X509_V_ERR_CRL_SIGNATURE_FAILURE 8
#define X509_V_ERR_CERT_NOT_YET_VALID 9
#define X509_V_ERR_CERT_HAS_EXPIRED 10
#define X509_V_ERR_CRL_NOT_YET_VALID 11
#define X509_V_ERR_CRL_HAS_EXPIRED 12
#define X509_V_ERR_ERROR_IN_CERT_NOT_BEFORE_FIELD 13
#define X509_V_ERR_ERROR_IN_CERT_NOT_AFTER_FIELD 14
#define X509_V_ERR_ERROR_IN_CRL_LAST_UPDATE_FIELD 15
#define X509_V_ERR_ERROR_IN_CRL_NEXT_UPDATE_FIELD 16
#define X509_V_ERR_OUT_OF_MEM 17
#define X509_V_ERR_DEPTH_ZERO_SELF_SIGNED_CERT 18
#define X509_V_ERR_SELF_SIGNED_CERT_IN_CHAIN 19
#define X509_V_ERR_UNABLE_TO_GET_ISSUER_CERT_LOCALLY 20
#define X509_V_ERR_UNABLE_TO_VERIFY_LEAF_SIGNATURE 21
#define X509_V_ERR_CERT_CHAIN_TOO_LONG 22
#define X509_V_ERR_CERT_REVOKED 23
#define X509_V_ERR_INVALID_CA 24
#define X509_V_ERR_PATH_LENGTH_EXCEEDED 25
#define X509_V_ERR_INVALID_PURPOSE 26
#define X509_V_ERR_CERT_UNTRUSTED 27
#define X509_V_ERR_CERT_REJECTED 28
#define X509_V_ERR_SUBJECT_ISSUER_MISMATCH 29
#define X509_V_ERR_AKID_SKID_MISMATCH 30
#define X509_V_ERR_AKID_ISSUER_SERIAL_MISMATCH 31
#define X509_V_ERR_KEYUSAGE_NO_CERTSIGN 32
#define X509_V_ERR_UNABLE_TO_GET_CRL_ISSUER 33
#define X509_V_ERR_UNHANDLED_CRITICAL_EXTENSION 34
#define X509_V_ERR_KEYUSAGE_NO_CRL_SIGN 35
#define X509_V_ERR_UNHANDLED_CRITICAL_CRL_EXTENSION 36
#define X509_V_ERR_INVALID_NON_CA 37
#define X509_V_ERR_PROXY_PATH_LENGTH_EXCEEDED 38
#define X509_V_ERR_KEYUSAGE_NO_DIGITAL_SIGNATURE 39
#define X509_V_ERR_PROXY_CERTIFICATES_NOT_ALLOWED 40
#define X509_V_ERR_INVALID_EXTENSION 41
#define X509_V_ERR_INVALID_POLICY_EXTENSION 42
#define X509_V_ERR_NO_EXPLICIT_POLICY 43
#define X509_V_ERR_UNNESTED_RESOURCE 44
#define X509_V_ERR_APPLICATION_VERIFICATION 50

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

/* One verification run. The chain holds a reference to each certificate; last_untrusted counts
 * the certificates at its start that came from the target and the untrusted list. */
struct x509_store_ctx_st {
  X509_STORE *ctx;
  int current_method; /* the lookup to restart from after a retry */
  X509 *cert;
  PTR_STACK *untrusted; /* of X509; may be null */
  PTR_STACK *crls;      /* of X509_CRL; may be null */
  X509_VERIFY_PARAM *param;
  void *other_ctx; /* the trusted list of X509_STORE_CTX_trusted_stack */
  int (*verify)(X509_STORE_CTX *ctx);
  int (*verify_cb)(int ok, X509_STORE_CTX *ctx);
  int (*get_issuer)(X509 **issuer, X509_STORE_CTX *ctx, X509 *x);
  int (*check_issued)(X509_STORE_CTX *ctx, X509 *x, X509 *issuer);
  int (*check_revocation)(X509_STORE_CTX *ctx);
  int (*get_crl)(X509_STORE_CTX *ctx, X509_CRL **crl, X509 *x);
  int (*check_crl)(X509_STORE_CTX *ctx, X509_CRL *crl);
  int (*cert_crl)(X509_STORE_CTX *ctx, X509_CRL *crl, X509 *x);
  int (*check_policy)(X509_STORE_CTX *ctx);
  int (*cleanup)(X509_STORE_CTX *ctx);
  int valid;
  int last_untrusted;
  PTR_STACK *chain; /* of X509 */
  X509_POLICY_TREE *tree;
  int explicit_policy;
  int error;
  int error_depth;
  X509 *current_cert;
  X509 *current_issuer;
  X509_CRL *current_crl;
  CRYPTO_EX_SLOTS ex_data;
};

OV_API X509_STORE *X509_STORE_new(void);
OV_API void X509_STORE_free(X509_STORE *v);
OV_API X509_LOOKUP *X509_STORE_add_lookup(X509_STORE *v, X509_LOOKUP_METHOD *m);
OV_API int X509_STORE_add_cert(X509_STORE *ctx, X509 *x);
OV_API int X509_STORE_add_crl(X509_STORE *ctx, X509_CRL *x);
OV_API int X509_STORE_load_locations(X509_STORE *ctx, const char *file, const char *dir);
OV_API int X509_STORE_set_default_paths(X509_STORE *ctx);
OV_API int X509_STORE_get_by_subject(X509_STORE_CTX *vs, int type, X509_NAME *name,
                                     X509_OBJECT *ret);
OV_API int X509_STORE_CTX_get1_issuer(X509 **issuer, X509_STORE_CTX *ctx, X509 *x);
OV_API int X509_STORE_set_flags(X509_STORE *ctx, unsigned long flags);
OV_API int X509_STORE_set_depth(X509_STORE *ctx, int depth);
OV_API int X509_STORE_set_purpose(X509_STORE *ctx, int purpose);
OV_API int X509_STORE_set_trust(X509_STORE *ctx, int trust);
OV_API int X509_STORE_set1_param(X509_STORE *ctx, X509_VERIFY_PARAM *pm);
OV_API void X509_STORE_set_verify_cb(X509_STORE *ctx, int (*verify_cb)(int, X509_STORE_CTX *));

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

/* The verification context. */
OV_API X509_STORE_CTX *X509_STORE_CTX_new(void);
OV_API void X509_STORE_CTX_free(X509_STORE_CTX *ctx);
OV_API int X509_STORE_CTX_init(X509_STORE_CTX *ctx, X509_STORE *store, X509 *x509,
                               PTR_STACK *chain);
OV_API void X509_STORE_CTX_cleanup(X509_STORE_CTX *ctx);
OV_API void X509_STORE_CTX_trusted_stack(X509_STORE_CTX *ctx, PTR_STACK *sk);
OV_API void X509_STORE_CTX_set_cert(X509_STORE_CTX *c, X509 *x);
OV_API void X509_STORE_CTX_set_chain(X509_STORE_CTX *c, PTR_STACK *sk);
OV_API void X509_STORE_CTX_set0_crls(X509_STORE_CTX *c, PTR_STACK *sk);
OV_API int X509_STORE_CTX_set_purpose(X509_STORE_CTX *ctx, int purpose);
OV_API int X509_STORE_CTX_set_trust(X509_STORE_CTX *ctx, int trust);
OV_API int X509_STORE_CTX_purpose_inherit(X509_STORE_CTX *ctx, int def_purpose, int purpose,
                                          int trust);
OV_API void X509_STORE_CTX_set_flags(X509_STORE_CTX *ctx, unsigned long flags);
OV_API void X509_STORE_CTX_set_depth(X509_STORE_CTX *ctx, int depth);
OV_API void X509_STORE_CTX_set_time(X509_STORE_CTX *ctx, unsigned long flags, time_t t);
OV_API void X509_STORE_CTX_set_verify_cb(X509_STORE_CTX *ctx,
                                         int (*verify_cb)(int, X509_STORE_CTX *));
OV_API X509_VERIFY_PARAM *X509_STORE_CTX_get0_param(X509_STORE_CTX *ctx);
OV_API void X509_STORE_CTX_set0_param(X509_STORE_CTX *ctx, X509_VERIFY_PARAM *param);
OV_API int X509_STORE_CTX_set_default(X509_STORE_CTX *ctx, const char *name);
OV_API int X509_STORE_CTX_get_error(X509_STORE_CTX *ctx);
OV_API void X509_STORE_CTX_set_error(X509_STORE_CTX *ctx, int s);
OV_API int X509_STORE_CTX_get_error_depth(X509_STORE_CTX *ctx);
OV_API X509 *X509_STORE_CTX_get_current_cert(X509_STORE_CTX *ctx);
OV_API PTR_STACK *X509_STORE_CTX_get_chain(X509_STORE_CTX *ctx);
OV_API PTR_STACK *X509_STORE_CTX_get1_chain(X509_STORE_CTX *ctx);
OV_API X509_POLICY_TREE *X509_STORE_CTX_get0_policy_tree(X509_STORE_CTX *ctx);
OV_API int X509_STORE_CTX_get_explicit_policy(X509_STORE_CTX *ctx);
OV_API int X509_STORE_CTX_get_ex_new_index(long argl, void *argp, CRYPTO_EX_new *new_func,
                                           CRYPTO_EX_dup *dup_func, CRYPTO_EX_free *free_func);
OV_API int X509_STORE_CTX_set_ex_data(X509_STORE_CTX *ctx, int idx, void *data);
OV_API void *X509_STORE_CTX_get_ex_data(X509_STORE_CTX *ctx, int idx);

/* Verification. */
OV_API int X509_verify_cert(X509_STORE_CTX *ctx);
OV_API const char *X509_verify_cert_error_string(long n);
OV_API int X509_get_pubkey_parameters(struct evp_pkey_st *pkey, PTR_STACK *chain);

/* Time comparison and adjustment. */
OV_API int X509_cmp_time(ASN1_TIME *s, time_t *t);
OV_API int X509_cmp_current_time(ASN1_TIME *s);
OV_API ASN1_TIME *X509_time_adj(ASN1_TIME *s, long adj, time_t *t);
OV_API ASN1_TIME *X509_gmtime_adj(ASN1_TIME *s, long adj);

/* Parameter objects and the table of named parameter sets. */
OV_API X509_VERIFY_PARAM *X509_VERIFY_PARAM_new(void);
OV_API void X509_VERIFY_PARAM_free(X509_VERIFY_PARAM *param);
OV_API int X509_VERIFY_PARAM_inherit(X509_VERIFY_PARAM *to, const X509_VERIFY_PARAM *from);
OV_API int X509_VERIFY_PARAM_set1(X509_VERIFY_PARAM *to, const X509_VERIFY_PARAM *from);
OV_API int X509_VERIFY_PARAM_set1_name(X509_VERIFY_PARAM *param, const char *name);
OV_API int X509_VERIFY_PARAM_set_flags(X509_VERIFY_PARAM *param, unsigned long flags);
OV_API int X509_VERIFY_PARAM_clear_flags(X509_VERIFY_PARAM *param, unsigned long flags);
OV_API unsigned long X509_VERIFY_PARAM_get_flags(X509_VERIFY_PARAM *param);
OV_API int X509_VERIFY_PARAM_set_purpose(X509_VERIFY_PARAM *param, int purpose);
OV_API int X509_VERIFY_PARAM_set_trust(X509_VERIFY_PARAM *param, int trust);
OV_API void X509_VERIFY_PARAM_set_depth(X509_VERIFY_PARAM *param, int depth);
OV_API void X509_VERIFY_PARAM_set_time(X509_VERIFY_PARAM *param, time_t t);
OV_API int X509_VERIFY_PARAM_add0_policy(X509_VERIFY_PARAM *param, ASN1_OBJECT *policy);
OV_API int X509_VERIFY_PARAM_set1_policies(X509_VERIFY_PARAM *param, PTR_STACK *policies);
OV_API int X509_VERIFY_PARAM_get_depth(const X509_VERIFY_PARAM *param);
OV_API int X509_VERIFY_PARAM_add0_table(X509_VERIFY_PARAM *param);
OV_API const X509_VERIFY_PARAM *X509_VERIFY_PARAM_lookup(const char *name);
OV_API void X509_VERIFY_PARAM_table_cleanup(void);

#ifdef __cplusplus
}
#endif

#endif /* ORVANE_X509_VFY_H */
