// apps/cmd_hash.cpp: "orvane hash [-a NAME] [-c] [FILE...]": digests of files in the layout of
// sha256sum ("HEX  NAME"), and --check to verify such a list.
// SPDX-License-Identifier: Apache-2.0
#include <cctype>
#include <cerrno>
#include <cstdlib>
#include <cstring>

#include <orvane/evp.h>

#include "apps/app.h"
#include "apps/names.h"

namespace ov::app {
namespace {

// Digests the whole stream; false after a read error (reported) or a library error (printed).
bool digest_reported(const Command& cmd, FILE* f, const std::string& path, const EVP_MD* md,
                     std::string* out) {
  // The value of err separates two failures: nonzero is the errno of a failed read, while zero
  // means the library failed and its own error queue holds the reason.
  int err = 0;
  if (ov::app::digest_stream(f, md, out, &err)) return true;
  if (err != 0) say(cmd, "%s: %s", path.c_str(), std::strerror(err));
  else fail_with_errors(cmd, "digest failed");
  return false;
}

// The stream is closed whether or not the digest succeeded, so callers only look at the result. On
// false, out must not be used.
bool digest_file(const Command& cmd, const std::string& path, const EVP_MD* md, std::string* out) {
  FILE* f = open_input(cmd, path);
  if (f == nullptr) return false;
  const bool ok = digest_reported(cmd, f, path, md, out);
  close_input(f);
  return ok;
}

// One line of a list: "HEX  NAME" or "HEX *NAME" (binary-mode marker, ignored here).
bool split_line(std::string line, size_t hex_len, std::string* digest, std::string* name) {
  while (!line.empty() && (line.back() == '\n' || line.back() == '\r')) line.pop_back();
  // This length test comes first because the next tests index up to hex_len + 1. For SHA-256
  // hex_len is 64, so a line needs at least 66 characters.
  if (line.size() < hex_len + 2 || line[hex_len] != ' ') return false;
  if (line[hex_len + 1] != ' ' && line[hex_len + 1] != '*') return false;
  for (size_t i = 0; i < hex_len; ++i)
    if (!std::isxdigit(static_cast<unsigned char>(line[i]))) return false;
  *digest = line.substr(0, hex_len);
  // check_list compares digests as exact strings, so the digits of a list written in upper case
  // are folded here.
  for (auto& c : *digest) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  *name = line.substr(hex_len + 2);
  // Under SHA-256 a line of exactly 66 characters passes the length test but has no name left, and
  // is refused here.
  return !name->empty();
}

// Returns 0 only if the list was read to its end, held at least one well-formed line, and every
// such line matched. A bad entry does not stop the loop, so one run reports all of them.
int check_list(const Command& cmd, const std::string& list, const EVP_MD* md, bool quiet) {
  FILE* f = open_input(cmd, list);
  if (f == nullptr) return kFailure;
  // Each digest byte is two hex digits: 32 bytes of SHA-256 give 64.
  const size_t hex_len = 2 * static_cast<size_t>(EVP_MD_size(md));
  int bad_lines = 0, mismatched = 0, unreadable = 0, checked = 0;
  // getline allocates this buffer and grows it as needed; it is reused for each line and freed
  // once after the loop.
  char* line = nullptr;
  size_t cap = 0;
  while (getline(&line, &cap, f) != -1) {
    std::string want, name, got;
    if (!split_line(line, hex_len, &want, &name)) {
      ++bad_lines;
      continue;
    }
    ++checked;
    if (!digest_file(cmd, name, md, &got)) {
      ++unreadable;
      std::printf("%s: FAILED open or read\n", name.c_str());
    } else if (got != want) {
      ++mismatched;
      std::printf("%s: FAILED\n", name.c_str());
    } else if (!quiet) {
      std::printf("%s: OK\n", name.c_str());
    }
  }
  std::free(line);
  const int read_error = std::ferror(f) ? errno : 0;
  close_input(f);
  // A read error overrides the tallies: the lines seen so far may all match, but the rest of the
  // list was not checked.
  if (read_error) {
    say(cmd, "%s: %s", list.c_str(), std::strerror(read_error));
    return kFailure;
  }
  // Without this test an empty list would pass with nothing verified. A list made with another
  // algorithm also ends here: SHA-1 lines have 40 digits, so split_line refuses them when 64 are
  // expected.
  if (checked == 0) {
    say(cmd, "%s: no properly formatted %s checksum lines found", list.c_str(), digest_label(md));
    return kFailure;
  }
  // Malformed lines only cause a warning; one good line that matches and one malformed line still
  // return 0.
  if (bad_lines) say(cmd, "WARNING: %d line%s improperly formatted", bad_lines, bad_lines == 1 ? " is" : "s are");
  if (unreadable) say(cmd, "WARNING: %d listed file%s could not be read", unreadable, unreadable == 1 ? "" : "s");
  if (mismatched)
    say(cmd, "WARNING: %d computed checksum%s did NOT match", mismatched, mismatched == 1 ? "" : "s");
  return mismatched || unreadable ? kFailure : 0;
}

int run_hash(const Command& cmd, const Parsed& args) {
  const EVP_MD* md = EVP_sha256();
  if (const std::string* name = args.value("algorithm")) {
    md = find_digest(*name);
    if (md == nullptr)
      return usage_error(cmd, "unknown digest '%s' (choose from: %s)", name->c_str(),
                         join(digest_names(), ", ").c_str());
  }
  std::vector<std::string> files = args.operands;
  if (files.empty()) files.push_back("-");
  if (args.has("check")) {
    int rc = 0;
    for (const auto& list : files)
      if (check_list(cmd, list, md, args.has("quiet")) != 0) rc = kFailure;
    return finish_stdout(cmd, rc);
  }
  int rc = 0;
  for (const auto& path : files) {
    std::string h;
    if (!digest_file(cmd, path, md, &h)) {
      // The failure is remembered and the remaining files are still digested; the failed one gets
      // no output line.
      rc = kFailure;
      continue;
    }
    // The two spaces are the separator split_line expects, so this output can be fed back through
    // --check.
    std::printf("%s  %s\n", h.c_str(), path.c_str());
  }
  return finish_stdout(cmd, rc);
}

OV_COMMAND("hash", "Print or check message digests (SHA-256 unless -a names another)",
           "[FILE...]",
           {{"algorithm", 'a', "NAME", "digest to use (see 'orvane list digests')"},
            {"check", 'c', nullptr, "read HEX  NAME lines from the FILEs and check them"},
            {"quiet", 'q', nullptr, "with --check, print only the files that fail"}},
           run_hash,
           "With no FILE, or when FILE is -, read standard input. The output lines are those of\n"
           "sha256sum and its siblings, so either tool can check the other's lists.");

}  // namespace
}  // namespace ov::app
