// crypto/pem/pem_pk8.cpp: PKCS#8 private keys as PEM ("PRIVATE KEY", "ENCRYPTED PRIVATE KEY")
// and as DER: the eight writers behind one routine (PEM or DER; PBES2 with a cipher, or a
// PKCS#5 v1.5 / PKCS#12 algorithm by NID, or no encryption), and the encrypted DER readers.
// SPDX-License-Identifier: Apache-2.0
#include <cstdio>

#include <orvane/bio.h>
#include <orvane/crypto.h>
#include <orvane/err.h>
#include <orvane/evp.h>
#include <orvane/pem.h>
#include <orvane/pkcs12.h>
#include <orvane/x509.h>

#include "crypto/internal/err_put.h"
#include "crypto/internal/mem.h"
#include "crypto/pem/pem_local.h"

namespace ov::pem {

// Borrows p8 and never frees it: d2i_PKCS8PrivateKey_bio and PEM_read_bio_PrivateKey each release
// it themselves after the call, on success and on failure alike. The returned key belongs to the
// caller.
EVP_PKEY* decrypt_pkcs8(X509_SIG* p8, int func, pem_password_cb* cb, void* u) {
  SecretArray<PEM_BUFSIZE> pass;
  const int klen = get_passphrase(reinterpret_cast<char*>(pass.data()), 0, cb, u);
  if (klen == 0) {
    // PEM_read_bio_PrivateKey looks for exactly this reason as the last queue entry, to avoid
    // adding an ASN.1 error of its own. Another error pushed after it would defeat that test.
    ERR_put_error(ERR_LIB_PEM, func, PEM_R_BAD_PASSWORD_READ, __FILE__, __LINE__);
    return nullptr;
  }
  PKCS8_PRIV_KEY_INFO* p8inf = PKCS8_decrypt(p8, reinterpret_cast<char*>(pass.data()), klen);
  if (p8inf == nullptr) return nullptr;
  // The result is passed on even when null, so p8inf is released on both outcomes before the
  // return.
  EVP_PKEY* ret = EVP_PKCS82PKEY(p8inf);
  PKCS8_PRIV_KEY_INFO_free(p8inf);
  return ret;
}

namespace {

// The one writer: der selects DER over PEM; encryption when enc is given or nid is not -1.
int do_pk8pkey(BIO* bp, EVP_PKEY* x, bool der, int nid, const EVP_CIPHER* enc, char* kstr,
               int klen, pem_password_cb* cb, void* u) {
  // Converting comes first, so a key that has no PKCS#8 form fails before anyone is prompted. From
  // here on p8inf is owned by this function, and each return below has to free it.
  PKCS8_PRIV_KEY_INFO* p8inf = EVP_PKEY2PKCS8(x);
  if (p8inf == nullptr) {
    OV_ERR(PEM, DO_PK8PKEY, ERROR_CONVERTING_PRIVATE_KEY);
    return 0;
  }
  // Without an algorithm the pass-phrase arguments are ignored and no callback runs. The _nid
  // entry points pass a null enc, so a nid of -1 given to them also ends up here and writes the
  // key in the clear.
  if (enc == nullptr && nid == -1) {
    const int ret = der ? i2d_PKCS8_PRIV_KEY_INFO_bio(bp, p8inf)
                        : PEM_write_bio_PKCS8_PRIV_KEY_INFO(bp, p8inf);
    PKCS8_PRIV_KEY_INFO_free(p8inf);
    return ret;
  }
  SecretArray<PEM_BUFSIZE> buf;
  // A pass phrase from the caller is used with its klen exactly as given, even a length of 0; the
  // callback is asked only when kstr is null, and klen is then overwritten. The flag 1 marks an
  // entry for encryption, which makes the default prompt ask twice.
  if (kstr == nullptr) {
    klen = get_passphrase(reinterpret_cast<char*>(buf.data()), 1, cb, u);
    if (klen == 0) {
      OV_ERR(PEM, DO_PK8PKEY, READ_KEY);
      PKCS8_PRIV_KEY_INFO_free(p8inf);
      return 0;
    }
    kstr = reinterpret_cast<char*>(buf.data());
  }
  // With nid -1 the cipher in enc selects PBES2, otherwise nid names the algorithm. The null salt
  // and the two zeros leave salt and iteration count to the library.
  X509_SIG* p8 = PKCS8_encrypt(nid, enc, kstr, klen, nullptr, 0, 0, p8inf);
  // Wiped straight after its last use, before any output is produced. kstr may point into buf, so
  // it must not be read below this line. A pass phrase supplied by the caller is not touched.
  ORVANE_cleanse(buf.data(), buf.size());
  PKCS8_PRIV_KEY_INFO_free(p8inf);
  if (p8 == nullptr) return 0;
  // The i2d or PEM writer's own result becomes the return value, so a failed write reaches the
  // caller after p8 has been freed.
  const int ret = der ? i2d_PKCS8_bio(bp, p8) : PEM_write_bio_PKCS8(bp, p8);
  X509_SIG_free(p8);
  return ret;
}

// Wraps fp in a temporary BIO that leaves the stream open afterwards; 0 is returned when the BIO
// cannot be made, before the key is looked at.
int do_pk8pkey_fp(FILE* fp, EVP_PKEY* x, bool der, int nid, const EVP_CIPHER* enc, char* kstr,
                  int klen, pem_password_cb* cb, void* u) {
  return on_fp<int>(fp, PEM_F_DO_PK8PKEY_FP, 0, [&](BIO* b) {
    return do_pk8pkey(b, x, der, nid, enc, kstr, klen, cb, u);
  });
}

}  // namespace
}  // namespace ov::pem

using ov::pem::do_pk8pkey;
using ov::pem::do_pk8pkey_fp;

extern "C" {

// Passing -1 as nid leaves the choice to enc alone: a cipher gives an encrypted block, null a
// plain one.
OV_API int PEM_write_bio_PKCS8PrivateKey(BIO* bp, EVP_PKEY* x, const EVP_CIPHER* enc,
                                         char* kstr, int klen, pem_password_cb* cb, void* u) {
  return do_pk8pkey(bp, x, false, -1, enc, kstr, klen, cb, u);
}

OV_API int PEM_write_PKCS8PrivateKey(FILE* fp, EVP_PKEY* x, const EVP_CIPHER* enc, char* kstr,
                                     int klen, pem_password_cb* cb, void* u) {
  return do_pk8pkey_fp(fp, x, false, -1, enc, kstr, klen, cb, u);
}

// Here enc is null, so nid alone picks the algorithm.
OV_API int PEM_write_bio_PKCS8PrivateKey_nid(BIO* bp, EVP_PKEY* x, int nid, char* kstr,
                                             int klen, pem_password_cb* cb, void* u) {
  return do_pk8pkey(bp, x, false, nid, nullptr, kstr, klen, cb, u);
}

OV_API int PEM_write_PKCS8PrivateKey_nid(FILE* fp, EVP_PKEY* x, int nid, char* kstr, int klen,
                                         pem_password_cb* cb, void* u) {
  return do_pk8pkey_fp(fp, x, false, nid, nullptr, kstr, klen, cb, u);
}

// Same path as the PEM writer, with der set to true.
OV_API int i2d_PKCS8PrivateKey_bio(BIO* bp, EVP_PKEY* x, const EVP_CIPHER* enc, char* kstr,
                                   int klen, pem_password_cb* cb, void* u) {
  return do_pk8pkey(bp, x, true, -1, enc, kstr, klen, cb, u);
}

OV_API int i2d_PKCS8PrivateKey_fp(FILE* fp, EVP_PKEY* x, const EVP_CIPHER* enc, char* kstr,
                                  int klen, pem_password_cb* cb, void* u) {
  return do_pk8pkey_fp(fp, x, true, -1, enc, kstr, klen, cb, u);
}

OV_API int i2d_PKCS8PrivateKey_nid_bio(BIO* bp, EVP_PKEY* x, int nid, char* kstr, int klen,
                                       pem_password_cb* cb, void* u) {
  return do_pk8pkey(bp, x, true, nid, nullptr, kstr, klen, cb, u);
}

OV_API int i2d_PKCS8PrivateKey_nid_fp(FILE* fp, EVP_PKEY* x, int nid, char* kstr, int klen,
                                      pem_password_cb* cb, void* u) {
  return do_pk8pkey_fp(fp, x, true, nid, nullptr, kstr, klen, cb, u);
}

// *x is replaced only once decryption has succeeded, so a failure leaves the caller's old key in
// place.
OV_API EVP_PKEY* d2i_PKCS8PrivateKey_bio(BIO* bp, EVP_PKEY** x, pem_password_cb* cb, void* u) {
  X509_SIG* p8 = d2i_PKCS8_bio(bp, nullptr);
  if (p8 == nullptr) return nullptr;
  EVP_PKEY* ret = ov::pem::decrypt_pkcs8(p8, PEM_F_D2I_PKCS8PRIVATEKEY_BIO, cb, u);
  X509_SIG_free(p8);
  if (ret == nullptr) return nullptr;
  // The old key is freed first, so *x must be null or a key this function may release. Afterwards
  // *x and the return value are the same pointer with one reference between them: free it once.
  if (x != nullptr) {
    EVP_PKEY_free(*x);
    *x = ret;
  }
  return ret;
}

OV_API EVP_PKEY* d2i_PKCS8PrivateKey_fp(FILE* fp, EVP_PKEY** x, pem_password_cb* cb, void* u) {
  return ov::pem::on_fp<EVP_PKEY*>(fp, PEM_F_D2I_PKCS8PRIVATEKEY_FP, nullptr, [&](BIO* b) {
    return d2i_PKCS8PrivateKey_bio(b, x, cb, u);
  });
}

}  // extern "C"
