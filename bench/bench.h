// bench/bench.h: the figure registry shared by our implementation and the peers'.
// A figure is one workload (e.g. "AES-128-CBC encrypt 8K"); each library that can run it adds an
// implementation that processes the figure's byte count once per call.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace bench {

using RunFn = std::function<void()>;

struct Impl {
  std::string who;  // "orvane", "orvane-portable", "nettle", "libgcrypt", "crypto++", "mbedtls"
  RunFn run;
};

struct Figure {
  std::string name;
  size_t bytes = 0;  // processed per call
  std::vector<Impl> impls;
};

std::vector<Figure>& figures();
void add(const std::string& figure, size_t bytes, const std::string& who, RunFn run);

// Shared inputs: a 16 KiB buffer of fixed pseudo-random bytes, an output buffer, keys and IVs.
constexpr size_t kMaxBuf = 16384;
uint8_t* input();
uint8_t* output();
const uint8_t* key();  // 32 bytes
const uint8_t* iv();   // 16 bytes

void register_orvane(bool lowlevel_too);  // false: the EVP figures only
void register_nettle();
void register_gcrypt();
void register_cryptopp();
void register_mbedtls();

}  // namespace bench
