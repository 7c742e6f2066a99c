// apps/cmd_speed.cpp: "orvane speed [-s S] [name...]": throughput of our digests, HMAC and
// ciphers at 16 to 8192-byte blocks, printed as thousands of bytes per second per block size.
#include <orvane/aes.h>
#include <orvane/evp.h>
#include <orvane/hmac.h>

#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include "apps/app.h"

namespace {

// Each algorithm is wrapped as a closure that processes one block of a given size, and a timing
// loop calls it until a time limit passes. Names from the command line select from that list, and
// each selected entry yields one table row with a rate per block size. The closures share global
// input and output buffers and keep their contexts between calls, so they must run one at a time.
// Keys are set up once, so the cipher and HMAC figures leave out that cost.
constexpr int kSizes[] = {16, 64, 256, 1024, 8192};
unsigned char g_buf[8192 + 64];
// The 64 bytes past the largest block exceed the one cipher block by which an encrypt update may
// outgrow its input.
unsigned char g_out[8192 + 64];
// Each algorithm takes as many leading bytes as its key needs: 16 for AES-128, 20 for the HMAC,
// all 32 for AES-256.
const unsigned char kKey[32] = {0x01, 0x23, 0x45, 0x67, 0x89, 0xab, 0xcd, 0xef, 0xfe, 0xdc, 0xba,
                                0x98, 0x76, 0x54, 0x32, 0x10, 0x13, 0x57, 0x9b, 0xdf, 0x02, 0x46,
                                0x8a, 0xce, 0xf1, 0xe3, 0xd5, 0xc7, 0xb9, 0xa8, 0x97, 0x86};
const unsigned char kIv[16] = {0};

struct Algorithm {
  std::string name;
  // The size must not exceed 8192, the largest block the buffers are meant for.
  std::function<void(int)> run;  // processes one block of the given size
};

std::vector<Algorithm> algorithms() {
  std::vector<Algorithm> list;
  const std::pair<const char*, const EVP_MD*> digests[] = {
      {"md5", EVP_md5()},       {"sha1", EVP_sha1()},     {"sha256", EVP_sha256()},
      {"sha512", EVP_sha512()}, {"rmd160", EVP_ripemd160()}};
  for (const auto& [name, md] : digests) {
    // The copy md = md is needed because C++17 does not let a lambda capture a structured binding
    // directly.
    list.push_back({name, [md = md](int n) {
                      // One closure type serves the whole loop, so the digests all share this
                      // context; each call starts it afresh with its own md.
                      static EVP_MD_CTX ctx;
                      unsigned char out[EVP_MAX_MD_SIZE];
                      unsigned int len;
                      EVP_DigestInit_ex(&ctx, md, nullptr);
                      EVP_DigestUpdate(&ctx, g_buf, static_cast<size_t>(n));
                      EVP_DigestFinal_ex(&ctx, out, &len);
                    }});
  }
  list.push_back({"hmac(sha1)", [](int n) {
                    static HMAC_CTX ctx;
                    static bool ready = false;
                    if (!ready) {
                      HMAC_CTX_init(&ctx);
                      HMAC_Init_ex(&ctx, kKey, 20, EVP_sha1(), nullptr);
                      ready = true;
                    }
                    unsigned char out[20];
                    unsigned int len;
                    // Null key and digest restart the HMAC with the key already set, so the key is
                    // not processed again for each message.
                    HMAC_Init_ex(&ctx, nullptr, 0, nullptr, nullptr);
                    HMAC_Update(&ctx, g_buf, static_cast<size_t>(n));
                    HMAC_Final(&ctx, out, &len);
                  }});
  const std::pair<const char*, const EVP_CIPHER*> ciphers[] = {
      {"aes-128-cbc", EVP_aes_128_cbc()}, {"aes-256-cbc", EVP_aes_256_cbc()},
      {"aes-128-ecb", EVP_aes_128_ecb()}, {"des-cbc", EVP_des_cbc()},
      {"des-ede3", EVP_des_ede3_cbc()},   {"rc4", EVP_rc4()},
      {"rc2-cbc", EVP_rc2_cbc()},         {"blowfish-cbc", EVP_bf_cbc()},
      {"cast-cbc", EVP_cast5_cbc()},      {"idea-cbc", EVP_idea_cbc()}};
  for (const auto& [name, cipher] : ciphers) {
    // A cipher the library returns as null is left out of the list, and naming it on the command
    // line is then an unknown algorithm.
    if (cipher == nullptr) continue;
    // The contexts live as long as the program and are released at its exit.
    struct CtxCleanup {
      // Cleanup has to come before delete, since it releases the cipher data that the context
      // points to.
      void operator()(EVP_CIPHER_CTX* c) const {
        EVP_CIPHER_CTX_cleanup(c);
        delete c;
      }
    };
    // Static, because the closures keep raw pointers after this function returns. Growth of the
    // vector moves only the unique_ptrs, so the contexts themselves stay put.
    static std::vector<std::unique_ptr<EVP_CIPHER_CTX, CtxCleanup>> contexts;
    auto* ctx = contexts.emplace_back(new EVP_CIPHER_CTX).get();
    EVP_CIPHER_CTX_init(ctx);
    EVP_EncryptInit_ex(ctx, cipher, nullptr, kKey, kIv);
    EVP_CIPHER_CTX_set_padding(ctx, 0);
    list.push_back({name, [ctx](int n) {
                      int outl = 0;
                      // No final call follows, so chaining or stream state runs on from one block
                      // to the next. The sizes are multiples of 16, so each call handles whole
                      // cipher blocks.
                      EVP_EncryptUpdate(ctx, g_out, &outl, g_buf, n);
                    }});
  }
  list.push_back({"aes-128-ctr", [](int n) {
                    static AES_KEY key;
                    static bool ready = false;
                    // The counter, the keystream block and the position in it carry over between
                    // calls. They must start at zero, which static storage provides.
                    static unsigned char iv[16], ecount[16];
                    static unsigned int num = 0;
                    if (!ready) {
                      AES_set_encrypt_key(kKey, 128, &key);
                      ready = true;
                    }
                    AES_ctr128_encrypt(g_buf, g_out, static_cast<unsigned long>(n), &key, iv, ecount, &num);
                  }});
  return list;
}

// Calls run in batches of 64 so that reading the clock weighs little. The loop ends only once dt
// reaches seconds, which is above 0, so the division is never by zero. 64000 calls of 1024 bytes
// in 0.5 s give 65536000 / 0.5 / 1000 = 131072.
double rate(const Algorithm& a, int size, double seconds) {
  using Clock = std::chrono::steady_clock;
  long count = 0;
  auto t0 = Clock::now();
  double dt = 0;
  do {
    for (int i = 0; i < 64; ++i) a.run(size);
    count += 64;
    dt = std::chrono::duration<double>(Clock::now() - t0).count();
  } while (dt < seconds);
  return static_cast<double>(count) * size / dt / 1000.0;
}

int speed(const ov::app::Command& cmd, const ov::app::Parsed& args) {
  using namespace ov::app;
  double seconds = 0.3;
  if (const std::string* v = args.value("seconds")) {
    char* end = nullptr;
    seconds = std::strtod(v->c_str(), &end);
    // Written as a negated range so that "nan", which strtod accepts, fails too; the test on end
    // rejects trailing text such as "1s".
    if (v->empty() || *end != '\0' || !(seconds > 0 && seconds <= 3600))
      return usage_error(cmd, "invalid duration '%s' (seconds, more than 0 and at most 3600)", v->c_str());
  }
  for (auto& b : g_buf) b = 0x5a;
  // Built before the operands are checked, because the valid names come from this list.
  auto list = algorithms();
  std::vector<std::string> known;
  for (const auto& a : list) known.push_back(a.name);
  for (const auto& w : args.operands)
    if (std::find(known.begin(), known.end(), w) == known.end())
      return usage_error(cmd, "unknown algorithm '%s' (choose from: %s)", w.c_str(), join(known, ", ").c_str());
  // Holds pointers into list, which must not change from here on. Rows follow the list's order and
  // repeats collapse: "rc4 md5 md5" gives md5, then rc4, once each.
  std::vector<const Algorithm*> picked;
  for (const auto& a : list)
    if (args.operands.empty() || std::find(args.operands.begin(), args.operands.end(), a.name) != args.operands.end())
      picked.push_back(&a);
  // Progress goes to a terminal only, so that redirected output stays a clean table.
  const bool progress = isatty(STDERR_FILENO) != 0;
  Output out(cmd, stdout, "standard output");
  out.print("%s\nThe 'numbers' are in 1000s of bytes per second processed.\n%-14s", Zornith_version(0), "type");
  // 1 + 8 + 6 characters make a 15-wide column, matching 1 + 13 + 1 in the rows below; change both
  // together.
  for (int s : kSizes) out.print(" %8d bytes", s);
  out.print("\n");
  size_t done = 0;
  for (const Algorithm* a : picked) {
    double rates[std::size(kSizes)];
    for (size_t i = 0; i < std::size(kSizes); ++i) {
      if (progress) {
        std::fprintf(stderr, "\r[%zu/%zu] %s, %d-byte blocks ...   ", done + 1, picked.size(), a->name.c_str(), kSizes[i]);
        std::fflush(stderr);
      }
      // At the default 0.3 s, the five sizes take at least 1.5 s per algorithm.
      rates[i] = rate(*a, kSizes[i], seconds);
    }
    // Blanks 60 columns and returns to the line start, so the table row does not land on leftover
    // progress text.
    if (progress) std::fprintf(stderr, "\r%60s\r", "");
    out.print("%-14s", a->name.c_str());
    for (double r : rates) out.print(" %13.2fk", r);
    // Finishing after each row stops the run at the first write failure instead of measuring the
    // remaining algorithms for nothing.
    if (!out.print("\n") || !out.finish()) return kFailure;
    ++done;
  }
  return out.finish() ? 0 : kFailure;
}

OV_COMMAND("speed", "Measure the throughput of the digests, HMAC and ciphers", "[ALGORITHM...]",
           {{"seconds", 's', "S", "time per algorithm and block size (default 0.3)"}}, speed,
           "Figures are thousands of bytes per second for 16 to 8192-byte blocks; on a terminal,\n"
           "progress is shown on standard error.");

}  // namespace
