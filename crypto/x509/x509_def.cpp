// crypto/x509/x509_def.cpp: built-in locations of certificates and keys, and the environment
// variables that override them.
// SPDX-License-Identifier: Apache-2.0
#include <cstdlib>

#include <orvane/crypto.h>
#include <orvane/x509_vfy.h>

#include "crypto/x509/x509_store_local.h"

// Supplies the built-in locations as constant strings, and lets default_location choose between
// one of them and an environment variable.
extern "C" OV_API const char* X509_get_default_private_dir(void) { return "/usr/local/ssl/private"; }
extern "C" OV_API const char* X509_get_default_cert_area(void) { return "/usr/local/ssl"; }
extern "C" OV_API const char* X509_get_default_cert_dir(void) { return "/usr/local/ssl/certs"; }
extern "C" OV_API const char* X509_get_default_cert_file(void) { return "/usr/local/ssl/cert.pem"; }
extern "C" OV_API const char* X509_get_default_cert_dir_env(void) { return "SSL_CERT_DIR"; }
extern "C" OV_API const char* X509_get_default_cert_file_env(void) { return "SSL_CERT_FILE"; }

namespace ov::x509 {

const char* default_location(const char* env, const char* def) {
  // A process running with changed user or group rights ignores the environment, since its caller
  // controls those variables. Otherwise the result may point into the environment, so it must not
  // be freed or kept across changes to it.
  if (ORVANE_issetugid()) return def;
  const char* v = std::getenv(env);
  return v != nullptr ? v : def;
}

}  // namespace ov::x509
