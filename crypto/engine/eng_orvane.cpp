// crypto/engine/eng_orvane.cpp: the software test engine "orvane", which offers the library's
// own implementations through the ENGINE interfaces: the default RSA, DSA and Diffie-Hellman
// methods, the built-in ECDSA and ECDH methods, the random generator, RC4 and RC4-40 ciphers
// and a SHA-1 digest of its own, so that the tables can be exercised with a real provider. The
// ciphers announce their key setup on standard error.
// SPDX-License-Identifier: Apache-2.0
#include <orvane/dh.h>
#include <orvane/dsa.h>
#include <orvane/ecdh.h>
#include <orvane/ecdsa.h>
#include <orvane/evp.h>
#include <orvane/rand.h>
#include <orvane/rc4.h>
#include <orvane/rsa.h>
#include <orvane/sha.h>

#include <algorithm>
#include <cstdio>
#include <cstring>

#include "crypto/engine/eng_local.h"
#include "crypto/internal/rsa_evp.h"

namespace ov::engine {
namespace {

constexpr int kNidSha1 = 64;
constexpr int kNidSha1WithRsa = 65;
constexpr int kNidRsaEncryption = 6;
constexpr int kNidRsa = 19;

int test_sha1_init(EVP_MD_CTX* ctx) { return SHA1_Init(static_cast<SHA_CTX*>(ctx->md_data)); }
int test_sha1_update(EVP_MD_CTX* ctx, const void* data, size_t count) {
  return SHA1_Update(static_cast<SHA_CTX*>(ctx->md_data), data, count);
}
int test_sha1_final(EVP_MD_CTX* ctx, unsigned char* md) {
  return SHA1_Final(md, static_cast<SHA_CTX*>(ctx->md_data));
}

const EVP_MD kTestSha1 = {
    kNidSha1,          kNidSha1WithRsa,
    SHA_DIGEST_LENGTH, 0,
    test_sha1_init,    test_sha1_update,
    test_sha1_final,   nullptr,
    nullptr,           ov::rsa::evp_sign,
    ov::rsa::evp_verify, {kNidRsaEncryption, kNidRsa, 0, 0, 0},
    SHA_CBLOCK,        static_cast<int>(sizeof(SHA_CTX)),
};

const int kDigestNids[] = {kNidSha1};

int test_digests(ENGINE* /*e*/, const struct env_md_st** digest, const int** nids, int nid) {
  if (digest == nullptr) {
    *nids = kDigestNids;
    return 1;
  }
  if (nid == kNidSha1) {
    *digest = &kTestSha1;
    return 1;
  }
  *digest = nullptr;
  return 0;
}

constexpr int kNidRc4 = 5;
constexpr int kNidRc4_40 = 97;

// The cipher state: a copy of (up to) the first 16 key bytes, then the key schedule.
struct TestRc4State {
  unsigned char key[16];
  RC4_KEY ks;
};

int test_rc4_init_key(EVP_CIPHER_CTX* ctx, const unsigned char* key, const unsigned char* /*iv*/,
                      int /*enc*/) {
  std::fprintf(stderr, "(TEST_ENG_ORVANE_RC4) test_init_key() called\n");
  auto* st = static_cast<TestRc4State*>(ctx->cipher_data);
  const int len = EVP_CIPHER_CTX_key_length(ctx);
  // The copy is bounded by its buffer; the schedule uses the whole key, however long.
  std::memcpy(st->key, key, static_cast<size_t>(std::clamp(len, 0, 16)));
  RC4_set_key(&st->ks, len, key);
  return 1;
}

int test_rc4_cipher(EVP_CIPHER_CTX* ctx, unsigned char* out, const unsigned char* in,
                    unsigned int inl) {
  RC4(&static_cast<TestRc4State*>(ctx->cipher_data)->ks, inl, in, out);
  return 1;
}

const EVP_CIPHER kTestRc4 = {
    kNidRc4,
    1,
    16,
    0,
    EVP_CIPH_VARIABLE_LENGTH,
    test_rc4_init_key,
    test_rc4_cipher,
    nullptr,
    static_cast<int>(sizeof(TestRc4State)),
    nullptr,
    nullptr,
    nullptr,
    nullptr,
};
const EVP_CIPHER kTestRc4_40 = {
    kNidRc4_40,
    1,
    5,
    0,
    EVP_CIPH_VARIABLE_LENGTH,
    test_rc4_init_key,
    test_rc4_cipher,
    nullptr,
    static_cast<int>(sizeof(TestRc4State)),
    nullptr,
    nullptr,
    nullptr,
    nullptr,
};

const int kCipherNids[] = {kNidRc4, kNidRc4_40};

int test_ciphers(ENGINE* /*e*/, const EVP_CIPHER** cipher, const int** nids, int nid) {
  if (cipher == nullptr) {
    *nids = kCipherNids;
    return 2;
  }
  if (nid == kNidRc4) {
    *cipher = &kTestRc4;
    return 1;
  }
  if (nid == kNidRc4_40) {
    *cipher = &kTestRc4_40;
    return 1;
  }
  *cipher = nullptr;
  return 0;
}

int fill_orvane(ENGINE* e) {
  return ENGINE_set_id(e, "orvane") && ENGINE_set_name(e, "Software engine support") &&
         ENGINE_set_RSA(e, RSA_get_default_method()) &&
         ENGINE_set_DSA(e, DSA_get_default_method()) &&
         ENGINE_set_DH(e, DH_get_default_method()) && ENGINE_set_ECDSA(e, ECDSA_Orvane()) &&
         ENGINE_set_ECDH(e, ECDH_Orvane()) && ENGINE_set_RAND(e, RAND_Zornith()) &&
         ENGINE_set_ciphers(e, test_ciphers) && ENGINE_set_digests(e, test_digests);
}

}  // namespace
}  // namespace ov::engine

extern "C" OV_API void ENGINE_load_orvane(void) {
  ov::engine::load_builtin(ov::engine::fill_orvane);
}
