/* include/orvane/err.h: the per-thread error queue, packed error codes and error strings.
 * A code packs an 8-bit library, a 12-bit function and a 12-bit reason; 0 means "no error". */
#ifndef ORVANE_ERR_H
#define ORVANE_ERR_H

#include <orvane/ovconf.h>
#include <orvane/types.h>
#include <stddef.h>
#include <stdint.h>
#include <stdio.h>

#ifdef __cplusplus
extern "C" {
#endif

/* Sizes the six parallel arrays of err_state_st, so a new value changes the layout for code
   compiled against this header. One slot stays unused because a completely full ring would have
   top == bottom and look empty. */
#define ERR_NUM_ERRORS 16
/* Has the same value as ERR_DATA_ALLOCATED, so the two must not share a word. The state keeps
   flags and data_flags as separate arrays for that reason. */
#define ERR_MARK_FLAG 0x01
#define ERR_DATA_ALLOCATED 0x01
/* A separate bit from ERR_DATA_ALLOCATED, so both can be set together as 0x03. */
#define ERR_DATA_STRING 0x02

/* One thread's ring of errors; empty when top == bottom, so at most 15 are held. */
struct err_state_st {
  unsigned long thread_id;
  /* The same index in each of the six arrays describes one error, so code that fills or clears a
     slot has to treat them together. */
  int flags[ERR_NUM_ERRORS];
  unsigned long codes[ERR_NUM_ERRORS];
  /* The matching data_flags entry tells how this string is held; the pointer alone cannot. */
  char *data[ERR_NUM_ERRORS];
  int data_flags[ERR_NUM_ERRORS];
  /* The macros below pass __FILE__, a string literal that lives as long as the program, so keeping
     the bare pointer is enough for them. */
  const char *files[ERR_NUM_ERRORS];
  int lines[ERR_NUM_ERRORS];
  /* Both indexes are slot numbers from 0 to 15 and must wrap to 0 after 15. */
  int top;
  int bottom;
};

/* A row of a string table; a table ends with a row whose code is 0. */
struct err_string_data_st {
  /* A row for code 0 cannot exist, since 0 ends the table. */
  unsigned long error;
  const char *string;
};

/* Library numbers. */
#define ERR_LIB_NONE 1
/* Library numbers must fit in 8 bits. They are not contiguous: 12, 17 to 19, 21 to 31 and 45 to
   127 have no name here. */
#define ERR_LIB_SYS 2
#define ERR_LIB_BN 3
#define ERR_LIB_RSA 4
#define ERR_LIB_DH 5
#define ERR_LIB_EVP 6
#define ERR_LIB_BUF 7
#define ERR_LIB_OBJ 8
#define ERR_LIB_PEM 9
#define ERR_LIB_DSA 10
#define ERR_LIB_X509 11
#define ERR_LIB_ASN1 13
#define ERR_LIB_CONF 14
#define ERR_LIB_CRYPTO 15
#define ERR_LIB_EC 16
#define ERR_LIB_SSL 20
#define ERR_LIB_BIO 32
#define ERR_LIB_PKCS7 33
#define ERR_LIB_X509V3 34
#define ERR_LIB_PKCS12 35
#define ERR_LIB_RAND 36
#define ERR_LIB_DSO 37
#define ERR_LIB_ENGINE 38
#define ERR_LIB_OCSP 39
#define ERR_LIB_UI 40
#define ERR_LIB_COMP 41
#define ERR_LIB_ECDSA 42
#define ERR_LIB_ECDH 43
#define ERR_LIB_STORE 44
/* Leaves 128 to 255 above the built-in numbers. ERR_PACK masks with 0xff, so library 256 would be
   packed as 0. */
#define ERR_LIB_USER 128

/* Packing and unpacking. */
#define ERR_PACK(l, f, r) \
  ((((unsigned long)(l) & 0xffL) << 24L) | (((unsigned long)(f) & 0xfffL) << 12L) | \
   (((unsigned long)(r) & 0xfffL)))
/* ERR_PACK(6, 110, 139) gives 0x0606E08B, and this shift brings back 6. Working in unsigned long
   keeps libraries from 128 up, which set bit 31, from turning negative, and the mask drops higher
   bits where long has 64. */
#define ERR_GET_LIB(l) (int)((((unsigned long)(l)) >> 24L) & 0xffL)
/* With 0x0606E08B the shift leaves 0x606E and the mask strips the library digits, leaving 0x06E,
   which is 110. */
#define ERR_GET_FUNC(l) (int)((((unsigned long)(l)) >> 12L) & 0xfffL)
/* The reason sits in the lowest bits and needs no shift: 0x0606E08B gives 0x08B, or 139. A reason
   above 4095 does not survive packing. */
#define ERR_GET_REASON(l) (int)((l) & 0xfffL)
/* Yields 64 or 0, not 1 or 0, so test it for nonzero. ERR_R_FATAL is defined further down, which
   works because macros expand where they are used. */
#define ERR_FATAL_ERROR(l) (int)((l) & ERR_R_FATAL)

/* The per-library macros all go through this one, so a change to how file and line are passed is
   made here once. */
#define ERR_PUT_error(a, b, c, d, e) ERR_put_error(a, b, c, d, e)
/* These must stay macros: __FILE__ and __LINE__ then expand at the place that reports the error,
   while a function would record its own position. */
#define SYSerr(f, r) ERR_PUT_error(ERR_LIB_SYS, (f), (r), __FILE__, __LINE__)
#define BNerr(f, r) ERR_PUT_error(ERR_LIB_BN, (f), (r), __FILE__, __LINE__)
#define RSAerr(f, r) ERR_PUT_error(ERR_LIB_RSA, (f), (r), __FILE__, __LINE__)
#define DHerr(f, r) ERR_PUT_error(ERR_LIB_DH, (f), (r), __FILE__, __LINE__)
#define EVPerr(f, r) ERR_PUT_error(ERR_LIB_EVP, (f), (r), __FILE__, __LINE__)
#define BUFerr(f, r) ERR_PUT_error(ERR_LIB_BUF, (f), (r), __FILE__, __LINE__)
#define OBJerr(f, r) ERR_PUT_error(ERR_LIB_OBJ, (f), (r), __FILE__, __LINE__)
#define PEMerr(f, r) ERR_PUT_error(ERR_LIB_PEM, (f), (r), __FILE__, __LINE__)
#define DSAerr(f, r) ERR_PUT_error(ERR_LIB_DSA, (f), (r), __FILE__, __LINE__)
#define X509err(f, r) ERR_PUT_error(ERR_LIB_X509, (f), (r), __FILE__, __LINE__)
#define ASN1err(f, r) ERR_PUT_error(ERR_LIB_ASN1, (f), (r), __FILE__, __LINE__)
#define CONFerr(f, r) ERR_PUT_error(ERR_LIB_CONF, (f), (r), __FILE__, __LINE__)
#define CRYPTOerr(f, r) ERR_PUT_error(ERR_LIB_CRYPTO, (f), (r), __FILE__, __LINE__)
#define ECerr(f, r) ERR_PUT_error(ERR_LIB_EC, (f), (r), __FILE__, __LINE__)
#define SSLerr(f, r) ERR_PUT_error(ERR_LIB_SSL, (f), (r), __FILE__, __LINE__)
#define BIOerr(f, r) ERR_PUT_error(ERR_LIB_BIO, (f), (r), __FILE__, __LINE__)
#define PKCS7err(f, r) ERR_PUT_error(ERR_LIB_PKCS7, (f), (r), __FILE__, __LINE__)
#define X509V3err(f, r) ERR_PUT_error(ERR_LIB_X509V3, (f), (r), __FILE__, __LINE__)
#define PKCS12err(f, r) ERR_PUT_error(ERR_LIB_PKCS12, (f), (r), __FILE__, __LINE__)
#define RANDerr(f, r) ERR_PUT_error(ERR_LIB_RAND, (f), (r), __FILE__, __LINE__)
#define DSOerr(f, r) ERR_PUT_error(ERR_LIB_DSO, (f), (r), __FILE__, __LINE__)
#define ENGINEerr(f, r) ERR_PUT_error(ERR_LIB_ENGINE, (f), (r), __FILE__, __LINE__)
#define OCSPerr(f, r) ERR_PUT_error(ERR_LIB_OCSP, (f), (r), __FILE__, __LINE__)
#define UIerr(f, r) ERR_PUT_error(ERR_LIB_UI, (f), (r), __FILE__, __LINE__)
#define COMPerr(f, r) ERR_PUT_error(ERR_LIB_COMP, (f), (r), __FILE__, __LINE__)
#define ECDSAerr(f, r) ERR_PUT_error(ERR_LIB_ECDSA, (f), (r), __FILE__, __LINE__)
#define ECDHerr(f, r) ERR_PUT_error(ERR_LIB_ECDH, (f), (r), __FILE__, __LINE__)
#define STOREerr(f, r) ERR_PUT_error(ERR_LIB_STORE, (f), (r), __FILE__, __LINE__)

/* Function numbers of the system library: the system call that failed. */
#define SYS_F_FOPEN 1
/* Function numbers share a 12-bit field, so they must stay below 4096. ERR_PACK(ERR_LIB_SYS,
   SYS_F_CONNECT, 13) is 0x0200200D. */
#define SYS_F_CONNECT 2
#define SYS_F_GETSERVBYNAME 3
#define SYS_F_SOCKET 4
#define SYS_F_IOCTLSOCKET 5
#define SYS_F_BIND 6
#define SYS_F_LISTEN 7
#define SYS_F_ACCEPT 8
#define SYS_F_WSASTARTUP 9
#define SYS_F_OPENDIR 10
#define SYS_F_FREAD 11

/* Library-independent reasons: "a call into library N failed" ... */
#define ERR_R_SYS_LIB ERR_LIB_SYS
/* Reusing the library number as the reason keeps these values between 2 and 39, below the general
   reasons that start at 58. */
#define ERR_R_BN_LIB ERR_LIB_BN
#define ERR_R_RSA_LIB ERR_LIB_RSA
#define ERR_R_DH_LIB ERR_LIB_DH
#define ERR_R_EVP_LIB ERR_LIB_EVP
#define ERR_R_BUF_LIB ERR_LIB_BUF
#define ERR_R_OBJ_LIB ERR_LIB_OBJ
#define ERR_R_PEM_LIB ERR_LIB_PEM
#define ERR_R_DSA_LIB ERR_LIB_DSA
#define ERR_R_X509_LIB ERR_LIB_X509
#define ERR_R_ASN1_LIB ERR_LIB_ASN1
#define ERR_R_CONF_LIB ERR_LIB_CONF
#define ERR_R_CRYPTO_LIB ERR_LIB_CRYPTO
#define ERR_R_EC_LIB ERR_LIB_EC
#define ERR_R_SSL_LIB ERR_LIB_SSL
#define ERR_R_BIO_LIB ERR_LIB_BIO
#define ERR_R_PKCS7_LIB ERR_LIB_PKCS7
#define ERR_R_X509V3_LIB ERR_LIB_X509V3
#define ERR_R_PKCS12_LIB ERR_LIB_PKCS12
#define ERR_R_RAND_LIB ERR_LIB_RAND
#define ERR_R_DSO_LIB ERR_LIB_DSO
#define ERR_R_ENGINE_LIB ERR_LIB_ENGINE
#define ERR_R_OCSP_LIB ERR_LIB_OCSP
/* ... and the general ones. */
#define ERR_R_NESTED_ASN1_ERROR 58
#define ERR_R_BAD_ASN1_OBJECT_HEADER 59
#define ERR_R_BAD_GET_ASN1_OBJECT_CALL 60
#define ERR_R_EXPECTING_AN_ASN1_SEQUENCE 61
#define ERR_R_ASN1_LENGTH_MISMATCH 62
#define ERR_R_MISSING_ASN1_EOS 63
/* A single bit rather than a plain reason. The general reasons before it end at 63 and so leave
   this bit clear. */
#define ERR_R_FATAL 64
/* Evaluates to 65, and the fatal reasons after it run on to 69. */
#define ERR_R_MALLOC_FAILURE (1 | ERR_R_FATAL)
#define ERR_R_SHOULD_NOT_HAVE_BEEN_CALLED (2 | ERR_R_FATAL)
#define ERR_R_PASSED_NULL_PARAMETER (3 | ERR_R_FATAL)
#define ERR_R_INTERNAL_ERROR (4 | ERR_R_FATAL)
#define ERR_R_DISABLED (5 | ERR_R_FATAL)

/* The replaceable implementation of the string table and the thread-state table. */
struct st_ERR_FNS {
  /* The pointers form one contract: the item functions must work on the same table that the
     matching get function hands out, so replace them as a set. */
  LHASH *(*cb_err_get)(int create);
  void (*cb_err_del)(void);
  ERR_STRING_ENTRY *(*cb_err_get_item)(const ERR_STRING_ENTRY *entry);
  ERR_STRING_ENTRY *(*cb_err_set_item)(ERR_STRING_ENTRY *entry);
  ERR_STRING_ENTRY *(*cb_err_del_item)(ERR_STRING_ENTRY *entry);
  LHASH *(*cb_thread_get)(int create);
  /* Takes the address of the caller's pointer so that it can change that variable; do not use the
     table after releasing it. */
  void (*cb_thread_release)(LHASH **table);
  ERR_THREAD_STATE *(*cb_thread_get_item)(const ERR_THREAD_STATE *state);
  ERR_THREAD_STATE *(*cb_thread_set_item)(ERR_THREAD_STATE *state);
  void (*cb_thread_del_item)(const ERR_THREAD_STATE *state);
  int (*cb_get_next_lib)(void);
};

/* The first three arguments follow the order of ERR_PACK. Nothing is returned, so a caller cannot
   learn whether recording worked. */
OV_API void ERR_put_error(int lib, int func, int reason, const char *file, int line);
OV_API void ERR_set_error_data(char *data, int flags);
/* num must equal the number of arguments that follow, because C variadic calls carry neither a
   count nor types. */
OV_API void ERR_add_error_data(int num, ...);

/* Since 0 means no error, a loop can drain the queue by calling this until it returns 0. The peek
   variants leave the entry in place. */
OV_API unsigned long ERR_get_error(void);
OV_API unsigned long ERR_get_error_line(const char **file, int *line);
/* The strings come back through const pointers and are borrowed from the queue, so the caller must
   not free them. */
OV_API unsigned long ERR_get_error_line_data(const char **file, int *line, const char **data,
                                             int *flags);
OV_API unsigned long ERR_peek_error(void);
OV_API unsigned long ERR_peek_error_line(const char **file, int *line);
OV_API unsigned long ERR_peek_error_line_data(const char **file, int *line, const char **data,
                                              int *flags);
OV_API unsigned long ERR_peek_last_error(void);
OV_API unsigned long ERR_peek_last_error_line(const char **file, int *line);
OV_API unsigned long ERR_peek_last_error_line_data(const char **file, int *line,
                                                   const char **data, int *flags);
OV_API void ERR_clear_error(void);
/* The state has no field for a mark position, so a mark is a flag on a stored entry and an empty
   queue has none to carry it. */
OV_API int ERR_set_mark(void);
OV_API int ERR_pop_to_mark(void);

OV_API ERR_THREAD_STATE *ERR_get_state(void);
/* The id corresponds to err_state_st.thread_id. A pointer obtained earlier from ERR_get_state for
   that thread must not be used afterwards. */
OV_API void ERR_remove_state(unsigned long thread_id);

/* Receives no buffer size, so the caller has to provide enough room; ERR_error_string_n takes the
   size. */
OV_API char *ERR_error_string(unsigned long e, char *buf);
OV_API void ERR_error_string_n(unsigned long e, char *buf, size_t len);
OV_API const char *ERR_lib_error_string(unsigned long e);
OV_API const char *ERR_func_error_string(unsigned long e);
OV_API const char *ERR_reason_error_string(unsigned long e);

/* The array is passed without a length, so it must end with the row whose code is 0 or reading
   would run past it. */
OV_API void ERR_load_strings(int lib, ERR_STRING_ENTRY *entries);
OV_API void ERR_unload_strings(int lib, ERR_STRING_ENTRY *entries);
OV_API void ERR_free_strings(void);
OV_API void ERR_load_ERR_strings(void);
OV_API void ERR_load_crypto_strings(void);
/* A number from here must fit in 8 bits to survive ERR_PACK. */
OV_API int ERR_get_next_error_library(void);

/* This is a function type, not a pointer type, which is why the parameter below is written with a
   star. */
typedef int ERR_print_errors_cb_fn(const char *str, size_t len, void *u);
OV_API void ERR_print_errors(struct bio_st *bp);
OV_API void ERR_print_errors_fp(FILE *fp);
OV_API void ERR_print_errors_cb(ERR_print_errors_cb_fn *cb, void *u);

OV_API LHASH *ERR_get_string_table(void);
OV_API LHASH *ERR_get_err_state_table(void);
/* Pairs with ERR_get_err_state_table: pass the address of the variable that holds its result. */
OV_API void ERR_release_err_state_table(LHASH **hash);
OV_API const ERR_IMPLEMENTATION *ERR_get_implementation(void);
OV_API int ERR_set_implementation(const ERR_IMPLEMENTATION *fns);

#ifdef __cplusplus
}
#endif

#endif /* ORVANE_ERR_H */
