// crypto/uid.cpp: ORVANE_issetugid, true when the process started with raised privileges, so
// that environment variables and files named by them are not trusted.
#include <orvane/crypto.h>

#include "crypto/platform/platform.h"

extern "C" OV_API int ORVANE_issetugid(void) { return ov::platform::is_secure_exec() ? 1 : 0; }
