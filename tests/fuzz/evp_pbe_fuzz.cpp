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

namespace {

constexpr long kMaxIter = 64;

// Reads the magnitude the way the key derivations do, leading zero bytes included (an
// ASN1_INTEGER_get of -1 would hide a long count behind a small-looking value).
bool count_ok(const ASN1_INTEGER* i) {
  if (i == nullptr) return true;
  long v = 0;
  for (int k = 0; k < i->length; ++k) {
    v = (v << 8) | i->data[k];
    if (v > kMaxIter) return false;
  }
  return true;
}

template <typename T, T* (*D2i)(T**, const unsigned char**, long), void (*Free)(T*)>
bool with_sequence(const ASN1_TYPE* t, bool (*check)(T*)) {
  if (t == nullptr || t->type != V_ASN1_SEQUENCE || t->value.sequence == nullptr) return true;
  const unsigned char* p = t->value.sequence->data;
  T* v = D2i(nullptr, &p, t->value.sequence->length);
  if (v == nullptr) return true;
  const bool ok = check(v);
  Free(v);
  return ok;
}

bool pbkdf2_ok(PBKDF2PARAM* k) { return count_ok(k->iter) && count_ok(k->keylength); }
bool pbe2_ok(PBE2PARAM* p) {
  return with_sequence<PBKDF2PARAM, d2i_PBKDF2PARAM, PBKDF2PARAM_free>(p->keyfunc->parameter,
                                                                      pbkdf2_ok);
}
bool pbe_ok(PBEPARAM* p) { return count_ok(p->iter); }

}  // namespace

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
  const bool small = with_sequence<PBEPARAM, d2i_PBEPARAM, PBEPARAM_free>(alg->parameter, pbe_ok) &&
                     with_sequence<PBE2PARAM, d2i_PBE2PARAM, PBE2PARAM_free>(alg->parameter, pbe2_ok);
  if (small) {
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
