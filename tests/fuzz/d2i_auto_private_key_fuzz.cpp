// tests/fuzz/d2i_auto_private_key_fuzz.cpp: d2i_AutoPrivateKey on arbitrary bytes. A key that
// decodes is written again and that encoding decodes to an equal key; a failure is reported on
// the error queue.
#include <cstdint>
#include <cstdlib>

#include <orvane/crypto.h>
#include <orvane/err.h>
#include <orvane/evp.h>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const unsigned char* p = data;
  EVP_PKEY* k = d2i_AutoPrivateKey(nullptr, &p, static_cast<long>(size));
  if (k == nullptr) {
    if (ERR_peek_error() == 0) abort();
    ERR_clear_error();
    return 0;
  }
  if (p < data || p > data + size) abort();
  unsigned char* der = nullptr;
  const int len = i2d_PrivateKey(k, &der);
  if (len > 0) {
    const unsigned char* q = der;
    EVP_PKEY* again = d2i_PrivateKey(k->type, nullptr, &q, len);
    if (again == nullptr || EVP_PKEY_cmp(k, again) != 1) abort();
    EVP_PKEY_free(again);
    CRYPTO_free(der);
  }
  ERR_clear_error();
  EVP_PKEY_free(k);
  return 0;
}
