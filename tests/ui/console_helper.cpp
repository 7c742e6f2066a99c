// tests/ui/console_helper.cpp: runs one console prompt for console_pty.py, which drives it
// through a pseudo-terminal, and reports the outcome on standard output:
//   pw        UI_UTIL_read_pw_string with verification
//   bool      a yes/no question with echo
//   long      a password line longer than the answer buffer, then a second prompt
// After the prompt it prints "rc=<result> answer=<text>", "echo=<0|1>" (the terminal's echo
// flag now), "fpe=<0|1>" (our own SIGFPE handler ran during the prompt) and "handler=<0|1>"
// (our own SIGINT handler is back in place).
#include <fcntl.h>
#include <signal.h>
#include <termios.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <string>

#include <orvane/err.h>
#include <orvane/ui.h>

namespace {

void our_handler(int) {}

volatile sig_atomic_t g_fpe_seen = 0;
void fpe_handler(int) { g_fpe_seen = 1; }

void report(int rc, const char* answer) {
  std::printf("rc=%d answer=%s\n", rc, answer);
  termios t{};
  const int fd = open("/dev/tty", O_RDONLY);
  const int echo = fd >= 0 && tcgetattr(fd, &t) == 0 && (t.c_lflag & ECHO) != 0;
  if (fd >= 0) close(fd);
  std::printf("echo=%d\n", echo);
  struct sigaction now {};
  sigaction(SIGINT, nullptr, &now);
  std::printf("fpe=%d\n", static_cast<int>(g_fpe_seen));
  std::printf("handler=%d\n", now.sa_handler == our_handler ? 1 : 0);
  std::fflush(stdout);
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 2) return 2;
  struct sigaction sa {};
  sa.sa_handler = our_handler;
  sigemptyset(&sa.sa_mask);
  sigaction(SIGINT, &sa, nullptr);
  // A fault signal stays with the application's own handler while the prompt runs.
  struct sigaction fpe {};
  fpe.sa_handler = fpe_handler;
  sigemptyset(&fpe.sa_mask);
  sigaction(SIGFPE, &fpe, nullptr);
  const std::string mode = argv[1];
  if (mode == "pw") {
    char buf[64] = {};
    const int rc = UI_UTIL_read_pw_string(buf, sizeof(buf), "Password: ", 1);
    report(rc, buf);
    return 0;
  }
  if (mode == "bool") {
    UI* ui = UI_new();
    char result[2] = {};
    UI_add_input_boolean(ui, "Proceed?", " [y/n] ", "yY", "nN", UI_INPUT_FLAG_ECHO, result);
    const int rc = UI_process(ui);
    UI_free(ui);
    report(rc, result);
    return 0;
  }
  if (mode == "long") {
    char first[1024] = {};
    char second[8] = {};
    UI* ui = UI_new();
    UI_add_input_string(ui, "First: ", 0, first, 0, 1023);
    UI_add_input_string(ui, "Second: ", 0, second, 0, 7);
    const int rc = UI_process(ui);
    UI_free(ui);
    const std::string both = std::to_string(std::strlen(first)) + "," + second;
    report(rc, both.c_str());
    return 0;
  }
  return 2;
}
