// crypto/bio/bio_local.h: what the BIO types of this directory share beyond <orvane/bio.h>.
//
// Formatting rule for every caller of BIO_printf, BIO_vprintf, BIO_snprintf and BIO_vsnprintf:
// the format is always a literal of our own. Text from outside (names, file contents, PEM
// headers, configuration values, peer data) goes through "%s", never as the format, because the
// engine honours %n and would write through the caller's arguments. -Wformat=2 enforces this.
#pragma once

#include <cstddef>
#include <cstring>

#include <orvane/bio.h>

namespace ov::bio {

// The class of a BIO's application data.
inline constexpr int kExDataClass = CRYPTO_EX_INDEX_BIO;

// ---- shared by the source/sink BIOs (bss_common.cpp) ----

// The create step of a BIO with nothing attached yet: descriptor num, private data.
int start_detached(BIO* b, int num, void* data);

// A new BIO of the method over descriptor fd, with close flag close_flag; null on failure.
BIO* new_over_fd(BIO_METHOD_TABLE* method, int fd, int close_flag);

// When b owns what it wraps (BIO_CLOSE), closes it through close and marks b detached. Free
// and every control that attaches something new go through here.
void release_owned(BIO* b, void (*close)(BIO*));
// The close steps of release_owned for a BIO over an attached descriptor or socket.
void close_attached_fd(BIO* b);
void close_attached_socket(BIO* b);

// BIO_C_SET_FD: releases what b holds, then takes *ptr as its descriptor, with close flag num.
long ctrl_set_fd(BIO* b, long num, void* ptr, void (*close)(BIO*));
// BIO_C_GET_FD: the descriptor (also through ptr), or -1 while nothing is attached.
long ctrl_get_fd(const BIO* b, void* ptr);
// The controls every source/sink BIO answers alike (the close flag, nothing pending, flush and
// dup with nothing to do), and 0 for a control it does not know.
long ctrl_common(BIO* b, int cmd, long num);

// The system calls a stream BIO over a descriptor runs on: plain descriptors or sockets.
struct StreamIo {
  long (*read)(int fd, void* buf, size_t n);
  long (*write)(int fd, const void* buf, size_t n);
  void (*clear_error)();
  int (*should_retry)(int ret);
};
extern const StreamIo kFdIo;
extern const StreamIo kSocketIo;

// One read or write on b->num; an interrupted or would-block call sets the matching retry flag
// instead of failing. Nothing is read or written for a null buffer or a count below 1.
int stream_read(BIO* b, char* out, int outl, const StreamIo& io);
int stream_write(BIO* b, const char* in, int inl, const StreamIo& io);

// BIO_puts as one BIO_write of the string; -1 for a string too long for an int count.
template <int (*Write)(BIO*, const char*, int)>
int puts_by_write(BIO* b, const char* str) {
  const size_t n = std::strlen(str);
  if (n > 0x7fffffff) return -1;
  return Write(b, str, static_cast<int>(n));
}

}  // namespace ov::bio
