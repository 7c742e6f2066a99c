// apps/cmd_cert.cpp: "orvane cert", "orvane csr" and "orvane crl": show certificates, requests and
// revocation lists as text with their fingerprints and name hashes.
// SPDX-License-Identifier: Apache-2.0
#include <orvane/err.h>
#include <orvane/pem.h>

#include "apps/cert_make.h"
#include "apps/names.h"
#include "apps/pki.h"

namespace ov::app {
namespace {

// Registers three subcommands whose first operand picks a job; the show jobs are carried out here,
// the making and signing jobs by the functions of apps/cert_make.h. Control goes from the
// registered function to dispatch, which checks the job's options before running it. The show jobs
// share one routine that handles records as void pointers through a table of functions, so a table
// must only meet records from its own loader. Loaders hand over ownership in a list, and an empty
// list, which a null record becomes here, means failure.
std::vector<void*> one(void* x) { return x ? std::vector<void*>{x} : std::vector<void*>{}; }

// What "show" does for each kind of record.
struct Shown {
  // The caller owns what is returned and frees it with this table's free. On an empty list show
  // returns the failure code without a message of its own.
  std::vector<void*> (*load)(const Command&, const std::string&);
  // Like digest below, has to return exactly 1 for success; show takes other values as failure.
  int (*print)(BIO*, void*);
  int (*digest)(void*, const EVP_MD*, unsigned char*, unsigned int*);
  void (*free)(void*);
};

const Shown kCertShown{
    [](const Command& c, const std::string& p) {
      std::vector<void*> all;
      // release() hands the certificate to the list; otherwise the smart pointer would free it and
      // leave a dangling entry.
      for (auto& x : load_certs(c, p)) all.push_back(x.release());
      return all;
    },
    [](BIO* b, void* x) { return X509_print(b, static_cast<X509*>(x)); },
    [](void* x, const EVP_MD* md, unsigned char* out, unsigned int* n) {
      return X509_digest(static_cast<X509*>(x), md, out, n);
    },
    [](void* x) { X509_free(static_cast<X509*>(x)); }};
const Shown kReqShown{
    [](const Command& c, const std::string& p) { return one(load_req(c, p)); },
    [](BIO* b, void* x) { return X509_REQ_print(b, static_cast<X509_REQ*>(x)); },
    [](void* x, const EVP_MD* md, unsigned char* out, unsigned int* n) {
      return X509_REQ_digest(static_cast<X509_REQ*>(x), md, out, n);
    },
    [](void* x) { X509_REQ_free(static_cast<X509_REQ*>(x)); }};
const Shown kCrlShown{
    [](const Command& c, const std::string& p) { return one(load_crl(c, p)); },
    [](BIO* b, void* x) { return X509_CRL_print(b, static_cast<X509_CRL*>(x)); },
    [](void* x, const EVP_MD* md, unsigned char* out, unsigned int* n) {
      return X509_CRL_digest(static_cast<X509_CRL*>(x), md, out, n);
    },
    [](void* x) { X509_CRL_free(static_cast<X509_CRL*>(x)); }};

// Runs in three stages: check the arguments, print every record into memory, then emit the whole
// text. is_cert guards the casts to X509 for the name hashes, which would be invalid for a request
// or CRL.
int show(const Command& cmd, const Parsed& args, const Shown& kind, bool is_cert) {
  std::string path;
  if (const int rc = one_input(cmd, args, "show", &path); rc != -1) return rc;
  // Digest names are resolved before anything is loaded, so an unknown one ends as a usage error
  // with no records to free. All uses of the option count, in the order given, unlike
  // Parsed::value, which keeps the last.
  std::vector<const EVP_MD*> digests;
  for (const auto& [name, value] : args.options) {
    if (name != "fingerprint") continue;
    const EVP_MD* md = find_digest(value);
    if (md == nullptr)
      return usage_error(cmd, "unknown digest '%s' (choose from: %s)", value.c_str(), join(digest_names(), ", ").c_str());
    digests.push_back(md);
  }
  const std::vector<void*> all = kind.load(cmd, path);
  if (all.empty()) return kFailure;
  // Output is collected in memory, so a record that fails to print leaves no partial text at the
  // destination.
  BioPtr out = mem_out();
  bool ok = out != nullptr;
  for (size_t i = 0; i < all.size(); ++i) {
    void* x = all[i];
    // Put before each record but the first, so a bundle of three gets two blank lines and none at
    // the end.
    if (ok && i > 0) ok = BIO_puts(out.get(), "\n") > 0;
    if (ok && !args.has("brief")) ok = kind.print(out.get(), x) == 1;
    for (const EVP_MD* md : digests) {
      unsigned char buf[EVP_MAX_MD_SIZE];
      unsigned int n = 0;
      // The order of the && operands matters: digest fills buf and n before colon_hex reads them,
      // and an earlier failure skips both.
      ok = ok && kind.digest(x, md, buf, &n) == 1 &&
           BIO_printf(out.get(), "%s Fingerprint=%s\n", digest_label(md), colon_hex(buf, n).c_str()) > 0;
    }
    if (is_cert && ok && args.has("subject-hash"))
      ok = BIO_printf(out.get(), "subject hash: %08lx\n", X509_subject_name_hash(static_cast<X509*>(x))) > 0;
    if (is_cert && ok && args.has("issuer-hash"))
      ok = BIO_printf(out.get(), "issuer hash: %08lx\n", X509_issuer_name_hash(static_cast<X509*>(x))) > 0;
  }
  // Freed before ok is looked at, so the failure path releases the records too; the text in out no
  // longer needs them.
  for (void* x : all) kind.free(x);
  if (!ok) return fail_with_errors(cmd, "cannot print it");
  return emit(cmd, args.value("output"), out.get(), false) ? 0 : kFailure;
}

// Picks the job from the first operand; each job lists the options it accepts.
struct Job {
  const char* name;
  // Long option names, without dashes. The array behind the list is a temporary of the dispatch
  // call, so a Job must not be kept after that call.
  std::initializer_list<const char*> options;
  int (*run)(const Command&, const Parsed&);
};

// The parser accepts any option of the subcommand, so this is where one that belongs to another
// job is caught, such as --revoke with "crl show". The job name stays in operands[0]; a job's own
// operands therefore start at index 1.
int dispatch(const Command& cmd, const Parsed& args, std::initializer_list<Job> jobs) {
  const std::string job = args.operands.empty() ? "" : args.operands[0];
  std::vector<std::string> names;
  for (const Job& j : jobs) {
    // Collected before the comparison, so when no job matches, the list is complete for the
    // messages below.
    names.emplace_back(j.name);
    if (job != j.name) continue;
    if (const int rc = check_options(cmd, args, j.name, j.options); rc != -1) return rc;
    return j.run(cmd, args);
  }
  if (job.empty()) return usage_error(cmd, "say what to do: %s", join(names, ", ").c_str());
  return usage_error(cmd, "unknown job '%s' (choose from: %s)", job.c_str(), join(names, ", ").c_str());
}

int run_show_cert(const Command& c, const Parsed& a) { return show(c, a, kCertShown, true); }
int run_show_req(const Command& c, const Parsed& a) { return show(c, a, kReqShown, false); }
int run_show_crl(const Command& c, const Parsed& a) { return show(c, a, kCrlShown, false); }

// The options of the jobs that sign.
#define OV_SIGNING "digest", "days", "format", "output", "pass-file", "pass-env", "config", "extensions", "ext"

// An option has to be both in the job's list here and in the registration below: the registration
// lets the parser read it, the list lets the job have it.
int run_cert(const Command& cmd, const Parsed& args) {
  return dispatch(cmd, args,
                  {{"new", {OV_SIGNING, "self-signed", "key", "subject", "subject-section", "serial"}, run_cert_new},
                   {"sign", {OV_SIGNING, "ca", "ca-key", "serial", "copy-extensions"}, run_cert_sign},
                   {"show", {"fingerprint", "subject-hash", "issuer-hash", "brief", "output"}, run_show_cert}});
}

// The new job spells its options out instead of using OV_SIGNING because that includes "days", and
// a request has no validity period.
int run_csr(const Command& cmd, const Parsed& args) {
  return dispatch(cmd, args,
                  {{"new", {"digest", "format", "output", "pass-file", "pass-env", "key", "subject", "subject-section",
                            "config", "extensions", "ext"}, run_csr_new},
                   {"show", {"fingerprint", "brief", "output"}, run_show_req}});
}

int run_crl(const Command& cmd, const Parsed& args) {
  return dispatch(cmd, args,
                  {{"new", {OV_SIGNING, "ca", "ca-key", "revoke", "revoke-cert"}, run_crl_new},
                   {"show", {"fingerprint", "brief", "output"}, run_show_crl}});
}

#undef OV_SIGNING

// These constants are shared by the registrations below. Within one subcommand a short letter must
// be unique, since the parser takes the last option with a matching key, and 'h' is taken by help.
const Option kFingerprint{"fingerprint", 'F', "DIGEST", "show: print the fingerprint with DIGEST (repeatable)"};
const Option kBrief{"brief", 0, nullptr, "show: leave out the text form"};
const Option kOutput{"output", 'o', "FILE", "write to FILE instead of standard output"};
const Option kFormat{"format", 'f', "pem|der", "new, sign: output form (default pem)"};
// The default holds for RSA keys. With a DSA or EC key, signing_digest uses SHA-1 when the option
// is absent and refuses any other digest named here.
const Option kDigest{"digest", 0, "NAME", "new, sign: the signature's digest (default sha256)"};
const Option kPassFile{"pass-file", 0, "FILE", "pass phrase of the signing key, first line of FILE"};
const Option kPassEnv{"pass-env", 0, "VAR", "pass phrase of the signing key, from variable VAR"};
const Option kKey{"key", 'k', "KEY", "new: the private key (of the request, or of the self-signed certificate)"};
const Option kSubject{"subject", 's', "/F=V/...", "new: the subject name, e.g. /O=Example/CN=www.example.com"};
const Option kSubjectSection{"subject-section", 0, "NAME", "new: take the subject from section NAME of --config"};
const Option kConfig{"config", 0, "FILE", "a configuration file (name = value lines under [sections])"};
const Option kExtensions{"extensions", 0, "SECTION", "add the extensions of SECTION of --config"};
// The lines are gathered in the order given into one section after the text of --config, and that
// section is applied after the one named by --extensions.
const Option kExt{"ext", 'e', "NAME = VALUE", "add an extension, e.g. \"basicConstraints = critical,CA:TRUE\"; repeatable"};
// days_option passes 1 and 36500 as the limits.
const Option kDays{"days", 0, "N", "days of validity (cert new 365, cert sign 30, crl new 30)"};
const Option kCa{"ca", 0, "CERT", "sign, crl new: the issuer's certificate"};
const Option kCaKey{"ca-key", 0, "KEY", "sign, crl new: the issuer's private key"};
// The default has bit 63 clear and bit 62 set, so it is positive and fills eight octets.
const Option kSerial{"serial", 0, "N", "new, sign: serial number (decimal or 0x hex; default 64 random bits)"};

// Registration happens during static initialisation, when the object made by OV_COMMAND appends to
// commands(). The order of the options is also their order in the help text.
OV_COMMAND("cert", "Make, sign and show certificates", "new --self-signed | sign CSR | show [FILE]",
           {kKey, kSubject, kSubjectSection, kConfig, kExtensions, kExt,
            {"self-signed", 0, nullptr, "new: sign the certificate with its own key"}, kCa, kCaKey,
            {"copy-extensions", 0, nullptr, "sign: copy the extensions the request asks for"}, kSerial, kDays, kDigest,
            kPassFile, kPassEnv, kFormat, kFingerprint,
            {"subject-hash", 0, nullptr, "show: print the subject name hash (the hashed-directory name)"},
            {"issuer-hash", 0, nullptr, "show: print the issuer name hash"}, kBrief, kOutput},
           run_cert,
           "new --self-signed makes a certificate for --key with --subject (or --subject-section); sign\n"
           "issues a certificate for a request (PEM or DER; - or none is standard input) once the\n"
           "request's own signature verifies and --ca-key is the key of --ca. Extensions come from\n"
           "configuration text: --ext lines and the --extensions section of --config (the usual\n"
           "\"name = [critical,]value\" forms; \"@section\" refers to a section of --config).\n"
           "Certificates without extensions are version 1. show prints a certificate (PEM or DER,\n"
           "told apart by content) as text, then the fingerprints and hashes asked for, e.g.\n"
           "\"SHA256 Fingerprint=AB:CD:...\"; each certificate of a PEM bundle in turn, a blank line\n"
           "between them.");
OV_COMMAND("csr", "Make and show certificate requests", "new --key KEY | show [FILE]",
           {kKey, kSubject, kSubjectSection, kConfig, kExtensions, kExt, kDigest, kPassFile, kPassEnv, kFormat, kFingerprint, kBrief,
            kOutput},
           run_csr,
           "new makes a request for --key, signed by it, naming --subject or the fields of\n"
           "--subject-section (one name = value line each; \"0.OU\" and \"1.OU\" give two OU entries).\n"
           "show prints a certificate request (PEM or DER) as text.");
OV_COMMAND("crl", "Make and show certificate revocation lists", "new --ca CERT --ca-key KEY | show [FILE]",
           {kCa, kCaKey,
            {"revoke", 0, "SERIAL", "new: revoke this serial number (decimal or 0x hex); repeatable"},
            {"revoke-cert", 0, "CERT", "new: revoke this certificate; repeatable"}, kConfig, kExtensions, kExt, kDays, kDigest, kPassFile, kPassEnv,
            kFormat, kFingerprint, kBrief, kOutput},
           run_crl,
           "new issues a version 2 CRL of --ca listing the revoked serial numbers, valid for --days.\n"
           "show prints a CRL (PEM or DER) as text with its revoked serial numbers.");

}  // namespace
}  // namespace ov::app
