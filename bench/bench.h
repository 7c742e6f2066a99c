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

// The public-key families still being built turn their figures on when our header for them
// exists; OV_BENCH_PENDING_PEERS turns the peers' side on regardless (to check that it builds).
#if __has_include(<orvane/dsa.h>) || defined(OV_BENCH_PENDING_PEERS)
#define OV_BENCH_DSA 1
#endif
#if __has_include(<orvane/dh.h>) || defined(OV_BENCH_PENDING_PEERS)
#define OV_BENCH_DH 1
#endif
#if __has_include(<orvane/ecdsa.h>) || defined(OV_BENCH_PENDING_PEERS)
#define OV_BENCH_ECDSA 1
#endif
#if __has_include(<orvane/ecdh.h>) || defined(OV_BENCH_PENDING_PEERS)
#define OV_BENCH_ECDH 1
#endif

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

}  // namespace bench
