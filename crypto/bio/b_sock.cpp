// crypto/bio/b_sock.cpp: socket helpers shared by the socket, connect, accept and datagram
// BIOs: host and port parsing, the service-name fallback table, listening and accepting,
// socket options. Host and service look-ups hold their static locks because the system
// functions return shared static results.
// SPDX-License-Identifier: Apache-2.0
#include <cstring>

#include <orvane/bio.h>
#include <orvane/buffer.h>
#include <orvane/crypto.h>
#include <orvane/err.h>

#include "crypto/internal/err_put.h"
#include "crypto/internal/lock.h"
#include "crypto/internal/mem.h"
#include "crypto/platform/platform_io.h"

namespace ov::bio {
namespace {

namespace pf = ov::platform;

// Turns host and port text into IPv4 addresses and port numbers, and makes listening and accepted
// TCP sockets. BIO_get_accept_socket is where the pieces meet: it splits its text, gets the port
// from BIO_get_port and the address from BIO_get_host_ip, then opens, binds and listens. Both
// parsers try the text as a number first and ask the system only when it is not one. Failure
// values differ: 0 from the parsers, kInvalidSocket from the listening call, and -2 from
// BIO_accept when the call should be repeated.
int g_sock_init_done = 0;

// Services every client expects, for hosts without a services database.
struct ServiceRow {
  const char* name;
  unsigned short port;
};
constexpr ServiceRow kServices[] = {
    {"http", 80}, {"telnet", 23}, {"socks", 1080}, {"https", 443},
    {"ssl", 443}, {"ftp", 21},    {"gopher", 70},
};

void sys_error(int func, int err) { ERR_put_error(ERR_LIB_SYS, func, err, __FILE__, __LINE__); }

// Parses a dotted quad: 1 valid (ip filled), 0 not a quad (a host name), -1 malformed.
int get_ip(const char* str, unsigned char ip[4]) {
  unsigned tmp[4] = {0, 0, 0, 0};
  int num = 0;
  bool ok = false;
  for (;;) {
    const char c = *str++;
    if (c >= '0' && c <= '9') {
      ok = true;
      tmp[num] = tmp[num] * 10 + static_cast<unsigned>(c - '0');
      if (tmp[num] > 255) return 0;
    } else if (c == '.') {
      // An empty part, as in "1..2", is the only malformed case; a fifth part, as in "1.2.3.4.5",
      // makes the text a name instead.
      if (!ok) return -1;
      if (num == 3) return 0;
      ++num;
      ok = false;
    } else if (c == '\0' && num == 3 && ok) {
      // The end of the text counts only after four parts, so "10.1" falls to the branch below and
      // is treated as a name.
      break;
    } else {
      return 0;
    }
  }
  for (int i = 0; i < 4; ++i) ip[i] = static_cast<unsigned char>(tmp[i]);
  return 1;
}

// The decimal value atoi would see (leading blanks, a sign, digits), saturated so that an
// out-of-range text can be refused instead of wrapping into another port.
long leading_decimal(const char* s) {
  while (*s == ' ' || (*s >= '\t' && *s <= '\r')) ++s;
  bool neg = false;
  if (*s == '+' || *s == '-') neg = *s++ == '-';
  long v = 0;
  while (*s >= '0' && *s <= '9') {
    // Digits stop counting once v reaches 1000000, so v stays below 10000000 while 70000 keeps its
    // true value.
    if (v < 1000000) v = v * 10 + (*s - '0');
    ++s;
  }
  // Text after the digits is ignored, so "80abc" gives 80. Text without leading digits gives 0,
  // which BIO_get_port takes as a service name; "0" goes the same way.
  return neg ? -v : v;
}

}  // namespace
}  // namespace ov::bio

using namespace ov::bio;

extern "C" OV_API int BIO_get_host_ip(const char* str, unsigned char* ip) {
  if (str == nullptr || ip == nullptr) {
    OV_ERR(BIO, BIO_GET_HOST_IP, NULL_PARAMETER);
    return 0;
  }
  unsigned char tip[4];
  const int i = get_ip(str, tip);
  if (i < 0) {
    OV_ERR(BIO, BIO_GET_HOST_IP, INVALID_IP_ADDRESS);
    ERR_add_error_data(2, "host=", str);
    return 0;
  }
  if (BIO_sock_init() != 1) return 0;
  if (i > 0) {
    std::memcpy(ip, tip, 4);
    return 1;
  }
  int r;
  {
    ov::WriteLock lock(CRYPTO_LOCK_GETHOSTBYNAME);
    r = pf::resolve_host_ipv4(str, tip);
  }
  if (r == 1) {
    OV_ERR(BIO, BIO_GET_HOST_IP, BAD_HOSTNAME_LOOKUP);
    ERR_add_error_data(2, "host=", str);
    return 0;
  }
  if (r == 2) {
    OV_ERR(BIO, BIO_GET_HOST_IP, GETHOSTBYNAME_ADDR_IS_NOT_AF_INET);
    ERR_add_error_data(2, "host=", str);
    return 0;
  }
  std::memcpy(ip, tip, 4);
  return 1;
}

extern "C" OV_API int BIO_get_port(const char* str, unsigned short* port_ptr) {
  if (str == nullptr) {
    OV_ERR(BIO, BIO_GET_PORT, NO_PORT_DEFINED);
    return 0;
  }
  if (port_ptr == nullptr) {
    OV_ERR(BIO, BIO_GET_PORT, NULL_PARAMETER);
    return 0;
  }
  const long v = leading_decimal(str);
  if (v != 0) {
    // Only real port numbers: "70000" or "-1" would otherwise wrap to some other port.
    if (v < 1 || v > 65535) {
      OV_ERR(BIO, BIO_GET_PORT, INVALID_ARGUMENT);
      ERR_add_error_data(3, "service='", str, "'");
      return 0;
    }
    *port_ptr = static_cast<unsigned short>(v);
    return 1;
  }
  int found, err;
  {
    ov::WriteLock lock(CRYPTO_LOCK_GETSERVBYNAME);
    pf::sock_clear_error();
    found = pf::lookup_tcp_service(str);
    err = pf::sock_last_error();
  }
  if (found > 0) {
    *port_ptr = static_cast<unsigned short>(found);
    return 1;
  }
  for (const ServiceRow& row : kServices) {
    if (std::strcmp(str, row.name) == 0) {
      *port_ptr = row.port;
      return 1;
    }
  }
  sys_error(SYS_F_GETSERVBYNAME, err);
  ERR_add_error_data(3, "service='", str, "'");
  return 0;
}

extern "C" OV_API int BIO_sock_error(int sock) {
  int err = 0;
  // A failed query is reported as 1, so a nonzero result means trouble either way and 0 means no
  // pending error.
  if (pf::sock_pending_error(sock, &err) < 0) return 1;
  return err;
}

extern "C" OV_API struct hostent* BIO_gethostbyname(const char* name) {
  if (name == nullptr) return nullptr;
  return static_cast<struct hostent*>(pf::gethostbyname_raw(name));
}

extern "C" OV_API int BIO_sock_init(void) {
  // Nothing to start on this platform; the flag keeps the once-per-process contract.
  g_sock_init_done = 1;
  return 1;
}

extern "C" OV_API void BIO_sock_cleanup(void) { g_sock_init_done = 0; }

extern "C" OV_API int BIO_socket_ioctl(int fd, long type, void* arg) {
  const int i = pf::sock_ioctl(fd, type, arg);
  if (i < 0) sys_error(SYS_F_IOCTLSOCKET, pf::sock_last_error());
  return i;
}

extern "C" OV_API int BIO_socket_nbio(int s, int mode) {
  int l = mode;
  return BIO_socket_ioctl(s, pf::ioctl_fionbio(), &l) == 0 ? 1 : 0;
}

extern "C" OV_API int BIO_set_tcp_ndelay(int s, int on) {
  const int v = on;
  return pf::sock_setopt(s, pf::opt_level_tcp(), pf::opt_tcp_nodelay(), &v, sizeof(v)) == 0 ? 1 : 0;
}

extern "C" OV_API int BIO_get_accept_socket(char* host, int bind_mode) {
  if (BIO_sock_init() != 1) return pf::kInvalidSocket;
  if (host == nullptr) {
    OV_ERR(BIO, BIO_GET_ACCEPT_SOCKET, NULL_PARAMETER);
    return pf::kInvalidSocket;
  }
  ov::OwnedMem<char> str(BUF_strdup(host));
  if (str == nullptr) return pf::kInvalidSocket;

  // "host:port", "port", or either followed by "/anything" (ignored).
  char* h = str.get();
  char* p = nullptr;
  for (char* e = h; *e != '\0'; ++e) {
    if (*e == ':') {
      p = e;
    } else if (*e == '/') {
      *e = '\0';
      break;
    }
  }
  if (p != nullptr) {
    *p++ = '\0';
    if (*h == '\0') h = const_cast<char*>("*");
  } else {
    p = h;
    h = const_cast<char*>("*");
  }

  unsigned short port = 0;
  if (!BIO_get_port(p, &port)) return pf::kInvalidSocket;
  const bool any = std::strcmp(h, "*") == 0;
  unsigned char ip[4] = {0, 0, 0, 0};  // 0.0.0.0: every local address
  if (!any && !BIO_get_host_ip(h, ip)) return pf::kInvalidSocket;
  const pf::SockAddr4 server = pf::sockaddr4(ip, port);

  for (;;) {
    const int s = pf::sock_open_tcp();
    if (s == pf::kInvalidSocket) {
      sys_error(SYS_F_SOCKET, pf::sock_last_error());
      ERR_add_error_data(3, "port='", host, "'");
      OV_ERR(BIO, BIO_GET_ACCEPT_SOCKET, UNABLE_TO_CREATE_SOCKET);
      return pf::kInvalidSocket;
    }
    if (bind_mode == BIO_BIND_REUSEADDR) {
      const int on = 1;
      pf::sock_setopt(s, pf::opt_level_socket(), pf::opt_reuseaddr(), &on, sizeof(on));
    }
    if (pf::sock_bind(s, &server, sizeof(server)) != 0) {
      const int err = pf::sock_last_error();
      if (bind_mode == BIO_BIND_REUSEADDR_IF_UNUSED && err == pf::err_addr_in_use()) {
        // Reuse the address only when nobody answers on it.
        constexpr unsigned char kLoopback[4] = {127, 0, 0, 1};
        const pf::SockAddr4 client = any ? pf::sockaddr4(kLoopback, port) : server;
        int ii = -1;
        const int cs = pf::sock_open_tcp();
        if (cs != pf::kInvalidSocket) {
          ii = pf::sock_connect(cs, &client, sizeof(client));
          pf::sock_close(cs);
        }
        if (ii != 0) {
          bind_mode = BIO_BIND_REUSEADDR;
          pf::sock_close(s);
          continue;
        }
      }
      sys_error(SYS_F_BIND, err);
      ERR_add_error_data(3, "port='", host, "'");
      OV_ERR(BIO, BIO_GET_ACCEPT_SOCKET, UNABLE_TO_BIND_SOCKET);
      pf::sock_close(s);
      return pf::kInvalidSocket;
    }
    if (pf::sock_listen(s, 0x7fffffff) != 0) {
      sys_error(SYS_F_LISTEN, pf::sock_last_error());
      ERR_add_error_data(3, "port='", host, "'");
      OV_ERR(BIO, BIO_GET_ACCEPT_SOCKET, UNABLE_TO_LISTEN_SOCKET);
      pf::sock_close(s);
      return pf::kInvalidSocket;
    }
    return s;
  }
}

extern "C" OV_API int BIO_accept(int sock, char** addr) {
  pf::SockAddr4 from{};
  unsigned len = sizeof(from);
  pf::sock_clear_error();
  const int ret = pf::sock_accept(sock, &from, &len);
  if (ret == pf::kInvalidSocket) {
    if (BIO_sock_should_retry(ret)) return -2;
    sys_error(SYS_F_ACCEPT, pf::sock_last_error());
    OV_ERR(BIO, BIO_ACCEPT, ACCEPT_ERROR);
    return ret;
  }
  if (addr == nullptr) return ret;
  constexpr int kPeerTextSize = 24;  // "255.255.255.255:65535" and the terminator
  if (*addr == nullptr) {
    *addr = static_cast<char*>(OV_MALLOC(kPeerTextSize));
    if (*addr == nullptr) {
      OV_ERR_R(BIO, BIO_ACCEPT, ERR_R_MALLOC_FAILURE);
      return ret;
    }
  }
  unsigned char ip[4];
  uint16_t port = 0;
  pf::sockaddr4_parts(from, ip, &port);
  BIO_snprintf(*addr, kPeerTextSize, "%d.%d.%d.%d:%d", ip[0], ip[1], ip[2], ip[3], port);
  return ret;
}
