// crypto/x509/x509spki.cpp: the base64 text form of a signed public key and challenge, as
// browsers submit it.
// SPDX-License-Identifier: Apache-2.0
#include <climits>
#include <cstring>

#include <orvane/err.h>
#include <orvane/evp.h>
#include <orvane/x509.h>

#include "crypto/internal/err_put.h"
#include "crypto/internal/mem.h"

// len <= 0 means str is zero-terminated.
extern "C" OV_API NETSCAPE_SPKI* NETSCAPE_SPKI_b64_decode(const char* str, int len) {
  if (str == nullptr) return nullptr;
  // A positive len lets the text be a slice with no terminator, while zero or a negative value
  // makes the length come from strlen.
  const size_t n = len > 0 ? static_cast<size_t>(len) : std::strlen(str);
  // Keeps the later cast of n to int, and n + 1, within INT_MAX.
  if (n > INT_MAX - 1) {
    OV_ERR(X509, NETSCAPE_SPKI_B64_DECODE, BASE64_DECODE_ERROR);
    return nullptr;
  }
  ov::OwnedMem<unsigned char> der(static_cast<unsigned char*>(OV_MALLOC(n + 1)));
  if (der == nullptr) {
    OV_ERR_R(X509, NETSCAPE_SPKI_B64_DECODE, ERR_R_MALLOC_FAILURE);
    return nullptr;
  }
  // Base64 turns four characters into at most three bytes, so n + 1 bytes hold the output with
  // room to spare.
  const int der_len = EVP_DecodeBlock(der.get(), reinterpret_cast<const unsigned char*>(str),
                                      static_cast<int>(n));
  if (der_len < 0) {
    OV_ERR(X509, NETSCAPE_SPKI_B64_DECODE, BASE64_DECODE_ERROR);
    return nullptr;
  }
  // The parser advances the pointer it is given, so it gets a copy while der still owns the buffer
  // and frees it on return.
  const unsigned char* p = der.get();
  return d2i_NETSCAPE_SPKI(nullptr, &p, der_len);
}

// A new zero-terminated base64 string of the DER form, or null.
extern "C" OV_API char* NETSCAPE_SPKI_b64_encode(NETSCAPE_SPKI* spki) {
  unsigned char* der = nullptr;
  const int der_len = i2d_NETSCAPE_SPKI(spki, &der);
  // Frees the encoding on each path out, including the error returns below.
  ov::OwnedMem<unsigned char> hold(der);
  // At the largest accepted length, 1610612730, out_len is 2147483641, which still fits an int.
  if (der_len <= 0 || der_len > (INT_MAX / 4) * 3 - 3) {
    OV_ERR_R(X509, NETSCAPE_SPKI_B64_ENCODE, ERR_R_MALLOC_FAILURE);
    return nullptr;
  }
  // Each started group of three bytes gives four characters, plus the terminator: 10 bytes give 4
  // * 4 + 1 = 17.
  const size_t out_len = static_cast<size_t>((der_len + 2) / 3) * 4 + 1;
  auto* b64 = static_cast<char*>(OV_MALLOC(out_len));
  if (b64 == nullptr) {
    OV_ERR_R(X509, NETSCAPE_SPKI_B64_ENCODE, ERR_R_MALLOC_FAILURE);
    return nullptr;
  }
  EVP_EncodeBlock(reinterpret_cast<unsigned char*>(b64), der, der_len);
  return b64;
}
