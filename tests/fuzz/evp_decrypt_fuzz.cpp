// tests/fuzz/evp_decrypt_fuzz.cpp: the padded decryption path (EVP_DecryptUpdate and
// EVP_DecryptFinal_ex) on arbitrary ciphertext. Byte 0 picks a block cipher, byte 1 how many of
// the next bytes give the split sizes; the rest is the ciphertext. Any split must give the same
// verdict and bytes as one call; what decrypts must be shorter than the ciphertext by 1 to one
// block, must be the unpadded decryption minus a valid padding, and must encrypt back to the
// same ciphertext.
#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <vector>

#include <orvane/err.h>
#include <orvane/evp.h>

namespace {

const EVP_CIPHER* pick(uint8_t b) {
  switch (b % 6) {
    case 0: return EVP_aes_128_cbc();
    case 1: return EVP_aes_256_ecb();
    case 2: return EVP_des_ede3_cbc();
    case 3: return EVP_bf_cbc();
    case 4: return EVP_rc2_cbc();
    default: return EVP_des_cbc();
  }
}

const unsigned char kKey[32] = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16,
                                17, 18, 19, 20, 21, 22, 23, 24, 25, 26, 27, 28, 29, 30, 31, 32};
const unsigned char kIv[16] = {0xa0, 0xa1, 0xa2, 0xa3, 0xa4, 0xa5, 0xa6, 0xa7,
                               0xa8, 0xa9, 0xaa, 0xab, 0xac, 0xad, 0xae, 0xaf};

struct Result {
  bool ok = false;
  std::vector<uint8_t> out;
};

// Runs the whole input through one context in pieces (sizes from `cuts`, cycled, 0 to 63 bytes:
// an empty update too, never two in a row), then the final step.
Result run(const EVP_CIPHER* c, bool enc, bool pad, const uint8_t* in, size_t size,
           const uint8_t* cuts, size_t ncuts) {
  Result r;
  EVP_CIPHER_CTX* ctx = EVP_CIPHER_CTX_new();
  if (ctx == nullptr || EVP_CipherInit_ex(ctx, c, nullptr, kKey, kIv, enc ? 1 : 0) != 1) abort();
  EVP_CIPHER_CTX_set_padding(ctx, pad ? 1 : 0);
  std::vector<uint8_t> buf(size + 64);
  size_t pos = 0, k = 0, last = 1;
  r.ok = true;
  while (r.ok && pos < size) {
    size_t n = ncuts == 0 ? size - pos : cuts[k++ % ncuts] % 64;
    if (n == 0 && last == 0) n = 1;
    if (n > size - pos) n = size - pos;
    last = n;
    int outl = -1;
    r.ok = EVP_CipherUpdate(ctx, buf.data(), &outl, in + pos, static_cast<int>(n)) == 1;
    if (r.ok && (outl < 0 || static_cast<size_t>(outl) > n + 32)) abort();
    if (r.ok) r.out.insert(r.out.end(), buf.begin(), buf.begin() + outl);
    pos += n;
  }
  if (r.ok) {
    int outl = -1;
    r.ok = EVP_CipherFinal_ex(ctx, buf.data(), &outl) == 1;
    if (r.ok && (outl < 0 || outl > 32)) abort();
    if (r.ok) r.out.insert(r.out.end(), buf.begin(), buf.begin() + outl);
  }
  EVP_CIPHER_CTX_free(ctx);
  if (!r.ok && ERR_peek_error() == 0) abort();  // a failure always says why
  ERR_clear_error();
  return r;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 2 || size > 4096) return 0;
  const EVP_CIPHER* c = pick(data[0]);
  const size_t ncuts = data[1] % 8 < size - 2 ? data[1] % 8 : size - 2;
  const uint8_t* cuts = data + 2;
  const uint8_t* ct = cuts + ncuts;
  const size_t n = size - 2 - ncuts;
  const size_t bs = static_cast<size_t>(EVP_CIPHER_block_size(c));

  const Result whole = run(c, false, true, ct, n, nullptr, 0);
  const Result split = run(c, false, true, ct, n, cuts, ncuts);
  if (split.ok != whole.ok || split.out != whole.out) abort();
  const uint8_t one = 1;
  const Result bytes = run(c, false, true, ct, n, &one, 1);
  if (bytes.ok != whole.ok || bytes.out != whole.out) abort();

  // Only whole blocks can carry a padding, and one block at least.
  if (whole.ok && (n == 0 || n % bs != 0)) abort();
  if (!whole.ok) return 0;
  if (whole.out.size() >= n || whole.out.size() + bs < n) abort();
  const Result raw = run(c, false, false, ct, n, nullptr, 0);
  if (!raw.ok || raw.out.size() != n) abort();
  const size_t kept = whole.out.size();
  for (size_t i = kept; i < n; ++i)
    if (raw.out[i] != n - kept) abort();  // every padding byte holds the padding length
  if (!std::equal(whole.out.begin(), whole.out.end(), raw.out.begin())) abort();
  const Result again = run(c, true, true, whole.out.data(), whole.out.size(), nullptr, 0);
  if (!again.ok || again.out != std::vector<uint8_t>(ct, ct + n)) abort();
  return 0;
}
