// apps/app_util.cpp: the helpers every subcommand shares. Options follow getopt_long's rules
// ("--" ends them, "-" is an operand, short flags may be grouped), with our own messages so that
// a mistake names the offending text and lists what would have been accepted.
// SPDX-License-Identifier: Apache-2.0
#include <getopt.h>

#include <algorithm>
#include <cerrno>
#include <cstdarg>
#include <cctype>
#include <cstring>

#include <orvane/bio.h>
#include <orvane/crypto.h>
#include <orvane/err.h>
#include <orvane/objects.h>

#include "apps/app.h"

namespace ov::app {

// Turns a subcommand's arguments into named options and operands, and gives it common ways to
// report trouble, read input and check output. Messages go to standard error prefixed with the
// subcommand's name, and functions such as usage_error and fail_with_errors also return the exit
// code, so a caller can report and return in one statement. Output remembers its first failure and
// refuses later writes, so a caller may leave the check to the finishing call.
bool Parsed::has(const char* name) const { return value(name) != nullptr; }

// Scans to the end instead of stopping at a match, so a repeated option takes its last value:
// --days 5 --days 9 gives "9". A flag yields a pointer to an empty string, so presence is told by
// the pointer, not the text. The pointer goes into options and must not be kept while that vector
// grows.
const std::string* Parsed::value(const char* name) const {
  const std::string* found = nullptr;
  for (const auto& [n, v] : options)
    if (n == name) found = &v;
  return found;
}

namespace {

void vsay(const Command& cmd, const char* fmt, va_list ap) {
  std::fprintf(stderr, "orvane %s: ", cmd.name);
  std::vfprintf(stderr, fmt, ap);
  std::fputc('\n', stderr);
}

std::string option_list(const Command& cmd) {
  std::vector<std::string> names;
  for (const auto& o : cmd.options)
    names.push_back(o.key ? std::string("-") + o.key + "/--" + o.name : std::string("--") + o.name);
  names.push_back("-h/--help");
  names.push_back("--version");
  return join(names, ", ");
}

}  // namespace

void say(const Command& cmd, const char* fmt, ...) {
  va_list ap;
  va_start(ap, fmt);
  vsay(cmd, fmt, ap);
  va_end(ap);
}

int usage_error(const Command& cmd, const char* fmt, ...) {
  va_list ap;
  va_start(ap, fmt);
  vsay(cmd, fmt, ap);
  va_end(ap);
  std::fprintf(stderr, "Try 'orvane %s --help'.\n", cmd.name);
  return kUsage;
}

int fail_with_errors(const Command& cmd, const char* what) {
  // Passed through "%s" because callers build the text from paths and names, where a percent sign
  // would be read as a format.
  say(cmd, "%s", what);
  ERR_load_crypto_strings();
  ERR_print_errors_fp(stderr);
  return kFailure;
}

void print_usage(const Command& cmd, FILE* to) {
  std::fprintf(to, "usage: orvane %s [options] %s\n%s.\n\noptions:\n", cmd.name, cmd.operands,
               cmd.summary);
  for (const auto& o : cmd.options) {
    // Long-only options are indented by four spaces, the width of "-o, ", so that the long names
    // line up.
    std::string left = o.key ? std::string("-") + o.key + ", --" + o.name : std::string("    --") + o.name;
    if (o.arg) left += std::string(" ") + o.arg;
    std::fprintf(to, "  %-26s %s\n", left.c_str(), o.help);
  }
  std::fprintf(to, "  %-26s %s\n  %-26s %s\n", "-h, --help", "show this help and exit", "    --version",
               "show the library version and exit");
  if (cmd.details) std::fprintf(to, "\n%s\n", cmd.details);
}

int parse(const Command& cmd, int argc, char** argv, Parsed* out) {
  std::vector<option> longs;
  std::string shorts = ":h";  // ':' first: a missing value is told apart from an unknown option
  for (size_t i = 0; i < cmd.options.size(); ++i) {
    const auto& o = cmd.options[i];
    // Numbers from 256 up cannot be mistaken for a short letter and lead back to the option's
    // index: the third option returns 258, and 258 - 256 is 2.
    longs.push_back({o.name, o.arg ? required_argument : no_argument, nullptr, static_cast<int>(256 + i)});
    if (o.key) {
      shorts += o.key;
      if (o.arg) shorts += ':';
    }
  }
  longs.push_back({"help", no_argument, nullptr, 'h'});
  longs.push_back({"version", no_argument, nullptr, 1000});
  longs.push_back({nullptr, 0, nullptr, 0});
  opterr = 0;
  optind = 0;  // GNU: a full reinitialisation
  for (;;) {
    int index = -1;
    const int c = getopt_long(argc, argv, shorts.c_str(), longs.data(), &index);
    if (c == -1) break;
    if (c == 'h') {
      print_usage(cmd, stdout);
      return finish_stdout(cmd, 0);
    }
    if (c == 1000) {
      std::printf("orvane %s (%s)\n", cmd.name, Zornith_version(0));
      return finish_stdout(cmd, 0);
    }
    // The argument just read (getopt has moved past it; operands before it are skipped over, not
    // yet moved). A short option inside a group is named by its letter alone below.
    const char* typed = optind > 0 && optind <= argc ? argv[optind - 1] : "";
    if (c == '?') {
      // An unknown long option leaves optopt at 0, while a known flag given a value, as in
      // --brief=x, sets it to that flag's number. The test for dashes keeps such a number from
      // being printed as a letter.
      if (optopt && std::strncmp(typed, "--", 2) != 0)
        return usage_error(cmd, "unknown option '-%c' (options: %s)", optopt, option_list(cmd).c_str());
      return usage_error(cmd, "unknown option '%s' (options: %s)", typed, option_list(cmd).c_str());
    }
    if (c == ':') {
      // For a long option optopt holds its number, 256 or more, which is no letter to print.
      if (optopt && optopt < 256) return usage_error(cmd, "option '-%c' needs a value", optopt);
      return usage_error(cmd, "option '%s' needs a value", typed);
    }
    const Option* o = nullptr;
    if (c >= 256 && c < 256 + static_cast<int>(cmd.options.size())) {
      o = &cmd.options[c - 256];
    } else {
      for (const auto& x : cmd.options)
        if (x.key == c) o = &x;
    }
    if (o == nullptr) return usage_error(cmd, "unknown option '%s'", typed);
    out->options.emplace_back(o->name, o->arg && optarg ? optarg : "");
  }
  // GNU getopt_long normally moves operands behind the options as it scans, so "cert show a.pem
  // --brief" leaves show and a.pem here.
  for (int i = optind; i < argc; ++i) out->operands.emplace_back(argv[i]);
  return -1;
}

FILE* open_input(const Command& cmd, const std::string& path) {
  if (path == "-") return stdin;
  FILE* f = std::fopen(path.c_str(), "rb");
  if (f == nullptr) say(cmd, "%s: %s", path.c_str(), std::strerror(errno));
  return f;
}

void close_input(FILE* f) {
  if (f != nullptr && f != stdin) std::fclose(f);
}

// *n is the buffer's capacity on entry and the count read on return, so a loop must set it again
// before each call. Bytes read before an error are still handed over as a success; only a call
// that gets none reports the error.
bool read_some(const Command& cmd, FILE* f, const std::string& path, unsigned char* buf, size_t* n) {
  const size_t cap = *n;
  *n = std::fread(buf, 1, cap, f);
  if (*n == 0 && std::ferror(f)) {
    say(cmd, "%s: %s", path.c_str(), std::strerror(errno));
    return false;
  }
  return true;
}

// Returns false whatever happens, so that callers can return its result directly; ok_ keeps a
// second failure from being reported again.
bool Output::failed(int err) {
  if (ok_) say(cmd_, "%s: %s", name_.c_str(), std::strerror(err));
  ok_ = false;
  return false;
}

bool Output::write(const void* p, size_t n) {
  if (!ok_) return false;
  if (n > 0 && std::fwrite(p, 1, n, f_) != n) return failed(errno);
  return true;
}

bool Output::print(const char* fmt, ...) {
  if (!ok_) return false;
  va_list ap;
  va_start(ap, fmt);
  const int r = std::vfprintf(f_, fmt, ap);
  va_end(ap);
  if (r < 0) return failed(errno);
  return true;
}

bool Output::finish() {
  if (!ok_) return false;
  if (std::fflush(f_) != 0 || std::ferror(f_)) return failed(errno ? errno : EIO);
  return true;
}

int finish_stdout(const Command& cmd, int rc) {
  // Cleared so that a number left by an unrelated call is not given as the reason. If the stream's
  // error flag was set by an earlier write, errno can stay 0 and EIO stands in.
  errno = 0;
  if (std::fflush(stdout) != 0 || std::ferror(stdout)) {
    say(cmd, "write error on standard output: %s", std::strerror(errno ? errno : EIO));
    return kFailure;
  }
  return rc;
}

std::string mem_text(BIO* mem) {
  char* p = nullptr;
  const long n = BIO_get_mem_data(mem, &p);
  return n > 0 ? std::string(p, static_cast<size_t>(n)) : std::string();
}

std::string hex(const unsigned char* p, size_t n) {
  static const char kDigits[] = "0123456789abcdef";
  std::string s;
  s.reserve(2 * n);
  for (size_t i = 0; i < n; ++i) {
    // High half first: the byte 0x3f gives "3f".
    s += kDigits[p[i] >> 4];
    s += kDigits[p[i] & 15];
  }
  return s;
}

std::vector<std::string> algorithm_names(int obj_name_type) {
  std::vector<std::string> names;
  OBJ_NAME_do_all(
      obj_name_type,
      [](const OBJ_NAME* rec, void* arg) {
        if (rec->alias) return;
        std::string n = rec->name;
        // The registry holds both spellings of many names ("SHA256", "sha256"): keep one.
        std::transform(n.begin(), n.end(), n.begin(), [](unsigned char ch) { return std::tolower(ch); });
        static_cast<std::vector<std::string>*>(arg)->push_back(n);
      },
      &names);
  // Sorting must come first, since unique drops only neighbouring duplicates.
  std::sort(names.begin(), names.end());
  names.erase(std::unique(names.begin(), names.end()), names.end());
  return names;
}

std::string join(const std::vector<std::string>& items, const char* sep) {
  std::string s;
  for (const auto& i : items) {
    if (!s.empty()) s += sep;
    s += i;
  }
  return s;
}

}  // namespace ov::app
