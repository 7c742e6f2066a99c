// tests/support/vectors.cpp: the stanza loader, hex helpers and tool lookup.
#include "tests/support/vectors.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <sys/wait.h>
#include <unistd.h>

namespace ov::test {
namespace {

// Turns stanza text into lists of VectorCase and gives tests their hex, file, environment and
// process helpers. load_vectors finds a file under the test data directory, read_file takes it in
// whole, parse_vectors splits it into cases, and select_group can narrow them to one group. Bad
// input marks the running test as failed through ADD_FAILURE, and the code then goes on or returns
// an empty value, so callers must not take a return as proof of success.
std::string trim(std::string_view s) {
  size_t b = 0, e = s.size();
  while (b < e && (s[b] == ' ' || s[b] == '\t' || s[b] == '\r')) ++b;
  while (e > b && (s[e - 1] == ' ' || s[e - 1] == '\t' || s[e - 1] == '\r')) --e;
  return std::string(s.substr(b, e - b));
}

int hexval(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

}  // namespace

bool VectorCase::has(std::string_view key) const {
  for (const auto& [k, v] : fields)
    if (k == key) return true;
  return false;
}

// With a repeated key the first field wins. A missing one fails the test and yields an empty
// string, so optional fields should be tested with has().
std::string VectorCase::get(std::string_view key) const {
  for (const auto& [k, v] : fields)
    if (k == key) return v;
  ADD_FAILURE() << where() << ": missing field " << key;
  return "";
}

std::vector<uint8_t> VectorCase::bytes(std::string_view key) const { return from_hex(get(key)); }

std::vector<VectorCase> parse_vectors(std::string_view text, const std::string& name) {
  std::vector<VectorCase> out;
  std::string group;
  VectorCase cur;
  int lineno = 0;
  // Closes the current case. Empty ones are dropped, so several blank lines in a row, or a blank
  // line after a group header, add nothing.
  auto flush = [&] {
    if (!cur.fields.empty()) out.push_back(std::move(cur));
    cur = VectorCase{};
  };
  size_t pos = 0;
  while (pos <= text.size()) {
    size_t nl = text.find('\n', pos);
    if (nl == std::string_view::npos) nl = text.size();
    std::string line = trim(text.substr(pos, nl - pos));
    // Stepping past the newline also ends the loop: a last line without one sets nl to
    // text.size(), and pos then exceeds it.
    pos = nl + 1;
    ++lineno;
    if (line.empty()) {
      flush();
      continue;
    }
    // A comment line does not flush, so it may stand inside a case without splitting it.
    if (line[0] == '#') continue;
    if (line.front() == '[' && line.back() == ']') {
      flush();
      // The group holds for the cases that follow until another header replaces it.
      group = line.substr(1, line.size() - 2);
      continue;
    }
    size_t eq = line.find('=');
    if (eq == std::string::npos) {
      ADD_FAILURE() << name << ":" << lineno << ": not a 'Key = value' line: " << line;
      continue;
    }
    // The position and group are taken at the first field, so a case is located by the line where
    // it starts.
    if (cur.fields.empty()) {
      cur.file = name;
      cur.line = lineno;
      cur.group = group;
    }
    // The split is at the first '=', so a value may contain more of them: "A = b=c" gives key A
    // and value b=c.
    cur.fields.emplace_back(trim(line.substr(0, eq)), trim(line.substr(eq + 1)));
    if (nl == text.size()) break;
  }
  flush();
  return out;
}

std::string data_path(const std::string& relpath) { return std::string(OV_TEST_DATA) + "/" + relpath; }
std::string shared_path(const std::string& relpath) {
  return std::string(OV_SHARED_TESTDATA) + "/" + relpath;
}

std::string read_file(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) {
    ADD_FAILURE() << "cannot read " << path;
    return "";
  }
  std::ostringstream ss;
  ss << in.rdbuf();
  return ss.str();
}

std::vector<VectorCase> load_vectors(const std::string& relpath) {
  std::string text = read_file(data_path(relpath));
  auto cases = parse_vectors(text, relpath);
  // An empty list would let a test loop pass without checking anything, so it counts as a failure.
  if (cases.empty()) ADD_FAILURE() << relpath << ": no cases";
  return cases;
}

std::vector<VectorCase> select_group(const std::vector<VectorCase>& cases, std::string_view group,
                                     const std::string& name) {
  std::vector<VectorCase> out;
  for (const auto& c : cases)
    if (c.group == group) out.push_back(c);
  if (out.empty()) ADD_FAILURE() << name << ": no cases in group [" << group << "]";
  return out;
}

std::vector<VectorCase> load_vectors(const std::string& relpath, std::string_view group) {
  return select_group(load_vectors(relpath), group, relpath);
}

std::vector<uint8_t> from_hex(std::string_view hex) {
  std::vector<uint8_t> out;
  int hi = -1;
  for (char c : hex) {
    if (c == ' ' || c == '\t' || c == ':' || c == '\n' || c == '\r') continue;
    int v = hexval(c);
    if (v < 0) {
      ADD_FAILURE() << "bad hex digit '" << c << "' in " << hex;
      return {};
    }
    // hi holds the first digit of a pair, or -1 between pairs. For "4f" it is 4, and the next
    // digit gives 4 << 4 | 15, which is 79.
    if (hi < 0) {
      hi = v;
    } else {
      out.push_back(static_cast<uint8_t>(hi << 4 | v));
      hi = -1;
    }
  }
  if (hi >= 0) ADD_FAILURE() << "odd number of hex digits in " << hex;
  return out;
}

std::string to_hex(std::span<const uint8_t> bytes) {
  static const char kDigits[] = "0123456789abcdef";
  std::string s;
  s.reserve(bytes.size() * 2);
  for (uint8_t b : bytes) {
    s.push_back(kDigits[b >> 4]);
    s.push_back(kDigits[b & 15]);
  }
  return s;
}

bool in_ci() {
  const char* ci = std::getenv("CI");
  // CI counts as off when it is unset, empty, "0" or "false"; another value turns it on.
  return ci != nullptr && *ci != '\0' && std::string(ci) != "0" && std::string(ci) != "false";
}

std::string find_tool(const std::string& name) {
  const char* path = std::getenv("PATH");
  if (path == nullptr) return "";
  std::stringstream ss(path);
  std::string dir;
  while (std::getline(ss, dir, ':')) {
    std::string full = dir + "/" + name;
    // The first match in PATH order wins, as in a shell.
    if (access(full.c_str(), X_OK) == 0) return full;
  }
  return "";
}

int run_command(const std::string& cmd, std::string* out) {
  FILE* p = popen(cmd.c_str(), "r");
  if (p == nullptr) return -1;
  char buf[4096];
  size_t n;
  // The output is read to its end even when the caller does not want it, so that the command is
  // not stopped by a full or closed pipe.
  while ((n = fread(buf, 1, sizeof buf, p)) > 0)
    if (out != nullptr) out->append(buf, n);
  int status = pclose(p);
  // A command ended by a signal has no exit code and gives -1, the same as a failed popen.
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

}  // namespace ov::test
