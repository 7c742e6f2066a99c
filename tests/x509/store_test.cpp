// tests/x509/store_test.cpp: the certificate store's cache, its duplicate rule and sorted
// searches, the file loader (PEM, DER, mixed files, the system bundle) and the hashed-directory
// loader over a directory built here with names hashed by pycryptodome (hashes.txt), plus
// concurrent lookups on one store.
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include <orvane/bio.h>
#include <orvane/crypto.h>
#include <orvane/err.h>
#include <orvane/pem.h>
#include <orvane/x509.h>
#include <orvane/x509_vfy.h>

#include "tests/support/err_queue.h"
#include "tests/support/pthread_locks.h"
#include "tests/support/temp_file.h"
#include "tests/support/vectors.h"

namespace {

using ov::test::ErrQueueTest;
using ov::test::expect_error;
using ov::test::TempFile;

std::string fixture(const std::string& name) {
  return ov::test::read_file(ov::test::data_path("store/" + name));
}

// Reads the first matching PEM object of the fixture. The BIO works on t's memory, so t has to
// stay alive until the BIO is freed. The caller owns the object and must expect null when nothing
// parses.
template <typename T>
T* read_pem(const std::string& name, T* (*reader)(BIO*, T**, pem_password_cb*, void*)) {
  const std::string t = fixture(name);
  BIO* b = BIO_new_mem_buf(const_cast<char*>(t.data()), static_cast<int>(t.size()));
  T* x = reader(b, nullptr, nullptr, nullptr);
  BIO_free(b);
  return x;
}

X509* cert(const std::string& name) { return read_pem(name, PEM_read_bio_X509); }
X509_CRL* crl(const std::string& name) { return read_pem(name, PEM_read_bio_X509_CRL); }

// hashes.txt is read as whitespace-separated pairs of fixture name and hash. The keys carry no
// .pem suffix, so a test asks for "leaf1" and gets the file name stem for the hashed directory.
std::map<std::string, std::string> hashes() {
  std::map<std::string, std::string> m;
  std::istringstream in(fixture("hashes.txt"));
  std::string f, h;
  while (in >> f >> h) m[f] = h;
  return m;
}

// A directory under /tmp removed with its files.
struct TempDir {
  std::string path;
  TempDir() {
    // mkdtemp writes the chosen name over the X characters, so it needs a writable array and not a
    // string literal.
    char t[] = "/tmp/ov_store_XXXXXX";
    path = mkdtemp(t);
  }
  // The temporary stream is destroyed at the end of the statement, which flushes and closes the
  // file, so a loader can read it as soon as put returns.
  void put(const std::string& name, const std::string& contents) const {
    std::ofstream(path + "/" + name, std::ios::binary) << contents;
  }
  ~TempDir() { std::system(("rm -rf " + path).c_str()); }
};

// Counts the cached objects of one type and name. The index found is that of the first match, and
// counting stops at the first entry that differs, which works because the sorted stack keeps equal
// entries next to each other. No match gives 0.
int cached(X509_STORE* s, int type, X509_NAME* name) {
  int n = 0;
  int i = X509_OBJECT_idx_by_subject(s->objs, type, name);
  if (i < 0) return 0;
  for (; i < sk_num(s->objs); ++i) {
    auto* o = static_cast<X509_OBJECT*>(sk_value(s->objs, i));
    // The name is a certificate's subject but a CRL's issuer, so the type has to be looked at
    // before the union is read.
    X509_NAME* on = o->type == X509_LU_X509 ? X509_get_subject_name(o->data.x509)
                                            : X509_CRL_get_issuer(o->data.crl);
    if (o->type != type || X509_NAME_cmp(on, name) != 0) break;
    ++n;
  }
  return n;
}

// The newest queued entry (the loaders queue their own above the nested ones).
void expect_last(int lib, int func, int reason) {
  // Peeking leaves the queue as it is; the clear at the end then drops this entry together with
  // the nested ones below it.
  const unsigned long e = ERR_peek_last_error();
  EXPECT_EQ(ERR_GET_LIB(e), lib);
  EXPECT_EQ(ERR_GET_FUNC(e), func);
  EXPECT_EQ(ERR_GET_REASON(e), reason);
  ERR_clear_error();
}

class StoreTest : public ErrQueueTest {};

TEST_F(StoreTest, CacheRefusesDuplicatesAndKeepsSameSubjectCertificatesApart) {
  X509_STORE* s = X509_STORE_new();
  X509* l1 = cert("leaf1.pem");
  X509* l2 = cert("leaf2.pem");
  X509* ca = cert("ca.pem");
  ASSERT_TRUE(l1 && l2 && ca);
  EXPECT_EQ(X509_STORE_add_cert(s, l1), 1);
  // Adding ca between the two leaves means that finding both leaves side by side later depends on
  // sorting and not on the order of insertion.
  EXPECT_EQ(X509_STORE_add_cert(s, ca), 1);
  EXPECT_EQ(X509_STORE_add_cert(s, l2), 1);  // same subject, other certificate
  // One reference is the test's and one the store's.
  EXPECT_EQ(l1->references, 2);
  EXPECT_EQ(X509_STORE_add_cert(s, l1), 0);
  expect_error(ERR_LIB_X509, X509_F_X509_STORE_ADD_CERT, X509_R_CERT_ALREADY_IN_HASH_TABLE);
  EXPECT_EQ(l1->references, 2);  // the refused reference was dropped
  // Two different CRLs of one issuer are both kept (verification picks the newest valid one);
  // only an identical CRL is a duplicate.
  X509_CRL* c1 = crl("crl1.pem");
  X509_CRL* c2 = crl("crl2.pem");
  // Parsed a second time into its own object, so the refusal below has to come from comparing
  // contents and not pointers.
  X509_CRL* c1_again = crl("crl1.pem");
  EXPECT_EQ(X509_STORE_add_crl(s, c1), 1);
  EXPECT_EQ(X509_STORE_add_crl(s, c2), 1);
  EXPECT_EQ(X509_STORE_add_crl(s, c1_again), 0);
  expect_error(ERR_LIB_X509, X509_F_X509_STORE_ADD_CRL, X509_R_CERT_ALREADY_IN_HASH_TABLE);
  X509_CRL_free(c1_again);

  EXPECT_EQ(cached(s, X509_LU_X509, X509_get_subject_name(l1)), 2);
  EXPECT_EQ(cached(s, X509_LU_X509, X509_get_subject_name(ca)), 1);
  EXPECT_EQ(cached(s, X509_LU_CRL, X509_get_subject_name(ca)), 2);
  // The type is part of the search key: a name that is cached as a certificate and as a CRL issuer
  // is still not found under a type the store does not hold.
  EXPECT_EQ(X509_OBJECT_idx_by_subject(s->objs, X509_LU_PKEY, X509_get_subject_name(ca)), -1);
  X509_OBJECT* o = X509_OBJECT_retrieve_by_subject(s->objs, X509_LU_CRL, X509_get_subject_name(ca));
  ASSERT_NE(o, nullptr);
  EXPECT_TRUE(o->data.crl == c1 || o->data.crl == c2);
  // A match by subject could return either leaf. retrieve_match has to tell l1 and l2 apart by the
  // certificate itself, so the probe needs the full object.
  X509_OBJECT probe{X509_LU_X509, {}};
  probe.data.x509 = l2;
  o = X509_OBJECT_retrieve_match(s->objs, &probe);
  ASSERT_NE(o, nullptr);
  EXPECT_EQ(o->data.x509, l2);
  // Takes l2 from 2 references to 3, and free_contents brings it back to 2. The pair must balance,
  // because o is the store's own entry and the store drops its reference again when it is freed.
  X509_OBJECT_up_ref_count(o);
  EXPECT_EQ(l2->references, 3);
  X509_OBJECT_free_contents(o);
  EXPECT_EQ(l2->references, 2);

  X509_STORE_free(s);
  EXPECT_EQ(l1->references, 1);
  X509_free(l1);
  X509_free(l2);
  X509_free(ca);
  X509_CRL_free(c1);
  X509_CRL_free(c2);
}

TEST_F(StoreTest, FileLoaderCountsAndReportsItsFailures) {
  X509_STORE* s = X509_STORE_new();
  X509_LOOKUP* lu = X509_STORE_add_lookup(s, X509_LOOKUP_file());
  ASSERT_NE(lu, nullptr);
  // Adding the same method twice returns the existing lookup and does not create a second one.
  EXPECT_EQ(X509_STORE_add_lookup(s, X509_LOOKUP_file()), lu);
  EXPECT_STREQ(X509_LOOKUP_file()->name, "Load file into cache");

  TempFile three(fixture("ca.pem") + fixture("leaf1.pem") + fixture("leaf2.pem") + "trailing\n");
  // The reader finds no further start line in the trailing text. After at least one certificate
  // that counts as the end of the file, so the result is 3 and the queue is left empty.
  EXPECT_EQ(X509_load_cert_file(lu, three.c_str(), X509_FILETYPE_PEM), 3);
  EXPECT_EQ(ERR_peek_error(), 0u);

  TempFile empty("");
  // The same missing start line with nothing loaded before it is a failure, and here the error
  // stays queued.
  EXPECT_EQ(X509_load_cert_file(lu, empty.c_str(), X509_FILETYPE_PEM), 0);
  expect_error(ERR_LIB_PEM, PEM_F_PEM_READ_BIO, PEM_R_NO_START_LINE);
  ERR_clear_error();

  // A null file name counts as success with nothing to do, so this 1 is not a number of
  // certificates.
  EXPECT_EQ(X509_load_cert_file(lu, nullptr, X509_FILETYPE_PEM), 1);
  EXPECT_EQ(X509_load_cert_file(lu, "/nonexistent/x.pem", X509_FILETYPE_PEM), 0);
  expect_last(ERR_LIB_X509, X509_F_X509_LOAD_CERT_FILE, ERR_R_SYS_LIB);
  // The file exists and parses as PEM, so the failure can come only from the type 7, which is
  // neither PEM nor ASN1.
  EXPECT_EQ(X509_load_cert_file(lu, three.c_str(), 7), 0);
  expect_error(ERR_LIB_X509, X509_F_X509_LOAD_CERT_FILE, X509_R_BAD_X509_FILETYPE);
  ERR_clear_error();
  // Already cached: the first add fails and so does the load.
  EXPECT_EQ(X509_load_cert_file(lu, three.c_str(), X509_FILETYPE_PEM), 0);
  ERR_clear_error();

  // DER: one object.
  X509* other = cert("other.pem");
  unsigned char* der = nullptr;
  const int n = i2d_X509(other, &der);
  // The length is passed explicitly because DER may contain zero bytes, at which a C string would
  // end.
  TempFile derf(std::string(reinterpret_cast<char*>(der), static_cast<size_t>(n)));
  CRYPTO_free(der);
  EXPECT_EQ(X509_load_cert_file(lu, derf.c_str(), X509_FILETYPE_ASN1), 1);
  // The same bytes are a certificate and not a CRL, so decoding fails and the loader's own error
  // ends up on top.
  EXPECT_EQ(X509_load_crl_file(lu, derf.c_str(), X509_FILETYPE_ASN1), 0);
  expect_last(ERR_LIB_X509, X509_F_X509_LOAD_CRL_FILE, ERR_R_ASN1_LIB);
  X509_free(other);

  // A mixed file through the control command: the CRL is new, the certificate is not.
  TempFile mixed(fixture("crl1.pem") + fixture("ca.pem"));
  // The result counts what was added: of the two objects only the CRL is new, since ca.pem came in
  // with the first file.
  EXPECT_EQ(X509_load_cert_crl_file(lu, mixed.c_str(), X509_FILETYPE_PEM), 1);
  ERR_clear_error();
  // Three certificates from the first file, other.pem through DER, and the one CRL.
  EXPECT_EQ(sk_num(s->objs), 5);
  X509_STORE_free(s);
}

TEST_F(StoreTest, SystemBundleLoadsEveryCertificate) {
  const char* bundle = "/etc/ssl/certs/ca-certificates.crt";
  // A missing bundle leaves the stream unopened and the text empty, which leads to the skip below.
  const std::string text = [&] {
    std::ifstream f(bundle);
    return std::string(std::istreambuf_iterator<char>(f), {});
  }();
  if (text.empty()) GTEST_SKIP() << "no " << bundle;
  int begins = 0;
  // Stepping at forward by one after a match keeps find from returning the same marker again. The
  // count equals the loader's result only if each PEM block loads and none repeats an earlier one.
  for (size_t at = 0; (at = text.find("-----BEGIN", at)) != std::string::npos; ++at) ++begins;
  X509_STORE* s = X509_STORE_new();
  X509_LOOKUP* lu = X509_STORE_add_lookup(s, X509_LOOKUP_file());
  EXPECT_EQ(X509_load_cert_crl_file(lu, bundle, X509_FILETYPE_PEM), begins);
  EXPECT_EQ(sk_num(s->objs), begins);
  X509_STORE_free(s);
  // A new store is needed, since loading the bundle again into the first one would meet
  // duplicates.
  s = X509_STORE_new();
  // Returns 1 for success and not a count, so the number of objects is checked separately.
  EXPECT_EQ(X509_STORE_load_locations(s, bundle, nullptr), 1);
  EXPECT_EQ(sk_num(s->objs), begins);
  X509_STORE_free(s);
}

TEST_F(StoreTest, HashedDirectoryLoadsNumberedFilesUntilTheFirstGap) {
  const auto h = hashes();
  // The file names come from a hash of the subject, so two certificates with one subject collide
  // and have to be numbered .0 and .1.
  ASSERT_EQ(h.at("leaf1"), h.at("leaf2"));
  TempDir a, b;
  a.put(h.at("leaf1") + ".0", fixture("leaf1.pem"));
  a.put(h.at("leaf2") + ".1", fixture("leaf2.pem"));
  // CRLs have a numbering of their own, with an r before the digit, so .r0 does not take the place
  // of a certificate's .0.
  a.put(h.at("ca") + ".r0", fixture("crl1.pem"));
  b.put(h.at("ca") + ".1", fixture("ca.pem"));  // no .0: never read
  b.put(h.at("other") + ".0", fixture("other.pem"));

  X509_STORE* s = X509_STORE_new();
  X509_LOOKUP* lu = X509_STORE_add_lookup(s, X509_LOOKUP_hash_dir());
  ASSERT_NE(lu, nullptr);
  const std::string list = a.path + ";;" + b.path + ";" + a.path;
  ASSERT_EQ(X509_LOOKUP_add_dir(lu, list.c_str(), X509_FILETYPE_PEM), 1);
  // A;;B;A lists A and B once each: the directory data starts with the count.
  EXPECT_EQ(*reinterpret_cast<int*>(lu->method_data), 2);

  X509* l1 = cert("leaf1.pem");
  X509* ca = cert("ca.pem");
  X509* other = cert("other.pem");
  X509_OBJECT o{};
  // One request for the subject reads on through the numbers until a file is missing, so leaf2 is
  // cached as well although nobody asked for it.
  EXPECT_EQ(X509_LOOKUP_by_subject(lu, X509_LU_X509, X509_get_subject_name(l1), &o), 1);
  EXPECT_EQ(cached(s, X509_LU_X509, X509_get_subject_name(l1)), 2);  // .0 and .1
  // Directory a has no certificate under this hash and b starts at .1, so the search ends at the
  // missing .0 in both.
  EXPECT_EQ(X509_LOOKUP_by_subject(lu, X509_LU_X509, X509_get_subject_name(ca), &o), 0);
  // The same name succeeds as a CRL issuer, through the .r0 file in a.
  EXPECT_EQ(X509_LOOKUP_by_subject(lu, X509_LU_CRL, X509_get_subject_name(ca), &o), 1);
  EXPECT_EQ(o.type, X509_LU_CRL);
  EXPECT_EQ(X509_LOOKUP_by_subject(lu, X509_LU_X509, X509_get_subject_name(other), &o), 1);
  // Found in the second directory. The object was parsed from the file there, so it is compared by
  // content with the test's copy.
  EXPECT_EQ(X509_cmp(o.data.x509, other), 0);
  EXPECT_EQ(X509_LOOKUP_by_subject(lu, X509_LU_PKEY, X509_get_subject_name(other), &o), 0);
  expect_error(ERR_LIB_X509, X509_F_GET_CERT_BY_SUBJECT, X509_R_WRONG_LOOKUP_TYPE);
  ERR_clear_error();
  // With skip set, the lookup reports nothing even for the certificate it found a moment ago.
  lu->skip = 1;
  EXPECT_EQ(X509_LOOKUP_by_subject(lu, X509_LU_X509, X509_get_subject_name(other), &o), 0);
  lu->skip = 0;

  EXPECT_EQ(X509_LOOKUP_add_dir(lu, "", X509_FILETYPE_PEM), 0);
  expect_error(ERR_LIB_X509, X509_F_ADD_CERT_DIR, X509_R_INVALID_DIRECTORY);
  ERR_clear_error();
  X509_free(l1);
  X509_free(ca);
  X509_free(other);
  X509_STORE_free(s);
}

TEST_F(StoreTest, LookupCallsOnMissingFunctions) {
  // A null lookup gives -1, which differs from the 1 returned below for a lookup whose method has
  // no ctrl function.
  EXPECT_EQ(X509_LOOKUP_ctrl(nullptr, X509_L_FILE_LOAD, nullptr, 0, nullptr), -1);
  // Each function pointer is null. Set-up and control calls then count as done and return 1, while
  // searches count as not found and return 0.
  X509_LOOKUP_METHOD bare = {"bare", nullptr, nullptr, nullptr, nullptr, nullptr,
                             nullptr, nullptr, nullptr, nullptr};
  // This lookup is never attached to a store, so the test frees it itself; the ones from
  // X509_STORE_add_lookup go with their store.
  X509_LOOKUP* lu = X509_LOOKUP_new(&bare);
  ASSERT_NE(lu, nullptr);
  EXPECT_EQ(X509_LOOKUP_init(lu), 1);
  EXPECT_EQ(X509_LOOKUP_shutdown(lu), 1);
  EXPECT_EQ(X509_LOOKUP_ctrl(lu, 1, nullptr, 0, nullptr), 1);
  X509_OBJECT o{};
  EXPECT_EQ(X509_LOOKUP_by_subject(lu, X509_LU_X509, nullptr, &o), 0);
  EXPECT_EQ(X509_LOOKUP_by_issuer_serial(lu, X509_LU_X509, nullptr, nullptr, &o), 0);
  EXPECT_EQ(X509_LOOKUP_by_fingerprint(lu, X509_LU_X509, nullptr, 0, &o), 0);
  EXPECT_EQ(X509_LOOKUP_by_alias(lu, X509_LU_X509, nullptr, 0, &o), 0);
  X509_LOOKUP_free(lu);
}

TEST_F(StoreTest, DefaultLocationsAndTheEnvironment) {
  EXPECT_STREQ(X509_get_default_cert_file(), "/usr/local/ssl/cert.pem");
  EXPECT_STREQ(X509_get_default_cert_dir(), "/usr/local/ssl/certs");
  EXPECT_STREQ(X509_get_default_cert_area(), "/usr/local/ssl");
  EXPECT_STREQ(X509_get_default_private_dir(), "/usr/local/ssl/private");
  EXPECT_STREQ(X509_get_default_cert_file_env(), "SSL_CERT_FILE");
  EXPECT_STREQ(X509_get_default_cert_dir_env(), "SSL_CERT_DIR");

  TempFile f(fixture("ca.pem") + fixture("crl1.pem"));
  TempDir d;
  d.put(hashes().at("other") + ".0", fixture("other.pem"));
  // The environment belongs to the whole process, so both variables are unset again further down;
  // otherwise later tests would inherit these paths.
  setenv("SSL_CERT_FILE", f.c_str(), 1);
  setenv("SSL_CERT_DIR", d.path.c_str(), 1);
  X509_STORE* s = X509_STORE_new();
  EXPECT_EQ(X509_STORE_set_default_paths(s), 1);
  // The file is read at once and gives a certificate and a CRL. The directory is only noted, so
  // other.pem is not cached until the lookup below asks for it.
  EXPECT_EQ(sk_num(s->objs), 2);
  X509* other = cert("other.pem");
  X509_OBJECT o{};
  // Returns the directory lookup that the default paths set up, which already knows the directory
  // from SSL_CERT_DIR.
  X509_LOOKUP* dir = X509_STORE_add_lookup(s, X509_LOOKUP_hash_dir());
  EXPECT_EQ(X509_LOOKUP_by_subject(dir, X509_LU_X509, X509_get_subject_name(other), &o), 1);
  X509_free(other);
  X509_STORE_free(s);

  // The file lookup's default load fails when the variable names nothing readable.
  setenv("SSL_CERT_FILE", "/nonexistent/cert.pem", 1);
  s = X509_STORE_new();
  X509_LOOKUP* lu = X509_STORE_add_lookup(s, X509_LOOKUP_file());
  EXPECT_EQ(X509_LOOKUP_load_file(lu, nullptr, X509_FILETYPE_DEFAULT), 0);
  expect_last(ERR_LIB_X509, X509_F_BY_FILE_CTRL, X509_R_LOADING_DEFAULTS);
  // Unlike the direct load above, setting the default paths tolerates an unreadable file: it
  // returns 1 and leaves no error queued.
  EXPECT_EQ(X509_STORE_set_default_paths(s), 1);
  EXPECT_EQ(ERR_peek_error(), 0u);
  X509_STORE_free(s);
  unsetenv("SSL_CERT_FILE");
  unsetenv("SSL_CERT_DIR");

  s = X509_STORE_new();
  // With neither a file nor a directory there is nothing to load, which is a failure; either one
  // alone is enough.
  EXPECT_EQ(X509_STORE_load_locations(s, nullptr, nullptr), 0);
  EXPECT_EQ(X509_STORE_load_locations(s, nullptr, d.path.c_str()), 1);
  // A file that cannot be read fails the call even though the directory is good.
  EXPECT_EQ(X509_STORE_load_locations(s, "/nonexistent/cert.pem", d.path.c_str()), 0);
  ERR_clear_error();
  X509_STORE_free(s);
}

TEST_F(StoreTest, ConcurrentLookupsOnOneStore) {
  // Declared first so that it is destroyed last, after the threads are joined and the store is
  // freed.
  ov::test::PthreadLocks locks;
  const auto h = hashes();
  TempDir d;
  d.put(h.at("leaf1") + ".0", fixture("leaf1.pem"));
  d.put(h.at("leaf2") + ".1", fixture("leaf2.pem"));
  d.put(h.at("ca") + ".0", fixture("ca.pem"));
  d.put(h.at("other") + ".0", fixture("other.pem"));
  d.put(h.at("ca") + ".r0", fixture("crl1.pem"));
  X509_STORE* s = X509_STORE_new();
  X509_LOOKUP* lu = X509_STORE_add_lookup(s, X509_LOOKUP_hash_dir());
  ASSERT_EQ(X509_LOOKUP_add_dir(lu, d.path.c_str(), X509_FILETYPE_PEM), 1);
  X509* wanted[] = {cert("leaf1.pem"), cert("ca.pem"), cert("other.pem")};
  std::vector<std::thread> threads;
  // Each thread writes its own int, so the elements need no lock.
  std::vector<int> found(8, 0);
  for (int t = 0; t < 8; ++t) {
    // t is captured by value because the loop changes it while threads start; the rest is captured
    // by reference and lives until the joins below.
    threads.emplace_back([&, t] {
      for (int i = 0; i < 20; ++i) {
        X509_OBJECT o{};
        // The offset by t makes the threads begin with different names: thread 0 with leaf1,
        // thread 1 with ca, thread 2 with other.
        X509* w = wanted[(t + i) % 3];
        found[t] += X509_LOOKUP_by_subject(lu, X509_LU_X509, X509_get_subject_name(w), &o);
        found[t] += X509_LOOKUP_by_subject(lu, X509_LU_CRL, X509_get_subject_name(wanted[1]), &o);
      }
      ERR_clear_error();  // later loads of cached files report duplicates
      // Releases this thread's error state before the thread ends.
      ERR_remove_state(0);
    });
  }
  for (auto& th : threads) th.join();
  // Two successful lookups in each of 20 rounds give 40; one miss in a thread would show as a
  // smaller sum.
  for (int t = 0; t < 8; ++t) EXPECT_EQ(found[t], 40) << t;
  // Four certificates and one CRL: threads that load the same file at the same time must not leave
  // it cached twice.
  EXPECT_EQ(sk_num(s->objs), 5);
  for (X509* x : wanted) X509_free(x);
  X509_STORE_free(s);
}

}  // namespace
