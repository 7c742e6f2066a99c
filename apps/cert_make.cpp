// apps/cert_make.cpp: making and signing: "csr new", "cert new --self-signed", "cert sign" and
// "crl new". Subjects come from the command line ("/CN=.../O=...") or a configuration section,
// extensions from configuration text (a section of --config, or --ext lines); serial numbers are
// random unless given, and a request is signed only after its own signature verifies.
// SPDX-License-Identifier: Apache-2.0
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <ctime>

#include <orvane/conf.h>
#include <orvane/err.h>
#include <orvane/pem.h>
#include <orvane/rand.h>
#include <orvane/x509v3.h>

#include "apps/cert_make.h"
#include "apps/names.h"
#include "apps/pki.h"

namespace ov::app {
namespace {

struct ConfFree {
  void operator()(CONF* c) const { NCONF_free(c); }
};
struct NameFree {
  void operator()(X509_NAME* n) const { X509_NAME_free(n); }
};
using ConfPtr = std::unique_ptr<CONF, ConfFree>;
using NamePtr = std::unique_ptr<X509_NAME, NameFree>;

constexpr char kExtSection[] = "orvane_ext";  // where the --ext lines are collected

// The configuration text: --config FILE with the --ext lines appended as a section of their own.
// Null (no error) when neither is given; *failed on a load error (reported with the line).
ConfPtr load_conf(const Command& cmd, const Parsed& args, bool* failed) {
  *failed = false;
  std::string text;
  const std::string* file = args.value("config");
  if (file && !read_file(cmd, *file, &text)) {
    *failed = true;
    return nullptr;
  }
  bool any_ext = false;
  for (const auto& option : args.options) {
    if (option.first != "ext") continue;
    if (!any_ext) text += std::string("\n[") + kExtSection + "]\n";
    text += option.second + "\n";
    any_ext = true;
  }
  if (!file && !any_ext) return nullptr;
  ConfPtr conf(NCONF_new(nullptr));
  BioPtr bio = mem_in(text);
  long eline = 0;
  if (!conf || !bio || NCONF_load_bio(conf.get(), bio.get(), &eline) <= 0) {
    const std::string where = file ? *file : std::string("--ext");
    fail_with_errors(cmd, (where + ": configuration error at line " + std::to_string(eline)).c_str());
    *failed = true;
    return nullptr;
  }
  return conf;
}

// The extension sections to apply: --extensions NAME of the file, then the --ext lines.
std::vector<std::string> ext_sections(const Parsed& args) {
  std::vector<std::string> out;
  if (const std::string* s = args.value("extensions")) out.push_back(*s);
  if (args.has("ext")) out.emplace_back(kExtSection);
  return out;
}

// Adds the extensions of every section to a certificate, request or CRL through its adder; the
// context names the issuer and subject that key identifiers and copies refer to.
template <typename T>
bool add_extensions(const Command& cmd, const Parsed& args, CONF* conf, X509V3_CTX* ctx, T* target,
                    int (*add)(CONF*, X509V3_CTX*, const char*, T*)) {
  if (conf) X509V3_set_nconf(ctx, conf);
  for (const auto& section : ext_sections(args)) {
    if (conf == nullptr || NCONF_get_section(conf, section.c_str()) == nullptr) {
      say(cmd, "no section [%s] in the configuration", section.c_str());
      return false;
    }
    if (!add(conf, ctx, section.c_str(), target)) {
      fail_with_errors(cmd, ("cannot make the extensions of [" + section +
                             (section == kExtSection ? "] (the --ext lines)" : "]")).c_str());
      return false;
    }
  }
  return true;
}

bool add_name_entry(const Command& cmd, X509_NAME* name, const std::string& field, const std::string& value) {
  if (X509_NAME_add_entry_by_txt(name, field.c_str(), CHARFORM_UTF8,
                                 reinterpret_cast<const unsigned char*>(value.data()),
                                 static_cast<int>(value.size()), -1, 0) == 1)
    return true;
  fail_with_errors(cmd, ("cannot add '" + field + "=" + value + "' to the subject (unknown field or bad value)").c_str());
  return false;
}

// "/CN=server/O=Example": entries in the order written, outermost first; "\/" is a slash.
bool parse_subject(const Command& cmd, const std::string& text, X509_NAME* name) {
  if (text.empty() || text[0] != '/') {
    say(cmd, "invalid --subject '%s' (write it as /CN=name/O=organisation)", text.c_str());
    return false;
  }
  std::string field, value, *cur = &field;
  auto flush = [&]() {
    if (field.empty() && value.empty()) return true;
    if (field.empty() || cur != &value) {
      say(cmd, "invalid --subject '%s': '%s' is not FIELD=VALUE", text.c_str(), field.c_str());
      return false;
    }
    const bool ok = add_name_entry(cmd, name, field, value);
    field.clear();
    value.clear();
    cur = &field;
    return ok;
  };
  for (size_t i = 1; i < text.size(); ++i) {
    const char c = text[i];
    if (c == '\\' && i + 1 < text.size()) {
      *cur += text[++i];
    } else if (c == '/') {
      if (!flush()) return false;
    } else if (c == '=' && cur == &field) {
      cur = &value;
    } else {
      *cur += c;
    }
  }
  return flush() && X509_NAME_entry_count(name) > 0;
}

// The subject from --subject or from --subject-section of --config (name = value lines).
NamePtr subject_from(const Command& cmd, const Parsed& args, CONF* conf) {
  NamePtr name(X509_NAME_new());
  if (!name) return nullptr;
  const std::string* text = args.value("subject");
  const std::string* section = args.value("subject-section");
  if (text && section) {
    say(cmd, "give at most one of --subject and --subject-section");
    return nullptr;
  }
  if (text) return parse_subject(cmd, *text, name.get()) ? std::move(name) : nullptr;
  if (!section) {
    say(cmd, "say whose it is: --subject /CN=... or --subject-section NAME with --config");
    return nullptr;
  }
  PTR_STACK* values = conf ? NCONF_get_section(conf, section->c_str()) : nullptr;
  if (values == nullptr || sk_num(values) == 0) {
    say(cmd, "no section [%s] with subject fields in the configuration", section->c_str());
    return nullptr;
  }
  for (int i = 0; i < sk_num(values); ++i) {
    auto* v = static_cast<conf_value_st*>(sk_value(values, i));
    // "0.OU" and "1.OU" give two entries of one field, as configuration names must be unique.
    const char* field = v->name;
    if (const char* dot = std::strchr(field, '.')) field = dot + 1;
    if (!add_name_entry(cmd, name.get(), field, v->value)) return nullptr;
  }
  return name;
}

int settings_digest(const Command& cmd, const Parsed& args, const EVP_MD** md) {
  const std::string* name = args.value("digest");
  *md = find_digest(name ? *name : "sha256");
  if (*md == nullptr)
    return usage_error(cmd, "unknown digest '%s' (choose from: %s)", name->c_str(), join(digest_names(), ", ").c_str());
  return -1;
}

// The digest a key signs with: RSA any (SHA-256 by default); DSA and EC keys sign only with
// SHA-1 here (dsaWithSHA1, ecdsa-with-SHA1), through the digests bound to their signatures.
const EVP_MD* signing_digest(const Command& cmd, const Parsed& args, EVP_PKEY* key, const EVP_MD* asked) {
  if (key->type == EVP_PKEY_RSA) return asked;
  const bool named = args.has("digest");
  if (named && EVP_MD_type(asked) != NID_sha1) {
    say(cmd, "%s key signs with SHA-1 only (give --digest sha1 or leave it out)",
        key->type == EVP_PKEY_EC ? "an EC" : "a DSA");
    return nullptr;
  }
  return key->type == EVP_PKEY_DSA ? EVP_dss1() : EVP_ecdsa();
}

// --serial N (decimal or 0x hex), or 64 random bits with the top bit clear (a positive INTEGER).
// A serial number as given (checked beforehand by serial_ok), or 64 random bits with the top bit
// clear (a positive INTEGER of eight octets).
ASN1_INTEGER* make_serial(const Command& cmd, const std::string* text) {
  BIGNUM* bn = text ? nullptr : BN_new();
  const bool ok = text ? parse_number(*text, &bn)
                       : bn && BN_rand(bn, 64, -1, 0) && BN_clear_bit(bn, 63) && BN_set_bit(bn, 62);
  ASN1_INTEGER* serial = ok ? BN_to_ASN1_INTEGER(bn, nullptr) : nullptr;
  BN_free(bn);
  if (serial == nullptr) fail_with_errors(cmd, "no serial number");
  return serial;
}

// Usage check of a serial number given to option `name`: -1 to go on, or the exit code.
int serial_ok(const Command& cmd, const char* name, const std::string& text) {
  BIGNUM* bn = nullptr;
  const bool ok = parse_number(text, &bn);
  BN_free(bn);
  return ok ? -1 : usage_error(cmd, "invalid --%s '%s' (decimal digits, or hexadecimal after 0x)", name, text.c_str());
}

bool set_validity(X509* x, long days) {
  const time_t now = std::time(nullptr);
  return ASN1_TIME_set(X509_get_notBefore(x), now) && ASN1_TIME_set(X509_get_notAfter(x), now + days * 86400L);
}

// Days of validity: --days N, or the fallback.
int days_option(const Command& cmd, const Parsed& args, long fallback, long* days) {
  return number_option(cmd, args, "days", 1, 36500, fallback, days);
}

struct Common {
  Format format;
  const EVP_MD* md;
  long days;
  PassSource pass;
  ConfPtr conf;  // --config and --ext, or null
};

int common(const Command& cmd, const Parsed& args, long default_days, Common* c) {
  if (const int rc = output_format(cmd, args, &c->format); rc != -1) return rc;
  if (const int rc = settings_digest(cmd, args, &c->md); rc != -1) return rc;
  if (const int rc = days_option(cmd, args, default_days, &c->days); rc != -1) return rc;
  if (const int rc = pass_source(cmd, args, "pass", &c->pass); rc != -1) return rc;
  for (const auto& option : args.options)
    if (option.first == "serial" || option.first == "revoke")
      if (const int rc = serial_ok(cmd, option.first.c_str(), option.second); rc != -1) return rc;
  bool failed = false;
  c->conf = load_conf(cmd, args, &failed);
  return failed ? kFailure : -1;
}

const std::string* need(const Command& cmd, const Parsed& args, const char* name, const char* why) {
  const std::string* v = args.value(name);
  if (v == nullptr) usage_error(cmd, "missing --%s %s", name, why);
  return v;
}

// How one kind of record is signed and written.
template <typename T>
struct Codec {
  const char* what;
  int (*sign)(T*, EVP_PKEY*, const EVP_MD*);
  int (*pem)(BIO*, T*);
  int (*der)(BIO*, T*);
};
const Codec<X509_REQ> kReqCodec{"request", X509_REQ_sign, PEM_write_bio_X509_REQ, i2d_X509_REQ_bio};
const Codec<X509> kCertCodec{"certificate", X509_sign, PEM_write_bio_X509, i2d_X509_bio};
const Codec<X509_CRL> kCrlCodec{"CRL", X509_CRL_sign, PEM_write_bio_X509_CRL, i2d_X509_CRL_bio};

template <typename T>
int sign_and_emit(const Command& cmd, const Parsed& args, const Common& c, T* x, EVP_PKEY* key, const Codec<T>& codec) {
  const EVP_MD* md = signing_digest(cmd, args, key, c.md);
  if (md == nullptr) return kFailure;
  if (!codec.sign(x, key, md)) return fail_with_errors(cmd, (std::string("cannot sign the ") + codec.what).c_str());
  BioPtr out = mem_out();
  if (!out || !(c.format == Format::kPem ? codec.pem(out.get(), x) : codec.der(out.get(), x)))
    return fail_with_errors(cmd, (std::string("cannot encode the ") + codec.what).c_str());
  return emit(cmd, args.value("output"), out.get(), false) ? 0 : kFailure;
}

// The --key and the subject of a new request or self-signed certificate. Returns -1 to go on,
// or the exit code after saying what is missing or wrong.
int key_and_subject(const Command& cmd, const Parsed& args, const char* job, long default_days, const char* key_why,
                    Common* c, PkeyPtr* key, NamePtr* subject) {
  if (args.operands.size() > 1) return usage_error(cmd, "'%s %s' takes no operand, got '%s'", cmd.name, job, args.operands[1].c_str());
  if (const int rc = common(cmd, args, default_days, c); rc != -1) return rc;
  const std::string* key_path = need(cmd, args, "key", key_why);
  if (key_path == nullptr) return kUsage;
  key->reset(load_private_key(cmd, *key_path, c->pass));
  if (!*key) return kFailure;
  *subject = subject_from(cmd, args, c->conf.get());
  return *subject ? -1 : kFailure;
}

}  // namespace

int run_csr_new(const Command& cmd, const Parsed& args) {
  Common c;
  PkeyPtr key;
  NamePtr subject;
  if (const int rc = key_and_subject(cmd, args, "new", 1, "FILE (the private key of the request)", &c, &key, &subject);
      rc != -1)
    return rc;
  ReqPtr req(X509_REQ_new());
  if (!req || !X509_REQ_set_version(req.get(), 0) || !X509_REQ_set_subject_name(req.get(), subject.get()) ||
      !X509_REQ_set_pubkey(req.get(), key.get()))
    return fail_with_errors(cmd, "cannot fill in the request");
  X509V3_CTX ctx;
  X509V3_set_ctx(&ctx, nullptr, nullptr, req.get(), nullptr, 0);
  if (!add_extensions(cmd, args, c.conf.get(), &ctx, req.get(), X509V3_EXT_REQ_add_nconf)) return kFailure;
  return sign_and_emit(cmd, args, c, req.get(), key.get(), kReqCodec);
}

// cert new --self-signed and cert sign share everything from the serial number on.
int finish_cert(const Command& cmd, const Parsed& args, const Common& c, X509* x, X509* issuer, X509_REQ* req,
                EVP_PKEY* signer) {
  ASN1_INTEGER* serial = make_serial(cmd, args.value("serial"));
  if (serial == nullptr) return kFailure;
  X509V3_CTX ctx;
  X509V3_set_ctx(&ctx, issuer, x, req, nullptr, 0);
  // The serial first: an authority key identifier may name the issuer by it.
  if (!X509_set_serialNumber(x, serial) || !add_extensions(cmd, args, c.conf.get(), &ctx, x, X509V3_EXT_add_nconf)) {
    ASN1_INTEGER_free(serial);
    return kFailure;
  }
  // Version 3 only with extensions: a version 1 certificate is what one without them is.
  const long version = X509_get_ext_count(x) > 0 ? 2 : 0;
  const bool ok = X509_set_version(x, version) && set_validity(x, c.days);
  ASN1_INTEGER_free(serial);
  if (!ok) return fail_with_errors(cmd, "cannot fill in the certificate");
  return sign_and_emit(cmd, args, c, x, signer, kCertCodec);
}

int run_cert_new(const Command& cmd, const Parsed& args) {
  if (!args.has("self-signed"))
    return usage_error(cmd, "'cert new' makes self-signed certificates (give --self-signed); 'cert sign' signs requests");
  Common c;
  PkeyPtr key;
  NamePtr subject;
  if (const int rc = key_and_subject(cmd, args, "new", 365, "FILE (the certificate's own private key)", &c, &key, &subject);
      rc != -1)
    return rc;
  X509Ptr x(X509_new());
  if (!x || !X509_set_subject_name(x.get(), subject.get()) || !X509_set_issuer_name(x.get(), subject.get()) ||
      !X509_set_pubkey(x.get(), key.get()))
    return fail_with_errors(cmd, "cannot fill in the certificate");
  return finish_cert(cmd, args, c, x.get(), x.get(), nullptr, key.get());
}

int run_cert_sign(const Command& cmd, const Parsed& args) {
  if (args.operands.size() > 2) return usage_error(cmd, "'cert sign' signs one request, got '%s' too", args.operands[2].c_str());
  const std::string req_path = args.operands.size() == 2 ? args.operands[1] : "-";
  Common c;
  if (const int rc = common(cmd, args, 30, &c); rc != -1) return rc;
  const std::string* ca_path = need(cmd, args, "ca", "CERT (the issuing certificate)");
  if (ca_path == nullptr) return kUsage;
  const std::string* ca_key_path = need(cmd, args, "ca-key", "KEY (the issuer's private key)");
  if (ca_key_path == nullptr) return kUsage;
  X509Ptr ca(load_cert(cmd, *ca_path));
  if (!ca) return kFailure;
  PkeyPtr ca_key(load_private_key(cmd, *ca_key_path, c.pass));
  if (!ca_key) return kFailure;
  if (X509_check_private_key(ca.get(), ca_key.get()) != 1) {
    ERR_clear_error();
    say(cmd, "%s: not the private key of %s", ca_key_path->c_str(), ca_path->c_str());
    return kFailure;
  }
  ReqPtr req(load_req(cmd, req_path));
  if (!req) return kFailure;
  PkeyPtr req_key(X509_REQ_get_pubkey(req.get()));
  if (!req_key) return fail_with_errors(cmd, (req_path + ": the request's public key cannot be read").c_str());
  if (X509_REQ_verify(req.get(), req_key.get()) != 1)
    return fail_with_errors(cmd, (req_path + ": the request's signature does not verify").c_str());
  X509Ptr x(X509_new());
  if (!x || !X509_set_subject_name(x.get(), X509_REQ_get_subject_name(req.get())) ||
      !X509_set_issuer_name(x.get(), X509_get_subject_name(ca.get())) || !X509_set_pubkey(x.get(), req_key.get()))
    return fail_with_errors(cmd, "cannot fill in the certificate");
  if (args.has("copy-extensions")) {
    PTR_STACK* exts = X509_REQ_get_extensions(req.get());
    bool ok = true;
    for (int i = 0; ok && i < sk_num(exts); ++i)
      ok = X509_add_ext(x.get(), static_cast<X509_EXTENSION*>(sk_value(exts, i)), -1) == 1;
    sk_pop_free(exts, [](void* e) { X509_EXTENSION_free(static_cast<X509_EXTENSION*>(e)); });
    if (!ok) return fail_with_errors(cmd, "cannot copy the request's extensions");
  }
  return finish_cert(cmd, args, c, x.get(), ca.get(), req.get(), ca_key.get());
}

int run_crl_new(const Command& cmd, const Parsed& args) {
  if (args.operands.size() > 1) return usage_error(cmd, "'crl new' takes no operand, got '%s'", args.operands[1].c_str());
  Common c;
  if (const int rc = common(cmd, args, 30, &c); rc != -1) return rc;
  const std::string* ca_path = need(cmd, args, "ca", "CERT (the issuing certificate)");
  if (ca_path == nullptr) return kUsage;
  const std::string* ca_key_path = need(cmd, args, "ca-key", "KEY (the issuer's private key)");
  if (ca_key_path == nullptr) return kUsage;
  // Every revoked serial number first, so that a typo fails before anything is signed.
  std::vector<ASN1_INTEGER*> serials;
  auto release = [&] {
    for (auto* s : serials) ASN1_INTEGER_free(s);
  };
  for (const auto& [name, value] : args.options) {
    if (name != "revoke" && name != "revoke-cert") continue;
    ASN1_INTEGER* s = nullptr;
    if (name == "revoke-cert") {
      X509Ptr victim(load_cert(cmd, value));
      if (victim) s = ASN1_INTEGER_dup(X509_get_serialNumber(victim.get()));
    } else {
      s = make_serial(cmd, &value);
    }
    if (s == nullptr) {
      release();
      return kFailure;
    }
    serials.push_back(s);
  }
  X509Ptr ca(load_cert(cmd, *ca_path));
  PkeyPtr ca_key(ca ? load_private_key(cmd, *ca_key_path, c.pass) : nullptr);
  if (!ca_key) {
    release();
    return kFailure;
  }
  CrlPtr crl(X509_CRL_new());
  ASN1_TIME* now = ASN1_TIME_set(nullptr, std::time(nullptr));
  ASN1_TIME* next = ASN1_TIME_set(nullptr, std::time(nullptr) + c.days * 86400L);
  bool ok = crl && now && next && X509_CRL_set_version(crl.get(), 1) &&
            X509_CRL_set_issuer_name(crl.get(), X509_get_subject_name(ca.get())) &&
            X509_CRL_set_lastUpdate(crl.get(), now) && X509_CRL_set_nextUpdate(crl.get(), next);
  for (size_t i = 0; ok && i < serials.size(); ++i) {
    X509_REVOKED* r = X509_REVOKED_new();
    ok = r && X509_REVOKED_set_serialNumber(r, serials[i]) && X509_REVOKED_set_revocationDate(r, now) &&
         X509_CRL_add0_revoked(crl.get(), r);
    if (!ok) X509_REVOKED_free(r);
  }
  ASN1_TIME_free(now);
  ASN1_TIME_free(next);
  release();
  if (!ok || !X509_CRL_sort(crl.get())) return fail_with_errors(cmd, "cannot fill in the CRL");
  X509V3_CTX ctx;
  X509V3_set_ctx(&ctx, ca.get(), nullptr, nullptr, crl.get(), 0);
  if (!add_extensions(cmd, args, c.conf.get(), &ctx, crl.get(), X509V3_EXT_CRL_add_nconf)) return kFailure;
  return sign_and_emit(cmd, args, c, crl.get(), ca_key.get(), kCrlCodec);
}

}  // namespace ov::app
