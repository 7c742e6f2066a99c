// tests/fuzz/support/replay_main.cpp: runs a fuzz target without libFuzzer: every file of the
// seed corpus directories given on the command line, then pseudo-random inputs (fixed seed).
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <random>
#include <vector>

// Drives the one fuzz target linked into this program, calling its entry point in-process for one
// buffer at a time, corpus first and generated data after. The target's return value is ignored,
// so a failure shows only when the target aborts or traps, which ends the run before the closing
// summary.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size);
// Weak, so its address is null when the target defines no initializer.
extern "C" __attribute__((weak)) int LLVMFuzzerInitialize(int* argc, char*** argv);

int main(int argc, char** argv) {
  if (LLVMFuzzerInitialize) LLVMFuzzerInitialize(&argc, &argv);
  size_t files = 0;
  for (int i = 1; i < argc; ++i) {
    std::error_code ec;
    // The error_code overload makes a missing path a skip, not an exception.
    if (!std::filesystem::is_directory(argv[i], ec)) continue;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(argv[i])) {
      if (!entry.is_regular_file()) continue;
      std::ifstream in(entry.path(), std::ios::binary);
      std::vector<uint8_t> buf((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
      LLVMFuzzerTestOneInput(buf.data(), buf.size());
      ++files;
    }
  }
  std::mt19937 rng(12345);
  for (int round = 0; round < 2000; ++round) {
    // Lengths run from 0 to 511, so empty input can occur too.
    std::vector<uint8_t> buf(rng() % 512);
    for (auto& b : buf) b = static_cast<uint8_t>(rng());
    LLVMFuzzerTestOneInput(buf.data(), buf.size());
  }
  std::printf("replayed %zu corpus files and 2000 random inputs\n", files);
  return 0;
}
