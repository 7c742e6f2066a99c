// crypto/bio/bss_fd.cpp: the descriptor BIO over a POSIX file descriptor. An interrupted or
// would-block read or write sets the matching retry flag instead of failing.
// SPDX-License-Identifier: Apache-2.0
#include <orvane/bio.h>

#include "crypto/bio/bio_local.h"
#include "crypto/platform/platform_io.h"

namespace ov::bio {
namespace {

namespace pf = ov::platform;

int fd_new(BIO* bi) { return start_detached(bi, -1, nullptr); }

int fd_free(BIO* a) {
  if (a == nullptr) return 0;
  release_owned(a, close_attached_fd);
  return 1;
}

int fd_read(BIO* b, char* out, int outl) { return stream_read(b, out, outl, kFdIo); }
int fd_write(BIO* b, const char* in, int inl) { return stream_write(b, in, inl, kFdIo); }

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
  switch (cmd) {
    case BIO_CTRL_RESET:
      return pf::fd_seek(b->num, 0, 0);
    case BIO_C_FILE_SEEK:
      return pf::fd_seek(b->num, num, 0);
    case BIO_C_FILE_TELL:
    case BIO_CTRL_INFO:
      return pf::fd_seek(b->num, 0, 1);
    case BIO_C_SET_FD:
      return ctrl_set_fd(b, num, ptr, close_attached_fd);
    case BIO_C_GET_FD:
      return ctrl_get_fd(b, ptr);
    default:
      return ctrl_common(b, cmd, num);
  }
}

BIO_METHOD_TABLE g_fd_method = {
    BIO_TYPE_FD, "file descriptor", fd_write, fd_read, puts_by_write<fd_write>,
    fd_gets,     fd_ctrl,           fd_new,   fd_free, nullptr,
};

}  // namespace
}  // namespace ov::bio

extern "C" OV_API BIO_METHOD_TABLE* BIO_s_fd(void) { return &ov::bio::g_fd_method; }

extern "C" OV_API BIO* BIO_new_fd(int fd, int close_flag) {
  return ov::bio::new_over_fd(BIO_s_fd(), fd, close_flag);
}

extern "C" OV_API int BIO_fd_should_retry(int i) {
  if (i == -1 || i == 0) return BIO_fd_non_fatal_error(ov::platform::fd_last_error());
  return 0;
}

extern "C" OV_API int BIO_fd_non_fatal_error(int error) {
  return ov::platform::fd_error_is_transient(error) ? 1 : 0;
}
