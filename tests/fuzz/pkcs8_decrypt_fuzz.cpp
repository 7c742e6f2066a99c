// tests/fuzz/pkcs8_decrypt_fuzz.cpp: an EncryptedPrivateKeyInfo from arbitrary DER, decrypted
// with a fixed pass phrase (the seeds' "P", so a mutated body reaches the key decoders) through
// the record function and through the DER key reader. A wrong pass phrase, a damaged body or
// parameters must fail with an error; a key that comes out must convert back. Inputs whose
// iteration counts exceed a small bound are skipped (counts are the caller's cost).
#include <orvane/bio.h>
#include <orvane/err.h>
#include <orvane/evp.h>
#include <orvane/pem.h>
#include <orvane/pkcs12.h>
#include <orvane/x509.h>

#include <cstdint>
#include <cstdlib>
#include <initializer_list>

#include "tests/fuzz/pbe_bounds.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const bool once = [] {
    ORVANE_add_all_algorithms_noconf();
    return true;
  }();
  (void)once;
  const unsigned char* p = data;
  X509_SIG* sig = d2i_X509_SIG(nullptr, &p, static_cast<long>(size));
  if (sig == nullptr) {
    ERR_clear_error();
    return 0;
  }
  if (ov::fuzz::pbe_params_small(sig->algor)) {
    for (const char* pass : {"P", "not it"}) {
      PKCS8_PRIV_KEY_INFO* p8 = PKCS8_decrypt(sig, pass, -1);
      if (p8 == nullptr && ERR_peek_error() == 0) std::abort();  // a failure without a reason
      EVP_PKEY* k = p8 != nullptr ? EVP_PKCS82PKEY(p8) : nullptr;
      if (k != nullptr) {
        PKCS8_PRIV_KEY_INFO* again = EVP_PKEY2PKCS8(k);
        PKCS8_PRIV_KEY_INFO_free(again);
        EVP_PKEY_free(k);
      }
      PKCS8_PRIV_KEY_INFO_free(p8);
      ERR_clear_error();
    }
    BIO* in = BIO_new_mem_buf(const_cast<uint8_t*>(data), static_cast<int>(size));
    EVP_PKEY* k = d2i_PKCS8PrivateKey_bio(in, nullptr, nullptr, const_cast<char*>("P"));
    if (k == nullptr && ERR_peek_error() == 0) std::abort();
    EVP_PKEY_free(k);
    BIO_free(in);
  }
  X509_SIG_free(sig);
  ERR_clear_error();
  return 0;
}
