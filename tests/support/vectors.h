// tests/support/vectors.h: the vector-file loader and small helpers shared by every test binary.
// Stanza format: '#' comment lines (the first ones name the source), '[Group]' headers,
// 'Key = value' lines, a blank line between cases. Values are hex unless a test says otherwise;
// 'Error = <reason text>' marks a must-fail case.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace ov::test {

struct VectorCase {
  std::string file;   // path relative to the data root, for messages
  int line = 0;       // first line of the stanza
  std::string group;  // the last [Group] header before it, without brackets
  std::vector<std::pair<std::string, std::string>> fields;

  bool has(std::string_view key) const;
  // The text of a field; the test fails (ADD_FAILURE) and "" is returned when it is missing.
  std::string get(std::string_view key) const;
  std::vector<uint8_t> bytes(std::string_view key) const;  // hex-decoded field
  std::string where() const { return file + ":" + std::to_string(line); }
};

// Loads tests/data/<relpath>; a missing or malformed file, or one without cases, fails the
// calling test.
std::vector<VectorCase> load_vectors(const std::string& relpath);
// The cases of one [Group] of tests/data/<relpath>. A group without cases (a renamed or
// misspelt header) fails the calling test, so a loop over it cannot pass on nothing.
std::vector<VectorCase> load_vectors(const std::string& relpath, std::string_view group);
// The cases of one [Group] of an already parsed list, with the same check; `name` is the file.
std::vector<VectorCase> select_group(const std::vector<VectorCase>& cases, std::string_view group,
                                     const std::string& name);
// Parses stanza text directly (used by the loader and its own test).
std::vector<VectorCase> parse_vectors(std::string_view text, const std::string& name);

std::string data_path(const std::string& relpath);    // tests/data/<relpath>
std::string shared_path(const std::string& relpath);  // ../shared/testdata/<relpath>
std::string read_file(const std::string& path);       // whole file; fails the test if unreadable

std::vector<uint8_t> from_hex(std::string_view hex);  // whitespace ignored; bad hex fails the test
std::string to_hex(std::span<const uint8_t> bytes);
inline std::string to_hex(const std::vector<uint8_t>& b) { return to_hex(std::span<const uint8_t>(b)); }

// True when running under CI (CI=true in the environment).
bool in_ci();
// Full path of an external tool, or "" when it is not on PATH.
std::string find_tool(const std::string& name);
// Runs a shell command, returns its exit status and (optionally) its standard output.
int run_command(const std::string& cmd, std::string* out = nullptr);

}  // namespace ov::test

// Skips the test when an independent tool is missing on a developer machine; fails in CI,
// which installs every tool the suite uses.
#define OV_REQUIRE_TOOL(name)                                                   \
  do {                                                                          \
    if (::ov::test::find_tool(name).empty()) {                                  \
      if (::ov::test::in_ci()) FAIL() << "tool missing in CI: " << (name);      \
      GTEST_SKIP() << "tool not installed: " << (name);                         \
    }                                                                           \
  } while (0)
