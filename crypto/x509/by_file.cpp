// crypto/x509/by_file.cpp: the file lookup method, which loads a PEM or DER file of
// certificates and CRLs into the store when asked to (it answers no searches itself).
// SPDX-License-Identifier: Apache-2.0
#include <orvane/asn1.h>
#include <orvane/bio.h>
#include <orvane/err.h>
#include <orvane/pem.h>
#include <orvane/x509.h>
#include <orvane/x509_vfy.h>

#include "crypto/internal/err_put.h"
#include "crypto/internal/mem.h"
#include "crypto/x509/x509_store_local.h"

namespace {

// Moves certificates and CRLs from a file into the store behind a lookup. The control command
// chooses between the default location, a mixed PEM bundle and a certificate-only load. The
// single-kind loaders share load_file, with a Loader record supplying the steps that depend on the
// kind, while PEM bundles take their own path in X509_load_cert_crl_file. The loaders return
// counts, which the control command reduces to 0 or 1.
int by_file_ctrl(X509_LOOKUP* ctx, int cmd, const char* argp, long argl, char**) {
  if (cmd != X509_L_FILE_LOAD) return 0;
  if (argl == X509_FILETYPE_DEFAULT) {
    const char* file =
        ov::x509::default_location(X509_get_default_cert_file_env(), X509_get_default_cert_file());
    const int ok = X509_load_cert_crl_file(ctx, file, X509_FILETYPE_PEM) != 0;
    // This is queued after whatever the loader reported, so the specific reason stays in the queue
    // too.
    if (!ok) OV_ERR(X509, BY_FILE_CTRL, LOADING_DEFAULTS);
    return ok;
  }
  if (argl == X509_FILETYPE_PEM)
    return X509_load_cert_crl_file(ctx, argp, X509_FILETYPE_PEM) != 0;
  // Other types go to the certificate loader, so a DER CRL cannot be loaded through this command.
  return X509_load_cert_file(ctx, argp, static_cast<int>(argl)) != 0;
}

X509_LOOKUP_METHOD kByFile = {
    "Load file into cache", nullptr, nullptr, nullptr, nullptr, by_file_ctrl,
    nullptr,                nullptr, nullptr, nullptr,
};

// What a certificate and a CRL loader differ in.
struct Loader {
  // The function code put into errors, so that the shared code reports under the name of the
  // public loader.
  int func;
  // Both readers hand over a new object, which load_file releases with free, or null on failure.
  void* (*pem_read)(BIO*);
  void* (*der_read)(BIO*);
  int (*add)(X509_STORE*, void*);
  void (*free)(void*);
};

void* cert_pem(BIO* in) { return PEM_read_bio_X509_AUX(in, nullptr, nullptr, nullptr); }
void* crl_pem(BIO* in) { return PEM_read_bio_X509_CRL(in, nullptr, nullptr, nullptr); }
void* cert_new() { return X509_new(); }
void* crl_new() { return X509_CRL_new(); }
// These wrappers have exactly the void* signatures that the table and ASN1_d2i_bio call through.
// Casting the typed functions' pointers instead would make the calls undefined behaviour.
void* cert_d2i(void** a, const unsigned char** in, long len) {
  return d2i_X509(reinterpret_cast<X509**>(a), in, len);
}
void* crl_d2i(void** a, const unsigned char** in, long len) {
  return d2i_X509_CRL(reinterpret_cast<X509_CRL**>(a), in, len);
}
void* cert_der(BIO* in) { return ASN1_d2i_bio(cert_new, cert_d2i, in, nullptr); }
void* crl_der(BIO* in) { return ASN1_d2i_bio(crl_new, crl_d2i, in, nullptr); }
int cert_add(X509_STORE* s, void* x) { return X509_STORE_add_cert(s, static_cast<X509*>(x)); }
int crl_add(X509_STORE* s, void* x) { return X509_STORE_add_crl(s, static_cast<X509_CRL*>(x)); }
void cert_free(void* x) { X509_free(static_cast<X509*>(x)); }
void crl_free(void* x) { X509_CRL_free(static_cast<X509_CRL*>(x)); }

constexpr Loader kCertLoader = {X509_F_X509_LOAD_CERT_FILE, cert_pem, cert_der, cert_add,
                                cert_free};
constexpr Loader kCrlLoader = {X509_F_X509_LOAD_CRL_FILE, crl_pem, crl_der, crl_add, crl_free};

// A function rather than the error macro, because func is known only at run time.
void put(int func, int reason) { ERR_PUT_error(ERR_LIB_X509, func, reason, __FILE__, __LINE__); }

// The PEM reader returns null both at the end of the input and on a damaged block; the last queued
// error tells them apart.
bool is_end_of_pem() {
  const unsigned long e = ERR_peek_last_error();
  return ERR_GET_LIB(e) == ERR_LIB_PEM && ERR_GET_REASON(e) == PEM_R_NO_START_LINE;
}

// The number of objects added; 0 on any failure (objects added before it stay in the store).
int load_file(const Loader& l, X509_LOOKUP* ctx, const char* file, int type) {
  // A null name counts as success with nothing loaded, so a result of 1 does not prove that an
  // object was added.
  if (file == nullptr) return 1;
  if (ctx == nullptr || ctx->store_ctx == nullptr) return 0;
  if (type != X509_FILETYPE_PEM && type != X509_FILETYPE_ASN1) {
    put(l.func, X509_R_BAD_X509_FILETYPE);
    return 0;
  }
  ov::Owned<BIO, BIO_free> in(BIO_new_file(file, "r"));
  if (!in) {
    put(l.func, ERR_R_SYS_LIB);
    return 0;
  }
  int count = 0;
  if (type == X509_FILETYPE_PEM) {
    for (;;) {
      void* x = l.pem_read(in.get());
      if (x == nullptr) {
        // A file without a single PEM block ends with the same error, so count > 0 is what makes
        // it a normal end. After three certificates the fourth read returns null and the result is
        // 3.
        if (count > 0 && is_end_of_pem()) {
          // This empties the whole queue, including errors queued before the call.
          ERR_clear_error();
          return count;
        }
        put(l.func, ERR_R_PEM_LIB);
        return 0;
      }
      const int added = l.add(ctx->store_ctx, x);
      // Freed whether or not the add worked: this reference belongs to the loop, not to the store.
      l.free(x);
      if (!added) return 0;
      ++count;
    }
  }
  // In DER form one object is read, so the result is at most 1.
  void* x = l.der_read(in.get());
  if (x == nullptr) {
    put(l.func, ERR_R_ASN1_LIB);
    return 0;
  }
  const int added = l.add(ctx->store_ctx, x);
  l.free(x);
  return added ? 1 : 0;
}

void info_free(void* p) { X509_INFO_free(static_cast<X509_INFO*>(p)); }

}  // namespace

extern "C" OV_API X509_LOOKUP_METHOD* X509_LOOKUP_file(void) { return &kByFile; }

extern "C" OV_API int X509_load_cert_file(X509_LOOKUP* ctx, const char* file, int type) {
  return load_file(kCertLoader, ctx, file, type);
}

extern "C" OV_API int X509_load_crl_file(X509_LOOKUP* ctx, const char* file, int type) {
  return load_file(kCrlLoader, ctx, file, type);
}

extern "C" OV_API int X509_load_cert_crl_file(X509_LOOKUP* ctx, const char* file, int type) {
  if (type != X509_FILETYPE_PEM) return X509_load_cert_file(ctx, file, type);
  if (file == nullptr) return 1;
  if (ctx == nullptr || ctx->store_ctx == nullptr) return 0;
  PTR_STACK* inf = nullptr;
  {
    // The inner scope closes the file before any object is added; inf is declared outside it to
    // outlive the BIO.
    ov::Owned<BIO, BIO_free> in(BIO_new_file(file, "r"));
    if (!in) {
      OV_ERR_R(X509, X509_LOAD_CERT_CRL_FILE, ERR_R_SYS_LIB);
      return 0;
    }
    inf = PEM_X509_INFO_read_bio(in.get(), nullptr, nullptr, nullptr);
  }
  if (inf == nullptr) {
    OV_ERR_R(X509, X509_LOAD_CERT_CRL_FILE, ERR_R_PEM_LIB);
    return 0;
  }
  int count = 0;
  for (int i = 0; i < sk_num(inf); ++i) {
    auto* itmp = static_cast<X509_INFO*>(sk_value(inf, i));
    // An entry may carry both a certificate and a CRL and then counts twice. Unlike in load_file,
    // an object the store refuses is passed over and the rest are still tried, so 0 means that
    // nothing was added.
    if (itmp->x509 != nullptr && X509_STORE_add_cert(ctx->store_ctx, itmp->x509)) ++count;
    if (itmp->crl != nullptr && X509_STORE_add_crl(ctx->store_ctx, itmp->crl)) ++count;
  }
  sk_pop_free(inf, info_free);
  return count;
}
