// crypto/o_dir.cpp: directory iteration. The context comes from the C library's malloc (as the
// directory functions always did), not from the library's hooks.
#include <cerrno>
#include <cstdlib>
#include <cstring>

#include <orvane/crypto.h>

#include "crypto/platform/platform.h"

struct orvane_dir_context_st {
  ov::platform::Dir* dir;
  char entry_name[256];
};

extern "C" OV_API const char* ORVANE_DIR_read(ORVANE_DIR_CTX** ctx, const char* directory) {
  errno = 0;
  if (ctx == nullptr || directory == nullptr) {
    errno = EINVAL;
    return nullptr;
  }
  if (*ctx == nullptr) {
    auto* c = static_cast<ORVANE_DIR_CTX*>(std::malloc(sizeof(ORVANE_DIR_CTX)));
    if (c == nullptr) {
      errno = ENOMEM;
      return nullptr;
    }
    std::memset(c, 0, sizeof(*c));
    c->dir = ov::platform::dir_open(directory);
    if (c->dir == nullptr) {
      std::free(c);
      *ctx = nullptr;
      errno = EINVAL;
      return nullptr;
    }
    *ctx = c;
  }
  const char* name = ov::platform::dir_next((*ctx)->dir);
  if (name == nullptr) return nullptr;  // end of directory: errno stays 0
  std::strncpy((*ctx)->entry_name, name, sizeof((*ctx)->entry_name) - 1);
  (*ctx)->entry_name[sizeof((*ctx)->entry_name) - 1] = 0;
  return (*ctx)->entry_name;
}

extern "C" OV_API int ORVANE_DIR_end(ORVANE_DIR_CTX** ctx) {
  if (ctx == nullptr || *ctx == nullptr) {
    errno = EINVAL;
    return 0;
  }
  ov::platform::dir_close((*ctx)->dir);
  std::free(*ctx);
  *ctx = nullptr;
  return 1;
}
