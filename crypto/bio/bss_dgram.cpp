// crypto/bio/bss_dgram.cpp: the datagram BIO over a UDP socket. An unconnected BIO learns its
// peer from the first datagram (or from BIO_CTRL_DGRAM_SET_PEER) and afterwards ignores
// datagrams from any other source, so a third host cannot redirect the replies mid-session.
// SPDX-License-Identifier: Apache-2.0
#include <cstdio>
#include <cstring>

#include <orvane/bio.h>

#include "crypto/bio/bio_local.h"
#include "crypto/internal/err_put.h"
#include "crypto/internal/mem.h"
#include "crypto/platform/platform_io.h"

namespace ov::bio {
namespace {

namespace pf = ov::platform;

// Carries reads and writes as single datagrams over a socket that the BIO is given, with this
// record as the state they share. A read may fill in the peer, and an unconnected write sends to
// it, so a server can read first and then simply reply. Control calls can set or forget the peer,
// mark the socket as connected, and handle timeouts and the MTU. Reads and writes leave their last
// retryable error here, where a later control call checks it for a timeout.
struct BioDgram {
  pf::SockAddr4 peer;  // where writes go when not connected
  int peer_set;      // peer holds an address (learned or given)
  int connected;
  int err;  // the last retryable socket error
  unsigned int mtu;
};

BioDgram* dgram_of(BIO* b) { return static_cast<BioDgram*>(b->ptr); }

// Only 0 and -1 make it look at the socket's last error; any other result means no retry. Callers
// clear that error before the socket call, so a 0 is not judged by an older failure.
int dgram_should_retry(int i) {
  if (i == 0 || i == -1) return BIO_dgram_non_fatal_error(pf::sock_last_error());
  return 0;
}

// Copies a whole SockAddr4, so addr must point to at least that many bytes; the caller keeps its
// own copy.
void set_peer(BioDgram* d, const void* addr) {
  std::memcpy(&d->peer, addr, sizeof(d->peer));
  d->peer_set = 1;
}

// Leaves the connected flag alone. With peer_set at 0, the next unconnected read adopts its
// sender.
void forget_peer(BioDgram* d) {
  std::memset(&d->peer, 0, sizeof(d->peer));
  d->peer_set = 0;
}

int dgram_new(BIO* bi) {
  auto* d = static_cast<BioDgram*>(OV_MALLOC(sizeof(BioDgram)));
  if (d == nullptr) {
    OV_ERR_R(BIO, BIO_NEW, ERR_R_MALLOC_FAILURE);
    return 0;
  }
  std::memset(d, 0, sizeof(*d));
  // The zeroed record means unconnected, no peer, no stored error and an MTU of 0.
  return start_detached(bi, 0, d);
}

int dgram_free(BIO* a) {
  if (a == nullptr) return 0;
  release_owned(a, close_attached_socket);
  OV_FREE(a->ptr);
  a->ptr = nullptr;
  return 1;
}

int dgram_read(BIO* b, char* out, int outl) {
  BioDgram* d = dgram_of(b);
  if (out == nullptr || outl < 0) return 0;
  // Loops only to skip strangers' datagrams. Each pass reuses out, so after a -1 the buffer may
  // hold bytes of a dropped datagram.
  for (;;) {
    pf::SockAddr4 from{};
    unsigned len = sizeof(from);
    pf::sock_clear_error();
    const int ret =
        static_cast<int>(pf::sock_recvfrom(b->num, out, static_cast<size_t>(outl), &from, &len));
    BIO_clear_retry_flags(b);
    if (ret < 0) {
      if (dgram_should_retry(ret)) {
        BIO_set_retry_read(b);
        d->err = pf::sock_last_error();
      }
      return ret;
    }
    if (!d->connected) {
      if (!d->peer_set) {
        set_peer(d, &from);
      } else if (!pf::sockaddr4_equal(from, d->peer)) {
        continue;  // not from our peer: drop it and wait for the next datagram
      }
    }
    // An empty datagram gives 0 here with no retry flag set; it does not mean end of input.
    return ret;
  }
}

int dgram_write(BIO* b, const char* in, int inl) {
  BioDgram* d = dgram_of(b);
  if (in == nullptr || inl < 0) return 0;
  pf::sock_clear_error();
  int ret;
  // A connected socket already has its destination, so only the unconnected path passes the stored
  // peer.
  if (d->connected)
    ret = static_cast<int>(pf::sock_send(b->num, in, static_cast<size_t>(inl)));
  else
    ret = static_cast<int>(
        pf::sock_sendto(b->num, in, static_cast<size_t>(inl), &d->peer, sizeof(d->peer)));
  BIO_clear_retry_flags(b);
  if (ret <= 0 && dgram_should_retry(ret)) {
    BIO_set_retry_write(b);
    d->err = pf::sock_last_error();
  }
  return ret;
}

long set_timeout(BIO* b, int opt, void* ptr) {
  if (ptr == nullptr) return -1;
  if (pf::sock_setopt(b->num, pf::opt_level_socket(), opt, ptr, pf::timeval_size()) < 0) {
    std::perror("setsockopt");
    return -1;
  }
  return 0;
}

// Returns the size of the value written to ptr, whereas set_timeout returns 0 on success; both
// give -1 on failure.
long get_timeout(BIO* b, int opt, void* ptr) {
  if (ptr == nullptr) return -1;
  unsigned sz = pf::timeval_size();
  if (pf::sock_getopt(b->num, pf::opt_level_socket(), opt, ptr, &sz) < 0) {
    std::perror("getsockopt");
    return -1;
  }
  return static_cast<long>(sz);
}

long dgram_ctrl(BIO* b, int cmd, long num, void* ptr) {
  BioDgram* d = dgram_of(b);
  long ret = 1;
  switch (cmd) {
    case BIO_CTRL_RESET:
      // Start over: the next datagram names the peer again.
      if (!d->connected) forget_peer(d);
      break;
    // Datagrams have no end of stream, so EOF is never reported.
    case BIO_CTRL_EOF:
    case BIO_CTRL_INFO:
      ret = 0;
      break;
    case BIO_C_SET_FD:
      return ctrl_set_fd(b, num, ptr, close_attached_socket);
    case BIO_C_GET_FD:
      return ctrl_get_fd(b, ptr);
    case BIO_CTRL_DGRAM_CONNECT:
    // Both commands only store the address; neither calls connect() on the socket.
    case BIO_CTRL_DGRAM_SET_PEER:
      if (ptr == nullptr) return 0;
      set_peer(d, ptr);
      break;
    // Records what the caller has done to the socket. From here writes carry no address and reads
    // skip the source check; a null ptr undoes both and drops the peer.
    case BIO_CTRL_DGRAM_SET_CONNECTED:
      if (ptr != nullptr) {
        d->connected = 1;
        set_peer(d, ptr);
      } else {
        d->connected = 0;
        forget_peer(d);
      }
      break;
    case BIO_CTRL_DGRAM_SET_RECV_TIMEOUT:
      ret = set_timeout(b, pf::opt_rcvtimeo(), ptr);
      break;
    case BIO_CTRL_DGRAM_GET_RECV_TIMEOUT:
      ret = get_timeout(b, pf::opt_rcvtimeo(), ptr);
      break;
    case BIO_CTRL_DGRAM_SET_SEND_TIMEOUT:
      ret = set_timeout(b, pf::opt_sndtimeo(), ptr);
      break;
    case BIO_CTRL_DGRAM_GET_SEND_TIMEOUT:
      ret = get_timeout(b, pf::opt_sndtimeo(), ptr);
      break;
    case BIO_CTRL_DGRAM_GET_RECV_TIMER_EXP:
    // One stored error serves both directions, and asking clears it: after a timed-out read the
    // first query gives 1, the next 0.
    case BIO_CTRL_DGRAM_GET_SEND_TIMER_EXP:
      // A timed-out receive or send on this platform reports EAGAIN.
      if (d->err == pf::err_timed_out_again()) {
        ret = 1;
        d->err = 0;
      } else {
        ret = 0;
      }
      break;
    case BIO_CTRL_DGRAM_QUERY_MTU: {
      int mtu = 0;
      unsigned sz = sizeof(mtu);
      // On failure the stored MTU keeps its earlier value and the result is 0.
      if (pf::sock_getopt(b->num, pf::opt_level_ip(), pf::opt_ip_mtu(), &mtu, &sz) < 0 || mtu < 0) {
        ret = 0;
      } else {
        d->mtu = static_cast<unsigned>(mtu);
        ret = mtu;
      }
      break;
    }
    case BIO_CTRL_DGRAM_GET_MTU:
      ret = d->mtu;
      break;
    case BIO_CTRL_DGRAM_SET_MTU:
      d->mtu = static_cast<unsigned>(num);
      ret = num;
      break;
    default:
      return ctrl_common(b, cmd, num);
  }
  return ret;
}

BIO_METHOD_TABLE g_dgram_method = {
    BIO_TYPE_DGRAM, "datagram socket", dgram_write, dgram_read, puts_by_write<dgram_write>,
    nullptr,        dgram_ctrl,        dgram_new,   dgram_free, nullptr,
};

}  // namespace
}  // namespace ov::bio

extern "C" OV_API BIO_METHOD_TABLE* BIO_s_datagram(void) { return &ov::bio::g_dgram_method; }

extern "C" OV_API BIO* BIO_new_dgram(int fd, int close_flag) {
  return ov::bio::new_over_fd(BIO_s_datagram(), fd, close_flag);
}

extern "C" OV_API int BIO_dgram_non_fatal_error(int error) {
  return ov::platform::sock_error_is_transient(error) ? 1 : 0;
}
