// crypto/des/enc_rw.cpp: DES_enc_write and DES_enc_read, an encrypted record stream over a file
// descriptor. A record is a 4-byte big-endian plaintext length (at most 16384) and the DES-CBC
// (or PCBC, by DES_rw_mode) ciphertext rounded up to whole blocks, at least one. The buffers are
// library-static and allocated on first use, so these two are not thread-safe.
#include <cerrno>
#include <cstring>

#include <orvane/rand.h>

#include "crypto/des/des_local.h"
#include "crypto/internal/mem.h"
#include "crypto/platform/platform_io.h"

namespace ov::des {
namespace {

constexpr int kMaxWrite = 16384;
constexpr int kHeader = 4;

uint8_t* g_write_buf = nullptr;  // header + ciphertext of one record
uint8_t* g_read_net = nullptr;   // ciphertext of one record
uint8_t* g_read_plain = nullptr; // decrypted bytes the caller has not taken yet
int g_plain_start = 0;
int g_plain_left = 0;

void record_crypt(const uint8_t* in, uint8_t* out, long len, DES_key_schedule* ks,
                  DES_cblock* iv, bool enc) {
  // Every record starts from the caller's IV, which is never updated.
  uint8_t v[8];
  std::memcpy(v, *iv, 8);
  if (DES_rw_mode & DES_PCBC_MODE) {
    pcbc(in, out, len, ks, v, enc);
  } else {
    cbc(in, out, len, ks, v, enc);
  }
}

// Reads exactly n bytes, retrying when interrupted; false at end of file or on an error.
bool read_full(int fd, uint8_t* p, int n) {
  int got = 0;
  while (got < n) {
    ov::platform::fd_clear_error();
    const long r = ov::platform::fd_read(fd, p + got, static_cast<size_t>(n - got));
    if (r < 0 && ov::platform::fd_last_error() == EINTR) continue;
    if (r <= 0) return false;
    got += static_cast<int>(r);
  }
  return true;
}

int write_record(int fd, const uint8_t* buf, int len, DES_key_schedule* ks, DES_cblock* iv) {
  if (g_write_buf == nullptr) {
    g_write_buf = static_cast<uint8_t*>(OV_MALLOC(kMaxWrite + kHeader + 8));
    if (g_write_buf == nullptr) return -1;
  }
  ov::bytes::store_be32(g_write_buf, static_cast<uint32_t>(len));
  const uint8_t* src = buf;
  uint8_t short_buf[8];
  long enc_len = len;
  if (len < 8) {
    // A short message is padded with random bytes so that equal short messages differ.
    std::memcpy(short_buf, buf, static_cast<size_t>(len));
    if (RAND_pseudo_bytes(short_buf + len, 8 - len) < 0) return -1;
    src = short_buf;
    enc_len = 8;
  }
  const int rounded = len < 8 ? 8 : (len + 7) / 8 * 8;
  record_crypt(src, g_write_buf + kHeader, enc_len, ks, iv, true);
  ORVANE_cleanse(short_buf, sizeof(short_buf));
  const int total = rounded + kHeader;
  for (int done = 0; done < total;) {
    ov::platform::fd_clear_error();
    const long w = ov::platform::fd_write(fd, g_write_buf + done, static_cast<size_t>(total - done));
    if (w < 0 && ov::platform::fd_last_error() == EINTR) continue;
    if (w <= 0) return -1;  // a write that makes no progress would loop for ever
    done += static_cast<int>(w);
  }
  return len;
}

}  // namespace
}  // namespace ov::des

using namespace ov::des;

extern "C" OV_API int DES_enc_write(int fd, const void* buf, int len, DES_key_schedule* sched,
                                    DES_cblock* iv) {
  if (len < 0 || (len > 0 && buf == nullptr)) return -1;
  const auto* p = static_cast<const uint8_t*>(buf);
  if (len <= kMaxWrite) return write_record(fd, p, len, sched, iv);
  int total = 0;
  for (int i = 0; i < len; i += kMaxWrite) {
    const int n = len - i < kMaxWrite ? len - i : kMaxWrite;
    const int k = write_record(fd, p + i, n, sched, iv);
    if (k < 0) return k;
    total += k;
  }
  return total;
}

extern "C" OV_API int DES_enc_read(int fd, void* buf, int len, DES_key_schedule* sched,
                                   DES_cblock* iv) {
  if (len < 0 || (len > 0 && buf == nullptr)) return -1;
  if (len == 0) return 0;
  auto* out = static_cast<uint8_t*>(buf);
  if (g_read_net == nullptr) {
    g_read_net = static_cast<uint8_t*>(OV_MALLOC(kMaxWrite + kHeader));
    if (g_read_net == nullptr) return -1;
  }
  if (g_read_plain == nullptr) {
    g_read_plain = static_cast<uint8_t*>(OV_MALLOC(kMaxWrite + 8));
    if (g_read_plain == nullptr) return -1;
  }
  // Bytes left over from the last record come first.
  if (g_plain_left != 0) {
    const int n = g_plain_left < len ? g_plain_left : len;
    std::memcpy(out, g_read_plain + g_plain_start, static_cast<size_t>(n));
    g_plain_start += n;
    g_plain_left -= n;
    if (g_plain_left == 0) g_plain_start = 0;
    return n;
  }
  uint8_t hdr[kHeader];
  if (!read_full(fd, hdr, kHeader)) return 0;
  const uint32_t num = ov::bytes::load_be32(hdr);
  // The length is checked before anything is read into the record buffer.
  if (num > static_cast<uint32_t>(kMaxWrite)) return -1;
  const int n = static_cast<int>(num);
  const int rounded = n < 8 ? 8 : (n + 7) / 8 * 8;
  if (!read_full(fd, g_read_net, rounded)) return 0;
  // Decrypt into the leftover buffer and hand out at most len bytes.
  record_crypt(g_read_net, g_read_plain, n, sched, iv, false);
  const int give = n < len ? n : len;
  std::memcpy(out, g_read_plain, static_cast<size_t>(give));
  g_plain_start = give;
  g_plain_left = n - give;
  if (g_plain_left == 0) {
    g_plain_start = 0;
    ORVANE_cleanse(g_read_plain, static_cast<size_t>(n));
  }
  return give;
}
