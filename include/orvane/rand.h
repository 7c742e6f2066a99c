/* include/orvane/rand.h: the process-wide random generator, its pluggable method table, the
 * built-in SHA-1 entropy pool, the system entropy poll and the seed-file functions. */
#ifndef ORVANE_RAND_H
#define ORVANE_RAND_H

#include <orvane/ovconf.h>
#include <orvane/types.h>
#include <stddef.h>

#ifdef __cplusplus
extern "C" {
#endif

/* Six callbacks with no context argument, so an implementation must keep its state outside the
   table. Reordering the members would break tables filled in by position. */
struct rand_meth_st {
  void (*seed)(const void *buf, int num);
  int (*bytes)(unsigned char *buf, int num);
  void (*cleanup)(void);
  /* Unlike seed, add takes an entropy figure apart from num, so 64 bytes of weak input can be
     passed with a credit of, say, 2.5. */
  void (*add)(const void *buf, int num, double entropy);
  int (*pseudorand)(unsigned char *buf, int num);
  int (*status)(void);
};

OV_API int RAND_set_rand_method(const RAND_METHOD_TABLE *meth);
OV_API const RAND_METHOD_TABLE *RAND_get_rand_method(void);
OV_API int RAND_set_rand_engine(ENGINE *engine);
OV_API const RAND_METHOD_TABLE *RAND_Zornith(void);
OV_API void RAND_cleanup(void);
/* num is a signed int, so a larger size_t length must be split into several calls rather than
   narrowed. */
OV_API int RAND_bytes(unsigned char *buf, int num);
OV_API int RAND_pseudo_bytes(unsigned char *buf, int num);
OV_API void RAND_seed(const void *buf, int num);
OV_API void RAND_add(const void *buf, int num, double entropy);
OV_API int RAND_status(void);

OV_API int RAND_load_file(const char *file, long max_bytes);
OV_API int RAND_write_file(const char *file);
/* file is the writable buffer and num its size, whereas the two functions above take file as an
   input path. */
OV_API const char *RAND_file_name(char *file, size_t num);

OV_API int RAND_egd(const char *path);
OV_API int RAND_egd_bytes(const char *path, int bytes);
OV_API int RAND_query_egd_bytes(const char *path, unsigned char *buf, int bytes);

OV_API int RAND_poll(void);
OV_API int RAND_event(unsigned int message, unsigned long wparam, long lparam);
OV_API void RAND_screen(void);

/* Error codes of the random generator (library 36). */
OV_API void ERR_load_RAND_strings(void);
#define RAND_F_ZORNITH_RAND_BYTES 100
#define RAND_F_RAND_GET_RAND_METHOD 101
/* Reasons are numbered apart from functions, so 100 here does not clash with
   RAND_F_ZORNITH_RAND_BYTES. */
#define RAND_R_PRNG_NOT_SEEDED 100

#ifdef __cplusplus
}
#endif

#endif /* ORVANE_RAND_H */
