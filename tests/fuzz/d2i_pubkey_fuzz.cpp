// tests/fuzz/d2i_pubkey_fuzz.cpp: d2i_PUBKEY on arbitrary bytes. A key that decodes is written
// as a SubjectPublicKeyInfo again, which decodes and encodes to the same bytes; a failure is reported on the
// error queue. The PKCS#8 conversion of the same bytes is exercised alongside.
#include <cstdint>
#include <cstdlib>
#include <cstring>

#include <orvane/crypto.h>
#include <orvane/err.h>
#include <orvane/evp.h>
#include <orvane/x509.h>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const unsigned char* p = data;
  EVP_PKEY* k = d2i_PUBKEY(nullptr, &p, static_cast<long>(size));
  if (k == nullptr) {
    // The template decoder gives up on empty input without an entry.
    if (size > 0 && ERR_peek_error() == 0) abort();
  } else {
    unsigned char* der = nullptr;
    const int len = i2d_PUBKEY(k, &der);
    if (len > 0) {
      const unsigned char* q = der;
      // Written again, the key encodes to the same bytes (a DSA key may lack parameters, so
      // the encodings are compared rather than the keys).
      EVP_PKEY* again = d2i_PUBKEY(nullptr, &q, len);
      if (again == nullptr) abort();
      unsigned char* der2 = nullptr;
      const int len2 = i2d_PUBKEY(again, &der2);
      if (len2 != len || memcmp(der, der2, static_cast<size_t>(len)) != 0) abort();
      CRYPTO_free(der2);
      EVP_PKEY_free(again);
      CRYPTO_free(der);
    }
    EVP_PKEY_free(k);
  }
  ERR_clear_error();
  p = data;
  PKCS8_PRIV_KEY_INFO* p8 = d2i_PKCS8_PRIV_KEY_INFO(nullptr, &p, static_cast<long>(size));
  if (p8 != nullptr) {
    EVP_PKEY* pk = EVP_PKCS82PKEY(p8);
    if (pk == nullptr && ERR_peek_error() == 0) abort();
    EVP_PKEY_free(pk);
    PKCS8_PRIV_KEY_INFO_free(p8);
  }
  ERR_clear_error();
  return 0;
}
