// apps/cmd_verify.cpp: "orvane verify": checks certificate chains against trusted certificates
// (a file, a hashed directory, or the default places), with untrusted intermediates, CRLs, a
// purpose and a verification time, and prints each certificate's verdict with its code.
// SPDX-License-Identifier: Apache-2.0
#include <sys/stat.h>

#include <cerrno>
#include <cstring>
#include <ctime>

#include <orvane/err.h>
#include <orvane/pem.h>
#include <orvane/x509_vfy.h>
#include <orvane/x509v3.h>

#include "apps/pki.h"

namespace ov::app {
namespace {

// Turns the command line into one set of checking inputs and then judges each operand by them.
// run_verify first has settings fill a Settings value, then make_store build the trusted store,
// then gathers the intermediates into a stack. Those three are shared by all operands, so a bad
// option, store or intermediate file ends the run before the first verdict, while a failed
// certificate does not stop the ones after it. Library objects sit in unique_ptrs with the small
// deleters below, so the early returns release what was built so far.
struct StoreFree {
  void operator()(X509_STORE* s) const { X509_STORE_free(s); }
};
struct CtxFree {
  void operator()(X509_STORE_CTX* c) const { X509_STORE_CTX_free(c); }
};
// Owns the certificates as well as the stack: sk_pop_free runs X509_free on the elements, so
// nothing else may free a certificate held here.
struct CertStackFree {
  void operator()(PTR_STACK* s) const {
    sk_pop_free(s, [](void* x) { X509_free(static_cast<X509*>(x)); });
  }
};
using StorePtr = std::unique_ptr<X509_STORE, StoreFree>;
using CtxPtr = std::unique_ptr<X509_STORE_CTX, CtxFree>;
using CertStack = std::unique_ptr<PTR_STACK, CertStackFree>;

// "--time": seconds since 1970, or YYYY-MM-DD, or YYYY-MM-DDTHH:MM:SS (UTC, a trailing Z allowed).
bool parse_time(const std::string& text, time_t* out) {
  // Text of digits alone counts as seconds, so "2024" is 2024 seconds after 1970, not a year.
  if (!text.empty() && std::strspn(text.c_str(), "0123456789") == text.size()) {
    // strtoll reports overflow through errno, and a stale value would make a good number fail.
    errno = 0;
    const long long v = std::strtoll(text.c_str(), nullptr, 10);
    *out = static_cast<time_t>(v);
    return errno == 0;
  }
  struct tm tm = {};
  const char* end = strptime(text.c_str(), "%Y-%m-%dT%H:%M:%S", &tm);
  if (end == nullptr) {
    // A failed strptime may leave fields filled in, so tm is zeroed again; a plain date then means
    // 00:00:00.
    tm = {};
    end = strptime(text.c_str(), "%Y-%m-%d", &tm);
  }
  // Only a single Z may follow the parsed part. "2024-03-01" passes and gives 1709251200; with
  // "2024-03-01T12" the long format fails, the date format stops at the T, and the text is
  // rejected.
  if (end == nullptr || !(*end == '\0' || (end[0] == 'Z' && end[1] == '\0'))) return false;
  *out = timegm(&tm);
  return true;
}

// Checks the kind of path before the library is given it, so a missing path or a mix-up of file
// and directory gets its own message.
bool exists(const Command& cmd, const std::string& path, bool dir) {
  struct stat st;
  if (::stat(path.c_str(), &st) != 0) {
    say(cmd, "%s: %s", path.c_str(), std::strerror(errno));
    return false;
  }
  if (dir != S_ISDIR(st.st_mode)) {
    say(cmd, "%s: %s", path.c_str(), dir ? "not a directory" : "Is a directory");
    return false;
  }
  return true;
}

// The trusted store: --ca-file and --ca-dir, or the default places when neither is given; CRLs.
X509_STORE* make_store(const Command& cmd, const Parsed& args) {
  StorePtr store(X509_STORE_new());
  if (!store) return nullptr;
  // One --ca-file or --ca-dir is enough to keep the default places out of the store.
  bool any = false;
  for (const auto& option : args.options) {
    const std::string& name = option.first;
    const std::string& value = option.second;
    const bool file = name == "ca-file", dir = name == "ca-dir";
    if (!file && !dir) continue;
    any = true;
    if (!exists(cmd, value, dir)) return nullptr;
    if (X509_STORE_load_locations(store.get(), file ? value.c_str() : nullptr, dir ? value.c_str() : nullptr) != 1) {
      fail_with_errors(cmd, (value + ": no trusted certificates could be read from it").c_str());
      return nullptr;
    }
  }
  if (!any && X509_STORE_set_default_paths(store.get()) != 1) {
    fail_with_errors(cmd, "the default trusted certificates could not be read");
    return nullptr;
  }
  for (const auto& option : args.options) {
    if (option.first != "crl") continue;
    const std::string& value = option.second;
    CrlPtr crl(load_crl(cmd, value));
    if (!crl || X509_STORE_add_crl(store.get(), crl.get()) != 1) {
      if (crl) fail_with_errors(cmd, (value + ": the CRL could not be added").c_str());
      return nullptr;
    }
  }
  // The caller now owns the store; on the failure returns above, the unique_ptr frees it.
  return store.release();
}

struct Settings {
  int purpose = 0;
  // Kept apart from the time itself because 0 is a valid one: "--time 0" verifies as of the start
  // of 1970.
  bool has_time = false;
  time_t when = 0;
  unsigned long flags = 0;
};

// Returns -1 to go on; another value is the exit status, which run_verify passes straight back.
int settings(const Command& cmd, const Parsed& args, Settings* s) {
  if (args.operands.empty()) return usage_error(cmd, "give the CERT files to verify");
  if (const std::string* p = args.value("purpose")) {
    const int idx = X509_PURPOSE_get_by_sname(p->c_str());
    if (idx < 0) {
      std::vector<std::string> names;
      for (int i = 0; i < X509_PURPOSE_get_count(); ++i) names.emplace_back(X509_PURPOSE_get0_sname(X509_PURPOSE_get0(i)));
      return usage_error(cmd, "unknown purpose '%s' (choose from: %s)", p->c_str(), join(names, ", ").c_str());
    }
    // The lookup by name gives a table index, which still has to be turned into the purpose's id.
    s->purpose = X509_PURPOSE_get_id(X509_PURPOSE_get0(idx));
  }
  if (const std::string* t = args.value("time")) {
    if (!parse_time(*t, &s->when))
      return usage_error(cmd, "invalid --time '%s' (seconds since 1970, YYYY-MM-DD or YYYY-MM-DDTHH:MM:SS)", t->c_str());
    s->has_time = true;
  }
  if (args.has("crl")) s->flags |= X509_V_FLAG_CRL_CHECK;
  // Sets both flags, so this option turns on CRL checking even without --crl.
  if (args.has("crl-check-all")) s->flags |= X509_V_FLAG_CRL_CHECK | X509_V_FLAG_CRL_CHECK_ALL;
  return -1;
}

// One certificate's verdict line. Returns true when it verified.
bool verify_one(const Command& cmd, X509_STORE* store, PTR_STACK* untrusted, const Settings& s,
                const std::string& path, Output* out) {
  X509Ptr cert(load_cert(cmd, path));
  if (!cert) return false;
  // Declared after cert and so destroyed before it, since the context refers to the certificate.
  CtxPtr ctx(X509_STORE_CTX_new());
  if (!ctx || X509_STORE_CTX_init(ctx.get(), store, cert.get(), untrusted) != 1) {
    fail_with_errors(cmd, "cannot set up the verification");
    return false;
  }
  if (s.purpose) X509_STORE_CTX_set_purpose(ctx.get(), s.purpose);
  if (s.has_time) X509_STORE_CTX_set_time(ctx.get(), 0, s.when);
  if (s.flags) X509_STORE_CTX_set_flags(ctx.get(), s.flags);
  const int r = X509_verify_cert(ctx.get());
  const int code = X509_STORE_CTX_get_error(ctx.get());
  // Only 1 counts as verified; zero and negative results both take the failure path.
  if (r == 1) {
    out->print("%s: OK\n", path.c_str());
    return true;
  }
  X509* at = X509_STORE_CTX_get_current_cert(ctx.get());
  char subject[256] = "?";
  if (at) X509_NAME_oneline(X509_get_subject_name(at), subject, sizeof(subject));
  out->print("%s: FAILED: error %d at depth %d (%s): %s\n", path.c_str(), code,
             X509_STORE_CTX_get_error_depth(ctx.get()), subject, X509_verify_cert_error_string(code));
  // Keeps errors left by this failure out of messages about the next certificate.
  ERR_clear_error();
  return false;
}

int run_verify(const Command& cmd, const Parsed& args) {
  Settings s;
  if (const int rc = settings(cmd, args, &s); rc != -1) return rc;
  StorePtr store(make_store(cmd, args));
  if (!store) return kFailure;
  CertStack untrusted(sk_new_null());
  for (const auto& option : args.options) {
    if (option.first != "untrusted") continue;
    std::vector<X509Ptr> more = load_certs(cmd, option.second);
    if (more.empty() || !untrusted) return kFailure;
    // A certificate leaves its X509Ptr only once sk_push has succeeded, so the vector and the
    // stack do not both free it.
    for (auto& x : more)
      if (sk_push(untrusted.get(), x.get())) x.release();
  }
  Output out(cmd, stdout, "standard output");
  bool all = true;
  // verify_one stands left of && so that it runs for every operand; the other order would skip the
  // rest after one failure.
  for (const auto& path : args.operands)
    all = verify_one(cmd, store.get(), untrusted.get(), s, path, &out) && all;
  if (!out.finish()) return kFailure;
  return all ? 0 : kFailure;
}

// The option names must match the strings compared in make_store, settings and run_verify.
OV_COMMAND("verify", "Verify certificate chains", "CERT...",
           {{"ca-file", 'C', "FILE", "trusted certificates (PEM, several in one file); repeatable"},
            {"ca-dir", 'D', "DIR", "a directory of trusted certificates named by subject hash; repeatable"},
            {"untrusted", 'u', "FILE", "intermediate certificates to build the chain with; repeatable"},
            {"crl", 0, "FILE", "a CRL to check the certificate against; repeatable"},
            {"crl-check-all", 0, nullptr, "check every certificate of the chain against the CRLs"},
            {"purpose", 'p', "NAME", "the purpose to check (sslserver, sslclient, smimesign, ...)"},
            {"time", 't', "TIME", "verify as of TIME (seconds since 1970, or YYYY-MM-DD[THH:MM:SS])"}},
           run_verify,
           "Each CERT gets a line \"CERT: OK\" or \"CERT: FAILED: error CODE at depth D (SUBJECT): TEXT\"\n"
           "with the verification code and its text. Without --ca-file or --ca-dir the default places\n"
           "are used (SSL_CERT_FILE, SSL_CERT_DIR). With --crl the leaf certificate is checked against\n"
           "the CRLs (a CRL for its issuer must be there). The exit status is 0 only when every\n"
           "certificate verifies.");

}  // namespace
}  // namespace ov::app
