// crypto/dso/dso_dlfcn.cpp: the dynamic-loader method, this platform's default. Names without
// a '/' become "lib<name>.so"; merging joins a relative first name onto the second as a
// directory, and keeps an absolute first name as it is.
// SPDX-License-Identifier: Apache-2.0
#include <cstring>

#include <orvane/bio.h>
#include <orvane/buffer.h>
#include <orvane/dso.h>
#include <orvane/err.h>
#include <orvane/stack.h>

#include "crypto/internal/err_put.h"
#include "crypto/internal/mem.h"
#include "crypto/platform/platform_io.h"

namespace ov::dso {
namespace {

int dlfcn_load(DSO* dso) {
  char* filename = DSO_convert_filename(dso, nullptr);
  if (filename == nullptr) {
    OV_ERR(DSO, DLFCN_LOAD, NO_FILENAME);
    return 0;
  }
  const char* why = nullptr;
  void* handle = platform::dl_open(filename, &why);
  if (handle == nullptr) {
    OV_ERR(DSO, DLFCN_LOAD, LOAD_FAILED);
    ERR_add_error_data(4, "filename(", filename, "): ", why != nullptr ? why : "");
    OV_FREE(filename);
    return 0;
  }
  if (sk_push(dso->meth_data, handle) <= 0) {
    OV_ERR(DSO, DLFCN_LOAD, STACK_ERROR);
    platform::dl_close(handle, nullptr);
    OV_FREE(filename);
    return 0;
  }
  OV_FREE(dso->loaded_filename);
  dso->loaded_filename = filename;
  return 1;
}

int dlfcn_unload(DSO* dso) {
  if (dso == nullptr) {
    OV_ERR_R(DSO, DLFCN_UNLOAD, ERR_R_PASSED_NULL_PARAMETER);
    return 0;
  }
  if (sk_num(dso->meth_data) < 1) return 1;
  void* handle = sk_pop(dso->meth_data);
  if (handle == nullptr) {
    OV_ERR(DSO, DLFCN_UNLOAD, NULL_HANDLE);
    return 0;
  }
  const char* why = nullptr;
  if (platform::dl_close(handle, &why) != 0) {
    OV_ERR(DSO, DLFCN_UNLOAD, UNLOAD_FAILED);
    ERR_add_error_data(2, "dlclose: ", why != nullptr ? why : "");
    sk_push(dso->meth_data, handle);  // keep the record consistent with what is loaded
    return 0;
  }
  return 1;
}

// The newest handle, or null with an error under the binder's function code.
void* newest_handle(DSO* dso, int func) {
  if (sk_num(dso->meth_data) < 1) {
    ERR_put_error(ERR_LIB_DSO, func, DSO_R_STACK_ERROR, __FILE__, __LINE__);
    return nullptr;
  }
  void* handle = sk_value(dso->meth_data, sk_num(dso->meth_data) - 1);
  if (handle == nullptr) ERR_put_error(ERR_LIB_DSO, func, DSO_R_NULL_HANDLE, __FILE__, __LINE__);
  return handle;
}

// The address of symname in the newest handle, or null with the error pushed under the
// binder's function code.
void* find_symbol(DSO* dso, const char* symname, int func) {
  if (dso == nullptr || symname == nullptr) {
    ERR_put_error(ERR_LIB_DSO, func, ERR_R_PASSED_NULL_PARAMETER, __FILE__, __LINE__);
    return nullptr;
  }
  void* handle = newest_handle(dso, func);
  if (handle == nullptr) return nullptr;
  const char* why = nullptr;
  void* sym = platform::dl_symbol(handle, symname, &why);
  if (sym == nullptr) {
    ERR_put_error(ERR_LIB_DSO, func, DSO_R_SYM_FAILURE, __FILE__, __LINE__);
    ERR_add_error_data(4, "symname(", symname, "): ", why != nullptr ? why : "");
  }
  return sym;
}

void* dlfcn_bind_var(DSO* dso, const char* symname) {
  return find_symbol(dso, symname, DSO_F_DLFCN_BIND_VAR);
}

DSO_FUNC_TYPE dlfcn_bind_func(DSO* dso, const char* symname) {
  void* sym = find_symbol(dso, symname, DSO_F_DLFCN_BIND_FUNC);
  if (sym == nullptr) return nullptr;
  // POSIX guarantees that dlsym results for functions convert to function pointers.
  DSO_FUNC_TYPE f;
  static_assert(sizeof(f) == sizeof(sym));
  std::memcpy(&f, &sym, sizeof(f));
  return f;
}

char* dlfcn_name_converter(DSO* /*dso*/, const char* filename) {
  const size_t len = std::strlen(filename);
  const bool transform = std::strchr(filename, '/') == nullptr;
  const size_t rsize = len + 1 + (transform ? std::strlen("lib") + std::strlen(".so") : 0);
  if (rsize > 0x7fffffff) {
    OV_ERR(DSO, DLFCN_NAME_CONVERTER, NAME_TRANSLATION_FAILED);
    return nullptr;
  }
  auto* translated = static_cast<char*>(OV_MALLOC(rsize));
  if (translated == nullptr) {
    OV_ERR(DSO, DLFCN_NAME_CONVERTER, NAME_TRANSLATION_FAILED);
    return nullptr;
  }
  if (transform)
    BIO_snprintf(translated, rsize, "lib%s.so", filename);
  else
    std::memcpy(translated, filename, len + 1);
  return translated;
}

char* copy_or_report(const char* s, int func) {
  char* c = BUF_strdup(s);
  if (c == nullptr) ERR_put_error(ERR_LIB_DSO, func, ERR_R_MALLOC_FAILURE, __FILE__, __LINE__);
  return c;
}

// The first name is a file, the second a directory: "dir/file", unless the file name is absolute.
char* dlfcn_merger(DSO* /*dso*/, const char* filespec1, const char* filespec2) {
  constexpr int f = DSO_F_DLFCN_MERGER;
  if (filespec1 == nullptr && filespec2 == nullptr) {
    OV_ERR_R(DSO, DLFCN_MERGER, ERR_R_PASSED_NULL_PARAMETER);
    return nullptr;
  }
  if (filespec2 == nullptr || (filespec1 != nullptr && filespec1[0] == '/'))
    return copy_or_report(filespec1, f);
  if (filespec1 == nullptr) return copy_or_report(filespec2, f);
  if (filespec2[0] == '\0') return copy_or_report(filespec1, f);
  size_t len2 = std::strlen(filespec2);
  while (len2 > 1 && filespec2[len2 - 1] == '/') --len2;  // "dir/" and "dir" join alike
  const size_t len1 = std::strlen(filespec1);
  const bool need_sep = filespec2[len2 - 1] != '/';
  const size_t total = len2 + (need_sep ? 1 : 0) + len1 + 1;
  if (total > 0x7fffffff) {
    OV_ERR_R(DSO, DLFCN_MERGER, ERR_R_MALLOC_FAILURE);
    return nullptr;
  }
  auto* merged = static_cast<char*>(OV_MALLOC(total));
  if (merged == nullptr) {
    OV_ERR_R(DSO, DLFCN_MERGER, ERR_R_MALLOC_FAILURE);
    return nullptr;
  }
  char* p = merged;
  std::memcpy(p, filespec2, len2);
  p += len2;
  if (need_sep) *p++ = '/';
  std::memcpy(p, filespec1, len1 + 1);
  return merged;
}

DSO_METHOD g_dlfcn_method = {
    "Orvane 'dlfcn' shared library method",
    dlfcn_load,
    dlfcn_unload,
    dlfcn_bind_var,
    dlfcn_bind_func,
    nullptr,  // ctrl
    dlfcn_name_converter,
    dlfcn_merger,
    nullptr,  // init
    nullptr,  // finish
};

}  // namespace
}  // namespace ov::dso

extern "C" OV_API DSO_METHOD* DSO_METHOD_dlfcn(void) { return &ov::dso::g_dlfcn_method; }
extern "C" OV_API DSO_METHOD* DSO_METHOD_orvane(void) { return &ov::dso::g_dlfcn_method; }
