// apps/demo/demo_digests.cpp: the digests at work: a file (this program itself) hashed with every
// built-in digest through the EVP layer, names looked up in the registry, an HMAC tag, and
// random bytes from the seeded generator. Also "orvane dgst [-name] file" for any file.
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

namespace {

// Hashes files through the EVP layer, for a demo step and for a command that share hash_file().
// The demo hashes the running program with each digest in a table, then shows name lookup, an HMAC
// and random bytes; the command hashes the files it is given with one digest chosen by name. Both
// register the digests first, because lookup by name depends on it.
std::string hex(const unsigned char* p, size_t n) {
  std::string s;
  char b[3];
  for (size_t i = 0; i < n; ++i) {
    std::snprintf(b, sizeof(b), "%02x", p[i]);
    s += b;
  }
  return s;
}

struct Named {
  const char* name;
  // Holds the getter itself, so the digest object is fetched only when the demo runs.
  const EVP_MD* (*md)();
};
const Named kDigests[] = {{"MD2", EVP_md2},           {"MD4", EVP_md4},       {"MD5", EVP_md5},
                          {"SHA", EVP_sha},           {"SHA1", EVP_sha1},     {"SHA224", EVP_sha224},
                          {"SHA256", EVP_sha256},     {"SHA384", EVP_sha384}, {"SHA512", EVP_sha512},
                          {"RIPEMD160", EVP_ripemd160}};

// Streams the file through the digest in 4 KiB pieces, as a real tool would.
bool hash_file(const char* path, const EVP_MD* md, std::string* out) {
  FILE* f = std::fopen(path, "rb");
  if (f == nullptr) return false;
  EVP_MD_CTX ctx;
  EVP_MD_CTX_init(&ctx);
  // From here ok guards each later step: a failure skips the remaining hashing, while the file is
  // still closed and the context cleaned up.
  bool ok = EVP_DigestInit_ex(&ctx, md, nullptr) == 1;
  unsigned char buf[4096];
  size_t n;
  while (ok && (n = std::fread(buf, 1, sizeof(buf), f)) > 0) ok = EVP_DigestUpdate(&ctx, buf, n) == 1;
  std::fclose(f);
  unsigned char md_out[EVP_MAX_MD_SIZE];
  unsigned int len = 0;
  ok = ok && EVP_DigestFinal_ex(&ctx, md_out, &len) == 1;
  EVP_MD_CTX_cleanup(&ctx);
  // The caller's string is written only on success.
  if (ok) *out = hex(md_out, len);
  return ok;
}

int demo() {
  Orvane_add_all_digests();
  const char* file = "/proc/self/exe";
  // On Linux this link names the running executable, so the digests change with each different
  // build.
  std::printf("digests of %s (this program):\n", file);
  for (const auto& d : kDigests) {
    std::string h;
    if (!hash_file(file, d.md(), &h)) {
      std::printf("  %s: failed\n", d.name);
      return 1;
    }
    std::printf("  %-9s %s\n", d.name, h.c_str());
  }
  // Each lookup goes from name to digest to numeric identifier to short name, so an alias prints
  // as the digest it stands for.
  std::printf("registry: \"ssl3-sha1\" -> %s, \"rmd160\" -> %s, \"RSA-SHA256\" -> %s\n",
              OBJ_nid2sn(EVP_MD_type(EVP_get_digestbyname("ssl3-sha1"))),
              OBJ_nid2sn(EVP_MD_type(EVP_get_digestbyname("rmd160"))),
              OBJ_nid2sn(EVP_MD_type(EVP_get_digestbyname("RSA-SHA256"))));

  // This key and message are a published HMAC test case, so the printed tag can be compared with
  // the known one.
  const char* msg = "what do ya want for nothing?";
  unsigned char tag[EVP_MAX_MD_SIZE];
  unsigned int tag_len = 0;
  if (HMAC(EVP_sha1(), "Jefe", 4, reinterpret_cast<const unsigned char*>(msg), std::strlen(msg),
           tag, &tag_len) == nullptr)
    return 1;
  std::printf("HMAC-SHA1(\"Jefe\", \"%s\") = %s\n", msg, hex(tag, tag_len).c_str());

  unsigned char rnd[32];
  const int ok = RAND_bytes(rnd, sizeof(rnd));
  std::printf("RAND_status %d; 32 random bytes: %s\n", RAND_status(), hex(rnd, sizeof(rnd)).c_str());
  return ok == 1 ? 0 : 1;
}

int dgst(int argc, char** argv) {
  Orvane_add_all_digests();
  const EVP_MD* md = EVP_sha256();
  int i = 1;
  // Only the first argument can be an option; a later one with a dash is taken as a file name.
  // Skipping the dash turns "-sha1" into the lookup name "sha1".
  if (i < argc && argv[i][0] == '-') {
    md = EVP_get_digestbyname(argv[i] + 1);
    if (md == nullptr) {
      std::fprintf(stderr, "unknown digest %s\n", argv[i] + 1);
      return 1;
    }
    ++i;
  }
  if (i >= argc) {
    std::fprintf(stderr, "usage: orvane dgst [-digest] file...\n");
    return 1;
  }
  int rc = 0;
  for (; i < argc; ++i) {
    std::string h;
    if (!hash_file(argv[i], md, &h)) {
      std::fprintf(stderr, "%s: cannot read\n", argv[i]);
      // One unreadable file makes the exit status 1, but the remaining files are still hashed.
      rc = 1;
      continue;
    }
    std::printf("%s(%s)= %s\n", OBJ_nid2sn(EVP_MD_type(md)), argv[i], h.c_str());
  }
  return rc;
}

}  // namespace

// Both registrations are static objects whose constructors run during static initialization, so
// this file needs no call from elsewhere. Order 60 places the step after the configuration and
// big-number demos, at 40 and 50.
OV_DEMO_STEP(60, "digests, HMAC and random bytes", demo);
OV_COMMAND("dgst", "hash files with a digest chosen by name (default SHA256)", dgst);
