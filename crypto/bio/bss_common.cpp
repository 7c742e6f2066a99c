// crypto/bio/bss_common.cpp: the pieces the source/sink BIOs share: setting up and releasing
// what a BIO wraps, the controls they all answer alike, and retrying descriptor I/O.
// SPDX-License-Identifier: Apache-2.0
#include "crypto/bio/bio_local.h"

#include "crypto/platform/platform_io.h"

namespace ov::bio {

namespace pf = ov::platform;

// Shared last step of the constructors. With init at 0 the BIO counts as having no descriptor, so
// close_attached_fd and close_attached_socket skip b->num even when num is 0, which could be a
// real descriptor.
int start_detached(BIO* b, int num, void* data) {
  b->init = 0;
  b->num = num;
  b->flags = 0;
  b->ptr = data;
  return 1;
}

BIO* new_over_fd(BIO_METHOD_TABLE* method, int fd, int close_flag) {
  BIO* ret = BIO_new(method);
  if (ret == nullptr) return nullptr;
  BIO_set_fd(ret, fd, close_flag);
  return ret;
}

// A BIO whose shutdown flag is clear does not own its descriptor: nothing is closed, and init and
// flags keep their values.
void release_owned(BIO* b, void (*close)(BIO*)) {
  if (!b->shutdown) return;
  close(b);
  b->init = 0;
  b->flags = 0;
}

void close_attached_fd(BIO* b) {
  if (b->init) pf::fd_close(b->num);
}

void close_attached_socket(BIO* b) {
  if (b->init) pf::sock_shutdown_close(b->num);
}

// The old descriptor has to be released first, under its own close flag, because the next lines
// overwrite both num and shutdown. Here num carries the new close flag and ptr points to the new
// descriptor.
long ctrl_set_fd(BIO* b, long num, void* ptr, void (*close)(BIO*)) {
  if (ptr == nullptr) return 0;
  release_owned(b, close);
  b->num = *static_cast<int*>(ptr);
  b->shutdown = static_cast<int>(num);
  b->init = 1;
  return 1;
}

long ctrl_get_fd(const BIO* b, void* ptr) {
  if (!b->init) return -1;
  if (ptr != nullptr) *static_cast<int*>(ptr) = b->num;
  return b->num;
}

long ctrl_common(BIO* b, int cmd, long num) {
  switch (cmd) {
    case BIO_CTRL_GET_CLOSE:
      return b->shutdown;
    case BIO_CTRL_SET_CLOSE:
      b->shutdown = static_cast<int>(num);
      return 1;
    case BIO_CTRL_PENDING:
    case BIO_CTRL_WPENDING:
      return 0;
    case BIO_CTRL_DUP:
    case BIO_CTRL_FLUSH:
      return 1;
    default:
      return 0;
  }
}

const StreamIo kFdIo = {pf::fd_read, pf::fd_write, pf::fd_clear_error, BIO_fd_should_retry};
const StreamIo kSocketIo = {pf::sock_recv, pf::sock_send, pf::sock_clear_error,
                            BIO_sock_should_retry};

int stream_read(BIO* b, char* out, int outl, const StreamIo& io) {
  if (out == nullptr || outl <= 0) return 0;
  // Clearing the old error first means should_retry judges this call and not an earlier failure.
  io.clear_error();
  const int ret = static_cast<int>(io.read(b->num, out, static_cast<size_t>(outl)));
  BIO_clear_retry_flags(b);
  // A result of 0 is also put to should_retry, so end of input and "try again" are told apart
  // there.
  if (ret <= 0 && io.should_retry(ret)) BIO_set_retry_read(b);
  return ret;
}

int stream_write(BIO* b, const char* in, int inl, const StreamIo& io) {
  if (in == nullptr || inl <= 0) return 0;
  io.clear_error();
  const int ret = static_cast<int>(io.write(b->num, in, static_cast<size_t>(inl)));
  BIO_clear_retry_flags(b);
  if (ret <= 0 && io.should_retry(ret)) BIO_set_retry_write(b);
  return ret;
}

}  // namespace ov::bio
