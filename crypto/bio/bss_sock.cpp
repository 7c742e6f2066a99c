// crypto/bio/bss_sock.cpp: the socket BIO over a connected stream socket. Sends never raise
// SIGPIPE; a closed peer shows as a failed write.
// SPDX-License-Identifier: Apache-2.0
#include <orvane/bio.h>

#include "crypto/bio/bio_local.h"
#include "crypto/platform/platform_io.h"

namespace ov::bio {
namespace {

// Binds the shared descriptor helpers to socket I/O: kSocketIo selects the read and write
// operations, and close_attached_socket is the closer handed over on both release and
// reattachment.
int sock_new(BIO* bi) { return start_detached(bi, 0, nullptr); }

int sock_free(BIO* a) {
  if (a == nullptr) return 0;
  release_owned(a, close_attached_socket);
  return 1;
}

int sock_read(BIO* b, char* out, int outl) { return stream_read(b, out, outl, kSocketIo); }
int sock_write(BIO* b, const char* in, int inl) { return stream_write(b, in, inl, kSocketIo); }

long sock_ctrl(BIO* b, int cmd, long num, void* ptr) {
  switch (cmd) {
    case BIO_C_SET_FD:
      return ctrl_set_fd(b, num, ptr, close_attached_socket);
    case BIO_C_GET_FD:
      return ctrl_get_fd(b, ptr);
    default:
      return ctrl_common(b, cmd, num);
  }
}

// The null entry after the type, name and I/O functions is the line-read slot: this BIO offers no
// gets.
BIO_METHOD_TABLE g_socket_method = {
    BIO_TYPE_SOCKET, "socket",  sock_write, sock_read, puts_by_write<sock_write>,
    nullptr,         sock_ctrl, sock_new,   sock_free, nullptr,
};

}  // namespace
}  // namespace ov::bio

extern "C" OV_API BIO_METHOD_TABLE* BIO_s_socket(void) { return &ov::bio::g_socket_method; }

extern "C" OV_API BIO* BIO_new_socket(int sock, int close_flag) {
  return ov::bio::new_over_fd(BIO_s_socket(), sock, close_flag);
}

// Call this straight after the failed operation, because it consults the last socket error, which
// a later call may replace. Only -1 and 0 are examined; a positive count, say 5, returns 0.
extern "C" OV_API int BIO_sock_should_retry(int i) {
  if (i == -1 || i == 0) return BIO_sock_non_fatal_error(ov::platform::sock_last_error());
  return 0;
}

extern "C" OV_API int BIO_sock_non_fatal_error(int error) {
  return ov::platform::sock_error_is_transient(error) ? 1 : 0;
}
