// crypto/x509/x509_d2.cpp: filling a store from the default locations or from given ones.
// SPDX-License-Identifier: Apache-2.0
#include <orvane/err.h>
#include <orvane/x509_vfy.h>

// Sets up a store's file and directory lookups, from the default locations or from the paths
// given. The file lookup is added first and is therefore asked before the directory one;
// X509_STORE_add_lookup returns the existing lookup on a repeated call, so none is doubled.
extern "C" OV_API int X509_STORE_set_default_paths(X509_STORE* ctx) {
  X509_LOOKUP* lookup = X509_STORE_add_lookup(ctx, X509_LOOKUP_file());
  if (lookup == nullptr) return 0;
  X509_LOOKUP_load_file(lookup, nullptr, X509_FILETYPE_DEFAULT);
  lookup = X509_STORE_add_lookup(ctx, X509_LOOKUP_hash_dir());
  if (lookup == nullptr) return 0;
  X509_LOOKUP_add_dir(lookup, nullptr, X509_FILETYPE_DEFAULT);
  // Missing default locations are not an error.
  ERR_clear_error();
  return 1;
}

extern "C" OV_API int X509_STORE_load_locations(X509_STORE* ctx, const char* file,
                                                const char* path) {
  // At least one location is required. When both are given and the directory fails, the result is
  // 0 but whatever the file added stays in the store.
  if (file == nullptr && path == nullptr) return 0;
  if (file != nullptr) {
    X509_LOOKUP* lookup = X509_STORE_add_lookup(ctx, X509_LOOKUP_file());
    if (lookup == nullptr || X509_LOOKUP_load_file(lookup, file, X509_FILETYPE_PEM) != 1)
      return 0;
  }
  if (path != nullptr) {
    X509_LOOKUP* lookup = X509_STORE_add_lookup(ctx, X509_LOOKUP_hash_dir());
    if (lookup == nullptr || X509_LOOKUP_add_dir(lookup, path, X509_FILETYPE_PEM) != 1)
      return 0;
  }
  return 1;
}
