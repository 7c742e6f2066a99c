// tests/digest/digest_table.h: every built-in digest with its low-level one-shot and the name
// the independent tools use for it, shared by the digest tests.
// SPDX-License-Identifier: Apache-2.0
#pragma once

#include <orvane/evp.h>
#include <orvane/md2.h>
#include <orvane/md4.h>
#include <orvane/md5.h>
#include <orvane/ripemd.h>
#include <orvane/sha.h>

#include <string>
#include <vector>

namespace ov::test {

using OneShot = unsigned char* (*)(const unsigned char*, size_t, unsigned char*);

struct DigestInfo {
  const char* name;    // for test names
  const char* nettle;  // nettle-hash algorithm, or nullptr when it has none
  const EVP_MD* (*md)();
  OneShot one_shot;    // low-level one-shot, or nullptr (descriptors that alias SHA-1)
  int type, pkey_type, size, block;
};

inline const std::vector<DigestInfo>& all_digests() {
  static const std::vector<DigestInfo> kAll = {
      {"md2", "md2", EVP_md2, MD2, 3, 7, 16, 16},
      {"md4", "md4", EVP_md4, MD4, 257, 396, 16, 64},
      {"md5", "md5", EVP_md5, MD5, 4, 8, 16, 64},
      {"sha", nullptr, EVP_sha, SHA, 41, 42, 20, 64},
      {"sha1", "sha1", EVP_sha1, SHA1, 64, 65, 20, 64},
      {"dss", "sha1", EVP_dss, nullptr, 66, 66, 20, 64},
      {"dss1", "sha1", EVP_dss1, nullptr, 116, 113, 20, 64},
      {"ecdsa", "sha1", EVP_ecdsa, nullptr, 416, 416, 20, 64},
      {"sha224", "sha224", EVP_sha224, SHA224, 675, 671, 28, 64},
      {"sha256", "sha256", EVP_sha256, SHA256, 672, 668, 32, 64},
      {"sha384", "sha384", EVP_sha384, SHA384, 673, 669, 48, 128},
      {"sha512", "sha512", EVP_sha512, SHA512, 674, 670, 64, 128},
      {"ripemd160", "ripemd160", EVP_ripemd160, RIPEMD160, 117, 119, 20, 64},
  };
  return kAll;
}

inline std::vector<uint8_t> evp_digest(const EVP_MD* md, const std::vector<uint8_t>& msg) {
  std::vector<uint8_t> out(EVP_MAX_MD_SIZE);
  unsigned int len = 0;
  if (!EVP_Digest(msg.data(), msg.size(), out.data(), &len, md, nullptr)) return {};
  out.resize(len);
  return out;
}

}  // namespace ov::test
