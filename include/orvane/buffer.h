/* include/orvane/buffer.h: BUF_MEM, a growable byte buffer, and small string helpers. */
#ifndef ORVANE_BUFFER_H
#define ORVANE_BUFFER_H

#include <orvane/ovconf.h>
#include <orvane/types.h>
#include <stddef.h>

#ifdef __cplusplus
extern "C" {
#endif

/* Both counts are int, so one buffer can never describe more than INT_MAX bytes, and length must
   stay within max. */
struct buf_mem_st {
  int length; /* bytes in use */
  char *data;
  int max; /* bytes allocated */
};

OV_API BUF_MEM *BUF_MEM_new(void);
OV_API void BUF_MEM_free(BUF_MEM *a);
/* len is an int, while the copy helpers below take size_t, so a size_t value must be checked
   against INT_MAX before it is passed here. */
OV_API int BUF_MEM_grow(BUF_MEM *str, int len);
OV_API int BUF_MEM_grow_clean(BUF_MEM *str, int len);
OV_API char *BUF_strdup(const char *str);
OV_API char *BUF_strndup(const char *str, size_t siz);
OV_API void *BUF_memdup(const void *data, size_t siz);
OV_API size_t BUF_strlcpy(char *dst, const char *src, size_t siz);
OV_API size_t BUF_strlcat(char *dst, const char *src, size_t siz);

OV_API void ERR_load_BUF_strings(void);

#define BUF_F_BUF_MEM_GROW 100
#define BUF_F_BUF_MEM_NEW 101
#define BUF_F_BUF_MEMDUP 103
#define BUF_F_BUF_STRNDUP 104
#define BUF_F_BUF_MEM_GROW_CLEAN 105

#ifdef __cplusplus
}
#endif

#endif /* ORVANE_BUFFER_H */
