// crypto/bio/bss_file.cpp: the stdio stream BIO. It wraps a FILE, either the caller's
// (BIO_new_fp) or one it opens by name (BIO_new_file, BIO_C_SET_FILENAME). Text and binary
// mode are the same on this platform; the mode letter is still appended as callers expect.
// SPDX-License-Identifier: Apache-2.0
#include <cerrno>
#include <cstdio>
#include <cstring>

#include <orvane/bio.h>
#include <orvane/err.h>

#include "crypto/bio/bio_local.h"
#include "crypto/internal/err_put.h"

namespace ov::bio {
namespace {

// Adapts a stdio stream to the BIO method table: b->ptr holds the stream, b->init says one is
// attached, and b->shutdown says whether releasing the BIO closes it. Reads, writes and line reads
// go straight to stdio, while control calls pass first through a check for a missing stream. Both
// public constructors create an empty BIO and then attach a stream through BIO_set_fp.
FILE* stream_of(BIO* b) { return static_cast<FILE*>(b->ptr); }

void report_fopen(const char* filename, const char* mode) {
  // errno is recorded first, before adding the text can disturb it.
  ERR_put_error(ERR_LIB_SYS, SYS_F_FOPEN, errno, __FILE__, __LINE__);
  ERR_add_error_data(5, "fopen('", filename, "','", mode, "')");
}

int file_new(BIO* bi) { return start_detached(bi, 0, nullptr); }

int file_free(BIO* a) {
  if (a == nullptr) return 0;
  // Without the close flag nothing changes here, so the stream stays open for its owner. The
  // attach controls also call this to drop an earlier stream.
  if (a->shutdown) {
    if (a->init && a->ptr != nullptr) {
      std::fclose(stream_of(a));
      a->ptr = nullptr;
    }
    a->init = 0;
  }
  return 1;
}

int file_read(BIO* b, char* out, int outl) {
  if (!b->init || out == nullptr || outl <= 0) return 0;
  const size_t n = std::fread(out, 1, static_cast<size_t>(outl), stream_of(b));
  // fread gives a short count for both end of file and failure, so ferror tells them apart. At end
  // of file the short count, possibly 0, is returned.
  if (std::ferror(stream_of(b))) {
    ERR_put_error(ERR_LIB_SYS, SYS_F_FREAD, errno, __FILE__, __LINE__);
    OV_ERR_R(BIO, FILE_READ, ERR_R_SYS_LIB);
    return -1;
  }
  return static_cast<int>(n);
}

int file_write(BIO* b, const char* in, int inl) {
  if (!b->init || in == nullptr || inl <= 0) return 0;
  // The whole buffer is written as one item, so fwrite returns 1 only if all inl bytes were
  // accepted; a partial write is reported as 0.
  if (std::fwrite(in, static_cast<size_t>(inl), 1, stream_of(b)) == 1) return inl;
  return 0;
}

int file_puts(BIO* bp, const char* str) {
  const size_t n = std::strlen(str);
  if (n > 0x7fffffff) return 0;
  return file_write(bp, str, static_cast<int>(n));
}

int file_gets(BIO* bp, char* buf, int size) {
  if (buf == nullptr || size <= 0) return 0;
  // Leaves an empty string in buf when fgets stops at end of file before storing anything.
  buf[0] = '\0';
  if (std::fgets(buf, size, stream_of(bp)) == nullptr) return 0;
  return static_cast<int>(std::strlen(buf));
}

// The fopen mode for the BIO_FP_* bits, or null when no access was asked for.
const char* fopen_mode(long num, char out[4]) {
  const bool append = (num & BIO_FP_APPEND) != 0;
  const bool rd = (num & BIO_FP_READ) != 0;
  const bool wr = (num & BIO_FP_WRITE) != 0;
  const char* base = nullptr;
  // Append takes priority over write. Read with write gives "r+", which needs an existing file and
  // keeps its contents, whereas write alone gives "w", which truncates.
  if (append)
    base = rd ? "a+" : "a";
  else if (rd && wr)
    base = "r+";
  else if (wr)
    base = "w";
  else if (rd)
    base = "r";
  if (base == nullptr) return nullptr;
  std::strcpy(out, base);
  // The longest result, such as "a+b", takes three characters plus the terminator and exactly
  // fills out[4].
  std::strcat(out, (num & BIO_FP_TEXT) != 0 ? "t" : "b");
  return out;
}

long file_ctrl(BIO* b, int cmd, long num, void* ptr) {
  FILE* fp = stream_of(b);
  long ret = 1;
  switch (cmd) {
    case BIO_C_FILE_SEEK:
    case BIO_CTRL_RESET:
      ret = std::fseek(fp, num, SEEK_SET);
      break;
    case BIO_CTRL_EOF:
      ret = std::feof(fp);
      break;
    case BIO_C_FILE_TELL:
    case BIO_CTRL_INFO:
      ret = std::ftell(fp);
      break;
    case BIO_C_SET_FILE_PTR:
      // Must run before shutdown is overwritten, since the old flag decides whether the old stream
      // is closed.
      file_free(b);
      b->shutdown = static_cast<int>(num) & BIO_CLOSE;
      b->ptr = ptr;
      b->init = 1;
      break;
    case BIO_C_SET_FILENAME: {
      file_free(b);
      b->shutdown = static_cast<int>(num) & BIO_CLOSE;
      char mode[4];
      // The previous stream has already been released by now, so a bad mode, null name or failed
      // open does not bring it back.
      if (fopen_mode(num, mode) == nullptr) {
        OV_ERR(BIO, FILE_CTRL, BAD_FOPEN_MODE);
        ret = 0;
        break;
      }
      const char* name = static_cast<const char*>(ptr);
      if (name == nullptr) {
        OV_ERR(BIO, FILE_CTRL, NULL_PARAMETER);
        ret = 0;
        break;
      }
      fp = std::fopen(name, mode);
      if (fp == nullptr) {
        report_fopen(name, mode);
        OV_ERR_R(BIO, FILE_CTRL, ERR_R_SYS_LIB);
        ret = 0;
        break;
      }
      b->ptr = fp;
      b->init = 1;
      break;
    }
    case BIO_C_GET_FILE_PTR:
      if (ptr != nullptr) *static_cast<FILE**>(ptr) = fp;
      break;
    case BIO_CTRL_FLUSH:
      if (fp != nullptr) std::fflush(fp);
      break;
    default:
      return ctrl_common(b, cmd, num);
  }
  return ret;
}

// The stream-position controls need an attached stream; the others work without one.
long file_ctrl_checked(BIO* b, int cmd, long num, void* ptr) {
  switch (cmd) {
    case BIO_C_FILE_SEEK:
    case BIO_CTRL_RESET:
    case BIO_CTRL_EOF:
    case BIO_C_FILE_TELL:
    case BIO_CTRL_INFO:
      // With no stream, end of file is reported as true, and seek, reset and tell return -1, as
      // fseek and ftell do on failure.
      if (b->ptr == nullptr) return cmd == BIO_CTRL_EOF ? 1 : -1;
      break;
    default:
      break;
  }
  return file_ctrl(b, cmd, num, ptr);
}

BIO_METHOD_TABLE g_file_method = {
    BIO_TYPE_FILE, "FILE pointer",    file_write, file_read, file_puts,
    file_gets,     file_ctrl_checked, file_new,   file_free, nullptr,
};

}  // namespace
}  // namespace ov::bio

extern "C" OV_API BIO_METHOD_TABLE* BIO_s_file(void) { return &ov::bio::g_file_method; }

extern "C" OV_API BIO* BIO_new_file(const char* filename, const char* mode) {
  if (filename == nullptr || mode == nullptr) {
    OV_ERR(BIO, BIO_NEW_FILE, NULL_PARAMETER);
    return nullptr;
  }
  FILE* file = std::fopen(filename, mode);
  if (file == nullptr) {
    // Saved because the error reporting calls may change errno before it is compared with ENOENT.
    const int err = errno;
    ov::bio::report_fopen(filename, mode);
    if (err == ENOENT)
      OV_ERR(BIO, BIO_NEW_FILE, NO_SUCH_FILE);
    else
      OV_ERR_R(BIO, BIO_NEW_FILE, ERR_R_SYS_LIB);
    return nullptr;
  }
  BIO* ret = BIO_new(BIO_s_file());
  if (ret == nullptr) {
    // No BIO owns the stream yet, so it has to be closed here or it would leak.
    std::fclose(file);
    return nullptr;
  }
  BIO_set_fp(ret, file, BIO_CLOSE);
  return ret;
}

extern "C" OV_API BIO* BIO_new_fp(FILE* stream, int close_flag) {
  BIO* ret = BIO_new(BIO_s_file());
  // On failure the stream is left open and still belongs to the caller.
  if (ret == nullptr) return nullptr;
  BIO_set_fp(ret, stream, close_flag);
  return ret;
}
