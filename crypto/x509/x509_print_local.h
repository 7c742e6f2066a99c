// crypto/x509/x509_print_local.h: the blocks of the certificate and request text that belong
// to other parts of the library: the key lines and the extension list (printed by the
// extension code).
#pragma once

#include <orvane/x509.h>

namespace ov::x509print {

// The key lines under "Subject Public Key Info" after the algorithm line ("RSA Public Key:
// (N bit)" and RSA_print at indent 16, and so on; a request's EC heading ends in a space).
// A key that cannot be decoded prints "Unable to load Public Key" and the queued errors.
// false when a write fails.
bool public_key_lines(BIO* bp, X509_PUBKEY* key, bool request);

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
bool public_key_block(BIO* bp, X509_PUBKEY* key, bool request);

}  // namespace ov::x509print
