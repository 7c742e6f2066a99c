// apps/demo/demo_bio.cpp: the BIO core at work: a chain of a filter in front of a sink, text
// formatted with BIO_printf and a hex dump written through the chain, a debug callback tracing
// the filter, application data attached to a BIO, and the chain duplicated and freed.
#include <cctype>
#include <cstdio>
#include <string>

#include <orvane/bio.h>
#include <orvane/crypto.h>
#include <orvane/err.h>

#include "apps/app.h"

namespace {

// A sink that collects everything into a string (the real source/sink types come separately).
int collect_create(BIO* b) {
  b->ptr = new std::string;
  b->init = 1;
  return 1;
}
int collect_destroy(BIO* b) {
  delete static_cast<std::string*>(b->ptr);
  return 1;
}
int collect_write(BIO* b, const char* d, int n) {
  if (n <= 0) return 0;
  static_cast<std::string*>(b->ptr)->append(d, static_cast<size_t>(n));
  return n;
}
int collect_puts(BIO* b, const char* s) { return collect_write(b, s, static_cast<int>(std::string(s).size())); }
long collect_ctrl(BIO* b, int cmd, long, void* parg) {
  auto* text = static_cast<std::string*>(b->ptr);
  if (cmd == BIO_CTRL_WPENDING) return static_cast<long>(text->size());
  if (cmd == BIO_CTRL_DUP) {
    *static_cast<std::string*>(static_cast<BIO*>(parg)->ptr) = *text;
    return 1;
  }
  return 0;
}
BIO_METHOD_TABLE collector = {0x60 | BIO_TYPE_SOURCE_SINK, "demo collector", collect_write, nullptr,
                              collect_puts, nullptr, collect_ctrl, collect_create,
                              collect_destroy, nullptr};

// A filter that starts every line with "| " on its way to the next BIO; num remembers whether
// the next byte begins a line.
int marker_write(BIO* b, const char* d, int n) {
  if (b->next_bio == nullptr || n <= 0) return 0;
  std::string t;
  for (int i = 0; i < n; i++) {
    if (b->num) t += "| ";
    t += d[i];
    b->num = d[i] == '\n';
  }
  BIO_clear_retry_flags(b);
  const int r = BIO_write(b->next_bio, t.data(), static_cast<int>(t.size()));
  BIO_copy_next_retry(b);
  return r > 0 ? n : r;
}
int marker_puts(BIO* b, const char* s) { return marker_write(b, s, static_cast<int>(std::string(s).size())); }
long marker_ctrl(BIO* b, int cmd, long larg, void* parg) {
  if (cmd == BIO_CTRL_DUP || cmd == BIO_CTRL_PUSH || cmd == BIO_CTRL_POP) return 1;
  return BIO_ctrl(b->next_bio, cmd, larg, parg);
}
int marker_create(BIO* b) {
  b->init = 1;
  b->num = 1;
  return 1;
}
int marker_destroy(BIO*) { return 1; }
BIO_METHOD_TABLE marker = {0x61 | BIO_TYPE_FILTER, "demo line-marking filter", marker_write, nullptr,
                          marker_puts, nullptr, marker_ctrl, marker_create, marker_destroy, nullptr};

std::string& text_of(BIO* b) { return *static_cast<std::string*>(b->ptr); }

int demo_bio() {
  BIO* sink = BIO_new(&collector);
  BIO* filter = BIO_new(&marker);
  BIO* trace = BIO_new(&collector);
  if (sink == nullptr || filter == nullptr || trace == nullptr) return 1;
  BIO* chain = BIO_push(filter, sink);
  std::printf("chain: \"%s\" -> \"%s\"; first filter found by class: \"%s\"\n",
              BIO_method_name(chain), BIO_method_name(BIO_next(chain)),
              BIO_method_name(BIO_find_type(chain, BIO_TYPE_FILTER)));

  // Application data in class 0.
  const int idx = BIO_get_ex_new_index(0, nullptr, nullptr, nullptr, nullptr);
  static char label[] = "demo chain";
  BIO_set_ex_data(chain, idx, label);

  BIO_set_callback(chain, BIO_debug_callback);
  BIO_set_callback_arg(chain, reinterpret_cast<char*>(trace));
  BIO_printf(chain, "%-8s|%5.2f|%#x|%s\n", "printf", 3.14159, 255, "through the chain");
  const char record[] = "\x16\x03\x01\x00\x2e hello, dump \x01\x02\x03\x04   ";
  const int dumped = BIO_dump_indent(chain, record, sizeof(record) - 1, 4);
  BIO_set_callback(chain, nullptr);

  std::printf("sink received %zu bytes (BIO_dump wrote %d):\n%s", text_of(sink).size(), dumped,
              text_of(sink).c_str());
  std::printf("debug trace of the filter:\n%s", text_of(trace).c_str());

  BIO* copy = BIO_dup_chain(chain);
  if (copy == nullptr) return 1;
  std::printf("duplicated chain: %zu bytes pending in the copy's sink, label \"%s\"\n",
              BIO_ctrl_wpending(copy), static_cast<char*>(BIO_get_ex_data(copy, idx)));
  std::printf("written through the head: %lu bytes; read: %lu\n", BIO_number_written(chain),
              BIO_number_read(chain));
  BIO_set_callback(copy, nullptr);
  BIO_free_all(copy);
  BIO_free_all(chain);
  BIO_free(trace);
  return ERR_peek_error() == 0 ? 0 : 1;
}

}  // namespace

OV_DEMO_STEP(20, "BIO core: chains, callbacks, formatted output and hex dumps", demo_bio);
