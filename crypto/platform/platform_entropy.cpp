// crypto/platform/platform_entropy.cpp: system randomness (getrandom(2), then /dev/urandom),
// process identity and clocks for the random generator's poll, and the seed-file operations.
// SPDX-License-Identifier: Apache-2.0
#include "crypto/platform/platform_entropy.h"

#include <errno.h>
#include <fcntl.h>
#include <sys/random.h>
#include <sys/stat.h>
#include <time.h>
#include <unistd.h>

#include <cstring>

namespace ov::platform {
namespace {

bool read_getrandom(uint8_t* p, size_t n) {
  while (n > 0) {
    const ssize_t r = getrandom(p, n, 0);
    if (r < 0) {
      if (errno == EINTR) continue;
      return false;  // ENOSYS, EPERM (filtered) and the like: try the device
    }
    p += r;
    n -= static_cast<size_t>(r);
  }
  return true;
}

bool read_urandom(uint8_t* p, size_t n) {
  const int fd = open("/dev/urandom", O_RDONLY | O_CLOEXEC | O_NOCTTY);
  if (fd < 0) return false;
  bool ok = true;
  while (n > 0) {
    const ssize_t r = read(fd, p, n);
    if (r < 0 && errno == EINTR) continue;
    if (r <= 0) {
      ok = false;
      break;
    }
    p += r;
    n -= static_cast<size_t>(r);
  }
  close(fd);
  return ok;
}

uint64_t clock_ns(clockid_t id) {
  struct timespec ts {};
  if (clock_gettime(id, &ts) != 0) return 0;
  return static_cast<uint64_t>(ts.tv_sec) * 1000000000u + static_cast<uint64_t>(ts.tv_nsec);
}

}  // namespace

bool system_random(void* buf, size_t n) {
  auto* p = static_cast<uint8_t*>(buf);
  return read_getrandom(p, n) || read_urandom(p, n);
}

unsigned long process_id() { return static_cast<unsigned long>(getpid()); }
unsigned long user_id() { return static_cast<unsigned long>(getuid()); }
uint64_t monotonic_ns() { return clock_ns(CLOCK_MONOTONIC); }
uint64_t realtime_ns() { return clock_ns(CLOCK_REALTIME); }

bool file_status(const char* path, FileStatus* out) {
  struct stat sb;
  std::memset(&sb, 0, sizeof(sb));  // padding bytes are mixed too: no uninitialised reads
  if (stat(path, &sb) != 0) return false;
  static_assert(sizeof(sb) <= sizeof(out->raw));
  std::memcpy(out->raw, &sb, sizeof(sb));
  out->size = sizeof(sb);
  out->is_device = S_ISCHR(sb.st_mode) || S_ISBLK(sb.st_mode);
  return true;
}

int open_private_for_write(const char* path) {
  int fd;
  do {
    fd = open(path, O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC | O_NOCTTY, 0600);
  } while (fd < 0 && errno == EINTR);
  if (fd < 0) return -1;
  // An existing file keeps its old mode through O_CREAT: restrict it before any byte lands.
  if (fchmod(fd, 0600) != 0) {
    close(fd);
    return -1;
  }
  return fd;
}

bool write_all(int fd, const void* buf, size_t n) {
  const auto* p = static_cast<const uint8_t*>(buf);
  while (n > 0) {
    const ssize_t w = write(fd, p, n);
    if (w < 0 && errno == EINTR) continue;
    if (w <= 0) return false;
    p += w;
    n -= static_cast<size_t>(w);
  }
  return true;
}

bool close_fd(int fd) { return close(fd) == 0; }

}  // namespace ov::platform
