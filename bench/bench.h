// bench/bench.h: the figure registry shared by our implementation and the peers'.
// A figure is one workload (e.g. "AES-128-CBC encrypt 8K"); each library that can run it adds an
// implementation that processes the figure's byte count once per call. Public-key figures count
// operations instead of bytes (bytes == 0) and are reported in operations per second.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

// Every public-key family has its figures (the switches stay so that a figure can be left out
// while its library side is being reworked).
#define OV_BENCH_DSA 1
#define OV_BENCH_DH 1
#define OV_BENCH_ECDSA 1
#define OV_BENCH_ECDH 1

namespace bench {

using RunFn = std::function<void()>;

struct Impl {
  std::string who;  // "orvane", "orvane-portable", "nettle", "libgcrypt", "crypto++", "mbedtls"
  RunFn run;
  std::string what;  // for operation figures: the call the library ran, printed in a legend
};

struct Figure {
  std::string name;
  size_t bytes = 0;     // processed per call; 0 for a figure counted in operations
  bool single = false;  // every sample times one call (key generation: each call differs)
  std::vector<Impl> impls;
};

std::vector<Figure>& figures();
void add(const std::string& figure, size_t bytes, const std::string& who, RunFn run);
// An operation figure; `what` names the peer's call. single: see Figure::single.
void add_op(const std::string& figure, const std::string& who, const std::string& what, RunFn run,
            bool single = false);

// Shared inputs: a 16 KiB buffer of fixed pseudo-random bytes, an output buffer, keys and IVs.
constexpr size_t kMaxBuf = 16384;
uint8_t* input();
uint8_t* output();
const uint8_t* key();  // 32 bytes
const uint8_t* iv();   // 16 bytes

// The message sizes of the short-message figures, and their names ("16B", "1K").
inline constexpr size_t kDigestOneShotSizes[] = {16, 64, 1024};
inline constexpr size_t kHmacOneShotSizes[] = {16, 64, 1024};
inline constexpr size_t kCipherPerMessageSizes[] = {16, 64, 256, 1024};
inline std::string size_name(size_t n) {
  return n % 1024 == 0 ? std::to_string(n / 1024) + "K" : std::to_string(n) + "B";
}
// Figure names of the one-shot and per-message workloads, shared by every library.
// "SHA-1 EVP_Digest 64B": one complete digest of a 64-byte message per call;
// "SHA-1 SHA1() 64B": the same through the low-level one-shot (peers: their one-shot);
// "HMAC-SHA1 HMAC() 64B": one complete HMAC with a 20-byte key, key setup included;
// "AES-128-CBC per-msg 64B": a new context, key and IV for each message;
// "PBKDF2-SHA1 10000 iter": one 20-byte key from an 8-byte password and 8-byte salt.
inline std::string digest_oneshot_name(const char* alg, size_t n) {
  return std::string(alg) + " EVP_Digest " + size_name(n);
}
inline const std::string kSha1OneShot64 = "SHA-1 SHA1() 64B";
inline const std::string kSha256OneShot64 = "SHA-256 SHA256() 64B";
inline std::string hmac_oneshot_name(size_t n) { return "HMAC-SHA1 HMAC() " + size_name(n); }
inline std::string cipher_per_message_name(size_t n) { return "AES-128-CBC per-msg " + size_name(n); }
inline constexpr int kPbkdf2Iterations = 10000;
inline const std::string kPbkdf2Name = "PBKDF2-SHA1 10000 iter";
// Counted as the two 64-byte blocks each iteration compresses.
inline constexpr size_t kPbkdf2Bytes = size_t{kPbkdf2Iterations} * 128;
// One RSA key per modulus size, shared by every library so that all sign with the same numbers:
// big-endian magnitudes, e = 65537, p > q, qinv = q^-1 mod p. Made once, deterministically.
struct RsaKey {
  std::vector<uint8_t> n, e, d, p, q, dp, dq, qinv;
};
const RsaKey& rsa_key(int bits);
// Operands of the multi-precision figures: `bits`-bit numbers with the top bit set, fixed per size.
const std::vector<uint8_t>& bn_operand(int bits, int which);  // which: 0, 1, 2 (odd modulus)

void register_orvane(bool lowlevel_too);  // false: the EVP figures only
void register_orvane_pk();
void register_nettle();
void register_gcrypt();
void register_cryptopp();
void register_mbedtls();
void register_gmp();
// The public-key figures of the peers (bench/peer_*_pk.cpp).
void register_nettle_pk();
void register_gcrypt_pk();
void register_cryptopp_pk();
void register_mbedtls_pk();
// The certificate-chain figure (bench/chain.cpp).
void register_orvane_chain();
void register_mbedtls_chain();

}  // namespace bench
