// crypto/bio/bss_mem.cpp: the memory BIO, a growable buffer (BUF_MEM) read from the front and
// appended to at the back, and its read-only form over caller memory (BIO_new_mem_buf), whose
// bytes are never written or freed.
// SPDX-License-Identifier: Apache-2.0
#include <cstring>

#include <orvane/bio.h>
#include <orvane/buffer.h>
#include <orvane/err.h>

#include "crypto/bio/bio_local.h"
#include "crypto/internal/checked.h"
#include "crypto/internal/err_put.h"

namespace ov::bio {
namespace {

bool is_rdonly(const BIO* b) { return (b->flags & BIO_FLAGS_MEM_RDONLY) != 0; }

int mem_new(BIO* bi) {
  BUF_MEM* b = BUF_MEM_new();
  if (b == nullptr) return 0;
  bi->shutdown = 1;
  bi->init = 1;
  bi->num = -1;  // an empty buffer asks the reader to retry
  bi->ptr = b;
  return 1;
}

int mem_free(BIO* a) {
  if (a == nullptr) return 0;
  if (a->shutdown && a->init && a->ptr != nullptr) {
    auto* b = static_cast<BUF_MEM*>(a->ptr);
    if (is_rdonly(a)) b->data = nullptr;  // caller memory: detach, never free
    BUF_MEM_free(b);
    a->ptr = nullptr;
  }
  return 1;
}

int mem_read(BIO* b, char* out, int outl) {
  auto* bm = static_cast<BUF_MEM*>(b->ptr);
  BIO_clear_retry_flags(b);
  // A negative count asks for nothing; it must never reach the copy below.
  const int want = outl > 0 ? outl : 0;
  const int n = want < bm->length ? want : bm->length;
  if (out != nullptr && n > 0) {
    std::memcpy(out, bm->data, static_cast<size_t>(n));
    bm->length -= n;
    if (is_rdonly(b))
      bm->data += n;
    else
      std::memmove(bm->data, bm->data + n, static_cast<size_t>(bm->length));
    return n;
  }
  if (bm->length == 0) {
    const int ret = b->num;
    if (ret != 0) BIO_set_retry_read(b);
    return ret;
  }
  return 0;
}

int mem_write(BIO* b, const char* in, int inl) {
  auto* bm = static_cast<BUF_MEM*>(b->ptr);
  if (in == nullptr) {
    OV_ERR(BIO, MEM_WRITE, NULL_PARAMETER);
    return -1;
  }
  if (is_rdonly(b)) {
    OV_ERR(BIO, MEM_WRITE, WRITE_TO_READ_ONLY_BIO);
    return -1;
  }
  BIO_clear_retry_flags(b);
  if (inl == 0) return 0;
  int total = 0;
  // A negative length would shrink the buffer and lose data already written.
  if (inl < 0 || !ov::checked_add(bm->length, inl, &total)) {
    OV_ERR(BIO, MEM_WRITE, INVALID_ARGUMENT);
    return -1;
  }
  const int blen = bm->length;
  if (BUF_MEM_grow_clean(bm, total) != total) return -1;
  std::memcpy(bm->data + blen, in, static_cast<size_t>(inl));
  return inl;
}

int mem_puts(BIO* bp, const char* str) {
  const size_t n = std::strlen(str);
  if (!std::in_range<int>(n)) {
    OV_ERR(BIO, MEM_WRITE, INVALID_ARGUMENT);
    return -1;
  }
  return mem_write(bp, str, static_cast<int>(n));
}

int mem_gets(BIO* bp, char* buf, int size) {
  auto* bm = static_cast<BUF_MEM*>(bp->ptr);
  BIO_clear_retry_flags(bp);
  // Not even the terminator fits in a buffer of size 0 (or a negative size).
  if (buf == nullptr || size <= 0) return 0;
  int j = bm->length;
  if (size - 1 < j) j = size - 1;
  if (j <= 0) {
    *buf = '\0';
    return 0;
  }
  int i = 0;
  while (i < j) {
    if (bm->data[i++] == '\n') break;
  }
  const int ret = mem_read(bp, buf, i);
  buf[ret > 0 ? ret : 0] = '\0';
  return ret;
}

long mem_ctrl(BIO* b, int cmd, long num, void* ptr) {
  auto* bm = static_cast<BUF_MEM*>(b->ptr);
  long ret = 1;
  switch (cmd) {
    case BIO_CTRL_RESET:
      if (bm->data != nullptr) {
        if (is_rdonly(b)) {
          // The read position went forward by (max - length); go back to the first byte.
          bm->data -= bm->max - bm->length;
          bm->length = bm->max;
        } else {
          std::memset(bm->data, 0, static_cast<size_t>(bm->max));
          bm->length = 0;
        }
      }
      break;
    case BIO_CTRL_EOF:
      ret = bm->length == 0;
      break;
    case BIO_C_SET_BUF_MEM_EOF_RETURN:
      b->num = static_cast<int>(num);
      break;
    case BIO_CTRL_INFO:
      ret = bm->length;
      if (ptr != nullptr) *static_cast<char**>(ptr) = bm->data;
      break;
    case BIO_C_SET_BUF_MEM:
      mem_free(b);
      b->shutdown = static_cast<int>(num);
      b->ptr = ptr;
      break;
    case BIO_C_GET_BUF_MEM_PTR:
      if (ptr != nullptr) *static_cast<BUF_MEM**>(ptr) = bm;
      break;
    case BIO_CTRL_PENDING:
      ret = bm->length;
      break;
    default:
      return ctrl_common(b, cmd, num);
  }
  return ret;
}

BIO_METHOD_TABLE g_mem_method = {
    BIO_TYPE_MEM, "memory buffer", mem_write, mem_read, mem_puts,
    mem_gets,     mem_ctrl,        mem_new,   mem_free, nullptr,
};

}  // namespace
}  // namespace ov::bio

extern "C" OV_API BIO_METHOD_TABLE* BIO_s_mem(void) { return &ov::bio::g_mem_method; }

extern "C" OV_API BIO* BIO_new_mem_buf(void* buf, int len) {
  if (buf == nullptr) {
    OV_ERR(BIO, BIO_NEW_MEM_BUF, NULL_PARAMETER);
    return nullptr;
  }
  const size_t sz = len < 0 ? std::strlen(static_cast<const char*>(buf)) : static_cast<size_t>(len);
  if (!std::in_range<int>(sz)) {
    OV_ERR(BIO, BIO_NEW_MEM_BUF, INVALID_ARGUMENT);
    return nullptr;
  }
  BIO* ret = BIO_new(BIO_s_mem());
  if (ret == nullptr) return nullptr;
  auto* b = static_cast<BUF_MEM*>(ret->ptr);
  b->data = static_cast<char*>(buf);
  b->length = static_cast<int>(sz);
  b->max = static_cast<int>(sz);
  ret->flags |= BIO_FLAGS_MEM_RDONLY;
  ret->num = 0;  // past the end a read reports end of file, not a retry
  return ret;
}
