// crypto/bio/bss_sock.cpp: the socket BIO over a connected stream socket. Sends never raise
// SIGPIPE; a closed peer shows as a failed write.
// SPDX-License-Identifier: Apache-2.0
#include <cstring>

#include <orvane/bio.h>

#include "crypto/platform/platform_io.h"

namespace ov::bio {
namespace {

namespace pf = ov::platform;

int sock_new(BIO* bi) {
  bi->init = 0;
  bi->num = 0;
  bi->ptr = nullptr;
  bi->flags = 0;
  return 1;
}

int sock_free(BIO* a) {
  if (a == nullptr) return 0;
  if (a->shutdown) {
    if (a->init) pf::sock_shutdown_close(a->num);
    a->init = 0;
    a->flags = 0;
  }
  return 1;
}

int sock_read(BIO* b, char* out, int outl) {
  if (out == nullptr || outl <= 0) return 0;
  pf::sock_clear_error();
  const int ret = static_cast<int>(pf::sock_recv(b->num, out, static_cast<size_t>(outl)));
  BIO_clear_retry_flags(b);
  if (ret <= 0 && BIO_sock_should_retry(ret)) BIO_set_retry_read(b);
  return ret;
}

int sock_write(BIO* b, const char* in, int inl) {
  if (in == nullptr || inl <= 0) return 0;
  pf::sock_clear_error();
  const int ret = static_cast<int>(pf::sock_send(b->num, in, static_cast<size_t>(inl)));
  BIO_clear_retry_flags(b);
  if (ret <= 0 && BIO_sock_should_retry(ret)) BIO_set_retry_write(b);
  return ret;
}

int sock_puts(BIO* bp, const char* str) {
  const size_t n = std::strlen(str);
  if (n > 0x7fffffff) return -1;
  return sock_write(bp, str, static_cast<int>(n));
}

long sock_ctrl(BIO* b, int cmd, long num, void* ptr) {
  long ret = 1;
  switch (cmd) {
    case BIO_C_SET_FD:
      if (ptr == nullptr) return 0;
      sock_free(b);
      b->num = *static_cast<int*>(ptr);
      b->shutdown = static_cast<int>(num);
      b->init = 1;
      break;
    case BIO_C_GET_FD:
      if (!b->init) return -1;
      if (ptr != nullptr) *static_cast<int*>(ptr) = b->num;
      ret = b->num;
      break;
    case BIO_CTRL_GET_CLOSE:
      ret = b->shutdown;
      break;
    case BIO_CTRL_SET_CLOSE:
      b->shutdown = static_cast<int>(num);
      break;
    case BIO_CTRL_DUP:
    case BIO_CTRL_FLUSH:
      ret = 1;
      break;
    default:
      ret = 0;
      break;
  }
  return ret;
}

BIO_METHOD_TABLE g_socket_method = {
    BIO_TYPE_SOCKET, "socket",  sock_write, sock_read, sock_puts,
    nullptr,         sock_ctrl, sock_new,   sock_free, nullptr,
};

}  // namespace
}  // namespace ov::bio

extern "C" OV_API BIO_METHOD_TABLE* BIO_s_socket(void) { return &ov::bio::g_socket_method; }

extern "C" OV_API BIO* BIO_new_socket(int sock, int close_flag) {
  BIO* ret = BIO_new(BIO_s_socket());
  if (ret == nullptr) return nullptr;
  BIO_set_fd(ret, sock, close_flag);
  return ret;
}

extern "C" OV_API int BIO_sock_should_retry(int i) {
  if (i == -1 || i == 0) return BIO_sock_non_fatal_error(ov::platform::sock_last_error());
  return 0;
}

extern "C" OV_API int BIO_sock_non_fatal_error(int error) {
  return ov::platform::sock_error_is_transient(error) ? 1 : 0;
}
