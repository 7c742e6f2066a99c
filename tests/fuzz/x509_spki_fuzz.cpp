// tests/fuzz/x509_spki_fuzz.cpp: d2i_NETSCAPE_SPKI on arbitrary bytes (round trip to a fixed
// point), and the base64 reader on the same bytes taken as text.
// SPDX-License-Identifier: Apache-2.0
#include <cstdint>
#include <cstdlib>
#include <string>

#include <orvane/crypto.h>
#include <orvane/err.h>
#include <orvane/x509.h>

#include "tests/fuzz/asn1_roundtrip.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  ov::fuzz::check_roundtrip(data, size, NETSCAPE_SPKI_it());
  const std::string text(reinterpret_cast<const char*>(data), size);
  NETSCAPE_SPKI* s = NETSCAPE_SPKI_b64_decode(text.c_str(), static_cast<int>(text.size()));
  if (s != nullptr) {
    char* b64 = NETSCAPE_SPKI_b64_encode(s);
    if (b64 == nullptr) abort();
    NETSCAPE_SPKI* back = NETSCAPE_SPKI_b64_decode(b64, -1);
    if (back == nullptr) abort();
    NETSCAPE_SPKI_free(back);
    CRYPTO_free(b64);
    NETSCAPE_SPKI_free(s);
  }
  ERR_clear_error();
  return 0;
}
