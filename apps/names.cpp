// apps/names.cpp: digests and ciphers by the names users type. The registry also holds signature
// algorithm names ("RSA-SHA256") under the digest kind; the digest list shows only digests.
// SPDX-License-Identifier: Apache-2.0
#include <algorithm>
#include <cctype>
#include <cerrno>

#include <orvane/objects.h>

#include "apps/app.h"
#include "apps/names.h"

namespace ov::app {
namespace {

// Finds digests and ciphers in the library's name registry and hashes whole streams. A lookup
// first calls load_names, which fills the registry on its first call, then tries the name as typed
// and again in lower case. digest_names offers those of the fixed candidates below that the
// library can resolve, so a digest left out of its build does not show.
constexpr const char* kDigests[] = {"md2",    "md4",    "md5",    "ripemd160", "sha",
                                    "sha1",   "sha224", "sha256", "sha384",    "sha512"};

std::string lower(std::string s) {
  std::transform(s.begin(), s.end(), s.begin(), [](unsigned char c) { return std::tolower(c); });
  return s;
}

}  // namespace

void load_names() {
  static bool loaded = false;
  if (!loaded) ORVANE_add_all_algorithms_noconf();
  loaded = true;
}

const EVP_MD* find_digest(const std::string& name) {
  load_names();
  if (const EVP_MD* md = EVP_get_digestbyname(name.c_str())) return md;
  // "Sha256" misses as typed, then matches as "sha256".
  return EVP_get_digestbyname(lower(name).c_str());
}

const EVP_CIPHER* find_cipher(const std::string& name) {
  load_names();
  if (const EVP_CIPHER* c = EVP_get_cipherbyname(name.c_str())) return c;
  return EVP_get_cipherbyname(lower(name).c_str());
}

std::vector<std::string> digest_names() {
  std::vector<std::string> names;
  for (const char* n : kDigests)
    if (find_digest(n) != nullptr) names.push_back(n);
  return names;
}

std::vector<std::string> cipher_names() {
  load_names();
  return algorithm_names(OBJ_NAME_TYPE_CIPHER_METH);
}

const char* digest_label(const EVP_MD* md) { return OBJ_nid2sn(EVP_MD_type(md)); }

bool digest_stream(FILE* f, const EVP_MD* md, std::string* hex_out, int* err) {
  *err = 0;
  EVP_MD_CTX ctx;
  EVP_MD_CTX_init(&ctx);
  bool ok = EVP_DigestInit_ex(&ctx, md, nullptr) == 1;
  // Static storage keeps 64 KiB off the stack; calls share the buffer, so they must not overlap.
  static unsigned char buf[64 * 1024];
  while (ok) {
    const size_t n = std::fread(buf, 1, sizeof(buf), f);
    // fread returns 0 both at the end and on an error, and ferror tells them apart. An empty
    // stream leaves ok true and yields the digest of no bytes.
    if (n == 0) {
      if (std::ferror(f)) {
        *err = errno;
        ok = false;
      }
      break;
    }
    ok = EVP_DigestUpdate(&ctx, buf, n) == 1;
  }
  unsigned char md_out[EVP_MAX_MD_SIZE];
  unsigned int len = 0;
  ok = ok && EVP_DigestFinal_ex(&ctx, md_out, &len) == 1;
  EVP_MD_CTX_cleanup(&ctx);
  if (ok) *hex_out = hex(md_out, len);
  return ok;
}

}  // namespace ov::app
