// crypto/pem/pem_asn1.cpp: any DER object as a PEM block: PEM_bytes_read_bio (the block whose
// type string matches the wanted one, decrypted), PEM_ASN1_read_bio through the object's d2i,
// PEM_ASN1_write_bio through its i2d with optional encryption, and the stdio twins.
// SPDX-License-Identifier: Apache-2.0
#include <array>
#include <climits>
#include <cstring>
#include <string_view>

#include <orvane/bio.h>
#include <orvane/crypto.h>
#include <orvane/err.h>
#include <orvane/evp.h>
#include <orvane/objects.h>
#include <orvane/pem.h>

#include "crypto/internal/err_put.h"
#include "crypto/internal/mem.h"
#include "crypto/pem/pem_local.h"

namespace ov::pem {
namespace {

// Besides equal names: a found type string that also satisfies a wanted one.
struct Alias {
  std::string_view found, wanted;
};
constexpr std::array<Alias, 10> kAliases = {{
    // Any private key form is accepted where any private key is wanted.
    {PEM_STRING_PKCS8, PEM_STRING_EVP_PKEY},
    {PEM_STRING_PKCS8INF, PEM_STRING_EVP_PKEY},
    {PEM_STRING_RSA, PEM_STRING_EVP_PKEY},
    {PEM_STRING_DSA, PEM_STRING_EVP_PKEY},
    {PEM_STRING_ECPRIVATEKEY, PEM_STRING_EVP_PKEY},
    // Older names.
    {PEM_STRING_X509_OLD, PEM_STRING_X509},
    {PEM_STRING_X509_REQ_OLD, PEM_STRING_X509_REQ},
    // A plain certificate reads as a trusted one (with no trust settings).
    {PEM_STRING_X509, PEM_STRING_X509_TRUSTED},
    {PEM_STRING_X509_OLD, PEM_STRING_X509_TRUSTED},
    // Some CAs label PKCS#7 certificate bundles "CERTIFICATE".
    {PEM_STRING_X509, PEM_STRING_PKCS7},
}};

bool name_matches(std::string_view found, std::string_view wanted) {
  if (found == wanted) return true;
  for (const Alias& a : kAliases)
    if (a.found == found && a.wanted == wanted) return true;
  return false;
}

// The newest error, the one PEM_read_bio just pushed, is its "no start line".
bool ended_without_start() {
  const unsigned long e = ERR_peek_last_error();
  return ERR_GET_LIB(e) == ERR_LIB_PEM && ERR_GET_REASON(e) == PEM_R_NO_START_LINE;
}

}  // namespace
}  // namespace ov::pem

extern "C" OV_API int PEM_bytes_read_bio(unsigned char** pdata, long* plen, char** pnm,
                                         const char* name, BIO* bp, pem_password_cb* callback,
                                         void* u) {
  using ov::pem::free_wiped;
  if (pdata == nullptr || plen == nullptr || name == nullptr || bp == nullptr) {
    OV_ERR_R(PEM, PEM_READ_BIO, ERR_R_PASSED_NULL_PARAMETER);
    return 0;
  }
  char* nm = nullptr;
  char* header = nullptr;
  unsigned char* data = nullptr;
  long len = 0;
  for (;;) {
    if (!PEM_read_bio(bp, &nm, &header, &data, &len)) {
      if (ov::pem::ended_without_start()) ERR_add_error_data(2, "Expecting: ", name);
      return 0;
    }
    if (ov::pem::name_matches(nm, name)) break;
    // A skipped block may be an unencrypted key: wiped like any other.
    OV_FREE(nm);
    OV_FREE(header);
    free_wiped(data, static_cast<size_t>(len));
  }
  EVP_CIPHER_INFO cipher;
  const bool ok = PEM_get_EVP_CIPHER_INFO(header, &cipher) != 0 &&
                  PEM_do_header(&cipher, data, &len, callback, u) != 0;
  ORVANE_cleanse(&cipher, sizeof(cipher));
  OV_FREE(header);
  if (!ok) {
    OV_FREE(nm);
    free_wiped(data, static_cast<size_t>(len));
    return 0;
  }
  *pdata = data;
  *plen = len;
  if (pnm != nullptr)
    *pnm = nm;
  else
    OV_FREE(nm);
  return 1;
}

extern "C" OV_API void* PEM_ASN1_read_bio(d2i_of_void* d2i, const char* name, BIO* bp, void** x,
                                          pem_password_cb* callback, void* u) {
  if (d2i == nullptr) {
    OV_ERR_R(PEM, PEM_ASN1_READ_BIO, ERR_R_PASSED_NULL_PARAMETER);
    return nullptr;
  }
  unsigned char* data = nullptr;
  long len = 0;
  if (!PEM_bytes_read_bio(&data, &len, nullptr, name, bp, callback, u)) return nullptr;
  const unsigned char* p = data;
  void* ret = d2i(x, &p, len);
  if (ret == nullptr) OV_ERR_R(PEM, PEM_ASN1_READ_BIO, ERR_R_ASN1_LIB);
  ov::pem::free_wiped(data, static_cast<size_t>(len));
  return ret;
}

extern "C" OV_API void* PEM_ASN1_read(d2i_of_void* d2i, const char* name, FILE* fp, void** x,
                                      pem_password_cb* callback, void* u) {
  ov::Owned<BIO, BIO_free> b(fp == nullptr ? nullptr : BIO_new_fp(fp, BIO_NOCLOSE));
  if (!b) {
    OV_ERR_R(PEM, PEM_ASN1_READ, ERR_R_BUF_LIB);
    return nullptr;
  }
  return PEM_ASN1_read_bio(d2i, name, b.get(), x, callback, u);
}

extern "C" OV_API int PEM_ASN1_write_bio(i2d_of_void* i2d, const char* name, BIO* bp, void* x,
                                         const EVP_CIPHER* enc, unsigned char* kstr, int klen,
                                         pem_password_cb* callback, void* u) {
  if (i2d == nullptr || name == nullptr || bp == nullptr) {
    OV_ERR_R(PEM, PEM_ASN1_WRITE_BIO, ERR_R_PASSED_NULL_PARAMETER);
    return 0;
  }
  const char* objstr = nullptr;
  if (enc != nullptr) {
    objstr = OBJ_nid2sn(EVP_CIPHER_nid(enc));
    if (objstr == nullptr) {
      OV_ERR(PEM, PEM_ASN1_WRITE_BIO, UNSUPPORTED_CIPHER);
      return 0;
    }
  }
  const int dsize = i2d(x, nullptr);
  if (dsize < 0 || dsize > INT_MAX - EVP_MAX_BLOCK_LENGTH) {
    OV_ERR_R(PEM, PEM_ASN1_WRITE_BIO, ERR_R_ASN1_LIB);
    return 0;
  }
  // Room for the padding block that encryption may add.
  ov::SecretMem data(static_cast<size_t>(dsize) + EVP_MAX_BLOCK_LENGTH);
  if (!data.ok()) {
    OV_ERR_R(PEM, PEM_ASN1_WRITE_BIO, ERR_R_MALLOC_FAILURE);
    return 0;
  }
  unsigned char* p = data.data();
  int len = i2d(x, &p);
  if (len != dsize) {
    OV_ERR_R(PEM, PEM_ASN1_WRITE_BIO, ERR_R_ASN1_LIB);
    return 0;
  }
  ov::SecretArray<PEM_BUFSIZE> hdr;
  char* header = reinterpret_cast<char*>(hdr.data());
  header[0] = '\0';
  if (enc != nullptr &&
      !ov::pem::encrypt_body(PEM_F_PEM_ASN1_WRITE_BIO, enc, objstr, kstr, klen, callback, u,
                             data.data(), &len, header))
    return 0;
  return PEM_write_bio(bp, name, header, data.data(), len) > 0 ? 1 : 0;
}

extern "C" OV_API int PEM_ASN1_write(i2d_of_void* i2d, const char* name, FILE* fp, void* x,
                                     const EVP_CIPHER* enc, unsigned char* kstr, int klen,
                                     pem_password_cb* callback, void* u) {
  ov::Owned<BIO, BIO_free> b(fp == nullptr ? nullptr : BIO_new_fp(fp, BIO_NOCLOSE));
  if (!b) {
    OV_ERR_R(PEM, PEM_ASN1_WRITE, ERR_R_BUF_LIB);
    return 0;
  }
  return PEM_ASN1_write_bio(i2d, name, b.get(), x, enc, kstr, klen, callback, u);
}
