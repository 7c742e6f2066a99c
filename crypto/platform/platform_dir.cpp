// crypto/platform/platform_dir.cpp: directory listing over opendir/readdir.
#include <dirent.h>

#include <cerrno>

#include "crypto/platform/platform.h"

namespace ov::platform {

// Dir is never defined: a Dir* is the DIR* of the C library under another name.
Dir* dir_open(const char* path) { return reinterpret_cast<Dir*>(opendir(path)); }

const char* dir_next(Dir* d) {
  const int saved = errno;
  errno = 0;
  struct dirent* e = readdir(reinterpret_cast<DIR*>(d));
  if (e == nullptr) {
    if (errno == 0) errno = saved;
    return nullptr;
  }
  errno = saved;
  return e->d_name;
}

void dir_close(Dir* d) {
  if (d != nullptr) closedir(reinterpret_cast<DIR*>(d));
}

}  // namespace ov::platform
