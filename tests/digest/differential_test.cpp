// tests/digest/differential_test.cpp: every digest against nettle-hash (an independent
// implementation) over random messages of random lengths, each fed to us in random splits and
// at the block-boundary split points.
// SPDX-License-Identifier: Apache-2.0
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <fstream>
#include <map>
#include <random>
#include <sstream>

#include "tests/digest/digest_table.h"
#include "tests/support/vectors.h"

namespace {

// Cross-checks the digests against an external tool. Messages go into temporary files, one
// nettle-hash run per algorithm hashes them all, and the same bytes are hashed in memory through
// init, update and final calls. A message's path links the two sides: it names the file on the
// command line and is the key in the map of expected digests. Each message is hashed under two
// sets of cuts, so a result that depends on how the input is split shows up as a mismatch.
struct Message {
  std::string path;
  std::vector<uint8_t> bytes;
};

// Runs nettle-hash over all files at once; returns file -> hex digest.
std::map<std::string, std::string> nettle_hash(const std::string& alg,
                                               const std::vector<Message>& msgs) {
  std::string cmd = "nettle-hash -a " + alg;
  for (const auto& m : msgs) cmd += " " + m.path;
  std::string out;
  std::map<std::string, std::string> result;
  if (ov::test::run_command(cmd, &out) != 0) return result;
  std::istringstream in(out);
  std::string line;
  while (std::getline(in, line)) {
    const size_t colon = line.find(": ");
    if (colon == std::string::npos) continue;
    std::string hex;
    // The digest can arrive as several words, so they are joined and the algorithm's name is
    // dropped: "/tmp/d/m0: 0123 4567 md5" yields key "/tmp/d/m0" and value "01234567".
    std::istringstream words(line.substr(colon + 2));
    std::string w;
    while (words >> w)
      if (w != alg) hex += w;
    result[line.substr(0, colon)] = hex;
  }
  return result;
}

std::vector<uint8_t> digest_in_pieces(const EVP_MD* md, const std::vector<uint8_t>& m,
                                      const std::vector<size_t>& cuts) {
  EVP_MD_CTX ctx;
  EVP_MD_CTX_init(&ctx);
  EXPECT_TRUE(EVP_DigestInit_ex(&ctx, md, nullptr));
  size_t pos = 0;
  for (size_t c : cuts) {
    // Cuts that go backwards or past the end are skipped, so one list serves messages of different
    // lengths. For 56 bytes the boundary list gives updates of 0, 1, 54 and 1 bytes, then an empty
    // last one.
    if (c < pos || c > m.size()) continue;
    EXPECT_TRUE(EVP_DigestUpdate(&ctx, m.data() + pos, c - pos));
    pos = c;
  }
  EXPECT_TRUE(EVP_DigestUpdate(&ctx, m.data() + pos, m.size() - pos));
  std::vector<uint8_t> out(EVP_MAX_MD_SIZE);
  unsigned int n = 0;
  EXPECT_TRUE(EVP_DigestFinal(&ctx, out.data(), &n));
  out.resize(n);
  return out;
}

TEST(DigestNettleInterop, RandomLengthsAndSplits) {
  OV_REQUIRE_TOOL("nettle-hash");
  char dir[] = "/tmp/ov_digest_diff_XXXXXX";
  ASSERT_NE(mkdtemp(dir), nullptr);
  std::mt19937 rng(20071011);
  std::vector<Message> msgs;
  // In the MD4 and SHA families padding needs one byte plus a length field of 8 bytes (16 for
  // 128-byte blocks), so 55 and 111 are the longest tails that still fit one block: 55 + 1 + 8 =
  // 64.
  std::vector<size_t> lengths = {0, 1, 55, 56, 63, 64, 65, 111, 112, 127, 128, 129, 255, 256, 1023};
  for (int i = 0; i < 40; ++i) lengths.push_back(rng() % 5000);
  for (size_t len : lengths) {
    Message m;
    m.path = std::string(dir) + "/m" + std::to_string(msgs.size());
    m.bytes.resize(len);
    for (auto& b : m.bytes) b = static_cast<uint8_t>(rng());
    // The temporary stream is closed at the end of this statement, so the bytes are on file before
    // nettle-hash reads them.
    std::ofstream(m.path, std::ios::binary)
        .write(reinterpret_cast<const char*>(m.bytes.data()), static_cast<std::streamsize>(len));
    msgs.push_back(std::move(m));
  }
  const std::vector<size_t> boundary = {0, 1, 55, 56, 63, 64, 65, 111, 112, 127, 128, 129, 1000};
  for (const auto& d : ov::test::all_digests()) {
    if (d.nettle == nullptr) continue;
    const auto want = nettle_hash(d.nettle, msgs);
    // A failed run comes back as an empty map, so it stops the test here, before want.at() is
    // reached.
    ASSERT_EQ(want.size(), msgs.size()) << d.name;
    for (const auto& m : msgs) {
      std::vector<size_t> cuts;
      for (size_t p = 0; p < m.bytes.size();) {
        // A step of 0 repeats a cut and so feeds an empty update; the last cut may pass the end
        // and is then skipped.
        p += rng() % 200;
        cuts.push_back(p);
      }
      EXPECT_EQ(ov::test::to_hex(digest_in_pieces(d.md(), m.bytes, cuts)), want.at(m.path))
          << d.name << " len " << m.bytes.size() << " (random splits)";
      EXPECT_EQ(ov::test::to_hex(digest_in_pieces(d.md(), m.bytes, boundary)), want.at(m.path))
          << d.name << " len " << m.bytes.size() << " (boundary splits)";
    }
  }
  for (const auto& m : msgs) unlink(m.path.c_str());
  rmdir(dir);
}

}  // namespace
