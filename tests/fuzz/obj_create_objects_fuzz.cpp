// tests/fuzz/obj_create_objects_fuzz.cpp: OBJ_create_objects on arbitrary definition lines
// (lines of at most 200 characters, no NUL, 4 KiB in all: long arcs are slow by design
// elsewhere). The count must be that of a model that reads lines as the definition format says:
// a line stops the reading unless it starts with a digit, its identifier (the leading digits and
// dots) must encode, and each object with a short name can then be found by it. The added
// objects are dropped after each input.
#include <cctype>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include <orvane/asn1.h>
#include <orvane/bio.h>
#include <orvane/err.h>
#include <orvane/objects.h>

namespace {

struct Line {
  std::string oid, sn;
};

// The lines that create an object, in order, up to the first that stops the reading.
std::vector<Line> model(const std::string& text) {
  std::vector<Line> out;
  size_t pos = 0;
  while (pos < text.size()) {
    size_t nl = text.find('\n', pos);
    const size_t end = nl == std::string::npos ? text.size() : nl + 1;
    std::string line = text.substr(pos, end - pos);
    pos = end;
    // Deliberate: only a line feed is dropped; a last line without one keeps its last character.
    if (line.back() == '\n') line.pop_back();
    if (line.empty() || !std::isalnum(static_cast<unsigned char>(line[0]))) break;
    size_t i = 0;
    auto in_identifier = [](char c) {
      return std::isdigit(static_cast<unsigned char>(c)) != 0 || c == '.';
    };
    while (i < line.size() && in_identifier(line[i])) ++i;
    if (i == 0) break;
    Line l{line.substr(0, i), ""};
    size_t j = i + 1;  // the character after the identifier becomes a terminator
    while (j < line.size() && std::isspace(static_cast<unsigned char>(line[j]))) ++j;
    while (j < line.size() && !std::isspace(static_cast<unsigned char>(line[j]))) l.sn += line[j++];
    if (a2d_ASN1_OBJECT(nullptr, 0, l.oid.c_str(), -1) <= 0) break;
    out.push_back(l);
  }
  ERR_clear_error();
  return out;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size == 0 || size > 4096 || std::memchr(data, 0, size) != nullptr) return 0;
  const std::string text(reinterpret_cast<const char*>(data), size);
  size_t run = 0;
  for (char c : text) {
    run = c == '\n' ? 0 : run + 1;
    if (run > 200) return 0;
  }
  const std::vector<Line> want = model(text);
  BIO* in = BIO_new_mem_buf(const_cast<char*>(text.data()), static_cast<int>(text.size()));
  const int n = OBJ_create_objects(in);
  BIO_free(in);
  if (n != static_cast<int>(want.size())) abort();
  for (const Line& l : want)
    if (!l.sn.empty() && OBJ_sn2nid(l.sn.c_str()) == NID_undef) abort();
  OBJ_cleanup();
  ERR_clear_error();
  return 0;
}
