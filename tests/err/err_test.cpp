// tests/err/err_test.cpp: the per-thread error queue, marks, attached data, the text of codes and
// the string registration.
#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>

#include <gtest/gtest.h>

#include <orvane/bio.h>
#include <orvane/bn.h>
#include <orvane/buffer.h>
#include <orvane/crypto.h>
#include <orvane/err.h>

namespace {

// Exercises the calling thread's error queue: codes go in with ERR_put_error and come back through
// the get calls, which remove the oldest error, or the peek calls, which leave the oldest or
// newest in place. Marks and attached data are tested on that same queue, and text comes from
// string tables that sit outside it. The fixture empties the queue before and after every test, so
// ring positions counted in a test start from a known state. The string tables are not reset, so
// tests that compare library names load them first.
class Err : public ::testing::Test {
 protected:
  void SetUp() override { ERR_clear_error(); }
  void TearDown() override { ERR_clear_error(); }
};

// len is the limit told to the library, not the size of buf, so it must not exceed 256. It must
// not be 0 either: nothing would be written and buf would be read uninitialised.
std::string text_of(unsigned long e, size_t len = 256) {
  char buf[256];
  ERR_error_string_n(e, buf, len);
  return buf;
}

TEST_F(Err, PackingAndText) {
  ERR_load_crypto_strings();
  // The library takes the top 8 bits, the function the next 12 and the reason the low 12: 20 is
  // 0x14, 163 is 0x0A3 and 1033 is 0x409, which join to 0x140A3409.
  const unsigned long e = ERR_PACK(20, 163, 1033);
  EXPECT_EQ(e, 0x140A3409UL);
  EXPECT_EQ(ERR_GET_LIB(e), 20);
  EXPECT_EQ(ERR_GET_FUNC(e), 163);
  EXPECT_EQ(ERR_GET_REASON(e), 1033);
  EXPECT_EQ(text_of(e).rfind("error:140A3409:", 0), 0u) << text_of(e);
  // Library 127 has no registered strings, so every field falls back to its number: 0x7F is 127,
  // 0x001 is 1 and 0x7FF is 2047.
  EXPECT_EQ(text_of(0x7F0017FFUL), "error:7F0017FF:lib(127):func(1):reason(2047)");
  // The library-independent reason is found for any library.
  EXPECT_STREQ(ERR_reason_error_string(ERR_PACK(ERR_LIB_RSA, 0, ERR_R_MALLOC_FAILURE)),
               "malloc failure");
  EXPECT_STREQ(ERR_lib_error_string(ERR_PACK(ERR_LIB_BUF, 0, 0)), "memory buffer routines");
  // A direct lookup returns null for a library without a registered name; it does not build the
  // lib(n) form.
  EXPECT_EQ(ERR_lib_error_string(ERR_PACK(ERR_LIB_UI, 0, 0)), nullptr);
  EXPECT_STREQ(ERR_func_error_string(ERR_PACK(ERR_LIB_SYS, SYS_F_OPENDIR, 0)), "opendir");
  // For system errors the reason is an errno value, so the expected text is taken from strerror
  // rather than fixed here.
  EXPECT_STREQ(ERR_reason_error_string(ERR_PACK(ERR_LIB_SYS, 0, 2)), std::strerror(2));
  EXPECT_EQ(text_of(ERR_PACK(ERR_LIB_CRYPTO, CRYPTO_F_CRYPTO_GET_NEW_DYNLOCKID,
                             CRYPTO_R_NO_DYNLOCK_CREATE_CALLBACK)),
            "error:0F067064:common cryptcore routines:CRYPTO_get_new_dynlockid:"
            "no dynlock create callback");
  char* s = ERR_error_string(0x7F0017FFUL, nullptr);  // the shared static buffer
  EXPECT_STREQ(s, "error:7F0017FF:lib(127):func(1):reason(2047)");
}

TEST_F(Err, CutTextKeepsFiveFields) {
  // The limit counts the terminator, so 19 characters remain. A plain cut would end at
  // "error:7F0017FF:lib(" with two colons; the rest of the four must replace the tail, the last
  // one at index 18.
  const std::string t = text_of(0x7F0017FFUL, 20);
  ASSERT_EQ(t.size(), 19u);
  EXPECT_EQ(std::count(t.begin(), t.end(), ':'), 4) << t;
  EXPECT_EQ(t[18], ':');
  // 5 is the smallest useful limit: it leaves four characters, which must then all be colons.
  for (size_t len : {5, 6, 9, 12, 30}) {
    const std::string u = text_of(0x140A3409UL, len);
    EXPECT_EQ(u.size(), std::min<size_t>(len - 1, u.size()));
    if (u.size() == len - 1) EXPECT_EQ(std::count(u.begin(), u.end(), ':'), 4) << len << " " << u;
  }
  char tiny[4] = "abc";
  ERR_error_string_n(0x140A3409UL, tiny, 0);  // no room: untouched
  EXPECT_STREQ(tiny, "abc");
}

TEST_F(Err, RingKeepsNewestFifteen) {
  // Function and reason both carry i, so a code read back tells which push it came from.
  for (int i = 1; i <= 20; ++i) ERR_put_error(ERR_LIB_BN, i, 100 + i, "f.c", i);
  EXPECT_EQ(ERR_peek_last_error(), ERR_PACK(ERR_LIB_BN, 20, 120));
  int n = 0;
  unsigned long first = ERR_get_error();
  EXPECT_EQ(first, ERR_PACK(ERR_LIB_BN, 6, 106));  // the 6th pushed is the oldest kept
  // n starts at 1 because the oldest error was already taken above; the loop counts the other 14.
  for (n = 1; ERR_get_error() != 0; ++n) {
  }
  EXPECT_EQ(n, 15);
  EXPECT_EQ(ERR_get_error(), 0u);
}

TEST_F(Err, ReadFamilies) {
  const char* file = "untouched";
  int line = -7;
  EXPECT_EQ(ERR_get_error_line(&file, &line), 0u);  // empty: out-parameters untouched
  EXPECT_STREQ(file, "untouched");
  EXPECT_EQ(line, -7);

  ERR_put_error(ERR_LIB_EVP, 1, 2, "crypto/evp/a.cpp", 11);
  ERR_put_error(ERR_LIB_EVP, 3, 4, nullptr, 22);
  EXPECT_EQ(ERR_peek_error_line(&file, &line), ERR_PACK(ERR_LIB_EVP, 1, 2));
  EXPECT_STREQ(file, "crypto/evp/a.cpp");
  EXPECT_EQ(line, 11);
  // A null file name reads back as "NA", and its line as 0 even though 22 was pushed.
  EXPECT_EQ(ERR_peek_last_error_line(&file, &line), ERR_PACK(ERR_LIB_EVP, 3, 4));
  EXPECT_STREQ(file, "NA");
  EXPECT_EQ(line, 0);
  EXPECT_EQ(ERR_get_error(), ERR_PACK(ERR_LIB_EVP, 1, 2));
  const char* data = nullptr;
  int flags = -1;
  // An error without attached data yields an empty string and zero flags, not a null pointer.
  EXPECT_EQ(ERR_get_error_line_data(&file, &line, &data, &flags), ERR_PACK(ERR_LIB_EVP, 3, 4));
  EXPECT_STREQ(data, "");
  EXPECT_EQ(flags, 0);
  EXPECT_EQ(ERR_peek_error(), 0u);
}

TEST_F(Err, Marks) {
  EXPECT_EQ(ERR_set_mark(), 0);  // empty queue
  ERR_put_error(ERR_LIB_BN, 1, 1, __FILE__, __LINE__);
  EXPECT_EQ(ERR_set_mark(), 1);
  ERR_put_error(ERR_LIB_BN, 2, 2, __FILE__, __LINE__);
  ERR_put_error(ERR_LIB_BN, 3, 3, __FILE__, __LINE__);
  // Drops errors 3 and 2 and stops at the marked error 1, which stays queued while its mark is
  // cleared.
  EXPECT_EQ(ERR_pop_to_mark(), 1);
  EXPECT_EQ(ERR_peek_last_error(), ERR_PACK(ERR_LIB_BN, 1, 1));
  EXPECT_EQ(ERR_pop_to_mark(), 0);  // the mark is gone: everything goes
  EXPECT_EQ(ERR_peek_error(), 0u);
  // Popping across slot 0 of the ring.
  for (int i = 0; i < 14; ++i) ERR_put_error(ERR_LIB_BN, 4, 4, __FILE__, __LINE__);
  // The mark sits on the 14th error, in slot 14. The five pushes after it take slots 15, 0, 1, 2
  // and 3, so the pop has to step back from slot 0 to slot 15.
  ERR_set_mark();
  for (int i = 0; i < 5; ++i) ERR_put_error(ERR_LIB_BN, 5, 5, __FILE__, __LINE__);
  EXPECT_EQ(ERR_pop_to_mark(), 1);
  EXPECT_EQ(ERR_peek_last_error(), ERR_PACK(ERR_LIB_BN, 4, 4));
}

TEST_F(Err, AttachedData) {
  ERR_put_error(ERR_LIB_X509, 1, 1, __FILE__, __LINE__);
  // The count includes the null and the empty argument; both add nothing to the joined text.
  ERR_add_error_data(4, "name=", nullptr, "value", "");
  const char* file = nullptr;
  const char* data = nullptr;
  int line = 0, flags = 0;
  ERR_peek_error_line_data(&file, &line, &data, &flags);
  EXPECT_STREQ(data, "name=value");
  EXPECT_EQ(flags, ERR_DATA_ALLOCATED | ERR_DATA_STRING);

  // Texts beyond the first 80 bytes make the buffer grow.
  const std::string long_part(300, 'q');
  ERR_put_error(ERR_LIB_X509, 2, 2, __FILE__, __LINE__);
  // The joined text is 300 + 1 + 300 = 601 characters.
  ERR_add_error_data(3, long_part.c_str(), "|", long_part.c_str());
  ERR_peek_last_error_line_data(&file, &line, &data, &flags);
  EXPECT_EQ(std::string(data), long_part + "|" + long_part);

  // Owned data is released when its slot is reused (16 pushes later) or cleared; a leak
  // checker (ASan) flags it otherwise.
  ERR_clear_error();
  ERR_put_error(ERR_LIB_X509, 3, 3, __FILE__, __LINE__);
  ERR_add_error_data(1, "dropped by overwrite");
  // The first error sits in slot 1; sixteen more fill 2 to 15, then 0, then 1 again. The last push
  // must not show the old text.
  for (int i = 0; i < 16; ++i) ERR_put_error(ERR_LIB_X509, 4, 4, __FILE__, __LINE__);
  ERR_peek_last_error_line_data(&file, &line, &data, &flags);
  EXPECT_STREQ(data, "");

  // After 16 pushes from an empty queue, top is slot 0: data attaches to the 16th error.
  ERR_clear_error();
  for (int i = 1; i <= 16; ++i) ERR_put_error(ERR_LIB_X509, i, i, __FILE__, __LINE__);
  EXPECT_EQ(ERR_get_state()->top, 0);
  // Without ERR_DATA_ALLOCATED the queue does not free the text, which is what allows a string
  // literal here.
  ERR_set_error_data(const_cast<char*>("static"), ERR_DATA_STRING);
  ERR_peek_last_error_line_data(&file, &line, &data, &flags);
  EXPECT_STREQ(data, "static");
  EXPECT_EQ(ERR_peek_last_error(), ERR_PACK(ERR_LIB_X509, 16, 16));
}

TEST_F(Err, RegistrationByPointer) {
  // The tables are static because the library keeps pointing at them after loading, and reasons is
  // still registered when the test ends. Codes start with library 0, and a zero row ends each
  // table.
  static ERR_STRING_ENTRY funcs[] = {{ERR_PACK(0, 1, 0), "my_function"}, {0, nullptr}};
  static ERR_STRING_ENTRY reasons[] = {{ERR_PACK(0, 0, 7), "my reason"}, {0, nullptr}};
  const int lib = ERR_get_next_error_library();
  EXPECT_GE(lib, 128);
  EXPECT_EQ(ERR_get_next_error_library(), lib + 1);
  ERR_load_strings(lib, funcs);
  ERR_load_strings(lib, reasons);
  EXPECT_EQ(funcs[0].error, ERR_PACK(lib, 1, 0));  // codes are completed in place
  EXPECT_STREQ(ERR_func_error_string(ERR_PACK(lib, 1, 7)), "my_function");
  EXPECT_EQ(ERR_func_error_string(ERR_PACK(lib, 1, 7)), funcs[0].string);  // not copied
  EXPECT_STREQ(ERR_reason_error_string(ERR_PACK(lib, 1, 7)), "my reason");
  // Function and reason strings are separate entries, so unloading one table leaves the other in
  // use.
  ERR_unload_strings(lib, funcs);
  EXPECT_EQ(ERR_func_error_string(ERR_PACK(lib, 1, 7)), nullptr);
  EXPECT_STREQ(ERR_reason_error_string(ERR_PACK(lib, 1, 7)), "my reason");
  EXPECT_NE(ERR_get_string_table(), nullptr);
  EXPECT_NE(ERR_get_implementation(), nullptr);
  EXPECT_EQ(ERR_set_implementation(ERR_get_implementation()), 0);  // already selected
}

TEST_F(Err, PrintDrainsTheQueue) {
  ERR_load_crypto_strings();
  ERR_put_error(ERR_LIB_BUF, BUF_F_BUF_MEM_NEW, ERR_R_MALLOC_FAILURE, "crypto/x.cpp", 5);
  ERR_add_error_data(2, "extra ", "text");
  ERR_put_error(ERR_LIB_SYS, SYS_F_FOPEN, 2, nullptr, 0);
  std::string out;
  // The lambda captures nothing, so that it converts to a plain function pointer; out reaches it
  // through u. Returning 1 keeps the printing going.
  ERR_print_errors_cb(
      [](const char* str, size_t len, void* u) {
        static_cast<std::string*>(u)->append(str, len);
        return 1;
      },
      &out);
  // Each printed line starts with the thread id, known only at run time.
  const std::string id = std::to_string(CRYPTO_thread_id());
  EXPECT_EQ(out, id + ":error:07065041:memory buffer routines:BUF_MEM_new:malloc failure:"
                      "crypto/x.cpp:5:extra text\n" +
                     id + ":error:02001002:system library:fopen:" + std::strerror(2) + ":NA:0:\n");
  EXPECT_EQ(ERR_peek_error(), 0u);

  // The stream form prints the same lines.
  ERR_put_error(ERR_LIB_BN, 0, 0, "a.cpp", 1);
  FILE* f = std::tmpfile();
  ASSERT_NE(f, nullptr);
  ERR_print_errors_fp(f);
  // The stream must be repositioned between writing and reading.
  std::rewind(f);
  char line[256] = {};
  ASSERT_NE(std::fgets(line, sizeof(line), f), nullptr);
  std::fclose(f);
  // Function 0 and reason 0 name the whole library.
  EXPECT_EQ(std::string(line),
            id + ":error:03000000:bignum routines:bignum routines:bignum routines:a.cpp:1:\n");
}

TEST_F(Err, RemoveStateFreesTheQueue) {
  ERR_put_error(ERR_LIB_BN, 1, 1, __FILE__, __LINE__);
  ERR_add_error_data(1, "owned");
  // An id of 0 stands for the calling thread. Its queued error and the text attached to it go with
  // the state.
  ERR_remove_state(0);
  EXPECT_EQ(ERR_peek_error(), 0u);  // a fresh, empty state
}

// Errors name the reporting file by its path in the tree, whatever the build directory and
// whether ccache rewrote the paths the compiler saw.
TEST_F(Err, LocationIsThePathInTheTree) {
  BN_CTX* ctx = BN_CTX_new();
  BIGNUM* a = BN_new();
  BIGNUM* zero = BN_new();
  ASSERT_TRUE(ctx != nullptr && a != nullptr && zero != nullptr);
  ASSERT_TRUE(BN_set_word(a, 7) && BN_zero(zero));
  // Division by zero queues the first error; the connect without a host name queues the second.
  EXPECT_EQ(BN_div(a, nullptr, a, zero, ctx), 0);
  BIO* conn = BIO_new(BIO_s_connect());  // no host name
  ASSERT_NE(conn, nullptr);
  EXPECT_LE(BIO_do_connect(conn), 0);
  BIO_free(conn);
  BN_free(zero);
  BN_free(a);
  BN_CTX_free(ctx);

  // Reading removes the oldest error first, so the paths are listed in the order of the failures
  // above.
  for (const char* want : {"crypto/bn/bn_div.cpp", "crypto/bio/bss_conn.cpp"}) {
    const char* file = nullptr;
    int line = 0;
    ASSERT_NE(ERR_get_error_line(&file, &line), 0u) << want;
    EXPECT_STREQ(file, want);
    EXPECT_GT(line, 0);
  }
}

}  // namespace
