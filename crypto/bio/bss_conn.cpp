// crypto/bio/bss_conn.cpp: the connect BIO. A state machine resolves the host and port, creates
// the socket and connects, optionally without blocking (then the caller retries until the
// connection is up); afterwards reads and writes go to the socket.
// SPDX-License-Identifier: Apache-2.0
#include <arpa/inet.h>
#include <netinet/in.h>

#include <cerrno>
#include <cstring>

#include <orvane/bio.h>
#include <orvane/buffer.h>
#include <orvane/err.h>

#include "crypto/bio/bio_local.h"
#include "crypto/internal/err_put.h"
#include "crypto/internal/mem.h"
#include "crypto/platform/platform_io.h"

namespace ov::bio {
namespace {

namespace pf = ov::platform;

using InfoCallback = int (*)(BIO* b, int state, int result);

struct BioConnect {
  int state;
  char* param_hostname;
  char* param_port;
  int nbio;
  unsigned char ip[4];
  unsigned short port;
  sockaddr_in them;
  InfoCallback info_callback;
};

BioConnect* conn_of(BIO* b) { return static_cast<BioConnect*>(b->ptr); }

void add_host_port_data(const BioConnect* c) {
  ERR_add_error_data(4, "host=", c->param_hostname != nullptr ? c->param_hostname : "", ":",
                     c->param_port != nullptr ? c->param_port : "");
}

void replace_text(char** slot, char* value) {
  OV_FREE(*slot);
  *slot = value;
}

// Cuts "host:port/rest" into the host text and, when a port is given, the port text.
bool split_host_port(BioConnect* c) {
  char* p = c->param_hostname;
  while (*p != '\0' && *p != ':' && *p != '/') ++p;
  const char sep = *p;
  if (sep != ':' && sep != '/') return true;
  *p++ = '\0';
  if (sep != ':') return true;
  for (char* q = p; *q != '\0'; ++q) {
    if (*q == '/') {
      *q = '\0';
      break;
    }
  }
  char* port = BUF_strdup(p);
  if (port == nullptr) return false;
  replace_text(&c->param_port, port);
  return true;
}

// The socket finished connecting (0), is still connecting (1), or failed (-1, error in *err).
int connect_progress(BIO* b, BioConnect* c, int* err) {
  const int pending = BIO_sock_error(b->num);
  if (pending != 0) {
    *err = pending;
    return -1;
  }
  // A second connect() reports how far a non-blocking connect has got.
  pf::sock_clear_error();
  if (pf::sock_connect(b->num, &c->them, sizeof(c->them)) == 0) return 0;
  const int e = pf::sock_last_error();
  if (e == EISCONN) return 0;
  if (BIO_sock_non_fatal_error(e)) return 1;
  *err = e;
  return -1;
}

int conn_state(BIO* b, BioConnect* c) {
  int ret = -1;
  const InfoCallback cb = c->info_callback;
  for (;;) {
    switch (c->state) {
      case BIO_CONN_S_BEFORE:
        if (c->param_hostname == nullptr) {
          OV_ERR(BIO, CONN_STATE, NO_HOSTNAME_SPECIFIED);
          goto exit_loop;
        }
        if (!split_host_port(c)) {
          OV_ERR_R(BIO, CONN_STATE, ERR_R_MALLOC_FAILURE);
          goto exit_loop;
        }
        if (c->param_port == nullptr) {
          OV_ERR(BIO, CONN_STATE, NO_PORT_SPECIFIED);
          ERR_add_error_data(2, "host=", c->param_hostname);
          goto exit_loop;
        }
        c->state = BIO_CONN_S_GET_IP;
        break;

      case BIO_CONN_S_GET_IP:
        if (BIO_get_host_ip(c->param_hostname, c->ip) <= 0) goto exit_loop;
        c->state = BIO_CONN_S_GET_PORT;
        break;

      case BIO_CONN_S_GET_PORT:
        if (c->param_port == nullptr || BIO_get_port(c->param_port, &c->port) <= 0) goto exit_loop;
        c->state = BIO_CONN_S_CREATE_SOCKET;
        break;

      case BIO_CONN_S_CREATE_SOCKET:
        std::memset(&c->them, 0, sizeof(c->them));
        c->them.sin_family = AF_INET;
        c->them.sin_port = htons(c->port);
        std::memcpy(&c->them.sin_addr.s_addr, c->ip, 4);
        ret = pf::sock_open_tcp();
        if (ret == pf::kInvalidSocket) {
          ERR_put_error(ERR_LIB_SYS, SYS_F_SOCKET, pf::sock_last_error(), __FILE__, __LINE__);
          add_host_port_data(c);
          OV_ERR(BIO, CONN_STATE, UNABLE_TO_CREATE_SOCKET);
          goto exit_loop;
        }
        b->num = ret;
        c->state = BIO_CONN_S_NBIO;
        break;

      case BIO_CONN_S_NBIO: {
        if (c->nbio && !BIO_socket_nbio(b->num, 1)) {
          OV_ERR(BIO, CONN_STATE, ERROR_SETTING_NBIO);
          add_host_port_data(c);
          goto exit_loop;
        }
        c->state = BIO_CONN_S_CONNECT;
        const int on = 1;
        if (pf::sock_setopt(b->num, pf::opt_level_socket(), pf::opt_keepalive(), &on, sizeof(on)) <
            0) {
          ERR_put_error(ERR_LIB_SYS, SYS_F_SOCKET, pf::sock_last_error(), __FILE__, __LINE__);
          add_host_port_data(c);
          OV_ERR(BIO, CONN_STATE, KEEPALIVE);
          goto exit_loop;
        }
        break;
      }

      case BIO_CONN_S_CONNECT:
        BIO_clear_retry_flags(b);
        pf::sock_clear_error();
        ret = pf::sock_connect(b->num, &c->them, sizeof(c->them));
        b->retry_reason = 0;
        if (ret < 0) {
          if (BIO_sock_should_retry(ret)) {
            BIO_set_retry_special(b);
            c->state = BIO_CONN_S_BLOCKED_CONNECT;
            b->retry_reason = BIO_RR_CONNECT;
          } else {
            ERR_put_error(ERR_LIB_SYS, SYS_F_CONNECT, pf::sock_last_error(), __FILE__, __LINE__);
            add_host_port_data(c);
            OV_ERR(BIO, CONN_STATE, CONNECT_ERROR);
          }
          goto exit_loop;
        }
        // connect() gives 0 on success; an info callback that passes the result on must not
        // read that as "stop" and turn the success into a failure.
        ret = 1;
        c->state = BIO_CONN_S_OK;
        break;

      case BIO_CONN_S_BLOCKED_CONNECT: {
        int err = 0;
        const int progress = connect_progress(b, c, &err);
        if (progress < 0) {
          BIO_clear_retry_flags(b);
          ERR_put_error(ERR_LIB_SYS, SYS_F_CONNECT, err, __FILE__, __LINE__);
          add_host_port_data(c);
          OV_ERR(BIO, CONN_STATE, NBIO_CONNECT_ERROR);
          ret = 0;
          goto exit_loop;
        }
        if (progress > 0) {
          // Still under way: the caller tries again later.
          BIO_clear_retry_flags(b);
          BIO_set_retry_special(b);
          b->retry_reason = BIO_RR_CONNECT;
          ret = -1;
          goto exit_loop;
        }
        BIO_clear_retry_flags(b);
        b->retry_reason = 0;
        c->state = BIO_CONN_S_OK;
        break;
      }

      case BIO_CONN_S_OK:
        ret = 1;
        goto exit_loop;

      default:
        goto exit_loop;
    }
    if (cb != nullptr) {
      ret = cb(b, c->state, ret);
      if (ret == 0) return 0;
    }
  }
exit_loop:
  if (cb != nullptr) ret = cb(b, c->state, ret);
  return ret;
}

void conn_close_socket(BIO* b) {
  BioConnect* c = conn_of(b);
  if (b->num != pf::kInvalidSocket) {
    // Only a connected socket has anything to shut down.
    if (c->state == BIO_CONN_S_OK) pf::sock_shutdown_both(b->num);
    pf::sock_close(b->num);
    b->num = pf::kInvalidSocket;
  }
}

int conn_new(BIO* bi) {
  auto* c = static_cast<BioConnect*>(OV_MALLOC(sizeof(BioConnect)));
  if (c == nullptr) {
    OV_ERR_R(BIO, BIO_NEW, ERR_R_MALLOC_FAILURE);
    return 0;
  }
  std::memset(c, 0, sizeof(*c));
  c->state = BIO_CONN_S_BEFORE;
  return start_detached(bi, pf::kInvalidSocket, c);
}

int conn_free(BIO* a) {
  if (a == nullptr) return 0;
  BioConnect* c = conn_of(a);
  if (c == nullptr) return 1;
  release_owned(a, conn_close_socket);
  OV_FREE(c->param_hostname);
  OV_FREE(c->param_port);
  OV_FREE(c);
  a->ptr = nullptr;
  return 1;
}

int conn_read(BIO* b, char* out, int outl) {
  BioConnect* c = conn_of(b);
  int ret = 0;
  if (c->state != BIO_CONN_S_OK) {
    ret = conn_state(b, c);
    if (ret <= 0) return ret;
  }
  if (out == nullptr) return ret;
  return stream_read(b, out, outl, kSocketIo);
}

int conn_write(BIO* b, const char* in, int inl) {
  BioConnect* c = conn_of(b);
  if (c->state != BIO_CONN_S_OK) {
    const int ret = conn_state(b, c);
    if (ret <= 0) return ret;
  }
  return stream_write(b, in, inl, kSocketIo);
}

long conn_set_connect(BIO* b, BioConnect* c, long which, void* ptr) {
  if (ptr == nullptr) return 1;
  b->init = 1;
  char* text = nullptr;
  switch (which) {
    case 0:
    case 1:
      text = BUF_strdup(static_cast<const char*>(ptr));
      break;
    case 2: {
      const auto* p = static_cast<const unsigned char*>(ptr);
      char buf[16];
      BIO_snprintf(buf, sizeof(buf), "%d.%d.%d.%d", p[0], p[1], p[2], p[3]);
      text = BUF_strdup(buf);
      std::memcpy(c->ip, p, 4);
      break;
    }
    case 3: {
      const int port = *static_cast<const int*>(ptr);
      char buf[16];
      BIO_snprintf(buf, sizeof(buf), "%d", port);
      text = BUF_strdup(buf);
      c->port = static_cast<unsigned short>(port);
      break;
    }
    default:
      return 1;
  }
  if (text == nullptr) {
    OV_ERR_R(BIO, CONN_CTRL, ERR_R_MALLOC_FAILURE);
    return 0;
  }
  replace_text(which == 0 || which == 2 ? &c->param_hostname : &c->param_port, text);
  return 1;
}

long conn_get_connect(BIO* b, BioConnect* c, long which, void* ptr) {
  if (ptr == nullptr) return 1;
  auto* pptr = static_cast<const char**>(ptr);
  if (!b->init) {
    *pptr = "not initialized";
    return 1;
  }
  switch (which) {
    case 0:
      *pptr = c->param_hostname;
      return 1;
    case 1:
      *pptr = c->param_port;
      return 1;
    case 2:
      *pptr = reinterpret_cast<const char*>(c->ip);
      return 1;
    case 3:
      // The port as the result too, so BIO_get_conn_int_port returns it.
      *static_cast<int*>(ptr) = c->port;
      return c->port;
    default:
      return 1;
  }
}

long conn_ctrl(BIO* b, int cmd, long num, void* ptr) {
  BioConnect* c = conn_of(b);
  long ret = 1;
  switch (cmd) {
    case BIO_CTRL_RESET:
      ret = 0;
      conn_close_socket(b);
      c->state = BIO_CONN_S_BEFORE;
      b->flags = 0;
      break;
    case BIO_C_DO_STATE_MACHINE:
      ret = c->state != BIO_CONN_S_OK ? conn_state(b, c) : 1;
      break;
    case BIO_C_GET_CONNECT:
      ret = conn_get_connect(b, c, num, ptr);
      break;
    case BIO_C_SET_CONNECT:
      ret = conn_set_connect(b, c, num, ptr);
      break;
    case BIO_C_SET_NBIO:
      c->nbio = static_cast<int>(num);
      break;
    case BIO_C_GET_FD:
      return ctrl_get_fd(b, ptr);
    case BIO_CTRL_DUP: {
      BIO* dbio = static_cast<BIO*>(ptr);
      if (dbio == nullptr) return 0;
      if (c->param_port != nullptr) BIO_set_conn_port(dbio, c->param_port);
      if (c->param_hostname != nullptr) BIO_set_conn_hostname(dbio, c->param_hostname);
      BIO_set_nbio(dbio, c->nbio);
      conn_of(dbio)->info_callback = c->info_callback;
      break;
    }
    case BIO_CTRL_SET_CALLBACK:
      ret = 0;  // the info callback is set through BIO_callback_ctrl
      break;
    case BIO_CTRL_GET_CALLBACK:
      if (ptr != nullptr) *static_cast<InfoCallback*>(ptr) = c->info_callback;
      break;
    default:
      return ctrl_common(b, cmd, num);
  }
  return ret;
}

long conn_callback_ctrl(BIO* b, int cmd, bio_info_cb* fp) {
  if (cmd != BIO_CTRL_SET_CALLBACK) return 0;
  // The callback travels through the generic info-callback type; its real type is the
  // connect BIO's (bio, state, result).
  InfoCallback cb;
  static_assert(sizeof(cb) == sizeof(fp));
  std::memcpy(&cb, &fp, sizeof(cb));
  conn_of(b)->info_callback = cb;
  return 1;
}

BIO_METHOD_TABLE g_connect_method = {
    BIO_TYPE_CONNECT, "socket connect", conn_write, conn_read, puts_by_write<conn_write>,
    nullptr,          conn_ctrl,        conn_new,   conn_free, conn_callback_ctrl,
};

}  // namespace
}  // namespace ov::bio

extern "C" OV_API BIO_METHOD_TABLE* BIO_s_connect(void) { return &ov::bio::g_connect_method; }

extern "C" OV_API BIO* BIO_new_connect(char* str) {
  BIO* ret = BIO_new(BIO_s_connect());
  if (ret == nullptr) return nullptr;
  if (BIO_set_conn_hostname(ret, str)) return ret;
  BIO_free(ret);
  return nullptr;
}
