// apps/stream.cpp: file and base64 sources and sinks.
// SPDX-License-Identifier: Apache-2.0
#include "apps/stream.h"

#include <algorithm>
#include <cstring>

namespace ov::app {

// Moves bytes between files and callers, through base64 when asked. On the way in, read hands out
// what pending_ holds and calls refill once that is used up, while read_exact repeats read until
// its count is met. On the way out, write encodes in chunks, and finish must follow the last write
// because the encoder can still hold an incomplete line.
bool Source::refill() {
  unsigned char raw[6144];  // decodes to at most 4608 bytes, well inside pending_
  size_t n = sizeof(raw);
  if (!read_some(cmd_, f_, name_, base64_ ? raw : pending_, &n)) return false;
  pending_pos_ = 0;
  pending_len_ = 0;
  if (!base64_) {
    if (n == 0) {
      eof_ = true;
      return true;
    }
    // Unencoded input reads straight into pending_; read_some filled at most 6144 bytes.
    pending_len_ = n;
    return true;
  }
  int outl = 0;
  if (n == 0) {
    // Bytes decoded by the final call are still delivered, since read checks eof_ only once
    // pending_ is used up.
    eof_ = true;
    if (EVP_DecodeFinal(&b64_, pending_, &outl) < 0) {
      say(cmd_, "%s: invalid base64 input", name_.c_str());
      return false;
    }
  } else if (EVP_DecodeUpdate(&b64_, pending_, &outl, raw, static_cast<int>(n)) < 0) {
    say(cmd_, "%s: invalid base64 input", name_.c_str());
    return false;
  }
  pending_len_ = static_cast<size_t>(outl);
  return true;
}

bool Source::read(unsigned char* buf, size_t* n) {
  const size_t want = *n;
  *n = 0;
  // A loop, because a successful refill can yield no bytes, as when the decoder holds back an
  // incomplete group.
  while (pending_pos_ == pending_len_) {
    if (eof_) return true;
    if (!refill()) return false;
  }
  *n = std::min(want, pending_len_ - pending_pos_);
  std::memcpy(buf, pending_ + pending_pos_, *n);
  pending_pos_ += *n;
  return true;
}

bool Source::read_exact(unsigned char* buf, size_t n, const char* what) {
  size_t got = 0;
  while (got < n) {
    size_t chunk = n - got;
    if (!read(buf + got, &chunk)) return false;
    if (chunk == 0) {
      say(cmd_, "%s: input ends inside the %s", name_.c_str(), what);
      return false;
    }
    got += chunk;
  }
  return true;
}

bool Sink::write(const unsigned char* p, size_t n) {
  if (!base64_) return out_->write(p, n);
  unsigned char enc[EVP_ENCODE_LENGTH(4096)];
  while (n > 0) {
    // Chunks keep enc at a fixed size: 10000 bytes go out as 4096, 4096 and 1808.
    const size_t chunk = std::min<size_t>(n, 4096);
    int outl = 0;
    EVP_EncodeUpdate(&b64_, enc, &outl, p, static_cast<int>(chunk));
    if (!out_->write(enc, static_cast<size_t>(outl))) return false;
    p += chunk;
    n -= chunk;
  }
  return true;
}

bool Sink::finish() {
  if (base64_) {
    unsigned char enc[128];
    int outl = 0;
    EVP_EncodeFinal(&b64_, enc, &outl);
    if (!out_->write(enc, static_cast<size_t>(outl))) return false;
  }
  return out_->finish();
}

}  // namespace ov::app
