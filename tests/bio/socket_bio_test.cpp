// tests/bio/socket_bio_test.cpp: host and port parsing, listening and accepting, and the socket,
// connect and accept BIOs against an independent Python peer on 127.0.0.1 (every step has a
// timeout). Also the non-blocking connect retry path and writes to a closed peer.
#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/ioctl.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstring>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include <orvane/bio.h>
#include <orvane/crypto.h>
#include <orvane/err.h>

#include "tests/bio/core_test_method.h"
#include "tests/bio/net_test_util.h"
#include "tests/support/err_queue.h"

namespace {

using ov::test::ErrorSeen;
using ov::test::PeerProcess;
using ov::test::pop_error;

// Exercises address parsing, raw listening sockets and the socket-backed BIOs, checking return
// values, retry flags and the entries left on the error queue. The fixture runs the error-queue
// setup and then initialises sockets; the two aliases of it only change the suite a test is
// reported under. Interop tests start a peer process, exchange newline-terminated text with it and
// collect its exit status. Connect and accept BIOs are state machines driven by repeated
// BIO_do_connect or BIO_do_accept calls, so the order of those calls is part of what is checked.
class SocketBioTest : public ov::test::ErrQueueTest {
 protected:
  void SetUp() override {
    ErrQueueTest::SetUp();
    ASSERT_EQ(BIO_sock_init(), 1);
  }
};

// Asks the kernel for the bound port, in host byte order. A failed getsockname leaves the zeroed
// structure alone and so yields 0.
int local_port(int s) {
  sockaddr_in a{};
  socklen_t len = sizeof(a);
  getsockname(s, reinterpret_cast<sockaddr*>(&a), &len);
  return ntohs(a.sin_port);
}

// Host byte order, so the result compares directly with INADDR_ANY and INADDR_LOOPBACK.
uint32_t local_addr(int s) {
  sockaddr_in a{};
  socklen_t len = sizeof(a);
  getsockname(s, reinterpret_cast<sockaddr*>(&a), &len);
  return ntohl(a.sin_addr.s_addr);
}

// Returns a connected descriptor that the caller must close, or -1 once the failed one has been
// closed.
int connect_loopback(int port) {
  const int s = socket(AF_INET, SOCK_STREAM, 0);
  sockaddr_in a{};
  a.sin_family = AF_INET;
  a.sin_port = htons(static_cast<uint16_t>(port));
  a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  if (connect(s, reinterpret_cast<sockaddr*>(&a), sizeof(a)) != 0) {
    close(s);
    return -1;
  }
  ov::test::set_io_timeouts(s);
  return s;
}

using SocketHelpersTest = SocketBioTest;

TEST_F(SocketHelpersTest, GetPortAcceptsRealPortsAndServiceNames) {
  struct {
    const char* text;
    int port;  // 0: must fail
  } constexpr kCases[] = {
      {"443", 443},
      {"1", 1},
      {"65535", 65535},
      {"https", 443},
      {"http", 80},
      {"ssl", 443},  // not in the services database: the built-in table answers
      {"socks", 1080},
      {"gopher", 70},
      {"telnet", 23},
      {"ftp", 21},
      {"0", 0},
      {"65536", 0},
      {"70000", 0},  // atoi would wrap this to 4464
      {"-1", 0},
      {"99999999999", 0},
      {"no-such-service-here", 0},
  };

  for (const auto& c : kCases) {
    // Cleared for each case, so that an error left by an earlier failing entry cannot satisfy the
    // ERR_peek_error check.
    ERR_clear_error();
    unsigned short port = 0;
    const int r = BIO_get_port(c.text, &port);
    // "443" expects a return of 1 and port 443; "65536" is listed with port 0 and so expects a
    // return of 0 and a queued error.
    EXPECT_EQ(r, c.port != 0 ? 1 : 0) << c.text;
    if (c.port != 0) EXPECT_EQ(port, c.port) << c.text;
    if (c.port == 0) EXPECT_NE(ERR_peek_error(), 0u) << c.text;
  }
  ERR_clear_error();
  unsigned short port = 0;
  EXPECT_EQ(BIO_get_port(nullptr, &port), 0);
  const ErrorSeen e = pop_error();
  EXPECT_EQ(e.func, BIO_F_BIO_GET_PORT);
  EXPECT_EQ(e.reason, BIO_R_NO_PORT_DEFINED);

  EXPECT_EQ(BIO_get_port("0", &port), 0);  // '0' is looked up as a service name
  // The system entry must be the first one popped, so the null case above may leave only the
  // single entry already taken.
  const ErrorSeen s = pop_error();
  EXPECT_EQ(s.lib, ERR_LIB_SYS);
  EXPECT_EQ(s.func, SYS_F_GETSERVBYNAME);
  EXPECT_EQ(s.data, "service='0'");
}

TEST_F(SocketHelpersTest, GetHostIpParsesQuadsAndResolvesNames) {
  unsigned char ip[4] = {};
  EXPECT_EQ(BIO_get_host_ip("10.20.30.40", ip), 1);
  // Bytes are stored in the order written, so 10 lands in ip[0] and 40 in ip[3].
  EXPECT_EQ(ip[0], 10);
  EXPECT_EQ(ip[3], 40);
  EXPECT_EQ(BIO_get_host_ip("localhost", ip), 1);
  EXPECT_EQ(ip[0], 127);
  // Not a dotted quad, so handed to the resolver, which reads "1.2.3" as 1.2.0.3.
  EXPECT_EQ(BIO_get_host_ip("1.2.3", ip), 1);
  EXPECT_EQ(ip[2], 0);
  EXPECT_EQ(ip[3], 3);

  for (const char* bad : {".1.2.3", "1..2.3"}) {
    ERR_clear_error();
    EXPECT_EQ(BIO_get_host_ip(bad, ip), 0) << bad;
    const ErrorSeen e = pop_error();
    EXPECT_EQ(e.func, BIO_F_BIO_GET_HOST_IP) << bad;
    EXPECT_EQ(e.reason, BIO_R_INVALID_IP_ADDRESS) << bad;
    EXPECT_EQ(e.data, std::string("host=") + bad);
  }
  ERR_clear_error();
  EXPECT_EQ(BIO_get_host_ip("256.1.1.1", ip), 0);  // a host name no resolver knows
  const ErrorSeen e = pop_error();
  EXPECT_EQ(e.reason, BIO_R_BAD_HOSTNAME_LOOKUP);
  EXPECT_EQ(e.data, "host=256.1.1.1");
}

TEST_F(SocketHelpersTest, AcceptSocketAddressForms) {
  const int port = ov::test::unused_port();
  const std::string p = std::to_string(port);
  std::string all = p;
  // A bare port with no host part binds the wildcard address.
  const int s1 = BIO_get_accept_socket(all.data(), BIO_BIND_NORMAL);
  ASSERT_GE(s1, 0);
  EXPECT_EQ(local_port(s1), port);
  EXPECT_EQ(local_addr(s1), INADDR_ANY);

  // The port is taken: a plain bind fails with the system error and the address as data.
  EXPECT_EQ(BIO_get_accept_socket(all.data(), BIO_BIND_NORMAL), -1);
  // A failed bind queues two entries, popped in this order: the system call with errno as its
  // reason, then the library function that made the call.
  const ErrorSeen sys = pop_error();
  EXPECT_EQ(sys.lib, ERR_LIB_SYS);
  EXPECT_EQ(sys.func, SYS_F_BIND);
  EXPECT_EQ(sys.reason, EADDRINUSE);
  EXPECT_EQ(sys.data, "port='" + p + "'");
  const ErrorSeen bio = pop_error();
  EXPECT_EQ(bio.func, BIO_F_BIO_GET_ACCEPT_SOCKET);
  EXPECT_EQ(bio.reason, BIO_R_UNABLE_TO_BIND_SOCKET);
  // Reuse-if-unused probes the address, finds a listener, and also refuses.
  EXPECT_EQ(BIO_get_accept_socket(all.data(), BIO_BIND_REUSEADDR_IF_UNUSED), -1);
  ERR_clear_error();
  // The listener has to stay open until here, since it is what makes both later attempts fail.
  close(s1);

  const int port2 = ov::test::unused_port();
  // The host part limits the listener to loopback, and the text from the slash on does not disturb
  // the port.
  std::string named = "localhost:" + std::to_string(port2) + "/extra";
  const int s2 = BIO_get_accept_socket(named.data(), BIO_BIND_REUSEADDR);
  ASSERT_GE(s2, 0);
  EXPECT_EQ(local_port(s2), port2);
  EXPECT_EQ(local_addr(s2), INADDR_LOOPBACK);
  close(s2);

  std::string bad_port = "127.0.0.1:70000";
  EXPECT_EQ(BIO_get_accept_socket(bad_port.data(), 0), -1);
  EXPECT_EQ(pop_error().reason, BIO_R_INVALID_ARGUMENT);
}

TEST_F(SocketHelpersTest, SocketOptions) {
  const int s = socket(AF_INET, SOCK_STREAM, 0);
  ASSERT_GE(s, 0);
  EXPECT_EQ(BIO_socket_nbio(s, 1), 1);
  // The flag is read back from the kernel, so the check does not rest on the return value alone.
  EXPECT_NE(fcntl(s, F_GETFL) & O_NONBLOCK, 0);
  EXPECT_EQ(BIO_socket_nbio(s, 0), 1);
  EXPECT_EQ(fcntl(s, F_GETFL) & O_NONBLOCK, 0);
  EXPECT_EQ(BIO_set_tcp_ndelay(s, 1), 1);
  int v = 0;
  socklen_t len = sizeof(v);
  getsockopt(s, IPPROTO_TCP, TCP_NODELAY, &v, &len);
  EXPECT_NE(v, 0);
  EXPECT_EQ(BIO_sock_error(s), 0);
  close(s);
  EXPECT_EQ(BIO_sock_error(s), 1);  // cannot be read from a closed descriptor
  EXPECT_LT(BIO_socket_ioctl(s, FIONBIO, &v), 0);
  // The first entry must come from the ioctl, so the failed BIO_sock_error before it may not queue
  // anything.
  EXPECT_EQ(pop_error().func, SYS_F_IOCTLSOCKET);
}

using SocketBioInterop = SocketBioTest;

TEST_F(SocketBioInterop, AcceptedClientGetsPeerTextAndEcho) {
  const int port = ov::test::unused_port();
  std::string addr = "127.0.0.1:" + std::to_string(port);
  // Listening starts before the peer is launched, so the client finds the port open.
  const int ls = BIO_get_accept_socket(addr.data(), BIO_BIND_REUSEADDR);
  ASSERT_GE(ls, 0);
  PeerProcess peer({"tcp_connect", std::to_string(port), "hello from python"});
  ASSERT_TRUE(peer.started());
  // Polling first turns a client that never arrives into a failure after 10 s instead of an
  // endless accept.
  pollfd p{ls, POLLIN, 0};
  ASSERT_EQ(poll(&p, 1, 10000), 1) << "no client within 10 s";
  char* peer_text = nullptr;
  const int s = BIO_accept(ls, &peer_text);
  ASSERT_GE(s, 0);
  ASSERT_NE(peer_text, nullptr);
  // The client's source port is not known in advance, so only the prefix is compared; rfind from
  // position 0 is a starts-with test.
  EXPECT_EQ(std::string(peer_text).rfind("127.0.0.1:", 0), 0u) << peer_text;
  CRYPTO_free(peer_text);
  ov::test::set_io_timeouts(s);

  // BIO_CLOSE hands the descriptor to the BIO: BIO_free closes s, and only ls is closed by hand.
  BIO* b = BIO_new_socket(s, BIO_CLOSE);
  ASSERT_NE(b, nullptr);
  EXPECT_STREQ(BIO_method_name(b), "socket");
  std::string got;
  char buf[64];
  // TCP may deliver the line in pieces, so reading goes on until the newline. A result of 0 or
  // less ends the test rather than looping.
  while (got.find('\n') == std::string::npos) {
    const int n = BIO_read(b, buf, sizeof(buf));
    ASSERT_GT(n, 0);
    got.append(buf, static_cast<size_t>(n));
  }
  EXPECT_EQ(got, "hello from python\n");
  EXPECT_EQ(BIO_puts(b, "hi python\n"), 10);
  EXPECT_EQ(peer.line(), "hi python");
  EXPECT_EQ(peer.wait(), 0);
  EXPECT_EQ(BIO_read(b, buf, sizeof(buf)), 0);  // peer closed
  BIO_free(b);
  close(ls);
}

TEST_F(SocketBioInterop, WriteToClosedPeerFailsWithoutSigpipe) {
  PeerProcess peer({"tcp_close"});
  ASSERT_TRUE(peer.started());
  const int port = std::stoi(peer.line());
  const int s = connect_loopback(port);
  ASSERT_GE(s, 0);
  // The peer must be gone before the writes start, or they could all succeed.
  EXPECT_EQ(peer.wait(), 0);
  BIO* b = BIO_new_socket(s, BIO_CLOSE);
  // The first write may still be accepted; later ones meet the reset connection. Without
  // MSG_NOSIGNAL the process would die here from SIGPIPE.
  int r = 1;
  // 50 tries with 20 ms between them give the reset about one second to arrive.
  for (int i = 0; i < 50 && r > 0; ++i) {
    r = BIO_write(b, "data", 4);
    if (r > 0) std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  EXPECT_LT(r, 0);
  // A broken connection is final; a retry flag left on would keep a caller's write loop going
  // forever.
  EXPECT_FALSE(BIO_should_retry(b));
  BIO_free(b);
}

// The connect BIO's callback travels through the generic info-callback type.
void set_conn_callback(BIO* c, int (*cb)(BIO*, int, int)) {
  bio_info_cb* as_info = nullptr;
  std::memcpy(&as_info, &cb, sizeof(cb));
  BIO_set_info_callback(c, as_info);
}

// Shared between record_state and the test that installs it, because a plain function pointer
// cannot carry a vector of its own.
std::vector<int> g_states;
// Returns ret unchanged, so it observes the state machine without steering it.
int record_state(BIO* /*b*/, int state, int ret) {
  g_states.push_back(state);
  return ret;
}

TEST_F(SocketBioInterop, ConnectBioTalksToEchoPeer) {
  PeerProcess peer({"tcp_echo"});
  ASSERT_TRUE(peer.started());
  const std::string port = peer.line();
  ASSERT_FALSE(port.empty());
  std::string target = "127.0.0.1:" + port;
  BIO* c = BIO_new_connect(target.data());
  ASSERT_NE(c, nullptr);
  EXPECT_STREQ(BIO_method_name(c), "socket connect");
  set_conn_callback(c, record_state);
  g_states.clear();
  ASSERT_EQ(BIO_do_connect(c), 1);
  // Each completed step reports the state it moved to, then the end reports the final one.
  const std::vector<int> steps = {BIO_CONN_S_GET_IP,        BIO_CONN_S_GET_PORT,
                                  BIO_CONN_S_CREATE_SOCKET, BIO_CONN_S_NBIO,
                                  BIO_CONN_S_CONNECT,       BIO_CONN_S_OK,
                                  BIO_CONN_S_OK};
  EXPECT_EQ(g_states, steps);
  EXPECT_STREQ(BIO_get_conn_hostname(c), "127.0.0.1");
  EXPECT_EQ(std::string(BIO_get_conn_port(c)), port);
  EXPECT_EQ(BIO_get_conn_int_port(c), std::stoi(port));
  const unsigned char* ip = reinterpret_cast<const unsigned char*>(BIO_get_conn_ip(c));
  EXPECT_EQ(ip[0], 127);
  int fd = -1;
  EXPECT_GE(BIO_get_fd(c, &fd), 0);
  ov::test::set_io_timeouts(fd);
  EXPECT_EQ(BIO_puts(c, "echo me\n"), 8);
  char buf[32] = {};
  int got = 0;
  while (got < 8) {
    const int n = BIO_read(c, buf + got, sizeof(buf) - 1 - static_cast<size_t>(got));
    ASSERT_GT(n, 0);
    got += n;
  }
  EXPECT_STREQ(buf, "echo me\n");
  BIO_free(c);
  EXPECT_EQ(peer.wait(), 0);
}

// The result each report sees: -1 until the socket exists, then its handle, 1 once connected;
// the final report's answer is the call's result.
std::vector<std::pair<int, int>> g_reports;
int record_report(BIO* /*b*/, int state, int ret) {
  g_reports.emplace_back(state, ret);
  return ret;
}

TEST_F(SocketBioTest, ConnectReportsCarryTheRunningResult) {
  const int ls = ov::test::listen_loopback(4);
  ASSERT_GE(ls, 0);
  std::string target = "127.0.0.1:" + std::to_string(local_port(ls));
  BIO* c = BIO_new_connect(target.data());
  set_conn_callback(c, record_report);
  g_reports.clear();
  ASSERT_EQ(BIO_do_connect(c), 1);
  const int fd = BIO_get_fd(c, nullptr);
  ASSERT_GE(fd, 0);
  const std::vector<std::pair<int, int>> want = {
      {BIO_CONN_S_GET_IP, -1},   {BIO_CONN_S_GET_PORT, -1}, {BIO_CONN_S_CREATE_SOCKET, -1},
      {BIO_CONN_S_NBIO, fd},     {BIO_CONN_S_CONNECT, fd},  {BIO_CONN_S_OK, 1},
      {BIO_CONN_S_OK, 1}};
  EXPECT_EQ(g_reports, want);

  // Connected: the machine does not run again.
  g_reports.clear();
  EXPECT_EQ(BIO_do_connect(c), 1);
  EXPECT_TRUE(g_reports.empty());
  BIO_free(c);
  close(ls);
}

// Stops the machine after the first step so nothing is resolved.
int stop_after_split(BIO* /*b*/, int state, int ret) {
  // The state passed in is the one just moved to, so BIO_CONN_S_GET_IP means the split is done and
  // no lookup has begun. The 0 becomes the result of BIO_do_connect.
  return state == BIO_CONN_S_GET_IP ? 0 : ret;
}

TEST_F(SocketBioTest, ConnectSplitsHostAndPortOnFirstRun) {
  BIO* c = BIO_new_connect(const_cast<char*>("host:443/path"));
  ASSERT_NE(c, nullptr);
  using Cb = int (*)(BIO*, int, int);
  Cb cb = stop_after_split;
  bio_info_cb* as_info = nullptr;
  std::memcpy(&as_info, &cb, sizeof(cb));
  EXPECT_EQ(BIO_set_info_callback(c, as_info), 1);
  Cb back = nullptr;
  BIO_get_info_callback(c, &back);
  EXPECT_EQ(back, cb);
  // Until the first run the hostname is the whole text as given; that run splits it into "host"
  // and "443" and drops "/path".
  EXPECT_STREQ(BIO_get_conn_hostname(c), "host:443/path");
  EXPECT_EQ(BIO_do_connect(c), 0);
  EXPECT_STREQ(BIO_get_conn_hostname(c), "host");
  EXPECT_STREQ(BIO_get_conn_port(c), "443");

  // The dup copies the texts and the callback.
  BIO* d = BIO_dup_chain(c);
  ASSERT_NE(d, nullptr);
  EXPECT_STREQ(BIO_get_conn_hostname(d), "host");
  EXPECT_STREQ(BIO_get_conn_port(d), "443");
  EXPECT_EQ(BIO_do_connect(d), 0);  // the callback came along and stops it again
  BIO_free(d);
  BIO_free(c);

  BIO* fresh = BIO_new(BIO_s_connect());
  EXPECT_STREQ(BIO_get_conn_hostname(fresh), "not initialized");
  EXPECT_EQ(BIO_get_fd(fresh, nullptr), -1);
  // A missing hostname is an error and gives -1 with a queued reason, whereas a stop by the
  // callback gives 0.
  EXPECT_EQ(BIO_do_connect(fresh), -1);
  const ErrorSeen e = pop_error();
  EXPECT_EQ(e.func, BIO_F_CONN_STATE);
  EXPECT_EQ(e.reason, BIO_R_NO_HOSTNAME_SPECIFIED);
  BIO_free(fresh);
}

TEST_F(SocketBioTest, ConnectErrorsCarryHostData) {
  BIO* c = BIO_new_connect(const_cast<char*>("127.0.0.1"));
  // Without a colon there is no port to split off, so the run fails before any connection attempt
  // and the error data names the host alone.
  EXPECT_EQ(BIO_do_connect(c), -1);
  ErrorSeen e = pop_error();
  EXPECT_EQ(e.reason, BIO_R_NO_PORT_SPECIFIED);
  EXPECT_EQ(e.data, "host=127.0.0.1");
  BIO_free(c);

  const std::string port = std::to_string(ov::test::unused_port());
  std::string target = "127.0.0.1:" + port;
  c = BIO_new_connect(target.data());
  EXPECT_EQ(BIO_do_connect(c), -1);
  e = pop_error();
  EXPECT_EQ(e.lib, ERR_LIB_SYS);
  EXPECT_EQ(e.func, SYS_F_CONNECT);
  EXPECT_EQ(e.reason, ECONNREFUSED);
  EXPECT_EQ(e.data, "host=127.0.0.1:" + port);
  e = pop_error();
  EXPECT_EQ(e.func, BIO_F_CONN_STATE);
  EXPECT_EQ(e.reason, BIO_R_CONNECT_ERROR);
  // A refusal is final, unlike the pending connect in the next test, so no retry may be signalled.
  EXPECT_FALSE(BIO_should_retry(c));
  // Reset starts over from the first state.
  EXPECT_EQ(BIO_reset(c), 0);
  BIO_free(c);
}

// A listener whose accept queue is full leaves a new connect pending (the SYN is dropped and
// resent), so a non-blocking connect BIO must keep asking for a retry until a slot frees.
TEST_F(SocketBioTest, NonBlockingConnectRetriesUntilConnected) {
  const int ls = socket(AF_INET, SOCK_STREAM, 0);
  sockaddr_in a{};
  a.sin_family = AF_INET;
  a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  // sin_port is still 0, so the kernel picks a free port, which local_port reads back after
  // listen.
  ASSERT_EQ(bind(ls, reinterpret_cast<sockaddr*>(&a), sizeof(a)), 0);
  ASSERT_EQ(listen(ls, 0), 0);
  const int port = local_port(ls);
  // Fill the queue (a backlog of 0 still holds one connection).
  std::vector<int> fillers;
  for (int i = 0; i < 2; ++i) {
    // Non-blocking, because a filler that finds the queue full would otherwise hang in connect.
    // The results are ignored, as an unfinished connect is expected.
    const int f = socket(AF_INET, SOCK_STREAM | SOCK_NONBLOCK, 0);
    sockaddr_in t = a;
    t.sin_port = htons(static_cast<uint16_t>(port));
    connect(f, reinterpret_cast<sockaddr*>(&t), sizeof(t));
    fillers.push_back(f);
  }
  // Lets the fillers occupy the queue before the BIO under test tries to connect.
  std::this_thread::sleep_for(std::chrono::milliseconds(200));

  std::string target = "127.0.0.1:" + std::to_string(port);
  BIO* c = BIO_new_connect(target.data());
  BIO_set_nbio(c, 1);
  const long first = BIO_do_connect(c);
  ASSERT_EQ(first, -1);
  EXPECT_TRUE(BIO_should_retry(c));
  // The wait is neither a plain read nor a plain write, so it is flagged as special and the retry
  // reason says which operation is pending.
  EXPECT_TRUE(BIO_should_io_special(c));
  EXPECT_EQ(BIO_get_retry_reason(c), BIO_RR_CONNECT);
  // Still pending a moment later: not reported as connected.
  std::this_thread::sleep_for(std::chrono::milliseconds(100));
  EXPECT_EQ(BIO_do_connect(c), -1);
  EXPECT_EQ(BIO_get_retry_reason(c), BIO_RR_CONNECT);

  // Drain the queue; the resent SYN then completes the connection.
  std::vector<int> accepted;
  long r = -1;
  // 400 rounds with a 50 ms sleep give the 20 s limit named in the message below.
  for (int i = 0; i < 400 && r != 1; ++i) {
    pollfd p{ls, POLLIN, 0};
    // The zero timeout takes a connection only when one is ready, so the BIO is still driven in
    // each round. Accepted descriptors stay open to the end because one of them may be the BIO's
    // own peer.
    if (poll(&p, 1, 0) == 1) accepted.push_back(accept(ls, nullptr, nullptr));
    r = BIO_do_connect(c);
    if (r != 1) {
      ASSERT_EQ(r, -1);
      ASSERT_TRUE(BIO_should_io_special(c));
      std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
  }
  ASSERT_EQ(r, 1) << "connection did not complete within 20 s";
  EXPECT_FALSE(BIO_should_retry(c));
  EXPECT_EQ(BIO_write(c, "x", 1), 1);
  BIO_free(c);
  for (int f : fillers) close(f);
  for (int s : accepted) close(s);
  close(ls);
}

TEST_F(SocketBioInterop, AcceptBioServesAPythonClient) {
  const int port = ov::test::unused_port();
  std::string addr = "127.0.0.1:" + std::to_string(port);
  BIO* acc = BIO_new_accept(addr.data());
  ASSERT_NE(acc, nullptr);
  EXPECT_STREQ(BIO_method_name(acc), "socket accept");
  EXPECT_STREQ(BIO_get_accept_port(acc), addr.c_str());
  // Set before the first BIO_do_accept, since that is the call that binds.
  BIO_set_bind_mode(acc, BIO_BIND_REUSEADDR);
  EXPECT_EQ(BIO_get_bind_mode(acc), BIO_BIND_REUSEADDR);
  BIO_set_accept_bios(acc, BIO_new(ov::test::test_filter_a()));  // owned by acc from here
  ASSERT_EQ(BIO_do_accept(acc), 1);                               // listening
  // At this point the descriptor is the listener; it is kept for the poll and for the mode switch
  // near the end.
  const int ls = static_cast<int>(BIO_get_fd(acc, nullptr));
  EXPECT_EQ(local_port(ls), port);

  PeerProcess peer({"tcp_connect", std::to_string(port), "ping"});
  ASSERT_TRUE(peer.started());
  pollfd p{ls, POLLIN, 0};
  ASSERT_EQ(poll(&p, 1, 10000), 1) << "no client within 10 s";
  ASSERT_EQ(BIO_do_accept(acc), 1);  // accepted: a copy of the prototype, then a socket BIO
  BIO* conn = BIO_next(acc);
  ASSERT_NE(conn, nullptr);
  EXPECT_EQ(BIO_method_type(conn), ov::test::kFilterAType);
  BIO* sock = BIO_next(conn);
  ASSERT_NE(sock, nullptr);
  EXPECT_EQ(BIO_method_type(sock), BIO_TYPE_SOCKET);
  int cfd = -1;
  BIO_get_fd(sock, &cfd);
  ov::test::set_io_timeouts(cfd);

  char buf[16] = {};
  int got = 0;
  // The peer's "ping" arrives with a newline, hence 5 bytes. Reading from acc goes down the chain
  // through the filter copy to the socket BIO.
  while (got < 5) {
    const int n = BIO_read(acc, buf + got, sizeof(buf) - 1 - static_cast<size_t>(got));
    ASSERT_GT(n, 0);
    got += n;
  }
  EXPECT_STREQ(buf, "ping\n");
  EXPECT_EQ(BIO_puts(acc, "pong\n"), 5);
  EXPECT_EQ(peer.line(), "pong");
  EXPECT_EQ(peer.wait(), 0);

  // The application takes the connection; the accept BIO then waits for the next one.
  BIO_pop(acc);
  BIO_free_all(conn);
  BIO_set_nbio_accept(acc, 1);
  // On a blocking listener the next accept would wait for a client instead of returning -1 with a
  // retry reason.
  BIO_socket_nbio(ls, 1);
  EXPECT_EQ(BIO_do_accept(acc), -1);
  EXPECT_TRUE(BIO_should_io_special(acc));
  EXPECT_EQ(BIO_get_retry_reason(acc), BIO_RR_ACCEPT);
  BIO_free(acc);
}

TEST_F(SocketBioTest, AcceptBioNeedsAnAddress) {
  BIO* acc = BIO_new(BIO_s_accept());
  EXPECT_EQ(BIO_do_accept(acc), -1);
  EXPECT_EQ(pop_error().reason, BIO_R_NO_ACCEPT_PORT_SPECIFIED);
  char* text = nullptr;
  // With no address set, the query itself reports -1.
  EXPECT_EQ(BIO_ctrl(acc, BIO_C_GET_ACCEPT, 0, &text), -1);
  BIO_free(acc);

  // Non-blocking from the start: the first step listens, the second finds nobody.
  const int port = ov::test::unused_port();
  std::string addr = std::to_string(port);
  acc = BIO_new_accept(addr.data());
  BIO_set_nbio_accept(acc, 1);
  ASSERT_EQ(BIO_do_accept(acc), 1);
  EXPECT_EQ(BIO_do_accept(acc), -1);
  EXPECT_EQ(BIO_get_retry_reason(acc), BIO_RR_ACCEPT);
  EXPECT_EQ(BIO_reset(acc), 0);
  BIO_free(acc);
}

}  // namespace
