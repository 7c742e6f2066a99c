// tests/evp_cipher/base64_test.cpp: base64 encoding and decoding: RFC 4648 section 10 vectors,
// the 64-character line layout against coreutils `base64 -w 64`, the streaming decoder's end
// conditions and errors, and chunking invariance.
#include <gtest/gtest.h>
#include <orvane/evp.h>

#include <cstdio>
#include <cstring>
#include <fstream>
#include <random>
#include <string>

#include "tests/evp_cipher/cipher_util.h"
#include "tests/support/vectors.h"

namespace {

using Bytes = std::vector<uint8_t>;

std::string encode_stream(const Bytes& in, const std::vector<size_t>& pieces = {}) {
  EVP_ENCODE_STATE ctx;
  EVP_EncodeInit(&ctx);
  std::string out;
  std::vector<unsigned char> buf(in.size() * 2 + 200);
  size_t pos = 0;
  auto feed = [&](size_t n) {
    int l = -1;
    EVP_EncodeUpdate(&ctx, buf.data(), &l, in.data() + pos, static_cast<int>(n));
    out.append(reinterpret_cast<char*>(buf.data()), static_cast<size_t>(l));
    pos += n;
  };
  for (size_t n : pieces)
    if (pos + n <= in.size()) feed(n);
  if (pos < in.size()) feed(in.size() - pos);
  int l = -1;
  EVP_EncodeFinal(&ctx, buf.data(), &l);
  out.append(reinterpret_cast<char*>(buf.data()), static_cast<size_t>(l));
  return out;
}

struct Decoded {
  int update_rv = 0;
  int final_rv = 0;
  Bytes out;
};

Decoded decode_stream(const std::string& text, const std::vector<size_t>& pieces = {}) {
  EVP_ENCODE_STATE ctx;
  EVP_DecodeInit(&ctx);
  Decoded d;
  std::vector<unsigned char> buf(text.size() + 100);
  size_t pos = 0;
  auto feed = [&](size_t n) {
    int l = -1;
    d.update_rv = EVP_DecodeUpdate(&ctx, buf.data(), &l,
                                   reinterpret_cast<const unsigned char*>(text.data()) + pos,
                                   static_cast<int>(n));
    d.out.insert(d.out.end(), buf.begin(), buf.begin() + l);
    pos += n;
    return d.update_rv;
  };
  // The final step runs only while the decoder still expects data; its verdict is the result.
  for (size_t n : pieces) {
    if (pos + n > text.size()) break;
    if (feed(n) <= 0) {
      d.final_rv = d.update_rv;
      return d;
    }
  }
  if (pos < text.size() && feed(text.size() - pos) <= 0) {
    d.final_rv = d.update_rv;
    return d;
  }
  int l = -1;
  d.final_rv = EVP_DecodeFinal(&ctx, buf.data(), &l);
  d.out.insert(d.out.end(), buf.begin(), buf.begin() + l);
  return d;
}

// RFC 4648 section 10.
TEST(Base64, Rfc4648Vectors) {
  const std::pair<const char*, const char*> rows[] = {
      {"", ""},         {"f", "Zg=="},         {"fo", "Zm8="},        {"foo", "Zm9v"},
      {"foob", "Zm9vYg=="}, {"fooba", "Zm9vYmE="}, {"foobar", "Zm9vYmFy"},
  };
  for (const auto& [plain, b64] : rows) {
    unsigned char t[16];
    const int n = EVP_EncodeBlock(t, reinterpret_cast<const unsigned char*>(plain),
                                  static_cast<int>(std::strlen(plain)));
    EXPECT_EQ(std::string(reinterpret_cast<char*>(t), static_cast<size_t>(n)), b64);
    EXPECT_EQ(t[n], 0) << "terminated";
    const Decoded d = decode_stream(std::string(b64) + "\n");
    EXPECT_EQ(std::string(d.out.begin(), d.out.end()), plain) << b64;
    EXPECT_GE(d.final_rv, 0) << b64;
  }
}

TEST(Base64, BlockDecoding) {
  const struct {
    const char* in;
    int ret;
  } rows[] = {
      {"Zm9v", 3},     {"Zg==", 3},       {"Zg=", -1},        {"  Zm9v", 3},   {"Zm9v\n\r ", 3},
      {"Zm9vY", -1},   {"Zm*v", -1},      {"", 0},            {"Zm9vYmFy", 6},
  };
  for (const auto& r : rows) {
    unsigned char t[16];
    EXPECT_EQ(EVP_DecodeBlock(t, reinterpret_cast<const unsigned char*>(r.in),
                              static_cast<int>(std::strlen(r.in))),
              r.ret)
        << r.in;
  }
  unsigned char t[8];
  EXPECT_EQ(EVP_DecodeBlock(t, reinterpret_cast<const unsigned char*>("Zm9v"), -1), -1);
}

// Bytes from 0x80 up are invalid, never read as their 7-bit twins ('A' | 0x80 is not 'A').
TEST(Base64, HighBytesAreInvalid) {
  const std::string bad = std::string("Zm9") + static_cast<char>('v' | 0x80) + "\n";
  EXPECT_EQ(decode_stream(bad).update_rv, -1);
  unsigned char t[8];
  EXPECT_EQ(EVP_DecodeBlock(t, reinterpret_cast<const unsigned char*>(bad.data()), 4), -1);
}

TEST(Base64, StreamingEndConditions) {
  // A "-" at the start of a buffer-empty call is the PEM end line: end of data at once.
  EXPECT_EQ(decode_stream("-----END X-----\n").update_rv, 0);
  // 81 characters on one line is an error.
  EXPECT_EQ(decode_stream(std::string(81, 'A')).update_rv, -1);
  // An invalid character is an error, not an end.
  EXPECT_EQ(decode_stream("Zm9v*mFy\n").update_rv, -1);
  // "=" padding ends the data there: its bytes are not counted and what follows is not data.
  const Decoded d = decode_stream("Zm9vYg==\nZm9v\n");
  EXPECT_EQ(d.update_rv, 0);
  EXPECT_EQ(std::string(d.out.begin(), d.out.end()), "foob");
  // A lone "=" never reaches before the buffer; the final step rejects the partial group.
  const Decoded lone = decode_stream("=");
  EXPECT_EQ(lone.final_rv, -1);
  // Negative lengths are errors.
  EVP_ENCODE_STATE ctx;
  EVP_DecodeInit(&ctx);
  unsigned char out[8];
  int l = 7;
  EXPECT_EQ(EVP_DecodeUpdate(&ctx, out, &l, reinterpret_cast<const unsigned char*>("Zm9v"), -4), -1);
  EXPECT_EQ(l, 0);
}

TEST(Base64, LineLayout) {
  const Bytes b48 = ov::test::pattern(48, 1), b49 = ov::test::pattern(49, 1);
  const std::string e48 = encode_stream(b48);
  ASSERT_EQ(e48.size(), 65u);
  EXPECT_EQ(e48.back(), '\n');
  // 49 bytes: the update writes the full line, the final step "xx==\n".
  EVP_ENCODE_STATE ctx;
  EVP_EncodeInit(&ctx);
  unsigned char buf[200];
  int l = 0;
  EVP_EncodeUpdate(&ctx, buf, &l, b49.data(), 49);
  EXPECT_EQ(l, 65);
  EVP_EncodeFinal(&ctx, buf, &l);
  EXPECT_EQ(l, 5);
  EXPECT_EQ(std::string(reinterpret_cast<char*>(buf), 5).substr(2), "==\n");
  // Negative input produces nothing.
  EVP_EncodeUpdate(&ctx, buf, &l, b49.data(), -1);
  EXPECT_EQ(l, 0);
}

// The same text decodes to the same bytes and result however it is split, including a call
// that holds nothing but the newline after a full line.
TEST(Base64, NewlineAloneDoesNotEndTheData) {
  const Bytes data = ov::test::pattern(100, 9);
  const std::string text = encode_stream(data);
  ASSERT_EQ(text[64], '\n');
  const Decoded d = decode_stream(text, {64, 1});
  EXPECT_EQ(d.out, data);
  EXPECT_EQ(d.final_rv, decode_stream(text).final_rv);
}

// The same text decodes to the same bytes and result however it is split.
TEST(Base64, ChunkingInvariance) {
  const Bytes data = ov::test::pattern(200, 7);
  std::string text = encode_stream(data);
  // CRLF line ends, as in files from other systems.
  std::string crlf;
  for (char c : text) {
    if (c == '\n') crlf += '\r';
    crlf += c;
  }
  std::mt19937 rng(3);
  for (const std::string& t : {text, crlf}) {
    const Decoded whole = decode_stream(t);
    EXPECT_EQ(whole.out, data);
    for (int trial = 0; trial < 200; ++trial) {
      std::vector<size_t> pieces;
      for (int k = 0; k < 10; ++k) pieces.push_back(1 + rng() % 40);
      const Decoded d = decode_stream(t, pieces);
      EXPECT_EQ(d.out, data) << "trial " << trial;
      EXPECT_EQ(d.final_rv, whole.final_rv);
    }
  }
}

// coreutils `base64 -w 64` is the independent reference for the line layout.
TEST(Base64Interop, CoreutilsLineLayout) {
  OV_REQUIRE_TOOL("base64");
  const std::string path = ::testing::TempDir() + "/evp_b64_in.bin";
  for (size_t n : {0u, 1u, 2u, 3u, 47u, 48u, 49u, 95u, 96u, 97u, 1000u, 4099u}) {
    const Bytes data = ov::test::pattern(n, static_cast<uint8_t>(n));
    {
      std::ofstream f(path, std::ios::binary);
      f.write(reinterpret_cast<const char*>(data.data()), static_cast<std::streamsize>(n));
    }
    std::string expect;
    ASSERT_EQ(ov::test::run_command("base64 -w 64 " + path, &expect), 0);
    EXPECT_EQ(encode_stream(data, {5, 43, 48, 1}), expect) << n;
    const Decoded d = decode_stream(expect, {17, 64, 2});
    EXPECT_EQ(d.out, data) << n;
  }
  std::remove(path.c_str());
}

}  // namespace
