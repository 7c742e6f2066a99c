// tests/fuzz/evp_decode_block_fuzz.cpp: EVP_DecodeBlock on arbitrary text, and on the block
// encoding of arbitrary bytes. A result is -1 or three bytes per group of four characters; the
// encoding of any bytes decodes back to them (plus the zero bytes its padding stands for), and
// the streaming decoder gets the same bytes back from the line-broken encoding.
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <vector>

#include <orvane/evp.h>

namespace {

void decode_text(const uint8_t* data, size_t size) {
  std::vector<uint8_t> out(size / 4 * 3 + 3);
  const int n = EVP_DecodeBlock(out.data(), data, static_cast<int>(size));
  if (n != -1 && (n < 0 || n % 3 != 0 || static_cast<size_t>(n) > size / 4 * 3)) abort();
}

void round_trip(const uint8_t* data, size_t size) {
  std::vector<uint8_t> text((size + 2) / 3 * 4 + 1);
  const int tn = EVP_EncodeBlock(text.data(), data, static_cast<int>(size));
  if (tn != static_cast<int>((size + 2) / 3 * 4) || text[static_cast<size_t>(tn)] != 0) abort();
  std::vector<uint8_t> back(static_cast<size_t>(tn) / 4 * 3 + 3);
  const int bn = EVP_DecodeBlock(back.data(), text.data(), tn);
  if (bn != tn / 4 * 3 || static_cast<size_t>(bn) < size) abort();
  if (std::memcmp(back.data(), data, size) != 0) abort();
  for (size_t i = size; i < static_cast<size_t>(bn); ++i)
    if (back[i] != 0) abort();  // "=" decodes as zero bits

  // The streaming decoder takes lines of at most 80 characters: give it the line-broken form.
  EVP_ENCODE_STATE ectx;
  EVP_EncodeInit(&ectx);
  std::vector<uint8_t> lines(size / 48 * 66 + 140);
  int el = 0, ef = 0;
  EVP_EncodeUpdate(&ectx, lines.data(), &el, data, static_cast<int>(size));
  EVP_EncodeFinal(&ectx, lines.data() + el, &ef);
  EVP_ENCODE_STATE ctx;
  EVP_DecodeInit(&ctx);
  std::vector<uint8_t> streamed(lines.size() + 80);
  int outl = -1, fl = -1;
  if (EVP_DecodeUpdate(&ctx, streamed.data(), &outl, lines.data(), el + ef) < 0) abort();
  if (EVP_DecodeFinal(&ctx, streamed.data() + outl, &fl) != 1) abort();
  if (static_cast<size_t>(outl + fl) != size || std::memcmp(streamed.data(), data, size) != 0)
    abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size == 0 || size > 1 << 16) return 0;  // (an empty input may come as a null pointer)
  decode_text(data, size);
  round_trip(data, size);
  return 0;
}
