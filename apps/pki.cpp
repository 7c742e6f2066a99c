// apps/pki.cpp: input, output, loaders and progress for the key, parameter, certificate and
// verification commands.
// SPDX-License-Identifier: Apache-2.0
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>

#include <orvane/err.h>
#include <orvane/pem.h>
#include <orvane/rsa.h>

#include "apps/names.h"
#include "apps/pki.h"

namespace ov::app {

// Moves keys, certificates, requests and CRLs between files and library objects, and checks the
// options of the commands that do so. A loader reads the whole file with read_file, asks pem_label
// whether it is PEM, and decodes it by label or as DER: load_key does this for keys, decode_kind
// for other records through the two function pointers of a Kind, and load_certs loops over PEM
// bundles itself. On the way out, a memory BIO is filled first and emit writes it in one go. The
// option checks return -1 to go on and an exit code otherwise.
bool read_file(const Command& cmd, const std::string& path, std::string* out) {
  constexpr size_t kLimit = 64u << 20;  // no key, certificate or CRL we read comes near this
  FILE* f = open_input(cmd, path);
  if (f == nullptr) return false;
  out->clear();
  unsigned char buf[16384];
  bool ok = true;
  for (;;) {
    size_t n = sizeof(buf);
    // n goes in as the buffer size and comes back as the bytes read; 0 with a true result is the
    // end of the input.
    if (!(ok = read_some(cmd, f, path, buf, &n)) || n == 0) break;
    out->append(reinterpret_cast<const char*>(buf), n);
    // Tested after appending, so exactly 64 MiB (67108864 bytes) passes and out overshoots by at
    // most one buffer before reading stops.
    if (out->size() > kLimit) {
      say(cmd, "%s: larger than 64 MiB", path.c_str());
      ok = false;
      break;
    }
  }
  close_input(f);
  return ok;
}

// An empty label sends the loaders down the DER path. The closing dashes must stand on the same
// line as the opening ones: "-----BEGIN X509 CRL-----" gives "X509 CRL", while a line break before
// the closing dashes gives an empty label.
std::string pem_label(const std::string& data) {
  const size_t begin = data.find("-----BEGIN ");
  if (begin == std::string::npos) return "";
  const size_t start = begin + 11;
  const size_t end = data.find("-----", start);
  const size_t eol = data.find('\n', start);
  if (end == std::string::npos || (eol != std::string::npos && eol < end)) return "";
  return data.substr(start, end - start);
}

// The explicit size lets binary data with zero bytes through, and read_file's 64 MiB limit keeps
// it within int. The cast only meets the parameter type, as a BIO of this kind is read-only.
BioPtr mem_in(const std::string& data) {
  return BioPtr(BIO_new_mem_buf(const_cast<char*>(data.data()), static_cast<int>(data.size())));
}

BioPtr mem_out() { return BioPtr(BIO_new(BIO_s_mem())); }

// Opening the file truncates it, so call this only once mem holds the complete result.
bool emit(const Command& cmd, const std::string* output, BIO* mem, bool private_file) {
  char* p = nullptr;
  // p points into the BIO's own buffer: it is not freed here, and mem has to stay alive until the
  // write is done.
  const long n = BIO_get_mem_data(mem, &p);
  if (output == nullptr || *output == "-") {
    Output out(cmd, stdout, "standard output");
    return out.write(p, static_cast<size_t>(n)) && out.finish();
  }
  const int fd = ::open(output->c_str(), O_WRONLY | O_CREAT | O_TRUNC, private_file ? 0600 : 0666);
  // A file that existed keeps its mode through open(); a private key must not stay readable.
  FILE* f = fd < 0 || (private_file && ::fchmod(fd, 0600) != 0) ? nullptr : fdopen(fd, "wb");
  if (f == nullptr) {
    say(cmd, "%s: %s", output->c_str(), std::strerror(errno));
    // Without a FILE nothing else owns the descriptor, so it is closed here; after a successful
    // fdopen, fclose closes it.
    if (fd >= 0) ::close(fd);
    return false;
  }
  Output out(cmd, f, *output);
  bool ok = out.write(p, static_cast<size_t>(n)) && out.finish();
  // fclose may be the first to report a failed write. It runs even when ok is already false, but
  // then adds no second message.
  if (std::fclose(f) != 0 && ok) {
    say(cmd, "%s: %s", output->c_str(), std::strerror(errno));
    ok = false;
  }
  if (!ok) std::remove(output->c_str());
  return ok;
}

int output_format(const Command& cmd, const Parsed& args, Format* out) {
  const std::string* f = args.value("format");
  *out = Format::kPem;
  // Only the all-lower and all-upper spellings match; "Pem" is a usage error.
  if (f == nullptr || *f == "pem" || *f == "PEM") return -1;
  if (*f == "der" || *f == "DER") {
    *out = Format::kDer;
    return -1;
  }
  return usage_error(cmd, "unknown format '%s' (choose from: pem, der)", f->c_str());
}

// Looks at the options given, not at missing ones, so an option that a job requires has to be
// tested by the caller.
int check_options(const Command& cmd, const Parsed& args, const char* job,
                  std::initializer_list<const char*> allowed) {
  for (const auto& option : args.options) {
    const std::string& name = option.first;
    const bool ok = std::any_of(allowed.begin(), allowed.end(), [&](const char* a) { return name == a; });
    if (!ok) return usage_error(cmd, "option '--%s' does not apply to '%s %s'", name.c_str(), cmd.name, job);
  }
  return -1;
}

// operands[0] is the job: "show a.pem" gives "a.pem", "show" alone gives "-", and a third operand
// is an error.
int one_input(const Command& cmd, const Parsed& args, const char* job, std::string* path) {
  if (args.operands.size() > 2)
    return usage_error(cmd, "'%s %s' reads one file, got '%s' too", cmd.name, job, args.operands[2].c_str());
  *path = args.operands.size() == 2 ? args.operands[1] : "-";
  return -1;
}

int number_option(const Command& cmd, const Parsed& args, const char* name, long lo, long hi,
                  long fallback, long* out) {
  *out = fallback;
  const std::string* v = args.value(name);
  if (v == nullptr) return -1;
  char* end = nullptr;
  // strtol sets errno on overflow but does not clear it, so a leftover value would make a good
  // number look invalid.
  errno = 0;
  const long n = std::strtol(v->c_str(), &end, 10);
  // "12x" fails because end stops at the 'x'. An empty string leaves end on its terminator and so
  // needs its own test. An overflowing value comes back clamped, possibly onto a limit, so errno
  // has to be checked too.
  if (v->empty() || *end != '\0' || errno != 0 || n < lo || n > hi)
    return usage_error(cmd, "invalid --%s '%s' (a number from %ld to %ld)", name, v->c_str(), lo, hi);
  *out = n;
  return -1;
}

// The digit check comes first because the BN readers would also take a minus sign. They return the
// number of digits used, or 0 on failure: "0x1F" leaves "1F", so the result must be 2. If *bn is
// null the library allocates the number, and the caller frees it.
bool parse_number(const std::string& text, BIGNUM** bn) {
  const char* s = text.c_str();
  const bool hex = std::strncmp(s, "0x", 2) == 0 || std::strncmp(s, "0X", 2) == 0;
  if (hex) s += 2;
  if (*s == '\0' || std::strspn(s, hex ? "0123456789abcdefABCDEF" : "0123456789") != std::strlen(s)) return false;
  return (hex ? BN_hex2bn(bn, s) : BN_dec2bn(bn, s)) == static_cast<int>(std::strlen(s));
}

// The callback keeps this object's address, so a Progress must stay where it is while cb() is in
// use.
Progress::Progress() : on_(isatty(STDERR_FILENO) != 0) { BN_GENCB_set(&cb_, &Progress::step, this); }

// Returning 1 lets the search continue; 0 would stop it. p picks the mark: 0 is '.', 1 is '+', 2
// is '*', 3 is a line end, and other values fall back to '.'.
int Progress::step(int p, int, BN_GENCB* cb) {
  auto* self = static_cast<Progress*>(cb->arg);
  if (!self->on_) return 1;
  static const char kMarks[] = ".+*\n";
  std::fputc(kMarks[p >= 0 && p <= 3 ? p : 0], stderr);
  std::fflush(stderr);
  // After p == 3 the cursor is at the start of a line; after other marks finish still owes a line
  // end.
  self->dirty_ = p != 3;
  return 1;
}

void Progress::finish() {
  if (on_ && dirty_) std::fputc('\n', stderr);
  // Reset so that the destructor adds no second line end after an explicit finish.
  dirty_ = false;
}

// The bytes 0A and FF give "0A:FF"; n == 0 gives an empty string.
std::string colon_hex(const unsigned char* p, size_t n) {
  static const char kDigits[] = "0123456789ABCDEF";
  std::string s;
  for (size_t i = 0; i < n; ++i) {
    if (i) s += ':';
    s += kDigits[p[i] >> 4];
    s += kDigits[p[i] & 15];
  }
  return s;
}

const char* key_type_name(const EVP_PKEY* k) {
  switch (k->type) {
    case EVP_PKEY_RSA: return "RSA";
    case EVP_PKEY_DSA: return "DSA";
    case EVP_PKEY_DH: return "DH";
    case EVP_PKEY_EC: return "EC";
    default: return "unknown";
  }
}

namespace {

bool among(const std::string& label, std::initializer_list<const char*> labels) {
  return std::any_of(labels.begin(), labels.end(), [&](const char* l) { return label == l; });
}

// load_key compares the label with these lists before the library sees the data, so a further key
// form has to be added here as well. Both the plain and the encrypted PKCS#8 labels are present.
constexpr std::initializer_list<const char*> kPrivateLabels = {
    PEM_STRING_RSA, PEM_STRING_DSA, PEM_STRING_ECPRIVATEKEY, PEM_STRING_PKCS8INF, PEM_STRING_PKCS8};
constexpr std::initializer_list<const char*> kPublicLabels = {PEM_STRING_PUBLIC, PEM_STRING_RSA_PUBLIC};

// Asks for the pass phrase only when the key turns out to be encrypted.
struct PassAsk {
  const Command* cmd;
  PassSource src;
  // Set by pass_cb, and read by load_key after a failure to tell a decryption problem from damaged
  // data.
  bool asked = false;
};

// The library calls this when it meets an encrypted key. It fills buf without a terminator and
// returns the length, or -1 when there is no usable pass phrase. asked is set before get_pass, so
// a phrase that could not be read still marks the key as encrypted.
int pass_cb(char* buf, int size, int rwflag, void* u) {
  auto* ask = static_cast<PassAsk*>(u);
  ask->asked = true;
  Pass pass;
  if (!get_pass(*ask->cmd, ask->src, rwflag != 0, &pass)) return -1;
  // Refused instead of cut short, since a shortened phrase would derive a different key.
  if (pass.len > static_cast<size_t>(size)) return -1;
  std::memcpy(buf, pass.text, pass.len);
  return static_cast<int>(pass.len);
}

// Tries encrypted PKCS#8, plain PKCS#8, then the traditional layouts through d2i_AutoPrivateKey.
// Errors from one failed try are cleared before the next, so those of the last one remain for the
// message.
EVP_PKEY* private_from_der(const std::string& data, PassAsk* ask) {
  const auto* start = reinterpret_cast<const unsigned char*>(data.data());
  const long n = static_cast<long>(data.size());
  const unsigned char* p = start;
  // Encrypted PKCS#8 first: only then is a pass phrase asked for.
  if (X509_SIG* sig = d2i_X509_SIG(nullptr, &p, n)) {
    X509_SIG_free(sig);
    BioPtr bio = mem_in(data);
    // Encrypted data returns here whatever the outcome, so a wrong pass phrase is not followed by
    // attempts at the other layouts.
    return bio ? d2i_PKCS8PrivateKey_bio(bio.get(), nullptr, pass_cb, ask) : nullptr;
  }
  ERR_clear_error();
  // A d2i call may move p, so each try starts again from the beginning.
  p = start;
  if (PKCS8_PRIV_KEY_INFO* p8 = d2i_PKCS8_PRIV_KEY_INFO(nullptr, &p, n)) {
    EVP_PKEY* k = EVP_PKCS82PKEY(p8);
    PKCS8_PRIV_KEY_INFO_free(p8);
    return k;
  }
  ERR_clear_error();
  p = start;
  return d2i_AutoPrivateKey(nullptr, &p, n);
}

// An EVP_PKEY that takes over rsa (freed on failure).
EVP_PKEY* wrap_rsa(RSA* rsa) {
  if (rsa == nullptr) return nullptr;
  EVP_PKEY* k = EVP_PKEY_new();
  // A successful assign hands rsa to k without adding a reference; only when it fails is rsa still
  // ours to free. EVP_PKEY_free accepts the null k of a failed allocation.
  if (k == nullptr || !EVP_PKEY_assign_RSA(k, rsa)) {
    RSA_free(rsa);
    EVP_PKEY_free(k);
    return nullptr;
  }
  return k;
}

// SubjectPublicKeyInfo is tried first, then a bare PKCS#1 RSA key, which wrap_rsa puts into an
// EVP_PKEY.
EVP_PKEY* public_from_der(const std::string& data) {
  const auto* start = reinterpret_cast<const unsigned char*>(data.data());
  const long n = static_cast<long>(data.size());
  const unsigned char* p = start;
  if (EVP_PKEY* k = d2i_PUBKEY(nullptr, &p, n)) return k;
  ERR_clear_error();
  p = start;
  return wrap_rsa(d2i_RSAPublicKey(nullptr, &p, n));
}

EVP_PKEY* public_from_pem(BIO* bio, const std::string& label) {
  if (label == PEM_STRING_PUBLIC) return PEM_read_bio_PUBKEY(bio, nullptr, nullptr, nullptr);
  return wrap_rsa(PEM_read_bio_RSAPublicKey(bio, nullptr, nullptr, nullptr));
}

// want_private: only a private key will do; otherwise a public one is fine too.
EVP_PKEY* load_key(const Command& cmd, const std::string& path, const PassSource& pass, bool want_private,
                   bool* is_private) {
  std::string data;
  if (!read_file(cmd, path, &data)) return nullptr;
  load_names();
  ERR_clear_error();
  const std::string label = pem_label(data);
  *is_private = true;
  if (!label.empty()) {
    const bool pub = among(label, kPublicLabels);
    // A private label passes in both modes, a public one only when want_private is false.
    if (!among(label, kPrivateLabels) && !(pub && !want_private)) {
      say(cmd, "%s: holds a PEM '%s', not %s", path.c_str(), label.c_str(),
          want_private ? "a private key" : "a key");
      return nullptr;
    }
    BioPtr bio = mem_in(data);
    if (!bio) return nullptr;
    PassAsk ask{&cmd, pass};
    EVP_PKEY* k = pub ? public_from_pem(bio.get(), label) : PEM_read_bio_PrivateKey(bio.get(), nullptr, pass_cb, &ask);
    *is_private = !pub;
    if (k == nullptr)
      fail_with_errors(cmd, (path + (ask.asked ? ": cannot decrypt the private key (wrong pass phrase?)"
                                               : ": damaged or truncated PEM key")).c_str());
    return k;
  }
  PassAsk ask{&cmd, pass};
  EVP_PKEY* k = private_from_der(data, &ask);
  // A key that asked for a pass phrase was a private one, so trying it as a public key would only
  // replace the reason for the failure.
  if (k == nullptr && ask.asked) {
    fail_with_errors(cmd, (path + ": cannot decrypt the private key (wrong pass phrase?)").c_str());
    return nullptr;
  }
  if (k == nullptr && !want_private) {
    ERR_clear_error();
    k = public_from_der(data);
    *is_private = false;
  }
  if (k == nullptr)
    fail_with_errors(cmd, (path + ": not " + (want_private ? "a private key" : "a key") +
                           " in PEM or DER form (damaged, truncated or another kind of file)").c_str());
  return k;
}

}  // namespace

void* load_kind(const Command& cmd, const std::string& path, const Kind& kind) {
  std::string data;
  if (!read_file(cmd, path, &data)) return nullptr;
  return decode_kind(cmd, path, data, kind);
}

// path serves only the messages. The caller owns the result and casts it to the type that kind's
// two readers return.
void* decode_kind(const Command& cmd, const std::string& path, const std::string& data, const Kind& kind) {
  load_names();
  ERR_clear_error();
  const std::string label = pem_label(data);
  if (!label.empty()) {
    if (!among(label, kind.labels)) {
      say(cmd, "%s: holds a PEM '%s', not %s", path.c_str(), label.c_str(), kind.what);
      return nullptr;
    }
    BioPtr bio = mem_in(data);
    void* x = bio ? kind.pem(bio.get()) : nullptr;
    if (x == nullptr)
      fail_with_errors(cmd, (path + ": damaged or truncated PEM (" + std::string(kind.what) + ")").c_str());
    return x;
  }
  const auto* p = reinterpret_cast<const unsigned char*>(data.data());
  // d2i functions advance the pointer they are given, hence the local p.
  void* x = kind.der(&p, static_cast<long>(data.size()));
  if (x == nullptr)
    fail_with_errors(cmd, (path + ": not " + std::string(kind.what) + " in PEM or DER form (damaged, "
                           "truncated or another kind of file)").c_str());
  return x;
}

EVP_PKEY* load_private_key(const Command& cmd, const std::string& path, const PassSource& pass) {
  bool is_private = false;
  return load_key(cmd, path, pass, true, &is_private);
}

EVP_PKEY* load_any_key(const Command& cmd, const std::string& path, const PassSource& pass, bool* is_private) {
  return load_key(cmd, path, pass, false, is_private);
}

// One reader serves all three labels: PEM_read_bio_X509_AUX also takes the trust settings that may
// follow a certificate.
const Kind kCert{"a certificate", {PEM_STRING_X509, PEM_STRING_X509_OLD, PEM_STRING_X509_TRUSTED},
                 [](BIO* b) -> void* { return PEM_read_bio_X509_AUX(b, nullptr, nullptr, nullptr); },
                 [](const unsigned char** p, long n) -> void* { return d2i_X509(nullptr, p, n); }};

X509* load_cert(const Command& cmd, const std::string& path) {
  return static_cast<X509*>(load_kind(cmd, path, kCert));
}

std::vector<X509Ptr> load_certs(const Command& cmd, const std::string& path) {
  std::vector<X509Ptr> out;
  std::string data;
  if (!read_file(cmd, path, &data)) return out;
  const std::string label = pem_label(data);
  // Only a file whose first block is PEM_STRING_X509 is read as a bundle; anything else is decoded
  // as a single record.
  if (label.empty() || label != PEM_STRING_X509) {
    // DER, or a PEM label the single-certificate loader explains.
    if (void* x = decode_kind(cmd, path, data, kCert)) out.emplace_back(static_cast<X509*>(x));
    return out;
  }
  BioPtr bio = mem_in(data);
  // The way the loop ended is judged by the last queued error, so older ones have to go first.
  ERR_clear_error();
  while (bio) {
    X509* x = PEM_read_bio_X509_AUX(bio.get(), nullptr, nullptr, nullptr);
    if (x == nullptr) break;
    out.emplace_back(x);
  }
  // The reader ends at the first block that is not a certificate or when no block is left.
  if (ERR_GET_REASON(ERR_peek_last_error()) == PEM_R_NO_START_LINE && !out.empty()) {
    // Running out of blocks after at least one certificate is the normal end, and its error must
    // not turn up in a later report.
    ERR_clear_error();
    return out;
  }
  fail_with_errors(cmd, (path + ": damaged or truncated PEM (certificate " + std::to_string(out.size() + 1) + ")").c_str());
  // The result is all or nothing: with two good certificates and a damaged third, the message
  // names certificate 3 and the list comes back empty.
  out.clear();
  return out;
}

// Both readers of kReq return an X509_REQ*, which makes the cast back from void* valid; a change
// to either must keep that type.
X509_REQ* load_req(const Command& cmd, const std::string& path) {
  static const Kind kReq{"a certificate request", {PEM_STRING_X509_REQ, PEM_STRING_X509_REQ_OLD},
                         [](BIO* b) -> void* { return PEM_read_bio_X509_REQ(b, nullptr, nullptr, nullptr); },
                         [](const unsigned char** p, long n) -> void* { return d2i_X509_REQ(nullptr, p, n); }};
  return static_cast<X509_REQ*>(load_kind(cmd, path, kReq));
}

// The same pairing holds here: the lambdas and the cast have to agree on X509_CRL.
X509_CRL* load_crl(const Command& cmd, const std::string& path) {
  static const Kind kCrl{"a CRL", {PEM_STRING_X509_CRL},
                         [](BIO* b) -> void* { return PEM_read_bio_X509_CRL(b, nullptr, nullptr, nullptr); },
                         [](const unsigned char** p, long n) -> void* { return d2i_X509_CRL(nullptr, p, n); }};
  return static_cast<X509_CRL*>(load_kind(cmd, path, kCrl));
}

}  // namespace ov::app
