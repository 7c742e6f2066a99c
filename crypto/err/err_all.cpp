// crypto/err/err_all.cpp: ERR_load_crypto_strings, which registers the error texts of every
// cryptcore library in a fixed order. Each family adds the call of its loader (declared OV_API
// in its public header) in its place below, one line:
//   ERR, BN, RSA, DH, EVP, BUF, OBJ, PEM, DSA, X509, ASN1, CONF, CRYPTO, EC, ECDSA, ECDH, BIO,
//   PKCS7, X509V3, PKCS12, RAND, DSO, ENGINE, OCSP, UI.
// COMP and STORE are loaded by their own exports only; the SSL texts by tlscore's loader.
#include <orvane/buffer.h>
#include <orvane/crypto.h>
#include <orvane/err.h>

// The loaders of the other families, so that their call lines need no header here.
extern "C" {
void ERR_load_BN_strings(void);
void ERR_load_RSA_strings(void);
void ERR_load_DH_strings(void);
void ERR_load_EVP_strings(void);
void ERR_load_OBJ_strings(void);
void ERR_load_PEM_strings(void);
void ERR_load_DSA_strings(void);
void ERR_load_X509_strings(void);
void ERR_load_ASN1_strings(void);
void ERR_load_CONF_strings(void);
void ERR_load_EC_strings(void);
void ERR_load_ECDSA_strings(void);
void ERR_load_ECDH_strings(void);
void ERR_load_BIO_strings(void);
void ERR_load_PKCS7_strings(void);
void ERR_load_X509V3_strings(void);
void ERR_load_PKCS12_strings(void);
void ERR_load_RAND_strings(void);
void ERR_load_DSO_strings(void);
void ERR_load_ENGINE_strings(void);
void ERR_load_OCSP_strings(void);
void ERR_load_UI_strings(void);
}

extern "C" OV_API void ERR_load_crypto_strings(void) {
  ERR_load_ERR_strings();
  ERR_load_BN_strings();
  ERR_load_RSA_strings();
  ERR_load_DH_strings();
  ERR_load_EVP_strings();
  ERR_load_BUF_strings();
  ERR_load_OBJ_strings();
  ERR_load_PEM_strings();
  ERR_load_X509_strings();
  ERR_load_DSA_strings();
  ERR_load_ASN1_strings();
  ERR_load_CONF_strings();
  ERR_load_CRYPTO_strings();
  ERR_load_EC_strings();
  ERR_load_ECDSA_strings();
  ERR_load_ECDH_strings();
  ERR_load_BIO_strings();
  ERR_load_X509V3_strings();
  ERR_load_PKCS12_strings();
  ERR_load_RAND_strings();
  ERR_load_DSO_strings();
  ERR_load_ENGINE_strings();
  ERR_load_UI_strings();
}
