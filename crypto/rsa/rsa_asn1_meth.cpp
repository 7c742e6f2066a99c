// crypto/rsa/rsa_asn1_meth.cpp: the older method record of RSAPrivateKey, for callers that
// still encode, decode, create and destroy keys through an ASN1_METHOD.
// SPDX-License-Identifier: Apache-2.0
#include <orvane/asn1.h>
#include <orvane/rsa.h>

namespace {

int i2d_key(void* val, unsigned char** out) { return i2d_RSAPrivateKey(static_cast<RSA*>(val), out); }

void* d2i_key(void** val, const unsigned char** in, long len) {
  return d2i_RSAPrivateKey(reinterpret_cast<RSA**>(val), in, len);
}

void* create_key() { return RSA_new(); }

void destroy_key(void* key) { RSA_free(static_cast<RSA*>(key)); }

ASN1_METHOD g_method = {i2d_key, d2i_key, create_key, destroy_key};

}  // namespace

extern "C" OV_API ASN1_METHOD* RSAPrivateKey_asn1_meth(void) { return &g_method; }
