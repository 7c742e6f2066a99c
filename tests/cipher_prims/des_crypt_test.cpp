// tests/cipher_prims/des_crypt_test.cpp: DES_fcrypt/DES_crypt against Perl's crypt() (the
// system's crypt(3)), and the encrypted descriptor streams DES_enc_write/DES_enc_read.
#include <gtest/gtest.h>
#include <orvane/des.h>
#include <unistd.h>

#include <cstring>
#include <random>
#include <string>
#include <vector>

#include "tests/cipher_prims/prims_util.h"
#include "tests/support/temp_file.h"
#include "tests/support/vectors.h"

namespace {

const char kSaltChars[] = "./0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz";

}  // namespace

TEST(DesCryptInterop, MatchesPerlCrypt) {
  OV_REQUIRE_TOOL("perl");
  std::mt19937 g(7);
  std::vector<std::pair<std::string, std::string>> cases = {
      {"", ".."}, {"a", "zz"}, {"password", "ab"}, {"longer than eight", "Xy"}, {"12345678", "/."},
      {"\xe9t\xe9\xff\x80", "9Z"}};  // bytes with the top bit set lose it in the key
  for (int i = 0; i < 40; ++i) {
    std::string pw;
    const int n = static_cast<int>(g() % 12);
    for (int j = 0; j < n; ++j) pw += static_cast<char>(0x21 + g() % 94);
    std::string salt = {kSaltChars[g() % 64], kSaltChars[g() % 64]};
    cases.emplace_back(pw, salt);
  }
  // One perl run for all cases: hex-encoded password and salt per line.
  std::string script = "while(<STDIN>){chomp; my($p,$s)=split / /; print crypt(pack(q{H*},$p),$s),\"\\n\"}";
  std::string input;
  for (const auto& [pw, salt] : cases) {
    input += ov::test::to_hex(std::vector<uint8_t>(pw.begin(), pw.end())) + " " + salt + "\n";
  }
  const ov::test::TempFile in(input, "ov_crypt_");
  std::string out;
  ASSERT_EQ(ov::test::run_command("perl -e '" + script + "' < " + in.path(), &out), 0);
  size_t pos = 0;
  for (const auto& [pw, salt] : cases) {
    const size_t nl = out.find('\n', pos);
    ASSERT_NE(nl, std::string::npos);
    const std::string want = out.substr(pos, nl - pos);
    pos = nl + 1;
    char buf[14];
    EXPECT_EQ(std::string(DES_fcrypt(pw.c_str(), salt.c_str(), buf)), want) << pw << " " << salt;
  }
}

TEST(DesCrypt, ShortPasswordsAndOddSalts) {
  char a[14], b[14];
  // The key stops at the terminator: bytes after it never matter.
  char pw[9] = {'a', 'b', '\0', 'x', 'y', 'z', 'w', 'v', '\0'};
  DES_fcrypt(pw, "ab", a);
  pw[3] = 'Q';
  DES_fcrypt(pw, "ab", b);
  EXPECT_STREQ(a, b);
  EXPECT_EQ(std::strlen(a), 13u);
  // A missing salt character counts as 'A'.
  DES_fcrypt("pw", "", a);
  DES_fcrypt("pw", "AA", b);
  EXPECT_STREQ(a, b);
  DES_fcrypt("pw", "b", a);
  DES_fcrypt("pw", "bA", b);
  EXPECT_STREQ(a, b);
  // Every byte value is a usable salt character: the result is 13 alphabet characters after
  // the salt itself.
  for (int c = 1; c < 256; ++c) {
    const char salt[3] = {static_cast<char>(c), static_cast<char>(255 - c + 1), 0};
    DES_fcrypt("secret", salt, a);
    ASSERT_EQ(std::strlen(a), 13u) << c;
    for (int i = 2; i < 13; ++i) ASSERT_NE(std::strchr(kSaltChars, a[i]), nullptr) << c;
  }
  EXPECT_STREQ(DES_crypt("pw", "ab"), DES_fcrypt("pw", "ab", a));
}

namespace {

struct Pipe {
  int r = -1, w = -1;
  Pipe() {
    int p[2];
    if (pipe(p) == 0) {
      r = p[0];
      w = p[1];
    }
  }
  ~Pipe() {
    if (r >= 0) close(r);
    if (w >= 0) close(w);
  }
  void close_write() {
    close(w);
    w = -1;
  }
};

}  // namespace

TEST(DesEncStream, RoundTripSplitAndModes) {
  DES_cblock key = {0x01, 0x23, 0x45, 0x67, 0x89, 0xab, 0xcd, 0xef};
  DES_key_schedule ks;
  DES_set_key_unchecked(&key, &ks);
  for (int mode : {DES_CBC_MODE, DES_PCBC_MODE}) {
    DES_rw_mode = mode;
    Pipe p;
    DES_cblock iv = {1, 2, 3, 4, 5, 6, 7, 8};
    const auto msg = ov::test::prims::random_bytes(21, 9);
    ASSERT_EQ(DES_enc_write(p.w, msg.data(), 3, &ks, &iv), 3);    // short: random padding
    ASSERT_EQ(DES_enc_write(p.w, msg.data(), 21, &ks, &iv), 21);  // partial last block
    p.close_write();
    uint8_t buf[64];
    ASSERT_EQ(DES_enc_read(p.r, buf, 64, &ks, &iv), 3);
    EXPECT_EQ(0, std::memcmp(buf, msg.data(), 3));
    // A small buffer takes part of the record; the rest comes on the next reads.
    std::memset(buf, 0xee, sizeof(buf));
    ASSERT_EQ(DES_enc_read(p.r, buf, 5, &ks, &iv), 5);
    EXPECT_EQ(buf[5], 0xee);  // never more than the caller's length
    ASSERT_EQ(DES_enc_read(p.r, buf + 5, 10, &ks, &iv), 10);
    ASSERT_EQ(DES_enc_read(p.r, buf + 15, 64, &ks, &iv), 6);
    EXPECT_EQ(0, std::memcmp(buf, msg.data(), 21));
    EXPECT_EQ(DES_enc_read(p.r, buf, 64, &ks, &iv), 0);  // end of file
  }
  DES_rw_mode = DES_CBC_MODE;
}

TEST(DesEncStream, LongWritesSplitAndBadRecords) {
  DES_cblock key = {0x01, 0x23, 0x45, 0x67, 0x89, 0xab, 0xcd, 0xef};
  DES_key_schedule ks;
  DES_set_key_unchecked(&key, &ks);
  DES_cblock iv = {};
  {
    // 20000 bytes go as records of 16384 and 3616.
    char tmpl[] = "/tmp/ov_encrw_XXXXXX";
    const int fd = mkstemp(tmpl);
    ASSERT_GE(fd, 0);
    const auto msg = ov::test::prims::random_bytes(20000, 10);
    ASSERT_EQ(DES_enc_write(fd, msg.data(), 20000, &ks, &iv), 20000);
    EXPECT_EQ(lseek(fd, 0, SEEK_END), 4 + 16384 + 4 + 3616);
    lseek(fd, 0, SEEK_SET);
    std::vector<uint8_t> back(20000);
    ASSERT_EQ(DES_enc_read(fd, back.data(), 20000, &ks, &iv), 16384);
    ASSERT_EQ(DES_enc_read(fd, back.data() + 16384, 20000, &ks, &iv), 3616);
    EXPECT_EQ(back, msg);
    close(fd);
    std::remove(tmpl);
  }
  {
    // A length above 16384 is refused before anything else is read.
    Pipe p;
    const uint8_t hdr[4] = {0x00, 0x00, 0x40, 0x01};
    ASSERT_EQ(write(p.w, hdr, 4), 4);
    p.close_write();
    uint8_t buf[16];
    EXPECT_EQ(DES_enc_read(p.r, buf, 16, &ks, &iv), -1);
  }
  {
    // A huge length (sign bit set) is refused too, and a truncated record is end of file.
    Pipe p;
    const uint8_t hdr[4] = {0xff, 0xff, 0xff, 0xf8};
    ASSERT_EQ(write(p.w, hdr, 4), 4);
    const uint8_t hdr2[6] = {0x00, 0x00, 0x00, 0x10, 0xaa, 0xbb};
    ASSERT_EQ(write(p.w, hdr2, 6), 6);
    p.close_write();
    uint8_t buf[16];
    EXPECT_EQ(DES_enc_read(p.r, buf, 16, &ks, &iv), -1);
    EXPECT_EQ(DES_enc_read(p.r, buf, 16, &ks, &iv), 0);
  }
  uint8_t b[4];
  EXPECT_EQ(DES_enc_read(0, b, -1, &ks, &iv), -1);
  EXPECT_EQ(DES_enc_write(1, b, -1, &ks, &iv), -1);
  EXPECT_EQ(DES_enc_write(-1, b, 4, &ks, &iv), -1);  // a failing write is reported
  EXPECT_EQ(DES_enc_read(-1, b, 4, &ks, &iv), 0);     // a failing read reads as end of file
}
