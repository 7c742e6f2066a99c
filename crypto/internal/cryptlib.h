// crypto/internal/cryptlib.h: runtime services that library code shares but does not export:
// the fatal path, processor-capability setup, UTC time and the standard error stream.
#pragma once

#include <ctime>
#include <cstdio>

#include <orvane/crypto.h>

extern "C" {
// Detects processor capabilities once; later calls return at once. Runs at load time.
void ORVANE_cpuid_setup(void);
// Prints a fatal message to standard error (there is no message box or event log here).
void ORVANE_showfatal(const char* format, ...) __attribute__((format(printf, 1, 2)));
// 1 when the process runs as a service, 0 when not, -1 when it cannot tell.
int ORVANE_isservice(void);
struct tm* ORVANE_gmtime(const time_t* timer, struct tm* result);
FILE* ORVANE_stderr(void);
}

// Ends the process through the fatal path when one of our own invariants does not hold. Never
// for caller arguments, peer bytes or file contents: those push an error and fail.
#define OV_CHECK(cond) \
  ((cond) ? static_cast<void>(0) : OrvaneDie(__FILE__, __LINE__, #cond))
