// tests/fuzz/des_enc_read_fuzz.cpp: DES_enc_read over arbitrary record streams. The first input
// byte picks the caller's buffer length (1..256) and the read/write mode; the rest is the stream,
// fed through a pipe. Every read must stay within the buffer and return -1, 0 or at most len.
#include <orvane/des.h>
#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 1 || size > 60000) return 0;
  const int len = 1 + data[0] % 256;
  DES_rw_mode = (data[0] & 0x80) ? DES_PCBC_MODE : DES_CBC_MODE;
  char tmpl[] = "/tmp/ov_fuzz_encrd_XXXXXX";
  const int fd = mkstemp(tmpl);
  if (fd < 0) return 0;
  unlink(tmpl);
  if (write(fd, data + 1, size - 1) != static_cast<ssize_t>(size - 1)) {
    close(fd);
    return 0;
  }
  lseek(fd, 0, SEEK_SET);
  DES_cblock key = {0x01, 0x23, 0x45, 0x67, 0x89, 0xab, 0xcd, 0xef}, iv = {};
  DES_key_schedule ks;
  DES_set_key_unchecked(&key, &ks);
  // A guard byte after the caller's buffer must never change.
  std::vector<uint8_t> buf(static_cast<size_t>(len) + 1, 0xa5);
  for (int i = 0; i < 10000; ++i) {
    const int r = DES_enc_read(fd, buf.data(), len, &ks, &iv);
    if (r < -1 || r > len || buf[static_cast<size_t>(len)] != 0xa5) std::abort();
    if (r <= 0) break;
  }
  // Drain anything the stream left buffered for a later read.
  while (DES_enc_read(fd, buf.data(), len, &ks, &iv) > 0) {
  }
  close(fd);
  DES_rw_mode = DES_CBC_MODE;
  return 0;
}
