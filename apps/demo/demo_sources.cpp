// apps/demo/demo_sources.cpp: source and sink BIOs at work: a file written and read back
// through a file BIO, its first line sent from a connect BIO to an accept BIO on 127.0.0.1 and
// echoed back, and a memory BIO and a BIO pair carrying the same text.
#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <string>

#include <orvane/bio.h>
#include <orvane/err.h>

#include "apps/app.h"

namespace {

// A free port on 127.0.0.1, chosen by the system.
int pick_port() {
  const int s = socket(AF_INET, SOCK_STREAM, 0);
  sockaddr_in a{};
  a.sin_family = AF_INET;
  a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  socklen_t len = sizeof(a);
  if (s < 0 || bind(s, reinterpret_cast<sockaddr*>(&a), sizeof(a)) != 0 ||
      getsockname(s, reinterpret_cast<sockaddr*>(&a), &len) != 0) {
    if (s >= 0) close(s);
    return -1;
  }
  close(s);
  return ntohs(a.sin_port);
}

// Reads whole lines until a newline arrives (or the peer stops).
std::string read_line(BIO* b) {
  std::string line;
  char buf[128];
  while (line.find('\n') == std::string::npos) {
    const int n = BIO_read(b, buf, sizeof(buf));
    if (n <= 0) break;
    line.append(buf, static_cast<size_t>(n));
  }
  return line;
}

int fail(const char* what) {
  std::printf("  failed: %s\n", what);
  ERR_print_errors_fp(stdout);
  return 1;
}

int demo_sources() {
  ERR_load_crypto_strings();
  std::string path_text = std::string(ov::app::demo_dir()) + "/XXXXXX";
  char* path = path_text.data();
  const int fd = mkstemp(path);
  if (fd < 0) return fail("temporary file");
  close(fd);

  BIO* out = BIO_new_file(path, "w");
  if (out == nullptr) return fail("BIO_new_file for writing");
  BIO_printf(out, "Hello over loopback from a file BIO\nsecond line\n");
  BIO_free(out);

  BIO* in = BIO_new_file(path, "r");
  if (in == nullptr) return fail("BIO_new_file for reading");
  char first[128] = {};
  const int got = BIO_gets(in, first, sizeof(first));
  BIO_free(in);
  unlink(path);
  std::printf("  file BIO read %d bytes: %s", got, first);

  const int port = pick_port();
  if (port < 0) return fail("no free port");
  const std::string where = "127.0.0.1:" + std::to_string(port);
  BIO* acc = BIO_new_accept(const_cast<char*>(where.c_str()));
  if (acc == nullptr || BIO_do_accept(acc) <= 0) return fail("accept BIO listen");
  BIO* conn = BIO_new_connect(const_cast<char*>(where.c_str()));
  // The kernel completes the handshake into the listen queue, so one thread can do both sides.
  if (conn == nullptr || BIO_do_connect(conn) <= 0) return fail("connect BIO");
  if (BIO_do_accept(acc) <= 0) return fail("accept BIO accept");
  std::printf("  accept BIO listening on %s, connect BIO connected\n", where.c_str());

  BIO_puts(conn, first);
  const std::string at_server = read_line(acc);
  BIO_printf(acc, "echo: %s", at_server.c_str());
  const std::string back = read_line(conn);
  std::printf("  server got:  %s", at_server.c_str());
  std::printf("  client got:  %s", back.c_str());
  BIO_free(conn);
  BIO_free_all(acc);
  if (back != "echo: " + std::string(first)) return fail("echoed line differs");

  BIO* mem = BIO_new(BIO_s_mem());
  BIO_puts(mem, first);
  std::printf("  memory BIO holds %d bytes\n", BIO_pending(mem));
  BIO_free(mem);

  BIO* a = nullptr;
  BIO* b = nullptr;
  if (!BIO_new_bio_pair(&a, 16, &b, 16)) return fail("BIO pair");
  const int w = BIO_write(a, first, static_cast<int>(std::string(first).size()));
  std::printf(
      "  BIO pair with 16-byte rings took %d bytes of the line, %d readable by the other half\n", w,
      BIO_pending(b));
  BIO_free(a);
  BIO_free(b);
  return 0;
}

}  // namespace

OV_DEMO_STEP(30, "Source and sink BIOs: file, connect/accept over loopback, memory, pair",
             demo_sources);
