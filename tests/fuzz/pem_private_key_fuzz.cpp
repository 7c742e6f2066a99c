// tests/fuzz/pem_private_key_fuzz.cpp: PEM_read_bio_PrivateKey on arbitrary text (with a fixed
// pass phrase for encrypted blocks). A key that is read is written as PKCS#8 and read again to
// a key with the same PKCS#8 encoding, or fails with an error; every failure is reported on the
// error queue.
#include <cstdint>
#include <cstdlib>
#include <cstring>

#include <orvane/bio.h>
#include <orvane/crypto.h>
#include <orvane/err.h>
#include <orvane/evp.h>
#include <orvane/pem.h>

namespace {
int pass(char* buf, int size, int, void*) {
  if (size < 4) return 0;
  memcpy(buf, "fuzz", 4);
  return 4;
}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size > 1 << 16) return 0;
  BIO* in = BIO_new_mem_buf(const_cast<uint8_t*>(data), static_cast<int>(size));
  EVP_PKEY* k = PEM_read_bio_PrivateKey(in, nullptr, pass, nullptr);
  BIO_free(in);
  if (k == nullptr) {
    if (ERR_peek_error() == 0) abort();
    ERR_clear_error();
    return 0;
  }
  BIO* out = BIO_new(BIO_s_mem());
  if (PEM_write_bio_PKCS8PrivateKey(out, k, nullptr, nullptr, 0, nullptr, nullptr) == 1) {
    // PKCS#8 keeps the private value and parameters only (a DSA public value is recomputed),
    // so the PKCS#8 encodings of the two keys must agree.
    EVP_PKEY* again = PEM_read_bio_PrivateKey(out, nullptr, nullptr, nullptr);
    if (again == nullptr) {
      // A DSA key's public value is recomputed from x on reading, which fails (with an error)
      // for parameters no group has, such as an even p; the traditional form never computed it.
      if (ERR_peek_error() == 0) abort();
      BIO_free(out);
      ERR_clear_error();
      EVP_PKEY_free(k);
      return 0;
    }
    PKCS8_PRIV_KEY_INFO* a = EVP_PKEY2PKCS8(k);
    PKCS8_PRIV_KEY_INFO* b = EVP_PKEY2PKCS8(again);
    if (a == nullptr || b == nullptr) abort();
    unsigned char* da = nullptr;
    unsigned char* db = nullptr;
    const int la = i2d_PKCS8_PRIV_KEY_INFO(a, &da);
    const int lb = i2d_PKCS8_PRIV_KEY_INFO(b, &db);
    if (la <= 0 || la != lb || memcmp(da, db, static_cast<size_t>(la)) != 0) abort();
    CRYPTO_free(da);
    CRYPTO_free(db);
    PKCS8_PRIV_KEY_INFO_free(a);
    PKCS8_PRIV_KEY_INFO_free(b);
    EVP_PKEY_free(again);
  }
  BIO_free(out);
  ERR_clear_error();
  EVP_PKEY_free(k);
  return 0;
}
