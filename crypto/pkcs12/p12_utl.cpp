// crypto/pkcs12/p12_utl.cpp: password text conversions between ASCII and the big-endian
// two-byte characters (BMPString) that PKCS#12 hashes and stores.
// SPDX-License-Identifier: Apache-2.0
#include <orvane/crypto.h>
#include <orvane/pkcs12.h>

#include <climits>
#include <cstring>

#include "crypto/internal/mem.h"

extern "C" OV_API unsigned char* asc2uni(const char* asc, int asclen, unsigned char** uni,
                                         int* unilen) {
  if (asc == nullptr) return nullptr;
  if (asclen == -1) {
    const size_t l = std::strlen(asc);
    if (l > static_cast<size_t>(INT_MAX / 2 - 1)) return nullptr;
    asclen = static_cast<int>(l);
  }
  if (asclen < 0 || asclen > INT_MAX / 2 - 1) return nullptr;
  const int ulen = asclen * 2 + 2;
  auto* u = static_cast<unsigned char*>(OV_MALLOC(ulen));
  if (u == nullptr) return nullptr;
  for (int i = 0; i < asclen; ++i) {
    u[2 * i] = 0;
    u[2 * i + 1] = static_cast<unsigned char>(asc[i]);
  }
  u[ulen - 2] = 0;
  u[ulen - 1] = 0;
  if (unilen != nullptr) *unilen = ulen;
  if (uni != nullptr) *uni = u;
  return u;
}

// Reads only whole two-byte characters; a terminator is added when the text lacks one.
extern "C" OV_API char* uni2asc(unsigned char* uni, int unilen) {
  if (uni == nullptr || unilen < 0) return nullptr;
  const int chars = unilen / 2;
  const bool terminated = chars > 0 && uni[2 * chars - 1] == 0 && uni[2 * chars - 2] == 0;
  const int asclen = terminated ? chars : chars + 1;
  auto* a = static_cast<char*>(OV_MALLOC(asclen));
  if (a == nullptr) return nullptr;
  for (int i = 0; i < chars && i < asclen; ++i) a[i] = static_cast<char>(uni[2 * i + 1]);
  a[asclen - 1] = '\0';
  return a;
}
