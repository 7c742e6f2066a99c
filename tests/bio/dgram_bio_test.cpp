// tests/bio/dgram_bio_test.cpp: the datagram BIO against independent Python UDP peers on
// 127.0.0.1: connected and unconnected use, timeouts, MTU, and peer learning (the first
// source becomes the peer; datagrams from other hosts cannot redirect the replies).
#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <sys/time.h>
#include <unistd.h>

#include <cstring>
#include <string>

#include <orvane/bio.h>
#include <orvane/err.h>

#include "tests/bio/net_test_util.h"
#include "tests/support/err_queue.h"

namespace {

using ov::test::PeerProcess;

// Port and address go in network byte order, as sockaddr_in requires, and the braces zero the
// remaining bytes. Port 0 is valid for binding only and asks the kernel to pick a free port.
sockaddr_in loopback(int port) {
  sockaddr_in a{};
  a.sin_family = AF_INET;
  a.sin_port = htons(static_cast<uint16_t>(port));
  a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  return a;
}

// Binding to port 0 avoids clashes between test runs; getsockname then reads back the port the
// kernel chose, returned in host order. The caller owns the descriptor, and the tests here pass it
// on to a BIO with BIO_CLOSE.
int bound_udp_socket(int* port) {
  const int s = socket(AF_INET, SOCK_DGRAM, 0);
  sockaddr_in a = loopback(0);
  bind(s, reinterpret_cast<sockaddr*>(&a), sizeof(a));
  socklen_t len = sizeof(a);
  getsockname(s, reinterpret_cast<sockaddr*>(&a), &len);
  *port = ntohs(a.sin_port);
  return s;
}

using DgramBioTest = ov::test::ErrQueueTest;

// An ASSERT in a helper returns from the helper only, so a failure here is recorded but the
// calling test runs on. The control answers 0 on success, not 1.
void set_recv_timeout(BIO* b, long sec, long usec) {
  timeval tv{};
  tv.tv_sec = sec;
  tv.tv_usec = usec;
  ASSERT_EQ(BIO_ctrl(b, BIO_CTRL_DGRAM_SET_RECV_TIMEOUT, 0, &tv), 0);
}

TEST_F(DgramBioTest, TimeoutsAndMtuControls) {
  int port = 0;
  const int s = bound_udp_socket(&port);
  BIO* b = BIO_new_dgram(s, BIO_CLOSE);
  ASSERT_NE(b, nullptr);
  EXPECT_STREQ(BIO_method_name(b), "datagram socket");
  EXPECT_EQ(BIO_get_fd(b, nullptr), s);

  timeval tv{};
  tv.tv_sec = 0;
  tv.tv_usec = 200000;
  EXPECT_EQ(BIO_ctrl(b, BIO_CTRL_DGRAM_SET_RECV_TIMEOUT, 0, &tv), 0);
  timeval back{};
  EXPECT_EQ(BIO_ctrl(b, BIO_CTRL_DGRAM_GET_RECV_TIMEOUT, 0, &back),
            static_cast<long>(sizeof(timeval)));
  // The two fields are folded into microseconds, 0 * 1000000 + 200000, so both take part in one
  // comparison.
  EXPECT_EQ(back.tv_sec * 1000000 + back.tv_usec, 200000);
  tv.tv_sec = 2;
  tv.tv_usec = 0;
  EXPECT_EQ(BIO_ctrl(b, BIO_CTRL_DGRAM_SET_SEND_TIMEOUT, 0, &tv), 0);
  EXPECT_EQ(BIO_ctrl(b, BIO_CTRL_DGRAM_GET_SEND_TIMEOUT, 0, &back),
            static_cast<long>(sizeof(timeval)));
  EXPECT_EQ(back.tv_sec, 2);

  // Nothing arrives: the read times out, asks for a retry and reports the timer expiry once.
  char buf[16];
  // The three queries around the read depend on their order: 0 before any timeout, 1 after the
  // timed-out read, then 0 again because asking consumes the report.
  EXPECT_EQ(BIO_dgram_recv_timedout(b), 0);
  EXPECT_EQ(BIO_read(b, buf, sizeof(buf)), -1);
  EXPECT_TRUE(BIO_should_read(b));
  EXPECT_EQ(BIO_dgram_recv_timedout(b), 1);
  EXPECT_EQ(BIO_dgram_recv_timedout(b), 0);

  EXPECT_EQ(BIO_ctrl(b, BIO_CTRL_DGRAM_QUERY_MTU, 0, nullptr), 0);  // not connected: unknown
  // The value travels in larg, and setting echoes it back, so 1400 is both the result here and
  // what the getter returns next.
  EXPECT_EQ(BIO_ctrl(b, BIO_CTRL_DGRAM_SET_MTU, 1400, nullptr), 1400);
  EXPECT_EQ(BIO_ctrl(b, BIO_CTRL_DGRAM_GET_MTU, 0, nullptr), 1400);
  BIO_free(b);
}

// The peer's count of 2 matches the two datagrams sent below, "one" and the empty one. Its first
// output line is the port it listens on.
TEST_F(DgramBioTest, ConnectedEchoAndPathMtu) {
  PeerProcess peer({"udp_echo", "2"});
  ASSERT_TRUE(peer.started());
  const int port = std::stoi(peer.line());
  int mine = 0;
  const int s = bound_udp_socket(&mine);
  sockaddr_in to = loopback(port);
  // connect fixes the destination in the kernel; the set-connected control below then tells the
  // BIO about it, which the MTU query needs.
  ASSERT_EQ(connect(s, reinterpret_cast<sockaddr*>(&to), sizeof(to)), 0);
  BIO* b = BIO_new_dgram(s, BIO_CLOSE);
  set_recv_timeout(b, 5, 0);
  EXPECT_EQ(BIO_ctrl_set_connected(b, 1, &to), 1);
  // Only the sign is checked, since the exact figure depends on the loopback interface.
  EXPECT_GT(BIO_ctrl(b, BIO_CTRL_DGRAM_QUERY_MTU, 0, nullptr), 0);
  EXPECT_EQ(BIO_write(b, "one", 3), 3);
  char buf[16] = {};
  EXPECT_EQ(BIO_read(b, buf, sizeof(buf)), 3);
  EXPECT_STREQ(buf, "one");
  // An empty datagram is data too.
  EXPECT_EQ(BIO_write(b, "", 0), 0);
  // A result of 0 here is a received empty datagram. The missing retry flag is what tells it apart
  // from a timeout, which gives -1 and asks for a retry.
  EXPECT_EQ(BIO_read(b, buf, sizeof(buf)), 0);
  EXPECT_FALSE(BIO_should_retry(b));
  EXPECT_EQ(peer.wait(), 0);
  BIO_free(b);
}

TEST_F(DgramBioTest, UnconnectedWithPeerSet) {
  PeerProcess peer({"udp_echo", "1"});
  ASSERT_TRUE(peer.started());
  const int port = std::stoi(peer.line());
  int mine = 0;
  BIO* b = BIO_new_dgram(bound_udp_socket(&mine), BIO_CLOSE);
  set_recv_timeout(b, 5, 0);
  sockaddr_in to = loopback(port);
  // The socket itself is never connected, so the address stored here is the only destination the
  // write below has.
  EXPECT_EQ(BIO_dgram_set_peer(b, &to), 1);
  EXPECT_EQ(BIO_puts(b, "via sendto"), 10);
  char buf[32] = {};
  EXPECT_EQ(BIO_read(b, buf, sizeof(buf)), 10);
  EXPECT_STREQ(buf, "via sendto");
  EXPECT_EQ(peer.wait(), 0);
  BIO_free(b);
}

TEST_F(DgramBioTest, FirstSourceBecomesThePeerAndOthersAreIgnored) {
  int port = 0;
  BIO* b = BIO_new_dgram(bound_udp_socket(&port), BIO_CLOSE);
  set_recv_timeout(b, 5, 0);
  const std::string p = std::to_string(port);

  PeerProcess first({"udp_send", p, "hello"});
  ASSERT_TRUE(first.started());
  ASSERT_FALSE(first.line().empty());
  // The zeroed buffer supplies the terminator for the string comparison: five bytes are read and
  // buf[5] stays 0.
  char buf[32] = {};
  ASSERT_EQ(BIO_read(b, buf, sizeof(buf)), 5);
  EXPECT_STREQ(buf, "hello");

  PeerProcess intruder({"udp_send", p, "redirect"});
  ASSERT_TRUE(intruder.started());
  ASSERT_FALSE(intruder.line().empty());
  // The next read is expected to time out, so the limit drops from 5 s to half a second to keep
  // the test short.
  set_recv_timeout(b, 0, 500000);
  // Clearing drops the earlier "hello", so a failure message shows only what this read delivered.
  std::memset(buf, 0, sizeof(buf));
  EXPECT_EQ(BIO_read(b, buf, sizeof(buf)), -1) << "delivered: " << buf;
  EXPECT_TRUE(BIO_should_read(b));

  // No peer was set by hand: the destination is the source learned from "hello", which the second
  // sender must not have replaced.
  EXPECT_EQ(BIO_write(b, "reply", 5), 5);
  EXPECT_EQ(first.line(), "reply");
  EXPECT_EQ(intruder.line(), "none");
  EXPECT_EQ(first.wait(), 0);
  EXPECT_EQ(intruder.wait(), 0);

  // After a reset the next source is learned again.
  EXPECT_EQ(BIO_reset(b), 1);
  // The long limit is restored because a new process has to start and send before the read can
  // succeed.
  set_recv_timeout(b, 5, 0);
  PeerProcess next({"udp_send", p, "again"});
  ASSERT_FALSE(next.line().empty());
  std::memset(buf, 0, sizeof(buf));
  ASSERT_EQ(BIO_read(b, buf, sizeof(buf)), 5);
  EXPECT_STREQ(buf, "again");
  EXPECT_EQ(BIO_write(b, "back", 4), 4);
  EXPECT_EQ(next.line(), "back");
  EXPECT_EQ(next.wait(), 0);
  BIO_free(b);
}

}  // namespace
