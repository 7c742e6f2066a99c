// crypto/pkcs12/p12_p8d.cpp: decrypting an EncryptedPrivateKeyInfo (X509_SIG) back into its
// PKCS#8 PrivateKeyInfo; the plaintext DER is wiped on the way.
// SPDX-License-Identifier: Apache-2.0
#include <orvane/asn1.h>
#include <orvane/evp.h>
#include <orvane/pkcs12.h>
#include <orvane/x509.h>

extern "C" OV_API PKCS8_PRIV_KEY_INFO* PKCS8_decrypt(X509_SIG* p8, const char* pass,
                                                     int passlen) {
  if (p8 == nullptr) return nullptr;
  return static_cast<PKCS8_PRIV_KEY_INFO*>(PKCS12_item_decrypt_d2i(
      p8->algor, PKCS8_PRIV_KEY_INFO_it(), pass, passlen, p8->digest, 1));
}
