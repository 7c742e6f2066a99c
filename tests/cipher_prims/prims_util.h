// tests/cipher_prims/prims_util.h: readers for the vector files of other projects (NIST .rsp
// files, Crypto++ TestData) and a runner for the pycryptodome oracle script.
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <vector>

namespace ov::test::prims {

struct RspCase {
  std::string where;      // file:line
  std::string section;    // ENCRYPT / DECRYPT or the last [..] header
  std::map<std::string, std::string> f;
  std::vector<uint8_t> bytes(const std::string& k) const;
};

// Parses a NIST CAVS response file (Key = value stanzas under [SECTION] headers).
std::vector<RspCase> load_rsp(const std::string& path);

inline const char* kNistDir = "/usr/lib/python3/dist-packages/cryptography_vectors/ciphers/";
inline const char* kCryptoppData = "/usr/share/crypto++/TestData/";

// Whitespace-separated hex fields of each non-empty line of a Crypto++ TestData file.
std::vector<std::vector<std::vector<uint8_t>>> load_cryptopp_lines(const std::string& name);

// Runs tests/cipher_prims/oracle.py with the given request lines; returns its output lines.
// Returns false when python3 with Cryptodome is not available.
bool run_oracle(const std::vector<std::string>& requests, std::vector<std::string>* replies);

std::vector<uint8_t> random_bytes(size_t n, uint32_t seed);

// The DES block-pointer type from any byte pointer (the library's type is non-const).
inline unsigned char (*cbk(const uint8_t* p))[8] {
  return reinterpret_cast<unsigned char (*)[8]>(const_cast<uint8_t*>(p));
}

}  // namespace ov::test::prims
