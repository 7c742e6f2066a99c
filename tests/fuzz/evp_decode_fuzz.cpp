// tests/fuzz/evp_decode_fuzz.cpp: EVP_DecodeUpdate/EVP_DecodeFinal on arbitrary text, checking
// that any split of the same input gives the same bytes and the same verdict as one call, and
// that the output never exceeds what the input can hold.
#include <orvane/evp.h>

#include <cstdint>
#include <cstdlib>
#include <vector>

namespace {

struct Result {
  int rv = 0;  // the last update's result, or the final step's when it ran
  std::vector<uint8_t> out;
};

// Feeds the input in pieces whose sizes come from `cuts` (cycled, each 1 to 64 bytes).
Result decode(const uint8_t* data, size_t size, const uint8_t* cuts, size_t ncuts) {
  EVP_ENCODE_STATE ctx;
  EVP_DecodeInit(&ctx);
  Result r;
  std::vector<uint8_t> buf(size + 80);
  size_t pos = 0, k = 0;
  while (pos < size) {
    size_t n = ncuts == 0 ? size - pos : 1 + cuts[k++ % ncuts] % 64;
    if (n > size - pos) n = size - pos;
    int outl = -1;
    r.rv = EVP_DecodeUpdate(&ctx, buf.data(), &outl, data + pos, static_cast<int>(n));
    if (outl < 0 || static_cast<size_t>(outl) > n / 4 * 3 + 60) std::abort();
    r.out.insert(r.out.end(), buf.begin(), buf.begin() + outl);
    pos += n;
    if (r.rv <= 0) return r;
  }
  int outl = -1;
  r.rv = EVP_DecodeFinal(&ctx, buf.data(), &outl);
  if (outl < 0 || outl > 60) std::abort();
  r.out.insert(r.out.end(), buf.begin(), buf.begin() + outl);
  return r;
}

}  // namespace

// The first byte chooses how many of the following bytes describe the split; the rest is text.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size == 0) return 0;
  const size_t ncuts = data[0] % 8 < size - 1 ? data[0] % 8 : size - 1;
  const uint8_t* cuts = data + 1;
  const uint8_t* text = data + 1 + ncuts;
  const size_t tsize = size - 1 - ncuts;
  if (tsize == 0) return 0;
  const Result whole = decode(text, tsize, nullptr, 0);
  if (whole.out.size() > tsize / 4 * 3 + 3) std::abort();
  const Result split = decode(text, tsize, cuts, ncuts);
  if (split.rv != whole.rv || split.out != whole.out) std::abort();
  // One byte at a time as well.
  const uint8_t one = 0;
  const Result bytes = decode(text, tsize, &one, 1);
  if (bytes.rv != whole.rv || bytes.out != whole.out) std::abort();
  return 0;
}
