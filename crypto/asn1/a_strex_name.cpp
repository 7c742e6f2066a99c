// crypto/asn1/a_strex_name.cpp: the extended name printer: separators by style, field names
// (short, long, dotted or none, optionally aligned), and every value through the escaped string
// printer.
// SPDX-License-Identifier: Apache-2.0
#include <cstdio>
#include <cstring>

#include <orvane/bio.h>
#include <orvane/objects.h>
#include <orvane/x509.h>

#include "crypto/asn1/asn1_local.h"

namespace {

// Where characters go: a BIO or a stream.
struct Out {
  // When bio is set it is the sink and fp is ignored; otherwise characters go to fp.
  BIO* bio;
  FILE* fp;

  // Writes len bytes and treats a short write as failure. A len of zero or less writes nothing and
  // succeeds, so an empty field name needs no special case.
  bool put(const char* data, int len) const {
    if (len <= 0) return true;
    if (bio != nullptr) return BIO_write(bio, data, len) == len;
    return std::fwrite(data, 1, static_cast<size_t>(len), fp) == static_cast<size_t>(len);
  }
  bool spaces(int n) const {
    // Sixteen blanks, written in chunks: n = 35 gives writes of 16, 16 and 3.
    static constexpr char kBlank[] = "                ";
    for (; n > 0; n -= 16) {
      if (!put(kBlank, n < 16 ? n : 16)) return false;
    }
    return true;
  }
  int value(const ASN1_STRING* v, unsigned long flags) const {
    return bio != nullptr ? ASN1_STRING_print_ex(bio, v, flags)
                          : ASN1_STRING_print_ex_fp(fp, v, flags);
  }
};

// Returns the number of characters written, indentation and separators included, or -1. A failure
// midway leaves what was already written in the sink.
int print_name(const Out& out, X509_NAME* n, int indent, unsigned long flags) {
  if (n == nullptr) return -1;
  if (indent < 0) indent = 0;
  // The first line is indented whatever the style, so this must come before the switch, where the
  // one-line styles set indent to 0.
  if (!out.spaces(indent)) return -1;
  int outlen = indent;
  const char* sep_dn;
  const char* sep_mv = " + ";
  int sep_dn_len = 2;
  int sep_mv_len = 3;
  switch (flags & NAME_SEP_MASK) {
    case NAME_SEP_MULTILINE:
      sep_dn = "\n";
      sep_dn_len = 1;
      break;
    case NAME_SEP_COMMA_PLUS:
      sep_dn = ",";
      sep_dn_len = 1;
      sep_mv = "+";
      sep_mv_len = 1;
      indent = 0;
      break;
    case NAME_SEP_CPLUS_SPC:
      sep_dn = ", ";
      indent = 0;
      break;
    case NAME_SEP_SPLUS_SPC:
      sep_dn = "; ";
      indent = 0;
      break;
    // sep_dn has no value for a missing or unknown separator style, so such flags are refused.
    default:
      return -1;
  }
  const bool spc_eq = (flags & NAME_SPC_EQ) != 0;
  const char* eq = spc_eq ? " = " : "=";
  const int eq_len = spc_eq ? 3 : 1;
  const unsigned long fn_opt = flags & NAME_FN_MASK;
  const bool dump_unknown = (flags & NAME_DUMP_UNKNOWN_FIELDS) != 0;
  const bool align = (flags & NAME_FN_ALIGN) != 0;

  const int count = X509_NAME_entry_count(n);
  int prev_set = -1;
  for (int i = 0; i < count; ++i) {
    X509_NAME_ENTRY* ent =
        X509_NAME_get_entry(n, (flags & NAME_DN_REV) ? count - 1 - i : i);
    if (prev_set != -1) {
      // Neighbours with the same set number form one multi-valued RDN and are joined by sep_mv; a
      // change of number starts a new RDN. The -1 marks the first entry, which gets no separator.
      if (prev_set == ent->set) {
        if (!out.put(sep_mv, sep_mv_len)) return -1;
        outlen += sep_mv_len;
      } else {
        if (!out.put(sep_dn, sep_dn_len) || !out.spaces(indent)) return -1;
        outlen += sep_dn_len + indent;
      }
    }
    prev_set = ent->set;
    const ASN1_OBJECT* fn = ent->object;
    const int fn_nid = OBJ_obj2nid(fn);
    if (fn_opt != NAME_FN_NONE) {
      char objtmp[80];
      const char* objbuf;
      int fld_len = 0;
      // An object without a NID has no name to look up, so its dotted form is printed whatever
      // naming style was asked for.
      if (fn_opt == NAME_FN_OID || fn_nid == NID_undef) {
        OBJ_obj2txt(objtmp, sizeof objtmp, fn, 1);
        objbuf = objtmp;
        fld_len = 0;  // no alignment for dotted identifiers
      } else if (fn_opt == NAME_FN_SN) {
        objbuf = OBJ_nid2sn(fn_nid);
        fld_len = 10;
      } else {
        objbuf = OBJ_nid2ln(fn_nid);
        fld_len = 25;
      }
      if (objbuf == nullptr) objbuf = "";
      const auto objlen = static_cast<int>(std::strlen(objbuf));
      if (!out.put(objbuf, objlen)) return -1;
      // Pads a name to its column: "CN" has 2 characters, so as a short name it gets 8 blanks to
      // reach 10. A longer name is printed whole.
      if (align && objlen < fld_len) {
        if (!out.spaces(fld_len - objlen)) return -1;
        outlen += fld_len - objlen;
      }
      if (!out.put(eq, eq_len)) return -1;
      outlen += objlen + eq_len;
    }
    // Values of attributes this system does not know are dumped when asked, since their
    // type says nothing about how to show them.
    const unsigned long orflags = (fn_nid == NID_undef && dump_unknown) ? PRINT_DUMP_ALL : 0;
    // The dump bits are added to the caller's flags, so the other string options still reach the
    // printer.
    const int len = out.value(ent->value, flags | orflags);
    if (len < 0) return -1;
    outlen += len;
  }
  return outlen;
}

}  // namespace

extern "C" OV_API int X509_NAME_print_ex(BIO* out, X509_NAME* nm, int indent,
                                         unsigned long flags) {
  // This value selects a different printer, whose return value is passed on as it is.
  if (flags == XN_FLAG_COMPAT) return X509_NAME_print(out, nm, indent);
  return print_name(Out{out, nullptr}, nm, indent, flags);
}

extern "C" OV_API int X509_NAME_print_ex_fp(FILE* fp, X509_NAME* nm, int indent,
                                            unsigned long flags) {
  if (fp == nullptr) return -1;
  if (flags == XN_FLAG_COMPAT) {
    // X509_NAME_print needs a BIO, so the stream is wrapped for this one call; BIO_NOCLOSE leaves
    // fp open when the BIO is freed.
    BIO* btmp = BIO_new_fp(fp, BIO_NOCLOSE);
    if (btmp == nullptr) return -1;
    const int ret = X509_NAME_print(btmp, nm, indent);
    BIO_free(btmp);
    return ret;
  }
  return print_name(Out{nullptr, fp}, nm, indent, flags);
}
