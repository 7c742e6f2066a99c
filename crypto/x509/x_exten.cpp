// crypto/x509/x_exten.cpp: Extension (X509_EXTENSION) and a bare SEQUENCE OF Extension
// (X509_EXTENSIONS, the value of the extension-request attribute).
// SPDX-License-Identifier: Apache-2.0
#include <orvane/asn1t.h>
#include <orvane/x509.h>

// Describes one extension, whose value stays an unparsed octet string here, and a bare list of
// them. The list has no struct of its own: its value is the stack itself, so its two codec
// functions only cast between PTR_STACK and the generic ASN1_VALUE.
ASN1_SEQUENCE(X509_EXTENSION) = {
    ASN1_SIMPLE(X509_EXTENSION, object, ASN1_OBJECT),
    ASN1_OPT(X509_EXTENSION, critical, ASN1_BOOLEAN),
    ASN1_SIMPLE(X509_EXTENSION, value, ASN1_OCTET_STRING),
} ASN1_SEQUENCE_END(X509_EXTENSION)
ASN1_ITEM_EXPORT(X509_EXTENSION)
ASN1_IMPLEMENT_FUNCTIONS(X509_EXTENSION)

ASN1_ITEM_TEMPLATE(X509_EXTENSIONS) =
    ASN1_EX_TEMPLATE_TYPE(ASN1_TPL_SEQUENCE_OF, -1, Extension, X509_EXTENSION)
ASN1_ITEM_TEMPLATE_END(X509_EXTENSIONS)
ASN1_ITEM_EXPORT(X509_EXTENSIONS)

extern "C" OV_API PTR_STACK* d2i_X509_EXTENSIONS(PTR_STACK** a, const unsigned char** in,
                                                 long len) {
  return reinterpret_cast<PTR_STACK*>(
      ASN1_item_d2i(reinterpret_cast<ASN1_VALUE**>(a), in, len, X509_EXTENSIONS_it()));
}

// A null out gives the encoded length without writing, so a caller can size a buffer first.
extern "C" OV_API int i2d_X509_EXTENSIONS(PTR_STACK* a, unsigned char** out) {
  return ASN1_item_i2d(reinterpret_cast<ASN1_VALUE*>(a), out, X509_EXTENSIONS_it());
}

extern "C" OV_API X509_EXTENSION* X509_EXTENSION_dup(X509_EXTENSION* a) {
  return static_cast<X509_EXTENSION*>(ASN1_item_dup(X509_EXTENSION_it(), a));
}
