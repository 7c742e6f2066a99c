// crypto/bio/bss_bio.cpp: the BIO pair. Each half writes into its own fixed ring and reads from
// its peer's; the zero-copy calls (BIO_nread0/BIO_nread/BIO_nwrite0/BIO_nwrite) expose the
// rings directly so a protocol engine can run over application-supplied transport.
// SPDX-License-Identifier: Apache-2.0
#include <climits>
#include <cstring>
#include <utility>

#include <orvane/bio.h>
#include <orvane/err.h>

#include "crypto/bio/bio_local.h"
#include "crypto/internal/err_put.h"
#include "crypto/internal/mem.h"

namespace ov::bio {
namespace {

constexpr size_t kDefaultRingSize = 17 * 1024;  // 0x4400

struct BioBio {
  BIO* peer;       // the other half, null when unpaired
  int closed;      // this half writes no more
  size_t len;      // bytes in this half's ring
  size_t offset;   // start of the data in the ring
  size_t size;     // ring capacity
  char* buf;       // the ring, allocated when paired
  size_t request;  // bytes the peer last failed to read from this half
};

BioBio* half(BIO* b) { return static_cast<BioBio*>(b->ptr); }

// Drops the first n buffered bytes (n <= len) of a half's ring; an emptied ring starts over at 0.
void consume(BioBio* b, size_t n) {
  b->len -= n;
  if (b->len == 0) {
    b->offset = 0;
    return;
  }
  b->offset += n;
  if (b->offset == b->size) b->offset = 0;
}

int bio_new(BIO* bio) {
  auto* b = static_cast<BioBio*>(OV_MALLOC(sizeof(BioBio)));
  if (b == nullptr) {
    OV_ERR_R(BIO, BIO_NEW, ERR_R_MALLOC_FAILURE);
    return 0;
  }
  std::memset(b, 0, sizeof(*b));
  b->size = kDefaultRingSize;
  bio->ptr = b;
  return 1;
}

void bio_destroy_pair(BIO* bio) {
  BioBio* b = half(bio);
  if (b == nullptr || b->peer == nullptr) return;
  BIO* peer_bio = b->peer;
  BioBio* peer_b = half(peer_bio);
  peer_b->peer = nullptr;
  peer_bio->init = 0;
  peer_b->len = 0;
  peer_b->offset = 0;
  b->peer = nullptr;
  bio->init = 0;
  b->len = 0;
  b->offset = 0;
}

int bio_free(BIO* bio) {
  if (bio == nullptr) return 0;
  BioBio* b = half(bio);
  if (b == nullptr) return 1;
  bio_destroy_pair(bio);
  OV_FREE(b->buf);
  OV_FREE(b);
  bio->ptr = nullptr;
  return 1;
}

int bio_read(BIO* bio, char* buf, int size_) {
  BIO_clear_retry_flags(bio);
  if (!bio->init) return 0;
  BioBio* peer_b = half(half(bio)->peer);
  peer_b->request = 0;  // will be set below if necessary
  if (buf == nullptr || size_ <= 0) return 0;
  size_t size = static_cast<size_t>(size_);
  if (peer_b->len == 0) {
    if (peer_b->closed) return 0;  // writer has closed, and no data is left
    BIO_set_retry_read(bio);       // buffer is empty
    peer_b->request = size <= peer_b->size ? size : peer_b->size;
    return -1;
  }
  if (peer_b->len < size) size = peer_b->len;
  // At most two chunks: up to the end of the ring, then from its start.
  size_t rest = size;
  while (rest > 0) {
    size_t chunk = rest;
    if (peer_b->offset + rest > peer_b->size) chunk = peer_b->size - peer_b->offset;
    std::memcpy(buf, peer_b->buf + peer_b->offset, chunk);
    consume(peer_b, chunk);
    buf += chunk;
    rest -= chunk;
  }
  return static_cast<int>(size);
}

// Points *buf at the contiguous readable bytes of the peer's ring; their count, or the result
// of a one-byte read (0 or -1 with retry) when the ring is empty.
long bio_nread0(BIO* bio, char** buf) {
  BIO_clear_retry_flags(bio);
  if (!bio->init) return 0;
  BioBio* peer_b = half(half(bio)->peer);
  peer_b->request = 0;
  if (peer_b->len == 0) {
    char dummy;
    return bio_read(bio, &dummy, 1);
  }
  size_t num = peer_b->len;
  if (peer_b->size < peer_b->offset + num) num = peer_b->size - peer_b->offset;
  if (buf != nullptr) *buf = peer_b->buf + peer_b->offset;
  return static_cast<long>(num);
}

long bio_nread(BIO* bio, char** buf, long num_) {
  const long available = bio_nread0(bio, buf);
  long num = num_ < 0 || num_ > available ? available : num_;
  if (num <= 0) return num;
  consume(half(half(bio)->peer), static_cast<size_t>(num));
  return num;
}

int bio_write(BIO* bio, const char* buf, int num_) {
  BIO_clear_retry_flags(bio);
  if (!bio->init || buf == nullptr || num_ <= 0) return 0;
  BioBio* b = half(bio);
  b->request = 0;
  if (b->closed) {
    OV_ERR(BIO, BIO_WRITE, BROKEN_PIPE);
    return -1;
  }
  if (b->len == b->size) {
    BIO_set_retry_write(bio);  // buffer is full
    return -1;
  }
  size_t num = static_cast<size_t>(num_);
  if (num > b->size - b->len) num = b->size - b->len;
  size_t rest = num;
  while (rest > 0) {
    size_t write_offset = b->offset + b->len;
    if (write_offset >= b->size) write_offset -= b->size;
    size_t chunk = rest;
    if (write_offset + chunk > b->size) chunk = b->size - write_offset;
    std::memcpy(b->buf + write_offset, buf, chunk);
    b->len += chunk;
    rest -= chunk;
    buf += chunk;
  }
  return static_cast<int>(num);
}

// Points *buf at the contiguous free space after the data; its size, or -1 (closed, full).
long bio_nwrite0(BIO* bio, char** buf) {
  BIO_clear_retry_flags(bio);
  if (!bio->init) return 0;
  BioBio* b = half(bio);
  b->request = 0;
  if (b->closed) {
    OV_ERR(BIO, BIO_NWRITE0, BROKEN_PIPE);
    return -1;
  }
  if (b->len == b->size) {
    BIO_set_retry_write(bio);
    return -1;
  }
  size_t num = b->size - b->len;
  size_t write_offset = b->offset + b->len;
  if (write_offset >= b->size) write_offset -= b->size;
  if (write_offset + num > b->size) num = b->size - write_offset;
  if (buf != nullptr) *buf = b->buf + write_offset;
  return static_cast<long>(num);
}

long bio_nwrite(BIO* bio, char** buf, long num_) {
  // A negative count would shrink the ring's length and expose or lose data.
  if (num_ < 0) {
    OV_ERR(BIO, BIO_NWRITE, INVALID_ARGUMENT);
    return -1;
  }
  const long space = bio_nwrite0(bio, buf);
  const long num = num_ > space ? space : num_;
  if (num <= 0) return num;
  half(bio)->len += static_cast<size_t>(num);
  return num;
}

int bio_make_pair(BIO* bio1, BIO* bio2) {
  if (bio2 == nullptr || bio2->method == nullptr || bio2->method->type != BIO_TYPE_BIO) {
    OV_ERR(BIO, BIO_MAKE_PAIR, INVALID_ARGUMENT);
    return 0;
  }
  BioBio* b1 = half(bio1);
  BioBio* b2 = half(bio2);
  if (b1->peer != nullptr || b2->peer != nullptr) {
    OV_ERR(BIO, BIO_MAKE_PAIR, IN_USE);
    return 0;
  }
  for (BioBio* b : {b1, b2}) {
    if (b->buf != nullptr) continue;
    b->buf = static_cast<char*>(OV_MALLOC(b->size));
    if (b->buf == nullptr) {
      OV_ERR_R(BIO, BIO_MAKE_PAIR, ERR_R_MALLOC_FAILURE);
      return 0;
    }
    b->len = 0;
    b->offset = 0;
  }
  b1->peer = bio2;
  b1->closed = 0;
  b1->request = 0;
  b2->peer = bio1;
  b2->closed = 0;
  b2->request = 0;
  bio1->init = 1;
  bio2->init = 1;
  return 1;
}

long bio_ctrl(BIO* bio, int cmd, long num, void* ptr) {
  BioBio* b = half(bio);
  long ret = 0;
  switch (cmd) {
    case BIO_C_SET_WRITE_BUF_SIZE:
      if (b->peer != nullptr) {
        OV_ERR(BIO, BIO_CTRL, IN_USE);
        ret = 0;
      } else if (num <= 0 || !std::in_range<int>(num)) {
        // The ring is allocated with an int size: anything larger would be cut short.
        OV_ERR(BIO, BIO_CTRL, INVALID_ARGUMENT);
        ret = 0;
      } else {
        const auto new_size = static_cast<size_t>(num);
        if (b->size != new_size) {
          OV_FREE(b->buf);
          b->buf = nullptr;
          b->size = new_size;
        }
        ret = 1;
      }
      break;
    case BIO_C_GET_WRITE_BUF_SIZE:
      ret = static_cast<long>(b->size);
      break;
    case BIO_C_MAKE_BIO_PAIR:
      ret = bio_make_pair(bio, static_cast<BIO*>(ptr));
      break;
    case BIO_C_DESTROY_BIO_PAIR:
      bio_destroy_pair(bio);
      ret = 1;
      break;
    case BIO_C_GET_WRITE_GUARANTEE:
      // How many bytes a write can take now.
      ret = b->peer == nullptr || b->closed ? 0 : static_cast<long>(b->size - b->len);
      break;
    case BIO_C_GET_READ_REQUEST:
      ret = static_cast<long>(b->request);
      break;
    case BIO_C_RESET_READ_REQUEST:
      b->request = 0;
      ret = 1;
      break;
    case BIO_C_SHUTDOWN_WR:
      b->closed = 1;
      ret = 1;
      break;
    case BIO_C_NREAD0:
      ret = bio_nread0(bio, static_cast<char**>(ptr));
      break;
    case BIO_C_NREAD:
      ret = bio_nread(bio, static_cast<char**>(ptr), num);
      break;
    case BIO_C_NWRITE0:
      ret = bio_nwrite0(bio, static_cast<char**>(ptr));
      break;
    case BIO_C_NWRITE:
      ret = bio_nwrite(bio, static_cast<char**>(ptr), num);
      break;
    case BIO_CTRL_RESET:
      if (b->buf != nullptr) {
        b->len = 0;
        b->offset = 0;
      }
      ret = 0;
      break;
    case BIO_CTRL_GET_CLOSE:
      ret = bio->shutdown;
      break;
    case BIO_CTRL_SET_CLOSE:
      bio->shutdown = static_cast<int>(num);
      ret = 1;
      break;
    case BIO_CTRL_PENDING:
      ret = b->peer != nullptr ? static_cast<long>(half(b->peer)->len) : 0;
      break;
    case BIO_CTRL_WPENDING:
      ret = b->buf != nullptr ? static_cast<long>(b->len) : 0;
      break;
    case BIO_CTRL_DUP: {
      BIO* other_bio = static_cast<BIO*>(ptr);
      if (other_bio == nullptr || half(other_bio) == nullptr) return 0;
      half(other_bio)->size = b->size;
      ret = 1;
      break;
    }
    case BIO_CTRL_FLUSH:
      ret = 1;
      break;
    case BIO_CTRL_EOF: {
      // End of input when the half we read from (the one given, else our peer) is drained
      // and closed. An unpaired half has nothing more to read.
      BIO* other_bio = ptr != nullptr ? static_cast<BIO*>(ptr) : b->peer;
      if (other_bio == nullptr) {
        ret = 1;
        break;
      }
      const BioBio* other_b = half(other_bio);
      ret = other_b->len == 0 && other_b->closed ? 1 : 0;
      break;
    }
    default:
      ret = 0;
      break;
  }
  return ret;
}

BIO_METHOD_TABLE g_pair_method = {
    BIO_TYPE_BIO, "BIO pair", bio_write, bio_read, puts_by_write<bio_write>,
    nullptr,      bio_ctrl,   bio_new,   bio_free, nullptr,
};

// The zero-copy entry points need a paired half; each reports under its own function code.
bool check_ready(BIO* bio, int func) {
  if (bio != nullptr && bio->init) return true;
  ERR_put_error(ERR_LIB_BIO, func, BIO_R_UNINITIALIZED, __FILE__, __LINE__);
  return false;
}

int clamp_int(long v) {
  if (std::in_range<int>(v)) return static_cast<int>(v);
  return v > 0 ? INT_MAX : -1;
}

}  // namespace
}  // namespace ov::bio

using namespace ov::bio;

extern "C" OV_API BIO_METHOD_TABLE* BIO_s_bio(void) { return &g_pair_method; }

extern "C" OV_API int BIO_new_bio_pair(BIO** bio1_p, size_t writebuf1, BIO** bio2_p,
                                       size_t writebuf2) {
  BIO* bio1 = BIO_new(BIO_s_bio());
  BIO* bio2 = bio1 != nullptr ? BIO_new(BIO_s_bio()) : nullptr;
  int ret = bio2 != nullptr;
  if (ret && writebuf1 != 0)
    ret = writebuf1 <= INT_MAX && BIO_set_write_buf_size(bio1, static_cast<long>(writebuf1));
  if (ret && writebuf2 != 0)
    ret = writebuf2 <= INT_MAX && BIO_set_write_buf_size(bio2, static_cast<long>(writebuf2));
  if (ret) ret = BIO_make_bio_pair(bio1, bio2);
  if (!ret) {
    if (bio1 != nullptr) BIO_free(bio1);
    if (bio2 != nullptr) BIO_free(bio2);
    bio1 = nullptr;
    bio2 = nullptr;
  }
  if (bio1_p != nullptr) *bio1_p = bio1;
  if (bio2_p != nullptr) *bio2_p = bio2;
  return ret;
}

extern "C" OV_API size_t BIO_ctrl_get_write_guarantee(BIO* bio) {
  return static_cast<size_t>(BIO_ctrl(bio, BIO_C_GET_WRITE_GUARANTEE, 0, nullptr));
}

extern "C" OV_API size_t BIO_ctrl_get_read_request(BIO* bio) {
  return static_cast<size_t>(BIO_ctrl(bio, BIO_C_GET_READ_REQUEST, 0, nullptr));
}

extern "C" OV_API int BIO_ctrl_reset_read_request(BIO* bio) {
  return BIO_ctrl(bio, BIO_C_RESET_READ_REQUEST, 0, nullptr) != 0;
}

extern "C" OV_API int BIO_nread0(BIO* bio, char** buf) {
  if (!check_ready(bio, BIO_F_BIO_NREAD0)) return -2;
  return clamp_int(BIO_ctrl(bio, BIO_C_NREAD0, 0, buf));
}

extern "C" OV_API int BIO_nread(BIO* bio, char** buf, int num) {
  if (!check_ready(bio, BIO_F_BIO_NREAD)) return -2;
  const int ret = clamp_int(BIO_ctrl(bio, BIO_C_NREAD, num, buf));
  if (ret > 0) bio->num_read += static_cast<unsigned long>(ret);
  return ret;
}

extern "C" OV_API int BIO_nwrite0(BIO* bio, char** buf) {
  if (!check_ready(bio, BIO_F_BIO_NWRITE0)) return -2;
  return clamp_int(BIO_ctrl(bio, BIO_C_NWRITE0, 0, buf));
}

extern "C" OV_API int BIO_nwrite(BIO* bio, char** buf, int num) {
  if (!check_ready(bio, BIO_F_BIO_NWRITE)) return -2;
  const int ret = clamp_int(BIO_ctrl(bio, BIO_C_NWRITE, num, buf));
  if (ret > 0) bio->num_write += static_cast<unsigned long>(ret);
  return ret;
}
