// tests/objects/create_oom_main.cpp: OBJ_create under allocation failure, in a process of its own
// because the allocator hooks must be installed before the library's first allocation. Each
// allocation in turn is failed; afterwards the object must be found under every key (success)
// or under none, with an error queued (failure). Re-creating an object with the keys of an
// existing one checks that a failed addition puts the displaced entries back. First, lookups
// before any registration must allocate nothing (they never create the registry).
#include <cstdio>
#include <cstdlib>
#include <string>

#include <orvane/asn1.h>
#include <orvane/crypto.h>
#include <orvane/err.h>
#include <orvane/evp.h>
#include <orvane/objects.h>

namespace {

long g_total = 0;    // every allocation
long g_count = 0;    // allocations since arming
long g_fail_at = 0;  // 0: never fail
bool g_failed = false;

bool should_fail() {
  ++g_total;
  if (g_fail_at == 0) return false;
  if (++g_count != g_fail_at) return false;
  g_failed = true;
  return true;
}
void* test_malloc(size_t n) { return should_fail() ? nullptr : std::malloc(n); }
void* test_realloc(void* p, size_t n) { return should_fail() ? nullptr : std::realloc(p, n); }
void test_free(void* p) { std::free(p); }

int failures = 0;
void check(bool ok, const std::string& what) {
  if (!ok) {
    std::fprintf(stderr, "FAILED: %s\n", what.c_str());
    ++failures;
  }
}

// The nid every key of (oid, sn, ln) leads to, or -1 when the keys disagree.
int indexed_nid(const std::string& oid, const std::string& sn, const std::string& ln) {
  const int by_sn = OBJ_sn2nid(sn.c_str());
  const int by_ln = OBJ_ln2nid(ln.c_str());
  ASN1_OBJECT* o = OBJ_txt2obj(oid.c_str(), 1);
  const int by_oid = OBJ_obj2nid(o);
  ASN1_OBJECT_free(o);
  if (by_sn != by_ln || by_sn != by_oid) return -1;
  if (by_sn != 0 && OBJ_nid2obj(by_sn) == nullptr) return -1;
  return by_sn;
}

// Fails each allocation of one OBJ_create in turn until a call runs without a failure. `before`
// is the nid the keys lead to beforehand (0 for new keys).
void fail_each_allocation(const std::string& oid, const std::string& sn, const std::string& ln,
                          int before) {
  for (long k = 1;; ++k) {
    const std::string what = oid + " failing allocation " + std::to_string(k);
    ERR_clear_error();
    g_count = 0;
    g_failed = false;
    g_fail_at = k;
    const int nid = OBJ_create(oid.c_str(), sn.c_str(), ln.c_str());
    g_fail_at = 0;
    const int now = indexed_nid(oid, sn, ln);
    if (nid != 0) {
      check(now == nid, what + ": success, but not found under every key");
      if (!g_failed) return;
      // A failed allocation that the call survived (a table that could not grow yet).
      before = nid;
      continue;
    }
    check(g_failed, what + ": failed without an allocation failure");
    check(ERR_peek_error() != 0, what + ": failed without an error");
    check(now == before, what + ": a failed addition changed the index");
  }
}

}  // namespace

int main() {
  if (!CRYPTO_set_mem_functions(test_malloc, test_realloc, test_free)) {
    std::fprintf(stderr, "cannot install the allocator hooks\n");
    return 2;
  }
  // Before any registration, lookups find nothing and allocate nothing: they never create the
  // registry or the index, so threads may run them at once.
  const long before = g_total;
  check(EVP_get_digestbyname("SHA1") == nullptr, "no digest names before registration");
  check(OBJ_NAME_get("AES-128-CBC", OBJ_NAME_TYPE_CIPHER_METH) == nullptr, "no cipher names");
  check(OBJ_sn2nid("CN") == NID_commonName && OBJ_nid2obj(900) == nullptr, "built-in lookups");
  check(g_total == before, "a lookup allocated");
  ERR_load_crypto_strings();
  // Enough objects for the index to grow its bucket array along the way.
  for (int i = 0; i < 12; ++i) {
    const std::string n = std::to_string(i);
    fail_each_allocation("1.2.3.4." + n, "oomsn" + n, "oom long " + n, 0);
  }
  const int first = OBJ_sn2nid("oomsn3");
  check(first != 0, "first pass left its objects");
  fail_each_allocation("1.2.3.4.3", "oomsn3", "oom long 3", first);
  OBJ_cleanup();
  ERR_free_strings();
  if (failures == 0) std::printf("all allocation-failure checks passed\n");
  return failures == 0 ? 0 : 1;
}
