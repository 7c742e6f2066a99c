// crypto/pem/pem_info.cpp: mixed PEM files. PEM_X509_INFO_read_bio groups every certificate,
// trusted certificate, CRL and private key block of a file into X509_INFO records;
// PEM_X509_INFO_write_bio writes a group's key and certificate back.
//
// A key block is decoded into the X509_PKEY's holder (dec_pkey); its DER bytes stay in key_data
// (owned, wiped on release) so the writer gives back exactly what was read, and the key kind is
// recorded as the object of enc_algor. An encrypted block is kept undecoded in the group
// (enc_data), with no holder, until someone reads it with a pass phrase.
// SPDX-License-Identifier: Apache-2.0
#include <cstdint>
#include <cstring>

#include <orvane/asn1.h>
#include <orvane/bio.h>
#include <orvane/crypto.h>
#include <orvane/err.h>
#include <orvane/evp.h>
#include <orvane/objects.h>
#include <orvane/pem.h>
#include <orvane/x509.h>

#include "crypto/internal/err_put.h"
#include "crypto/internal/mem.h"

namespace {

enum class Slot { kNone, kCert, kTrusted, kCrl, kKey };

struct Kind {
  const char* name;
  Slot slot;
  int key_nid;
};
constexpr Kind kKinds[] = {
    {PEM_STRING_X509, Slot::kCert, 0},
    {PEM_STRING_X509_OLD, Slot::kCert, 0},
    {PEM_STRING_X509_TRUSTED, Slot::kTrusted, 0},
    {PEM_STRING_X509_CRL, Slot::kCrl, 0},
    {PEM_STRING_RSA, Slot::kKey, NID_rsaEncryption},
    {PEM_STRING_DSA, Slot::kKey, NID_dsa},
    {PEM_STRING_ECPRIVATEKEY, Slot::kKey, NID_X9_62_id_ecPublicKey},
};

const Kind* kind_of(const char* name) {
  for (const Kind& k : kKinds)
    if (std::strcmp(k.name, name) == 0) return &k;
  return nullptr;
}

// The type string of a key kind, or null.
const char* key_name(int nid) {
  for (const Kind& kd : kKinds)
    if (kd.slot == Slot::kKey && kd.key_nid == nid) return kd.name;
  return nullptr;
}

// The type string of a kept key, from the kind recorded when it was read, or for a key the
// caller put into the record, from its holder.
const char* key_string(const X509_PKEY* k) {
  const char* name =
      k->enc_algor == nullptr ? nullptr : key_name(OBJ_obj2nid(k->enc_algor->algorithm));
  if (name == nullptr && k->dec_pkey != nullptr) name = key_name(k->dec_pkey->type);
  return name;
}

// The body of a key block must be one DER element filling it.
bool is_der_element(const unsigned char* data, long len) {
  const unsigned char* p = data;
  long body = 0;
  int tag = 0, xclass = 0;
  const int r = ASN1_get_object(&p, &body, &tag, &xclass, len);
  return (r & 0x80) == 0 && tag == V_ASN1_SEQUENCE && (r & V_ASN1_CONSTRUCTED) != 0 &&
         p + body == data + len;
}

// Scratch of one block, released (the body wiped: it may be a key) on every path.
struct Block {
  char* name = nullptr;
  char* header = nullptr;
  unsigned char* data = nullptr;
  long len = 0;
  void reset() {
    OV_FREE(name);
    OV_FREE(header);
    if (data != nullptr) {
      ORVANE_cleanse(data, static_cast<size_t>(len));
      OV_FREE(data);
    }
    name = header = nullptr;
    data = nullptr;
    len = 0;
  }
  ~Block() { reset(); }
};

bool slot_filled(const X509_INFO* xi, Slot s) {
  switch (s) {
    case Slot::kCert:
    case Slot::kTrusted:
      return xi->x509 != nullptr;
    case Slot::kCrl:
      return xi->crl != nullptr;
    case Slot::kKey:
      return xi->x_pkey != nullptr;
    case Slot::kNone:
      break;
  }
  return false;
}

bool group_used(const X509_INFO* xi) {
  return xi->x509 != nullptr || xi->crl != nullptr || xi->x_pkey != nullptr ||
         xi->enc_data != nullptr;
}

// Fills the group's slot from one block; false on a failure of the whole read.
bool fill_slot(X509_INFO* xi, const Kind& kind, Block& b, pem_password_cb* cb, void* u) {
  if (kind.slot == Slot::kKey) {
    xi->enc_data = nullptr;
    xi->enc_len = 0;
    xi->x_pkey = X509_PKEY_new();
    if (xi->x_pkey == nullptr) return false;
    ASN1_OBJECT_free(xi->x_pkey->enc_algor->algorithm);
    xi->x_pkey->enc_algor->algorithm = OBJ_nid2obj(kind.key_nid);
    if (b.header != nullptr && std::strlen(b.header) > 10) {
      // Still encrypted: keep the body as it is; no pass phrase is asked for here.
      if (!PEM_get_EVP_CIPHER_INFO(b.header, &xi->enc_cipher)) return false;
      if (b.len > INT32_MAX) return false;
      xi->enc_data = reinterpret_cast<char*>(b.data);
      xi->enc_len = static_cast<int>(b.len);
      b.data = nullptr;
      b.len = 0;
      return true;
    }
  }
  EVP_CIPHER_INFO cipher;
  if (!PEM_get_EVP_CIPHER_INFO(b.header, &cipher)) return false;
  if (!PEM_do_header(&cipher, b.data, &b.len, cb, u)) return false;
  const unsigned char* p = b.data;
  bool ok = false;
  switch (kind.slot) {
    case Slot::kCert:
      ok = d2i_X509(&xi->x509, &p, b.len) != nullptr;
      break;
    case Slot::kTrusted:
      ok = d2i_X509_AUX(&xi->x509, &p, b.len) != nullptr;
      break;
    case Slot::kCrl:
      ok = d2i_X509_CRL(&xi->crl, &p, b.len) != nullptr;
      break;
    case Slot::kKey:
      ok = b.len <= INT32_MAX && is_der_element(b.data, b.len) &&
           d2i_PrivateKey(kind.key_nid, &xi->x_pkey->dec_pkey, &p, b.len) != nullptr &&
           p == b.data + b.len;
      if (ok) {
        xi->x_pkey->key_data = reinterpret_cast<char*>(b.data);
        xi->x_pkey->key_length = static_cast<int>(b.len);
        xi->x_pkey->key_free = 1;
        b.data = nullptr;
        b.len = 0;
      }
      break;
    case Slot::kNone:
      break;
  }
  if (!ok) OV_ERR_R(PEM, PEM_X509_INFO_READ_BIO, ERR_R_ASN1_LIB);
  return ok;
}

// i2d of a kept key: its DER bytes as they are.
int kept_key_i2d(void* x, unsigned char** out) {
  const auto* k = static_cast<const X509_PKEY*>(x);
  if (out != nullptr && *out != nullptr) {
    std::memcpy(*out, k->key_data, static_cast<size_t>(k->key_length));
    *out += k->key_length;
  }
  return k->key_length;
}

}  // namespace

extern "C" OV_API PTR_STACK* PEM_X509_INFO_read_bio(BIO* bp, PTR_STACK* sk, pem_password_cb* cb,
                                                    void* u) {
  PTR_STACK* ret = sk != nullptr ? sk : sk_new_null();
  if (ret == nullptr) {
    OV_ERR_R(PEM, PEM_X509_INFO_READ_BIO, ERR_R_MALLOC_FAILURE);
    return nullptr;
  }
  const int first_new = sk_num(ret);
  X509_INFO* xi = X509_INFO_new();
  bool ok = xi != nullptr;
  Block b;
  while (ok) {
    if (!PEM_read_bio(bp, &b.name, &b.header, &b.data, &b.len)) {
      const unsigned long e = ERR_peek_last_error();
      if (ERR_GET_LIB(e) == ERR_LIB_PEM && ERR_GET_REASON(e) == PEM_R_NO_START_LINE) {
        ERR_clear_error();
      } else {
        ok = false;
      }
      break;
    }
    const Kind* kind = kind_of(b.name);
    if (kind != nullptr) {
      if (slot_filled(xi, kind->slot)) {
        if (!sk_push(ret, xi)) {
          OV_ERR_R(PEM, PEM_X509_INFO_READ_BIO, ERR_R_MALLOC_FAILURE);
          ok = false;
          break;
        }
        xi = X509_INFO_new();
        if (xi == nullptr) {
          ok = false;
          break;
        }
      }
      ok = fill_slot(xi, *kind, b, cb, u);
    }
    b.reset();
  }
  if (ok && xi != nullptr && group_used(xi)) {
    if (!sk_push(ret, xi)) {
      OV_ERR_R(PEM, PEM_X509_INFO_READ_BIO, ERR_R_MALLOC_FAILURE);
      ok = false;
    } else {
      xi = nullptr;
    }
  }
  X509_INFO_free(xi);
  if (ok) return ret;
  // Only the groups this call appended are removed; the caller's earlier groups stay.
  while (sk_num(ret) > first_new) X509_INFO_free(static_cast<X509_INFO*>(sk_pop(ret)));
  if (ret != sk) sk_free(ret);
  return nullptr;
}

extern "C" OV_API PTR_STACK* PEM_X509_INFO_read(FILE* fp, PTR_STACK* sk, pem_password_cb* cb,
                                                void* u) {
  BIO* b = fp == nullptr ? nullptr : BIO_new_fp(fp, BIO_NOCLOSE);
  if (b == nullptr) {
    OV_ERR_R(PEM, PEM_X509_INFO_READ, ERR_R_BUF_LIB);
    return nullptr;
  }
  PTR_STACK* ret = PEM_X509_INFO_read_bio(b, sk, cb, u);
  BIO_free(b);
  return ret;
}

extern "C" OV_API int PEM_X509_INFO_write_bio(BIO* bp, X509_INFO* xi, EVP_CIPHER* enc,
                                              unsigned char* kstr, int klen, pem_password_cb* cb,
                                              void* u) {
  if (bp == nullptr || xi == nullptr) {
    OV_ERR_R(PEM, PEM_X509_INFO_WRITE_BIO, ERR_R_PASSED_NULL_PARAMETER);
    return 0;
  }
  if (enc != nullptr && OBJ_nid2sn(EVP_CIPHER_nid(enc)) == nullptr) {
    OV_ERR(PEM, PEM_X509_INFO_WRITE_BIO, UNSUPPORTED_CIPHER);
    return 0;
  }
  if (xi->x_pkey != nullptr) {
    const char* name = key_string(xi->x_pkey);
    if (name == nullptr) {
      OV_ERR(PEM, PEM_X509_INFO_WRITE_BIO, UNSUPPORTED_CIPHER);
      return 0;
    }
    if (xi->enc_data != nullptr && xi->enc_len > 0) {
      // The kept encrypted body, unchanged, with headers rebuilt from the kept cipher.
      const EVP_CIPHER* kc = xi->enc_cipher.cipher;
      const char* objstr = kc == nullptr ? nullptr : OBJ_nid2sn(EVP_CIPHER_nid(kc));
      if (objstr == nullptr) {
        OV_ERR(PEM, PEM_X509_INFO_WRITE_BIO, UNSUPPORTED_CIPHER);
        return 0;
      }
      const int iv_len = EVP_CIPHER_iv_length(kc);
      char buf[PEM_BUFSIZE];
      ORVANE_assert(std::strlen(objstr) + 23 + 2 * static_cast<size_t>(iv_len) + 13 <=
                    sizeof buf);
      buf[0] = '\0';
      PEM_proc_type(buf, PEM_TYPE_ENCRYPTED);
      PEM_dek_info(buf, objstr, iv_len, reinterpret_cast<const char*>(xi->enc_cipher.iv));
      const int r = PEM_write_bio(bp, name, buf,
                                  reinterpret_cast<const unsigned char*>(xi->enc_data),
                                  xi->enc_len);
      ORVANE_cleanse(buf, sizeof buf);
      if (r <= 0) return 0;
    } else if (xi->x_pkey->key_data != nullptr && xi->x_pkey->key_length > 0) {
      if (PEM_ASN1_write_bio(kept_key_i2d, name, bp, xi->x_pkey, enc, kstr, klen, cb, u) <= 0)
        return 0;
    } else if (xi->x_pkey->dec_pkey != nullptr) {
      // A key put into the group by the caller: written under its own type's name.
      if (PEM_write_bio_PrivateKey(bp, xi->x_pkey->dec_pkey, enc, kstr, klen, cb, u) <= 0)
        return 0;
    }
  }
  if (xi->x509 != nullptr && PEM_write_bio_X509(bp, xi->x509) <= 0) return 0;
  return 1;
}
