// crypto/bio/bss_conn.cpp: the connect BIO. Its state machine (on ov::sm::run) resolves the
// host and port, creates the socket and connects, optionally without blocking (then the caller
// retries until the connection is up); afterwards reads and writes go to the socket.
// SPDX-License-Identifier: Apache-2.0
#include <cstring>

#include <orvane/bio.h>
#include <orvane/buffer.h>
#include <orvane/err.h>

#include "crypto/bio/bio_local.h"
#include "crypto/internal/err_put.h"
#include "crypto/internal/mem.h"
#include "crypto/internal/state_machine.h"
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
  pf::SockAddr4 them;
  InfoCallback info_callback;
};

BioConnect* conn_of(BIO* b) { return static_cast<BioConnect*>(b->ptr); }

void add_host_port_data(const BioConnect* c) {
  ERR_add_error_data(4, "host=", c->param_hostname != nullptr ? c->param_hostname : "", ":",
                     c->param_port != nullptr ? c->param_port : "");
}

// Takes ownership of value and frees the text it replaces, so value must be a fresh heap copy.
void replace_text(char** slot, char* value) {
  OV_FREE(*slot);
  *slot = value;
}

// Cuts "host:port/rest" into the host text and, when a port is given, the port text.
bool split_host_port(BioConnect* c) {
  // The hostname is cut in place and must not be null, which conn_state checks first. For
  // "h:443/x" the scan stops at index 1, leaving "h" as the host and "443" as the port. For "h/x"
  // the host is "h" and a port set earlier stays. On a second run no separator is left, so the
  // text and the port stay as they are.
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
  // The port gets its own copy because p points into the hostname buffer, which is freed
  // separately.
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
  if (e == pf::err_already_connected()) return 0;
  if (BIO_sock_non_fatal_error(e)) return 1;
  *err = e;
  return -1;
}

void push_sys_error(int func, int err) {
  ERR_put_error(ERR_LIB_SYS, func, err, __FILE__, __LINE__);
}

// The state numbers of the connection record, which callers see through the info callback.
enum class ConnState : int {
  kBefore = BIO_CONN_S_BEFORE,
  kGetIp = BIO_CONN_S_GET_IP,
  kGetPort = BIO_CONN_S_GET_PORT,
  kCreateSocket = BIO_CONN_S_CREATE_SOCKET,
  kNbio = BIO_CONN_S_NBIO,
  kConnect = BIO_CONN_S_CONNECT,
  kBlockedConnect = BIO_CONN_S_BLOCKED_CONNECT,
  kOk = BIO_CONN_S_OK,
};

// One run of the machine: BEFORE -> GET_IP -> GET_PORT -> CREATE_SOCKET -> NBIO -> CONNECT ->
// OK, with BLOCKED_CONNECT between CONNECT and OK while a non-blocking connect is under way.
// Invariants:
//  - the result starts at -1 and is what the last step or info callback made it; the callback
//    sees (bio, state entered, result) after each step, and a 0 from it ends the call with 0;
//  - every call ends with the callback seeing (bio, final state, result), whose answer is the
//    call's result, except a call that the callback itself stopped;
//  - a failing step pushes its errors and leaves the state where it failed, so the next call
//    fails the same way until a reset; a retry leaves the BIO's special retry flag set with
//    retry reason BIO_RR_CONNECT.
class ConnMachine {
 public:
  using State = ConnState;
  using Step = sm::Step<State>;
  static constexpr int kInitialResult = -1;
  static constexpr sm::Report kReport = sm::Report::kAfterChange;

  ConnMachine(BIO* b, BioConnect* c) : b_(b), c_(c), cb_(c->info_callback) {}

  State state() const { return static_cast<State>(c_->state); }
  void set_state(State s) { c_->state = static_cast<int>(s); }

  Step handle(State s) {
    switch (s) {
      case State::kBefore:
        return before();
      case State::kGetIp:
        if (BIO_get_host_ip(c_->param_hostname, c_->ip) <= 0) return Step::fail();
        return Step::go(State::kGetPort);
      case State::kGetPort:
        if (c_->param_port == nullptr || BIO_get_port(c_->param_port, &c_->port) <= 0) {
          return Step::fail();
        }
        return Step::go(State::kCreateSocket);
      case State::kCreateSocket:
        return create_socket();
      case State::kNbio:
        return set_options();
      case State::kConnect:
        return connect();
      case State::kBlockedConnect:
        return blocked_connect();
      case State::kOk:
        return Step::done(1);
    }
    return Step::unknown_state();
  }

  bool report_step(State /*from*/, State to, int& result) {
    if (cb_ == nullptr) return true;
    result = cb_(b_, static_cast<int>(to), result);
    return result != 0;
  }

  int end(sm::Ending why, int result) {
    switch (why) {
      case sm::Ending::kRetry:
        BIO_clear_retry_flags(b_);
        BIO_set_retry_special(b_);
        b_->retry_reason = BIO_RR_CONNECT;
        break;
      case sm::Ending::kStopped:
        return result;  // the callback has already had its say
      case sm::Ending::kDone:
      case sm::Ending::kFailed:
      case sm::Ending::kUnknownState:  // ends quietly with the result so far
        break;
    }
    return cb_ != nullptr ? cb_(b_, c_->state, result) : result;
  }

 private:
  Step before() {
    if (c_->param_hostname == nullptr) {
      OV_ERR(BIO, CONN_STATE, NO_HOSTNAME_SPECIFIED);
      return Step::fail();
    }
    if (!split_host_port(c_)) {
      OV_ERR_R(BIO, CONN_STATE, ERR_R_MALLOC_FAILURE);
      return Step::fail();
    }
    if (c_->param_port == nullptr) {
      OV_ERR(BIO, CONN_STATE, NO_PORT_SPECIFIED);
      ERR_add_error_data(2, "host=", c_->param_hostname);
      return Step::fail();
    }
    return Step::go(State::kGetIp);
  }

  // The new socket's handle becomes the result the callback sees.
  Step create_socket() {
    c_->them = pf::sockaddr4(c_->ip, c_->port);
    const int s = pf::sock_open_tcp();
    if (s == pf::kInvalidSocket) {
      push_sys_error(SYS_F_SOCKET, pf::sock_last_error());
      add_host_port_data(c_);
      OV_ERR(BIO, CONN_STATE, UNABLE_TO_CREATE_SOCKET);
      return Step::fail(s);
    }
    b_->num = s;
    return Step::go(State::kNbio, s);
  }

  Step set_options() {
    if (c_->nbio && !BIO_socket_nbio(b_->num, 1)) {
      OV_ERR(BIO, CONN_STATE, ERROR_SETTING_NBIO);
      add_host_port_data(c_);
      return Step::fail();
    }
    const int on = 1;
    if (pf::sock_setopt(b_->num, pf::opt_level_socket(), pf::opt_keepalive(), &on, sizeof(on)) <
        0) {
      push_sys_error(SYS_F_SOCKET, pf::sock_last_error());
      add_host_port_data(c_);
      OV_ERR(BIO, CONN_STATE, KEEPALIVE);
      // Deliberate: the machine has already moved on, so the next call connects without
      // keep-alive rather than setting the options again.
      return Step::fail().at(State::kConnect);
    }
    return Step::go(State::kConnect);
  }

  Step connect() {
    BIO_clear_retry_flags(b_);
    pf::sock_clear_error();
    const int r = pf::sock_connect(b_->num, &c_->them, sizeof(c_->them));
    b_->retry_reason = 0;
    // connect() gives 0 on success; an info callback that passes the result on must not read
    // that as "stop" and turn the success into a failure.
    if (r >= 0) return Step::go(State::kOk, 1);
    if (BIO_sock_should_retry(r)) return Step::retry(r).at(State::kBlockedConnect);
    push_sys_error(SYS_F_CONNECT, pf::sock_last_error());
    add_host_port_data(c_);
    OV_ERR(BIO, CONN_STATE, CONNECT_ERROR);
    return Step::fail(r);
  }

  Step blocked_connect() {
    int err = 0;
    const int progress = connect_progress(b_, c_, &err);
    if (progress > 0) return Step::retry();  // still under way: the caller tries again later
    BIO_clear_retry_flags(b_);
    if (progress < 0) {
      push_sys_error(SYS_F_CONNECT, err);
      add_host_port_data(c_);
      OV_ERR(BIO, CONN_STATE, NBIO_CONNECT_ERROR);
      return Step::fail(0);
    }
    b_->retry_reason = 0;
    return Step::go(State::kOk);
  }

  BIO* b_;
  BioConnect* c_;
  const InfoCallback cb_;
};

int conn_state(BIO* b, BioConnect* c) {
  ConnMachine m(b, c);
  return sm::run(m);
}

// Safe to repeat: num becomes kInvalidSocket after the close, so a second call does nothing. It
// relies on c->state still describing this socket, so callers change the state only afterwards.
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
  // This must run before c is freed, because conn_close_socket reads c->state. If the shutdown
  // flag is clear, the socket is left open for whoever else holds it.
  release_owned(a, conn_close_socket);
  OV_FREE(c->param_hostname);
  OV_FREE(c->param_port);
  OV_FREE(c);
  a->ptr = nullptr;
  return 1;
}

// The first read on an unconnected BIO drives the connect, so it can return a retry or a connect
// error before any data is read. With a null out it stops after that step, giving the machine's
// positive result if it just connected and 0 if it was connected already.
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

// The selector which picks the form of the input: 0 is host text, 1 is port text, 2 is four
// address bytes and 3 is an int port. Forms 2 and 3 are turned into text as well, because the
// state machine looks up the host and port from the strings and overwrites ip and port with what
// it finds.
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
  // The new copy exists before the old text is freed, so a failed allocation above leaves the old
  // text in place.
  replace_text(which == 0 || which == 2 ? &c->param_hostname : &c->param_port, text);
  return 1;
}

// The pointers handed out refer to the BIO's own storage. The caller must not free them, and they
// go stale once the value is set again or the BIO is freed.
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
    // These are the four raw address bytes, not text, and have no terminator.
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
    // Closes the socket whatever the shutdown flag says, then rewinds the machine. Host, port and
    // the non-blocking setting stay, so the next read or write connects to the same place again.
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
    // Copies the settings but not the socket or the state, so the duplicate makes its own
    // connection. The setters give it its own strings. The target must be a connect BIO, since
    // conn_of casts its ptr without a check.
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

// No lookup or connection happens here. A "host:port" string is split only when the state machine
// first runs, so a bad name shows up then and not as a null return.
extern "C" OV_API BIO* BIO_new_connect(char* str) {
  BIO* ret = BIO_new(BIO_s_connect());
  if (ret == nullptr) return nullptr;
  if (BIO_set_conn_hostname(ret, str)) return ret;
  BIO_free(ret);
  return nullptr;
}
