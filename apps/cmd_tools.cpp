// apps/cmd_tools.cpp: the small commands: base64, random, error, list and version.
// SPDX-License-Identifier: Apache-2.0
#include <cctype>
#include <cerrno>
#include <cstdlib>
#include <cstring>

#include <orvane/crypto.h>
#include <orvane/err.h>
#include <orvane/rand.h>

#include "apps/app.h"
#include "apps/names.h"
#include "apps/stream.h"

namespace ov::app {
namespace {

// Five small commands convert base64, write random bytes, decode error codes, list algorithm names
// and print version details. Each checks its operands first and returns a usage error before
// producing output. The base64 and random commands move data in fixed-size chunks, so memory use
// does not grow with the amount; the others print short lines and let a final call settle the exit
// status.
int run_base64(const Command& cmd, const Parsed& args) {
  if (args.operands.size() > 1)
    return usage_error(cmd, "one input file at most, got '%s' too", args.operands[1].c_str());
  const std::string path = args.operands.empty() ? "-" : args.operands[0];
  const bool decode = args.has("decode");
  FILE* in = open_input(cmd, path);
  if (in == nullptr) return kFailure;
  Output out(cmd, stdout, "standard output");
  Source src(cmd, in, path, decode);
  // The flags are opposite, so exactly one side converts: the source when decoding, the sink when
  // encoding.
  Sink sink(&out, !decode);
  unsigned char buf[16384];
  bool ok = true;
  for (;;) {
    // Set again on each pass, because read takes the capacity in n and replaces it with the number
    // of bytes delivered; 0 means the end of input.
    size_t n = sizeof(buf);
    if (!(ok = src.read(buf, &n)) || n == 0) break;
    if (!(ok = sink.write(buf, n))) break;
  }
  // finish() stands first so that it runs even after an error, while "&& ok" keeps the earlier
  // failure.
  ok = sink.finish() && ok;
  close_input(in);
  return ok ? 0 : kFailure;
}

OV_COMMAND("base64", "Base64 encode or decode (64 columns, as PEM bodies)", "[FILE]",
           {{"decode", 'd', nullptr, "decode instead of encode"}}, run_base64,
           "With no FILE, or when FILE is -, read standard input.");

// A byte count: decimal digits with an optional K or M suffix (1024-based).
bool parse_count(const std::string& text, long long* out) {
  char* end = nullptr;
  errno = 0;
  long long v = std::strtoll(text.c_str(), &end, 10);
  // strtoll would skip leading spaces and accept a sign, so the first character must be a digit;
  // errno catches numbers too large for the type.
  if (text.empty() || !std::isdigit(static_cast<unsigned char>(text[0])) || errno != 0) return false;
  // Stepping past the suffix lets the end test below work: "2K" becomes 2048 and ends there, while
  // "2KB" still has a B left and is refused.
  if (*end == 'K' || *end == 'k') v *= 1024, ++end;
  else if (*end == 'M' || *end == 'm') v *= 1024 * 1024, ++end;
  // The limit is 2^40 bytes: "1048576M" is exactly that and passes, "1048577M" does not.
  if (*end != '\0' || v < 0 || v > (1LL << 40)) return false;
  *out = v;
  return true;
}

// Hexadecimal text goes straight to out, while raw and base64 output pass through the sink. A
// count of 0 is valid and skips the loop, which leaves just the newline with --hex.
int run_random(const Command& cmd, const Parsed& args) {
  if (args.operands.size() != 1)
    return usage_error(cmd, args.operands.empty() ? "missing the byte count" : "one byte count only, got '%s' too",
                       args.operands.size() > 1 ? args.operands[1].c_str() : "");
  long long count = 0;
  if (!parse_count(args.operands[0], &count))
    return usage_error(cmd, "invalid byte count '%s' (a number, optionally with K or M)", args.operands[0].c_str());
  const bool as_hex = args.has("hex"), as_b64 = args.has("base64");
  if (as_hex && as_b64) return usage_error(cmd, "give at most one of --hex and --base64");
  Output out(cmd, stdout, "standard output");
  Sink sink(&out, as_b64);
  unsigned char buf[4096];
  bool ok = true;
  while (ok && count > 0) {
    // 10000 bytes are drawn as 4096, 4096 and 1808.
    const int n = static_cast<int>(count < 4096 ? count : 4096);
    if (RAND_bytes(buf, n) != 1) return fail_with_errors(cmd, "the random generator failed");
    ok = as_hex ? out.print("%s", hex(buf, static_cast<size_t>(n)).c_str()) : sink.write(buf, static_cast<size_t>(n));
    count -= n;
  }
  if (ok && as_hex) ok = out.print("\n");
  ok = sink.finish() && ok;
  // The last chunk is still in buf and may have been requested as key material, so it is wiped
  // from the stack.
  ORVANE_cleanse(buf, sizeof(buf));
  return ok ? 0 : kFailure;
}

OV_COMMAND("random", "Write N random bytes from the seeded generator", "N",
           {{"hex", 'x', nullptr, "as hexadecimal text"}, {"base64", 'a', nullptr, "as base64 text"}},
           run_random, "N may end in K or M (1024 and 1048576 bytes).");

// All codes are parsed before the first is printed, so one bad code means no output but the usage
// error.
int run_error(const Command& cmd, const Parsed& args) {
  if (args.operands.empty()) return usage_error(cmd, "missing the error code (hexadecimal, as printed by the library)");
  std::vector<unsigned long> codes;
  for (const auto& text : args.operands) {
    const char* s = text.c_str();
    // Skipping the prefix by hand lets the test below catch a bare "0x" as empty and "0x-1" as
    // signed.
    if (std::strncmp(s, "0x", 2) == 0 || std::strncmp(s, "0X", 2) == 0) s += 2;
    char* end = nullptr;
    errno = 0;
    const unsigned long v = std::strtoul(s, &end, 16);
    // strtoul accepts a minus sign and wraps the value, hence the sign test. The upper bound
    // matters where unsigned long has 64 bits, since errno stays 0 there for nine digits.
    if (*s == '\0' || *end != '\0' || errno != 0 || v > 0xffffffffUL || *s == '-' || *s == '+')
      return usage_error(cmd, "invalid error code '%s' (up to 8 hexadecimal digits)", text.c_str());
    codes.push_back(v);
  }
  // Must precede the lookups: without the loaded strings, the messages would show bare numbers in
  // place of texts.
  ERR_load_crypto_strings();
  for (unsigned long code : codes) {
    char buf[256];
    // For 0306B067 the library is 3, the function 0x06B (107) and the reason 0x067 (103). Text
    // longer than buf is cut and still terminated.
    ERR_error_string_n(code, buf, sizeof(buf));
    std::printf("%s\n", buf);
  }
  return finish_stdout(cmd, 0);
}

OV_COMMAND("error", "Decode packed error codes into their texts", "CODE...", {}, run_error,
           "A code is the hexadecimal number in the library's messages (\"error:0306B067:...\"):\n"
           "8 bits of library, 12 of function and 12 of reason.");

// Accepts exactly one kind. A new kind needs an entry in the array, a branch here and a mention in
// both messages.
int run_list(const Command& cmd, const Parsed& args) {
  static const char* const kKinds[] = {"digests", "ciphers"};
  if (args.operands.size() != 1)
    return usage_error(cmd, "say what to list: digests or ciphers");
  const std::string& kind = args.operands[0];
  std::vector<std::string> names;
  if (kind == kKinds[0]) names = digest_names();
  else if (kind == kKinds[1]) names = cipher_names();
  else return usage_error(cmd, "cannot list '%s' (choose from: digests, ciphers)", kind.c_str());
  for (const auto& n : names) std::printf("%s\n", n.c_str());
  return finish_stdout(cmd, 0);
}

OV_COMMAND("list", "List the digest or cipher names the other commands accept", "digests|ciphers",
           {}, run_list);

int run_version(const Command& cmd, const Parsed& args) {
  if (!args.operands.empty()) return usage_error(cmd, "unexpected operand '%s'", args.operands[0].c_str());
  std::printf("%s\n", Zornith_version(0));
  // The extra lines follow the order of this list, one per line after the version.
  if (args.has("all")) {
    for (int t : {ZORNITH_CFLAGS, ZORNITH_BUILT_ON, ZORNITH_PLATFORM, ZORNITH_DIR})
      std::printf("%s\n", Zornith_version(t));
  }
  return finish_stdout(cmd, 0);
}

OV_COMMAND("version", "Print the library version", "", {{"all", 'a', nullptr, "also build flags, platform and directory"}},
           run_version);

}  // namespace
}  // namespace ov::app
