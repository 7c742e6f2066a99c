// tests/dsa/oom_main.cpp: allocation failures in DSA signing and verification, DH key
// generation and agreement, and the key decoders, in a process of its own (the allocator hooks
// must be installed before the library's first allocation). Each operation runs with its n-th
// allocation failing, for n = 1, 2, ... until it runs through: every failing run must report
// failure (never a crash or a false success), and the run that completes must be right.
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <vector>

#include <orvane/bn.h>
#include <orvane/crypto.h>
#include <orvane/dh.h>
#include <orvane/dsa.h>
#include <orvane/err.h>

namespace {

long g_countdown = -1;  // allocations left before they start failing; -1: never fail
bool g_failed = false;
bool take() {
  if (g_countdown < 0) return true;
  if (g_countdown == 0) {
    g_failed = true;
    return false;
  }
  --g_countdown;
  return true;
}
void* test_malloc(size_t n) { return take() ? std::malloc(n) : nullptr; }
void* test_realloc(void* p, size_t n) { return take() ? std::realloc(p, n) : nullptr; }
void test_free(void* p) { std::free(p); }

int failures = 0;
void check(bool ok, const char* what, long n) {
  if (!ok) {
    std::fprintf(stderr, "FAILED: %s (allocation %ld failing)\n", what, n);
    ++failures;
  }
}

// Runs op with allocation n and every later one failing, for growing n; op returns 1 for success (checked right),
// 0 for a reported failure, -1 for a wrong result.
void sweep(const char* what, const std::function<int()>& op) {
  for (long n = 0; n < 100000; ++n) {
    g_countdown = n;
    g_failed = false;
    const int r = op();
    g_countdown = -1;
    ERR_clear_error();
    check(r >= 0, what, n);
    if (!g_failed) {
      check(r == 1, what, n);
      return;
    }
  }
  check(false, "no run completed", 0);
}

}  // namespace

int main() {
  if (!CRYPTO_set_mem_functions(test_malloc, test_realloc, test_free)) {
    std::fprintf(stderr, "cannot install the allocator hooks\n");
    return 2;
  }
  DSA* key = DSA_new();
  if (key == nullptr || !DSA_generate_parameters_ex(key, 512, nullptr, 0, nullptr, nullptr, nullptr) ||
      !DSA_generate_key(key)) {
    std::fprintf(stderr, "setup failed\n");
    return 2;
  }
  const unsigned char md[20] = {1, 2, 3, 4};
  unsigned char sig[64];
  unsigned int siglen = 0;
  if (!DSA_sign(0, md, 20, sig, &siglen, key)) return 2;

  sweep("DSA_sign", [&] {
    unsigned char s[64];
    unsigned int len = 0;
    if (!DSA_sign(0, md, 20, s, &len, key)) return len == 0 ? 0 : -1;
    g_countdown = -1;  // the check below runs with memory
    return DSA_verify(0, md, 20, s, static_cast<int>(len), key) == 1 ? 1 : -1;
  });
  sweep("DSA_verify", [&] {
    const int v = DSA_verify(0, md, 20, sig, static_cast<int>(siglen), key);
    return v == 1 ? 1 : (v == -1 ? 0 : -1);
  });
  std::vector<unsigned char> der(static_cast<size_t>(i2d_DSAPrivateKey(key, nullptr)));
  unsigned char* w = der.data();
  i2d_DSAPrivateKey(key, &w);
  sweep("d2i_DSAPrivateKey", [&] {
    const unsigned char* p = der.data();
    DSA* d = d2i_DSAPrivateKey(nullptr, &p, static_cast<long>(der.size()));
    if (d == nullptr) return 0;
    const int ok = BN_cmp(d->priv_key, key->priv_key) == 0 ? 1 : -1;
    DSA_free(d);
    return ok;
  });
  sweep("DSA_dup_DH and agreement", [&] {
    DH* a = DSA_dup_DH(key);
    if (a == nullptr) return 0;
    DH* b = DSA_dup_DH(key);
    int r = 0;
    if (b != nullptr) {
      BN_clear_free(b->priv_key);
      b->priv_key = nullptr;
      BN_free(b->pub_key);
      b->pub_key = nullptr;
      if (DH_generate_key(b)) {
        unsigned char za[64], zb[64];
        const int na = DH_compute_key(za, b->pub_key, a);
        const int nb = na > 0 ? DH_compute_key(zb, a->pub_key, b) : -1;
        if (na > 0 && nb > 0) r = na == nb && std::memcmp(za, zb, static_cast<size_t>(na)) == 0 ? 1 : -1;
        else if (na == 0 || nb == 0) r = -1;
      }
    }
    DH_free(a);
    DH_free(b);
    return r;
  });
  DSA_free(key);
  if (failures != 0) return 1;
  std::printf("all allocation-failure checks passed\n");
  return 0;
}
