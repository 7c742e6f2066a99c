// apps/demo/demo_digests.cpp: the digests at work: a file (this program itself) hashed with every
// built-in digest through the EVP layer, names looked up in the registry, an HMAC tag, and
// random bytes from the seeded generator ("orvane hash" does the same for any file).
// SPDX-License-Identifier: Apache-2.0
#include <cstdio>
#include <cstring>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include <orvane/err.h>
#include <orvane/evp.h>
#include <orvane/hmac.h>
#include <orvane/objects.h>
#include <orvane/rand.h>

#include "apps/app.h"
#include "apps/names.h"

namespace {

struct Named {
  const char* name;
  // Holds the getter itself, so the digest object is fetched only when the demo runs.
  const EVP_MD* (*md)();
};
const Named kDigests[] = {{"MD2", EVP_md2},           {"MD4", EVP_md4},       {"MD5", EVP_md5},
                          {"SHA", EVP_sha},           {"SHA1", EVP_sha1},     {"SHA224", EVP_sha224},
                          {"SHA256", EVP_sha256},     {"SHA384", EVP_sha384}, {"SHA512", EVP_sha512},
                          {"RIPEMD160", EVP_ripemd160}};

// Streams the file through the digest, as "orvane hash" does.
bool hash_file(const char* path, const EVP_MD* md, std::string* out) {
  FILE* f = std::fopen(path, "rb");
  if (f == nullptr) return false;
  int err = 0;
  const bool ok = ov::app::digest_stream(f, md, out, &err);
  std::fclose(f);
  return ok;
}

int demo() {
  Orvane_add_all_digests();
  const char* file = "/proc/self/exe";
  std::printf("digests of %s (this program):\n", file);
  for (const auto& d : kDigests) {
    std::string h;
    if (!hash_file(file, d.md(), &h)) {
      std::printf("  %s: failed\n", d.name);
      return 1;
    }
    std::printf("  %-9s %s\n", d.name, h.c_str());
  }
  std::printf("registry: \"ssl3-sha1\" -> %s, \"rmd160\" -> %s, \"RSA-SHA256\" -> %s\n",
              OBJ_nid2sn(EVP_MD_type(EVP_get_digestbyname("ssl3-sha1"))),
              OBJ_nid2sn(EVP_MD_type(EVP_get_digestbyname("rmd160"))),
              OBJ_nid2sn(EVP_MD_type(EVP_get_digestbyname("RSA-SHA256"))));

  const char* msg = "what do ya want for nothing?";
  unsigned char tag[EVP_MAX_MD_SIZE];
  unsigned int tag_len = 0;
  if (HMAC(EVP_sha1(), "Jefe", 4, reinterpret_cast<const unsigned char*>(msg), std::strlen(msg),
           tag, &tag_len) == nullptr)
    return 1;
  std::printf("HMAC-SHA1(\"Jefe\", \"%s\") = %s\n", msg, ov::app::hex(tag, tag_len).c_str());

  unsigned char rnd[32];
  const int ok = RAND_bytes(rnd, sizeof(rnd));
  std::printf("RAND_status %d; 32 random bytes: %s\n", RAND_status(), ov::app::hex(rnd, sizeof(rnd)).c_str());
  return ok == 1 ? 0 : 1;
}

}  // namespace

OV_DEMO_STEP(60, "digests, HMAC and random bytes", demo);
