// tests/fuzz/x509v3_values_fuzz.cpp: the extension value records on arbitrary bytes (the first
// byte picks the record), with the round-trip property; GeneralNames compare equal to their own
// copies. The whole input is also read as a certificate whose summary, purposes, CA and issuer
// checks run and must not crash.
// SPDX-License-Identifier: Apache-2.0
#include <cstdint>
#include <cstdlib>

#include <orvane/crypto.h>
#include <orvane/err.h>
#include <orvane/x509.h>
#include <orvane/x509v3.h>

#include "tests/fuzz/asn1_roundtrip.h"

namespace {

const ASN1_ITEM* (*const kItems[])() = {
    GENERAL_NAMES_it, GENERAL_NAME_it,     AUTHORITY_KEYID_it,           BASIC_CONSTRAINTS_it,
    EXTENDED_KEY_USAGE_it, PROXY_CERT_INFO_EXTENSION_it, OTHERNAME_it, EDIPARTYNAME_it,
};

void names_equal_their_copies(const uint8_t* data, size_t size) {
  const unsigned char* p = data;
  GENERAL_NAMES* names = d2i_GENERAL_NAMES(nullptr, &p, static_cast<long>(size));
  if (names == nullptr) return;
  for (int i = 0; i < sk_GENERAL_NAME_num(names); ++i) {
    GENERAL_NAME* n = sk_GENERAL_NAME_value(names, i);
    GENERAL_NAME* d = GENERAL_NAME_dup(n);
    if (d == nullptr || GENERAL_NAME_cmp(n, d) != 0) abort();
    (void)GENERAL_NAME_cmp(n, sk_GENERAL_NAME_value(names, 0));
    GENERAL_NAME_free(d);
  }
  GENERAL_NAMES_free(names);
}

void certificate_checks(const uint8_t* data, size_t size) {
  const unsigned char* p = data;
  X509* x = d2i_X509(nullptr, &p, static_cast<long>(size));
  if (x == nullptr) return;
  for (int id = X509_PURPOSE_MIN; id <= X509_PURPOSE_MAX; ++id) {
    const int r = X509_check_purpose(x, id, 0);
    if (r < 0 || X509_check_purpose(x, id, 1) < 0) abort();
    if ((x->ex_flags & EXFLAG_INVALID) && r != 0) abort();  // fail closed
  }
  (void)X509_check_ca(x);
  (void)X509_check_issued(x, x);
  (void)X509_check_trust(x, X509_TRUST_SSL_SERVER, 0);
  X509_free(x);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size > 0) {
    const ASN1_ITEM* it = kItems[data[0] % (sizeof(kItems) / sizeof(kItems[0]))]();
    ov::fuzz::check_roundtrip(data + 1, size - 1, it);
    names_equal_their_copies(data + 1, size - 1);
  }
  certificate_checks(data, size);
  ERR_clear_error();
  return 0;
}
