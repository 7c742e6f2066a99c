// crypto/bio/bio_lib.cpp: the BIO record: creation and release, the data operations with their
// callback protocol, control, chains, the retry protocol, flags and application data.
// The read/write path carries every TLS record: it neither allocates nor locks; only the
// reference count goes through CRYPTO_LOCK_BIO.
// SPDX-License-Identifier: Apache-2.0
#include <cstring>

#include <orvane/bio.h>
#include <orvane/err.h>

#include "crypto/bio/bio_local.h"
#include "crypto/internal/err_put.h"
#include "crypto/internal/ex_data.h"
#include "crypto/internal/mem.h"

namespace ov::bio {
namespace {

// The part of the callback protocol that read, write, puts and gets share once the method slot
// is known to exist: the "before" call may veto (its result <= 0 is returned), an uninitialised
// BIO fails with `func`/"uninitialized", and with a callback the "after" call's result (with
// BIO_CB_RETURN or'ed in) becomes the operation's result.
template <typename Op>
int run_data_op(BIO* b, int oper, const void* argp, int argi, int func, unsigned long* counter,
                Op op) {
  BIO_callback_fn* const cb = b->callback;
  const char* const arg = static_cast<const char*>(argp);
  if (cb != nullptr) {
    const long veto = cb(b, oper, arg, argi, 0L, 1L);
    if (veto <= 0) return static_cast<int>(veto);
  }
  if (!b->init) {
    ERR_put_error(ERR_LIB_BIO, func, BIO_R_UNINITIALIZED, __FILE__, __LINE__);
    return -2;
  }
  int ret = op();
  if (ret > 0 && counter != nullptr) *counter += static_cast<unsigned long>(ret);
  if (cb != nullptr) ret = static_cast<int>(cb(b, oper | BIO_CB_RETURN, arg, argi, 0L, ret));
  return ret;
}

// One BIO of BIO_dup_chain: same method, the copied fields, the type's state through
// BIO_CTRL_DUP and the application data.
BIO* dup_one(BIO* src) {
  BIO* nb = BIO_new(src->method);
  if (nb == nullptr) return nullptr;
  nb->callback = src->callback;
  nb->cb_arg = src->cb_arg;
  nb->init = src->init;
  nb->shutdown = src->shutdown;
  nb->flags = src->flags;
  nb->num = src->num;
  if (BIO_dup_state(src, nb) == 0) {
    // The type did not take over its state, so whatever num refers to still belongs to the
    // source: release the copy without closing it.
    nb->shutdown = BIO_NOCLOSE;
    BIO_free(nb);
    return nullptr;
  }
  if (!ov::ex_data::copy(kExDataClass, &nb->ex_data, &src->ex_data)) {
    BIO_free(nb);
    return nullptr;
  }
  return nb;
}

}  // namespace

}  // namespace ov::bio

// Creation and release.

extern "C" OV_API int BIO_set(BIO* bio, BIO_METHOD_TABLE* method) {
  if (bio == nullptr) return 0;
  std::memset(bio, 0, sizeof(*bio));
  bio->method = method;
  bio->shutdown = BIO_CLOSE;
  bio->references = 1;
  if (!ov::ex_data::attach(ov::bio::kExDataClass, bio)) return 0;
  if (method != nullptr && method->create != nullptr && !method->create(bio)) {
    ov::ex_data::detach(ov::bio::kExDataClass, bio);
    return 0;
  }
  return 1;
}

extern "C" OV_API BIO* BIO_new(BIO_METHOD_TABLE* method) {
  auto* bio = static_cast<BIO*>(OV_MALLOC(sizeof(BIO)));
  if (bio == nullptr) {
    OV_ERR_R(BIO, BIO_NEW, ERR_R_MALLOC_FAILURE);
    return nullptr;
  }
  if (!BIO_set(bio, method)) {
    OV_FREE(bio);
    return nullptr;
  }
  return bio;
}

extern "C" OV_API int BIO_free(BIO* a) {
  if (a == nullptr) return 0;
  if (CRYPTO_add(&a->references, -1, CRYPTO_LOCK_BIO) > 0) return 1;
  if (a->callback != nullptr) {
    const long veto = a->callback(a, BIO_CB_FREE, nullptr, 0, 0L, 1L);
    if (veto <= 0) return static_cast<int>(veto);
  }
  ov::ex_data::detach(ov::bio::kExDataClass, a);
  // A method without destroy leaves the record to its owner (records set up with BIO_set).
  if (a->method == nullptr || a->method->destroy == nullptr) return 1;
  a->method->destroy(a);
  OV_FREE(a);
  return 1;
}

extern "C" OV_API void BIO_vfree(BIO* a) { (void)BIO_free(a); }

extern "C" OV_API int BIO_free_all(BIO* bio) {
  int ret = 0;
  while (bio != nullptr) {
    BIO* const b = bio;
    const int refs = b->references;
    bio = b->next_bio;
    ret = BIO_free(b);
    // A shared member and everything behind it are still in use elsewhere.
    if (refs > 1) break;
  }
  return ret;
}

// Data operations.

extern "C" OV_API int BIO_read(BIO* b, void* out, int outl) {
  if (b == nullptr || b->method == nullptr || b->method->bread == nullptr) {
    OV_ERR(BIO, BIO_READ, UNSUPPORTED_METHOD);
    return -2;
  }
  return ov::bio::run_data_op(b, BIO_CB_READ, out, outl, BIO_F_BIO_READ, &b->num_read, [&] {
    return b->method->bread(b, static_cast<char*>(out), outl);
  });
}

extern "C" OV_API int BIO_write(BIO* b, const void* in, int inl) {
  if (b == nullptr) return 0;
  if (b->method == nullptr || b->method->bwrite == nullptr) {
    OV_ERR(BIO, BIO_WRITE, UNSUPPORTED_METHOD);
    return -2;
  }
  return ov::bio::run_data_op(b, BIO_CB_WRITE, in, inl, BIO_F_BIO_WRITE, &b->num_write, [&] {
    return b->method->bwrite(b, static_cast<const char*>(in), inl);
  });
}

extern "C" OV_API int BIO_puts(BIO* b, const char* in) {
  if (b == nullptr || b->method == nullptr || b->method->bputs == nullptr) {
    OV_ERR(BIO, BIO_PUTS, UNSUPPORTED_METHOD);
    return -2;
  }
  return ov::bio::run_data_op(b, BIO_CB_PUTS, in, 0, BIO_F_BIO_PUTS, &b->num_write,
                              [&] { return b->method->bputs(b, in); });
}

extern "C" OV_API int BIO_gets(BIO* b, char* in, int inl) {
  if (b == nullptr || b->method == nullptr || b->method->bgets == nullptr) {
    OV_ERR(BIO, BIO_GETS, UNSUPPORTED_METHOD);
    return -2;
  }
  return ov::bio::run_data_op(b, BIO_CB_GETS, in, inl, BIO_F_BIO_GETS, nullptr,
                              [&] { return b->method->bgets(b, in, inl); });
}

extern "C" OV_API int BIO_indent(BIO* b, int indent, int max) {
  // Clamp to the maximum first, so that a negative maximum writes nothing.
  if (indent > max) indent = max;
  if (indent < 0) indent = 0;
  while (indent-- > 0) {
    if (BIO_puts(b, " ") != 1) return 0;
  }
  return 1;
}

// Control.

extern "C" OV_API long BIO_ctrl(BIO* b, int cmd, long larg, void* parg) {
  if (b == nullptr) return 0;
  if (b->method == nullptr || b->method->ctrl == nullptr) {
    OV_ERR(BIO, BIO_CTRL, UNSUPPORTED_METHOD);
    return -2;
  }
  BIO_callback_fn* const cb = b->callback;
  const char* const arg = static_cast<const char*>(parg);
  if (cb != nullptr) {
    const long veto = cb(b, BIO_CB_CTRL, arg, cmd, larg, 1L);
    if (veto <= 0) return veto;
  }
  long ret = b->method->ctrl(b, cmd, larg, parg);
  if (cb != nullptr) ret = cb(b, BIO_CB_CTRL | BIO_CB_RETURN, arg, cmd, larg, ret);
  return ret;
}

extern "C" OV_API long BIO_int_ctrl(BIO* b, int cmd, long larg, int iarg) {
  int i = iarg;
  return BIO_ctrl(b, cmd, larg, &i);
}

extern "C" OV_API char* BIO_ptr_ctrl(BIO* b, int cmd, long larg) {
  char* p = nullptr;
  if (BIO_ctrl(b, cmd, larg, &p) <= 0) return nullptr;
  return p;
}

extern "C" OV_API long BIO_callback_ctrl(BIO* b, int cmd, bio_info_cb* fp) {
  if (b == nullptr) return 0;
  if (b->method == nullptr || b->method->callback_ctrl == nullptr) {
    OV_ERR(BIO, BIO_CALLBACK_CTRL, UNSUPPORTED_METHOD);
    return -2;
  }
  BIO_callback_fn* const cb = b->callback;
  // The callback sees the address of the function pointer.
  const char* const arg = reinterpret_cast<const char*>(&fp);
  if (cb != nullptr) {
    const long veto = cb(b, BIO_CB_CTRL, arg, cmd, 0L, 1L);
    if (veto <= 0) return veto;
  }
  long ret = b->method->callback_ctrl(b, cmd, fp);
  if (cb != nullptr) ret = cb(b, BIO_CB_CTRL | BIO_CB_RETURN, arg, cmd, 0L, ret);
  return ret;
}

// A failing or unsupported control (a negative result) is not a count: report nothing pending
// rather than a huge size_t.
extern "C" OV_API size_t BIO_ctrl_pending(BIO* b) {
  const long r = BIO_ctrl(b, BIO_CTRL_PENDING, 0, nullptr);
  return r > 0 ? static_cast<size_t>(r) : 0;
}

extern "C" OV_API size_t BIO_ctrl_wpending(BIO* b) {
  const long r = BIO_ctrl(b, BIO_CTRL_WPENDING, 0, nullptr);
  return r > 0 ? static_cast<size_t>(r) : 0;
}

// Chains.

extern "C" OV_API BIO* BIO_push(BIO* b, BIO* bio) {
  if (b == nullptr) return bio;
  BIO* last = b;
  while (last->next_bio != nullptr) last = last->next_bio;
  last->next_bio = bio;
  if (bio != nullptr) bio->prev_bio = last;
  (void)BIO_ctrl(b, BIO_CTRL_PUSH, 0, nullptr);
  return b;
}

extern "C" OV_API BIO* BIO_pop(BIO* b) {
  if (b == nullptr) return nullptr;
  BIO* const ret = b->next_bio;
  (void)BIO_ctrl(b, BIO_CTRL_POP, 0, nullptr);
  if (b->prev_bio != nullptr) b->prev_bio->next_bio = b->next_bio;
  if (b->next_bio != nullptr) b->next_bio->prev_bio = b->prev_bio;
  b->next_bio = nullptr;
  b->prev_bio = nullptr;
  return ret;
}

extern "C" OV_API BIO* BIO_next(BIO* b) { return b != nullptr ? b->next_bio : nullptr; }

extern "C" OV_API BIO* BIO_find_type(BIO* bio, int type) {
  // A zero low byte asks for a class of types (0x0200: any filter), else the exact type.
  const bool by_class = (type & 0xff) == 0;
  for (; bio != nullptr; bio = bio->next_bio) {
    if (bio->method == nullptr) continue;
    const int mt = bio->method->type;
    if (by_class ? (mt & type) != 0 : mt == type) return bio;
  }
  return nullptr;
}

extern "C" OV_API BIO* BIO_dup_chain(BIO* in) {
  BIO* head = nullptr;
  BIO* tail = nullptr;
  for (BIO* bio = in; bio != nullptr; bio = bio->next_bio) {
    BIO* const nb = ov::bio::dup_one(bio);
    if (nb == nullptr) {
      // Release every copy made so far, not only the head.
      BIO_free_all(head);
      return nullptr;
    }
    if (head == nullptr)
      head = nb;
    else
      BIO_push(tail, nb);
    tail = nb;
  }
  return head;
}

// Retry protocol.

extern "C" OV_API BIO* BIO_get_retry_BIO(BIO* bio, int* reason) {
  if (bio == nullptr) return nullptr;
  BIO* last = bio;
  for (BIO* b = bio; b != nullptr && BIO_should_retry(b); b = b->next_bio) last = b;
  if (reason != nullptr) *reason = last->retry_reason;
  return last;
}

extern "C" OV_API int BIO_get_retry_reason(BIO* bio) { return bio->retry_reason; }

extern "C" OV_API void BIO_copy_next_retry(BIO* b) {
  const BIO* const next = b->next_bio;
  if (next == nullptr) return;
  BIO_set_flags(b, BIO_get_retry_flags(next));
  b->retry_reason = next->retry_reason;
}

// Flags, callbacks, method, counters.

extern "C" OV_API void BIO_set_flags(BIO* b, int flags) { b->flags |= flags; }
extern "C" OV_API void BIO_clear_flags(BIO* b, int flags) { b->flags &= ~flags; }
extern "C" OV_API int BIO_test_flags(const BIO* b, int flags) { return b->flags & flags; }

extern "C" OV_API void BIO_set_callback(BIO* b, BIO_callback_fn* cb) { b->callback = cb; }
extern "C" OV_API BIO_callback_fn* BIO_get_callback(const BIO* b) { return b->callback; }
extern "C" OV_API void BIO_set_callback_arg(BIO* b, char* arg) { b->cb_arg = arg; }
extern "C" OV_API char* BIO_get_callback_arg(const BIO* b) { return b->cb_arg; }

extern "C" OV_API const char* BIO_method_name(const BIO* b) {
  return b->method != nullptr ? b->method->name : nullptr;
}
extern "C" OV_API int BIO_method_type(const BIO* b) {
  return b->method != nullptr ? b->method->type : BIO_TYPE_NONE;
}

extern "C" OV_API unsigned long BIO_number_read(BIO* bio) {
  return bio != nullptr ? bio->num_read : 0;
}
extern "C" OV_API unsigned long BIO_number_written(BIO* bio) {
  return bio != nullptr ? bio->num_write : 0;
}

// Application data, class CRYPTO_EX_INDEX_BIO.

extern "C" OV_API int BIO_get_ex_new_index(long argl, void* argp, CRYPTO_EX_new* new_func,
                                           CRYPTO_EX_dup* dup_func, CRYPTO_EX_free* free_func) {
  return CRYPTO_get_ex_new_index(ov::bio::kExDataClass, argl, argp, new_func, dup_func,
                                 free_func);
}

extern "C" OV_API int BIO_set_ex_data(BIO* bio, int idx, void* data) {
  return CRYPTO_set_ex_data(&bio->ex_data, idx, data);
}

extern "C" OV_API void* BIO_get_ex_data(BIO* bio, int idx) {
  return CRYPTO_get_ex_data(&bio->ex_data, idx);
}
