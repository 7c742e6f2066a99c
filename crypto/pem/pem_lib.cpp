// crypto/pem/pem_lib.cpp: the PEM block reader and writer (PEM_read_bio, PEM_write_bio) and
// their stdio twins. The reader is a line machine over BIO_gets: lines of at most 253
// characters, trimmed of trailing bytes up to 0x20 and given one "\n", then BEGIN line,
// headers, body of 64-character lines, END line.
// SPDX-License-Identifier: Apache-2.0
#include <climits>
#include <cstring>

#include <orvane/bio.h>
#include <orvane/crypto.h>
#include <orvane/err.h>
#include <orvane/evp.h>
#include <orvane/pem.h>

#include "crypto/internal/err_put.h"
#include "crypto/internal/mem.h"
#include "crypto/pem/pem_local.h"

namespace ov::pem {

bool Text::append(const char* s, size_t n) {
  if (len_ + n + 1 > cap_) {
    size_t want = cap_ < 256 ? 256 : cap_;
    while (want < len_ + n + 1) {
      if (want > SIZE_MAX / 2) return false;
      want *= 2;
    }
    // A new block each time, so the old one can be wiped rather than left behind by realloc.
    auto* q = static_cast<char*>(OV_MALLOC(want));
    if (q == nullptr) return false;
    if (p_ != nullptr) {
      std::memcpy(q, p_, len_);
      ORVANE_cleanse(p_, cap_);
      OV_FREE(p_);
    }
    p_ = q;
    cap_ = want;
  }
  if (n > 0) std::memcpy(p_ + len_, s, n);
  len_ += n;
  p_[len_] = '\0';
  return true;
}

char* Text::release() {
  char* p = p_;
  p_ = nullptr;
  len_ = cap_ = 0;
  return p;
}

void Text::reset() {
  if (p_ != nullptr) {
    ORVANE_cleanse(p_, cap_);
    OV_FREE(p_);
  }
  p_ = nullptr;
  len_ = cap_ = 0;
}

void free_wiped(void* p, size_t n) {
  if (p == nullptr) return;
  ORVANE_cleanse(p, n);
  OV_FREE(p);
}

namespace {

constexpr char kBegin[] = "-----BEGIN ";
constexpr size_t kBeginLen = sizeof(kBegin) - 1;
constexpr char kEnd[] = "-----END ";
constexpr size_t kEndLen = sizeof(kEnd) - 1;
constexpr char kDashes[] = "-----\n";
constexpr size_t kDashesLen = sizeof(kDashes) - 1;

// A full body line: 64 base64 characters and its "\n".
constexpr size_t kFullLine = 65;

// One line of input as the reader sees it.
struct Line {
  // BIO_gets is given 254 bytes, so it stores at most 253 characters; the trim then leaves
  // room for the "\n" and the terminator.
  static constexpr int kGetsSize = 254;
  char buf[256];
  size_t len = 0;  // with the "\n"; 0 at end of input

  // Reads the next line; false (and an empty line) at end of input or on a read error.
  bool read(BIO* bp) {
    const int got = BIO_gets(bp, buf, kGetsSize);
    if (got <= 0) {
      buf[0] = '\0';
      len = 0;
      return false;
    }
    size_t n = got < kGetsSize ? static_cast<size_t>(got) : kGetsSize - 1;
    while (n > 0 && static_cast<unsigned char>(buf[n - 1]) <= ' ') --n;
    buf[n++] = '\n';
    buf[n] = '\0';
    len = n;
    return true;
  }
  bool starts(const char* prefix, size_t n) const {
    return len >= n && std::memcmp(buf, prefix, n) == 0;
  }
  bool is_blank() const { return len == 1; }
  bool is_end_line() const { return starts(kEnd, kEndLen); }
  // "-----BEGIN <name>-----": the name's bounds, which hold no NUL.
  bool begin_name(const char** name, size_t* n) const {
    if (!starts(kBegin, kBeginLen) || len < kBeginLen + kDashesLen) return false;
    if (std::memcmp(buf + len - kDashesLen, kDashes, kDashesLen) != 0) return false;
    *name = buf + kBeginLen;
    *n = len - kBeginLen - kDashesLen;
    return std::memchr(*name, '\0', *n) == nullptr;
  }
  // "-----END <name>-----" for exactly this name.
  bool ends(const char* name, size_t n) const {
    return len == kEndLen + n + kDashesLen && is_end_line() &&
           std::memcmp(buf + kEndLen, name, n) == 0 &&
           std::memcmp(buf + kEndLen + n, kDashes, kDashesLen) == 0;
  }
};

// The parts of one block while it is being read.
struct Block {
  Text name, header, body;
};

enum class Phase { kSeekBegin, kHeaders, kBody, kLastLine, kEndLine };

// Reads lines up to and including the END line. Returns 1 when the block's lines were read and
// its END line matches, 0 on failure with the error pushed.
int read_lines(BIO* bp, Block* blk) {
  Line line;
  Phase phase = Phase::kSeekBegin;
  auto set_phase = [&](Phase p) { phase = p; };
  for (;;) {
    switch (phase) {
      case Phase::kSeekBegin: {
        if (!line.read(bp)) {
          OV_ERR(PEM, PEM_READ_BIO, NO_START_LINE);
          return 0;
        }
        const char* name = nullptr;
        size_t n = 0;
        if (!line.begin_name(&name, &n)) continue;
        if (!blk->name.append(name, n) || !blk->header.allocate()) {
          OV_ERR_R(PEM, PEM_READ_BIO, ERR_R_MALLOC_FAILURE);
          return 0;
        }
        set_phase(Phase::kHeaders);
        continue;
      }
      case Phase::kHeaders:
        // Headers end at an empty line or at the end of input. An END line before any empty
        // line means there were no headers: what was collected is the body.
        if (!line.read(bp) || line.is_blank()) {
          set_phase(Phase::kBody);
          continue;
        }
        if (line.is_end_line()) {
          blk->header.swap(blk->body);
          if (!blk->header.allocate()) {
            OV_ERR_R(PEM, PEM_READ_BIO, ERR_R_MALLOC_FAILURE);
            return 0;
          }
          set_phase(Phase::kEndLine);
          continue;
        }
        if (!blk->header.append(line.buf, line.len)) {
          OV_ERR_R(PEM, PEM_READ_BIO, ERR_R_MALLOC_FAILURE);
          return 0;
        }
        continue;
      case Phase::kBody:
        // Full lines continue the body; an END line ends it; a longer line stops the reading
        // (the END check fails on it); a shorter one is the last body line.
        if (!line.read(bp) || line.is_end_line() || line.len > kFullLine) {
          set_phase(Phase::kEndLine);
          continue;
        }
        if (!blk->body.append(line.buf, line.len)) {
          OV_ERR_R(PEM, PEM_READ_BIO, ERR_R_MALLOC_FAILURE);
          return 0;
        }
        if (line.len != kFullLine) set_phase(Phase::kLastLine);
        continue;
      case Phase::kLastLine:
        line.read(bp);
        set_phase(Phase::kEndLine);
        continue;
      case Phase::kEndLine:
        if (!line.ends(blk->name.data(), blk->name.size())) {
          OV_ERR(PEM, PEM_READ_BIO, BAD_END_LINE);
          return 0;
        }
        return 1;
    }
    return 0;
  }
}

// Decodes the base64 body in place; the decoded length, or -1 with the error pushed.
long decode_body(Text* body) {
  if (body->size() > INT_MAX) {
    OV_ERR(PEM, PEM_READ_BIO, BAD_BASE64_DECODE);
    return -1;
  }
  auto* p = reinterpret_cast<unsigned char*>(body->data());
  if (p == nullptr) return 0;
  EVP_ENCODE_STATE ctx;
  EVP_DecodeInit(&ctx);
  int n = 0;
  int tail = 0;
  // The output never overtakes the input: every three bytes written took four characters.
  if (EVP_DecodeUpdate(&ctx, p, &n, p, static_cast<int>(body->size())) < 0 ||
      EVP_DecodeFinal(&ctx, p + n, &tail) < 0) {
    OV_ERR(PEM, PEM_READ_BIO, BAD_BASE64_DECODE);
    return -1;
  }
  return static_cast<long>(n) + tail;
}

// The most bytes whose encoding, counted with its line ends, fits the int result.
constexpr long kMaxWrite = INT_MAX / 65 * 48 - 96;

// Input pieces and the output buffer of the encoder: 5120 bytes give at most 6934 characters.
constexpr int kPiece = 5 * PEM_BUFSIZE;
constexpr size_t kOutSize = 8 * PEM_BUFSIZE;

bool write_all(BIO* bp, const void* p, size_t n) {
  return n == 0 || BIO_write(bp, p, static_cast<int>(n)) == static_cast<int>(n);
}

bool write_line(BIO* bp, const char* lead, size_t lead_len, const char* name, size_t name_len) {
  return write_all(bp, lead, lead_len) && write_all(bp, name, name_len) &&
         write_all(bp, kDashes, kDashesLen);
}

}  // namespace
}  // namespace ov::pem

extern "C" OV_API int PEM_read_bio(BIO* bp, char** name, char** header, unsigned char** data,
                                   long* len) {
  if (bp == nullptr || name == nullptr || header == nullptr || data == nullptr ||
      len == nullptr) {
    OV_ERR_R(PEM, PEM_READ_BIO, ERR_R_PASSED_NULL_PARAMETER);
    return 0;
  }
  ov::pem::Block blk;
  if (!ov::pem::read_lines(bp, &blk)) return 0;
  const long n = ov::pem::decode_body(&blk.body);
  // A body without any bytes fails without an error of its own.
  if (n <= 0) return 0;
  blk.body.set_size(static_cast<size_t>(n));
  *name = blk.name.release();
  *header = blk.header.release();
  *data = reinterpret_cast<unsigned char*>(blk.body.release());
  *len = n;
  return 1;
}

extern "C" OV_API int PEM_write_bio(BIO* bp, const char* name, const char* header,
                                    const unsigned char* data, long len) {
  using namespace ov::pem;
  if (bp == nullptr || name == nullptr || len < 0 || (data == nullptr && len > 0)) {
    OV_ERR_R(PEM, PEM_WRITE_BIO, ERR_R_PASSED_NULL_PARAMETER);
    return 0;
  }
  if (len > kMaxWrite) {
    OV_ERR_R(PEM, PEM_WRITE_BIO, ERR_R_BUF_LIB);
    return 0;
  }
  const size_t nlen = std::strlen(name);
  const size_t hlen = header == nullptr ? 0 : std::strlen(header);
  if (nlen > INT_MAX || hlen > INT_MAX || !write_line(bp, kBegin, kBeginLen, name, nlen) ||
      (hlen > 0 && (!write_all(bp, header, hlen) || !write_all(bp, "\n", 1)))) {
    OV_ERR_R(PEM, PEM_WRITE_BIO, ERR_R_BUF_LIB);
    return 0;
  }
  ov::SecretMem buf(kOutSize);
  if (!buf.ok()) {
    OV_ERR_R(PEM, PEM_WRITE_BIO, ERR_R_MALLOC_FAILURE);
    return 0;
  }
  EVP_ENCODE_STATE ctx;
  EVP_EncodeInit(&ctx);
  int total = 0;
  int outl = 0;
  for (long done = 0; done < len;) {
    const int n = len - done > kPiece ? kPiece : static_cast<int>(len - done);
    EVP_EncodeUpdate(&ctx, buf.data(), &outl, data + done, n);
    if (!write_all(bp, buf.data(), static_cast<size_t>(outl))) {
      OV_ERR_R(PEM, PEM_WRITE_BIO, ERR_R_BUF_LIB);
      return 0;
    }
    total += outl;
    done += n;
  }
  EVP_EncodeFinal(&ctx, buf.data(), &outl);
  ORVANE_cleanse(&ctx, sizeof(ctx));
  if (!write_all(bp, buf.data(), static_cast<size_t>(outl)) ||
      !write_line(bp, kEnd, kEndLen, name, nlen)) {
    OV_ERR_R(PEM, PEM_WRITE_BIO, ERR_R_BUF_LIB);
    return 0;
  }
  return total + outl;
}

extern "C" OV_API int PEM_read(FILE* fp, char** name, char** header, unsigned char** data,
                               long* len) {
  ov::Owned<BIO, BIO_free> b(fp == nullptr ? nullptr : BIO_new_fp(fp, BIO_NOCLOSE));
  if (!b) {
    OV_ERR_R(PEM, PEM_READ, ERR_R_BUF_LIB);
    return 0;
  }
  return PEM_read_bio(b.get(), name, header, data, len);
}

extern "C" OV_API int PEM_write(FILE* fp, const char* name, const char* header,
                                const unsigned char* data, long len) {
  ov::Owned<BIO, BIO_free> b(fp == nullptr ? nullptr : BIO_new_fp(fp, BIO_NOCLOSE));
  if (!b) {
    OV_ERR_R(PEM, PEM_WRITE, ERR_R_BUF_LIB);
    return 0;
  }
  return PEM_write_bio(b.get(), name, header, data, len);
}
