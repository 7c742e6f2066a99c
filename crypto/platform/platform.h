// crypto/platform/platform.h: the small layer that stands in for operating-system services the
// runtime needs (thread identity, times, directory listing, standard error). One .cpp per
// concern; other concerns declare their services in their own headers in this directory
// (processor identification in platform_cpu.h).
#pragma once

#include <cstdint>
#include <ctime>

namespace ov::platform {

// The calling thread's identifier (pthread_self); distinct for each live thread.
unsigned long current_thread_id();

// Broken-down UTC time; false when the time cannot be represented.
bool utc_time(time_t t, struct tm* out);

// User-mode CPU time of the calling thread in 100-nanosecond units.
uint64_t thread_user_time_100ns();

// Directory listing over opendir/readdir. open() returns null and sets errno on failure;
// next() returns the next entry name or null at the end (errno untouched) or on error.
struct Dir;
Dir* dir_open(const char* path);
const char* dir_next(Dir* d);
void dir_close(Dir* d);

// True when standard error is open (file descriptor 2 refers to something).
bool has_stderr();

// The AT_SECURE flag of the process: set for set-user-id and similar privileged starts.
bool is_secure_exec();

// An environment variable's value, or null when it is unset or the process runs with raised
// privileges (secure_getenv).
const char* secure_env(const char* name);

}  // namespace ov::platform
