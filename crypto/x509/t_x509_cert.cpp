// crypto/x509/t_x509_cert.cpp: certificate text (X509_print_ex and its wrappers), the
// signature block and the auxiliary trust block.
// SPDX-License-Identifier: Apache-2.0
#include <cstdio>

#include <orvane/bio.h>
#include <orvane/dsa.h>
#include <orvane/ec.h>
#include <orvane/err.h>
#include <orvane/evp.h>
#include <orvane/objects.h>
#include <orvane/rsa.h>
#include <orvane/x509.h>
#include <orvane/x509v3.h>

#include "crypto/internal/key_print.h"
#include "crypto/x509/x509_print_local.h"

namespace ov::x509print {

namespace {

// The key lines: at indent "RSA Public Key: (N bit)", "DSA Public Key:" or "EC Public Key:"
// (ec_heading) and the key's own print at key_indent, or "Unknown Public Key:".
bool key_lines(BIO* bp, EVP_PKEY* pkey, int indent, int key_indent, const char* ec_heading) {
  // The type says which member of the pkey union is valid, so a new case must read the member that
  // matches it.
  switch (pkey->type) {
    case EVP_PKEY_RSA:
      // "%*s" with an empty string writes indent spaces.
      if (BIO_printf(bp, "%*sRSA Public Key: (%d bit)\n", indent, "", EVP_PKEY_bits(pkey)) <= 0)
        return false;
      return RSA_print(bp, pkey->pkey.rsa, key_indent) != 0;
    case EVP_PKEY_DSA:
      return BIO_printf(bp, "%*sDSA Public Key:\n", indent, "") > 0 &&
             DSA_print(bp, pkey->pkey.dsa, key_indent) != 0;
    case EVP_PKEY_EC:
      return BIO_printf(bp, "%*s%s\n", indent, "", ec_heading) > 0 &&
             EC_KEY_print(bp, pkey->pkey.ec, key_indent) != 0;
    default:
      // An unknown key type is not a failure: the line is written and the caller goes on with the
      // rest of the text.
      return BIO_printf(bp, "%*sUnknown Public Key:\n", indent, "") > 0;
  }
}

}  // namespace

// The key of a certificate, request or SPKAC, decoded afresh from its encoding. The record may
// hold the very EVP_PKEY it was set from, private parts included (a program that makes and
// prints its own certificate); the text shows only what the encoding carries.
static EVP_PKEY* public_only(X509_PUBKEY* key) {
  // A null record goes straight to the getter, so its outcome is the one reported; there is
  // nothing to encode.
  if (key == nullptr) return X509_PUBKEY_get(key);
  // Starting from null makes the encoder allocate the buffer, which is freed here once it has been
  // decoded.
  unsigned char* der = nullptr;
  const int len = i2d_X509_PUBKEY(key, &der);
  if (len <= 0) return nullptr;
  // The decoder advances the pointer it is given, so it gets a copy and der still points to the
  // start for the free.
  const unsigned char* p = der;
  EVP_PKEY* pkey = d2i_PUBKEY(nullptr, &p, len);
  CRYPTO_free(der);
  return pkey;
}

// A key that cannot be decoded still returns true once its line is written, so the sections after
// it get printed. The comma expression prints the queued errors and then yields true.
bool public_key_lines(BIO* bp, X509_PUBKEY* key, bool request) {
  EVP_PKEY* pkey = public_only(key);
  if (pkey == nullptr) {
    // The reasons follow the line, and leave the queue with them.
    return BIO_printf(bp, "%12sUnable to load Public Key\n", "") > 0 &&
           (ERR_print_errors(bp), true);
  }
  // Requests and certificates differ in a trailing space after the EC heading; programs that
  // compare the text would notice a change.
  const bool ok = key_lines(bp, pkey, 12, 16, request ? "EC Public Key: " : "EC Public Key:");
  EVP_PKEY_free(pkey);
  return ok;
}

bool spki_key_lines(BIO* bp, X509_PUBKEY* key) {
  // The record text reports no reasons: those of a failed decode are dropped.
  ERR_set_mark();
  // The mark limits the cleanup to errors raised by this decode; those queued earlier stay.
  EVP_PKEY* pkey = public_only(key);
  ERR_pop_to_mark();
  if (pkey == nullptr) return BIO_puts(bp, "  Unable to load public key\n") > 0;
  const bool ok = key_lines(bp, pkey, 2, 2, "EC Public Key:");
  EVP_PKEY_free(pkey);
  return ok;
}

// Each value through its extension method; values no method reads are written raw.
bool extension_list(BIO* bp, const char* title, PTR_STACK* exts, int indent) {
  return X509V3_extensions_print(bp, title, exts, 0, indent) == 1;
}

// The flags choose the layout. With the multiline separator the name starts on a new line at
// indent 12; with exactly XN_FLAG_COMPAT it follows the label and 16 is passed as the indent;
// otherwise it follows the label with indent 0.
bool name_line(BIO* bp, const char* label, X509_NAME* name, unsigned long nmflags) {
  char mlch = ' ';
  int nmindent = 0;
  if ((nmflags & XN_FLAG_SEP_MASK) == XN_FLAG_SEP_MULTILINE) {
    mlch = '\n';
    nmindent = 12;
  }
  if (nmflags == XN_FLAG_COMPAT) nmindent = 16;
  // For the name printer only a negative result is a failure, so 0 is accepted.
  return BIO_printf(bp, "        %s:%c", label, mlch) > 0 &&
         X509_NAME_print_ex(bp, name, nmindent, nmflags) >= 0 && BIO_write(bp, "\n", 1) == 1;
}

// key must not be null: its algorithm is read here, before public_key_lines could deal with a
// missing key.
bool public_key_block(BIO* bp, X509_PUBKEY* key, bool request) {
  return BIO_puts(bp, "        Subject Public Key Info:\n") > 0 &&
         BIO_printf(bp, "%12sPublic Key Algorithm: ", "") > 0 &&
         i2a_ASN1_OBJECT(bp, key->algor->algorithm) > 0 && BIO_puts(bp, "\n") > 0 &&
         public_key_lines(bp, key, request);
}

}  // namespace ov::x509print

namespace {

// Serials of up to four bytes are written as a number on the label's line, longer ones as bytes on
// the next line. Bytes 01 02 print as " 258 (0x102)".
bool print_serial(BIO* bp, const ASN1_INTEGER* bs) {
  // 22 is the length of the literal, 8 spaces and 14 characters, and must change with it.
  if (BIO_write(bp, "        Serial Number:", 22) != 22) return false;
  if (bs->length < 5) {
    long l = ASN1_INTEGER_get(bs);
    const char* neg = "";
    // The sign is split off so that it can stand before both forms: -5 prints as "-5 (-0x5)".
    if (l < 0) {
      l = -l;
      neg = "-";
    }
    const auto u = static_cast<unsigned long>(l);
    return BIO_printf(bp, " %s%lu (%s0x%lx)\n", neg, u, neg, u) > 0;
  }
  // The bytes hold the magnitude only, so the type has to supply the sign.
  const char* neg = bs->type == V_ASN1_NEG_INTEGER ? " (Negative)" : "";
  if (BIO_printf(bp, "\n%12s%s", "", neg) <= 0) return false;
  for (int i = 0; i < bs->length; ++i) {
    // At least five bytes reach this loop, so the newline after the last one is sure to be
    // written.
    if (BIO_printf(bp, "%02x%c", bs->data[i], i + 1 == bs->length ? '\n' : ':') <= 0)
      return false;
  }
  return true;
}

bool print_objects(BIO* bp, PTR_STACK* objs, int indent, const char* heading,
                   const char* none) {
  // Null means that the list is absent and prints the none text. A list that exists but is empty
  // prints the heading and a blank row, which keeps the two apart.
  if (objs == nullptr) return BIO_printf(bp, "%*s%s\n", indent, "", none) > 0;
  if (BIO_printf(bp, "%*s%s:\n%*s", indent, "", heading, indent + 2, "") <= 0) return false;
  for (int i = 0; i < sk_num(objs); ++i) {
    char oidstr[80];
    // The final 0 allows a registered name instead of the dotted number. The text is cut to fit
    // the buffer if it is longer.
    OBJ_obj2txt(oidstr, sizeof oidstr, static_cast<ASN1_OBJECT*>(sk_value(objs, i)), 0);
    if ((i != 0 && BIO_puts(bp, ", ") <= 0) || BIO_puts(bp, oidstr) < 0) return false;
  }
  return BIO_write(bp, "\n", 1) == 1;
}

// Each set bit in cflag leaves out one section, so 0 prints them all. The order of the tests is
// the order of the text, and a failure leaves the sections before it in the output.
bool print_cert(BIO* bp, X509* x, unsigned long nmflags, unsigned long cflag) {
  X509_CINF* ci = x->cert_info;
  if (!(cflag & X509_FLAG_NO_HEADER) &&
      BIO_puts(bp, "Certificate:\n    Data:\n") <= 0)
    return false;
  if (!(cflag & X509_FLAG_NO_VERSION)) {
    // The version is stored from zero: a v3 certificate holds 2 and prints as "Version: 3 (0x2)".
    const long l = X509_get_version(x);
    if (BIO_printf(bp, "%8sVersion: %lu (0x%lx)\n", "", static_cast<unsigned long>(l + 1),
                   static_cast<unsigned long>(l)) <= 0)
      return false;
  }
  if (!(cflag & X509_FLAG_NO_SERIAL) && !print_serial(bp, ci->serialNumber)) return false;
  // A certificate names its signature algorithm twice. This is the copy inside the signed part;
  // the signature block further down prints the outer one from x->sig_alg.
  if (!(cflag & X509_FLAG_NO_SIGNAME) &&
      (BIO_printf(bp, "%8sSignature Algorithm: ", "") <= 0 ||
       i2a_ASN1_OBJECT(bp, ci->signature->algorithm) <= 0 || BIO_puts(bp, "\n") <= 0))
    return false;
  if (!(cflag & X509_FLAG_NO_ISSUER) &&
      !ov::x509print::name_line(bp, "Issuer", ci->issuer, nmflags))
    return false;
  if (!(cflag & X509_FLAG_NO_VALIDITY) &&
      (BIO_puts(bp, "        Validity\n            Not Before: ") <= 0 ||
       !ASN1_TIME_print(bp, ci->validity->notBefore) ||
       BIO_puts(bp, "\n            Not After : ") <= 0 ||
       !ASN1_TIME_print(bp, ci->validity->notAfter) || BIO_puts(bp, "\n") <= 0))
    return false;
  if (!(cflag & X509_FLAG_NO_SUBJECT) &&
      !ov::x509print::name_line(bp, "Subject", ci->subject, nmflags))
    return false;
  if (!(cflag & X509_FLAG_NO_PUBKEY) && !ov::x509print::public_key_block(bp, ci->key, false))
    return false;
  if (!(cflag & X509_FLAG_NO_EXTENSIONS) &&
      !ov::x509print::extension_list(bp, "X509v3 extensions", ci->extensions, 8))
    return false;
  if (!(cflag & X509_FLAG_NO_SIGDUMP) && X509_signature_print(bp, x->sig_alg, x->signature) <= 0)
    return false;
  if (!(cflag & X509_FLAG_NO_AUX) && !X509_CERT_AUX_print(bp, x->aux, 0)) return false;
  return true;
}

}  // namespace

// Shared by the certificate, request and CRL printers, which call it for their signature section.
extern "C" OV_API int X509_signature_print(BIO* bp, X509_ALGOR* sigalg, ASN1_STRING* sig) {
  if (BIO_puts(bp, "    Signature Algorithm: ") <= 0 ||
      i2a_ASN1_OBJECT(bp, sigalg->algorithm) <= 0)
    return 0;
  // A missing or empty signature leaves just the algorithm line, and the final newline still ends
  // it.
  const int n = sig != nullptr ? sig->length : 0;
  for (int i = 0; i < n; ++i) {
    // The 9 characters are a newline and 8 spaces, written before each row of 18 bytes. A 256-byte
    // signature takes 14 full rows (252 bytes) and one of 4.
    if ((i % 18 == 0 && BIO_write(bp, "\n        ", 9) != 9) ||
        BIO_printf(bp, "%02x%s", sig->data[i], i + 1 == n ? "" : ":") <= 0)
      return 0;
  }
  return BIO_write(bp, "\n", 1) == 1 ? 1 : 0;
}

namespace {

bool put_upper_hex(BIO* bp, const unsigned char* p, unsigned int n) {
  for (unsigned int i = 0; i < n; ++i) {
    if (BIO_printf(bp, "%02X", p[i]) <= 0) return false;
  }
  return true;
}

}  // namespace

// Prints the SHA-1 hashes of the subject name and public key, the values by which an OCSP request
// identifies an issuer, so they are useful for a CA certificate.
extern "C" OV_API int X509_ocspid_print(BIO* bp, X509* x) {
  if (x == nullptr || x->cert_info == nullptr) return 0;
  unsigned char md[EVP_MAX_MD_SIZE];
  unsigned int n = 0;
  // The || chain runs left to right, so the first digest is written out before the second
  // overwrites md and n. SHA-1 gives 20 bytes, hence 40 hex digits each.
  if (BIO_puts(bp, "        Subject OCSP hash: ") <= 0 ||
      !X509_NAME_digest(x->cert_info->subject, EVP_sha1(), md, &n) || !put_upper_hex(bp, md, n) ||
      BIO_puts(bp, "\n        Public key OCSP hash: ") <= 0 ||
      !X509_pubkey_digest(x, EVP_sha1(), md, &n) || !put_upper_hex(bp, md, n) ||
      BIO_puts(bp, "\n") <= 0)
    return 0;
  return 1;
}

extern "C" OV_API int X509_CERT_AUX_print(BIO* bp, X509_CERT_AUX* aux, int indent) {
  // Most certificates need no auxiliary block, so null is a success that prints nothing.
  if (aux == nullptr) return 1;
  if (!print_objects(bp, aux->trust, indent, "Trusted Uses", "No Trusted Uses.") ||
      !print_objects(bp, aux->reject, indent, "Rejected Uses", "No Rejected Uses."))
    return 0;
  // The alias is bounded by its length because its data need not be terminated.
  if (aux->alias != nullptr &&
      BIO_printf(bp, "%*sAlias: %.*s\n", indent, "", aux->alias->length,
                 reinterpret_cast<const char*>(aux->alias->data)) <= 0)
    return 0;
  if (aux->keyid != nullptr) {
    if (BIO_printf(bp, "%*sKey Id: ", indent, "") <= 0) return 0;
    for (int i = 0; i < aux->keyid->length; ++i) {
      // The colon goes before each byte but the first, so bytes ab cd print as "AB:CD".
      if (BIO_printf(bp, "%s%02X", i != 0 ? ":" : "", aux->keyid->data[i]) <= 0) return 0;
    }
    if (BIO_write(bp, "\n", 1) != 1) return 0;
  }
  return 1;
}

extern "C" OV_API int X509_print_ex(BIO* bp, X509* x, unsigned long nmflags,
                                    unsigned long cflag) {
  if (x == nullptr || x->cert_info == nullptr) return 0;
  return print_cert(bp, x, nmflags, cflag) ? 1 : 0;
}

// Zero flags leave out no section, as each one is dropped only by a set bit.
extern "C" OV_API int X509_print(BIO* bp, X509* x) { return X509_print_ex(bp, x, 0, 0); }

extern "C" OV_API int X509_print_ex_fp(FILE* fp, X509* x, unsigned long nmflags,
                                       unsigned long cflag) {
  return ov::print_on_fp(fp, [&](BIO* b) { return X509_print_ex(b, x, nmflags, cflag); });
}

extern "C" OV_API int X509_print_fp(FILE* fp, X509* x) { return X509_print_ex_fp(fp, x, 0, 0); }
