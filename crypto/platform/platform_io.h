// crypto/platform/platform_io.h: the operating-system services behind the socket BIOs, the
// console prompt and the shared-object loader (BSD sockets, /dev/tty with termios, dlopen).
// Library code calls these instead of the system so that one file per concern holds the
// platform details.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdio>

namespace ov::platform {

// ---- sockets (platform_socket.cpp) ----
inline constexpr int kInvalidSocket = -1;

// The last socket error of this thread (errno), and a way to clear it before a call so that
// the retry tests never see a stale value.
int sock_last_error();
void sock_clear_error();
// The last descriptor error (errno) and its clearing, for the descriptor BIO.
int fd_last_error();
void fd_clear_error();

// An IPv4 socket address as the system lays it out (struct sockaddr_in, 16 bytes). Library
// code builds, reads and compares it only through the functions below and passes it to the
// socket calls as it is.
struct SockAddr4 {
  alignas(4) unsigned char raw[16];
};
// ip in network order (0.0.0.0 is any address), port in host order.
SockAddr4 sockaddr4(const unsigned char ip[4], uint16_t port);
void sockaddr4_parts(const SockAddr4& a, unsigned char ip[4], uint16_t* port);
// Same family, port and address.
bool sockaddr4_equal(const SockAddr4& a, const SockAddr4& b);
// The size of the timeout value the receive and send timeout options take (struct timeval).
unsigned timeval_size();

// A TCP (stream) or UDP (datagram) IPv4 socket; kInvalidSocket on failure.
int sock_open_tcp();
int sock_open_udp();
int sock_close(int s);
// Shuts both directions down (the peer sees end of file) and closes.
void sock_shutdown_close(int s);
void sock_shutdown_both(int s);
// recv/send on a connected socket; send never raises SIGPIPE (a closed peer gives EPIPE).
long sock_recv(int s, void* buf, size_t n);
long sock_send(int s, const void* buf, size_t n);
// Datagram forms; addr/addr_len are a struct sockaddr of the caller's choice.
long sock_recvfrom(int s, void* buf, size_t n, void* addr, unsigned* addr_len);
long sock_sendto(int s, const void* buf, size_t n, const void* addr, unsigned addr_len);
int sock_connect(int s, const void* addr, unsigned addr_len);
int sock_bind(int s, const void* addr, unsigned addr_len);
int sock_listen(int s, int backlog);
// Accepts one connection; the peer address goes to addr (16-byte IPv4 socket address).
int sock_accept(int s, void* addr, unsigned* addr_len);
int sock_setopt(int s, int level, int name, const void* val, unsigned len);
int sock_getopt(int s, int level, int name, void* val, unsigned* len);
int sock_ioctl(int s, long cmd, void* arg);
// The socket's pending error (SO_ERROR); -1 when it cannot be read.
int sock_pending_error(int s, int* err);
// Whether an error number means "try again": interrupted, would block, connect in progress.
bool sock_error_is_transient(int err);
bool fd_error_is_transient(int err);

// Option numbers of this platform, so callers need no socket headers.
int opt_level_socket();
int opt_level_ip();
int opt_level_tcp();
int opt_reuseaddr();
int opt_keepalive();
int opt_rcvtimeo();
int opt_sndtimeo();
int opt_tcp_nodelay();
int opt_ip_mtu();
long ioctl_fionbio();
int err_addr_in_use();
int err_already_connected();  // a repeated connect() on a connected socket (EISCONN)
int err_timed_out_again();  // the error a timed-out receive or send reports (EAGAIN)

// Host and service look-ups (callers hold the matching static lock: the results are shared).
// Resolves an IPv4 host name into 4 bytes in network order; 0 ok, 1 not found, 2 not IPv4.
int resolve_host_ipv4(const char* name, unsigned char ip[4]);
// Looks a TCP service name up in the services database; the port in host order, or -1.
int lookup_tcp_service(const char* name);
// The host record of the system resolver (struct hostent*), as an opaque pointer.
void* gethostbyname_raw(const char* name);

// ---- descriptors (platform_fd.cpp) ----
long fd_read(int fd, void* buf, size_t n);
long fd_write(int fd, const void* buf, size_t n);
long fd_seek(int fd, long off, int whence_set_cur);  // 0 = from start, 1 = current position
int fd_close(int fd);
// Stdio stream helpers: the descriptor of a stream (text and binary mode are the same here).
int stream_fileno(FILE* fp);

// ---- console (platform_console.cpp) ----
// The terminal the prompt talks to: /dev/tty when there is one, else standard input for
// reading and standard error for writing.
struct Console {
  int in_fd = -1;
  FILE* out = nullptr;
  bool own_in = false;
  bool own_out = false;
};
bool console_open(Console* c);
void console_close(Console* c);
void console_write(Console* c, const char* text);

// Outcome of reading one answer line from the console.
enum class ReadResult {
  kOk,         // a line (up to and including '\n' when it fitted) is in the buffer
  kEof,        // end of input or a read error before a full line
  kCancelled,  // SIGINT, SIGTERM, SIGHUP or SIGQUIT arrived while reading
};
// Reads one line of at most size - 1 characters into buf (NUL-terminated). Without echo the
// terminal's echo is turned off for the read and restored on every exit, including when a
// cancelling signal arrives. The rest of an over-long line is read and discarded.
// *overlong reports whether characters were discarded.
ReadResult console_read_line(Console* c, char* buf, int size, bool echo, bool* overlong);

// ---- shared objects (platform_dl.cpp) ----
// dlopen(RTLD_NOW); null on failure with the loader's message in *why (static text).
void* dl_open(const char* path, const char** why);
int dl_close(void* handle, const char** why);  // 0 on success
void* dl_symbol(void* handle, const char* name, const char** why);

}  // namespace ov::platform
