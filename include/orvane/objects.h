/* include/orvane/objects.h: the object-identifier database, the name registry and binary search. */
#ifndef ORVANE_OBJECTS_H
#define ORVANE_OBJECTS_H

#include <orvane/ovconf.h>
#include <orvane/types.h>
#include <stddef.h>

#ifdef __cplusplus
extern "C" {
#endif

/* BEGIN bsearch */
#define OBJ_BSEARCH_VALUE_ON_NOMATCH 0x01
#define OBJ_BSEARCH_NEAREST_ON_MISS OBJ_BSEARCH_VALUE_ON_NOMATCH
#define OBJ_BSEARCH_FIRST_OF_EQUALS 0x02
typedef int OBJ_bsearch_cmp_fn(const void *key, const void *element);
/* Binary search over num sorted elements of size bytes; the matching element, or null. */
OV_API const char *OBJ_bsearch(const char *key, const char *base, int num, int size,
                               OBJ_bsearch_cmp_fn *cmp);
OV_API const char *OBJ_bsearch_ex(const char *key, const char *base, int num, int size,
                                  OBJ_bsearch_cmp_fn *cmp, int flags);
/* END bsearch */

/* BEGIN database */
#include <orvane/obj_mac.h>

/*
 * Threads. The object database and the name registry take no lock. Everything that changes
 * them (OBJ_create, OBJ_add_object, OBJ_create_objects, OBJ_NAME_add, OBJ_NAME_remove,
 * OBJ_NAME_new_index, the cleanup functions, and the registering calls built on them such as
 * EVP_add_digest, EVP_add_cipher, ORVANE_add_all_algorithms_noconf, SSL_library_init and
 * configuration modules that create objects) must run, and return, before other threads use
 * the library, and never alongside any other call of this header. Once they have returned,
 * every lookup (OBJ_nid2obj, OBJ_sn2nid, OBJ_txt2obj, OBJ_obj2txt, OBJ_NAME_get,
 * EVP_get_digestbyname and the like) may run on many threads at once: lookups never add,
 * register or create tables themselves. Lookups on the built-in table alone are safe at any
 * time.
 */

/* Types of the name registry: 1 digests, 2 ciphers; OBJ_NAME_new_index hands out 5 and up. */
#define OBJ_NAME_TYPE_UNDEF 0x00
#define OBJ_NAME_TYPE_MD_METH 0x01
#define OBJ_NAME_TYPE_CIPHER_METH 0x02
#define OBJ_NAME_TYPE_PKEY_METH 0x03
#define OBJ_NAME_TYPE_COMP_METH 0x04
#define OBJ_NAME_TYPE_NUM 0x05
/* Or'ed into a type: the record is an alias whose data is the name it stands for. */
#define OBJ_NAME_ALIAS 0x8000
#define OBJ_NAME_ALIAS_BIT OBJ_NAME_ALIAS

/* A record of the name registry. */
struct obj_name_st {
  int type;
  int alias;
  const char *name;
  const char *data;
};

typedef unsigned long OBJ_NAME_hash_fn(const char *name);
typedef int OBJ_NAME_cmp_fn(const char *a, const char *b);
typedef void OBJ_NAME_free_fn(const char *name, int type, const char *data);
typedef void OBJ_NAME_do_all_fn(const OBJ_NAME *rec, void *arg);

OV_API int OBJ_NAME_init(void);
OV_API int OBJ_NAME_new_index(OBJ_NAME_hash_fn *hash_func, OBJ_NAME_cmp_fn *cmp_func,
                              OBJ_NAME_free_fn *free_func);
OV_API const char *OBJ_NAME_get(const char *name, int type);
OV_API int OBJ_NAME_add(const char *name, int type, const char *data);
OV_API int OBJ_NAME_remove(const char *name, int type);
OV_API void OBJ_NAME_cleanup(int type); /* type < 0: everything, and the registry itself */
OV_API void OBJ_NAME_do_all(int type, OBJ_NAME_do_all_fn *fn, void *arg);
OV_API void OBJ_NAME_do_all_sorted(int type, OBJ_NAME_do_all_fn *fn, void *arg);

/* The object database. Lookups return shared objects that callers must not change. */
OV_API ASN1_OBJECT *OBJ_dup(const ASN1_OBJECT *o);
OV_API ASN1_OBJECT *OBJ_nid2obj(int n);
OV_API const char *OBJ_nid2ln(int n);
OV_API const char *OBJ_nid2sn(int n);
OV_API int OBJ_obj2nid(const ASN1_OBJECT *o);
OV_API ASN1_OBJECT *OBJ_txt2obj(const char *s, int no_name);
OV_API int OBJ_obj2txt(char *buf, int buf_len, const ASN1_OBJECT *a, int no_name);
OV_API int OBJ_txt2nid(const char *s);
OV_API int OBJ_ln2nid(const char *s);
OV_API int OBJ_sn2nid(const char *s);
OV_API int OBJ_cmp(const ASN1_OBJECT *a, const ASN1_OBJECT *b);
OV_API int OBJ_new_nid(int num);
OV_API int OBJ_add_object(const ASN1_OBJECT *obj);
OV_API int OBJ_create(const char *oid, const char *sn, const char *ln);
OV_API int OBJ_create_objects(BIO *in);
OV_API void OBJ_cleanup(void);

OV_API void ERR_load_OBJ_strings(void);

/* Function codes. */
#define OBJ_F_OBJ_CREATE 100
#define OBJ_F_OBJ_DUP 101
#define OBJ_F_OBJ_NID2LN 102
#define OBJ_F_OBJ_NID2OBJ 103
#define OBJ_F_OBJ_NID2SN 104
#define OBJ_F_OBJ_ADD_OBJECT 105
#define OBJ_F_OBJ_NAME_NEW_INDEX 106
#define OBJ_F_OBJ_OBJ2TXT 107
#define OBJ_F_OBJ_TXT2OBJ 108

/* Reason codes. */
#define OBJ_R_MALLOC_FAILURE 100
#define OBJ_R_UNKNOWN_NID 101
#define OBJ_R_ARC_TOO_LARGE 102
/* END database */

#ifdef __cplusplus
}
#endif

#endif /* ORVANE_OBJECTS_H */
