// crypto/platform/platform_entropy.h: the operating-system services behind the random
// generator: system randomness, process identity and clocks for the entropy poll, and the file
// operations of the seed file.
// SPDX-License-Identifier: Apache-2.0
#pragma once

#include <cstddef>
#include <cstdint>

namespace ov::platform {

// Fills buf with n bytes from getrandom(2), falling back to /dev/urandom when the system call
// is missing or refused. False when neither source delivered all n bytes.
[[nodiscard]] bool system_random(void* buf, size_t n);

unsigned long process_id();
unsigned long user_id();
// A fine-grained clock reading (monotonic nanoseconds) and the wall-clock time in nanoseconds.
uint64_t monotonic_ns();
uint64_t realtime_ns();

// The status record of a file, as raw bytes for mixing, and whether it is a device.
struct FileStatus {
  unsigned char raw[256];
  size_t size = 0;
  bool is_device = false;
};
[[nodiscard]] bool file_status(const char* path, FileStatus* out);

// Creates or truncates a file for writing with mode 0600 from the start (and forces 0600 on an
// existing file before anything is written). Returns a descriptor, or -1.
int open_private_for_write(const char* path);
// Writes all n bytes; false on any failure.
[[nodiscard]] bool write_all(int fd, const void* buf, size_t n);
// Closes the descriptor; false when the close reports an error (data may not have reached disk).
bool close_fd(int fd);

}  // namespace ov::platform
