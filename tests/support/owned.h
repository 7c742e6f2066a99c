// tests/support/owned.h: std::unique_ptr owners for the library's objects in tests, one deleter
// template for every C free function.
#pragma once

#include <orvane/asn1.h>
#include <orvane/bio.h>
#include <orvane/bn.h>
#include <orvane/evp.h>

#include <memory>

namespace ov::test {

template <auto Free>
struct FreeWith {
  template <typename T>
  void operator()(T* p) const { Free(p); }
};
template <typename T, auto Free>
using Owned = std::unique_ptr<T, FreeWith<Free>>;

using BnPtr = Owned<BIGNUM, BN_free>;
using BnCtxPtr = Owned<BN_CTX, BN_CTX_free>;
using Asn1StringPtr = Owned<ASN1_STRING, ASN1_STRING_free>;
using Asn1TypePtr = Owned<ASN1_TYPE, ASN1_TYPE_free>;
using CipherCtxPtr = Owned<EVP_CIPHER_CTX, EVP_CIPHER_CTX_free>;
using BioPtr = Owned<BIO, BIO_free_all>;

}  // namespace ov::test
