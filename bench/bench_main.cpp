// bench/bench_main.cpp: runs every figure for every library in one process, alternating the
// libraries inside each repetition so that frequency drift and noise hit all of them alike.
// Prints a table (MB/s, or operations per second for the public-key figures: median and spread
// per library, best peer, ratio ours/best) and then one machine-readable line per figure:
// "name ours best ratio".
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <random>
#include <string>

#include "bench/bench.h"

namespace bench {

std::vector<Figure>& figures() {
  static std::vector<Figure> list;
  return list;
}

void add(const std::string& figure, size_t bytes, const std::string& who, RunFn run) {
  auto& list = figures();
  for (auto& f : list) {
    if (f.name == figure) {
      f.impls.push_back({who, std::move(run)});
      return;
    }
  }
  list.push_back({figure, bytes, false, {{who, std::move(run), {}}}});
}

void add_op(const std::string& figure, const std::string& who, const std::string& what, RunFn run,
            bool single) {
  add(figure, 0, who, std::move(run));
  for (auto& f : figures()) {
    if (f.name != figure) continue;
    f.single = single;
    f.impls.back().what = what;
  }
}

namespace {
alignas(64) uint8_t g_in[kMaxBuf];
alignas(64) uint8_t g_out[kMaxBuf + 64];
alignas(64) uint8_t g_key[32];
alignas(64) uint8_t g_iv[16];
}  // namespace

uint8_t* input() { return g_in; }
uint8_t* output() { return g_out; }
const uint8_t* key() { return g_key; }
const uint8_t* iv() { return g_iv; }

}  // namespace bench

namespace {

using Clock = std::chrono::steady_clock;

// MB/s (10^6 bytes per second) of one timed batch lasting at least `seconds`; operations per
// second for an operation figure (bytes == 0); for a single-call figure, the rate of one call.
double measure(const bench::Impl& impl, size_t bytes, double seconds, bool single = false) {
  if (single) {
    auto t0 = Clock::now();
    impl.run();
    return 1.0 / std::chrono::duration<double>(Clock::now() - t0).count();
  }
  size_t iters = 1;
  for (;;) {
    auto t0 = Clock::now();
    for (size_t i = 0; i < iters; ++i) impl.run();
    double dt = std::chrono::duration<double>(Clock::now() - t0).count();
    if (dt >= seconds) {
      const double rate = static_cast<double>(iters) / dt;
      return bytes == 0 ? rate : rate * static_cast<double>(bytes) / 1e6;
    }
    iters = dt <= 0 ? iters * 16 : std::max(iters * 2, static_cast<size_t>(iters * seconds * 1.2 / dt));
  }
}

double median(std::vector<double> v) {
  std::sort(v.begin(), v.end());
  size_t n = v.size();
  return n % 2 ? v[n / 2] : (v[n / 2 - 1] + v[n / 2]) / 2;
}

bool is_ours(const std::string& who) { return who.rfind("orvane", 0) == 0; }

// In the child: our EVP figures only, one "name<TAB>MB/s" line each.
int run_portable_child(int reps, double seconds, const std::string& filter) {
  bench::register_orvane(false);
  for (auto& fig : bench::figures()) {
    if (!filter.empty() && fig.name.find(filter) == std::string::npos) continue;
    std::vector<double> v;
    for (int r = 0; r < reps; ++r) v.push_back(measure(fig.impls[0], fig.bytes, seconds));
    std::printf("%s\t%.1f\n", fig.name.c_str(), median(v));
  }
  return 0;
}

std::map<std::string, double> portable_from_child(const char* self, bool quick, const std::string& filter) {
  std::string cmd = "ORVANE_DIGEST_PORTABLE=1 ORVANE_CIPHER_PORTABLE=1 '" + std::string(self) +
                    "' --portable-child" + (quick ? " --quick" : "") +
                    (filter.empty() ? "" : " '--filter=" + filter + "'");
  std::map<std::string, double> out;
  FILE* p = popen(cmd.c_str(), "r");
  if (p == nullptr) return out;
  char line[512];
  while (std::fgets(line, sizeof line, p) != nullptr) {
    char* tab = std::strchr(line, '\t');
    if (tab == nullptr) continue;
    *tab = '\0';
    out[line] = std::atof(tab + 1);
  }
  pclose(p);
  return out;
}

}  // namespace

int main(int argc, char** argv) {
  bool quick = false, child = false;
  std::string filter;
  for (int i = 1; i < argc; ++i) {
    if (std::strcmp(argv[i], "--quick") == 0) quick = true;
    else if (std::strcmp(argv[i], "--portable-child") == 0) child = true;
    else if (std::strncmp(argv[i], "--filter=", 9) == 0) filter = argv[i] + 9;
    else {
      std::fprintf(stderr, "usage: %s [--quick] [--filter=TEXT]\n", argv[0]);
      return 2;
    }
  }
  std::mt19937 rng(2026);
  uint8_t* in = bench::input();
  auto* k = const_cast<uint8_t*>(bench::key());
  auto* iv = const_cast<uint8_t*>(bench::iv());
  for (size_t i = 0; i < bench::kMaxBuf; ++i) in[i] = static_cast<uint8_t>(rng());
  // Key bytes with odd parity, so that checked DES key setup accepts them.
  for (size_t i = 0; i < 32; ++i) {
    uint8_t b = static_cast<uint8_t>(rng() & 0xfe);
    k[i] = static_cast<uint8_t>(b | (__builtin_parity(b) ^ 1));
  }
  for (size_t i = 0; i < 16; ++i) iv[i] = static_cast<uint8_t>(rng());

  const int reps = quick ? 3 : 7;
  const double seconds = quick ? 0.05 : 0.2;
  if (child) return run_portable_child(reps, seconds, filter);
  // The accelerated paths are chosen once per process, so the portable figures come from a
  // child process started with the switches that force the portable code.
  std::map<std::string, double> portable_figures =
      portable_from_child(argv[0], quick, filter);

  bench::register_orvane(true);
  bench::register_orvane_pk();
  bench::register_nettle();
  bench::register_gcrypt();
  bench::register_cryptopp();
  bench::register_mbedtls();
  bench::register_nettle_pk();
  bench::register_gcrypt_pk();
  bench::register_cryptopp_pk();
  bench::register_mbedtls_pk();
  bench::register_gmp();
  bench::register_orvane_chain();
  bench::register_mbedtls_chain();

  std::vector<std::string> summary, legend;
  int header = -1;  // the unit of the last header printed: 1 for MB/s, 0 for op/s
  for (auto& fig : bench::figures()) {
    if (!filter.empty() && fig.name.find(filter) == std::string::npos) continue;
    if (header != (fig.bytes != 0)) {
      header = fig.bytes != 0;
      std::printf("%-28s %10s %10s %10s %10s %-10s %6s\n", header ? "figure (MB/s, median)" : "figure (op/s, median)",
                  "orvane", "low-level", "portable", "best peer", "(who)", "ratio");
    }
    std::map<std::string, std::vector<double>> samples;
    // Each key generation differs (the primes found), so those figures take more samples.
    const int fig_reps = fig.single ? (quick ? 5 : 11) : reps;
    for (int r = 0; r < fig_reps; ++r) {
      // Alternate the order each repetition.
      for (size_t k = 0; k < fig.impls.size(); ++k) {
        const auto& impl = fig.impls[(r % 2) ? fig.impls.size() - 1 - k : k];
        samples[impl.who].push_back(measure(impl, fig.bytes, seconds, fig.single));
      }
    }
    for (const auto& impl : fig.impls) {
      if (impl.what.empty()) continue;
      const auto& v = samples[impl.who];
      char line[512];
      std::snprintf(line, sizeof line, "%-24s %-10s %12.1f  (%.0f..%.0f)  %s", fig.name.c_str(), impl.who.c_str(),
                    median(v), *std::min_element(v.begin(), v.end()), *std::max_element(v.begin(), v.end()),
                    impl.what.c_str());
      legend.push_back(line);
    }
    double ours = 0, lowlevel = 0, best = 0, spread = 0;
    double portable = portable_figures.count(fig.name) ? portable_figures[fig.name] : 0;
    std::string best_who = "-";
    for (auto& [who, v] : samples) {
      double m = median(v);
      if (who == "orvane") {
        ours = m;
        spread = (*std::max_element(v.begin(), v.end()) - *std::min_element(v.begin(), v.end())) / m;
      } else if (who == "orvane-lowlevel") {
        lowlevel = m;
      } else if (!is_ours(who) && m > best) {
        best = m;
        best_who = who;
      }
    }
    double ratio = best > 0 ? ours / best : 0;
    // A column a library has no figure for (no low-level call, no switch to a portable path)
    // shows a dash.
    auto cell = [](double v) {
      char b[32];
      if (v > 0) std::snprintf(b, sizeof b, "%10.1f", v);
      else std::snprintf(b, sizeof b, "%10s", "-");
      return std::string(b);
    };
    std::printf("%-28s %s %s %s %s %-10s %6.2f  (spread %.0f%%)\n", fig.name.c_str(), cell(ours).c_str(),
                cell(lowlevel).c_str(), cell(portable).c_str(), cell(best).c_str(), best_who.c_str(), ratio,
                spread * 100);
    std::fflush(stdout);
    std::string key = fig.name;
    std::replace(key.begin(), key.end(), ' ', '_');
    char line[256];
    std::snprintf(line, sizeof line, "%s %.1f %.1f %.2f", key.c_str(), ours, best, ratio);
    summary.push_back(line);
  }
  if (!legend.empty()) {
    std::printf("\n# every library: median op/s (min..max), and the call it ran\n");
    for (auto& l : legend) std::printf("%s\n", l.c_str());
  }
  std::printf("\n# summary: name ours best ratio\n");
  for (auto& s : summary) std::printf("%s\n", s.c_str());
  return 0;
}
