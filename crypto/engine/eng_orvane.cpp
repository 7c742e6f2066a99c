// crypto/engine/eng_orvane.cpp: the software test engine "orvane", which offers the library's
// own implementations through the ENGINE interfaces: the random generator and a SHA-1 digest
// of its own, so that the tables can be exercised with a real provider.
// SPDX-License-Identifier: Apache-2.0
#include <orvane/evp.h>
#include <orvane/rand.h>
#include <orvane/sha.h>

#include "crypto/engine/eng_local.h"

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
    kNidSha1,
    kNidSha1WithRsa,
    SHA_DIGEST_LENGTH,
    0,
    test_sha1_init,
    test_sha1_update,
    test_sha1_final,
    nullptr,
    nullptr,
    nullptr,
    nullptr,
    {kNidRsaEncryption, kNidRsa, 0, 0, 0},
    SHA_CBLOCK,
    static_cast<int>(sizeof(SHA_CTX)),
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

int fill_orvane(ENGINE* e) {
  return ENGINE_set_id(e, "orvane") && ENGINE_set_name(e, "Software engine support") &&
         ENGINE_set_RAND(e, RAND_Zornith()) && ENGINE_set_digests(e, test_digests);
}

}  // namespace
}  // namespace ov::engine

extern "C" OV_API void ENGINE_load_orvane(void) { ov::engine::load_builtin(ov::engine::fill_orvane); }
