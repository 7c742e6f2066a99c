/* include/orvane/crypto.h: memory, locks, thread identity, version, application data. */
#ifndef ORVANE_CRYPTO_H
#define ORVANE_CRYPTO_H

#include <orvane/ovconf.h>
#include <orvane/types.h>
#include <stddef.h>
#include <stdint.h>
#include <stdio.h>

#ifdef __cplusplus
extern "C" {
#endif

/* BEGIN runtime */
/* Version. */
#define ORVANE_VERSION_NUMBER 0x00908070L
#define ORVANE_VERSION_TEXT "Orvane 0.9.8f 11 Oct 2007"
/* Selectors for the type argument of Zornith_version. The values are not contiguous: 1 has no name
   here, so don't loop over them as a range. */
#define ZORNITH_VERSION 0
#define ZORNITH_CFLAGS 2
#define ZORNITH_BUILT_ON 3
#define ZORNITH_PLATFORM 4
#define ZORNITH_DIR 5
OV_API unsigned long Zornith(void);
OV_API const char *Zornith_version(int type);

/* Lock modes and the static lock numbers. */
#define CRYPTO_LOCK 1
/* Modes are bits, and a call combines one of LOCK or UNLOCK with one of READ or WRITE.
   CRYPTO_w_lock passes 1 | 8 = 9 and its unlock 2 | 8 = 10; the read pair passes 5 and 6. */
#define CRYPTO_UNLOCK 2
#define CRYPTO_READ 4
#define CRYPTO_WRITE 8

/* Static lock numbers start at 1; 0 is left without a name. They are plain indexes, not bits, so
   two of them can't be combined in one call. */
#define CRYPTO_LOCK_ERR 1
#define CRYPTO_LOCK_EX_DATA 2
#define CRYPTO_LOCK_X509 3
#define CRYPTO_LOCK_X509_INFO 4
#define CRYPTO_LOCK_X509_PKEY 5
#define CRYPTO_LOCK_X509_CRL 6
#define CRYPTO_LOCK_X509_REQ 7
#define CRYPTO_LOCK_DSA 8
#define CRYPTO_LOCK_RSA 9
#define CRYPTO_LOCK_EVP_PKEY 10
#define CRYPTO_LOCK_X509_STORE 11
#define CRYPTO_LOCK_SSL_CTX 12
#define CRYPTO_LOCK_SSL_CERT 13
#define CRYPTO_LOCK_SSL_SESSION 14
#define CRYPTO_LOCK_SSL_SESS_CERT 15
#define CRYPTO_LOCK_SSL 16
#define CRYPTO_LOCK_SSL_METHOD 17
#define CRYPTO_LOCK_RAND 18
#define CRYPTO_LOCK_RAND2 19
#define CRYPTO_LOCK_DEBUG_MALLOC 20
#define CRYPTO_LOCK_BIO 21
#define CRYPTO_LOCK_GETHOSTBYNAME 22
#define CRYPTO_LOCK_GETSERVBYNAME 23
#define CRYPTO_LOCK_READDIR 24
#define CRYPTO_LOCK_RSA_BLINDING 25
#define CRYPTO_LOCK_DH 26
#define CRYPTO_LOCK_DEBUG_MALLOC2 27
#define CRYPTO_LOCK_DSO 28
#define CRYPTO_LOCK_DYNLOCK 29
#define CRYPTO_LOCK_ENGINE 30
#define CRYPTO_LOCK_UI 31
#define CRYPTO_LOCK_ECDSA 32
#define CRYPTO_LOCK_EC 33
#define CRYPTO_LOCK_ECDH 34
#define CRYPTO_LOCK_BN 35
#define CRYPTO_LOCK_EC_PRE_COMP 36
#define CRYPTO_LOCK_STORE 37
#define CRYPTO_LOCK_COMP 38
/* One more than the highest number above (38), so an application array of this many locks can be
   indexed directly by lock number. Adding a static lock means raising this value too, or the new
   number would fall outside such an array. */
#define CRYPTO_NUM_LOCKS 39

/* These four are macros so that __FILE__ and __LINE__ expand where the lock is taken, which gives
   the locking callback the caller's position. A release has to name the same lock and the same
   read or write kind as the matching acquire. */
#define CRYPTO_w_lock(type) CRYPTO_lock(CRYPTO_LOCK | CRYPTO_WRITE, (type), __FILE__, __LINE__)
#define CRYPTO_w_unlock(type) CRYPTO_lock(CRYPTO_UNLOCK | CRYPTO_WRITE, (type), __FILE__, __LINE__)
#define CRYPTO_r_lock(type) CRYPTO_lock(CRYPTO_LOCK | CRYPTO_READ, (type), __FILE__, __LINE__)
#define CRYPTO_r_unlock(type) CRYPTO_lock(CRYPTO_UNLOCK | CRYPTO_READ, (type), __FILE__, __LINE__)
/* Adds amount to the int at addr under the named lock; a negative amount counts down. Reference
   counts shared between threads need this instead of a plain ++ or --. */
#define CRYPTO_add(addr, amount, type) CRYPTO_add_lock((addr), (amount), (type), __FILE__, __LINE__)

/* Error codes of the common routines (library 15). */
#define CRYPTO_F_CRYPTO_GET_NEW_LOCKID 101
#define CRYPTO_F_CRYPTO_SET_EX_DATA 102
#define CRYPTO_F_CRYPTO_GET_NEW_DYNLOCKID 103
#define CRYPTO_F_DEF_ADD_INDEX 104
#define CRYPTO_F_DEF_GET_CLASS 105
#define CRYPTO_F_INT_DUP_EX_DATA 106
#define CRYPTO_F_INT_FREE_EX_DATA 107
#define CRYPTO_F_INT_NEW_EX_DATA 108
#define CRYPTO_R_NO_DYNLOCK_CREATE_CALLBACK 100
OV_API void ERR_load_CRYPTO_strings(void);

/* Locking and thread identity through application callbacks. */
typedef void CRYPTO_locking_cb(int mode, int type, const char *file, int line);
/* Takes the same arguments as CRYPTO_add_lock, so a replacement can do the addition itself, for
   instance with an atomic instruction. These typedefs name function types, not pointers, which is
   why the setters below take CRYPTO_add_lock_cb * and the like. */
typedef int CRYPTO_add_lock_cb(int *num, int mount, int type, const char *file, int line);
typedef unsigned long CRYPTO_id_cb(void);
/* struct CRYPTO_dynlock_value has no definition in this header, so code here can only pass its
   address around. The application that supplies the create, lock and destroy callbacks decides
   what it contains, and the three must agree on that. */
typedef struct CRYPTO_dynlock_value *CRYPTO_dynlock_create_cb(const char *file, int line);
typedef void CRYPTO_dynlock_lock_cb(int mode, struct CRYPTO_dynlock_value *l, const char *file,
                                    int line);
typedef void CRYPTO_dynlock_destroy_cb(struct CRYPTO_dynlock_value *l, const char *file, int line);

OV_API void CRYPTO_lock(int mode, int type, const char *file, int line);
OV_API int CRYPTO_add_lock(int *pointer, int amount, int type, const char *file, int line);
OV_API int CRYPTO_num_locks(void);
OV_API int CRYPTO_get_new_lockid(char *name);
OV_API const char *CRYPTO_get_lock_name(int type);
OV_API void CRYPTO_set_locking_callback(CRYPTO_locking_cb *func);
OV_API CRYPTO_locking_cb *CRYPTO_get_locking_callback(void);
OV_API void CRYPTO_set_add_lock_callback(CRYPTO_add_lock_cb *func);
OV_API CRYPTO_add_lock_cb *CRYPTO_get_add_lock_callback(void);
OV_API void CRYPTO_set_id_callback(CRYPTO_id_cb *func);
OV_API CRYPTO_id_cb *CRYPTO_get_id_callback(void);
OV_API unsigned long CRYPTO_thread_id(void);
/* Yields an int id for a lock made at run time; CRYPTO_destroy_dynlockid takes that id back, and
   CRYPTO_get_dynlock_value maps it to the application's lock object. */
OV_API int CRYPTO_get_new_dynlockid(void);
OV_API void CRYPTO_destroy_dynlockid(int i);
OV_API struct CRYPTO_dynlock_value *CRYPTO_get_dynlock_value(int i);
OV_API void CRYPTO_set_dynlock_create_callback(CRYPTO_dynlock_create_cb *func);
OV_API void CRYPTO_set_dynlock_lock_callback(CRYPTO_dynlock_lock_cb *func);
OV_API void CRYPTO_set_dynlock_destroy_callback(CRYPTO_dynlock_destroy_cb *func);
OV_API CRYPTO_dynlock_create_cb *CRYPTO_get_dynlock_create_callback(void);
OV_API CRYPTO_dynlock_lock_cb *CRYPTO_get_dynlock_lock_callback(void);
OV_API CRYPTO_dynlock_destroy_cb *CRYPTO_get_dynlock_destroy_callback(void);

/* Memory through replaceable hooks. Sizes are int; file and line name the caller. */
typedef void *CRYPTO_malloc_fn(size_t size);
typedef void *CRYPTO_realloc_fn(void *p, size_t size);
typedef void CRYPTO_free_fn(void *p);
/* The _ex forms also receive the file and line of the caller; the plain forms have no parameter
   for them, so a hook that logs call sites has to be an _ex one. */
typedef void *CRYPTO_malloc_ex_fn(size_t size, const char *file, int line);
typedef void *CRYPTO_realloc_ex_fn(void *p, size_t size, const char *file, int line);
typedef void CRYPTO_malloc_debug_fn(void *addr, int num, const char *file, int line, int before_p);
typedef void CRYPTO_realloc_debug_fn(void *addr1, void *addr2, int num, const char *file, int line,
                                     int before_p);
typedef void CRYPTO_free_debug_fn(void *addr, int before_p);
typedef void CRYPTO_set_debug_options_fn(long options);
typedef long CRYPTO_get_debug_options_fn(void);

OV_API void *CRYPTO_malloc(int size, const char *file, int line);
OV_API void *CRYPTO_realloc(void *p, int size, const char *file, int line);
/* The old size comes before the new one. Both are int, so swapping them compiles without
   complaint. The caller must remember the old size, since a bare pointer doesn't carry it. */
OV_API void *CRYPTO_realloc_clean(void *p, int old_size, int size, const char *file, int line);
OV_API void *CRYPTO_remalloc(void *p, int size, const char *file, int line);
OV_API void CRYPTO_free(void *p);
/* Locked memory has its own pair of hooks, so a block obtained here must go back through
   CRYPTO_free_locked and not CRYPTO_free. */
OV_API void *CRYPTO_malloc_locked(int size, const char *file, int line);
OV_API void CRYPTO_free_locked(void *p);
OV_API void ORVANE_cleanse(void *p, size_t len);

/* The three hooks must belong to one allocator, because a block that m returned is later handed to
   r or f. For the same reason, swapping hooks while blocks are outstanding would mix allocators. */
OV_API int CRYPTO_set_mem_functions(CRYPTO_malloc_fn *m, CRYPTO_realloc_fn *r, CRYPTO_free_fn *f);
OV_API int CRYPTO_set_mem_ex_functions(CRYPTO_malloc_ex_fn *m, CRYPTO_realloc_ex_fn *r,
                                       CRYPTO_free_fn *f);
/* There is no resize hook in the locked set, so growing a locked block means allocating a new one,
   copying and freeing the old one. */
OV_API int CRYPTO_set_locked_mem_functions(CRYPTO_malloc_fn *m, CRYPTO_free_fn *f);
OV_API int CRYPTO_set_locked_mem_ex_functions(CRYPTO_malloc_ex_fn *m, CRYPTO_free_fn *f);
OV_API int CRYPTO_set_mem_debug_functions(CRYPTO_malloc_debug_fn *m, CRYPTO_realloc_debug_fn *r,
                                          CRYPTO_free_debug_fn *f,
                                          CRYPTO_set_debug_options_fn *so,
                                          CRYPTO_get_debug_options_fn *go);
/* The getters deliver their results through pointers to function pointers, so a caller can save
   the current hooks and later pass them back to the matching setter. */
OV_API void CRYPTO_get_mem_functions(CRYPTO_malloc_fn **m, CRYPTO_realloc_fn **r,
                                     CRYPTO_free_fn **f);
OV_API void CRYPTO_get_mem_ex_functions(CRYPTO_malloc_ex_fn **m, CRYPTO_realloc_ex_fn **r,
                                        CRYPTO_free_fn **f);
OV_API void CRYPTO_get_locked_mem_functions(CRYPTO_malloc_fn **m, CRYPTO_free_fn **f);
OV_API void CRYPTO_get_locked_mem_ex_functions(CRYPTO_malloc_ex_fn **m, CRYPTO_free_fn **f);
OV_API void CRYPTO_get_mem_debug_functions(CRYPTO_malloc_debug_fn **m,
                                           CRYPTO_realloc_debug_fn **r, CRYPTO_free_debug_fn **f,
                                           CRYPTO_set_debug_options_fn **so,
                                           CRYPTO_get_debug_options_fn **go);
OV_API void CRYPTO_set_mem_debug_options(long bits);
OV_API long CRYPTO_get_mem_debug_options(void);

/* The size is cast to int before the call, so num must already lie between 0 and INT_MAX; the cast
   also silences the compiler's warning about a wider type. */
#define ORVANE_malloc(num) CRYPTO_malloc((int)(num), __FILE__, __LINE__)
#define ORVANE_realloc(addr, num) CRYPTO_realloc((void *)(addr), (int)(num), __FILE__, __LINE__)
#define ORVANE_realloc_clean(addr, old_num, num) \
  CRYPTO_realloc_clean((void *)(addr), (int)(old_num), (int)(num), __FILE__, __LINE__)
#define ORVANE_remalloc(addr, num) \
  CRYPTO_remalloc((void *)(addr), (int)(num), __FILE__, __LINE__)
/* The cast to void * also drops const, so a const char * member can be released without a cast at
   the call site. */
#define ORVANE_free(addr) CRYPTO_free((void *)(addr))
/* ORVANE_free is a function-like macro and has no address. This name stands for the function
   itself, for places that need a pointer to a free routine. */
#define ORVANE_freeFunc CRYPTO_free
#define ORVANE_malloc_locked(num) CRYPTO_malloc_locked((int)(num), __FILE__, __LINE__)
#define ORVANE_free_locked(addr) CRYPTO_free_locked((void *)(addr))

/* Leak tracking: install the CRYPTO_dbg_* functions as the debug hooks, then turn checking on. */
#define CRYPTO_MEM_CHECK_OFF 0x0
/* These are four separate commands for CRYPTO_mem_ctrl, not bits: DISABLE is 3, but it does not
   mean ON together with ENABLE. */
#define CRYPTO_MEM_CHECK_ON 0x1
#define CRYPTO_MEM_CHECK_ENABLE 0x2
#define CRYPTO_MEM_CHECK_DISABLE 0x3
/* Unlike the commands above, these are bits for the debug options setters: TIME | THREAD gives
   0x3, which is V_CRYPTO_MDEBUG_ALL. */
#define V_CRYPTO_MDEBUG_TIME 0x1
#define V_CRYPTO_MDEBUG_THREAD 0x2
#define V_CRYPTO_MDEBUG_ALL (V_CRYPTO_MDEBUG_TIME | V_CRYPTO_MDEBUG_THREAD)

typedef void *CRYPTO_MEM_LEAK_CB(unsigned long order, const char *file, int line, int num_bytes,
                                 void *addr);

OV_API int CRYPTO_mem_ctrl(int mode);
OV_API int CRYPTO_is_mem_check_on(void);
/* This function and the next four have exactly the types of the five parameters of
   CRYPTO_set_mem_debug_functions, in the same order, so they can be passed straight to it. */
OV_API void CRYPTO_dbg_malloc(void *addr, int num, const char *file, int line, int before_p);
OV_API void CRYPTO_dbg_realloc(void *addr1, void *addr2, int num, const char *file, int line,
                               int before_p);
OV_API void CRYPTO_dbg_free(void *addr, int before_p);
OV_API void CRYPTO_dbg_set_options(long bits);
OV_API long CRYPTO_dbg_get_options(void);
/* Normally reached through CRYPTO_push_info, which adds the caller's file and line. Each push
   should be matched by a CRYPTO_pop_info. */
OV_API int CRYPTO_push_info_(const char *info, const char *file, int line);
OV_API int CRYPTO_pop_info(void);
OV_API int CRYPTO_remove_all_info(void);
OV_API void CRYPTO_mem_leaks(struct bio_st *bio);
OV_API void CRYPTO_mem_leaks_fp(FILE *fp);
OV_API void CRYPTO_mem_leaks_cb(CRYPTO_MEM_LEAK_CB *cb);

#define CRYPTO_push_info(info) CRYPTO_push_info_((info), __FILE__, __LINE__)
/* Start and stop send ON and OFF, while MemCheck_on and MemCheck_off send ENABLE and DISABLE. The
   similar names stand for different commands, so a start is not undone by MemCheck_off. */
#define MemCheck_start() CRYPTO_mem_ctrl(CRYPTO_MEM_CHECK_ON)
#define MemCheck_stop() CRYPTO_mem_ctrl(CRYPTO_MEM_CHECK_OFF)
#define MemCheck_on() CRYPTO_mem_ctrl(CRYPTO_MEM_CHECK_ENABLE)
#define MemCheck_off() CRYPTO_mem_ctrl(CRYPTO_MEM_CHECK_DISABLE)
#define is_MemCheck_on() CRYPTO_is_mem_check_on()

/* Processor capabilities: EDX of identification leaf 1, with bit 10 marking "initialised". */
OV_API uint32_t *ORVANE_ia32cap_loc(void);
/* Expands to the word itself, not a copy, so it can be assigned as well as read. A write is seen
   by every later reader, and should keep bit 10 (0x400) set, as that bit marks the word as
   initialised. */
#define ORVANE_ia32cap (*(ORVANE_ia32cap_loc()))

/* Fatal path and portability helpers. */
#if defined(__GNUC__) || defined(__clang__)
#define OV_NORETURN __attribute__((noreturn))
#else
#define OV_NORETURN
#endif
/* Where OV_NORETURN has an effect, the compiler assumes that nothing after a call runs, so an
   implementation must end the process and never return. */
OV_API OV_NORETURN void OrvaneDie(const char *file, int line, const char *assertion);
/* Evaluates e exactly once, and nothing here turns it off in release builds, so side effects in e
   do take place. #e passes the text of the condition. The comma expression gives both branches
   type int, and the void cast keeps the result from being used. */
#define ORVANE_assert(e) (void)((e) ? 0 : (OrvaneDie(__FILE__, __LINE__, #e), 1))
OV_API int ORVANE_issetugid(void);
/* ctx is passed by address so that the position of the walk lives in the caller's variable between
   calls. ORVANE_DIR_end takes the same address to finish the walk. */
OV_API const char *ORVANE_DIR_read(ORVANE_DIR_CTX **ctx, const char *directory);
OV_API int ORVANE_DIR_end(ORVANE_DIR_CTX **ctx);

/* Per-thread CPU-time stopwatch (user time of the calling thread). */
OV_API MS_TM *ms_time_new(void);
OV_API void ms_time_free(MS_TM *a);
/* To time a piece of work, fill one record before it and another after it, then pass them to
   ms_time_diff with the earlier one first. Both readings must come from the same thread, since the
   clock is per thread. */
OV_API void ms_time_get(MS_TM *a);
OV_API double ms_time_diff(MS_TM *start, MS_TM *end);
OV_API int ms_time_cmp(const MS_TM *a, const MS_TM *b);
/* END runtime */

/* BEGIN ex_data */
/* Per-object application data. An object type embeds a CRYPTO_EX_SLOTS record and belongs to a
 * class; applications ask for a slot index in that class (optionally with callbacks that run
 * when objects of the class are created, copied or freed) and then read and write their slot. */
typedef struct crypto_ex_data_st CRYPTO_EX_SLOTS;
/* Objects embed this record by value, so an object that never stores application data pays only
   for one pointer. */
struct crypto_ex_data_st {
  PTR_STACK *sk; /* the values; null until the first one is stored */
};

/* new/free receive (parent object, current value, slots, index, argl, argp); dup receives
 * (destination slots, source slots, a void ** to the value it may replace, index, argl, argp). */
typedef int CRYPTO_EX_new(void *parent, void *ptr, CRYPTO_EX_SLOTS *ad, int idx, long argl,
                          void *argp);
/* Takes the same arguments as the new callback but returns nothing, so a failure during release
   can't be reported. */
typedef void CRYPTO_EX_free(void *parent, void *ptr, CRYPTO_EX_SLOTS *ad, int idx, long argl,
                            void *argp);
/* from_d is declared void *, so a callback has to cast it to void ** before it reads or replaces
   the value. Copying a pointer without duplicating what it points to leaves two objects sharing
   it, which matters if the free callback releases it. */
typedef int CRYPTO_EX_dup(CRYPTO_EX_SLOTS *to, CRYPTO_EX_SLOTS *from, void *from_d, int idx,
                          long argl, void *argp);

/* The callbacks of one slot index. */
typedef struct crypto_ex_data_func_st {
  /* argl and argp are given by the application when it asks for the index and come back as the
     last two arguments of each callback, so one function can serve several indexes. */
  long argl;
  void *argp;
  /* The order here is new, free, dup, while CRYPTO_get_ex_new_index takes new, dup, free. Take
     care when copying between the two. */
  CRYPTO_EX_new *new_func;
  CRYPTO_EX_free *free_func;
  CRYPTO_EX_dup *dup_func;
} EX_CALLBACK_SET;

/* The built-in classes; applications get more from CRYPTO_ex_data_new_class, from 100 on. */
#define CRYPTO_EX_INDEX_BIO 0
#define CRYPTO_EX_INDEX_SSL 1
#define CRYPTO_EX_INDEX_SSL_CTX 2
#define CRYPTO_EX_INDEX_SSL_SESSION 3
#define CRYPTO_EX_INDEX_X509_STORE 4
#define CRYPTO_EX_INDEX_X509_STORE_CTX 5
#define CRYPTO_EX_INDEX_RSA 6
#define CRYPTO_EX_INDEX_DSA 7
#define CRYPTO_EX_INDEX_DH 8
#define CRYPTO_EX_INDEX_ENGINE 9
#define CRYPTO_EX_INDEX_X509 10
#define CRYPTO_EX_INDEX_UI 11
#define CRYPTO_EX_INDEX_ECDSA 12
#define CRYPTO_EX_INDEX_ECDH 13
/* The numbering jumps from 13 to 15, so 14 is not a named class. */
#define CRYPTO_EX_INDEX_STORE 15
/* Built-in classes must stay below this value, or they would collide with those handed out to
   applications. */
#define CRYPTO_EX_INDEX_USER 100

/* The replaceable implementation; it can be set only while none has been selected. */
typedef struct st_CRYPTO_EX_DATA_IMPL CRYPTO_EX_DATA_IMPLEMENTATION;
/* A table of the operations behind the public functions below, which have matching signatures.
   Setting and getting a single value have no entry, so a replacement implementation controls
   classes, indexes and object life cycles, but not those two. */
struct st_CRYPTO_EX_DATA_IMPL {
  int (*int_new_class)(void);
  void (*int_cleanup)(void);
  int (*int_get_new_index)(int class_index, long argl, void *argp, CRYPTO_EX_new *new_func,
                           CRYPTO_EX_dup *dup_func, CRYPTO_EX_free *free_func);
  int (*int_new_ex_data)(int class_index, void *obj, CRYPTO_EX_SLOTS *ad);
  int (*int_dup_ex_data)(int class_index, CRYPTO_EX_SLOTS *to, CRYPTO_EX_SLOTS *from);
  void (*int_free_ex_data)(int class_index, void *obj, CRYPTO_EX_SLOTS *ad);
};

OV_API const CRYPTO_EX_DATA_IMPLEMENTATION *CRYPTO_get_ex_data_implementation(void);
OV_API int CRYPTO_set_ex_data_implementation(const CRYPTO_EX_DATA_IMPLEMENTATION *impl);
OV_API int CRYPTO_ex_data_new_class(void);
/* class_index must be the class of the objects that will use the slot, the same one later given to
   CRYPTO_new_ex_data, CRYPTO_dup_ex_data and CRYPTO_free_ex_data. Indexes of different classes are
   not interchangeable. */
OV_API int CRYPTO_get_ex_new_index(int class_index, long argl, void *argp,
                                   CRYPTO_EX_new *new_func, CRYPTO_EX_dup *dup_func,
                                   CRYPTO_EX_free *free_func);
/* Belongs in the constructor of the object, with CRYPTO_free_ex_data in its destructor, both given
   the same class and object. */
OV_API int CRYPTO_new_ex_data(int class_index, void *obj, CRYPTO_EX_SLOTS *ad);
/* The destination comes first, as in memcpy; both records have the same type, so the compiler
   won't notice a swap. */
OV_API int CRYPTO_dup_ex_data(int class_index, CRYPTO_EX_SLOTS *to, CRYPTO_EX_SLOTS *from);
OV_API void CRYPTO_free_ex_data(int class_index, void *obj, CRYPTO_EX_SLOTS *ad);
/* idx is an index obtained from CRYPTO_get_ex_new_index for the class of the object that holds ad.
   The value is an untyped pointer, so the reader must cast it back to the type that was stored. */
OV_API int CRYPTO_set_ex_data(CRYPTO_EX_SLOTS *ad, int idx, void *val);
OV_API void *CRYPTO_get_ex_data(const CRYPTO_EX_SLOTS *ad, int idx);
/* Has no class or object argument: it acts on the bookkeeping as a whole and doesn't replace
   CRYPTO_free_ex_data for single objects. */
OV_API void CRYPTO_cleanup_all_ex_data(void);
/* END ex_data */

#ifdef __cplusplus
}
#endif

#endif /* ORVANE_CRYPTO_H */
