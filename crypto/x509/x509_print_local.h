// crypto/x509/x509_print_local.h: the blocks of the certificate and request text that belong
// to other parts of the library: the key lines (defaults in t_x509_cert.cpp stand in until the
// key printers land) and the extension list (printed by the extension code).
#pragma once

#include <orvane/x509.h>

namespace ov::x509print {

// The key lines under "Subject Public Key Info" after the algorithm line ("RSA Public Key:
// (N bit)" and RSA_print at indent 16, and so on). Needs the EVP_PKEY of the record; the
// default says the key cannot be loaded. false when a write fails.
bool public_key_lines(BIO* bp, X509_PUBKEY* key);

// The same lines of a public-key-and-challenge record, at indent 2 ("  RSA Public Key: (N
// bit)" and RSA_print at indent 2, ...).
bool spki_key_lines(BIO* bp, X509_PUBKEY* key);

// An extension list under a title at an indent, each value through its extension method
// (X509V3_extensions_print).
bool extension_list(BIO* bp, const char* title, PTR_STACK* exts, int indent);

// "        Label:", a space (a line break for the multi-line style) and the name under nmflags
// (indent 16 for flags 0, 12 for the multi-line style), then a line feed.
bool name_line(BIO* bp, const char* label, X509_NAME* name, unsigned long nmflags);

// "        Subject Public Key Info:", the algorithm line and the key lines.
bool public_key_block(BIO* bp, X509_PUBKEY* key);

}  // namespace ov::x509print
