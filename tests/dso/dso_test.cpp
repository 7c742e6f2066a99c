// tests/dso/dso_test.cpp: the shared-object layer with the dynamic-loader method, over fixture
// libraries built by this directory: binding, reference counts, failed loads, name conversion
// and merging, flags and the error reports.
#include <gtest/gtest.h>

#include <dlfcn.h>

#include <cstring>
#include <string>

#include <orvane/crypto.h>
#include <orvane/dso.h>
#include <orvane/err.h>

#include "tests/support/err_queue.h"

namespace {

// Exercises the DSO layer against real libraries in the fixture directory and reads the error
// queue after failing calls. A record is created, given a library by DSO_load, queried for symbols
// and released by DSO_free; the dynamic loader itself is asked whether the library is still in
// memory. When a loader method fails, two reports are expected in order, first the method's and
// then that of the DSO function that called it. Strings from conversion and merging belong to the
// caller, who releases them with CRYPTO_free.
const std::string kDir = OV_DSO_FIXTURE_DIR;
const std::string kFixture = kDir + "/libovdso_fixture.so";

using ov::test::ErrorSeen;
using ov::test::pop_error;

class DsoTest : public ov::test::ErrQueueTest {};

void expect_error(int func, int reason) { ov::test::expect_error(ERR_LIB_DSO, func, reason); }

// RTLD_NOLOAD yields a handle only for a library that is already in memory. That handle takes a
// reference of its own, so it is closed again; otherwise this check would keep the library loaded.
bool is_loaded(const std::string& path) {
  void* h = dlopen(path.c_str(), RTLD_NOW | RTLD_NOLOAD);
  if (h == nullptr) return false;
  dlclose(h);
  return true;
}

TEST_F(DsoTest, MethodsOfThisPlatform) {
  EXPECT_EQ(DSO_METHOD_orvane(), DSO_METHOD_dlfcn());
  EXPECT_STREQ(DSO_METHOD_dlfcn()->name, "Orvane 'dlfcn' shared library method");
  EXPECT_STREQ(DSO_METHOD_null()->name, "NULL shared library method");
  EXPECT_EQ(DSO_METHOD_dl(), nullptr);
  EXPECT_EQ(DSO_METHOD_vms(), nullptr);
  DSO* d = DSO_new();
  ASSERT_NE(d, nullptr);
  EXPECT_EQ(DSO_get_method(d), DSO_METHOD_dlfcn());
  EXPECT_EQ(DSO_get_default_method(), DSO_METHOD_dlfcn());
  // The setter returns the method that was in place before the call.
  EXPECT_EQ(DSO_set_method(d, DSO_METHOD_null()), DSO_METHOD_dlfcn());
  EXPECT_EQ(DSO_get_method(d), DSO_METHOD_null());
  EXPECT_EQ(DSO_free(d), 1);
}

TEST_F(DsoTest, LoadBindsFunctionAndVariable) {
  // The library must be absent at the start, or the last check of this test could not show that
  // DSO_free unloads it.
  ASSERT_FALSE(is_loaded(kFixture));
  // With a null record DSO_load creates one, which the caller then owns.
  DSO* d = DSO_load(nullptr, kFixture.c_str(), nullptr, 0);
  ASSERT_NE(d, nullptr) << ERR_peek_error();
  EXPECT_STREQ(DSO_get_filename(d), kFixture.c_str());
  EXPECT_STREQ(DSO_get_loaded_filename(d), kFixture.c_str());  // contains '/': unchanged
  auto add = reinterpret_cast<int (*)(int, int)>(DSO_bind_func(d, "ov_fixture_add"));
  ASSERT_NE(add, nullptr);
  EXPECT_EQ(add(40, 2), 42);
  auto* value = static_cast<int*>(DSO_bind_var(d, "ov_fixture_value"));
  ASSERT_NE(value, nullptr);
  EXPECT_EQ(*value, 42);
  EXPECT_TRUE(is_loaded(kFixture));

  // A loaded record cannot be reused for another name.
  EXPECT_EQ(DSO_load(d, kFixture.c_str(), nullptr, 0), nullptr);
  expect_error(DSO_F_DSO_LOAD, DSO_R_DSO_ALREADY_LOADED);
  EXPECT_EQ(DSO_set_filename(d, "other"), 0);
  expect_error(DSO_F_DSO_SET_FILENAME, DSO_R_DSO_ALREADY_LOADED);

  EXPECT_EQ(DSO_bind_func(d, "no_such_symbol"), nullptr);
  ErrorSeen e = pop_error();
  EXPECT_EQ(e.func, DSO_F_DLFCN_BIND_FUNC);
  EXPECT_EQ(e.reason, DSO_R_SYM_FAILURE);
  // rfind with position 0 tests for a prefix; the loader's own message follows it and is not
  // compared.
  EXPECT_EQ(e.data.rfind("symname(no_such_symbol): ", 0), 0u) << e.data;
  expect_error(DSO_F_DSO_BIND_FUNC, DSO_R_SYM_FAILURE);
  EXPECT_EQ(DSO_bind_var(d, "no_such_symbol"), nullptr);
  EXPECT_EQ(pop_error().func, DSO_F_DLFCN_BIND_VAR);
  expect_error(DSO_F_DSO_BIND_VAR, DSO_R_SYM_FAILURE);

  EXPECT_EQ(DSO_free(d), 1);
  EXPECT_FALSE(is_loaded(kFixture));
}

TEST_F(DsoTest, ReferenceCountsKeepTheLibraryLoaded) {
  DSO* d = DSO_load(nullptr, kFixture.c_str(), nullptr, 0);
  ASSERT_NE(d, nullptr);
  EXPECT_EQ(DSO_up_ref(d), 1);
  EXPECT_EQ(d->references, 2);
  EXPECT_EQ(DSO_free(d), 1);  // only the count goes down
  EXPECT_TRUE(is_loaded(kFixture));
  // Binding still works after the first free because the second reference holds the library.
  EXPECT_NE(DSO_bind_func(d, "ov_fixture_add"), nullptr);
  EXPECT_EQ(DSO_free(d), 1);
  EXPECT_FALSE(is_loaded(kFixture));

  // Unlike free(), a null record is reported as an error.
  EXPECT_EQ(DSO_free(nullptr), 0);
  expect_error(DSO_F_DSO_FREE, ERR_R_PASSED_NULL_PARAMETER);
  EXPECT_EQ(DSO_up_ref(nullptr), 0);
  expect_error(DSO_F_DSO_UP_REF, ERR_R_PASSED_NULL_PARAMETER);
}

// A failed attempt must leave the record ready for the next candidate path.
TEST_F(DsoTest, FailedLoadDoesNotBlockTheNextCandidate) {
  DSO* d = DSO_new();
  ASSERT_NE(d, nullptr);
  const std::string missing = kDir + "/libovdso_missing.so";
  EXPECT_EQ(DSO_load(d, missing.c_str(), nullptr, 0), nullptr);
  ErrorSeen e = pop_error();
  EXPECT_EQ(e.func, DSO_F_DLFCN_LOAD);
  EXPECT_EQ(e.reason, DSO_R_LOAD_FAILED);
  EXPECT_EQ(e.data.rfind("filename(" + missing + "): ", 0), 0u) << e.data;
  expect_error(DSO_F_DSO_LOAD, DSO_R_LOAD_FAILED);
  // The failed name must not stay in the record, since DSO_load and DSO_set_filename refuse a
  // record that is already loaded.
  EXPECT_EQ(DSO_get_filename(d), nullptr);
  EXPECT_EQ(DSO_get_loaded_filename(d), nullptr);

  // Immediate binding: a library with an unresolved symbol fails to load at once.
  const std::string unresolved = kDir + "/libovdso_unresolved.so";
  EXPECT_EQ(DSO_load(d, unresolved.c_str(), nullptr, 0), nullptr);
  e = pop_error();
  EXPECT_EQ(e.reason, DSO_R_LOAD_FAILED);
  EXPECT_NE(e.data.find("ov_fixture_missing_symbol"), std::string::npos) << e.data;
  // Drops the report DSO_load added after the method's, so the next steps start with an empty
  // queue.
  ERR_clear_error();

  // On success the record passed in is itself the return value.
  EXPECT_EQ(DSO_load(d, kFixture.c_str(), nullptr, 0), d);
  EXPECT_NE(DSO_bind_func(d, "ov_fixture_add"), nullptr);
  EXPECT_EQ(DSO_free(d), 1);

  // A record created by DSO_load itself is released again on failure.
  EXPECT_EQ(DSO_load(nullptr, missing.c_str(), nullptr, 0), nullptr);
  ERR_clear_error();
  EXPECT_EQ(DSO_load(nullptr, nullptr, nullptr, 0), nullptr);
  EXPECT_EQ(pop_error().reason, DSO_R_NO_FILENAME);
}

TEST_F(DsoTest, PlatformNeutralNameIsConvertedAndMerged) {
  DSO* d = DSO_new();
  // A bare name gets the "lib" prefix and ".so" suffix, and DSO_merge then puts the directory in
  // front.
  char* converted = DSO_convert_filename(d, "ovdso_fixture");
  ASSERT_NE(converted, nullptr);
  EXPECT_STREQ(converted, "libovdso_fixture.so");
  char* merged = DSO_merge(d, converted, kDir.c_str());
  ASSERT_NE(merged, nullptr);
  EXPECT_EQ(std::string(merged), kFixture);
  // Merged paths contain '/', so the load uses them unchanged.
  EXPECT_EQ(DSO_load(d, merged, nullptr, 0), d);
  EXPECT_EQ(std::string(DSO_get_loaded_filename(d)), kFixture);
  CRYPTO_free(converted);
  CRYPTO_free(merged);
  DSO_free(d);
}

TEST_F(DsoTest, NameConversionRules) {
  DSO* d = DSO_new();
  // A '/' anywhere leaves the name as it is. A dot does not count as an extension, so "foo.bar"
  // still gains ".so".
  struct {
    const char* in;
    const char* out;
  } constexpr kCases[] = {
      {"foo", "libfoo.so"},   {"foo.bar", "libfoo.bar.so"},
      {"dir/foo", "dir/foo"}, {"/abs/libfoo.so", "/abs/libfoo.so"},
      {"./foo", "./foo"},
  };
  for (const auto& c : kCases) {
    char* r = DSO_convert_filename(d, c.in);
    ASSERT_NE(r, nullptr);
    EXPECT_STREQ(r, c.out) << c.in;
    CRYPTO_free(r);
  }
  // A null name means the record's stored filename; here none is set yet, so the call fails, and
  // it succeeds once "stored" is set.
  EXPECT_EQ(DSO_convert_filename(d, nullptr), nullptr);
  expect_error(DSO_F_DSO_CONVERT_FILENAME, DSO_R_NO_FILENAME);
  ASSERT_EQ(DSO_set_filename(d, "stored"), 1);
  char* r = DSO_convert_filename(d, nullptr);
  EXPECT_STREQ(r, "libstored.so");
  CRYPTO_free(r);

  // A record's own converter wins over the method's.
  DSO_NAME_CONVERTER_FUNC old = reinterpret_cast<DSO_NAME_CONVERTER_FUNC>(1);
  // A converter's result is released with CRYPTO_free, so it must come from CRYPTO_malloc, with
  // one byte more than the length for the terminator.
  auto mine = [](DSO*, const char* name) -> char* {
    const std::string s = std::string("my-") + name;
    char* out =
        static_cast<char*>(CRYPTO_malloc(static_cast<int>(s.size() + 1), __FILE__, __LINE__));
    std::memcpy(out, s.c_str(), s.size() + 1);
    return out;
  };
  EXPECT_EQ(DSO_set_name_converter(d, mine, &old), 1);
  EXPECT_EQ(old, nullptr);
  r = DSO_convert_filename(d, "x");
  EXPECT_STREQ(r, "my-x");
  CRYPTO_free(r);

  // No translation: the name and the merge are left alone.
  EXPECT_EQ(DSO_ctrl(d, DSO_CTRL_OR_FLAGS, DSO_FLAG_NO_NAME_TRANSLATION, nullptr), 0);
  EXPECT_EQ(DSO_flags(d), DSO_FLAG_NO_NAME_TRANSLATION);
  r = DSO_convert_filename(d, "foo");
  EXPECT_STREQ(r, "foo");
  CRYPTO_free(r);
  EXPECT_EQ(DSO_merge(d, "foo", "/usr/lib"), nullptr);
  DSO_free(d);
  EXPECT_EQ(DSO_set_name_converter(nullptr, mine, nullptr), 0);
  expect_error(DSO_F_DSO_SET_NAME_CONVERTER, ERR_R_PASSED_NULL_PARAMETER);
}

TEST_F(DsoTest, MergeJoinsRelativeNamesOntoTheDirectory) {
  DSO* d = DSO_new();
  // An absolute first name ignores the directory, and a null or empty directory gives the first
  // name alone. Otherwise exactly one '/' joins the two, so "/usr/lib/" does not produce a double
  // slash.
  struct {
    const char* spec1;
    const char* spec2;
    const char* out;
  } constexpr kCases[] = {
      {"libfoo.so", "/usr/local/ssl/lib/engines", "/usr/local/ssl/lib/engines/libfoo.so"},
      {"libfoo.so", "/usr/lib/", "/usr/lib/libfoo.so"},
      {"sub/libfoo.so", "/opt", "/opt/sub/libfoo.so"},
      {"/abs/libfoo.so", "/usr/lib", "/abs/libfoo.so"},
      {"libfoo.so", nullptr, "libfoo.so"},
      {"libfoo.so", "", "libfoo.so"},
      {"libfoo.so", "/", "/libfoo.so"},
      {"libfoo.so", "rel/dir", "rel/dir/libfoo.so"},
  };
  for (const auto& c : kCases) {
    char* r = DSO_merge(d, c.spec1, c.spec2);
    ASSERT_NE(r, nullptr) << c.spec1;
    // Streaming a null char pointer is undefined, hence the substitute text for the null
    // directory.
    EXPECT_STREQ(r, c.out) << c.spec1 << " + " << (c.spec2 ? c.spec2 : "(null)");
    CRYPTO_free(r);
  }
  EXPECT_EQ(DSO_merge(d, nullptr, "/usr/lib"), nullptr);
  expect_error(DSO_F_DSO_MERGE, ERR_R_PASSED_NULL_PARAMETER);
  DSO_free(d);
}

TEST_F(DsoTest, ControlsAndTheNullMethod) {
  DSO* d = DSO_new();
  EXPECT_EQ(DSO_ctrl(d, DSO_CTRL_SET_FLAGS, 0x30, nullptr), 0);
  EXPECT_EQ(DSO_ctrl(d, DSO_CTRL_GET_FLAGS, 0, nullptr), 0x30);
  // OR adds to the flags already set, 0x30 | 0x01 = 0x31, whereas SET stores a new value.
  EXPECT_EQ(DSO_ctrl(d, DSO_CTRL_OR_FLAGS, 0x01, nullptr), 0);
  EXPECT_EQ(DSO_flags(d), 0x31);
  // GET_FLAGS hands the flags back as the return value, and an unknown command gives -1.
  EXPECT_EQ(DSO_ctrl(d, 99, 0, nullptr), -1);
  expect_error(DSO_F_DSO_CTRL, DSO_R_UNSUPPORTED);
  EXPECT_EQ(DSO_ctrl(nullptr, DSO_CTRL_GET_FLAGS, 0, nullptr), -1);
  expect_error(DSO_F_DSO_CTRL, ERR_R_PASSED_NULL_PARAMETER);
  EXPECT_EQ(DSO_flags(nullptr), 0);
  DSO_free(d);

  DSO* n = DSO_new_method(DSO_METHOD_null());
  // The null method has no loader or binder, so these calls report UNSUPPORTED from the DSO layer
  // alone, with no method report before it.
  EXPECT_EQ(DSO_load(n, kFixture.c_str(), nullptr, 0), nullptr);
  expect_error(DSO_F_DSO_LOAD, DSO_R_UNSUPPORTED);
  EXPECT_EQ(DSO_bind_func(n, "ov_fixture_add"), nullptr);
  expect_error(DSO_F_DSO_BIND_FUNC, DSO_R_UNSUPPORTED);
  EXPECT_EQ(DSO_bind_var(n, "ov_fixture_value"), nullptr);
  expect_error(DSO_F_DSO_BIND_VAR, DSO_R_UNSUPPORTED);
  EXPECT_EQ(DSO_merge(n, "a", "b"), nullptr);  // no merger: no result, no error
  EXPECT_EQ(ERR_peek_error(), 0u);
  char* r = DSO_convert_filename(n, "foo");  // no converter: a plain copy
  EXPECT_STREQ(r, "foo");
  CRYPTO_free(r);
  EXPECT_EQ(DSO_free(n), 1);

  // Binding needs a loaded library.
  DSO* empty = DSO_new();
  EXPECT_EQ(DSO_bind_func(empty, "x"), nullptr);
  // The record has no library handle, so the method reports first and the DSO layer adds its own
  // failure.
  expect_error(DSO_F_DLFCN_BIND_FUNC, DSO_R_STACK_ERROR);
  expect_error(DSO_F_DSO_BIND_FUNC, DSO_R_SYM_FAILURE);
  // A null symbol name gives a single report from the DSO layer, without one from the method.
  EXPECT_EQ(DSO_bind_func(empty, nullptr), nullptr);
  expect_error(DSO_F_DSO_BIND_FUNC, ERR_R_PASSED_NULL_PARAMETER);
  DSO_free(empty);
}

TEST_F(DsoTest, ErrorTextsAreRegistered) {
  char buf[256];
  // Packs library, function and reason into one code without raising an error; the text must
  // contain both the function's name and the reason's wording.
  ERR_error_string_n(ERR_PACK(ERR_LIB_DSO, DSO_F_DSO_LOAD, DSO_R_DSO_ALREADY_LOADED), buf,
                     sizeof(buf));
  EXPECT_NE(std::string(buf).find("DSO_load"), std::string::npos) << buf;
  EXPECT_NE(std::string(buf).find("dso already loaded"), std::string::npos) << buf;
}

}  // namespace
