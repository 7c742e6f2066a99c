// tests/objects/threads_test.cpp: lookups in the object database and the name registry from many
// threads at once, once registration has returned (the sanitizer build checks the memory side).
// That lookups themselves never create or register anything is checked in create_oom_main.cpp,
// which can count allocations.
#include <gtest/gtest.h>

#include <atomic>
#include <string>
#include <thread>
#include <vector>

#include <orvane/asn1.h>
#include <orvane/evp.h>
#include <orvane/objects.h>

namespace {

constexpr int kThreads = 16;

template <typename Fn>
int on_threads(Fn fn) {
  std::atomic<int> bad{0};
  std::vector<std::thread> threads;
  for (int t = 0; t < kThreads; ++t)
    threads.emplace_back([&, t] {
      for (int i = 0; i < 200; ++i)
        if (!fn(t)) ++bad;
    });
  for (auto& th : threads) th.join();
  return bad.load();
}

TEST(ObjThreads, ConcurrentLookupsAfterRegistration) {
  ORVANE_add_all_algorithms_noconf();
  const int nid = OBJ_create("1.3.6.1.4.1.99999.7", "thrTest", "thread test object");
  ASSERT_NE(0, nid);
  EXPECT_EQ(0, on_threads([nid](int t) {
              char buf[64];
              ASN1_OBJECT* o = OBJ_txt2obj("1.3.6.1.4.1.99999.7", 1);
              const bool obj_ok = OBJ_obj2nid(o) == nid &&
                                  OBJ_obj2txt(buf, sizeof(buf), o, 0) > 0 &&
                                  std::string(buf) == "thread test object";
              ASN1_OBJECT_free(o);
              return obj_ok && EVP_get_digestbyname(t % 2 ? "SHA1" : "ssl3-sha1") == EVP_sha1() &&
                     EVP_get_cipherbyname("aes128") == EVP_aes_128_cbc() &&
                     OBJ_sn2nid("thrTest") == nid && OBJ_ln2nid("commonName") == NID_commonName &&
                     OBJ_nid2obj(nid) != nullptr;
            }));
  OBJ_cleanup();
  EVP_cleanup();
}

}  // namespace
