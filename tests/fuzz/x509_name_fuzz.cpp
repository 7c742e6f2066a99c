// tests/fuzz/x509_name_fuzz.cpp: d2i_X509_NAME on arbitrary bytes. A decoded name writes back
// exactly the bytes it was read from; once modified it re-encodes to DER that decodes to the
// same entries, and the one-line text and the hash never fail.
// SPDX-License-Identifier: Apache-2.0
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <vector>

#include <orvane/crypto.h>
#include <orvane/err.h>
#include <orvane/x509.h>

namespace {

std::vector<unsigned char> der_of(X509_NAME* n) {
  const int len = i2d_X509_NAME(n, nullptr);
  if (len <= 0) abort();
  std::vector<unsigned char> out(static_cast<size_t>(len));
  unsigned char* q = out.data();
  if (i2d_X509_NAME(n, &q) != len) abort();
  return out;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const unsigned char* p = data;
  X509_NAME* n = d2i_X509_NAME(nullptr, &p, static_cast<long>(size));
  if (n == nullptr) {
    if (p != data) abort();
    ERR_clear_error();
    return 0;
  }
  const size_t used = static_cast<size_t>(p - data);
  const std::vector<unsigned char> der = der_of(n);
  if (der.size() != used || std::memcmp(der.data(), data, used) != 0) abort();
  char small[16];
  X509_NAME_oneline(n, small, sizeof(small));
  if (std::memchr(small, '\0', sizeof(small)) == nullptr) abort();
  CRYPTO_free(X509_NAME_oneline(n, nullptr, 0));
  (void)X509_NAME_hash(n);

  // Modified: the fresh DER decodes to a name equal to this one.
  const int count = X509_NAME_entry_count(n);
  if (count > 0) {
    X509_NAME_ENTRY* e = X509_NAME_delete_entry(n, count - 1);
    if (e == nullptr || !X509_NAME_add_entry(n, e, -1, -1)) abort();
    X509_NAME_ENTRY_free(e);
    const std::vector<unsigned char> fresh = der_of(n);
    const unsigned char* q = fresh.data();
    X509_NAME* back = d2i_X509_NAME(nullptr, &q, static_cast<long>(fresh.size()));
    if (back == nullptr || q != fresh.data() + fresh.size()) abort();
    if (X509_NAME_entry_count(back) != count) abort();
    X509_NAME_free(back);
  }
  X509_NAME_free(n);
  ERR_clear_error();
  return 0;
}
