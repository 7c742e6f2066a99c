// crypto/x509v3/v3_prn.cpp: extension values as text: name/value lists, one extension through
// its method (with the fallbacks for values no method reads), and whole extension lists.
// SPDX-License-Identifier: Apache-2.0
#include <orvane/asn1.h>
#include <orvane/bio.h>
#include <orvane/crypto.h>
#include <orvane/err.h>
#include <orvane/x509v3.h>

#include "crypto/internal/mem.h"
#include "crypto/x509v3/x509v3_local.h"

extern "C" OV_API void X509V3_EXT_val_prn(BIO* out, PTR_STACK* val, int indent, int ml) {
  if (out == nullptr || val == nullptr) return;
  if (!ml || sk_num(val) == 0) {
    BIO_printf(out, "%*s", indent, "");
    if (sk_num(val) == 0) BIO_puts(out, "<EMPTY>\n");
  }
  for (int i = 0; i < sk_num(val); ++i) {
    auto* nval = static_cast<CONF_ENTRY*>(sk_value(val, i));
    if (ml) {
      BIO_printf(out, "%*s", indent, "");
    } else if (i > 0) {
      BIO_puts(out, ", ");
    }
    if (nval->name == nullptr) {
      BIO_puts(out, nval->value != nullptr ? nval->value : "");
    } else if (nval->value == nullptr) {
      BIO_puts(out, nval->name);
    } else {
      BIO_printf(out, "%s:%s", nval->name, nval->value);
    }
    if (ml) BIO_puts(out, "\n");
  }
}

namespace {

void free_pairs(void* p) { X509V3_conf_free(static_cast<CONF_ENTRY*>(p)); }

// A value without a method (supported false) or that did not decode.
int unknown_ext_print(BIO* out, X509_EXTENSION* ext, unsigned long flag, int indent,
                      bool supported) {
  switch (flag & X509V3_EXT_UNKNOWN_MASK) {
    case X509V3_EXT_DEFAULT: return 0;
    case X509V3_EXT_ERROR_UNKNOWN:
      BIO_printf(out, "%*s%s", indent, "", supported ? "<Parse Error>" : "<Not Supported>");
      return 1;
    case X509V3_EXT_PARSE_UNKNOWN:
      return ASN1_parse_dump(out, ext->value->data, ext->value->length, indent, -1);
    case X509V3_EXT_DUMP_UNKNOWN:
      return BIO_dump_indent(out, reinterpret_cast<const char*>(ext->value->data),
                             ext->value->length, indent);
    default: return 1;
  }
}

}  // namespace

extern "C" OV_API int X509V3_EXT_print(BIO* out, X509_EXTENSION* ext, unsigned long flag,
                                       int indent) {
  if (out == nullptr || ext == nullptr || ext->value == nullptr) return 0;
  const X509V3_EXT_METHOD* method = X509V3_EXT_get(ext);
  if (method == nullptr) return unknown_ext_print(out, ext, flag, indent, false);
  // The caller asked for text: a value that does not decode is shown as such, and the
  // decoder's complaint does not stay on the queue.
  ERR_set_mark();
  void* ext_str = ov::x509v3::decode_value(method, ext);
  ERR_pop_to_mark();
  if (ext_str == nullptr) return unknown_ext_print(out, ext, flag, indent, true);
  int ok = 1;
  if (method->i2s != nullptr) {
    ov::OwnedMem<char> value(method->i2s(method, ext_str));
    if (value) BIO_printf(out, "%*s%s", indent, "", value.get());
    else ok = 0;
  } else if (method->i2v != nullptr) {
    // Start from an empty list, so that a value with nothing to list shows as <EMPTY>.
    PTR_STACK* nval = method->i2v(method, ext_str, sk_new_null());
    if (nval != nullptr) X509V3_EXT_val_prn(out, nval, indent, method->ext_flags & X509V3_EXT_MULTILINE);
    else ok = 0;
    sk_pop_free(nval, free_pairs);
  } else if (method->i2r != nullptr) {
    ok = method->i2r(method, ext_str, out, indent) ? 1 : 0;
  } else {
    ok = 0;
  }
  ov::x509v3::free_value(method, ext_str);
  return ok;
}

extern "C" OV_API int X509V3_extensions_print(BIO* bp, const char* title, PTR_STACK* exts,
                                              unsigned long flag, int indent) {
  if (sk_num(exts) <= 0) return 1;
  if (title != nullptr) {
    if (BIO_printf(bp, "%*s%s:\n", indent, "", title) <= 0) return 0;
    indent += 4;
  }
  for (int i = 0; i < sk_num(exts); ++i) {
    auto* ex = static_cast<X509_EXTENSION*>(sk_value(exts, i));
    if (indent && BIO_printf(bp, "%*s", indent, "") <= 0) return 0;
    i2a_ASN1_OBJECT(bp, X509_EXTENSION_get_object(ex));
    if (BIO_printf(bp, ": %s\n", X509_EXTENSION_get_critical(ex) ? "critical" : "") <= 0) return 0;
    if (!X509V3_EXT_print(bp, ex, flag, indent + 4)) {
      // No text form: the raw value, non-printing bytes shown as "."
      BIO_printf(bp, "%*s", indent + 4, "");
      ASN1_STRING_print(bp, ex->value);
    }
    if (BIO_write(bp, "\n", 1) <= 0) return 0;
  }
  return 1;
}

extern "C" OV_API int X509V3_EXT_print_fp(FILE* fp, X509_EXTENSION* ext, int flag, int indent) {
  ov::Owned<BIO, BIO_free> b(fp != nullptr ? BIO_new_fp(fp, BIO_NOCLOSE) : nullptr);
  if (!b) return 0;
  return X509V3_EXT_print(b.get(), ext, static_cast<unsigned long>(flag), indent);
}
