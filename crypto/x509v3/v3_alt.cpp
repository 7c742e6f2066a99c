// crypto/x509v3/v3_alt.cpp: general names as text and from text (email, URI, DNS, RID, IP,
// dirName, otherName), and the subjectAltName / issuerAltName methods with their "email:copy",
// "email:move" and "issuer:copy" forms.
// SPDX-License-Identifier: Apache-2.0
#include <orvane/asn1.h>
#include <orvane/bio.h>
#include <orvane/crypto.h>
#include <orvane/objects.h>
#include <orvane/x509v3.h>

#include <cstdio>
#include <cstring>

#include "crypto/internal/err_put.h"
#include "crypto/internal/mem.h"
#include "crypto/x509v3/x509v3_local.h"

namespace ov::x509v3 {
namespace {

// Converts general names between structures and text, and builds the alternative-name extensions
// on top of that. Output goes through i2v_GENERAL_NAME for pair lists or GENERAL_NAME_print for a
// BIO. Input goes from a configuration entry to v2i_GENERAL_NAME_ex, which maps its name to a
// type, and on to a2i_GENERAL_NAME, which fills the union member of that type. v2i_alt handles the
// copying forms, which need a certificate or request in the context, and gives other entries to
// the same parser. A pushed name belongs to its list; before that, the code holding it must free
// it.
void free_gen(void* p) { GENERAL_NAME_free(static_cast<GENERAL_NAME*>(p)); }

// The list is passed by address because adding the first pair may create it. False covers both a
// failed escape and a failed addition.
bool add_escaped(const char* name, const ASN1_STRING* s, PTR_STACK** list) {
  ov::OwnedMem<char> text(escaped_text(s));
  return text && X509V3_add_value(name, text.get(), list);
}

// "1.2.3.4" or eight colon-separated hex groups; "<invalid>" for other lengths.
void ip_text(const ASN1_OCTET_STRING* ip, char* buf, size_t size) {
  const unsigned char* p = ip->data;
  if (ip->length == 4) {
    std::snprintf(buf, size, "%d.%d.%d.%d", p[0], p[1], p[2], p[3]);
    return;
  }
  if (ip->length != 16) {
    std::snprintf(buf, size, "<invalid>");
    return;
  }
  size_t off = 0;
  for (int i = 0; i < 8 && off < size; ++i) {
    // Each pass joins two bytes, high byte first, without zero padding or "::" shortening: the
    // bytes 20 01 0D B8 start the text as "2001:DB8". snprintf returns the untruncated length, so
    // the loop tests off against size before size - off could wrap.
    off += std::snprintf(buf + off, size - off, i ? ":%X" : "%X", p[2 * i] << 8 | p[2 * i + 1]);
  }
}

}  // namespace
}  // namespace ov::x509v3

using namespace ov::x509v3;

// Appends one pair for gen and returns the list, which callers must use in place of ret. A null
// gen or a type outside the switch leaves ret as it was; a failed addition gives null.
extern "C" OV_API PTR_STACK* i2v_GENERAL_NAME(X509V3_EXT_METHOD* /*method*/, GENERAL_NAME* gen,
                                              PTR_STACK* ret) {
  if (gen == nullptr) return ret;
  char buf[256];
  bool ok = true;
  switch (gen->type) {
    case GEN_OTHERNAME: ok = X509V3_add_value("othername", "<unsupported>", &ret); break;
    case GEN_X400: ok = X509V3_add_value("X400Name", "<unsupported>", &ret); break;
    case GEN_EDIPARTY: ok = X509V3_add_value("EdiPartyName", "<unsupported>", &ret); break;
    case GEN_EMAIL: ok = add_escaped("email", gen->d.ia5, &ret); break;
    case GEN_DNS: ok = add_escaped("DNS", gen->d.ia5, &ret); break;
    case GEN_URI: ok = add_escaped("URI", gen->d.ia5, &ret); break;
    case GEN_DIRNAME:
      // The directory name is written into buf, so a long one is cut to what fits there.
      ok = X509_NAME_oneline(gen->d.dirn, buf, sizeof buf) != nullptr &&
           X509V3_add_value("DirName", buf, &ret);
      break;
    case GEN_IPADD:
      ip_text(gen->d.ip, buf, sizeof buf);
      ok = X509V3_add_value("IP Address", buf, &ret);
      break;
    case GEN_RID:
      i2t_ASN1_OBJECT(buf, sizeof buf, gen->d.rid);
      ok = X509V3_add_value("Registered ID", buf, &ret);
      break;
    default: break;
  }
  return ok ? ret : nullptr;
}

extern "C" OV_API PTR_STACK* i2v_GENERAL_NAMES(X509V3_EXT_METHOD* method, GENERAL_NAMES* gens,
                                               PTR_STACK* ret) {
  for (int i = 0; i < sk_GENERAL_NAME_num(gens); ++i) {
    // The list pointer is threaded through the calls, so a list created for the first name
    // receives the later ones too.
    ret = i2v_GENERAL_NAME(method, sk_GENERAL_NAME_value(gens, i), ret);
    if (ret == nullptr) return nullptr;
  }
  return ret;
}

// The result reflects the arguments and not the writes: 1 is returned even for a type that prints
// nothing.
extern "C" OV_API int GENERAL_NAME_print(BIO* out, GENERAL_NAME* gen) {
  if (out == nullptr || gen == nullptr) return 0;
  char buf[256];
  switch (gen->type) {
    case GEN_OTHERNAME: BIO_printf(out, "othername:<unsupported>"); break;
    case GEN_X400: BIO_printf(out, "X400Name:<unsupported>"); break;
    case GEN_EDIPARTY: BIO_printf(out, "EdiPartyName:<unsupported>"); break;
    case GEN_EMAIL:
      BIO_printf(out, "email:");
      // ASN.1 strings carry a length and may hold zero bytes or control characters, so they go
      // through print_escaped and not through a "%s" format.
      print_escaped(out, gen->d.ia5);
      break;
    case GEN_DNS:
      BIO_printf(out, "DNS:");
      print_escaped(out, gen->d.ia5);
      break;
    case GEN_URI:
      BIO_printf(out, "URI:");
      print_escaped(out, gen->d.ia5);
      break;
    case GEN_DIRNAME:
      BIO_printf(out, "DirName: ");
      X509_NAME_print_ex(out, gen->d.dirn, 0, XN_FLAG_ONELINE);
      break;
    case GEN_IPADD:
      ip_text(gen->d.ip, buf, sizeof buf);
      BIO_printf(out, "IP Address:%s", buf);
      break;
    case GEN_RID:
      BIO_printf(out, "Registered ID");
      i2a_ASN1_OBJECT(out, gen->d.rid);
      break;
    default: break;
  }
  return 1;
}

// ---- from text ----

namespace ov::x509v3 {
namespace {

bool do_othername(GENERAL_NAME* gen, const char* value, X509V3_CTX* ctx) {
  const char* semi = std::strchr(value, ';');
  if (semi == nullptr) return false;
  OTHERNAME* on = OTHERNAME_new();
  if (on == nullptr) return false;
  gen->d.otherName = on;  // released with gen on failure
  ASN1_OBJECT_free(on->type_id);
  // The value is generated before the type id is known, so type_id is cleared here; otherwise a
  // failure in between would leave a freed pointer to be freed again with gen.
  on->type_id = nullptr;
  ASN1_TYPE_free(on->value);
  on->value = ASN1_generate_v3(semi + 1, ctx);
  if (on->value == nullptr) return false;
  // The oid text ends at the semicolon, and object_from_text takes a terminated string, so that
  // part is copied out first.
  ov::OwnedMem<char> oid(dup_text(std::string_view(value, semi - value)));
  if (!oid) return false;
  on->type_id = object_from_text(oid.get());
  return on->type_id != nullptr;
}

// Here value is the name of a section whose entries become the directory name, so the context
// needs a configuration database.
bool do_dirname(GENERAL_NAME* gen, const char* value, X509V3_CTX* ctx) {
  PTR_STACK* sk = X509V3_get_section(ctx, value);
  if (sk == nullptr) {
    OV_ERR(X509V3, DO_DIRNAME, SECTION_NOT_FOUND);
    ERR_add_error_data(2, "section=", value);
    return false;
  }
  X509_NAME* nm = X509_NAME_new();
  // Attached before it is filled, so a half-built name is released together with gen. The section
  // is handed back on success and failure alike.
  gen->d.dirn = nm;
  const bool ok = nm != nullptr && X509V3_NAME_from_section(nm, sk, CHARFORM_ASCII);
  X509V3_section_free(ctx, sk);
  return ok;
}

// The stored length leaves out the terminator. Null means an allocation failure, which the caller
// reports.
ASN1_IA5STRING* ia5_of(const char* value) {
  ASN1_IA5STRING* s = ASN1_IA5STRING_new();
  if (s != nullptr && !ASN1_STRING_set(s, value, static_cast<int>(std::strlen(value)))) {
    ASN1_IA5STRING_free(s);
    return nullptr;
  }
  return s;
}

}  // namespace
}  // namespace ov::x509v3

// Fills out when it is given and allocates a name otherwise. On failure a name allocated here is
// freed with whatever a helper attached to it, while a caller's out stays the caller's to free,
// with its type already changed.
extern "C" OV_API GENERAL_NAME* a2i_GENERAL_NAME(GENERAL_NAME* out, const X509V3_EXT_METHOD* method,
                                                 X509V3_CTX* ctx, int gen_type, const char* value,
                                                 int is_nc) {
  if (value == nullptr) {
    OV_ERR(X509V3, A2I_GENERAL_NAME, MISSING_VALUE);
    return nullptr;
  }
  GENERAL_NAME* gen = out != nullptr ? out : GENERAL_NAME_new();
  if (gen == nullptr) {
    OV_ERR_R(X509V3, A2I_GENERAL_NAME, ERR_R_MALLOC_FAILURE);
    return nullptr;
  }
  gen->type = gen_type;
  bool ok = false;
  switch (gen_type) {
    case GEN_EMAIL:
    case GEN_DNS:
    case GEN_URI:
      gen->d.ia5 = ia5_of(value);
      ok = gen->d.ia5 != nullptr;
      if (!ok) OV_ERR_R(X509V3, A2I_GENERAL_NAME, ERR_R_MALLOC_FAILURE);
      break;
    case GEN_RID:
      gen->d.rid = object_from_text(value);
      ok = gen->d.rid != nullptr;
      if (!ok) {
        OV_ERR(X509V3, A2I_GENERAL_NAME, BAD_OBJECT);
        ERR_add_error_data(2, "value=", value);
      }
      break;
    case GEN_IPADD:
      gen->d.ip = is_nc ? a2i_IPADDRESS_NC(value) : a2i_IPADDRESS(value);
      ok = gen->d.ip != nullptr;
      if (!ok) {
        OV_ERR(X509V3, A2I_GENERAL_NAME, BAD_IP_ADDRESS);
        ERR_add_error_data(2, "value=", value);
      }
      break;
    case GEN_DIRNAME:
      ok = do_dirname(gen, value, ctx);
      if (!ok) OV_ERR(X509V3, A2I_GENERAL_NAME, DIRNAME_ERROR);
      break;
    case GEN_OTHERNAME:
      ok = do_othername(gen, value, ctx);
      if (!ok) OV_ERR(X509V3, A2I_GENERAL_NAME, OTHERNAME_ERROR);
      break;
    default:
      OV_ERR(X509V3, A2I_GENERAL_NAME, UNSUPPORTED_TYPE);
      break;
  }
  if (ok) return gen;
  if (out == nullptr) GENERAL_NAME_free(gen);
  return nullptr;
}

// Finds the type for the entry's name in kForms and leaves the value to a2i_GENERAL_NAME. The
// ownership rules for out are the same as there, and is_nc matters for IP entries alone.
extern "C" OV_API GENERAL_NAME* v2i_GENERAL_NAME_ex(GENERAL_NAME* out,
                                                    const X509V3_EXT_METHOD* method,
                                                    X509V3_CTX* ctx, CONF_ENTRY* cnf, int is_nc) {
  struct Form {
    const char* name;
    int type;
  };
  static constexpr Form kForms[] = {{"email", GEN_EMAIL},   {"URI", GEN_URI},
                                    {"DNS", GEN_DNS},       {"RID", GEN_RID},
                                    {"IP", GEN_IPADD},      {"dirName", GEN_DIRNAME},
                                    {"otherName", GEN_OTHERNAME}};
  if (cnf == nullptr || cnf->name == nullptr) {
    OV_ERR(X509V3, V2I_GENERAL_NAME_EX, INVALID_NULL_ARGUMENT);
    return nullptr;
  }
  for (const Form& f : kForms) {
    if (name_cmp(cnf->name, f.name) == 0) {
      if (cnf->value == nullptr) {
        OV_ERR(X509V3, V2I_GENERAL_NAME_EX, MISSING_VALUE);
        return nullptr;
      }
      return a2i_GENERAL_NAME(out, method, ctx, f.type, cnf->value, is_nc);
    }
  }
  OV_ERR(X509V3, V2I_GENERAL_NAME_EX, UNSUPPORTED_OPTION);
  ERR_add_error_data(2, "name=", cnf->name);
  return nullptr;
}

extern "C" OV_API GENERAL_NAME* v2i_GENERAL_NAME(const X509V3_EXT_METHOD* method, X509V3_CTX* ctx,
                                                 CONF_ENTRY* cnf) {
  return v2i_GENERAL_NAME_ex(nullptr, method, ctx, cnf, 0);
}

// Builds the list all or nothing: one bad entry frees the names made so far and returns null.
extern "C" OV_API GENERAL_NAMES* v2i_GENERAL_NAMES(const X509V3_EXT_METHOD* method,
                                                   X509V3_CTX* ctx, PTR_STACK* nval) {
  GENERAL_NAMES* gens = sk_GENERAL_NAME_new_null();
  if (gens == nullptr) {
    OV_ERR_R(X509V3, V2I_GENERAL_NAMES, ERR_R_MALLOC_FAILURE);
    return nullptr;
  }
  for (int i = 0; i < sk_CONF_ENTRY_num(nval); ++i) {
    GENERAL_NAME* gen = v2i_GENERAL_NAME(method, ctx, sk_CONF_ENTRY_value(nval, i));
    if (gen == nullptr || !sk_GENERAL_NAME_push(gens, gen)) {
      // A null gen has already had its error raised by the parser, so just the failed push is
      // reported here.
      if (gen != nullptr) OV_ERR_R(X509V3, V2I_GENERAL_NAMES, ERR_R_MALLOC_FAILURE);
      GENERAL_NAME_free(gen);
      sk_pop_free(gens, free_gen);
      return nullptr;
    }
  }
  return gens;
}

// Name entries from a section: the field name may carry a "1." style prefix (dropped) so one
// field can repeat, and a leading "+" joins the entry to the previous one's RDN.
extern "C" OV_API int X509V3_NAME_from_section(X509_NAME* nm, PTR_STACK* dn_sk,
                                               unsigned long chtype) {
  if (nm == nullptr) return 0;
  for (int i = 0; i < sk_CONF_ENTRY_num(dn_sk); ++i) {
    CONF_ENTRY* v = sk_CONF_ENTRY_value(dn_sk, i);
    const char* type = v->name;
    if (type == nullptr || v->value == nullptr) return 0;
    // Cuts the name after the first ':', ',' or '.' if something follows: "1.OU" becomes "OU", and
    // "2.+CN" becomes "+CN", which the test below reads as a joined entry. A trailing separator
    // leaves the name whole.
    for (const char* p = type; *p != '\0'; ++p) {
      if (*p == ':' || *p == ',' || *p == '.') {
        if (p[1] != '\0') type = p + 1;
        break;
      }
    }
    int mval = 0;
    if (*type == '+') {
      // A set value of -1 puts the entry in the RDN of the previous entry; 0 starts a new RDN.
      mval = -1;
      ++type;
    }
    // The first -1 has the length taken from the terminated text, the second appends at the end of
    // the name. Entries added before a failure stay in nm.
    if (!X509_NAME_add_entry_by_txt(nm, type, static_cast<int>(chtype),
                                    reinterpret_cast<const unsigned char*>(v->value), -1, -1,
                                    mval)) {
      return 0;
    }
  }
  return 1;
}

// ---- the alternative-name methods ----

namespace ov::x509v3 {
namespace {

// The null tests come first so that the comparisons have text to work on. The value must match
// exactly: "email:Copy" is not a copying form and is parsed as an ordinary email name.
bool is_pair(const CONF_ENTRY* cnf, const char* name, const char* value) {
  return cnf->name != nullptr && name_cmp(cnf->name, name) == 0 && cnf->value != nullptr &&
         std::strcmp(cnf->value, value) == 0;
}

// The emailAddress entries of the subject as email names; move also takes them out of it.
bool copy_email(X509V3_CTX* ctx, GENERAL_NAMES* gens, bool move) {
  // Test mode may have no subject, so the entry is accepted and adds nothing.
  if (ctx != nullptr && ctx->flags == CTX_TEST) return true;
  if (ctx == nullptr || (ctx->subject_cert == nullptr && ctx->subject_req == nullptr)) {
    OV_ERR(X509V3, COPY_EMAIL, NO_SUBJECT_DETAILS);
    return false;
  }
  // The certificate takes precedence when the context has both a certificate and a request.
  X509_NAME* nm = ctx->subject_cert != nullptr ? X509_get_subject_name(ctx->subject_cert)
                                               : X509_REQ_get_subject_name(ctx->subject_req);
  int i = -1;
  while ((i = X509_NAME_get_index_by_NID(nm, NID_pkcs9_emailAddress, i)) >= 0) {
    X509_NAME_ENTRY* ne = X509_NAME_get_entry(nm, i);
    // Duplicated before the deletion below, because the entry's data is freed along with the
    // entry.
    ASN1_STRING* email = ASN1_STRING_dup(X509_NAME_ENTRY_get_data(ne));
    if (move) {
      X509_NAME_ENTRY_free(X509_NAME_delete_entry(nm, i));
      // The search resumes after i, and deleting shifts later entries down by one. With addresses
      // at 1 and 2, removing the first moves the second to 1, and a search from 0 finds it;
      // without the step back it would be passed over.
      --i;
    }
    GENERAL_NAME* gen = email != nullptr ? GENERAL_NAME_new() : nullptr;
    if (gen == nullptr) {
      ASN1_STRING_free(email);
      OV_ERR_R(X509V3, COPY_EMAIL, ERR_R_MALLOC_FAILURE);
      return false;
    }
    // Email names are IA5String in a general name, so the copy is retagged whatever string type
    // the subject used; its bytes are not converted.
    email->type = V_ASN1_IA5STRING;
    gen->type = GEN_EMAIL;
    gen->d.ia5 = email;
    if (!sk_GENERAL_NAME_push(gens, gen)) {
      GENERAL_NAME_free(gen);
      OV_ERR_R(X509V3, COPY_EMAIL, ERR_R_MALLOC_FAILURE);
      return false;
    }
  }
  return true;
}

// The issuer certificate's subjectAltName names, appended.
bool copy_issuer(X509V3_CTX* ctx, GENERAL_NAMES* gens) {
  if (ctx != nullptr && ctx->flags == CTX_TEST) return true;
  if (ctx == nullptr || ctx->issuer_cert == nullptr) {
    OV_ERR(X509V3, COPY_ISSUER, NO_ISSUER_DETAILS);
    return false;
  }
  const int i = X509_get_ext_by_NID(ctx->issuer_cert, NID_subject_alt_name, -1);
  // An issuer without alternative names is no error; the entry just adds nothing.
  if (i < 0) return true;
  auto* ialt = static_cast<GENERAL_NAMES*>(X509V3_EXT_d2i(X509_get_ext(ctx->issuer_cert, i)));
  if (ialt == nullptr) {
    OV_ERR(X509V3, COPY_ISSUER, ISSUER_DECODE_ERROR);
    return false;
  }
  while (sk_GENERAL_NAME_num(ialt) > 0) {
    // Names are moved and not copied: each leaves ialt before it is pushed, so it never has two
    // owners. If the push fails, the name in hand and those still in ialt are freed separately.
    auto* gen = static_cast<GENERAL_NAME*>(sk_shift(ialt));
    if (!sk_GENERAL_NAME_push(gens, gen)) {
      GENERAL_NAME_free(gen);
      sk_pop_free(ialt, free_gen);
      OV_ERR_R(X509V3, COPY_ISSUER, ERR_R_MALLOC_FAILURE);
      return false;
    }
  }
  // The list is empty by now, so just the container is released.
  sk_free(ialt);
  return true;
}

// Handles the entries in order into one list and frees all of it at the first failure. The subject
// flag picks the copying forms allowed: "issuer:copy" in a subjectAltName goes to the ordinary
// parser, whose table has no issuer form.
void* v2i_alt(const X509V3_EXT_METHOD* method, X509V3_CTX* ctx, PTR_STACK* nval, bool subject) {
  GENERAL_NAMES* gens = sk_GENERAL_NAME_new_null();
  if (gens == nullptr) {
    OV_ERR_R(X509V3, V2I_GENERAL_NAMES, ERR_R_MALLOC_FAILURE);
    return nullptr;
  }
  for (int i = 0; i < sk_CONF_ENTRY_num(nval); ++i) {
    CONF_ENTRY* cnf = sk_CONF_ENTRY_value(nval, i);
    bool ok;
    if (subject && is_pair(cnf, "email", "copy")) {
      ok = copy_email(ctx, gens, false);
    } else if (subject && is_pair(cnf, "email", "move")) {
      ok = copy_email(ctx, gens, true);
    } else if (!subject && is_pair(cnf, "issuer", "copy")) {
      ok = copy_issuer(ctx, gens);
    } else {
      GENERAL_NAME* gen = v2i_GENERAL_NAME(method, ctx, cnf);
      ok = gen != nullptr && sk_GENERAL_NAME_push(gens, gen);
      if (!ok && gen != nullptr) {
        GENERAL_NAME_free(gen);
        OV_ERR_R(X509V3, V2I_GENERAL_NAMES, ERR_R_MALLOC_FAILURE);
      }
    }
    if (!ok) {
      sk_pop_free(gens, free_gen);
      return nullptr;
    }
  }
  return gens;
}

void* v2i_subject_alt(const X509V3_EXT_METHOD* m, X509V3_CTX* ctx, PTR_STACK* nval) {
  return v2i_alt(m, ctx, nval, true);
}
void* v2i_issuer_alt(const X509V3_EXT_METHOD* m, X509V3_CTX* ctx, PTR_STACK* nval) {
  return v2i_alt(m, ctx, nval, false);
}
// The cast is needed because i2v_GENERAL_NAMES takes a non-const method; it passes the method
// along without modifying it.
PTR_STACK* i2v_alt(const X509V3_EXT_METHOD* m, void* value, PTR_STACK* list) {
  return i2v_GENERAL_NAMES(const_cast<X509V3_EXT_METHOD*>(m), static_cast<GENERAL_NAMES*>(value),
                           list);
}

}  // namespace

// The two tables share the encoding and the display converter; they differ in nid and in the flag
// their text converters pass to v2i_alt.
constinit const X509V3_EXT_METHOD kSubjectAltName = {
    NID_subject_alt_name, 0, GENERAL_NAMES_it, nullptr, nullptr, nullptr, nullptr, nullptr,
    nullptr, i2v_alt, v2i_subject_alt, nullptr, nullptr, nullptr};
constinit const X509V3_EXT_METHOD kIssuerAltName = {
    NID_issuer_alt_name, 0, GENERAL_NAMES_it, nullptr, nullptr, nullptr, nullptr, nullptr,
    nullptr, i2v_alt, v2i_issuer_alt, nullptr, nullptr, nullptr};

}  // namespace ov::x509v3
