// tests/rsa/rsa_helpers.h: small helpers shared by the RSA tests.
#pragma once

#include <gtest/gtest.h>
#include <orvane/err.h>
#include <orvane/rsa.h>

#include <memory>
#include <vector>

namespace ov::test {

struct RsaDeleter {
  void operator()(RSA* r) const { RSA_free(r); }
};
using RsaPtr = std::unique_ptr<RSA, RsaDeleter>;

inline RsaPtr rsa_from_der(const std::vector<uint8_t>& der, bool pub = false) {
  const unsigned char* p = der.data();
  const long len = static_cast<long>(der.size());
  return RsaPtr(pub ? d2i_RSAPublicKey(nullptr, &p, len) : d2i_RSAPrivateKey(nullptr, &p, len));
}

inline RsaPtr generate(int bits, unsigned long e = RSA_F4) {
  return RsaPtr(RSA_generate_key(bits, e, nullptr, nullptr));
}

// The reason of the last queued error (0 when none), and the queue cleared.
inline int reason_and_clear() {
  const unsigned long e = ERR_peek_last_error();
  ERR_clear_error();
  return ERR_GET_REASON(e);
}

// Every queued reason, oldest first, and the queue cleared.
inline std::vector<int> reasons_and_clear() {
  std::vector<int> out;
  for (unsigned long e; (e = ERR_get_error()) != 0;) out.push_back(ERR_GET_REASON(e));
  return out;
}

}  // namespace ov::test
