// tests/digest/rsp_files.h: reading the NIST-style response files (Len/Msg/MD stanzas) shipped as
// data by Debian's python3-cryptography-vectors package. Only the data files are read.
// SPDX-License-Identifier: Apache-2.0
#pragma once

#include <gtest/gtest.h>
#include <unistd.h>

#include <string>
#include <vector>

#include "tests/support/vectors.h"

namespace ov::test {

inline const char kDebianVectors[] = "/usr/lib/python3/dist-packages/cryptography_vectors/";

// The parsed stanzas of one file; an empty list when the package is absent (the caller skips).
inline std::vector<VectorCase> load_rsp(const std::string& rel) {
  const std::string path = std::string(kDebianVectors) + rel;
  if (access(path.c_str(), R_OK) != 0) return {};
  return parse_vectors(read_file(path), rel);
}

// The message of a stanza: Len is in bits, and "Msg = 00" stands for the empty message.
inline std::vector<uint8_t> rsp_message(const VectorCase& c) {
  if (c.has("Len") && std::stol(c.get("Len")) == 0) return {};
  auto m = c.bytes("Msg");
  if (c.has("Len")) m.resize(static_cast<size_t>(std::stol(c.get("Len")) / 8));
  return m;
}

}  // namespace ov::test

#define OV_REQUIRE_RSP(cases, rel)                                                        \
  do {                                                                                    \
    if ((cases).empty()) {                                                                \
      if (::ov::test::in_ci()) FAIL() << "vector file missing in CI: " << (rel);           \
      GTEST_SKIP() << "python3-cryptography-vectors not installed: " << (rel);            \
    }                                                                                     \
  } while (0)
