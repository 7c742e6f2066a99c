// crypto/bio/bss_fd.cpp: the descriptor BIO over a POSIX file descriptor. An interrupted or
// would-block read or write sets the matching retry flag instead of failing.
// SPDX-License-Identifier: Apache-2.0
#include <cstring>

#include <orvane/bio.h>

#include "crypto/platform/platform_io.h"

namespace ov::bio {
namespace {

namespace pf = ov::platform;

int fd_new(BIO* bi) {
  bi->init = 0;
  bi->num = -1;
  bi->ptr = nullptr;
  bi->flags = 0;
  return 1;
}

int fd_free(BIO* a) {
  if (a == nullptr) return 0;
  if (a->shutdown) {
    if (a->init) pf::fd_close(a->num);
    a->init = 0;
    a->flags = 0;
  }
  return 1;
}

int fd_read(BIO* b, char* out, int outl) {
  if (out == nullptr || outl <= 0) return 0;
  pf::fd_clear_error();
  const int ret = static_cast<int>(pf::fd_read(b->num, out, static_cast<size_t>(outl)));
  BIO_clear_retry_flags(b);
  if (ret <= 0 && BIO_fd_should_retry(ret)) BIO_set_retry_read(b);
  return ret;
}

int fd_write(BIO* b, const char* in, int inl) {
  if (in == nullptr || inl <= 0) return 0;
  pf::fd_clear_error();
  const int ret = static_cast<int>(pf::fd_write(b->num, in, static_cast<size_t>(inl)));
  BIO_clear_retry_flags(b);
  if (ret <= 0 && BIO_fd_should_retry(ret)) BIO_set_retry_write(b);
  return ret;
}

int fd_puts(BIO* bp, const char* str) {
  const size_t n = std::strlen(str);
  if (n > 0x7fffffff) return -1;
  return fd_write(bp, str, static_cast<int>(n));
}

// One line, newline included, read a byte at a time so nothing past it is consumed.
int fd_gets(BIO* bp, char* buf, int size) {
  if (buf == nullptr || size <= 0) return 0;
  char* p = buf;
  char* const end = buf + size - 1;
  while (p < end && fd_read(bp, p, 1) > 0) {
    if (*p++ == '\n') break;
  }
  *p = '\0';
  return static_cast<int>(p - buf);
}

long fd_ctrl(BIO* b, int cmd, long num, void* ptr) {
  long ret = 1;
  switch (cmd) {
    case BIO_CTRL_RESET:
      num = 0;
      [[fallthrough]];
    case BIO_C_FILE_SEEK:
      ret = pf::fd_seek(b->num, num, 0);
      break;
    case BIO_C_FILE_TELL:
    case BIO_CTRL_INFO:
      ret = pf::fd_seek(b->num, 0, 1);
      break;
    case BIO_C_SET_FD:
      if (ptr == nullptr) return 0;
      fd_free(b);
      b->num = *static_cast<int*>(ptr);
      b->shutdown = static_cast<int>(num);
      b->init = 1;
      break;
    case BIO_C_GET_FD:
      if (!b->init) return -1;
      if (ptr != nullptr) *static_cast<int*>(ptr) = b->num;
      ret = b->num;
      break;
    case BIO_CTRL_GET_CLOSE:
      ret = b->shutdown;
      break;
    case BIO_CTRL_SET_CLOSE:
      b->shutdown = static_cast<int>(num);
      break;
    case BIO_CTRL_PENDING:
    case BIO_CTRL_WPENDING:
      ret = 0;
      break;
    case BIO_CTRL_DUP:
    case BIO_CTRL_FLUSH:
      ret = 1;
      break;
    default:
      ret = 0;
      break;
  }
  return ret;
}

BIO_METHOD_TABLE g_fd_method = {
    BIO_TYPE_FD, "file descriptor", fd_write, fd_read, fd_puts,
    fd_gets,     fd_ctrl,           fd_new,   fd_free, nullptr,
};

}  // namespace
}  // namespace ov::bio

extern "C" OV_API BIO_METHOD_TABLE* BIO_s_fd(void) { return &ov::bio::g_fd_method; }

extern "C" OV_API BIO* BIO_new_fd(int fd, int close_flag) {
  BIO* ret = BIO_new(BIO_s_fd());
  if (ret == nullptr) return nullptr;
  BIO_set_fd(ret, fd, close_flag);
  return ret;
}

extern "C" OV_API int BIO_fd_should_retry(int i) {
  if (i == -1 || i == 0) return BIO_fd_non_fatal_error(ov::platform::fd_last_error());
  return 0;
}

extern "C" OV_API int BIO_fd_non_fatal_error(int error) {
  return ov::platform::fd_error_is_transient(error) ? 1 : 0;
}
