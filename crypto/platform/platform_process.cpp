// crypto/platform/platform_process.cpp: facts about the process: whether it started with raised
// privileges (behind ORVANE_issetugid) and whether standard error is open (the fatal path).
#include <fcntl.h>
#include <sys/auxv.h>
#include <unistd.h>

#include "crypto/platform/platform.h"

namespace ov::platform {

bool is_secure_exec() { return getauxval(AT_SECURE) != 0; }

bool has_stderr() { return fcntl(STDERR_FILENO, F_GETFD) != -1; }

}  // namespace ov::platform
