// tests/fuzz/x509_req_fuzz.cpp: d2i_X509_REQ on arbitrary bytes. The decoded request
// re-encodes to a fixed point and its extension attribute, when it decodes, re-encodes too.
// SPDX-License-Identifier: Apache-2.0
#include <cstdint>
#include <cstdlib>

#include <orvane/err.h>
#include <orvane/x509.h>

#include "tests/fuzz/asn1_roundtrip.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  ov::fuzz::check_roundtrip(data, size, X509_REQ_it());
  const unsigned char* p = data;
  X509_REQ* r = d2i_X509_REQ(nullptr, &p, static_cast<long>(size));
  if (r == nullptr) {
    ERR_clear_error();
    return 0;
  }
  PTR_STACK* exts = X509_REQ_get_extensions(r);
  if (exts != nullptr) {
    if (i2d_X509_EXTENSIONS(exts, nullptr) <= 0) abort();
    sk_pop_free(exts, [](void* e) { X509_EXTENSION_free(static_cast<X509_EXTENSION*>(e)); });
  }
  X509_REQ_free(r);
  ERR_clear_error();
  return 0;
}
