// crypto/bio/bio_cb.cpp: BIO_debug_callback, which traces each operation of a BIO as one line
// "BIO[<address>]:<operation>" to the BIO in its callback argument or to standard error.
// Pointers are 64-bit here, so the address prefix is as long as it needs to be: the operation
// text starts where the prefix ends, never at a fixed column.
// SPDX-License-Identifier: Apache-2.0
#include <cstdint>
#include <cstdio>
#include <cstring>

#include <orvane/bio.h>

#include "crypto/internal/cryptlib.h"

extern "C" OV_API long BIO_debug_callback(BIO* bio, int cmd, const char* argp, int argi,
                                          long argl, long ret) {
  char buf[256];
  const long r = (cmd & BIO_CB_RETURN) != 0 ? ret : 1;
  int used = BIO_snprintf(buf, sizeof(buf), "BIO[%08lX]:",
                          static_cast<unsigned long>(reinterpret_cast<uintptr_t>(bio)));
  if (used < 0) used = static_cast<int>(std::strlen(buf));
  char* const p = buf + used;
  const size_t room = sizeof(buf) - static_cast<size_t>(used);

  const BIO_METHOD_TABLE* const method = bio != nullptr ? bio->method : nullptr;
  const char* const name = method != nullptr ? method->name : nullptr;
  const bool descriptor = method != nullptr && (method->type & BIO_TYPE_DESCRIPTOR) != 0;
  const int num = bio != nullptr ? bio->num : 0;

  // Every result is cut to the buffer by BIO_snprintf, which always terminates.
  switch (cmd) {
    case BIO_CB_FREE:
      BIO_snprintf(p, room, "Free - %s\n", name);
      break;
    case BIO_CB_READ:
      if (descriptor)
        BIO_snprintf(p, room, "read(%d,%d) - %s fd=%d\n", num, argi, name, num);
      else
        BIO_snprintf(p, room, "read(%d,%d) - %s\n", num, argi, name);
      break;
    case BIO_CB_WRITE:
      if (descriptor)
        BIO_snprintf(p, room, "write(%d,%d) - %s fd=%d\n", num, argi, name, num);
      else
        BIO_snprintf(p, room, "write(%d,%d) - %s\n", num, argi, name);
      break;
    case BIO_CB_PUTS:
      BIO_snprintf(p, room, "puts() - %s\n", name);
      break;
    case BIO_CB_GETS:
      BIO_snprintf(p, room, "gets(%d) - %s\n", argi, name);
      break;
    case BIO_CB_CTRL:
      BIO_snprintf(p, room, "ctrl(%d) - %s\n", argi, name);
      break;
    case BIO_CB_RETURN | BIO_CB_READ:
      BIO_snprintf(p, room, "read return %ld\n", ret);
      break;
    case BIO_CB_RETURN | BIO_CB_WRITE:
      BIO_snprintf(p, room, "write return %ld\n", ret);
      break;
    case BIO_CB_RETURN | BIO_CB_PUTS:
      BIO_snprintf(p, room, "puts return %ld\n", ret);
      break;
    case BIO_CB_RETURN | BIO_CB_GETS:
      BIO_snprintf(p, room, "gets return %ld\n", ret);
      break;
    case BIO_CB_RETURN | BIO_CB_CTRL:
      BIO_snprintf(p, room, "ctrl return %ld\n", ret);
      break;
    default:
      BIO_snprintf(p, room, "bio callback - unknown type (%d)\n", cmd);
      break;
  }

  BIO* const out = bio != nullptr ? reinterpret_cast<BIO*>(bio->cb_arg) : nullptr;
  if (out != nullptr)
    BIO_write(out, buf, static_cast<int>(std::strlen(buf)));
  else
    std::fputs(buf, ORVANE_stderr());
  return r;
}
