// apps/cmd_crypt.cpp: "orvane encrypt" and "orvane decrypt": a file under a pass phrase.
// The layout is the customary salted one: "Salted__", an 8-byte random salt, then the cipher
// text; key and IV are the first key-length + IV-length bytes of PBKDF2-HMAC-SHA1(pass phrase,
// salt, iterations). The iteration count is not stored: decrypt needs the same --iter.
// SPDX-License-Identifier: Apache-2.0
#include <cerrno>
#include <cstdlib>
#include <cstring>

#include <orvane/crypto.h>
#include <orvane/evp.h>
#include <orvane/rand.h>

#include "apps/app.h"
#include "apps/names.h"
#include "apps/pass.h"
#include "apps/stream.h"

namespace ov::app {
namespace {

constexpr char kMagic[] = "Salted__";
constexpr size_t kMagicLen = 8;
constexpr size_t kSaltLen = 8;
constexpr int kDefaultIterations = 100000;
struct Settings {
  const EVP_CIPHER* cipher = nullptr;
  int iterations = kDefaultIterations;
  bool base64 = false;
  std::string input = "-";
  const std::string* output = nullptr;
  PassSource pass;
};

// Checks every option before anything is read or written.
int settings(const Command& cmd, const Parsed& args, Settings* s) {
  const std::string* name = args.value("cipher");
  s->cipher = find_cipher(name ? *name : "aes-256-cbc");
  if (s->cipher == nullptr)
    return usage_error(cmd, "unknown cipher '%s' (choose from: %s)", name->c_str(),
                       join(cipher_names(), ", ").c_str());
  if (const std::string* it = args.value("iter")) {
    char* end = nullptr;
    errno = 0;
    const long v = std::strtol(it->c_str(), &end, 10);
    if (it->empty() || *end != '\0' || errno != 0 || v < 1 || v > 100000000)
      return usage_error(cmd, "invalid iteration count '%s' (a number from 1 to 100000000)", it->c_str());
    s->iterations = static_cast<int>(v);
  }
  s->base64 = args.has("base64");
  s->output = args.value("output");
  if (const int rc = pass_source(cmd, args, "pass", &s->pass); rc != -1) return rc;
  if (args.operands.size() > 1)
    return usage_error(cmd, "one input file at most, got %zu: '%s' ...", args.operands.size(),
                       args.operands[1].c_str());
  if (!args.operands.empty()) s->input = args.operands[0];
  return -1;
}

// Runs the cipher from src to sink; the header is handled by the caller.
bool pump(const Command& cmd, EVP_CIPHER_CTX* ctx, Source* src, Sink* sink, bool encrypting) {
  unsigned char in[16384], out[16384 + EVP_MAX_BLOCK_LENGTH];
  for (;;) {
    size_t n = sizeof(in);
    if (!src->read(in, &n)) return false;
    if (n == 0) break;
    int outl = 0;
    if (EVP_CipherUpdate(ctx, out, &outl, in, static_cast<int>(n)) != 1) {
      fail_with_errors(cmd, "cipher failed");
      return false;
    }
    if (!sink->write(out, static_cast<size_t>(outl))) return false;
  }
  int outl = 0;
  if (EVP_CipherFinal_ex(ctx, out, &outl) != 1) {
    fail_with_errors(cmd, encrypting ? "cipher failed" : "bad decrypt (wrong pass phrase, cipher or --iter?)");
    return false;
  }
  return sink->write(out, static_cast<size_t>(outl));
}

// Writes the magic and a fresh salt (encrypting) or reads and checks them (decrypting).
bool header(const Command& cmd, const Settings& s, bool encrypting, Source* src, Sink* sink,
            unsigned char salt[kSaltLen]) {
  unsigned char buf[kMagicLen + kSaltLen];
  if (encrypting) {
    if (RAND_bytes(salt, kSaltLen) != 1) {
      fail_with_errors(cmd, "no random salt");
      return false;
    }
    std::memcpy(buf, kMagic, kMagicLen);
    std::memcpy(buf + kMagicLen, salt, kSaltLen);
    return sink->write(buf, sizeof(buf));
  }
  if (!src->read_exact(buf, sizeof(buf), "salt header")) return false;
  if (std::memcmp(buf, kMagic, kMagicLen) != 0) {
    say(cmd, "%s: not encrypted by 'orvane encrypt' (no \"Salted__\" header)%s", s.input.c_str(),
        s.base64 ? "" : "; base64 input needs -a");
    return false;
  }
  std::memcpy(salt, buf + kMagicLen, kSaltLen);
  return true;
}

// Derives key and IV from the pass phrase and the salt and sets up the cipher.
bool key_cipher(const Command& cmd, const Settings& s, const Pass& pass, const unsigned char* salt,
                bool encrypting, EVP_CIPHER_CTX* ctx) {
  const int key_len = EVP_CIPHER_key_length(s.cipher);
  const int iv_len = EVP_CIPHER_iv_length(s.cipher);
  unsigned char material[EVP_MAX_KEY_LENGTH + EVP_MAX_IV_LENGTH];
  bool ok = PKCS5_PBKDF2_HMAC_SHA1(pass.text, static_cast<int>(pass.len), salt, kSaltLen,
                                   s.iterations, key_len + iv_len, material) == 1;
  if (!ok) {
    fail_with_errors(cmd, "key derivation failed");
  } else if (EVP_CipherInit_ex(ctx, s.cipher, nullptr, material, iv_len ? material + key_len : nullptr,
                               encrypting ? 1 : 0) != 1) {
    fail_with_errors(cmd, "cipher set-up failed");
    ok = false;
  }
  ORVANE_cleanse(material, sizeof(material));
  return ok;
}

// The output file, or standard output for none or "-"; null after reporting why it failed.
FILE* open_output(const Command& cmd, const Settings& s) {
  if (s.output == nullptr || *s.output == "-") return stdout;
  FILE* f = std::fopen(s.output->c_str(), "wb");
  if (f == nullptr) say(cmd, "%s: %s", s.output->c_str(), std::strerror(errno));
  return f;
}

int run(const Command& cmd, const Parsed& args, bool encrypting) {
  Settings s;
  if (const int rc = settings(cmd, args, &s); rc != -1) return rc;
  Pass pass;
  if (!get_pass(cmd, s.pass, encrypting, &pass)) return kFailure;
  FILE* in = open_input(cmd, s.input);
  if (in == nullptr) return kFailure;
  FILE* out_file = open_output(cmd, s);
  if (out_file == nullptr) {
    close_input(in);
    return kFailure;
  }
  Output output(cmd, out_file, out_file == stdout ? "standard output" : *s.output);
  // Encrypting writes base64 (-a); decrypting reads it.
  Source src(cmd, in, s.input, s.base64 && !encrypting);
  Sink sink(&output, s.base64 && encrypting);
  unsigned char salt[kSaltLen];
  EVP_CIPHER_CTX ctx;
  EVP_CIPHER_CTX_init(&ctx);
  bool ok = header(cmd, s, encrypting, &src, &sink, salt) &&
            key_cipher(cmd, s, pass, salt, encrypting, &ctx) && pump(cmd, &ctx, &src, &sink, encrypting);
  EVP_CIPHER_CTX_cleanup(&ctx);
  ok = sink.finish() && ok;
  close_input(in);
  if (out_file != stdout) {
    ok = std::fclose(out_file) == 0 && ok;
    // A failed run leaves no partial or unchecked output behind.
    if (!ok) std::remove(s.output->c_str());
  }
  return ok ? 0 : kFailure;
}

int run_encrypt(const Command& cmd, const Parsed& args) { return run(cmd, args, true); }
int run_decrypt(const Command& cmd, const Parsed& args) { return run(cmd, args, false); }

const std::vector<Option> kCryptOptions = {
    {"cipher", 'c', "NAME", "cipher to use (default aes-256-cbc; see 'orvane list ciphers')"},
    {"pass-file", 'p', "FILE", "read the pass phrase from the first line of FILE"},
    {"pass-env", 'e', "VAR", "take the pass phrase from environment variable VAR"},
    {"iter", 'i', "N", "PBKDF2 iterations (default 100000; decrypt needs the same)"},
    {"base64", 'a', nullptr, "base64 text instead of binary"},
    {"output", 'o', "FILE", "write to FILE instead of standard output"},
};

constexpr const char kCryptDetails[] =
    "With no FILE, or when FILE is -, read standard input. Without --pass-file or --pass-env the\n"
    "pass phrase is read from the terminal (twice when encrypting). Output: \"Salted__\", an\n"
    "8-byte random salt and the cipher text; key and IV come from PBKDF2-HMAC-SHA1 over the\n"
    "pass phrase and the salt.";

OV_COMMAND("encrypt", "Encrypt a file with a key derived from a pass phrase", "[FILE]", kCryptOptions,
           run_encrypt, kCryptDetails);
OV_COMMAND("decrypt", "Decrypt what 'orvane encrypt' wrote", "[FILE]", kCryptOptions, run_decrypt,
           kCryptDetails);

}  // namespace
}  // namespace ov::app
