// tests/fuzz/x509_crl_fuzz.cpp: d2i_X509_CRL on arbitrary bytes. The decoded CRL re-encodes to
// a fixed point, and still does after sorting its revoked list.
// SPDX-License-Identifier: Apache-2.0
#include <cstdint>
#include <cstdlib>

#include <orvane/crypto.h>
#include <orvane/err.h>
#include <orvane/x509.h>

#include "tests/fuzz/asn1_roundtrip.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  ov::fuzz::check_roundtrip(data, size, X509_CRL_it());
  const unsigned char* p = data;
  X509_CRL* c = d2i_X509_CRL(nullptr, &p, static_cast<long>(size));
  if (c == nullptr) {
    ERR_clear_error();
    return 0;
  }
  (void)X509_CRL_get_ext_count(c);
  if (X509_CRL_sort(c) != 1) abort();
  unsigned char* der = nullptr;
  const int n = i2d_X509_CRL(c, &der);
  if (n <= 0) abort();
  ov::fuzz::check_roundtrip(der, static_cast<size_t>(n), X509_CRL_it());
  CRYPTO_free(der);
  X509_CRL_free(c);
  ERR_clear_error();
  return 0;
}
