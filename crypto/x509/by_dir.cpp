// crypto/x509/by_dir.cpp: the hashed-directory lookup method. A certificate whose subject name
// hashes to h is looked for in <dir>/<h as 8 hex digits>.0, .1, ... and a CRL of that issuer in
// .r0, .r1, ...; each file found is loaded into the store, and the store's cache answers.
// SPDX-License-Identifier: Apache-2.0
#include <sys/stat.h>

#include <cstdio>
#include <cstring>

#include <orvane/crypto.h>
#include <orvane/err.h>
#include <orvane/x509.h>
#include <orvane/x509_vfy.h>

#include "crypto/internal/err_put.h"
#include "crypto/internal/mem.h"
#include "crypto/x509/x509_store_local.h"

namespace {

// Directories are registered first and read only on demand. A control call splits its argument
// into an array hung on the lookup's method_data, without checking that the directories exist. A
// later subject query walks that array in the order of registration, pulls matching files into the
// store and takes its answer from there. The array belongs to the lookup from new_dir until
// free_dir, and it grows by this many slots at a time.
constexpr int kGrow = 10;

// dirs and dirs_type run in parallel: dirs_type[i] is the file format used for dirs[i]. The first
// num_dirs of num_alloced slots are in use, and both arrays are null until the first directory is
// added.
struct DirData {
  int num_dirs;
  int num_alloced;
  char** dirs;
  int* dirs_type;
};

DirData* data_of(X509_LOOKUP* l) { return reinterpret_cast<DirData*>(l->method_data); }

int new_dir(X509_LOOKUP* lu) {
  auto* a = static_cast<DirData*>(OV_MALLOC(sizeof(DirData)));
  if (a == nullptr) {
    OV_ERR_R(X509, X509_LOOKUP_NEW, ERR_R_MALLOC_FAILURE);
    return 0;
  }
  // The zero counts make the first add call grow, and the null arrays mark that there is nothing
  // to copy yet.
  std::memset(a, 0, sizeof(*a));
  lu->method_data = reinterpret_cast<char*>(a);
  return 1;
}

void free_dir(X509_LOOKUP* lu) {
  DirData* a = data_of(lu);
  if (a == nullptr) return;
  for (int i = 0; i < a->num_dirs; ++i) OV_FREE(a->dirs[i]);
  OV_FREE(a->dirs);
  OV_FREE(a->dirs_type);
  OV_FREE(a);
  // A second call then stops at the null check instead of freeing twice.
  lu->method_data = nullptr;
}

// Both new arrays are allocated before ctx is touched, so a failure leaves the old list whole.
// Capacity goes 0, 10, 20 and so on.
bool grow(DirData* ctx) {
  const int n = ctx->num_alloced + kGrow;
  auto* dirs = static_cast<char**>(OV_MALLOC(sizeof(char*) * static_cast<size_t>(n)));
  auto* types = static_cast<int*>(OV_MALLOC(sizeof(int) * static_cast<size_t>(n)));
  if (dirs == nullptr || types == nullptr) {
    OV_FREE(dirs);
    OV_FREE(types);
    return false;
  }
  if (ctx->num_dirs > 0) {
    std::memcpy(dirs, ctx->dirs, sizeof(char*) * static_cast<size_t>(ctx->num_dirs));
    std::memcpy(types, ctx->dirs_type, sizeof(int) * static_cast<size_t>(ctx->num_dirs));
  }
  OV_FREE(ctx->dirs);
  OV_FREE(ctx->dirs_type);
  ctx->dirs = dirs;
  ctx->dirs_type = types;
  ctx->num_alloced = n;
  return true;
}

// Adds each ';'-separated directory not already listed; empty components are skipped.
int add_cert_dir(DirData* ctx, const char* dir, int type) {
  if (dir == nullptr || *dir == '\0') {
    OV_ERR(X509, ADD_CERT_DIR, INVALID_DIRECTORY);
    return 0;
  }
  const char* s = dir;
  for (;;) {
    // e is null for the last component. "/a;;/b" yields "/a", an empty piece of length 0, then
    // "/b".
    const char* e = std::strchr(s, ';');
    const size_t len = e != nullptr ? static_cast<size_t>(e - s) : std::strlen(s);
    bool known = len == 0;
    // The component is not terminated at its end, so length and bytes are compared. A repeated
    // directory keeps the type it was first given, and "/a" and "/a/" count as different.
    for (int j = 0; !known && j < ctx->num_dirs; ++j)
      known = std::strlen(ctx->dirs[j]) == len && std::memcmp(ctx->dirs[j], s, len) == 0;
    if (!known) {
      if (ctx->num_dirs >= ctx->num_alloced && !grow(ctx)) {
        OV_ERR_R(X509, ADD_CERT_DIR, ERR_R_MALLOC_FAILURE);
        // Directories added earlier in this call stay registered.
        return 0;
      }
      auto* name = static_cast<char*>(OV_MALLOC(len + 1));
      if (name == nullptr) {
        OV_ERR_R(X509, ADD_CERT_DIR, ERR_R_MALLOC_FAILURE);
        return 0;
      }
      std::memcpy(name, s, len);
      name[len] = '\0';
      ctx->dirs_type[ctx->num_dirs] = type;
      ctx->dirs[ctx->num_dirs++] = name;
    }
    if (e == nullptr) return 1;
    s = e + 1;
  }
}

int dir_ctrl(X509_LOOKUP* ctx, int cmd, const char* argp, long argl, char**) {
  if (cmd != X509_L_ADD_DIR) return 0;
  DirData* ld = data_of(ctx);
  if (argl == X509_FILETYPE_DEFAULT) {
    const char* dir =
        ov::x509::default_location(X509_get_default_cert_dir_env(), X509_get_default_cert_dir());
    const int ret = add_cert_dir(ld, dir, X509_FILETYPE_PEM);
    if (!ret) OV_ERR(X509, DIR_CTRL, LOADING_CERT_DIR);
    return ret;
  }
  // The type is stored as given; a value the loaders do not accept is reported only when a file is
  // loaded.
  return add_cert_dir(ld, argp, static_cast<int>(argl));
}

int get_cert_by_subject(X509_LOOKUP* xl, int type, X509_NAME* name, X509_OBJECT* ret) {
  if (name == nullptr) return 0;
  const char* postfix;
  if (type == X509_LU_X509) {
    postfix = "";
  } else if (type == X509_LU_CRL) {
    postfix = "r";
  } else {
    OV_ERR(X509, GET_CERT_BY_SUBJECT, WRONG_LOOKUP_TYPE);
    return 0;
  }
  DirData* ctx = data_of(xl);
  const unsigned long h = X509_NAME_hash(name);
  for (int i = 0; i < ctx->num_dirs; ++i) {
    // directory, '/', 8 hex digits, '.', the suffix, a decimal count, the terminating zero.
    const size_t size = std::strlen(ctx->dirs[i]) + 1 + 8 + 1 + 1 + 11 + 1;
    // For "/certs" the size is 6 + 1 + 8 + 1 + 1 + 11 + 1 = 29.
    ov::OwnedMem<char> path(static_cast<char*>(OV_MALLOC(size)));
    if (!path) {
      OV_ERR_R(X509, GET_CERT_BY_SUBJECT, ERR_R_MALLOC_FAILURE);
      return 0;
    }
    // The count ends at the first missing file, so with .0 and .2 present but no .1, the .2 file
    // is not read.
    for (int k = 0; k >= 0; ++k) {
      // The mask keeps the hash to 8 digits where long has 64 bits. Hash 0x1a2b gives
      // "/certs/00001a2b.0" for a certificate and "/certs/00001a2b.r0" for a CRL.
      std::snprintf(path.get(), size, "%s%c%08lx.%s%d", ctx->dirs[i], '/', h & 0xffffffffUL,
                    postfix, k);
      struct stat st;
      if (stat(path.get(), &st) < 0) break;
      const int loaded = type == X509_LU_X509
                             ? X509_load_cert_file(xl, path.get(), ctx->dirs_type[i])
                             : X509_load_crl_file(xl, path.get(), ctx->dirs_type[i]);
      // A file that yields nothing also ends the count, but the cache is still asked below.
      if (loaded == 0) break;
    }
    // The hash only selects files, and different names can share one, so the match is made by the
    // name itself. A hit here spares the remaining directories.
    if (ov::x509::store_find_cached(xl->store_ctx, type, name, ret)) return 1;
  }
  return 0;
}

X509_LOOKUP_METHOD kByDir = {
    "Load certs from files in a directory",
    new_dir,
    free_dir,
    nullptr,
    nullptr,
    dir_ctrl,
    get_cert_by_subject,
    nullptr,
    nullptr,
    nullptr,
};

}  // namespace

extern "C" OV_API X509_LOOKUP_METHOD* X509_LOOKUP_hash_dir(void) { return &kByDir; }
