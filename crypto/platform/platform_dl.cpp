// crypto/platform/platform_dl.cpp: the dynamic loader behind the shared-object layer. Libraries
// are opened with RTLD_NOW so that unresolved symbols fail the load, not a later call.
// SPDX-License-Identifier: Apache-2.0
#include "crypto/platform/platform_io.h"

#include <dlfcn.h>

namespace ov::platform {

namespace {
const char* last_dl_error() {
  const char* e = ::dlerror();
  return e != nullptr ? e : "unknown error";
}
}  // namespace

void* dl_open(const char* path, const char** why) {
  ::dlerror();
  void* h = ::dlopen(path, RTLD_NOW);
  if (h == nullptr && why != nullptr) *why = last_dl_error();
  return h;
}

int dl_close(void* handle, const char** why) {
  ::dlerror();
  const int r = ::dlclose(handle);
  if (r != 0 && why != nullptr) *why = last_dl_error();
  return r;
}

void* dl_symbol(void* handle, const char* name, const char** why) {
  ::dlerror();
  void* p = ::dlsym(handle, name);
  // A symbol may legitimately be null; dlerror tells a missing one apart.
  const char* e = ::dlerror();
  if (e != nullptr) {
    if (why != nullptr) *why = e;
    return nullptr;
  }
  if (p == nullptr && why != nullptr) *why = "symbol has a null address";
  return p;
}

}  // namespace ov::platform
