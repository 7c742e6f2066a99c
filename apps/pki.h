// apps/pki.h: what the key, parameter, certificate and verification commands share: whole-file
// input with PEM or DER told apart by content, loaders that name the file and what was found in
// it, output through memory BIOs (a failed run leaves no file), option checks per subcommand, and
// the progress shown on a terminal while primes are searched.
// SPDX-License-Identifier: Apache-2.0
#pragma once

#include <initializer_list>
#include <memory>
#include <string>
#include <vector>

#include <orvane/bio.h>
#include <orvane/bn.h>
#include <orvane/ec.h>
#include <orvane/evp.h>
#include <orvane/x509.h>

#include "apps/app.h"
#include "apps/pass.h"

namespace ov::app {

struct BioFree {
  void operator()(BIO* b) const { BIO_free(b); }
};
struct PkeyFree {
  void operator()(EVP_PKEY* k) const { EVP_PKEY_free(k); }
};
struct X509Free {
  void operator()(X509* x) const { X509_free(x); }
};
struct ReqFree {
  void operator()(X509_REQ* x) const { X509_REQ_free(x); }
};
struct CrlFree {
  void operator()(X509_CRL* x) const { X509_CRL_free(x); }
};
using BioPtr = std::unique_ptr<BIO, BioFree>;
using PkeyPtr = std::unique_ptr<EVP_PKEY, PkeyFree>;
using X509Ptr = std::unique_ptr<X509, X509Free>;
using ReqPtr = std::unique_ptr<X509_REQ, ReqFree>;
using CrlPtr = std::unique_ptr<X509_CRL, CrlFree>;

// The whole of an input operand ("-" is standard input). False after saying why.
bool read_file(const Command& cmd, const std::string& path, std::string* out);
// The label of the first PEM block ("CERTIFICATE"), or empty when the data holds none.
std::string pem_label(const std::string& data);
BioPtr mem_in(const std::string& data);  // read-only view of data (which must outlive it)
BioPtr mem_out();

// Writes what a memory BIO collected to `output` (null or "-": standard output). A private file is
// created with mode 0600. A failed write removes the file. False after saying why.
bool emit(const Command& cmd, const std::string* output, BIO* mem, bool private_file);

enum class Format { kPem, kDer };
// --format pem|der (default PEM). Returns -1 to go on, or the exit code of a usage error.
int output_format(const Command& cmd, const Parsed& args, Format* out);

// The first operand names the job ("new", "show"...); the options given must be among `allowed`.
// Returns -1 to go on, or the exit code of a usage error naming the option or the job.
int check_options(const Command& cmd, const Parsed& args, const char* job,
                  std::initializer_list<const char*> allowed);
// At most one operand after the job name; *path is it or "-".
int one_input(const Command& cmd, const Parsed& args, const char* job, std::string* path);
// A whole number in [lo, hi] given to option `name`, or `fallback` when absent.
int number_option(const Command& cmd, const Parsed& args, const char* name, long lo, long hi,
                  long fallback, long* out);

// A non-negative number in decimal, or hexadecimal after "0x". False (*bn may be set) if malformed.
bool parse_number(const std::string& text, BIGNUM** bn);

// Progress of a prime search on standard error when it is a terminal: '.' per candidate, '+' per
// passed test round, '*' or a line end as each prime is found. finish() ends the line.
class Progress {
 public:
  Progress();
  BN_GENCB* cb() { return &cb_; }
  void finish();
  ~Progress() { finish(); }

 private:
  BN_GENCB cb_;
  bool on_;
  bool dirty_ = false;
  static int step(int p, int n, BN_GENCB* cb);
};

// One kind of record and how to read it in each form.
struct Kind {
  const char* what;  // "a certificate"
  std::initializer_list<const char*> labels;
  void* (*pem)(BIO*);
  void* (*der)(const unsigned char**, long);
};
// Reads a record of that kind; a PEM file must carry one of its labels. Null after saying why.
void* load_kind(const Command& cmd, const std::string& path, const Kind& kind);
// The same for data already read from path.
void* decode_kind(const Command& cmd, const std::string& path, const std::string& data, const Kind& kind);

// Loaders: PEM or DER by content; the messages name the file and what it holds instead.
EVP_PKEY* load_private_key(const Command& cmd, const std::string& path, const PassSource& pass);
// A public key (SubjectPublicKeyInfo or PKCS#1), or the public half of a private key file.
EVP_PKEY* load_any_key(const Command& cmd, const std::string& path, const PassSource& pass, bool* is_private);
X509* load_cert(const Command& cmd, const std::string& path);
// Every certificate of a PEM file (a bundle), or the one of a DER file; empty after saying why.
std::vector<X509Ptr> load_certs(const Command& cmd, const std::string& path);
X509_REQ* load_req(const Command& cmd, const std::string& path);
X509_CRL* load_crl(const Command& cmd, const std::string& path);

// "AB:CD:..." upper-case hex with colons, as fingerprints are shown.
std::string colon_hex(const unsigned char* p, size_t n);
const char* key_type_name(const EVP_PKEY* k);  // "RSA", "DSA", "DH", "EC"

}  // namespace ov::app

namespace ov::app {

// Curves by the names users type: the short names of the built-in curves ("prime256v1",
// "secp384r1") and the NIST aliases P-192 ... P-521. NID_undef when unknown.
int curve_nid(const std::string& name);
std::vector<std::string> curve_names();
// Text forms of a group and an EC key, in the layout of the RSA and DSA printers.
bool print_ec_group(BIO* out, const EC_GROUP* group);
bool print_ec_key(BIO* out, const EC_KEY* key);
// A number as "    01:ab:..." lines of 15 bytes under a title, as the key printers show them.
bool print_hex_block(BIO* out, const char* title, const unsigned char* p, size_t n);

}  // namespace ov::app
