// crypto/x509/t_req.cpp: request text and public-key-and-challenge text.
// SPDX-License-Identifier: Apache-2.0
#include <cstdio>

#include <orvane/bio.h>
#include <orvane/objects.h>
#include <orvane/x509.h>

#include "crypto/internal/key_print.h"
#include "crypto/x509/x509_print_local.h"

namespace {

// Prints certificate requests and Netscape SPKI records as indented text. The public request
// printers all end in print_req, which writes the sections in a fixed order, going through the
// attributes one by one and then the requested extensions. Helpers return false at the first
// failed write, which the public functions turn into 0, leaving what was already written in the
// output.
bool print_attribute(BIO* bp, X509_ATTRIBUTE* a) {
  if (BIO_printf(bp, "%12s", "") <= 0) return false;
  // The count of characters written sets the padding below: a 17-character name gets 25 - 17 = 8
  // spaces, so the colons line up. Names of 25 characters or more get none.
  const int count = i2a_ASN1_OBJECT(bp, a->object);
  if (count <= 0) return false;
  // An attribute holds either one value directly or a set, of which the first value is shown.
  const ASN1_TYPE* t = a->single ? a->value.single
                                 : static_cast<ASN1_TYPE*>(sk_value(a->value.set, 0));
  for (int j = 25 - count; j > 0; --j) {
    if (BIO_write(bp, " ", 1) != 1) return false;
  }
  if (BIO_puts(bp, ":") <= 0) return false;
  const int type = t != nullptr ? t->type : -1;
  if (type == V_ASN1_PRINTABLESTRING || type == V_ASN1_T61STRING || type == V_ASN1_IA5STRING) {
    // The length, not a terminator, bounds the write, so zero bytes inside the value are written
    // too.
    const ASN1_STRING* bs = t->value.asn1_string;
    return (bs->length == 0 || BIO_write(bp, bs->data, bs->length) == bs->length) &&
           BIO_puts(bp, "\n") > 0;
  }
  return BIO_puts(bp, "unable to print attribute\n") > 0;
}

bool print_requested_extensions(BIO* bp, PTR_STACK* exts) {
  if (BIO_printf(bp, "%8sRequested Extensions:\n", "") <= 0) return false;
  for (int i = 0; i < sk_num(exts); ++i) {
    auto* ex = static_cast<X509_EXTENSION*>(sk_value(exts, i));
    // Extension values are written raw until the extension value printers are in.
    if (BIO_printf(bp, "%12s", "") <= 0 || i2a_ASN1_OBJECT(bp, ex->object) <= 0 ||
        BIO_printf(bp, ": %s\n", X509_EXTENSION_get_critical(ex) ? "critical" : "") <= 0 ||
        BIO_printf(bp, "%16s", "") <= 0 || !ASN1_STRING_print(bp, ex->value) ||
        BIO_puts(bp, "\n") <= 0)
      return false;
  }
  return true;
}

// A set bit in cflag drops its section. The attribute section has no such test here, so it is
// written whatever the flags.
bool print_req(BIO* bp, X509_REQ* x, unsigned long nmflags, unsigned long cflag) {
  X509_REQ_INFO* ri = x->req_info;
  if (!(cflag & X509_FLAG_NO_HEADER) &&
      BIO_puts(bp, "Certificate Request:\n    Data:\n") <= 0)
    return false;
  if (!(cflag & X509_FLAG_NO_VERSION)) {
    // The sign is kept in the type, while the data bytes hold only the magnitude.
    const char* neg = ri->version->type == V_ASN1_NEG_INTEGER ? "-" : "";
    unsigned long l = 0;
    // The bytes are big-endian: 01 02 gives (1 << 8) | 2 = 258. The stored value is printed as it
    // is, without the 1 that the certificate and CRL printers add.
    for (int i = 0; i < ri->version->length; ++i) l = (l << 8) | ri->version->data[i];
    if (BIO_printf(bp, "%8sVersion: %s%lu (%s0x%lx)\n", "", neg, l, neg, l) <= 0) return false;
  }
  if (!(cflag & X509_FLAG_NO_SUBJECT) &&
      !ov::x509print::name_line(bp, "Subject", ri->subject, nmflags))
    return false;
  if (!(cflag & X509_FLAG_NO_PUBKEY) && !ov::x509print::public_key_block(bp, ri->pubkey, true))
    return false;
  if (BIO_printf(bp, "%8sAttributes:\n", "") <= 0) return false;
  if (sk_num(ri->attributes) <= 0) {
    // a0:00 is the DER encoding of an empty [0] field, the form a request without attributes
    // takes.
    if (BIO_printf(bp, "%12sa0:00\n", "") <= 0) return false;
  } else {
    for (int i = 0; i < sk_num(ri->attributes); ++i) {
      if (!print_attribute(bp, static_cast<X509_ATTRIBUTE*>(sk_value(ri->attributes, i))))
        return false;
    }
  }
  if (!(cflag & X509_FLAG_NO_EXTENSIONS)) {
    PTR_STACK* exts = X509_REQ_get_extensions(x);
    if (exts != nullptr) {
      // The result is kept until the stack and its extensions, which belong to this function, are
      // freed; returning at once on failure would leak them.
      const bool ok = print_requested_extensions(bp, exts);
      sk_pop_free(exts, [](void* e) { X509_EXTENSION_free(static_cast<X509_EXTENSION*>(e)); });
      if (!ok) return false;
    }
  }
  return (cflag & X509_FLAG_NO_SIGDUMP) || X509_signature_print(bp, x->sig_alg, x->signature) == 1;
}

// An identifier missing from the object table has no long name to look up, so it gets a fixed
// text.
const char* long_name_or_unknown(const ASN1_OBJECT* o) {
  const int nid = OBJ_obj2nid(o);
  return nid == NID_undef ? "UNKNOWN" : OBJ_nid2ln(nid);
}

}  // namespace

extern "C" OV_API int X509_REQ_print_ex(BIO* bp, X509_REQ* x, unsigned long nmflags,
                                        unsigned long cflag) {
  if (x == nullptr || x->req_info == nullptr) return 0;
  return print_req(bp, x, nmflags, cflag) ? 1 : 0;
}

extern "C" OV_API int X509_REQ_print(BIO* bp, X509_REQ* x) {
  return X509_REQ_print_ex(bp, x, XN_FLAG_COMPAT, X509_FLAG_COMPAT);
}

extern "C" OV_API int X509_REQ_print_fp(FILE* fp, X509_REQ* x) {
  return ov::print_on_fp(fp, [&](BIO* b) { return X509_REQ_print(b, x); });
}

extern "C" OV_API int NETSCAPE_SPKI_print(BIO* out, NETSCAPE_SPKI* spki) {
  if (spki == nullptr || spki->spkac == nullptr) return 0;
  // The challenge is printed with its length as the precision because its data need not be
  // terminated. A null challenge prints as an empty one.
  const ASN1_IA5STRING* chal = spki->spkac->challenge;
  if (BIO_puts(out, "Netscape SPKI:\n") <= 0 ||
      BIO_printf(out, "  Public Key Algorithm: %s\n",
                 long_name_or_unknown(spki->spkac->pubkey->algor->algorithm)) <= 0 ||
      !ov::x509print::spki_key_lines(out, spki->spkac->pubkey) ||
      BIO_printf(out, "  Challenge String: %.*s\n", chal != nullptr ? chal->length : 0,
                 chal != nullptr ? reinterpret_cast<const char*>(chal->data) : "") <= 0 ||
      BIO_printf(out, "  Signature Algorithm: %s",
                 long_name_or_unknown(spki->sig_algor->algorithm)) <= 0)
    return 0;
  const int n = spki->signature != nullptr ? spki->signature->length : 0;
  // Rows hold 18 bytes, and each row starts with its own line break, the first of which also ends
  // the algorithm line. 20 bytes give rows of 18 and 2, with no colon after the last byte.
  for (int i = 0; i < n; ++i) {
    if ((i % 18 == 0 && BIO_puts(out, "\n      ") <= 0) ||
        BIO_printf(out, "%02x%s", spki->signature->data[i], i + 1 == n ? "" : ":") <= 0)
      return 0;
  }
  return BIO_puts(out, "\n") > 0 ? 1 : 0;
}
