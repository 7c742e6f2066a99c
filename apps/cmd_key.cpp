// apps/cmd_key.cpp: "orvane key new|show|public|convert": make RSA, DSA and EC private keys, show
// them as text, write their public halves, and convert between traditional PEM and DER and
// PKCS#8, encrypted or not. An encrypted key is written as PKCS#8 with PBES2 (PBKDF2 and the
// chosen cipher) unless --traditional asks for the legacy PEM header encryption, whose key
// derivation is a single MD5 pass.
// SPDX-License-Identifier: Apache-2.0
#include <cstring>

#include <orvane/dh.h>
#include <orvane/dsa.h>
#include <orvane/err.h>
#include <orvane/pem.h>
#include <orvane/pkcs12.h>
#include <orvane/rsa.h>

#include "apps/names.h"
#include "apps/pki.h"

namespace ov::app {
namespace {

// How a private key is written.
struct KeyOut {
  Format format = Format::kPem;
  // Never set together with traditional; key_out_settings refuses the pair. It matters only
  // without a cipher, since encrypted output is PKCS#8 anyway unless traditional is set.
  bool pkcs8 = false;
  bool traditional = false;
  // Null means the key is written unencrypted, and then no pass phrase is asked for.
  const EVP_CIPHER* cipher = nullptr;
  PassSource pass;
};

// Returns -1 to go on, or the exit code the caller must return at once. Contradictory options are
// refused here, before any key is generated or loaded, so write_private can rely on traditional
// implying a cipher and PEM.
int key_out_settings(const Command& cmd, const Parsed& args, KeyOut* out) {
  if (const int rc = output_format(cmd, args, &out->format); rc != -1) return rc;
  out->pkcs8 = args.has("pkcs8");
  out->traditional = args.has("traditional");
  if (out->pkcs8 && out->traditional) return usage_error(cmd, "give at most one of --pkcs8 and --traditional");
  if (const std::string* name = args.value("encrypt")) {
    out->cipher = find_cipher(*name);
    if (out->cipher == nullptr)
      return usage_error(cmd, "unknown cipher '%s' (choose from: %s)", name->c_str(), join(cipher_names(), ", ").c_str());
    // Stream ciphers such as RC4 and modes without an IV such as ECB are refused. The legacy PEM
    // encryption in particular records the IV in its header and takes the salt for the key
    // derivation from it.
    if (EVP_CIPHER_mode(out->cipher) == EVP_CIPH_STREAM_CIPHER || EVP_CIPHER_iv_length(out->cipher) == 0)
      return usage_error(cmd, "cipher '%s' cannot encrypt a key (it needs an IV, as CBC has)", name->c_str());
    // Traditional encryption is described by text headers inside the PEM block, and bare DER has
    // no place for them.
    if (out->traditional && out->format == Format::kDer)
      return usage_error(cmd, "a traditional DER key cannot be encrypted (use PEM, or PKCS#8 without --traditional)");
  } else if (out->traditional) {
    return usage_error(cmd, "--traditional chooses how --encrypt encrypts; give --encrypt CIPHER too");
  }
  // The output key's pass phrase: --out-pass-*, else --pass-*, else the terminal.
  PassSource in, outp;
  if (const int rc = pass_source(cmd, args, "pass", &in); rc != -1) return rc;
  if (const int rc = pass_source(cmd, args, "out-pass", &outp); rc != -1) return rc;
  // The choice is all or nothing: either --out-pass option replaces the --pass source entirely.
  // With --pass-env A and --out-pass-file B, convert opens the old key with A and encrypts the new
  // one under B; with --pass-env A alone, A serves for both.
  out->pass = outp.file || outp.env ? outp : in;
  return -1;
}

// PBES2: PBKDF2-HMAC-SHA1 with a fresh salt and kPbkdf2Iterations, then the cipher. The library's
// default of 2048 iterations is cheap to guess against; readers take any count.
constexpr int kPbkdf2Iterations = 100000;

// Works in two steps: the key becomes a plain PKCS#8 structure, then that is encrypted into an
// X509_SIG, which is what gets written. A failure in either step leaves sig null and the result 0,
// and write_private reports it.
int write_encrypted_pkcs8(BIO* bio, EVP_PKEY* k, const KeyOut& o, const Pass& pass) {
  PKCS8_PRIV_KEY_INFO* p8 = EVP_PKEY2PKCS8(k);
  // With -1 as the algorithm the library builds PBES2 around the given cipher, and the null salt
  // of length 0 makes it generate a random one.
  X509_SIG* sig = p8 ? PKCS8_encrypt(-1, o.cipher, pass.text, static_cast<int>(pass.len), nullptr, 0, kPbkdf2Iterations, p8)
                     : nullptr;
  // The plain structure is no longer needed once sig holds the encrypted copy. Both free functions
  // accept null, so the failure paths need no extra tests.
  PKCS8_PRIV_KEY_INFO_free(p8);
  const int ok = sig && (o.format == Format::kPem ? PEM_write_bio_PKCS8(bio, sig) : i2d_PKCS8_bio(bio, sig));
  X509_SIG_free(sig);
  return ok;
}

// Picks one of five encodings, and the order of the tests matters: encryption comes first, then
// PKCS#8, and only what remains is plain traditional PEM or DER. The result goes to a memory BIO,
// so nothing reaches the user's file from here.
bool write_private(const Command& cmd, BIO* bio, EVP_PKEY* k, const KeyOut& o) {
  Pass pass;
  char* kstr = nullptr;
  int klen = 0;
  if (o.cipher) {
    // The true argument marks a pass phrase for encrypting, which the terminal asks for twice; a
    // typing mistake would otherwise lock the owner out of the key.
    if (!get_pass(cmd, o.pass, true, &pass)) return false;
    // kstr points into pass, so pass has to stay alive until the key is encoded.
    kstr = pass.text;
    klen = static_cast<int>(pass.len);
  }
  int ok = 0;
  if (o.cipher && o.traditional) {
    ok = PEM_write_bio_PrivateKey(bio, k, o.cipher, reinterpret_cast<unsigned char*>(kstr), klen, nullptr, nullptr);
  } else if (o.cipher) {
    ok = write_encrypted_pkcs8(bio, k, o, pass);
  } else if (o.pkcs8) {
    ok = o.format == Format::kPem ? PEM_write_bio_PKCS8PrivateKey(bio, k, nullptr, nullptr, 0, nullptr, nullptr)
                                  : i2d_PKCS8PrivateKey_bio(bio, k, nullptr, nullptr, 0, nullptr, nullptr);
  } else if (o.format == Format::kPem) {
    ok = PEM_write_bio_PrivateKey(bio, k, nullptr, nullptr, 0, nullptr, nullptr);
  } else {
    // A null pointer makes the encoder allocate the buffer itself and return its length. When n is
    // not positive there is no buffer to wipe or free.
    unsigned char* der = nullptr;
    const int n = i2d_PrivateKey(k, &der);
    ok = n > 0 && BIO_write(bio, der, n) == n;
    if (n > 0) {
      // The buffer holds the unencrypted private key, so it is wiped before its memory goes back
      // to the heap. write_public skips this step because its bytes are not secret.
      ORVANE_cleanse(der, static_cast<size_t>(n));
      CRYPTO_free(der);
    }
  }
  if (!ok) fail_with_errors(cmd, "cannot encode the private key");
  return ok != 0;
}

// Encodes just the public half as SubjectPublicKeyInfo, so k may be a full private key or a public
// one.
bool write_public(const Command& cmd, BIO* bio, EVP_PKEY* k, Format f) {
  int ok = 0;
  if (f == Format::kPem) {
    ok = PEM_write_bio_PUBKEY(bio, k);
  } else {
    unsigned char* der = nullptr;
    const int n = i2d_PUBKEY(k, &der);
    ok = n > 0 && BIO_write(bio, der, n) == n;
    if (n > 0) CRYPTO_free(der);
  }
  if (!ok) fail_with_errors(cmd, "cannot encode the public key");
  return ok != 0;
}

// For RSA, DSA and EC the text includes the private values when k has them, so the caller must
// treat the output as secret. For DH only the parameters are printed. Other types return false,
// which run_show reports as an error.
bool print_key(BIO* out, EVP_PKEY* k) {
  switch (k->type) {
    case EVP_PKEY_RSA: return RSA_print(out, k->pkey.rsa, 0) == 1;
    case EVP_PKEY_DSA: return DSA_print(out, k->pkey.dsa, 0) == 1;
    case EVP_PKEY_DH: return DHparams_print(out, k->pkey.dh) == 1;
    case EVP_PKEY_EC: return print_ec_key(out, k->pkey.ec);
    default: return false;
  }
}

// Null when --output is absent, which emit takes as standard output.
const std::string* output_path(const Parsed& args) { return args.value("output"); }

// Writes k (null: already reported) as o asks, to --output or standard output.
int emit_private(const Command& cmd, const Parsed& args, EVP_PKEY* k, const KeyOut& o) {
  // The key is encoded in memory first and emitted only when complete, so a failed encoding or a
  // missing pass phrase never gets as far as the output file. The final true marks the content as
  // private, for which a file gets mode 0600.
  BioPtr out = mem_out();
  if (k == nullptr || !out || !write_private(cmd, out.get(), k, o)) return kFailure;
  return emit(cmd, output_path(args), out.get(), true) ? 0 : kFailure;
}

// Uses bits for RSA and DSA and nid for EC; the other value is ignored. Returns a key the caller
// owns, or null after reporting the failure.
EVP_PKEY* generate(const Command& cmd, const std::string& alg, long bits, int nid) {
  PkeyPtr k(EVP_PKEY_new());
  Progress progress;
  bool ok = false;
  if (alg == "rsa") {
    RSA* rsa = RSA_new();
    BIGNUM* e = BN_new();
    // The assignment to k must stay the last link of this chain. Once it succeeds, k owns rsa; if
    // any link fails, ownership has not moved and rsa is freed below. A step added after it could
    // fail with k already the owner, and rsa would be freed twice. The DSA and EC branches follow
    // the same rule.
    ok = rsa && e && BN_set_word(e, RSA_F4) && RSA_generate_key_ex(rsa, static_cast<int>(bits), e, progress.cb()) &&
         EVP_PKEY_assign_RSA(k.get(), rsa);
    // The generator keeps its own copy of the exponent, 65537, so e is freed on success and on
    // failure alike.
    BN_free(e);
    if (!ok) RSA_free(rsa);
  } else if (alg == "dsa") {
    DSA* dsa = DSA_new();
    ok = dsa &&
         DSA_generate_parameters_ex(dsa, static_cast<int>(bits), nullptr, 0, nullptr, nullptr, progress.cb()) &&
         DSA_generate_key(dsa) && EVP_PKEY_assign_DSA(k.get(), dsa);
    if (!ok) DSA_free(dsa);
  } else {
    EC_KEY* ec = EC_KEY_new_by_curve_name(nid);
    // With this flag the encoded key names its curve by identifier instead of spelling out the
    // curve parameters, a form many readers do not accept.
    if (ec) EC_KEY_set_asn1_flag(ec, OPENSSL_EC_NAMED_CURVE);
    ok = ec && EC_KEY_generate_key(ec) && EVP_PKEY_assign_EC_KEY(k.get(), ec);
    if (!ok) EC_KEY_free(ec);
  }
  progress.finish();
  if (!ok) {
    fail_with_errors(cmd, "key generation failed");
    return nullptr;
  }
  // Gives up ownership without freeing; run_new puts the pointer straight into a PkeyPtr of its
  // own.
  return k.release();
}

// Validates everything on the command line before generating, since a large RSA key or DSA
// parameters can take long to find.
int run_new(const Command& cmd, const Parsed& args) {
  if (const int rc = check_options(cmd, args, "new", {"bits", "curve", "encrypt", "pkcs8", "traditional", "format",
                                                     "output", "pass-file", "pass-env", "out-pass-file", "out-pass-env"});
      rc != -1)
    return rc;
  // The job word itself is operand 0, so a correct call has exactly two operands. The first
  // message has no conversion, and printf-style formatting ignores the spare empty argument.
  if (args.operands.size() != 2)
    return usage_error(cmd, args.operands.size() < 2 ? "say which kind of key: rsa, dsa or ec"
                                                     : "one kind of key only, got '%s' too",
                       args.operands.size() > 2 ? args.operands[2].c_str() : "");
  const std::string& alg = args.operands[1];
  if (alg != "rsa" && alg != "dsa" && alg != "ec")
    return usage_error(cmd, "unknown kind of key '%s' (choose from: rsa, dsa, ec)", alg.c_str());
  long bits = 0;
  int nid = NID_undef;
  if (alg == "ec") {
    // An option that does not fit the kind of key is refused rather than silently ignored, so
    // nobody believes that --bits shaped an EC key.
    if (args.has("bits")) return usage_error(cmd, "an EC key takes --curve, not --bits");
    const std::string* curve = args.value("curve");
    nid = curve_nid(curve ? *curve : "prime256v1");
    if (nid == NID_undef)
      return usage_error(cmd, "unknown curve '%s' (choose from: P-256, P-384, P-521, %s)", curve->c_str(),
                         join(curve_names(), ", ").c_str());
  } else {
    if (args.has("curve")) return usage_error(cmd, "--curve applies to EC keys only");
    // The range and default depend on the kind: RSA takes 1024 to 16384 with 2048 as default, DSA
    // 1024 to 3072 with 1024. So --bits 4096 works for rsa and is a usage error for dsa.
    if (const int rc = number_option(cmd, args, "bits", 1024, alg == "rsa" ? 16384 : 3072,
                                     alg == "rsa" ? 2048 : 1024, &bits);
        rc != -1)
      return rc;
  }
  KeyOut o;
  if (const int rc = key_out_settings(cmd, args, &o); rc != -1) return rc;
  PkeyPtr k(generate(cmd, alg, bits, nid));
  return emit_private(cmd, args, k.get(), o);
}

int run_show(const Command& cmd, const Parsed& args) {
  if (const int rc = check_options(cmd, args, "show", {"pass-file", "pass-env", "output"}); rc != -1) return rc;
  std::string path;
  if (const int rc = one_input(cmd, args, "show", &path); rc != -1) return rc;
  PassSource pass;
  if (const int rc = pass_source(cmd, args, "pass", &pass); rc != -1) return rc;
  // Set by load_any_key from what the input holds. It picks the word in the heading and also tells
  // emit whether the text needs the protection of a private key.
  bool is_private = false;
  PkeyPtr k(load_any_key(cmd, path, pass, &is_private));
  if (!k) return kFailure;
  BioPtr out = mem_out();
  if (!out || BIO_printf(out.get(), "%s %s key, %d bits\n", key_type_name(k.get()), is_private ? "private" : "public",
                         EVP_PKEY_bits(k.get())) <= 0 || !print_key(out.get(), k.get()))
    return fail_with_errors(cmd, "cannot print the key");
  return emit(cmd, output_path(args), out.get(), is_private) ? 0 : kFailure;
}

// Accepts a private or a public key, so it can also turn a public key from PEM into DER or back.
// The output is public in both cases, hence the false passed to emit.
int run_public(const Command& cmd, const Parsed& args) {
  if (const int rc = check_options(cmd, args, "public", {"pass-file", "pass-env", "format", "output"}); rc != -1)
    return rc;
  std::string path;
  if (const int rc = one_input(cmd, args, "public", &path); rc != -1) return rc;
  Format f;
  if (const int rc = output_format(cmd, args, &f); rc != -1) return rc;
  PassSource pass;
  if (const int rc = pass_source(cmd, args, "pass", &pass); rc != -1) return rc;
  bool is_private = false;
  PkeyPtr k(load_any_key(cmd, path, pass, &is_private));
  BioPtr out = mem_out();
  if (!k || !out || !write_public(cmd, out.get(), k.get(), f)) return kFailure;
  return emit(cmd, output_path(args), out.get(), false) ? 0 : kFailure;
}

// Takes private keys only. The new form depends on the options alone, not on the input: converting
// an encrypted key without --encrypt writes it unencrypted.
int run_convert(const Command& cmd, const Parsed& args) {
  if (const int rc = check_options(cmd, args, "convert", {"encrypt", "pkcs8", "traditional", "format", "output",
                                                         "pass-file", "pass-env", "out-pass-file", "out-pass-env"});
      rc != -1)
    return rc;
  std::string path;
  if (const int rc = one_input(cmd, args, "convert", &path); rc != -1) return rc;
  KeyOut o;
  if (const int rc = key_out_settings(cmd, args, &o); rc != -1) return rc;
  // This source opens the input key; the one in o protects the output. They are the same unless an
  // --out-pass option is given.
  PassSource pass;
  if (const int rc = pass_source(cmd, args, "pass", &pass); rc != -1) return rc;
  PkeyPtr k(load_private_key(cmd, path, pass));
  // A null k from a failed load is handled by emit_private, which returns kFailure without
  // writing.
  return emit_private(cmd, args, k.get(), o);
}

// The first operand selects the job. The option table is shared by all jobs, so each one passes
// check_options the names that apply to it; a new option has to be added both to the table and to
// those lists.
int run_key(const Command& cmd, const Parsed& args) {
  const std::string job = args.operands.empty() ? "" : args.operands[0];
  if (job == "new") return run_new(cmd, args);
  if (job == "show") return run_show(cmd, args);
  if (job == "public") return run_public(cmd, args);
  if (job == "convert") return run_convert(cmd, args);
  if (job.empty()) return usage_error(cmd, "say what to do: new, show, public or convert");
  return usage_error(cmd, "unknown job '%s' (choose from: new, show, public, convert)", job.c_str());
}

OV_COMMAND("key", "Make, show and convert private keys; write public keys",
           "new rsa|dsa|ec | show [FILE] | public [FILE] | convert [FILE]",
           {{"bits", 'b', "N", "new: modulus size of an RSA (default 2048) or DSA (default 1024) key"},
            {"curve", 'c', "NAME", "new: the curve of an EC key (default P-256)"},
            {"encrypt", 0, "CIPHER", "new, convert: encrypt the key with CIPHER (e.g. aes-256-cbc)"},
            {"pkcs8", 0, nullptr, "new, convert: write PKCS#8 (PRIVATE KEY) rather than RSA/DSA/EC PRIVATE KEY"},
            {"traditional", 0, nullptr, "new, convert: with --encrypt, the legacy PEM encryption headers"},
            {"format", 'f', "pem|der", "output form (default pem)"},
            {"output", 'o', "FILE", "write to FILE (private keys with mode 0600) instead of standard output"},
            {"pass-file", 0, "FILE", "pass phrase of the key read (and written), first line of FILE"},
            {"pass-env", 0, "VAR", "pass phrase of the key read (and written), from variable VAR"},
            {"out-pass-file", 0, "FILE", "convert: pass phrase of the key written, first line of FILE"},
            {"out-pass-env", 0, "VAR", "convert: pass phrase of the key written, from variable VAR"}},
           run_key,
           "new writes a fresh private key; with standard error on a terminal it shows the prime\n"
           "search ('.' a candidate, '+' a test round passed, '*' or a line end per prime found).\n"
           "show prints a private or public key as text; public writes the SubjectPublicKeyInfo (PUBLIC\n"
           "KEY) of a key; convert rewrites a private key in the form the options ask for. Input is PEM\n"
           "or DER, told apart by content; an encrypted key asks for its pass phrase (--pass-file,\n"
           "--pass-env or the terminal). --encrypt writes encrypted PKCS#8 (PBES2 with PBKDF2) unless\n"
           "--traditional is given.");

}  // namespace
}  // namespace ov::app
