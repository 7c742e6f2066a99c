// crypto/buffer/buffer.cpp: BUF_MEM, a growable byte buffer that over-allocates by a third, and
// the string helpers. Lengths reach here from decoders, so a negative length or one whose
// growth would overflow int is refused before any size arithmetic.
#include <climits>
#include <cstring>

#include <orvane/buffer.h>
#include <orvane/err.h>

#include "crypto/internal/err_put.h"
#include "crypto/internal/mem.h"

namespace ov::buffer {
namespace {

// The largest len whose allocation size ((len + 3) / 3) * 4 still fits an int.
constexpr int kMaxLen = (INT_MAX / 4) * 3 - 3;
// INT_MAX / 4 is 536870911, so kMaxLen is 1610612730 and its allocation is 1610612733 / 3 * 4 =
// 2147483644 bytes, which still fits an int.
static_assert((static_cast<long long>(kMaxLen) + 3) / 3 * 4 <= INT_MAX);

// Sets the length by one of three paths: shrink in place, extend within the current allocation, or
// reallocate. Bytes between the old and the new length read as zero afterwards, even where an
// earlier shrink left data behind. The result is the new length, so a successful request for 0
// returns 0, the same value as a failure.
int grow(BUF_MEM* str, int len, bool clean, int func) {
  if (str == nullptr) {
    ERR_put_error(ERR_LIB_BUF, func, ERR_R_PASSED_NULL_PARAMETER, __FILE__, __LINE__);
    return 0;
  }
  if (len < 0 || len > kMaxLen) {
    ERR_put_error(ERR_LIB_BUF, func, ERR_R_MALLOC_FAILURE, __FILE__, __LINE__);
    return 0;
  }
  if (str->length >= len) {
    if (clean) std::memset(&str->data[len], 0, static_cast<size_t>(str->length - len));
    str->length = len;
    return len;
  }
  if (str->max >= len) {
    std::memset(&str->data[str->length], 0, static_cast<size_t>(len - str->length));
    str->length = len;
    return len;
  }
  // Integer division rounds up to whole groups of three bytes, each given four: len 100 becomes
  // 103 / 3 * 4 = 136.
  const int n = (len + 3) / 3 * 4;
  char* ret = nullptr;
  if (str->data == nullptr) {
    ret = static_cast<char*>(OV_MALLOC(n));
  } else if (clean) {
    ret = static_cast<char*>(CRYPTO_realloc_clean(str->data, str->max, n, __FILE__, __LINE__));
  } else {
    ret = static_cast<char*>(OV_REALLOC(str->data, n));
  }
  if (ret == nullptr) {
    ERR_put_error(ERR_LIB_BUF, func, ERR_R_MALLOC_FAILURE, __FILE__, __LINE__);
    return 0;
  }
  // The fields of str change only once the allocation has succeeded, so a failed growth leaves its
  // recorded length and max as they were.
  str->data = ret;
  str->max = n;
  std::memset(&str->data[str->length], 0, static_cast<size_t>(len - str->length));
  str->length = len;
  return len;
}

}  // namespace
}  // namespace ov::buffer

extern "C" OV_API BUF_MEM* BUF_MEM_new(void) {
  auto* ret = static_cast<BUF_MEM*>(OV_MALLOC(sizeof(BUF_MEM)));
  if (ret == nullptr) {
    OV_ERR_R(BUF, BUF_MEM_NEW, ERR_R_MALLOC_FAILURE);
    return nullptr;
  }
  ret->length = 0;
  ret->max = 0;
  ret->data = nullptr;
  return ret;
}

extern "C" OV_API void BUF_MEM_free(BUF_MEM* a) {
  if (a == nullptr) return;
  if (a->data != nullptr) {
    // The wipe covers max bytes, not length, because a plain shrink leaves old contents beyond
    // length.
    ORVANE_cleanse(a->data, static_cast<size_t>(a->max));
    OV_FREE(a->data);
  }
  OV_FREE(a);
}

extern "C" OV_API int BUF_MEM_grow(BUF_MEM* str, int len) {
  return ov::buffer::grow(str, len, false, BUF_F_BUF_MEM_GROW);
}

extern "C" OV_API int BUF_MEM_grow_clean(BUF_MEM* str, int len) {
  return ov::buffer::grow(str, len, true, BUF_F_BUF_MEM_GROW_CLEAN);
}

extern "C" OV_API char* BUF_strndup(const char* str, size_t siz) {
  if (str == nullptr) return nullptr;
  // The bound is strict because one more byte is allocated for the terminator: siz + 1 stays
  // within INT_MAX.
  if (siz >= static_cast<size_t>(INT_MAX)) {
    OV_ERR_R(BUF, BUF_STRNDUP, ERR_R_MALLOC_FAILURE);
    return nullptr;
  }
  auto* ret = static_cast<char*>(OV_MALLOC(siz + 1));
  if (ret == nullptr) {
    OV_ERR_R(BUF, BUF_STRNDUP, ERR_R_MALLOC_FAILURE);
    return nullptr;
  }
  // At most siz bytes of str are read: it need not be terminated within them.
  const size_t n = strnlen(str, siz);
  std::memcpy(ret, str, n);
  ret[n] = '\0';
  return ret;
}

extern "C" OV_API char* BUF_strdup(const char* str) {
  if (str == nullptr) return nullptr;
  return BUF_strndup(str, std::strlen(str));
}

extern "C" OV_API void* BUF_memdup(const void* data, size_t siz) {
  if (data == nullptr) return nullptr;
  if (siz > static_cast<size_t>(INT_MAX)) {
    OV_ERR_R(BUF, BUF_MEMDUP, ERR_R_MALLOC_FAILURE);
    return nullptr;
  }
  void* ret = OV_MALLOC(siz);
  if (ret == nullptr) {
    OV_ERR_R(BUF, BUF_MEMDUP, ERR_R_MALLOC_FAILURE);
    return nullptr;
  }
  std::memcpy(ret, data, siz);
  return ret;
}

// Returns the full length of src, whatever was copied: l counts the copied bytes and strlen adds
// the rest. With size 4 and "hello" it writes "hel" and returns 3 + 2 = 5, so a result of at least
// size means truncation. src must be terminated even when size is small.
extern "C" OV_API size_t BUF_strlcpy(char* dst, const char* src, size_t size) {
  size_t l = 0;
  for (; size > 1 && *src; --size) {
    *dst++ = *src++;
    ++l;
  }
  if (size) *dst = '\0';
  return l + std::strlen(src);
}

extern "C" OV_API size_t BUF_strlcat(char* dst, const char* src, size_t size) {
  size_t l = 0;
  // If dst has no terminator within size bytes, size reaches 0 here and BUF_strlcpy then writes
  // nothing.
  for (; size > 0 && *dst; --size, ++dst) ++l;
  return l + BUF_strlcpy(dst, src, size);
}
