// tests/fuzz/x509_cert_fuzz.cpp: d2i_X509 on arbitrary bytes. Whatever decodes re-encodes to a
// fixed point; the one-line subject, name hashes, digest comparison and the form with trust
// data work on it.
// SPDX-License-Identifier: Apache-2.0
#include <cstdint>
#include <cstdlib>

#include <orvane/crypto.h>
#include <orvane/err.h>
#include <orvane/x509.h>

#include "tests/fuzz/asn1_roundtrip.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  ov::fuzz::check_roundtrip(data, size, X509_it());
  const unsigned char* p = data;
  X509* x = d2i_X509_AUX(nullptr, &p, static_cast<long>(size));
  if (x == nullptr) {
    if (p != data) abort();
    ERR_clear_error();
    return 0;
  }
  if (x->name == nullptr) abort();
  (void)X509_subject_name_hash(x);
  (void)X509_issuer_and_serial_hash(x);
  X509* copy = X509_dup(x);
  if (copy == nullptr || X509_cmp(x, copy) != 0 || X509_issuer_and_serial_cmp(x, copy) != 0)
    abort();
  unsigned char* both = nullptr;
  const int n = i2d_X509_AUX(x, &both);
  if (n <= 0) abort();
  p = both;
  X509* back = d2i_X509_AUX(nullptr, &p, n);
  if (back == nullptr || p != both + n) abort();
  X509_free(back);
  CRYPTO_free(both);
  X509_free(copy);
  X509_free(x);
  ERR_clear_error();
  return 0;
}
