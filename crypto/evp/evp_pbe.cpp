// crypto/evp/evp_pbe.cpp: the password-based-encryption registry: algorithm NID to cipher,
// digest and key generator, kept sorted by NID for binary search, and EVP_PBE_CipherInit,
// which keys a cipher context from an algorithm identifier and a password. Registration
// happens at start-up; the table is not locked.
// SPDX-License-Identifier: Apache-2.0
#include <orvane/asn1.h>
#include <orvane/err.h>
#include <orvane/evp.h>
#include <orvane/objects.h>
#include <orvane/stack.h>

#include <cstring>

#include "crypto/internal/err_put.h"
#include "crypto/internal/mem.h"

namespace ov::evp {
namespace {

struct PbeEntry {
  int nid;
  const EVP_CIPHER* cipher;
  const EVP_MD* md;
  EVP_PBE_KEYGEN* keygen;
};

PTR_STACK* g_pbe = nullptr;

PbeEntry* entry_at(int i) { return static_cast<PbeEntry*>(sk_value(g_pbe, i)); }

// Index of the first entry whose NID is not below nid.
int lower_bound(int nid) {
  int lo = 0;
  int hi = g_pbe == nullptr ? 0 : sk_num(g_pbe);
  while (lo < hi) {
    const int mid = lo + (hi - lo) / 2;
    if (entry_at(mid)->nid < nid) {
      lo = mid + 1;
    } else {
      hi = mid;
    }
  }
  return lo;
}

const PbeEntry* find(int nid) {
  if (g_pbe == nullptr || nid == NID_undef) return nullptr;
  const int i = lower_bound(nid);
  if (i >= sk_num(g_pbe) || entry_at(i)->nid != nid) return nullptr;
  return entry_at(i);
}

void free_entry(void* p) { OV_FREE(p); }

}  // namespace
}  // namespace ov::evp

extern "C" OV_API int EVP_PBE_alg_add(int nid, const EVP_CIPHER* cipher, const EVP_MD* md,
                                      EVP_PBE_KEYGEN* keygen) {
  using ov::evp::g_pbe;
  if (g_pbe == nullptr) {
    g_pbe = sk_new_null();
    if (g_pbe == nullptr) {
      OV_ERR_R(EVP, EVP_PBE_ALG_ADD, ERR_R_MALLOC_FAILURE);
      return 0;
    }
  }
  auto* e = static_cast<ov::evp::PbeEntry*>(OV_MALLOC(sizeof(ov::evp::PbeEntry)));
  if (e == nullptr) {
    OV_ERR_R(EVP, EVP_PBE_ALG_ADD, ERR_R_MALLOC_FAILURE);
    return 0;
  }
  *e = {nid, cipher, md, keygen};
  if (sk_insert(g_pbe, e, ov::evp::lower_bound(nid)) == 0) {
    OV_FREE(e);
    OV_ERR_R(EVP, EVP_PBE_ALG_ADD, ERR_R_MALLOC_FAILURE);
    return 0;
  }
  return 1;
}

extern "C" OV_API int EVP_PBE_CipherInit(ASN1_OBJECT* pbe_obj, const char* pass, int passlen,
                                         ASN1_TYPE* param, EVP_CIPHER_CTX* ctx, int en_de) {
  const ov::evp::PbeEntry* e =
      pbe_obj == nullptr ? nullptr : ov::evp::find(OBJ_obj2nid(pbe_obj));
  if (e == nullptr) {
    char text[80];
    if (pbe_obj == nullptr) {
      std::strcpy(text, "NULL");
    } else {
      i2t_ASN1_OBJECT(text, sizeof(text), pbe_obj);
    }
    OV_ERR(EVP, EVP_PBE_CIPHERINIT, UNKNOWN_PBE_ALGORITHM);
    ERR_add_error_data(2, "TYPE=", text);
    return 0;
  }
  if (pass == nullptr) {
    passlen = 0;
  } else if (passlen == -1) {
    passlen = static_cast<int>(std::strlen(pass));
  }
  if (!e->keygen(ctx, pass, passlen, param, e->cipher, e->md, en_de)) {
    OV_ERR(EVP, EVP_PBE_CIPHERINIT, KEYGEN_FAILURE);
    return 0;
  }
  return 1;
}

extern "C" OV_API void EVP_PBE_cleanup(void) {
  sk_pop_free(ov::evp::g_pbe, ov::evp::free_entry);
  ov::evp::g_pbe = nullptr;
}
