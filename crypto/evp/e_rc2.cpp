// crypto/evp/e_rc2.cpp: the RC2 descriptors (ECB, CBC, CFB64, OFB, and the 40- and 64-bit CBC
// variants). The private state holds the effective key bits (set from the key length by the
// control-init step, or from AlgorithmIdentifier parameters) followed by the key schedule.
// The parameters are RFC 2268's { version INTEGER, iv OCTET STRING }.
// SPDX-License-Identifier: Apache-2.0
#include <orvane/asn1.h>
#include <orvane/evp.h>
#include <orvane/obj_mac.h>
#include <orvane/rc2.h>

#include "crypto/evp/evp_cipher_local.h"
#include "crypto/internal/err_put.h"

namespace ov::evp {
namespace {

struct Rc2 {
  int key_bits;
  RC2_KEY ks;
};

Rc2* st(EVP_CIPHER_CTX* ctx) { return cipher_state<Rc2>(ctx); }
RC2_KEY* ks(EVP_CIPHER_CTX* ctx) { return &st(ctx)->ks; }

// RFC 2268 version numbers of the effective key sizes.
constexpr long kVersion128 = 0x3a;
constexpr long kVersion64 = 0x78;
constexpr long kVersion40 = 0xa0;

int rc2_init_key(EVP_CIPHER_CTX* ctx, const unsigned char* key, const unsigned char*, int) {
  RC2_set_key(ks(ctx), ctx->key_len, key, st(ctx)->key_bits);
  return 1;
}

constexpr CipherFn rc2_ecb = glue_ecb<RC2_KEY, RC2_ecb_encrypt, ks>;
constexpr CipherFn rc2_cbc = glue_cbc<RC2_KEY, RC2_cbc_encrypt, ks>;
constexpr CipherFn rc2_cfb64 = glue_cfb64<RC2_KEY, RC2_cfb64_encrypt, ks>;
constexpr CipherFn rc2_ofb64 = glue_ofb64<RC2_KEY, RC2_ofb64_encrypt, ks>;

int rc2_ctrl(EVP_CIPHER_CTX* ctx, int type, int arg, void* ptr) {
  switch (type) {
    case EVP_CTRL_INIT:
      st(ctx)->key_bits = EVP_CIPHER_CTX_key_length(ctx) * 8;
      return 1;
    case EVP_CTRL_GET_RC2_KEY_BITS:
      *static_cast<int*>(ptr) = st(ctx)->key_bits;
      return 1;
    case EVP_CTRL_SET_RC2_KEY_BITS:
      if (arg > 0) {
        st(ctx)->key_bits = arg;
        return 1;
      }
      return 0;
    default:
      return -1;
  }
}

long rc2_meth_to_magic(EVP_CIPHER_CTX* ctx) {
  int bits = 0;
  EVP_CIPHER_CTX_ctrl(ctx, EVP_CTRL_GET_RC2_KEY_BITS, 0, &bits);
  switch (bits) {
    case 128:
      return kVersion128;
    case 64:
      return kVersion64;
    case 40:
      return kVersion40;
    default:
      return 0;
  }
}

// Effective key bits of a version; 0 (with an error) for an unknown version.
int rc2_magic_to_bits(long version) {
  switch (version) {
    case kVersion128:
      return 128;
    case kVersion64:
      return 64;
    case kVersion40:
      return 40;
    default:
      OV_ERR(EVP, RC2_MAGIC_TO_METH, UNSUPPORTED_KEY_SIZE);
      return 0;
  }
}

int rc2_set_asn1(EVP_CIPHER_CTX* ctx, ASN1_TYPE* type) {
  if (type == nullptr) return 0;
  const long version = rc2_meth_to_magic(ctx);
  const int j = EVP_CIPHER_CTX_iv_length(ctx);
  return ASN1_TYPE_set_int_octetstring(type, version, ctx->oiv, j);
}

// Installs the IV (direction unchanged), the effective bits and the key length bits / 8;
// returns the IV length, or -1.
int rc2_get_asn1(EVP_CIPHER_CTX* ctx, ASN1_TYPE* type) {
  if (type == nullptr) return 0;
  long version = 0;
  unsigned char iv[EVP_MAX_IV_LENGTH];
  const int want = EVP_CIPHER_CTX_iv_length(ctx);
  const int l = ASN1_TYPE_get_int_octetstring(type, &version, iv, EVP_MAX_IV_LENGTH);
  if (l != want) return -1;
  const int bits = rc2_magic_to_bits(version);
  if (bits == 0) return -1;
  if (l > 0 && !EVP_CipherInit_ex(ctx, nullptr, nullptr, nullptr, iv, -1)) return -1;
  EVP_CIPHER_CTX_ctrl(ctx, EVP_CTRL_SET_RC2_KEY_BITS, bits, nullptr);
  EVP_CIPHER_CTX_set_key_length(ctx, bits / 8);
  return l;
}

constexpr int kSize = static_cast<int>(sizeof(Rc2));
constexpr unsigned long kFlags = EVP_CIPH_VARIABLE_LENGTH | EVP_CIPH_CTRL_INIT;

constexpr EVP_CIPHER rc2(int nid, int block, int key, unsigned long mode, CipherFn fn) {
  return make_cipher(nid, block, key, 8, mode | kFlags, rc2_init_key, fn, kSize, rc2_set_asn1,
                     rc2_get_asn1, rc2_ctrl);
}

constexpr EVP_CIPHER kRc2Ecb = rc2(NID_rc2_ecb, 8, 16, EVP_CIPH_ECB_MODE, rc2_ecb);
constexpr EVP_CIPHER kRc2Cbc = rc2(NID_rc2_cbc, 8, 16, EVP_CIPH_CBC_MODE, rc2_cbc);
constexpr EVP_CIPHER kRc2Cfb = rc2(NID_rc2_cfb64, 1, 16, EVP_CIPH_CFB_MODE, rc2_cfb64);
constexpr EVP_CIPHER kRc2Ofb = rc2(NID_rc2_ofb64, 1, 16, EVP_CIPH_OFB_MODE, rc2_ofb64);
constexpr EVP_CIPHER kRc2_64Cbc = rc2(NID_rc2_64_cbc, 8, 8, EVP_CIPH_CBC_MODE, rc2_cbc);
constexpr EVP_CIPHER kRc2_40Cbc = rc2(NID_rc2_40_cbc, 8, 5, EVP_CIPH_CBC_MODE, rc2_cbc);

}  // namespace
}  // namespace ov::evp

extern "C" OV_API const EVP_CIPHER* EVP_rc2_ecb(void) { return &ov::evp::kRc2Ecb; }
extern "C" OV_API const EVP_CIPHER* EVP_rc2_cbc(void) { return &ov::evp::kRc2Cbc; }
extern "C" OV_API const EVP_CIPHER* EVP_rc2_cfb64(void) { return &ov::evp::kRc2Cfb; }
extern "C" OV_API const EVP_CIPHER* EVP_rc2_ofb(void) { return &ov::evp::kRc2Ofb; }
extern "C" OV_API const EVP_CIPHER* EVP_rc2_64_cbc(void) { return &ov::evp::kRc2_64Cbc; }
extern "C" OV_API const EVP_CIPHER* EVP_rc2_40_cbc(void) { return &ov::evp::kRc2_40Cbc; }
