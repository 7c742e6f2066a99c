// tests/x509/codec_oom_main.cpp: every allocation of decoding, re-encoding and name work is
// failed in turn. Each step either succeeds with the result of an unhindered run or fails with
// an error queued; nothing stays allocated afterwards. Argument: the tests/data/x509 directory.
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>
#include <unordered_map>
#include <vector>

#include <orvane/crypto.h>
#include <orvane/err.h>
#include <orvane/obj_mac.h>
#include <orvane/x509.h>

namespace {

// Counting allocator hooks are installed in main ahead of the other library calls, and run repeats
// a step with allocation 1, 2, 3 and so on failing until a pass ends without reaching the chosen
// one. The hooks and run communicate through the globals here: run sets g_fail_at and clears
// g_count and g_failed, the hooks advance the count and record the hit, and g_live tracks
// outstanding blocks. Mismatches go through check, whose tally decides the exit status.
long g_count = 0;
long g_fail_at = 0;  // 0: never fail
bool g_failed = false;
long g_live = 0;
std::unordered_map<void*, bool>* g_blocks = nullptr;

// Malloc and realloc share one count, which stands still while g_fail_at is 0. The test is for
// equality, so a single request fails per pass: with g_fail_at 3 the third fails and the fourth
// succeeds, leaving cleanup and error reporting able to allocate.
bool should_fail() {
  if (g_fail_at == 0) return false;
  if (++g_count != g_fail_at) return false;
  g_failed = true;
  return true;
}
void* test_malloc(size_t n) {
  if (should_fail()) {
    // Setting OV_OOM_TRACE to 12 aborts inside the twelfth request of a pass, while the stack
    // still shows who asked for the memory.
    if (std::getenv("OV_OOM_TRACE") != nullptr && std::atol(std::getenv("OV_OOM_TRACE")) == g_fail_at)
      std::abort();
    return nullptr;
  }
  void* p = std::malloc(n);
  if (p != nullptr) ++g_live;
  return p;
}
void* test_realloc(void* p, size_t n) {
  // As with the standard realloc, a failure leaves p valid and still owned by the caller, so
  // g_live stays as it was.
  if (should_fail()) return nullptr;
  void* q = std::realloc(p, n);
  // Only a call with null p creates a block; resizing or moving one leaves the number of live
  // blocks unchanged.
  if (p == nullptr && q != nullptr) ++g_live;
  return q;
}
void test_free(void* p) {
  if (p != nullptr) --g_live;
  std::free(p);
}

int failures = 0;
void check(bool ok, const std::string& what) {
  if (!ok) {
    std::fprintf(stderr, "FAILED: %s\n", what.c_str());
    ++failures;
  }
}

std::vector<unsigned char> read(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::vector<unsigned char>(std::istreambuf_iterator<char>(in), {});
}

// One step: decode, look at the record, modify it, encode. Returns the bytes written (empty on
// failure).
using Step = std::vector<unsigned char> (*)(const std::vector<unsigned char>&);

// With buf null, i2d allocates the output through the hooks, so that buffer is a failure point too
// and must go back through CRYPTO_free. The vectors use operator new and are not counted.
template <typename T>
std::vector<unsigned char> encode(T* v, int (*i2d)(T*, unsigned char**)) {
  unsigned char* buf = nullptr;
  const int n = i2d(v, &buf);
  if (n <= 0) return {};
  std::vector<unsigned char> out(buf, buf + n);
  CRYPTO_free(buf);
  return out;
}

// The alias lives in the auxiliary data, which is why the copy is written with i2d_X509_AUX. If
// copying, comparing or setting the alias fails, out stays empty and both certificates are still
// released.
std::vector<unsigned char> cert_step(const std::vector<unsigned char>& der) {
  const unsigned char* p = der.data();
  X509* x = d2i_X509(nullptr, &p, static_cast<long>(der.size()));
  if (x == nullptr) return {};
  std::vector<unsigned char> out;
  X509* copy = X509_dup(x);
  if (copy != nullptr && X509_cmp(x, copy) == 0 &&
      X509_alias_set1(copy, reinterpret_cast<const unsigned char*>("a"), 1)) {
    out = encode(copy, i2d_X509_AUX);
  }
  X509_free(copy);
  X509_free(x);
  return out;
}

std::vector<unsigned char> crl_step(const std::vector<unsigned char>& der) {
  const unsigned char* p = der.data();
  X509_CRL* c = d2i_X509_CRL(nullptr, &p, static_cast<long>(der.size()));
  if (c == nullptr) return {};
  X509_CRL_sort(c);
  std::vector<unsigned char> out = encode(c, i2d_X509_CRL);
  X509_CRL_free(c);
  return out;
}

// The extensions are read out and added back to the same request, which covers both directions.
// The list and its elements belong to this function and are freed whether or not adding worked.
std::vector<unsigned char> req_step(const std::vector<unsigned char>& der) {
  const unsigned char* p = der.data();
  X509_REQ* r = d2i_X509_REQ(nullptr, &p, static_cast<long>(der.size()));
  if (r == nullptr) return {};
  std::vector<unsigned char> out;
  PTR_STACK* exts = X509_REQ_get_extensions(r);
  if (exts != nullptr && X509_REQ_add_extensions(r, exts)) out = encode(r, i2d_X509_REQ);
  sk_pop_free(exts, [](void* e) { X509_EXTENSION_free(static_cast<X509_EXTENSION*>(e)); });
  X509_REQ_free(r);
  return out;
}

// The issuer's one-line text becomes a new common name at index 1. Set -1 puts it in the RDN of
// entry 0, so the encoding has to be rebuilt with a multi-valued SET.
std::vector<unsigned char> name_step(const std::vector<unsigned char>& der) {
  const unsigned char* p = der.data();
  X509* x = d2i_X509(nullptr, &p, static_cast<long>(der.size()));
  if (x == nullptr) return {};
  std::vector<unsigned char> out;
  X509_NAME* n = X509_NAME_dup(X509_get_issuer_name(x));
  char* text = X509_NAME_oneline(n, nullptr, 0);
  if (n != nullptr && text != nullptr &&
      X509_NAME_add_entry_by_NID(n, NID_commonName, V_ASN1_UTF8STRING,
                                 reinterpret_cast<unsigned char*>(text), -1, 1, -1) &&
      X509_NAME_hash(n) != 0) {
    out = encode(n, i2d_X509_NAME);
  }
  CRYPTO_free(text);
  X509_NAME_free(n);
  X509_free(x);
  return out;
}

void run(const char* what, Step step, const std::vector<unsigned char>& input) {
  // The first run also sets up the library's lazily made tables; count from the second.
  (void)step(input);
  ERR_clear_error();
  const long live_before = g_live;
  const std::vector<unsigned char> want = step(input);
  check(!want.empty(), std::string(what) + ": unhindered run failed");
  ERR_clear_error();
  check(g_live == live_before, std::string(what) + ": unhindered run leaks");
  // If a step makes 40 requests, passes 1 to 40 each fail one, and pass 41 leaves g_failed false,
  // compares the result once more and ends the loop.
  for (long k = 1;; ++k) {
    g_count = 0;
    g_failed = false;
    g_fail_at = k;
    const std::vector<unsigned char> got = step(input);
    g_fail_at = 0;
    const std::string at = std::string(what) + " failing allocation " + std::to_string(k);
    if (!g_failed) {
      check(got == want, at + ": result differs");
      break;
    }
    if (got.empty())
      check(ERR_peek_error() != 0, at + ": failed without an error");
    else
      check(got == want, at + ": reported success with a different result");
    // Queued errors can own allocated text, so the queue is emptied before blocks are counted;
    // otherwise that text would look like a leak.
    ERR_clear_error();
    check(g_live == live_before, at + ": leaks " + std::to_string(g_live - live_before));
    // Going back to the baseline charges a leak to the pass that caused it and not to the passes
    // after it.
    g_live = live_before;
    // A failed malloc has already aborted in test_malloc, so this is reached when request k came
    // through realloc.
    if (std::getenv("OV_OOM_TRACE") != nullptr && std::atol(std::getenv("OV_OOM_TRACE")) == k)
      std::abort();
  }
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 2) return 2;
  // Installed before the library allocates for this program, so that a block it frees was also
  // counted when it was made.
  if (!CRYPTO_set_mem_functions(test_malloc, test_realloc, test_free)) {
    std::fprintf(stderr, "allocator hooks refused\n");
    return 1;
  }
  ERR_load_crypto_strings();
  const std::string dir = argv[1];
  const auto go_cert = read(dir + "/go_cert.der");
  const auto go_crl = read(dir + "/go_crl.der");
  const auto ct_req = read(dir + "/certtool_req.der");
  run("certificate", cert_step, go_cert);
  run("crl", crl_step, go_crl);
  run("request", req_step, ct_req);
  run("name", name_step, go_cert);
  std::printf("%s\n", failures == 0 ? "ok" : "failures");
  return failures == 0 ? 0 : 1;
}
