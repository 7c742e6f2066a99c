// tests/fuzz/asn1_set_fuzz.cpp: the old-style SET OF / SEQUENCE OF codec (d2i_ASN1_SET and
// i2d_ASN1_SET) on arbitrary bytes. Byte 0 picks the element type, byte 1 the outer tag (SET,
// SEQUENCE or a context tag); the rest is decoded. What decodes re-encodes, every re-encoding
// decodes to as many elements, and repeated rounds reach a fixed point without ever growing (an
// INTEGER inside an ANY sheds one redundant leading zero per round; nothing else changes).
#include <cstdint>
#include <cstdlib>
#include <utility>
#include <vector>

#include <orvane/asn1.h>
#include <orvane/err.h>
#include <orvane/objects.h>
#include <orvane/stack.h>

namespace {

struct Element {
  d2i_of_void* d2i;
  i2d_of_void* i2d;
  void (*free)(void*);
};

template <typename T, auto D, auto E, auto F>
Element element() {
  return {[](void** v, const unsigned char** in, long len) -> void* {
            return D(reinterpret_cast<T**>(v), in, len);
          },
          [](void* v, unsigned char** out) { return E(static_cast<T*>(v), out); },
          [](void* v) { F(static_cast<T*>(v)); }};
}

Element pick(uint8_t b) {
  switch (b % 4) {
    case 0: return element<ASN1_OCTET_STRING, d2i_ASN1_OCTET_STRING, i2d_ASN1_OCTET_STRING,
                           ASN1_OCTET_STRING_free>();
    case 1: return element<ASN1_OBJECT, d2i_ASN1_OBJECT, i2d_ASN1_OBJECT, ASN1_OBJECT_free>();
    case 2: return element<ASN1_UTF8STRING, d2i_ASN1_UTF8STRING, i2d_ASN1_UTF8STRING,
                           ASN1_UTF8STRING_free>();
    default: return element<ASN1_TYPE, d2i_ASN1_TYPE, i2d_ASN1_TYPE, ASN1_TYPE_free>();
  }
}

PTR_STACK* decode(const Element& el, const uint8_t* in, size_t size, int tag, int cls) {
  const unsigned char* p = in;
  return d2i_ASN1_SET(nullptr, &p, static_cast<long>(size), el.d2i, el.free, tag, cls);
}

std::vector<uint8_t> encode(const Element& el, PTR_STACK* sk, int tag, int cls, int is_set) {
  const int n = i2d_ASN1_SET(sk, nullptr, el.i2d, tag, cls, is_set);
  if (n <= 0) abort();
  std::vector<uint8_t> out(static_cast<size_t>(n));
  unsigned char* q = out.data();
  if (i2d_ASN1_SET(sk, &q, el.i2d, tag, cls, is_set) != n || q != out.data() + n) abort();
  return out;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 2 || size > 1 << 16) return 0;
  const Element el = pick(data[0]);
  const int kind = data[1] % 3;
  const int tag = kind == 0 ? V_ASN1_SET : kind == 1 ? V_ASN1_SEQUENCE : data[1] % 31;
  const int cls = kind < 2 ? V_ASN1_UNIVERSAL : V_ASN1_CONTEXT_SPECIFIC;
  const int is_set = kind == 1 ? 0 : 1;
  PTR_STACK* sk = decode(el, data + 2, size - 2, tag, cls);
  if (sk == nullptr) {
    ERR_clear_error();
    return 0;
  }
  std::vector<uint8_t> prev = encode(el, sk, tag, cls, is_set);
  for (size_t round = 0;; ++round) {
    if (round > size) abort();  // no fixed point
    PTR_STACK* again = decode(el, prev.data(), prev.size(), tag, cls);
    if (again == nullptr || sk_num(again) != sk_num(sk)) abort();
    std::vector<uint8_t> next = encode(el, again, tag, cls, is_set);
    sk_pop_free(again, el.free);
    if (next == prev) break;
    if (next.size() > prev.size()) abort();
    prev = std::move(next);
  }
  sk_pop_free(sk, el.free);
  ERR_clear_error();
  return 0;
}
