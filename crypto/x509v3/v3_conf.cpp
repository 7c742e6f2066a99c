// crypto/x509v3/v3_conf.cpp: extensions from configuration text ("critical,", "DER:" and
// "ASN1:" values, the value converters of each method, "@section" lists), whole sections added
// to certificates, CRLs and requests, and the configuration access of an extension context.
// SPDX-License-Identifier: Apache-2.0
#include <orvane/asn1.h>
#include <orvane/conf.h>
#include <orvane/crypto.h>
#include <orvane/objects.h>
#include <orvane/x509v3.h>

#include <cstring>

#include "crypto/internal/asn1_gen.h"
#include "crypto/internal/err_put.h"
#include "crypto/internal/mem.h"
#include "crypto/x509v3/x509v3_local.h"

namespace ov::x509v3 {
namespace {

// Builds extensions from configuration text and adds whole sections of them to certificates, CRLs
// and requests. A value first loses its "critical," prefix, then its "DER:" or "ASN1:" prefix;
// with one of the latter generic_extension wraps the bytes directly, otherwise method_extension
// runs the converter registered for the nid and encodes its result. Section lookups use the CONF
// passed in or else the database in the context, reached through a table of callbacks. Database
// and callbacks must match, and the context owns neither the database nor the certificates it
// points to.
bool is_space(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; }

const char* skip_space(const char* p) {
  while (*p != '\0' && is_space(*p)) ++p;
  return p;
}

// "critical," prefix: sets crit and advances the value past it and the spaces after it.
bool take_critical(const char** value) {
  // The comma has to follow the word directly: "critical ,CA:TRUE" does not match and is left
  // unchanged.
  if (std::strncmp(*value, "critical,", 9) != 0) return false;
  *value = skip_space(*value + 9);
  return true;
}

enum class Generic { kNone, kDer, kAsn1 };

// Runs after take_critical, so "critical,DER:0500" yields a critical extension with the bytes 05
// 00. With kNone the value is not advanced and goes to the method's converter.
Generic take_generic(const char** value) {
  if (std::strncmp(*value, "DER:", 4) == 0) {
    *value = skip_space(*value + 4);
    return Generic::kDer;
  }
  if (std::strncmp(*value, "ASN1:", 5) == 0) {
    *value = skip_space(*value + 5);
    return Generic::kAsn1;
  }
  return Generic::kNone;
}

// DER of an "ASN1:" generation text with the context's sections.
unsigned char* generated_der(const char* text, X509V3_CTX* ctx, long* len) {
  ov::Owned<ASN1_TYPE, ASN1_TYPE_free> typ(ASN1_generate_v3(text, ctx));
  if (!typ) return nullptr;
  unsigned char* der = nullptr;
  // With der null on entry the encoder allocates the buffer itself, and the caller has to free it.
  const int n = i2d_ASN1_TYPE(typ.get(), &der);
  if (n <= 0) return nullptr;
  *len = n;
  return der;
}

// Builds the extension without consulting a method: the bytes become its content as given, and
// nothing checks that they suit the extension named. This lets extensions without a registered
// method be set.
X509_EXTENSION* generic_extension(const char* name, const char* value, bool crit, Generic kind,
                                  X509V3_CTX* ctx) {
  ov::Owned<ASN1_OBJECT, ASN1_OBJECT_free> obj(object_from_text(name));
  if (!obj) {
    OV_ERR(X509V3, V3_GENERIC_EXTENSION, EXTENSION_NAME_ERROR);
    ERR_add_error_data(2, "name=", name);
    return nullptr;
  }
  long len = 0;
  unsigned char* der = kind == Generic::kDer ? string_to_hex(value, &len)
                                             : generated_der(value, ctx, &len);
  if (der == nullptr) {
    OV_ERR(X509V3, V3_GENERIC_EXTENSION, EXTENSION_VALUE_ERROR);
    ERR_add_error_data(2, "value=", value);
    return nullptr;
  }
  ov::Owned<ASN1_OCTET_STRING, ASN1_OCTET_STRING_free> oct(ASN1_OCTET_STRING_new());
  if (!oct) {
    // The octet string does not own der yet, so the bytes are freed by hand on this path; after
    // the assignment below they go with oct.
    CRYPTO_free(der);
    OV_ERR_R(X509V3, V3_GENERIC_EXTENSION, ERR_R_MALLOC_FAILURE);
    return nullptr;
  }
  oct->data = der;  // the octet string takes over the bytes
  oct->length = static_cast<int>(len);
  // obj and oct are released on return, so the extension works with its own copies of both.
  X509_EXTENSION* ext = X509_EXTENSION_create_by_OBJ(nullptr, obj.get(), crit ? 1 : 0, oct.get());
  if (ext == nullptr) OV_ERR_R(X509V3, V3_GENERIC_EXTENSION, ERR_R_MALLOC_FAILURE);
  return ext;
}

void free_pairs(void* p) { X509V3_conf_free(static_cast<CONF_ENTRY*>(p)); }

// The list form of a value: "@section" names a section (borrowed from the configuration),
// anything else is split with X509V3_parse_list (owned; *owned says which).
PTR_STACK* value_list(CONF* conf, X509V3_CTX* ctx, const char* value, bool* owned) {
  *owned = value[0] != '@';
  // For example "CA:TRUE,pathlen:0" is split into two entries, while "@alt" reads the section
  // "alt".
  if (*owned) return X509V3_parse_list(value);
  // A CONF passed by the caller takes precedence over the context's database.
  if (conf != nullptr) return NCONF_get_section(conf, value + 1);
  return X509V3_get_section(ctx, value + 1);
}

// Undoes value_list and needs the same conf and owned values: a parsed list is freed with its
// entries, a section from the context goes back through the context, and a section from conf stays
// with conf.
void release_list(X509V3_CTX* ctx, CONF* conf, PTR_STACK* list, bool owned) {
  if (owned) {
    sk_pop_free(list, free_pairs);
  } else if (conf == nullptr) {
    X509V3_section_free(ctx, list);
  }
}

// One extension of a known nid from its converter text.
X509_EXTENSION* method_extension(CONF* conf, X509V3_CTX* ctx, int nid, bool crit,
                                 const char* value) {
  if (nid == NID_undef) {
    OV_ERR(X509V3, DO_EXT_NCONF, UNKNOWN_EXTENSION_NAME);
    return nullptr;
  }
  const X509V3_EXT_METHOD* method = X509V3_EXT_get_nid(nid);
  if (method == nullptr) {
    OV_ERR(X509V3, DO_EXT_NCONF, UNKNOWN_EXTENSION);
    return nullptr;
  }
  // Stands in when the caller has no context, so the code below can read its fields. Being zeroed
  // it has no database, and section lookups through it fail with an error.
  X509V3_CTX empty{};
  if (ctx == nullptr) ctx = &empty;
  void* ext_struc = nullptr;
  // The converters are tried in a fixed order, and the first one present decides how the text is
  // read: as a list of pairs, as a plain string, or as raw text for r2i.
  if (method->v2i != nullptr) {
    bool owned = true;
    PTR_STACK* nval = value_list(conf, ctx, value, &owned);
    // Catches a list that could not be parsed, a section that was not found and one without
    // entries.
    if (sk_num(nval) <= 0) {
      release_list(ctx, conf, nval, owned);
      OV_ERR(X509V3, DO_EXT_NCONF, INVALID_EXTENSION_STRING);
      ERR_add_error_data(4, "name=", OBJ_nid2sn(nid), ",section=", value);
      return nullptr;
    }
    ext_struc = method->v2i(method, ctx, nval);
    // Released whether or not the conversion worked, so ext_struc must not keep pointers into the
    // pairs.
    release_list(ctx, conf, nval, owned);
  } else if (method->s2i != nullptr) {
    ext_struc = method->s2i(method, ctx, value);
  } else if (method->r2i != nullptr) {
    // An r2i converter receives the context and not conf, so its lookups need a database in the
    // context even when the caller passed a CONF.
    if (ctx->db == nullptr || ctx->db_meth == nullptr) {
      OV_ERR(X509V3, DO_EXT_NCONF, NO_CONFIG_DATABASE);
      return nullptr;
    }
    ext_struc = method->r2i(method, ctx, value);
  } else {
    OV_ERR(X509V3, DO_EXT_NCONF, EXTENSION_SETTING_NOT_SUPPORTED);
    ERR_add_error_data(2, "name=", OBJ_nid2sn(nid));
    return nullptr;
  }
  if (ext_struc == nullptr) return nullptr;
  X509_EXTENSION* ext = encode_value(method, nid, crit, ext_struc);
  // The structure is needed just for encoding and is freed even if that failed.
  free_value(method, ext_struc);
  return ext;
}

}  // namespace
}  // namespace ov::x509v3

using namespace ov::x509v3;

extern "C" OV_API X509_EXTENSION* X509V3_EXT_nconf(CONF* conf, X509V3_CTX* ctx, const char* name,
                                                   const char* value) {
  if (name == nullptr || value == nullptr) {
    OV_ERR(X509V3, X509V3_EXT_NCONF, INVALID_NULL_ARGUMENT);
    return nullptr;
  }
  const char* v = value;
  const bool crit = take_critical(&v);
  const Generic kind = take_generic(&v);
  X509_EXTENSION* ret = kind != Generic::kNone
                            ? generic_extension(name, v, crit, kind, ctx)
                            : method_extension(conf, ctx, OBJ_sn2nid(name), crit, v);
  if (ret == nullptr) {
    OV_ERR(X509V3, X509V3_EXT_NCONF, ERROR_IN_EXTENSION);
    // Reports the text as the caller wrote it, prefixes included, since v has moved past them.
    ERR_add_error_data(4, "name=", name, ", value=", value);
  }
  return ret;
}

// Takes the same steps as X509V3_EXT_nconf for a nid already known, but adds no closing error with
// name and value.
extern "C" OV_API X509_EXTENSION* X509V3_EXT_nconf_nid(CONF* conf, X509V3_CTX* ctx, int ext_nid,
                                                       const char* value) {
  if (value == nullptr) {
    OV_ERR(X509V3, X509V3_EXT_NCONF, INVALID_NULL_ARGUMENT);
    return nullptr;
  }
  const char* v = value;
  const bool crit = take_critical(&v);
  const Generic kind = take_generic(&v);
  if (kind != Generic::kNone) return generic_extension(OBJ_nid2sn(ext_nid), v, crit, kind, ctx);
  return method_extension(conf, ctx, ext_nid, crit, v);
}

// The older configuration-hash forms wrap the hash in a temporary CONF.
extern "C" OV_API X509_EXTENSION* X509V3_EXT_conf(LHASH* conf, X509V3_CTX* ctx, const char* name,
                                                  const char* value) {
  CONF ctmp;
  CONF_set_nconf(&ctmp, conf);
  // A null hash is passed on as a null CONF, which makes value_list turn to the context's
  // database. ctmp lasts for this call alone.
  return X509V3_EXT_nconf(conf != nullptr ? &ctmp : nullptr, ctx, name, value);
}

extern "C" OV_API X509_EXTENSION* X509V3_EXT_conf_nid(LHASH* conf, X509V3_CTX* ctx, int ext_nid,
                                                      const char* value) {
  CONF ctmp;
  CONF_set_nconf(&ctmp, conf);
  return X509V3_EXT_nconf_nid(conf != nullptr ? &ctmp : nullptr, ctx, ext_nid, value);
}

// Builds each entry of the section and appends it to *sk. With a null sk the extensions are built
// and dropped, which checks a section without a target. After a failure the extensions added
// earlier remain in *sk.
extern "C" OV_API int X509V3_EXT_add_nconf_sk(CONF* conf, X509V3_CTX* ctx, const char* section,
                                              PTR_STACK** sk) {
  // The section belongs to conf and is therefore not freed on any return.
  PTR_STACK* nval = NCONF_get_section(conf, section);
  if (nval == nullptr) return 0;
  for (int i = 0; i < sk_num(nval); ++i) {
    auto* val = static_cast<CONF_ENTRY*>(sk_value(nval, i));
    X509_EXTENSION* ext = X509V3_EXT_nconf(conf, ctx, val->name, val->value);
    if (ext == nullptr) return 0;
    if (sk == nullptr) {
      X509_EXTENSION_free(ext);
      continue;
    }
    const bool ok = X509v3_add_ext(sk, ext, -1) != nullptr;
    X509_EXTENSION_free(ext);  // the list holds a copy
    if (!ok) return 0;
  }
  return 1;
}

extern "C" OV_API int X509V3_EXT_add_nconf(CONF* conf, X509V3_CTX* ctx, const char* section,
                                           X509* cert) {
  // Without a certificate the section is just checked; otherwise the extensions go directly into
  // the certificate's own list.
  PTR_STACK** sk = cert != nullptr ? &cert->cert_info->extensions : nullptr;
  return X509V3_EXT_add_nconf_sk(conf, ctx, section, sk);
}

extern "C" OV_API int X509V3_EXT_CRL_add_nconf(CONF* conf, X509V3_CTX* ctx, const char* section,
                                               X509_CRL* crl) {
  PTR_STACK** sk = nullptr;
  if (crl != nullptr) {
    // Marks the cached encoding as out of date, since otherwise the old bytes could be written out
    // without the new extensions. It is set before anything is added.
    crl->crl->enc.modified = 1;
    sk = &crl->crl->extensions;
  }
  return X509V3_EXT_add_nconf_sk(conf, ctx, section, sk);
}

namespace {
void free_ext(void* e) { X509_EXTENSION_free(static_cast<X509_EXTENSION*>(e)); }
}  // namespace

extern "C" OV_API int X509V3_EXT_REQ_add_nconf(CONF* conf, X509V3_CTX* ctx, const char* section,
                                               X509_REQ* req) {
  // A request keeps its extensions inside an attribute, so they are gathered in a temporary list
  // first and added in one step. If an entry fails, the request is not touched.
  PTR_STACK* extlist = nullptr;
  PTR_STACK** sk = req != nullptr ? &extlist : nullptr;
  int ret = X509V3_EXT_add_nconf_sk(conf, ctx, section, sk);
  // An empty section leaves extlist null, and then no attribute is added.
  if (ret && req != nullptr && extlist != nullptr) ret = X509_REQ_add_extensions(req, extlist);
  // The temporary list is freed on success and failure alike, so the request cannot depend on its
  // elements.
  sk_pop_free(extlist, free_ext);
  return ret;
}

extern "C" OV_API int X509V3_EXT_add_conf(LHASH* conf, X509V3_CTX* ctx, const char* section,
                                          X509* cert) {
  CONF ctmp;
  CONF_set_nconf(&ctmp, conf);
  return X509V3_EXT_add_nconf(&ctmp, ctx, section, cert);
}

extern "C" OV_API int X509V3_EXT_CRL_add_conf(LHASH* conf, X509V3_CTX* ctx, const char* section,
                                              X509_CRL* crl) {
  CONF ctmp;
  CONF_set_nconf(&ctmp, conf);
  return X509V3_EXT_CRL_add_nconf(&ctmp, ctx, section, crl);
}

extern "C" OV_API int X509V3_EXT_REQ_add_conf(LHASH* conf, X509V3_CTX* ctx, const char* section,
                                              X509_REQ* req) {
  CONF ctmp;
  CONF_set_nconf(&ctmp, conf);
  return X509V3_EXT_REQ_add_nconf(&ctmp, ctx, section, req);
}

// ---- configuration access through the context ----

extern "C" OV_API char* X509V3_get_string(X509V3_CTX* ctx, const char* section, const char* name) {
  // Both the database and the callback must be present; a context without them raises an error
  // here. The text returned should go back through X509V3_string_free.
  if (ctx == nullptr || ctx->db == nullptr || ctx->db_meth == nullptr ||
      ctx->db_meth->get_string == nullptr) {
    OV_ERR(X509V3, X509V3_GET_STRING, OPERATION_NOT_DEFINED);
    return nullptr;
  }
  return ctx->db_meth->get_string(ctx->db, section, name);
}

// Whether the section is lent or allocated depends on the callbacks, so callers return it through
// X509V3_section_free and never free it themselves.
extern "C" OV_API PTR_STACK* X509V3_get_section(X509V3_CTX* ctx, const char* section) {
  if (ctx == nullptr || ctx->db == nullptr || ctx->db_meth == nullptr ||
      ctx->db_meth->get_section == nullptr) {
    OV_ERR(X509V3, X509V3_GET_SECTION, OPERATION_NOT_DEFINED);
    return nullptr;
  }
  return ctx->db_meth->get_section(ctx->db, section);
}

extern "C" OV_API void X509V3_string_free(X509V3_CTX* ctx, char* str) {
  if (ctx == nullptr || str == nullptr || ctx->db_meth == nullptr) return;
  if (ctx->db_meth->free_string != nullptr) ctx->db_meth->free_string(ctx->db, str);
}

extern "C" OV_API void X509V3_section_free(X509V3_CTX* ctx, PTR_STACK* section) {
  if (ctx == nullptr || section == nullptr || ctx->db_meth == nullptr) return;
  // A null callback means that sections are lent, so there is nothing to do.
  if (ctx->db_meth->free_section != nullptr) ctx->db_meth->free_section(ctx->db, section);
}

namespace {

// This adapter and the three after it cast db to the type they expect, so each may be used just
// with the database kind its table is installed for.
char* nconf_get_string(void* db, const char* section, const char* name) {
  return NCONF_get_string(static_cast<CONF*>(db), section, name);
}
PTR_STACK* nconf_get_section(void* db, const char* section) {
  return NCONF_get_section(static_cast<CONF*>(db), section);
}
char* lhash_get_string(void* db, const char* section, const char* name) {
  return CONF_get_string(static_cast<LHASH*>(db), section, name);
}
PTR_STACK* lhash_get_section(void* db, const char* section) {
  return CONF_get_section(static_cast<LHASH*>(db), section);
}

// Both databases lend their texts and sections: nothing to release.
X509V3_CONF_METHOD g_nconf_method = {nconf_get_string, nconf_get_section, nullptr, nullptr};
X509V3_CONF_METHOD g_lhash_method = {lhash_get_string, lhash_get_section, nullptr, nullptr};

}  // namespace

// Sets callbacks and database as a pair, because the adapters cast db without checking it. The
// context borrows conf, which must outlive its use.
extern "C" OV_API void X509V3_set_nconf(X509V3_CTX* ctx, CONF* conf) {
  if (ctx == nullptr) return;
  ctx->db_meth = &g_nconf_method;
  ctx->db = conf;
}

extern "C" OV_API void X509V3_set_conf_lhash(X509V3_CTX* ctx, LHASH* lhash) {
  if (ctx == nullptr) return;
  ctx->db_meth = &g_lhash_method;
  ctx->db = lhash;
}

// Stores borrowed pointers and leaves db and db_meth alone, so it can come before or after the
// configuration setters. A context that gets no configuration must have been zeroed, because the
// lookups test those two fields.
extern "C" OV_API void X509V3_set_ctx(X509V3_CTX* ctx, X509* issuer, X509* subject, X509_REQ* req,
                                      X509_CRL* crl, int flags) {
  if (ctx == nullptr) return;
  ctx->issuer_cert = issuer;
  ctx->subject_cert = subject;
  ctx->subject_req = req;
  ctx->crl = crl;
  ctx->flags = flags;
}

// ---- the generator with the context's sections ----

namespace {

// Lets the generator reach sections without knowing the context type: arg is the X509V3_CTX stored
// in the section source below.
PTR_STACK* ctx_section(void* arg, const char* section) {
  return X509V3_get_section(static_cast<X509V3_CTX*>(arg), section);
}
void ctx_section_release(void* arg, PTR_STACK* section) {
  X509V3_section_free(static_cast<X509V3_CTX*>(arg), section);
}

}  // namespace

extern "C" OV_API ASN1_TYPE* ASN1_generate_v3(const char* str, X509V3_CTX* cnf) {
  // Without a database the generator gets no section source, so texts that need no section can
  // still be generated.
  if (cnf == nullptr || cnf->db == nullptr || cnf->db_meth == nullptr) {
    return ov::asn1gen::generate(str, nullptr);
  }
  // src is on the stack and points to cnf, so it is valid for this generate call and must not be
  // kept beyond it.
  const ov::asn1gen::SectionSource src{ctx_section, ctx_section_release, cnf};
  return ov::asn1gen::generate(str, &src);
}
