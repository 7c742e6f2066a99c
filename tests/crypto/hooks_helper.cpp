// tests/crypto/hooks_helper.cpp: one fresh process per case for behaviour that depends on the
// process never having allocated yet (the allocation hooks freeze at the first allocation) or on
// the environment at load time. "hooks_helper <case>" exits 0 when the case holds.
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include <orvane/bn.h>
#include <orvane/crypto.h>
#include <orvane/lhash.h>

namespace {

// Failed checks are counted rather than ending the case, and main turns a nonzero count into exit
// status 1. The 0 that each case function returns carries no verdict and main ignores it.
int failures = 0;
// Execution goes on after a failed check, so the lines that follow still run with the value that
// failed. The do/while wrapper makes the expansion a single statement, so it can be the body of an
// unbraced loop.
#define CHECK(cond)                                                     \
  do {                                                                  \
    if (!(cond)) {                                                      \
      std::fprintf(stderr, "%s:%d: check failed: %s\n", __FILE__, __LINE__, #cond); \
      ++failures;                                                       \
    }                                                                   \
  } while (0)

// The counters show whether a library call really arrived at a hook; the hooks themselves only
// count and forward to the C library.
int n_malloc = 0, n_realloc = 0, n_free = 0;
void* my_malloc(size_t n) { ++n_malloc; return std::malloc(n); }
void* my_realloc(void* p, size_t n) { ++n_realloc; return std::realloc(p, n); }
void my_free(void* p) { ++n_free; std::free(p); }

// Holds the pointer last passed to my_malloc_ex, not a copy of the text, so it is valid only as
// long as the caller's string; the cases pass literals.
const char* ex_file = nullptr;
int ex_line = 0;
void* my_malloc_ex(size_t n, const char* file, int line) {
  ex_file = file;
  ex_line = line;
  return std::malloc(n);
}
void* my_realloc_ex(void* p, size_t n, const char*, int) { return std::realloc(p, n); }

// Grows through operator new and not through CRYPTO_malloc, so logging from inside a debug hook
// does not re-enter the hook.
std::string debug_log;
// Addresses are reduced to "p" or "0" because real ones differ from run to run, which would make
// the log impossible to compare with a fixed string.
void dbg_malloc(void* addr, int num, const char* file, int line, int phase) {
  char buf[128];
  std::snprintf(buf, sizeof(buf), "m(%s,%d,%s,%d,%d)", addr ? "p" : "0", num, file, line, phase);
  debug_log += buf;
}
void dbg_free(void* addr, int phase) {
  debug_log += std::string("f(") + (addr ? "p" : "0") + "," + std::to_string(phase) + ")";
}

// Records the bytes of each block as it is released, to see that a clean reallocation wiped it.
unsigned char released[64];
// Zero switches the capture off. A nonzero value must fit both the 64-byte array and the block
// about to be freed, because inspecting_free reads that many bytes from the block whatever its
// real size.
size_t released_len = 0;
// The copy has to come before std::free, since the block may not be read afterwards.
void inspecting_free(void* p) {
  if (p != nullptr && released_len > 0) std::memcpy(released, p, released_len);
  std::free(p);
}

// Refused requests must not count as the first allocation. The setter at the end shows this: it
// could not return 1 if one of the calls before it had frozen the hooks.
int case_nonpositive_sizes() {
  CHECK(CRYPTO_malloc(0, "x.c", 1) == nullptr);
  CHECK(CRYPTO_malloc(-5, "x.c", 1) == nullptr);
  CHECK(CRYPTO_malloc_locked(0, "x.c", 1) == nullptr);
  // A stack address may never reach std::realloc, so the zero size has to be handled before the
  // pointer is passed on.
  int dummy = 0;
  CHECK(CRYPTO_realloc(&dummy, 0, "x.c", 1) == nullptr);  // p untouched (not a heap block)
  CHECK(CRYPTO_set_mem_functions(my_malloc, my_realloc, my_free) == 1);  // still customisable
  return 0;
}

int case_freeze() {
  // Nothing allocated at load time: the hooks can still be replaced.
  CHECK(CRYPTO_set_mem_functions(my_malloc, nullptr, my_free) == 0);  // a null argument
  // This has to precede the first CRYPTO_malloc below, which freezes the choice for the rest of
  // the process.
  CHECK(CRYPTO_set_mem_functions(my_malloc, my_realloc, my_free) == 1);
  void* p = CRYPTO_malloc(10, "x.c", 1);
  CHECK(p != nullptr && n_malloc == 1);
  p = CRYPTO_realloc(p, 20, "x.c", 2);
  CHECK(n_realloc == 1);
  CRYPTO_free(p);
  CHECK(n_free == 1);
  // The locked allocator was never given hooks of its own, yet the same counters move from 1 to 2:
  // setting the ordinary functions sets the locked pair as well.
  void* q = CRYPTO_malloc_locked(8, "x.c", 3);
  CHECK(n_malloc == 2);
  CRYPTO_free_locked(q);
  CHECK(n_free == 2);
  // Frozen now.
  CHECK(CRYPTO_set_mem_functions(std::malloc, std::realloc, std::free) == 0);
  // All four setters are refused after the first allocation, the locked and the extended ones
  // included. They offer functions other than the installed ones, so a setter that took effect
  // would show in the getters below.
  CHECK(CRYPTO_set_mem_ex_functions(my_malloc_ex, my_realloc_ex, std::free) == 0);
  CHECK(CRYPTO_set_locked_mem_functions(std::malloc, std::free) == 0);
  CHECK(CRYPTO_set_locked_mem_ex_functions(my_malloc_ex, std::free) == 0);
  CRYPTO_malloc_fn* m = nullptr;
  CRYPTO_realloc_fn* r = nullptr;
  CRYPTO_free_fn* f = nullptr;
  CRYPTO_get_mem_functions(&m, &r, &f);
  CHECK(m == my_malloc && r == my_realloc && f == my_free);
  // The value 1 is a marker that is never called. It differs from null, so finding null afterwards
  // proves that the getter wrote to the variable.
  CRYPTO_malloc_ex_fn* mx = reinterpret_cast<CRYPTO_malloc_ex_fn*>(1);
  CRYPTO_get_mem_ex_functions(&mx, nullptr, nullptr);  // a null receiver is skipped
  CHECK(mx == nullptr);  // the default forwarder is not reported
  CRYPTO_get_locked_mem_functions(&m, &f);
  CHECK(m == my_malloc && f == my_free);
  return 0;
}

// Installs the hooks that also receive the source location, then reads them back through both
// families of getters.
int case_ex_hooks() {
  CHECK(CRYPTO_set_mem_ex_functions(my_malloc_ex, my_realloc_ex, my_free) == 1);
  void* p = CRYPTO_malloc(16, "crypto/a.cpp", 77);
  // The file and line given to CRYPTO_malloc must reach the hook unchanged.
  CHECK(ex_file != nullptr && std::strcmp(ex_file, "crypto/a.cpp") == 0 && ex_line == 77);
  CRYPTO_free(p);
  CRYPTO_malloc_fn* m = reinterpret_cast<CRYPTO_malloc_fn*>(1);
  CRYPTO_realloc_fn* r = reinterpret_cast<CRYPTO_realloc_fn*>(1);
  CRYPTO_free_fn* f = nullptr;
  CRYPTO_get_mem_functions(&m, &r, &f);
  // With extended hooks installed, the plain getter reports null for malloc and realloc. The free
  // hook takes no location and has a single form, so both families report it.
  CHECK(m == nullptr && r == nullptr && f == my_free);
  CRYPTO_malloc_ex_fn* mx = nullptr;
  CRYPTO_realloc_ex_fn* rx = nullptr;
  CRYPTO_get_mem_ex_functions(&mx, &rx, &f);
  CHECK(mx == my_malloc_ex && rx == my_realloc_ex);
  CRYPTO_get_locked_mem_ex_functions(&mx, &f);
  CHECK(mx == my_malloc_ex && f == my_free);
  return 0;
}

int case_debug_hooks() {
  // Allocating without a debug hook does not freeze the debug hooks.
  CRYPTO_free(CRYPTO_malloc(4, "x.c", 1));
  // Null is accepted for the hooks this case does not use: realloc and the two option functions.
  CHECK(CRYPTO_set_mem_debug_functions(dbg_malloc, nullptr, dbg_free, nullptr, nullptr) == 1);
  void* p = CRYPTO_malloc(12, "d.c", 5);
  CRYPTO_free(p);
  // The allocation hook runs twice: phase 0 before the block exists, hence address 0, and phase 1
  // with the block. Release mirrors this, with the block at phase 0 and a null address at phase 1
  // when it is gone.
  CHECK(debug_log == "m(0,12,d.c,5,0)m(p,12,d.c,5,1)f(p,0)f(0,1)");
  // The debug hooks have now been used by an allocation, which freezes them, so even clearing them
  // is refused.
  CHECK(CRYPTO_set_mem_debug_functions(nullptr, nullptr, nullptr, nullptr, nullptr) == 0);
  CHECK(CRYPTO_get_mem_debug_options() == 0);  // no option hook installed
  return 0;
}

int case_realloc_clean() {
  CHECK(CRYPTO_set_mem_functions(std::malloc, std::realloc, inspecting_free) == 1);
  auto* p = static_cast<unsigned char*>(CRYPTO_malloc(40, "x.c", 1));
  std::memset(p, 0xAB, 40);
  // Capture starts only now, with exactly the size of p, so the reallocation below records p's
  // bytes at the moment of release.
  released_len = 40;
  // Shrinking: only min(old, new) bytes are copied (ASan would flag an overrun of the 10).
  auto* q = static_cast<unsigned char*>(CRYPTO_realloc_clean(p, 40, 10, "x.c", 2));
  CHECK(q != nullptr);
  for (int i = 0; i < 10; ++i) CHECK(q[i] == 0xAB);
  int same = 0;
  for (int i = 0; i < 40; ++i) same += released[i] == 0xAB;
  // A few matches are tolerated because the wipe leaves a varying pattern, not zeros, and some of
  // its bytes may happen to be 0xAB. A block that was not wiped would count 40.
  CHECK(same < 8);  // the old block was wiped before release
  // The next block to be released has 10 bytes; capturing 40 from it would read 30 bytes past its
  // end.
  released_len = 0;
  // Growing from 10 to 30 carries over the 10 old bytes. The other 20 have no defined content, so
  // the loop stops at 10.
  auto* r = static_cast<unsigned char*>(CRYPTO_realloc_clean(q, 10, 30, "x.c", 3));
  for (int i = 0; i < 10; ++i) CHECK(r[i] == 0xAB);
  CHECK(CRYPTO_realloc_clean(r, 30, 0, "x.c", 4) == nullptr);  // r stays the caller's
  CRYPTO_free(r);
  // A null block makes CRYPTO_remalloc a plain allocation. The second call takes s over, so only
  // its result is freed.
  void* s = CRYPTO_remalloc(nullptr, 8, "x.c", 5);
  CHECK(s != nullptr);
  CRYPTO_free(CRYPTO_remalloc(s, 16, "x.c", 6));
  return 0;
}

int case_leaks() {
  // The debug functions go in first, since an allocation made with debug hooks in place would
  // freeze them.
  CHECK(CRYPTO_set_mem_debug_functions(CRYPTO_dbg_malloc, CRYPTO_dbg_realloc, CRYPTO_dbg_free,
                                       CRYPTO_dbg_set_options, CRYPTO_dbg_get_options) == 1);
  CRYPTO_set_mem_debug_options(0);
  CHECK(CRYPTO_get_mem_debug_options() == 0);
  // Recording must be on before the blocks below are allocated, or the report would not know them.
  CRYPTO_mem_ctrl(CRYPTO_MEM_CHECK_ON);
  CHECK(CRYPTO_is_mem_check_on() == 1);
  // Info entries form a stack, and a block allocated now carries both. The report prints the
  // newest first, so "inner step" gets one ">" and "outer step" two.
  CRYPTO_push_info_("outer step", "app.c", 10);
  CRYPTO_push_info_("inner step", "app.c", 11);
  void* leak1 = CRYPTO_malloc(33, "crypto/leaky.cpp", 42);
  CRYPTO_pop_info();
  void* leak2 = CRYPTO_realloc(CRYPTO_malloc(5, "crypto/other.cpp", 7), 50, "crypto/other.cpp", 8);
  void* freed = CRYPTO_malloc(9, "crypto/gone.cpp", 1);
  CRYPTO_free(freed);
  // The info already attached to leak1 survives this call, as the report made afterwards still has
  // to show both entries.
  CRYPTO_remove_all_info();

  FILE* f = std::tmpfile();
  CRYPTO_mem_leaks_fp(f);
  std::rewind(f);
  std::string out;
  char buf[512];
  while (std::fgets(buf, sizeof(buf), f) != nullptr) out += buf;
  std::fclose(f);
  char a1[64], a2[64];
  // The width 8 is a minimum; a longer 64-bit address is printed in full, and the 64-byte buffers
  // leave room for it.
  std::snprintf(a1, sizeof(a1), "%08lX", static_cast<unsigned long>(reinterpret_cast<uintptr_t>(leak1)));
  std::snprintf(a2, sizeof(a2), "%08lX", static_cast<unsigned long>(reinterpret_cast<uintptr_t>(leak2)));
  const std::string l1 = std::string("    0 file=crypto/leaky.cpp, line=42, number=33, address=") + a1 + "\n";
  const std::string info1 = "> thread=" + std::to_string(CRYPTO_thread_id()) +
                            ", file=app.c, line=11, info=\"inner step\"\n";
  const std::string info2 = ">> thread=" + std::to_string(CRYPTO_thread_id()) +
                            ", file=app.c, line=10, info=\"outer step\"\n";
  // The leading number is the allocation's sequence number. leak1 took 0 and leak2 took 1, which
  // it keeps through its reallocation.
  const std::string l2 = std::string("    1 file=crypto/other.cpp, line=7, number=50, address=") + a2 + "\n";
  CHECK(out.find(l1 + info1 + info2) != std::string::npos);
  CHECK(out.find(l2) != std::string::npos);
  CHECK(out.find("gone.cpp") == std::string::npos);
  // 33 + 50 = 83; the 9 bytes already freed do not count. The summary must be the very end of the
  // report, so the comparison starts at its size minus the length of this line.
  const std::string last = "83 bytes leaked in 2 chunks\n";
  CHECK(out.size() > last.size() && out.compare(out.size() - last.size(), last.size(), last) == 0);
  if (failures) std::fprintf(stderr, "%s", out.c_str());

  int seen = 0;
  // A lambda that converts to a plain function pointer cannot capture, so it reaches the local
  // counter through this static pointer.
  static int* seen_p = &seen;
  CRYPTO_mem_leaks_cb([](unsigned long, const char*, int, int num, void*) -> void* {
    *seen_p += num;
    return nullptr;
  });
  CHECK(seen == 83);
  CRYPTO_free(leak1);
  CRYPTO_free(leak2);
  CRYPTO_mem_ctrl(CRYPTO_MEM_CHECK_OFF);
  return 0;
}

// Only reallocation can be made to fail. Plain allocation keeps working, so new entries still get
// memory while the bucket array cannot grow.
bool fail_reallocs = false;
// Null is returned without touching p, as C's realloc does on failure: the old block stays valid
// and still belongs to the caller.
void* failing_realloc(void* p, size_t n) { return fail_reallocs ? nullptr : std::realloc(p, n); }

// A table whose bucket array cannot be reallocated stays consistent and loses no entry; the
// operation that met the failure raises the error field.
int case_lhash_alloc_failure() {
  CHECK(CRYPTO_set_mem_functions(std::malloc, failing_realloc, std::free) == 1);
  // The checks below compare pointers, not text: the table hands back the very keys it was given,
  // so they must outlive it. Eight bytes hold the longest key, "k399", with its terminator.
  static char keys[400][8];
  LHASH* lh = lh_new(nullptr, nullptr);
  int n = 0;
  for (; n < 20; ++n) {
    std::snprintf(keys[n], sizeof(keys[n]), "k%d", n);
    lh_insert(lh, keys[n]);
  }
  fail_reallocs = true;
  int errors = 0;
  for (; n < 120; ++n) {
    std::snprintf(keys[n], sizeof(keys[n]), "k%d", n);
    lh_insert(lh, keys[n]);
    // Added up over the 100 inserts from k20 to k119, since it matters only that some insert
    // reported the failure, not which one.
    errors += lh->error;
  }
  CHECK(errors > 0);
  // Splits needing no new array went on; the one that needed the array doubled did not.
  CHECK(lh->num_alloc_nodes == 16 && lh->num_nodes == 15);
  // The 120 entries now share 15 buckets, eight to a bucket on average, and each must still be
  // found.
  for (int i = 0; i < n; ++i) CHECK(lh_retrieve(lh, keys[i]) == keys[i]);
  fail_reallocs = false;
  // With reallocation working again, 280 more inserts let the array catch up from 16 slots to at
  // least 256.
  for (; n < 400; ++n) {
    std::snprintf(keys[n], sizeof(keys[n]), "k%d", n);
    lh_insert(lh, keys[n]);
  }
  CHECK(lh->num_alloc_nodes >= 256);
  fail_reallocs = true;  // shrinking fails now
  // Each delete must return its entry even when the shrinking it sets off fails. Removing k0 to
  // k389 leaves the ten keys checked next.
  for (int i = 0; i < 390; ++i) CHECK(lh_delete(lh, keys[i]) == keys[i]);
  for (int i = 390; i < 400; ++i) CHECK(lh_retrieve(lh, keys[i]) == keys[i]);
  CHECK(lh_num_items(lh) == 10);
  fail_reallocs = false;
  lh_free(lh);
  return 0;
}

// The bytes of one watched block as it is released.
const void* watched = nullptr;
size_t watched_len = 0;
unsigned char watched_bytes[256];
bool watched_seen = false;
void watching_free(void* p) {
  if (p != nullptr && p == watched) {
    std::memcpy(watched_bytes, p, watched_len);
    watched_seen = true;
  }
  std::free(p);
}

// How many 32-bit words of the released watched block still equal the secret pattern.
int secret_words_left(const BN_ULONG* pattern, int n) {
  int left = 0;
  for (int i = 0; i < n; ++i) {
    BN_ULONG w;
    std::memcpy(&w, watched_bytes + i * sizeof(BN_ULONG), sizeof(w));
    left += w == pattern[i];
  }
  return left;
}

// Growing a number releases its old word array wiped; BN_clear_free wipes what it releases,
// while BN_free releases the words as they are.
int case_bn_growth_wipes() {
  CHECK(CRYPTO_set_mem_functions(std::malloc, std::realloc, watching_free) == 1);
  static const unsigned char secret[16] = {0xde, 0xad, 0xbe, 0xef, 0x01, 0x23, 0x45, 0x67,
                                           0x89, 0xab, 0xcd, 0xef, 0xfe, 0xdc, 0xba, 0x98};
  BIGNUM* key = BN_bin2bn(secret, sizeof(secret), nullptr);
  CHECK(key != nullptr && key->top == 4);
  BN_ULONG pattern[4];
  std::memcpy(pattern, key->d, sizeof(pattern));

  BIGNUM* copy = BN_new();
  CHECK(BN_copy(copy, key) != nullptr);
  watched = copy->d;
  watched_len = sizeof(BN_ULONG) * static_cast<size_t>(copy->dmax);
  CHECK(bn_wexpand(copy, 64) != nullptr);
  CHECK(watched_seen && secret_words_left(pattern, 4) == 0);
  CHECK(BN_cmp(copy, key) == 0);  // the value itself moved over intact

  // BN_lshift grows the number internally on its way.
  watched_seen = false;
  BIGNUM* shifted = BN_dup(key);
  watched = shifted->d;
  watched_len = sizeof(BN_ULONG) * static_cast<size_t>(shifted->dmax);
  CHECK(BN_lshift(shifted, shifted, 4096) == 1);
  CHECK(watched_seen && secret_words_left(pattern, 4) == 0);

  watched_seen = false;
  watched = copy->d;
  watched_len = 4 * sizeof(BN_ULONG);
  BN_clear_free(copy);
  CHECK(watched_seen && secret_words_left(pattern, 4) == 0);

  watched_seen = false;
  watched = key->d;
  BN_free(key);
  CHECK(watched_seen && secret_words_left(pattern, 4) == 4);
  BN_free(shifted);
  return 0;
}

// Makes no check of its own: the word goes to stdout in lower-case hex with a 0x prefix, and
// CapabilityWord in runtime_test.cpp compares that text.
int case_print_cpuid() {
  std::printf("0x%x\n", static_cast<unsigned>(*ORVANE_ia32cap_loc()));
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) return 2;
  const std::string c = argv[1];
  if (c == "nonpositive_sizes") case_nonpositive_sizes();
  else if (c == "freeze") case_freeze();
  else if (c == "ex_hooks") case_ex_hooks();
  else if (c == "debug_hooks") case_debug_hooks();
  else if (c == "realloc_clean") case_realloc_clean();
  else if (c == "leaks") case_leaks();
  else if (c == "lhash_alloc_failure") case_lhash_alloc_failure();
  else if (c == "bn_growth_wipes") case_bn_growth_wipes();
  else if (c == "print_cpuid") case_print_cpuid();
  else return 2;
  return failures == 0 ? 0 : 1;
}
