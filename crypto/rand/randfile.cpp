// crypto/rand/randfile.cpp: the seed file: loading it into the pool, writing 1024 fresh bytes
// to it (created private, mode 0600, before anything is written) and its default name.
// SPDX-License-Identifier: Apache-2.0
#include <orvane/crypto.h>
#include <orvane/rand.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "crypto/platform/platform_entropy.h"

namespace ov::rand {
namespace {

constexpr int kChunk = 1024;
constexpr const char kRandFile[] = ".rnd";

}  // namespace
}  // namespace ov::rand

extern "C" OV_API int RAND_load_file(const char* file, long bytes) {
  if (file == nullptr) return 0;
  ov::platform::FileStatus st;
  if (!ov::platform::file_status(file, &st)) return 0;
  RAND_add(st.raw, static_cast<int>(st.size), 0.0);
  if (bytes == 0) return 0;

  FILE* in = std::fopen(file, "rb");
  if (in == nullptr) return 0;
  if (st.is_device) {
    // A device never ends: read unbuffered, and a bounded amount when no limit was given.
    std::setvbuf(in, nullptr, _IONBF, 0);
    if (bytes == -1) bytes = 2048;
  }
  unsigned char buf[ov::rand::kChunk];
  int ret = 0;
  for (;;) {
    const size_t n = bytes > 0 && bytes < ov::rand::kChunk ? static_cast<size_t>(bytes)
                                                          : static_cast<size_t>(ov::rand::kChunk);
    const size_t got = std::fread(buf, 1, n, in);
    if (got == 0) break;
    // Only the bytes actually read are mixed in (a short read leaves the rest undefined).
    RAND_add(buf, static_cast<int>(got), static_cast<double>(got));
    ret += static_cast<int>(got);
    if (bytes > 0) {
      bytes -= static_cast<long>(n);
      if (bytes <= 0) break;
    }
  }
  std::fclose(in);
  ORVANE_cleanse(buf, sizeof(buf));
  return ret;
}

extern "C" OV_API int RAND_write_file(const char* file) {
  if (file == nullptr) return 0;
  ov::platform::FileStatus st;
  if (ov::platform::file_status(file, &st) && st.is_device) return 1;

  const int fd = ov::platform::open_private_for_write(file);
  if (fd < 0) return 0;
  unsigned char buf[ov::rand::kChunk];
  bool rand_err = false;
  int ret = 0;
  if (RAND_bytes(buf, sizeof(buf)) <= 0) rand_err = true;
  if (ov::platform::write_all(fd, buf, sizeof(buf))) ret = static_cast<int>(sizeof(buf));
  if (!ov::platform::close_fd(fd)) ret = 0;
  ORVANE_cleanse(buf, sizeof(buf));
  if (rand_err) return -1;
  return ret;
}

// RANDFILE, else HOME followed by "/.rnd"; the environment is ignored in privileged processes.
// An empty name means there is no default.
extern "C" OV_API const char* RAND_file_name(char* buf, size_t size) {
  if (buf == nullptr || size == 0) return nullptr;
  const bool trusted_env = ORVANE_issetugid() == 0;
  const char* s = trusted_env ? std::getenv("RANDFILE") : nullptr;
  if (s != nullptr && *s != '\0' && std::strlen(s) + 1 < size) {
    std::memcpy(buf, s, std::strlen(s) + 1);
    return buf;
  }
  s = trusted_env ? std::getenv("HOME") : nullptr;
  if (s != nullptr && *s != '\0' && std::strlen(s) + std::strlen(ov::rand::kRandFile) + 2 < size) {
    std::snprintf(buf, size, "%s/%s", s, ov::rand::kRandFile);
    return buf;
  }
  buf[0] = '\0';
  return buf;
}
