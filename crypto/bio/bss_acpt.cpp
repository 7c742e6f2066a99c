// crypto/bio/bss_acpt.cpp: the accept BIO. The first state-machine step creates the listening
// socket, the next accepts a connection and pushes a socket BIO for it (behind a copy of the
// prototype chain, if one is set) after this BIO; reads and writes then go to that chain.
// SPDX-License-Identifier: Apache-2.0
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

// Accepts TCP connections through a small state machine kept in the BIO's private data. acpt_state
// moves from no socket, to listening, to a connection being attached, and returns to listening
// once the application pops that connection. Reads and writes drive the same machine until
// next_bio exists, then pass straight to it, while acpt_ctrl stores the settings that later steps
// use. An address or descriptor must be set first, because either one sets init, without which the
// data operations are refused.
constexpr int kStateBefore = 1;
constexpr int kStateGetAcceptSocket = 2;
constexpr int kStateOk = 3;

struct BioAccept {
  int state;
  char* param_addr;
  int accept_sock;
  int accept_nbio;
  char* addr;  // "a.b.c.d:port" of the last client
  int nbio;
  int bind_mode;
  BIO* bio_chain;
};

BioAccept* acpt_of(BIO* b) { return static_cast<BioAccept*>(b->ptr); }

void acpt_close_socket(BIO* bio) {
  BioAccept* c = acpt_of(bio);
  // The listening descriptor is held in both accept_sock and num, so both are reset; a second call
  // then does nothing.
  if (c->accept_sock != pf::kInvalidSocket) {
    pf::sock_shutdown_close(c->accept_sock);
    c->accept_sock = pf::kInvalidSocket;
    bio->num = pf::kInvalidSocket;
  }
}

// Accepts one connection and pushes its chain after b: 1 done, -1 retry or failure, 0 error.
int acpt_accept(BIO* b, BioAccept* c) {
  BIO_clear_retry_flags(b);
  b->retry_reason = 0;
  const int s = BIO_accept(c->accept_sock, &c->addr);
  // The special retry with reason BIO_RR_ACCEPT tells the caller to wait for a connection, not for
  // data on an existing one.
  if (s == -2) {
    BIO_set_retry_special(b);
    b->retry_reason = BIO_RR_ACCEPT;
    return -1;
  }
  if (s < 0) return s;
  BIO* bio = BIO_new_socket(s, BIO_CLOSE);
  if (bio == nullptr) {
    // No BIO owns the socket yet, so it is closed directly; after this point BIO_free does it
    // through BIO_CLOSE.
    pf::sock_close(s);
    return 0;
  }
  BIO_set_callback(bio, BIO_get_callback(b));
  BIO_set_callback_arg(bio, BIO_get_callback_arg(b));
  if (c->nbio && !BIO_socket_nbio(s, 1)) {
    OV_ERR(BIO, ACPT_STATE, ERROR_SETTING_NBIO_ON_ACCEPTED_SOCKET);
    BIO_free(bio);
    return 0;
  }
  if (c->bio_chain != nullptr) {
    BIO* dbio = BIO_dup_chain(c->bio_chain);
    if (dbio == nullptr) {
      BIO_free(bio);
      return 0;
    }
    // The socket goes to the end of the copied chain, giving this BIO, then the prototype's
    // filters, then the socket. Copying leaves bio_chain ready for the next client.
    BIO_push(dbio, bio);
    bio = dbio;
  }
  BIO_push(b, bio);
  c->state = kStateOk;
  return 1;
}

int acpt_state(BIO* b, BioAccept* c) {
  for (;;) {
    switch (c->state) {
      case kStateBefore: {
        if (c->param_addr == nullptr) {
          OV_ERR(BIO, ACPT_STATE, NO_ACCEPT_PORT_SPECIFIED);
          return -1;
        }
        const int s = BIO_get_accept_socket(c->param_addr, c->bind_mode);
        if (s == pf::kInvalidSocket) return -1;
        if (c->accept_nbio && !BIO_socket_nbio(s, 1)) {
          pf::sock_close(s);
          OV_ERR(BIO, ACPT_STATE, ERROR_SETTING_NBIO_ON_ACCEPT_SOCKET);
          return -1;
        }
        c->accept_sock = s;
        b->num = s;
        c->state = kStateGetAcceptSocket;
        // Creating the listener is a step of its own, so the first successful call returns 1 with
        // no client yet and the next call accepts.
        return 1;
      }
      case kStateGetAcceptSocket:
        // A chain is already attached, so no further client is accepted until it is popped.
        if (b->next_bio != nullptr) {
          c->state = kStateOk;
          continue;
        }
        return acpt_accept(b, c);
      case kStateOk:
        if (b->next_bio == nullptr) {
          // The application popped the accepted connection: wait for the next one.
          c->state = kStateGetAcceptSocket;
          continue;
        }
        return 1;
      default:
        return 0;
    }
  }
}

int acpt_new(BIO* bi) {
  auto* c = static_cast<BioAccept*>(OV_MALLOC(sizeof(BioAccept)));
  if (c == nullptr) {
    OV_ERR_R(BIO, BIO_NEW, ERR_R_MALLOC_FAILURE);
    return 0;
  }
  std::memset(c, 0, sizeof(*c));
  c->accept_sock = pf::kInvalidSocket;
  c->state = kStateBefore;
  bi->shutdown = 1;
  return start_detached(bi, pf::kInvalidSocket, c);
}

int acpt_free(BIO* a) {
  if (a == nullptr) return 0;
  BioAccept* c = acpt_of(a);
  if (c == nullptr) return 1;
  // The listening socket is closed only if the close flag says this BIO owns it; the memory below
  // is released in either case.
  release_owned(a, acpt_close_socket);
  OV_FREE(c->param_addr);
  OV_FREE(c->addr);
  if (c->bio_chain != nullptr) BIO_free(c->bio_chain);
  OV_FREE(c);
  a->ptr = nullptr;
  return 1;
}

int acpt_read(BIO* b, char* out, int outl) {
  BIO_clear_retry_flags(b);
  // On a fresh BIO this loop runs twice: one pass opens the listener, the next accepts. A
  // would-block accept leaves with -1 and the retry flags set.
  while (b->next_bio == nullptr) {
    const int ret = acpt_state(b, acpt_of(b));
    if (ret <= 0) return ret;
  }
  const int ret = BIO_read(b->next_bio, out, outl);
  // The caller checks for retry on this BIO, so the next BIO's flags and reason are copied up.
  BIO_copy_next_retry(b);
  return ret;
}

int acpt_write(BIO* b, const char* in, int inl) {
  BIO_clear_retry_flags(b);
  while (b->next_bio == nullptr) {
    const int ret = acpt_state(b, acpt_of(b));
    if (ret <= 0) return ret;
  }
  const int ret = BIO_write(b->next_bio, in, inl);
  BIO_copy_next_retry(b);
  return ret;
}

long acpt_ctrl(BIO* b, int cmd, long num, void* ptr) {
  BioAccept* c = acpt_of(b);
  long ret = 1;
  switch (cmd) {
    case BIO_CTRL_RESET:
      ret = 0;
      // The address text is kept, so the next step opens a new listener on it. Success is reported
      // as 0 here, not 1.
      c->state = kStateBefore;
      acpt_close_socket(b);
      b->flags = 0;
      break;
    case BIO_C_DO_STATE_MACHINE:
      ret = acpt_state(b, c);
      break;
    case BIO_C_SET_ACCEPT:
      if (num == 0) {
        if (ptr == nullptr) break;
        // The text is only copied; a bad port shows up when the first step parses it. Copying
        // before freeing keeps the old address if memory runs out.
        char* text = BUF_strdup(static_cast<const char*>(ptr));
        if (text == nullptr) return 0;
        b->init = 1;
        OV_FREE(c->param_addr);
        c->param_addr = text;
      } else if (num == 1) {
        // Only whether ptr is null matters; it sets non-blocking mode for the listener, while
        // BIO_C_SET_NBIO does so for accepted sockets.
        c->accept_nbio = ptr != nullptr;
      } else if (num == 2) {
        if (c->bio_chain != nullptr) BIO_free(c->bio_chain);
        // The prototype chain now belongs to this BIO, so the caller must not free it.
        c->bio_chain = static_cast<BIO*>(ptr);
      }
      break;
    case BIO_C_SET_NBIO:
      c->nbio = static_cast<int>(num);
      break;
    case BIO_C_SET_FD:
      if (ptr == nullptr) return 0;
      b->init = 1;
      b->num = *static_cast<int*>(ptr);
      c->accept_sock = b->num;
      c->state = kStateGetAcceptSocket;
      b->shutdown = static_cast<int>(num);
      break;
    case BIO_C_GET_FD:
      if (!b->init) return -1;
      if (ptr != nullptr) *static_cast<int*>(ptr) = c->accept_sock;
      ret = c->accept_sock;
      break;
    case BIO_C_GET_ACCEPT:
      // The caller gets the stored pointer itself, valid until the address is replaced or the BIO
      // is freed.
      if (!b->init || ptr == nullptr) return -1;
      *static_cast<char**>(ptr) = c->param_addr;
      break;
    case BIO_C_SET_BIND_MODE:
      // Read only when the listener is created, so it has to be set before the first step.
      c->bind_mode = static_cast<int>(num);
      break;
    case BIO_C_GET_BIND_MODE:
      ret = c->bind_mode;
      break;
    default:
      return ctrl_common(b, cmd, num);
  }
  return ret;
}

BIO_METHOD_TABLE g_accept_method = {
    BIO_TYPE_ACCEPT, "socket accept", acpt_write, acpt_read, puts_by_write<acpt_write>,
    nullptr,         acpt_ctrl,       acpt_new,   acpt_free, nullptr,
};

}  // namespace
}  // namespace ov::bio

extern "C" OV_API BIO_METHOD_TABLE* BIO_s_accept(void) { return &ov::bio::g_accept_method; }

extern "C" OV_API BIO* BIO_new_accept(char* str) {
  BIO* ret = BIO_new(BIO_s_accept());
  if (ret == nullptr) return nullptr;
  if (BIO_set_accept_port(ret, str)) return ret;
  BIO_free(ret);
  return nullptr;
}
