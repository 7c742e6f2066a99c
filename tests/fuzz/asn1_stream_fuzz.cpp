// tests/fuzz/asn1_stream_fuzz.cpp: the stream reader of ASN1_item_d2i_bio. The input is read
// through a BIO that hands out at most N bytes per read (N from the first input byte); a value
// read from the stream must equal the value decoded directly from the same bytes.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <vector>

#include <orvane/bio.h>

#include "tests/fuzz/asn1_roundtrip.h"

namespace {

struct Source {
  const uint8_t* data;
  size_t size;
  size_t pos;
  size_t chunk;
};

int source_read(BIO* b, char* buf, int len) {
  auto* s = static_cast<Source*>(b->ptr);
  if (s->pos >= s->size || len <= 0) return 0;
  size_t n = s->size - s->pos;
  if (n > s->chunk) n = s->chunk;
  if (n > static_cast<size_t>(len)) n = static_cast<size_t>(len);
  std::memcpy(buf, s->data + s->pos, n);
  s->pos += n;
  return static_cast<int>(n);
}
int source_create(BIO* b) {
  b->init = 1;
  return 1;
}
int source_destroy(BIO* b) {
  b->ptr = nullptr;
  return 1;
}
BIO_METHOD_TABLE kSource = {BIO_TYPE_SOURCE_SINK | 98, "fuzz source", nullptr, source_read,
                            nullptr, nullptr, nullptr, source_create, source_destroy, nullptr};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 1) return 0;
  Source src{data + 1, size - 1, 0, static_cast<size_t>(data[0] % 16) + 1};
  BIO* b = BIO_new(&kSource);
  if (b == nullptr) return 0;
  b->ptr = &src;
  const ASN1_ITEM* it = ASN1_ANY_it();
  auto* streamed = static_cast<ASN1_VALUE*>(ASN1_item_d2i_bio(it, b, nullptr));
  BIO_free(b);
  if (src.pos > src.size) ov::fuzz::fail("read past the end", it);
  if (streamed != nullptr) {
    ASN1_VALUE* direct = nullptr;
    size_t used = 0;
    if (!ov::fuzz::decode_all(src.data, src.size, it, &direct, &used))
      ov::fuzz::fail("streamed value does not decode directly", it);
    if (ov::fuzz::encode(streamed, it) != ov::fuzz::encode(direct, it))
      ov::fuzz::fail("streamed and direct values differ", it);
    ASN1_item_free(direct, it);
    ASN1_item_free(streamed, it);
  }
  ERR_clear_error();
  return 0;
}
