// crypto/asn1/x_bignum.cpp: the BIGNUM and CBIGNUM items: an unsigned INTEGER held as a BIGNUM
// (the sign is neither written nor read). CBIGNUM values are wiped on release.
// SPDX-License-Identifier: Apache-2.0
#include <orvane/asn1t.h>
#include <orvane/bn.h>

#include "crypto/asn1/asn1_local.h"

namespace {

int bn_new(ASN1_VALUE** pval, const ASN1_ITEM* it) {
  (void)it;
  *pval = reinterpret_cast<ASN1_VALUE*>(BN_new());
  return *pval != nullptr ? 1 : 0;
}

void bn_free(ASN1_VALUE** pval, const ASN1_ITEM* it) {
  if (*pval == nullptr) return;
  if (it->size & ASN1_BIGNUM_WIPE)
    BN_clear_free(reinterpret_cast<BIGNUM*>(*pval));
  else
    BN_free(reinterpret_cast<BIGNUM*>(*pval));
  *pval = nullptr;
}

void bn_clear(ASN1_VALUE** pval, const ASN1_ITEM* it) {
  (void)it;
  *pval = nullptr;
}

int bn_i2c(ASN1_VALUE** pval, unsigned char* cont, int* putype, const ASN1_ITEM* it) {
  (void)putype;
  (void)it;
  const auto* bn = reinterpret_cast<const BIGNUM*>(*pval);
  if (bn == nullptr) return -1;
  // A leading zero keeps the top bit clear, so the value reads back as non-negative.
  const int pad = (BN_num_bits(bn) & 7) == 0 ? 1 : 0;
  const int len = BN_num_bytes(bn) + pad;
  if (cont != nullptr) {
    if (pad) *cont++ = 0;
    BN_bn2bin(bn, cont);
  }
  return len;
}

int bn_c2i(ASN1_VALUE** pval, const unsigned char* cont, int len, int utype, char* free_cont,
           const ASN1_ITEM* it) {
  (void)utype;
  (void)free_cont;
  if (*pval == nullptr && !bn_new(pval, it)) {
    OV_ERR_R(ASN1, BN_C2I, ERR_R_MALLOC_FAILURE);
    return 0;
  }
  if (BN_bin2bn(cont, len, reinterpret_cast<BIGNUM*>(*pval)) == nullptr) {
    bn_free(pval, it);
    OV_ERR_R(ASN1, BN_C2I, ERR_R_BN_LIB);
    return 0;
  }
  return 1;
}

constexpr ASN1_PRIMITIVE_OPS kBignumOps = {nullptr, 0, bn_new, bn_free, bn_clear, bn_c2i, bn_i2c};

}  // namespace

ASN1_PRIMITIVE_ITEM(BIGNUM, V_ASN1_INTEGER, &kBignumOps, 0)
ASN1_ITEM_EXPORT(BIGNUM)
ASN1_PRIMITIVE_ITEM(CBIGNUM, V_ASN1_INTEGER, &kBignumOps, ASN1_BIGNUM_WIPE)
ASN1_ITEM_EXPORT(CBIGNUM)
