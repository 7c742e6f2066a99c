// tests/bio/core_test_method.h: BIO types for the core tests, standing in for the real source,
// sink and filter types: a recording sink (with and without the descriptor bit), two forwarding
// filters that follow the retry protocol, and a method with no slots at all.
#pragma once

#include <algorithm>
#include <climits>
#include <string>
#include <vector>

#include <orvane/bio.h>

namespace ov::test {

// Type numbers of our own, so that they never collide with the library's.
constexpr int kSinkType = 0x50 | BIO_TYPE_SOURCE_SINK;
constexpr int kFdSinkType = 0x51 | BIO_TYPE_SOURCE_SINK | BIO_TYPE_DESCRIPTOR;
constexpr int kFilterAType = 0x52 | BIO_TYPE_FILTER;
constexpr int kFilterBType = 0x53 | BIO_TYPE_FILTER;
constexpr int kBareType = 0x54 | BIO_TYPE_SOURCE_SINK;

// Commands the sink understands beyond the generic ones.
constexpr int kCtrlIntProbe = 200;  // returns *(int *)parg
constexpr int kCtrlPtrProbe = 201;  // stores a pointer into *(char **)parg, returns larg

struct SinkState {
  std::string out;  // everything written or put
  std::string in;   // what reads return
  size_t in_pos = 0;
  bool retry = false;          // reads fail with a retry of retry_flags / retry_reason
  int retry_flags = BIO_FLAGS_READ;
  int retry_reason = 0;
  long dup_result = 1;         // result of BIO_CTRL_DUP
  std::vector<int> ctrls;      // commands seen by ctrl and callback_ctrl
  bio_info_cb* info_cb = nullptr;
};

struct FilterState {
  std::vector<int> ctrls;
};

// Creation and destruction of every test BIO, in order.
struct Lifecycle {
  std::string what;  // "create" or "destroy"
  const BIO* bio;
  int type;
  int shutdown;  // at destruction
  int init;
};
inline std::vector<Lifecycle>& lifecycle() {
  static std::vector<Lifecycle> events;
  return events;
}
inline int destroyed(const BIO* b) {
  int n = 0;
  for (const auto& e : lifecycle()) n += e.what == "destroy" && e.bio == b;
  return n;
}

// Knobs read by create: the next BIOs are made uninitialised / their create fails.
inline bool g_create_uninitialised = false;
inline bool g_create_fails = false;

inline SinkState* sink(BIO* b) { return static_cast<SinkState*>(b->ptr); }
inline FilterState* filter(BIO* b) { return static_cast<FilterState*>(b->ptr); }

namespace method_impl {

inline int sink_create(BIO* b) {
  if (g_create_fails) return 0;
  b->ptr = new SinkState;
  b->init = g_create_uninitialised ? 0 : 1;
  lifecycle().push_back({"create", b, b->method->type, b->shutdown, b->init});
  return 1;
}
inline int sink_destroy(BIO* b) {
  lifecycle().push_back({"destroy", b, b->method->type, b->shutdown, b->init});
  delete sink(b);
  b->ptr = nullptr;
  return 1;
}
inline int sink_write(BIO* b, const char* d, int n) {
  if (n <= 0) return 0;
  sink(b)->out.append(d, static_cast<size_t>(n));
  return n;
}
inline int sink_read(BIO* b, char* out, int n) {
  SinkState* s = sink(b);
  BIO_clear_retry_flags(b);
  if (s->retry) {
    BIO_set_flags(b, s->retry_flags | BIO_FLAGS_SHOULD_RETRY);
    b->retry_reason = s->retry_reason;
    return -1;
  }
  if (n <= 0) return 0;
  const size_t k = std::min(static_cast<size_t>(n), s->in.size() - s->in_pos);
  s->in.copy(out, k, s->in_pos);
  s->in_pos += k;
  return static_cast<int>(k);
}
inline int sink_puts(BIO* b, const char* str) {
  const std::string t(str);
  sink(b)->out += t;
  return static_cast<int>(t.size());
}
inline int sink_gets(BIO* b, char* buf, int size) {
  SinkState* s = sink(b);
  if (size <= 0) return 0;
  int k = 0;
  while (k < size - 1 && s->in_pos < s->in.size()) {
    const char c = s->in[s->in_pos++];
    buf[k++] = c;
    if (c == '\n') break;
  }
  buf[k] = '\0';
  return k;
}
inline long sink_ctrl(BIO* b, int cmd, long larg, void* parg) {
  SinkState* s = sink(b);
  s->ctrls.push_back(cmd);
  switch (cmd) {
    case BIO_CTRL_PENDING:
      return static_cast<long>(s->in.size() - s->in_pos);
    case BIO_CTRL_WPENDING:
      return static_cast<long>(s->out.size());
    case BIO_CTRL_GET_CLOSE:
      return b->shutdown;
    case BIO_CTRL_SET_CLOSE:
      b->shutdown = static_cast<int>(larg);
      return 1;
    case BIO_CTRL_DUP:
      if (s->dup_result > 0) *sink(static_cast<BIO*>(parg)) = *s;
      return s->dup_result;
    case kCtrlIntProbe:
      return *static_cast<int*>(parg);
    case kCtrlPtrProbe:
      *static_cast<const char**>(parg) = "probe";
      return larg;
    default:
      return 0;
  }
}
inline long sink_callback_ctrl(BIO* b, int cmd, bio_info_cb* fp) {
  sink(b)->ctrls.push_back(cmd);
  sink(b)->info_cb = fp;
  return 7;
}

inline int filter_create(BIO* b) {
  b->ptr = new FilterState;
  b->init = 1;
  lifecycle().push_back({"create", b, b->method->type, b->shutdown, b->init});
  return 1;
}
inline int filter_destroy(BIO* b) {
  lifecycle().push_back({"destroy", b, b->method->type, b->shutdown, b->init});
  delete filter(b);
  b->ptr = nullptr;
  return 1;
}
// Filters forward to their successor and take over its retry state.
inline int filter_write(BIO* b, const char* d, int n) {
  if (b->next_bio == nullptr) return 0;
  BIO_clear_retry_flags(b);
  const int r = BIO_write(b->next_bio, d, n);
  BIO_copy_next_retry(b);
  return r;
}
inline int filter_read(BIO* b, char* out, int n) {
  if (b->next_bio == nullptr) return 0;
  BIO_clear_retry_flags(b);
  const int r = BIO_read(b->next_bio, out, n);
  BIO_copy_next_retry(b);
  return r;
}
inline int filter_puts(BIO* b, const char* str) {
  return filter_write(b, str, static_cast<int>(std::string(str).size()));
}
inline long filter_ctrl(BIO* b, int cmd, long larg, void* parg) {
  filter(b)->ctrls.push_back(cmd);
  switch (cmd) {
    case BIO_CTRL_DUP:
    case BIO_CTRL_PUSH:
    case BIO_CTRL_POP:
      return 1;
    default:
      return b->next_bio != nullptr ? BIO_ctrl(b->next_bio, cmd, larg, parg) : 0;
  }
}

// The sink and filter tables; the types differ only in their type number and name.
inline BIO_METHOD_TABLE sink_table(int type, const char* name) {
  return {type,      name,      sink_write,  sink_read,    sink_puts,
          sink_gets, sink_ctrl, sink_create, sink_destroy, sink_callback_ctrl};
}
inline BIO_METHOD_TABLE filter_table(int type, const char* name) {
  return {type,    name,        filter_write,  filter_read,    filter_puts,
          nullptr, filter_ctrl, filter_create, filter_destroy, nullptr};
}

}  // namespace method_impl

inline BIO_METHOD_TABLE* test_sink() {
  static BIO_METHOD_TABLE m = method_impl::sink_table(kSinkType, "test sink");
  return &m;
}
inline BIO_METHOD_TABLE* test_fd_sink() {
  static BIO_METHOD_TABLE m = method_impl::sink_table(kFdSinkType, "test fd sink");
  return &m;
}
inline BIO_METHOD_TABLE* test_filter_a() {
  static BIO_METHOD_TABLE m = method_impl::filter_table(kFilterAType, "test filter a");
  return &m;
}
inline BIO_METHOD_TABLE* test_filter_b() {
  static BIO_METHOD_TABLE m = method_impl::filter_table(kFilterBType, "test filter b");
  return &m;
}
inline BIO_METHOD_TABLE* bare_method() {
  static BIO_METHOD_TABLE m = {kBareType, "bare", nullptr, nullptr, nullptr,
                               nullptr,   nullptr, nullptr, nullptr, nullptr};
  return &m;
}

}  // namespace ov::test
