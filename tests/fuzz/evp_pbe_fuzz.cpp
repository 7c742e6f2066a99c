// tests/fuzz/evp_pbe_fuzz.cpp: an AlgorithmIdentifier from arbitrary DER keys a cipher context
// through the PBE registry (PKCS#5 v1.5, PBES2 with its nested parameters, PKCS#12), which
// then decrypts a few blocks. Failures must be clean errors. Inputs whose iteration counts
// exceed a small bound are skipped, to keep the run fast (counts are the caller's cost).
#include <orvane/asn1.h>
#include <orvane/err.h>
#include <orvane/evp.h>
#include <orvane/objects.h>
#include <orvane/x509.h>

#include <cstdint>
#include <cstdlib>

#include "tests/fuzz/pbe_bounds.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const bool once = [] {
    Orvane_add_all_digests();
    Orvane_add_all_ciphers();
    return true;
  }();
  (void)once;
  const unsigned char* p = data;
  X509_ALGOR* alg = d2i_X509_ALGOR(nullptr, &p, static_cast<long>(size));
  if (alg == nullptr) {
    ERR_clear_error();
    return 0;
  }
  if (ov::fuzz::pbe_params_small(alg)) {
    EVP_CIPHER_CTX ctx;
    EVP_CIPHER_CTX_init(&ctx);
    if (EVP_PBE_CipherInit(alg->algorithm, "password", -1, alg->parameter, &ctx, 0)) {
      if (EVP_CIPHER_CTX_key_length(&ctx) > EVP_MAX_KEY_LENGTH) std::abort();
      unsigned char in[64] = {1, 2, 3}, out[64 + EVP_MAX_BLOCK_LENGTH];
      int l1 = 0, l2 = 0;
      if (!EVP_DecryptUpdate(&ctx, out, &l1, in, sizeof(in))) std::abort();
      (void)EVP_DecryptFinal_ex(&ctx, out + l1, &l2);
      if (l1 + l2 > static_cast<int>(sizeof(in))) std::abort();
    }
    EVP_CIPHER_CTX_cleanup(&ctx);
  }
  X509_ALGOR_free(alg);
  ERR_clear_error();
  return 0;
}
