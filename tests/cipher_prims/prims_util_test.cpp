// tests/cipher_prims/prims_util_test.cpp: vector-file readers and the oracle runner (no tests of
// its own; named so that the test binary picks it up).
#include "tests/cipher_prims/prims_util.h"

#include <gtest/gtest.h>

#include <stdlib.h>

#include <cstdio>
#include <fstream>
#include <random>
#include <sstream>

#include "tests/support/temp_file.h"
#include "tests/support/vectors.h"

namespace ov::test::prims {

// A missing key is reported as a non-fatal failure naming the case, and the empty result lets the
// calling test run on.
std::vector<uint8_t> RspCase::bytes(const std::string& k) const {
  auto it = f.find(k);
  if (it == f.end()) {
    ADD_FAILURE() << where << ": missing " << k;
    return {};
  }
  return ov::test::from_hex(it->second);
}

// NIST response files read through the shared stanza parser, as maps for the lookups here.
std::vector<RspCase> load_rsp(const std::string& path) {
  std::vector<RspCase> out;
  // Without a slash, rfind returns npos, and npos + 1 wraps to 0, so the whole path serves as the
  // name.
  const std::string name = path.substr(path.rfind('/') + 1);
  for (const auto& c : ov::test::parse_vectors(ov::test::read_file(path), name)) {
    RspCase r{c.where(), c.group, {}};
    // If a key occurs twice in one case, the later value replaces the earlier one.
    for (const auto& [k, v] : c.fields) r.f[k] = v;
    out.push_back(std::move(r));
  }
  // Without this failure a test that only loops over the cases would pass without checking
  // anything.
  if (out.empty()) ADD_FAILURE() << path << ": no cases";
  return out;
}

// The nesting is line, then field, then byte. Blank lines are dropped, so an index into the result
// need not match a line number of the file.
std::vector<std::vector<std::vector<uint8_t>>> load_cryptopp_lines(const std::string& name) {
  std::vector<std::vector<std::vector<uint8_t>>> out;
  std::ifstream in(std::string(kCryptoppData) + name);
  if (!in) {
    ADD_FAILURE() << "cannot open " << name;
    return out;
  }
  std::string line;
  while (std::getline(in, line)) {
    std::istringstream ss(line);
    std::vector<std::vector<uint8_t>> fields;
    std::string w;
    while (ss >> w) fields.push_back(ov::test::from_hex(w));
    if (!fields.empty()) out.push_back(fields);
  }
  return out;
}

// On a non-zero exit status *replies is left as it was; on success its old content is replaced.
bool run_oracle(const std::vector<std::string>& requests, std::vector<std::string>* replies) {
  const std::string script = std::string(OV_SOURCE_DIR) + "/tests/cipher_prims/oracle.py";
  std::string input;
  for (const auto& r : requests) input += r + "\n";
  // The command reads its requests from this file, so the object has to live until run_command
  // returns.
  const ov::test::TempFile in(input, "ov_prims_oracle_");
  std::string out;
  const int rc = ov::test::run_command("/usr/bin/python3 " + script + " < " + in.path(), &out);
  if (rc != 0) return false;
  replies->clear();
  std::istringstream ss(out);
  std::string line;
  while (std::getline(ss, line)) replies->push_back(line);
  return true;
}

// The C++ standard fixes the output of mt19937, so a given seed yields the same bytes on every
// platform. One draw is spent per byte and only its low 8 bits are kept.
std::vector<uint8_t> random_bytes(size_t n, uint32_t seed) {
  std::mt19937 g(seed);
  std::vector<uint8_t> v(n);
  for (auto& b : v) b = static_cast<uint8_t>(g());
  return v;
}

}  // namespace ov::test::prims
