// crypto/platform/platform_socket.cpp: BSD sockets behind the socket, connect, accept and
// datagram BIOs. Errors are errno values; every send uses MSG_NOSIGNAL so that writing to a
// closed peer reports EPIPE instead of ending the process with SIGPIPE.
// SPDX-License-Identifier: Apache-2.0
#include "crypto/platform/platform_io.h"

#include <arpa/inet.h>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <netdb.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <sys/ioctl.h>
#include <sys/socket.h>
#include <sys/time.h>
#include <unistd.h>

namespace ov::platform {

// Wraps the system's socket calls in functions whose signatures use plain integers, untyped
// pointers and SockAddr4. Most wrappers pass the system's result straight back, so a caller seeing
// a failure must read errno through sock_last_error before another call overwrites it. IPv4
// addresses are packed and unpacked by copying whole sockaddr_in values, and length arguments are
// converted to and from socklen_t around the call. Name lookups differ: they report failure
// through their own return values.
int sock_last_error() { return errno; }
void sock_clear_error() { errno = 0; }

// The helpers below copy sizeof(sockaddr_in) bytes into and out of raw, so a smaller SockAddr4
// would be overrun.
static_assert(sizeof(SockAddr4) == sizeof(sockaddr_in));
static_assert(alignof(sockaddr_in) <= alignof(SockAddr4));

// The four ip bytes are already in network order and are copied as they stand; port comes in host
// order, so 443 (0x01BB) is stored as the bytes 01 BB.
SockAddr4 sockaddr4(const unsigned char ip[4], uint16_t port) {
  sockaddr_in sin{};
  sin.sin_family = AF_INET;
  sin.sin_port = htons(port);
  std::memcpy(&sin.sin_addr.s_addr, ip, 4);
  SockAddr4 a;
  std::memcpy(a.raw, &sin, sizeof(sin));
  return a;
}

void sockaddr4_parts(const SockAddr4& a, unsigned char ip[4], uint16_t* port) {
  sockaddr_in sin;
  std::memcpy(&sin, a.raw, sizeof(sin));
  std::memcpy(ip, &sin.sin_addr.s_addr, 4);
  *port = ntohs(sin.sin_port);
}

// Compares field by field because sockaddr_in also has padding, which must not make equal
// addresses differ.
bool sockaddr4_equal(const SockAddr4& a, const SockAddr4& b) {
  sockaddr_in x, y;
  std::memcpy(&x, a.raw, sizeof(x));
  std::memcpy(&y, b.raw, sizeof(y));
  return x.sin_family == y.sin_family && x.sin_port == y.sin_port &&
         x.sin_addr.s_addr == y.sin_addr.s_addr;
}

unsigned timeval_size() { return sizeof(timeval); }

int sock_open_tcp() { return ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, IPPROTO_TCP); }
int sock_open_udp() { return ::socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, IPPROTO_UDP); }

int sock_close(int s) { return ::close(s); }

void sock_shutdown_both(int s) { ::shutdown(s, SHUT_RDWR); }

// Shutdown ends the connection even if a duplicate descriptor still refers to the socket, which
// close alone would not do. Its result is ignored, so an unconnected socket is still closed.
void sock_shutdown_close(int s) {
  ::shutdown(s, SHUT_RDWR);
  ::close(s);
}

long sock_recv(int s, void* buf, size_t n) { return ::recv(s, buf, n, 0); }
long sock_send(int s, const void* buf, size_t n) { return ::send(s, buf, n, MSG_NOSIGNAL); }

// On entry addr_len holds the capacity of addr, on return the length the system reported. It is
// dereferenced unconditionally, so it must not be null even when addr is.
long sock_recvfrom(int s, void* buf, size_t n, void* addr, unsigned* addr_len) {
  socklen_t len = *addr_len;
  const long r = ::recvfrom(s, buf, n, 0, static_cast<sockaddr*>(addr), &len);
  *addr_len = len;
  return r;
}

long sock_sendto(int s, const void* buf, size_t n, const void* addr, unsigned addr_len) {
  return ::sendto(s, buf, n, MSG_NOSIGNAL, static_cast<const sockaddr*>(addr), addr_len);
}

int sock_connect(int s, const void* addr, unsigned addr_len) {
  return ::connect(s, static_cast<const sockaddr*>(addr), addr_len);
}

int sock_bind(int s, const void* addr, unsigned addr_len) {
  return ::bind(s, static_cast<const sockaddr*>(addr), addr_len);
}

int sock_listen(int s, int backlog) { return ::listen(s, backlog); }

int sock_accept(int s, void* addr, unsigned* addr_len) {
  socklen_t len = *addr_len;
  // An accepted socket does not inherit close-on-exec from the listener, so the flag is requested
  // here, with no gap in which another thread's fork and exec could leak the descriptor.
  const int r = ::accept4(s, static_cast<sockaddr*>(addr), &len, SOCK_CLOEXEC);
  *addr_len = len;
  return r;
}

int sock_setopt(int s, int level, int name, const void* val, unsigned len) {
  return ::setsockopt(s, level, name, val, len);
}

int sock_getopt(int s, int level, int name, void* val, unsigned* len) {
  socklen_t l = *len;
  const int r = ::getsockopt(s, level, name, val, &l);
  *len = l;
  return r;
}

int sock_ioctl(int s, long cmd, void* arg) {
  return ::ioctl(s, static_cast<unsigned long>(cmd), arg);
}

// Reading SO_ERROR also clears it, so a second call normally yields 0. The return value tells only
// whether the query worked; the socket's own error goes to err, untouched on failure.
int sock_pending_error(int s, int* err) {
  int v = 0;
  socklen_t len = sizeof(v);
  if (::getsockopt(s, SOL_SOCKET, SO_ERROR, &v, &len) < 0) return -1;
  *err = v;
  return 0;
}

// Interrupted, would block, or a non-blocking connect still under way. Sockets are descriptors
// here and report the same errno values, so the descriptor rule answers for both.
bool sock_error_is_transient(int err) { return fd_error_is_transient(err); }

int opt_level_socket() { return SOL_SOCKET; }
int opt_level_ip() { return IPPROTO_IP; }
int opt_level_tcp() { return IPPROTO_TCP; }
int opt_reuseaddr() { return SO_REUSEADDR; }
int opt_keepalive() { return SO_KEEPALIVE; }
int opt_rcvtimeo() { return SO_RCVTIMEO; }
int opt_sndtimeo() { return SO_SNDTIMEO; }
int opt_tcp_nodelay() { return TCP_NODELAY; }
int opt_ip_mtu() { return IP_MTU; }
long ioctl_fionbio() { return FIONBIO; }
int err_addr_in_use() { return EADDRINUSE; }
int err_already_connected() { return EISCONN; }
// An expired SO_RCVTIMEO or SO_SNDTIMEO reports the same errno as a non-blocking call that would
// block.
int err_timed_out_again() { return EAGAIN; }

// Returns 0 with ip filled from the first IPv4 result, 1 when the lookup fails, or 2 when the name
// resolves but has no IPv4 address; ip is written only on 0.
int resolve_host_ipv4(const char* name, unsigned char ip[4]) {
  addrinfo hints{};
  // Asking for AF_INET alone would turn an IPv6-only name into a lookup failure, losing the
  // distinct result 2.
  hints.ai_family = AF_UNSPEC;
  hints.ai_socktype = SOCK_STREAM;
  addrinfo* res = nullptr;
  if (::getaddrinfo(name, nullptr, &hints, &res) != 0 || res == nullptr) return 1;
  int ret = 2;
  for (const addrinfo* a = res; a != nullptr; a = a->ai_next) {
    if (a->ai_family != AF_INET) continue;
    const auto* sin = reinterpret_cast<const sockaddr_in*>(a->ai_addr);
    std::memcpy(ip, &sin->sin_addr.s_addr, 4);
    ret = 0;
    break;
  }
  ::freeaddrinfo(res);
  return ret;
}

int lookup_tcp_service(const char* name) {
  const servent* s = ::getservbyname(name, "tcp");
  if (s == nullptr) return -1;
  // s_port is an int holding a network-order port: on a little-endian machine 443 appears as
  // 0xBB01 and is swapped back to 0x01BB.
  return ntohs(static_cast<uint16_t>(s->s_port));
}

// The result points to storage owned by the C library: callers must not free it, and a later
// lookup may overwrite it.
void* gethostbyname_raw(const char* name) { return ::gethostbyname(name); }

}  // namespace ov::platform
