// crypto/x509/t_crl.cpp: revocation list text.
// SPDX-License-Identifier: Apache-2.0
#include <cstdio>

#include <orvane/bio.h>
#include <orvane/objects.h>
#include <orvane/x509.h>

#include "crypto/internal/mem.h"
#include "crypto/internal/key_print.h"
#include "crypto/x509/x509_print_local.h"

namespace {

// Writes a CRL as indented text in one pass: header fields, list-wide extensions, a block for each
// revoked entry, then the signature. Every write is checked and the first failure ends the work,
// so the output may hold partial text when 0 is returned. The FILE variant runs the same printer
// on the BIO that print_on_fp passes in.
bool print_crl(BIO* out, X509_CRL* x) {
  X509_CRL_INFO* c = x->crl;
  // The encoded version counts from zero: a v2 list stores 1 and prints as "Version 2 (0x1)".
  const long l = X509_CRL_get_version(x);
  const int nid = OBJ_obj2nid(c->sig_alg->algorithm);
  // Given no buffer, the call allocates the text; the owner frees it on each return path.
  ov::OwnedMem<char> issuer(X509_NAME_oneline(c->issuer, nullptr, 0));
  if (issuer == nullptr) return false;
  if (BIO_puts(out, "Certificate Revocation List (CRL):\n") <= 0 ||
      BIO_printf(out, "%8sVersion %lu (0x%lx)\n", "", static_cast<unsigned long>(l + 1),
                 static_cast<unsigned long>(l)) <= 0 ||
      BIO_printf(out, "%8sSignature Algorithm: %s\n", "",
                 nid == NID_undef ? "NONE" : OBJ_nid2ln(nid)) <= 0 ||
      BIO_printf(out, "%8sIssuer: %s\n", "", issuer.get()) <= 0 ||
      BIO_printf(out, "%8sLast Update: ", "") <= 0 || !ASN1_TIME_print(out, c->lastUpdate) ||
      BIO_printf(out, "\n%8sNext Update: ", "") <= 0)
    return false;
  // The next update is optional in a CRL, so its absence prints as NONE and is no error.
  if (c->nextUpdate != nullptr ? !ASN1_TIME_print(out, c->nextUpdate)
                               : BIO_puts(out, "NONE") <= 0)
    return false;
  if (BIO_puts(out, "\n") <= 0 ||
      !ov::x509print::extension_list(out, "CRL extensions", c->extensions, 8))
    return false;
  PTR_STACK* rev = c->revoked;
  if (BIO_puts(out, sk_num(rev) > 0 ? "Revoked Certificates:\n" : "No Revoked Certificates.\n") <=
      0)
    return false;
  for (int i = 0; i < sk_num(rev); ++i) {
    auto* r = static_cast<X509_REVOKED*>(sk_value(rev, i));
    // The || chain also fixes the output order, since each part is written only after the one
    // before it succeeded.
    if (BIO_puts(out, "    Serial Number: ") <= 0 || i2a_ASN1_INTEGER(out, r->serialNumber) < 0 ||
        BIO_puts(out, "\n        Revocation Date: ") <= 0 ||
        !ASN1_TIME_print(out, r->revocationDate) || BIO_puts(out, "\n") <= 0 ||
        !ov::x509print::extension_list(out, "CRL entry extensions", r->extensions, 8))
      return false;
  }
  return X509_signature_print(out, x->sig_alg, x->signature) == 1;
}

}  // namespace

extern "C" OV_API int X509_CRL_print(BIO* out, X509_CRL* x) {
  if (x == nullptr || x->crl == nullptr) return 0;
  return print_crl(out, x) ? 1 : 0;
}

extern "C" OV_API int X509_CRL_print_fp(FILE* fp, X509_CRL* x) {
  return ov::print_on_fp(fp, [&](BIO* b) { return X509_CRL_print(b, x); });
}
