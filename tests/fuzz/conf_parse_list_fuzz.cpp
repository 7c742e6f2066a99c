// tests/fuzz/conf_parse_list_fuzz.cpp: CONF_parse_list against a plain model of list splitting.
// Byte 0 is the separator (0: none), byte 1 the trim flag and where the callback stops the walk;
// the rest is the list. The elements handed to the callback, their order and the result must be
// those of the model: split at each separator, white space trimmed with the flag, an empty
// element passed as (null, 0), a callback result of 0 or less returned at once.
#include <cctype>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include <orvane/conf.h>

namespace {

struct Walk {
  std::vector<std::string> seen;  // "\x01null" for an empty element
  size_t stop_at = 0;             // the callback returns 0 for this element (0: never)
  int stop_value = 0;
};

int collect(const char* elem, int len, void* arg) {
  auto* w = static_cast<Walk*>(arg);
  if ((elem == nullptr) != (len == 0) || len < 0) abort();
  w->seen.push_back(elem == nullptr ? std::string("\x01null") : std::string(elem, len));
  return w->seen.size() == w->stop_at ? w->stop_value : 1;
}

std::vector<std::string> model(const std::string& list, char sep, bool trim) {
  std::vector<std::string> out;
  size_t start = 0;
  for (;;) {
    const size_t end = sep != 0 ? list.find(sep, start) : std::string::npos;
    const size_t n = end == std::string::npos ? std::string::npos : end - start;
    std::string elem = list.substr(start, n);
    if (trim) {
      size_t b = 0, e = elem.size();
      while (b < e && std::isspace(static_cast<unsigned char>(elem[b]))) ++b;
      while (e > b && std::isspace(static_cast<unsigned char>(elem[e - 1]))) --e;
      elem = elem.substr(b, e - b);
    }
    out.push_back(elem.empty() ? std::string("\x01null") : elem);
    if (end == std::string::npos) return out;
    start = end + 1;
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 2 || size > 1 << 16) return 0;
  const char sep = static_cast<char>(data[0]);
  const bool trim = (data[1] & 1) != 0;
  // A white-space separator with trimming is left out: the leading skip runs across empty
  // elements there ("a  b" split at ' ' gives a and b), which is how callers use it.
  if (trim && std::isspace(static_cast<unsigned char>(sep))) return 0;
  std::string list(reinterpret_cast<const char*>(data + 2), size - 2);
  list = list.c_str();  // the list is a C string
  Walk w;
  w.stop_at = data[1] >> 2;
  w.stop_value = (data[1] & 2) != 0 ? -1 : 0;
  const int ret = CONF_parse_list(list.c_str(), sep, trim ? 1 : 0, collect, &w);
  std::vector<std::string> want = model(list, sep, trim);
  int want_ret = 1;
  if (w.stop_at != 0 && w.stop_at <= want.size()) {
    want.resize(w.stop_at);
    want_ret = w.stop_value;
  }
  if (ret != want_ret || w.seen != want) abort();
  return 0;
}
