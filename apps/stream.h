// apps/stream.h: byte sources and sinks for the commands that transform streams: a file (or
// standard input/output), optionally through base64 in the usual 64-column layout.
// SPDX-License-Identifier: Apache-2.0
#pragma once

#include <string>

#include <orvane/evp.h>

#include "apps/app.h"

namespace ov::app {

class Source {
 public:
  Source(const Command& cmd, FILE* f, std::string name, bool base64)
      : cmd_(cmd), f_(f), name_(std::move(name)), base64_(base64) {
    EVP_DecodeInit(&b64_);
  }
  // Fills up to *n bytes; *n = 0 at the end. False after a read or decoding error (reported).
  bool read(unsigned char* buf, size_t* n);
  // Exactly n bytes, or false (reported as "truncated" when the stream ends first).
  bool read_exact(unsigned char* buf, size_t n, const char* what);

 private:
  bool refill();
  const Command& cmd_;
  FILE* f_;
  std::string name_;
  bool base64_;
  bool eof_ = false;
  EVP_ENCODE_STATE b64_;
  unsigned char pending_[8192 + 80];
  size_t pending_len_ = 0, pending_pos_ = 0;
};

class Sink {
 public:
  Sink(Output* out, bool base64) : out_(out), base64_(base64) { EVP_EncodeInit(&b64_); }
  bool write(const unsigned char* p, size_t n);
  bool finish();

 private:
  Output* out_;
  bool base64_;
  EVP_ENCODE_STATE b64_;
};

}  // namespace ov::app
