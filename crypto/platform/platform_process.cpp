// crypto/platform/platform_process.cpp: facts about the process: whether it started with raised
// privileges (behind ORVANE_issetugid), whether standard error is open (the fatal path), and
// environment reads that such a process must not trust.
#include <fcntl.h>
#include <sys/auxv.h>
#include <unistd.h>

#include <cstdlib>

#include "crypto/platform/platform.h"

namespace ov::platform {

bool is_secure_exec() { return getauxval(AT_SECURE) != 0; }

const char* secure_env(const char* name) { return secure_getenv(name); }

bool has_stderr() { return fcntl(STDERR_FILENO, F_GETFD) != -1; }

}  // namespace ov::platform
