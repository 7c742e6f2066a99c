// crypto/platform/platform_fd.cpp: low-level descriptors behind the descriptor BIO (POSIX
// read/write/lseek/close; errno is the "last error").
// SPDX-License-Identifier: Apache-2.0
#include "crypto/platform/platform_io.h"

#include <cerrno>
#include <unistd.h>

namespace ov::platform {

int fd_last_error() { return errno; }
void fd_clear_error() { errno = 0; }

long fd_read(int fd, void* buf, size_t n) { return ::read(fd, buf, n); }
long fd_write(int fd, const void* buf, size_t n) { return ::write(fd, buf, n); }

long fd_seek(int fd, long off, int whence_set_cur) {
  return ::lseek(fd, off, whence_set_cur == 0 ? SEEK_SET : SEEK_CUR);
}

int fd_close(int fd) { return ::close(fd); }

int stream_fileno(FILE* fp) { return ::fileno(fp); }

// Interrupted, would block, or a non-blocking connect still under way: the descriptor and
// socket BIOs set a retry instead of failing.
bool fd_error_is_transient(int err) {
  switch (err) {
    case EINTR:
    case EAGAIN:
#if EWOULDBLOCK != EAGAIN
    case EWOULDBLOCK:
#endif
    case EINPROGRESS:
    case EALREADY:
      return true;
    default:
      return false;
  }
}

}  // namespace ov::platform
