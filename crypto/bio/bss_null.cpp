// crypto/bio/bss_null.cpp: the null sink: writes vanish, reads find nothing.
// SPDX-License-Identifier: Apache-2.0
#include <cstring>

#include <orvane/bio.h>

namespace ov::bio {
namespace {

int null_new(BIO* bi) {
  bi->init = 1;
  bi->num = 0;
  bi->ptr = nullptr;
  return 1;
}

int null_free(BIO* a) { return a != nullptr ? 1 : 0; }
int null_read(BIO* /*b*/, char* /*out*/, int /*outl*/) { return 0; }
int null_write(BIO* /*b*/, const char* /*in*/, int inl) { return inl; }
int null_gets(BIO* /*bp*/, char* /*buf*/, int /*size*/) { return 0; }

int null_puts(BIO* /*bp*/, const char* str) {
  if (str == nullptr) return 0;
  return static_cast<int>(std::strlen(str));
}

long null_ctrl(BIO* /*b*/, int cmd, long /*num*/, void* /*ptr*/) {
  switch (cmd) {
    case BIO_CTRL_RESET:
    case BIO_CTRL_EOF:
    case BIO_CTRL_SET:
    case BIO_CTRL_SET_CLOSE:
    case BIO_CTRL_FLUSH:
    case BIO_CTRL_DUP:
      return 1;
    default:
      return 0;
  }
}

BIO_METHOD_TABLE g_null_method = {
    BIO_TYPE_NULL, "NULL",    null_write, null_read, null_puts,
    null_gets,     null_ctrl, null_new,   null_free, nullptr,
};

}  // namespace
}  // namespace ov::bio

extern "C" OV_API BIO_METHOD_TABLE* BIO_s_null(void) { return &ov::bio::g_null_method; }
