// apps/cmd_params.cpp: "orvane params dh|dsa|ec" makes, checks and shows domain parameters, and
// "orvane prime" tests numbers for primality or makes a prime. One table row per kind of
// parameters says how to read, write, make, check and print them.
// SPDX-License-Identifier: Apache-2.0
#include <cstring>

#include <orvane/dh.h>
#include <orvane/dsa.h>
#include <orvane/err.h>
#include <orvane/pem.h>

#include "apps/pki.h"

namespace ov::app {
namespace {

// Two commands work on numbers and domain parameters: one makes or loads DH, DSA or EC parameters,
// the other tests or generates primes. For parameters, the first operand picks a row of a table,
// the options become a settings record, and the row's functions then turn a file or those settings
// into an untyped object that is checked, printed, encoded and freed through the same row. All of
// that output is gathered in a memory BIO and sent to its destination in one step at the end. The
// prime command branches to generation or testing and writes through one shared output object,
// whose final result can still turn success into failure.
struct Settings {
  // Used by make_dh and make_dsa, and left at 0 for EC.
  long bits = 0;
  long generator = 2;
  // Set only for EC; make_ec looks the curve up by it.
  int nid = NID_undef;
};

// The object travels as void*, so a pointer made or read through one row must go only to that same
// row's functions, which cast it back to their own type. The caller owns it and releases it with
// the row's free.
struct ParamKind {
  const char* name;
  // How load_kind recognises and decodes a file: a description, the accepted PEM labels, a PEM
  // reader and a DER reader.
  Kind read;
  const char* label;
  // Serves both output forms: encode calls it directly for DER and hands it to the PEM writer.
  i2d_of_void* i2d;
  void* (*make)(const Settings&, BN_GENCB*);
  bool (*print)(BIO*, void*);
  // Empty when the parameters pass; otherwise what is wrong with them.
  std::string (*check)(void*);
  void (*free)(void*);
};

// The casts to int lose nothing, because settings() limits bits to 8192 and the generator to 2 or
// 5. A failed generation frees the half-built object, and DH_free accepts null, so one exit serves
// both failures.
void* make_dh(const Settings& s, BN_GENCB* cb) {
  DH* dh = DH_new();
  if (dh && DH_generate_parameters_ex(dh, static_cast<int>(s.bits), static_cast<int>(s.generator), cb)) return dh;
  DH_free(dh);
  return nullptr;
}

// The null seed with length 0 lets the library choose its own random seed; the two null outputs
// that follow are the counter and h, which are not wanted here.
void* make_dsa(const Settings& s, BN_GENCB* cb) {
  DSA* dsa = DSA_new();
  if (dsa && DSA_generate_parameters_ex(dsa, static_cast<int>(s.bits), nullptr, 0, nullptr, nullptr, cb)) return dsa;
  DSA_free(dsa);
  return nullptr;
}

// No search takes place, so the progress callback goes unused. The named-curve flag makes the
// encoding carry the curve's identifier instead of spelling out the field, coefficients and base
// point.
void* make_ec(const Settings& s, BN_GENCB*) {
  EC_GROUP* g = EC_GROUP_new_by_curve_name(s.nid);
  if (g) EC_GROUP_set_asn1_flag(g, OPENSSL_EC_NAMED_CURVE);
  return g;
}

// DH_check returns whether it could run and reports its findings as bits in codes, so several
// reasons can be joined. A call that could not run must not look like a pass, hence its own text.
std::string check_dh(void* x) {
  int codes = 0;
  if (!DH_check(static_cast<DH*>(x), &codes)) return "the check could not run";
  std::string why;
  if (codes & DH_CHECK_P_NOT_PRIME) why += "p is not prime; ";
  if (codes & DH_CHECK_P_NOT_SAFE_PRIME) why += "p is not a safe prime; ";
  if (codes & DH_UNABLE_TO_CHECK_GENERATOR) why += "the generator cannot be checked; ";
  if (codes & DH_NOT_SUITABLE_GENERATOR) why += "the generator is not suitable; ";
  // Drops the last "; ". With the safe-prime and generator bits set, the result is "p is not a
  // safe prime; the generator is not suitable".
  if (!why.empty()) why.resize(why.size() - 2);
  return why;
}

// p is tested first and q only when p passes, so at most one reason comes back.
std::string check_dsa(void* x) {
  const DSA* d = static_cast<DSA*>(x);
  BN_CTX* ctx = BN_CTX_new();
  std::string why;
  // Comparing with 1 makes an error result (-1) fail the check as well as a composite (0). The
  // argument 1 after ctx asks for trial division first, which rejects most composites cheaply.
  if (BN_is_prime_fasttest_ex(d->p, BN_prime_checks, ctx, 1, nullptr) != 1) why = "p is not prime";
  else if (BN_is_prime_fasttest_ex(d->q, BN_prime_checks, ctx, 1, nullptr) != 1) why = "q is not prime";
  BN_CTX_free(ctx);
  return why;
}

std::string check_ec(void* x) {
  return EC_GROUP_check(static_cast<EC_GROUP*>(x), nullptr) == 1 ? "" : "the group fails its checks";
}

// Rows are filled by position, so their order must follow the fields of ParamKind. The lambdas
// capture nothing, which is what lets them convert to plain function pointers; they add the casts
// between void* and the real type.
const ParamKind kKinds[] = {
    {"dh",
     {"DH parameters", {PEM_STRING_DHPARAMS},
      [](BIO* b) -> void* { return PEM_read_bio_DHparams(b, nullptr, nullptr, nullptr); },
      [](const unsigned char** p, long n) -> void* { return d2i_DHparams(nullptr, p, n); }},
     PEM_STRING_DHPARAMS,
     [](void* x, unsigned char** out) { return i2d_DHparams(static_cast<DH*>(x), out); },
     make_dh,
     [](BIO* b, void* x) { return DHparams_print(b, static_cast<DH*>(x)) == 1; },
     check_dh,
     [](void* x) { DH_free(static_cast<DH*>(x)); }},
    {"dsa",
     {"DSA parameters", {PEM_STRING_DSAPARAMS},
      [](BIO* b) -> void* { return PEM_read_bio_DSAparams(b, nullptr, nullptr, nullptr); },
      [](const unsigned char** p, long n) -> void* { return d2i_DSAparams(nullptr, p, n); }},
     PEM_STRING_DSAPARAMS,
     [](void* x, unsigned char** out) { return i2d_DSAparams(static_cast<DSA*>(x), out); },
     make_dsa,
     [](BIO* b, void* x) { return DSAparams_print(b, static_cast<DSA*>(x)) == 1; },
     check_dsa,
     [](void* x) { DSA_free(static_cast<DSA*>(x)); }},
    {"ec",
     {"EC parameters", {PEM_STRING_ECPARAMETERS},
      [](BIO* b) -> void* {
        // The inner lambda ignores its first argument and passes null to d2i_ECPKParameters, so a
        // new group is allocated and returned.
        return PEM_ASN1_read_bio(
            [](void**, const unsigned char** p, long n) -> void* { return d2i_ECPKParameters(nullptr, p, n); },
            PEM_STRING_ECPARAMETERS, b, nullptr, nullptr, nullptr);
      },
      [](const unsigned char** p, long n) -> void* { return d2i_ECPKParameters(nullptr, p, n); }},
     PEM_STRING_ECPARAMETERS,
     [](void* x, unsigned char** out) { return i2d_ECPKParameters(static_cast<EC_GROUP*>(x), out); },
     make_ec,
     [](BIO* b, void* x) { return print_ec_group(b, static_cast<EC_GROUP*>(x)); },
     check_ec,
     [](void* x) { EC_GROUP_free(static_cast<EC_GROUP*>(x)); }},
};

// Returns false on an encoding or write failure and leaves x with the caller.
bool encode(const ParamKind& k, void* x, Format f, BIO* out) {
  // The null cipher and null password arguments mean that the PEM body is written unencrypted.
  if (f == Format::kPem) return PEM_ASN1_write_bio(k.i2d, k.label, out, x, nullptr, nullptr, 0, nullptr, nullptr) == 1;
  // Must start as null: that tells i2d to allocate the buffer itself, which is then released with
  // the library's CRYPTO_free. A length of 0 or less means nothing was encoded.
  unsigned char* der = nullptr;
  const int n = k.i2d(x, &der);
  const bool ok = n > 0 && BIO_write(out, der, n) == n;
  if (n > 0) CRYPTO_free(der);
  return ok;
}

// Returns -1 to go on, or an exit status when a usage error was reported. Options foreign to the
// kind are refused before any value is read, so they are not silently ignored.
int settings(const Command& cmd, const Parsed& args, const ParamKind& k, Settings* s) {
  const bool ec = std::strcmp(k.name, "ec") == 0, dh = std::strcmp(k.name, "dh") == 0;
  if (ec && args.has("bits")) return usage_error(cmd, "EC parameters take --curve, not --bits");
  if (!ec && args.has("curve")) return usage_error(cmd, "--curve applies to EC parameters only");
  if (!dh && args.has("generator")) return usage_error(cmd, "--generator applies to DH parameters only");
  if (ec) {
    const std::string* curve = args.value("curve");
    s->nid = curve_nid(curve ? *curve : "prime256v1");
    if (s->nid == NID_undef)
      return usage_error(cmd, "unknown curve '%s' (choose from: P-256, P-384, P-521, %s)", curve->c_str(),
                         join(curve_names(), ", ").c_str());
    return -1;
  }
  if (const int rc = number_option(cmd, args, "bits", dh ? 256 : 512, dh ? 8192 : 3072, dh ? 2048 : 1024, &s->bits);
      rc != -1)
    return rc;
  // Also runs for DSA, where --generator was refused above, so the default applies and make_dsa
  // ignores it.
  if (const int rc = number_option(cmd, args, "generator", 2, 5, 2, &s->generator); rc != -1) return rc;
  // The range 2 to 5 lets 3 and 4 through, so they are turned away here.
  if (s->generator != 2 && s->generator != 5) return usage_error(cmd, "invalid --generator '%ld' (2 or 5)", s->generator);
  return -1;
}

// Operand 0 is the kind and operand 1 the optional file. Every usage error is found before
// anything is loaded or generated, so a mistyped option never costs a long prime search.
int run_params(const Command& cmd, const Parsed& args) {
  const std::string kind = args.operands.empty() ? "" : args.operands[0];
  const ParamKind* k = nullptr;
  for (const auto& row : kKinds)
    if (kind == row.name) k = &row;
  if (k == nullptr)
    return kind.empty() ? usage_error(cmd, "say which parameters: dh, dsa or ec")
                        : usage_error(cmd, "unknown kind of parameters '%s' (choose from: dh, dsa, ec)", kind.c_str());
  if (args.operands.size() > 2)
    return usage_error(cmd, "one parameter file at most, got '%s' too", args.operands[2].c_str());
  Settings s;
  Format f;
  if (const int rc = output_format(cmd, args, &f); rc != -1) return rc;
  if (const int rc = settings(cmd, args, *k, &s); rc != -1) return rc;
  const bool from_file = args.operands.size() == 2;
  if (from_file && (args.has("bits") || args.has("curve") || args.has("generator")))
    return usage_error(cmd, "--bits, --curve and --generator make new parameters; not with a FILE");
  void* x = nullptr;
  if (from_file) {
    x = load_kind(cmd, args.operands[1], k->read);
  } else {
    // finish() runs before the error message, so the progress display is ended first.
    Progress progress;
    x = k->make(s, progress.cb());
    progress.finish();
    if (x == nullptr) fail_with_errors(cmd, "parameter generation failed");
  }
  if (x == nullptr) return kFailure;
  // Filled in a fixed order: check result, text, encoding. If one step fails, the later ones are
  // skipped and nothing is emitted.
  BioPtr out = mem_out();
  bool ok = out != nullptr;
  int rc = 0;
  if (ok && args.has("check")) {
    const std::string why = k->check(x);
    if (why.empty()) {
      ok = BIO_printf(out.get(), "%s parameters are fine\n", k->name) > 0;
    } else {
      // A failed check sets only the exit status; ok stays true, so the text and encoding still
      // follow. The reason goes through say and stays out of the output.
      say(cmd, "%s: %s", from_file ? args.operands[1].c_str() : "the parameters made", why.c_str());
      rc = kFailure;
    }
  }
  if (ok && args.has("text")) ok = k->print(out.get(), x);
  if (ok && !args.has("no-encoding")) ok = encode(*k, x, f, out.get());
  // The last use of x is above, so this single call covers success and failure alike.
  k->free(x);
  if (!ok) return fail_with_errors(cmd, "cannot write the parameters");
  return emit(cmd, args.value("output"), out.get(), false) ? rc : kFailure;
}

OV_COMMAND("params", "Make, check or show DH, DSA or EC domain parameters", "dh|dsa|ec [FILE]",
           {{"bits", 'b', "N", "size of the prime p (DH default 2048, DSA default 1024)"},
            {"generator", 'g', "G", "DH generator, 2 (default) or 5"},
            {"curve", 'c', "NAME", "EC: the named curve (default P-256)"},
            {"check", 0, nullptr, "check the parameters (primes, generator, group); exit 1 if they fail"},
            {"text", 't', nullptr, "print the parameters as text"},
            {"no-encoding", 'n', nullptr, "leave out the PEM or DER form"},
            {"format", 'f', "pem|der", "output form (default pem)"},
            {"output", 'o', "FILE", "write to FILE instead of standard output"}},
           run_params,
           "With FILE (PEM or DER, told apart by content; - is standard input) the parameters are\n"
           "read from it; without, new ones are made, showing the prime search on standard error\n"
           "when it is a terminal. DH primes are safe primes; DSA parameters follow FIPS 186-2 (160-bit q).");

// ---- prime ----

int make_prime(const Command& cmd, const Parsed& args, Output* out) {
  // 0 serves as "not given": the accepted range starts at 2, so a user cannot enter it.
  long bits = 0;
  if (const int r = number_option(cmd, args, "bits", 2, 16384, 0, &bits); r != -1) return r;
  if (bits == 0) return usage_error(cmd, "--generate needs --bits N");
  BIGNUM* p = BN_new();
  Progress progress;
  const bool ok = p && BN_generate_prime_ex(p, static_cast<int>(bits), args.has("safe") ? 1 : 0, nullptr, nullptr,
                                            progress.cb());
  progress.finish();
  int rc = kFailure;
  if (!ok) {
    fail_with_errors(cmd, "prime generation failed");
  } else {
    // Either conversion returns a string allocated by the library, so CRYPTO_free releases it. rc
    // stays kFailure unless both the conversion and the print succeed.
    char* text = args.has("hex") ? BN_bn2hex(p) : BN_bn2dec(p);
    if (text && out->print("%s\n", text)) rc = 0;
    CRYPTO_free(text);
  }
  BN_free(p);
  return rc;
}

// All operands are parsed before the first test, so a bad number at the end is reported without
// any results printed ahead of it.
int test_primes(const Command& cmd, const Parsed& args, Output* out) {
  std::vector<BIGNUM*> numbers;
  auto release = [&] {
    for (BIGNUM* b : numbers) BN_free(b);
  };
  for (const auto& text : args.operands) {
    BIGNUM* bn = nullptr;
    const bool ok = parse_number(text, &bn);
    // Pushed before ok is examined, so release() also covers whatever a failed parse left behind.
    // One entry per operand keeps numbers[i] matched with operands[i] in the loop below.
    numbers.push_back(bn);
    if (!ok) {
      release();
      return usage_error(cmd, "invalid number '%s' (decimal digits, or hexadecimal after 0x)", text.c_str());
    }
  }
  BN_CTX* ctx = BN_CTX_new();
  int rc = ctx ? 0 : fail_with_errors(cmd, "out of memory");
  for (size_t i = 0; ctx && i < numbers.size(); ++i) {
    // Gives 1 for prime, 0 for composite and a negative value on error. A prime never resets rc,
    // so for 7, 8 and 11 the status becomes kFailure at 8 and stays so.
    const int r = BN_is_prime_fasttest_ex(numbers[i], BN_prime_checks, ctx, 1, nullptr);
    if (r < 0) rc = fail_with_errors(cmd, "the primality test failed");
    else if (r == 0) rc = kFailure;
    if (r >= 0) out->print("%s is %s\n", args.operands[i].c_str(), r == 1 ? "prime" : "not prime");
  }
  BN_CTX_free(ctx);
  release();
  return rc;
}

// Options and operands of the two modes exclude each other, and this is settled before any output
// object exists.
int run_prime(const Command& cmd, const Parsed& args) {
  const bool generate = args.has("generate");
  if (generate && !args.operands.empty())
    return usage_error(cmd, "--generate makes a prime; no NUMBER with it (got '%s')", args.operands[0].c_str());
  if (!generate && args.operands.empty()) return usage_error(cmd, "give a NUMBER to test, or --generate");
  if (!generate && (args.has("bits") || args.has("safe") || args.has("hex")))
    return usage_error(cmd, "--bits, --safe and --hex go with --generate");
  Output out(cmd, stdout, "standard output");
  const int rc = generate ? make_prime(cmd, args, &out) : test_primes(cmd, args, &out);
  return out.finish() ? rc : kFailure;
}

OV_COMMAND("prime", "Test numbers for primality, or make a prime", "NUMBER... | --generate --bits N",
           {{"generate", 'g', nullptr, "make a random prime instead of testing"},
            {"bits", 'b', "N", "size of the prime to make"},
            {"safe", 's', nullptr, "make a safe prime p ((p-1)/2 prime too)"},
            {"hex", 'x', nullptr, "print the prime made in hexadecimal"}},
           run_prime,
           "A NUMBER is decimal, or hexadecimal after 0x. Each is reported as \"N is prime\" or \"N is not\n"
           "prime\" (Miller-Rabin with an error below 2^-80 after trial division); the exit status is 0\n"
           "when all are prime, 1 otherwise.");

}  // namespace
}  // namespace ov::app
