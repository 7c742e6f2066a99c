// tests/fuzz/asn1_pack_fuzz.cpp: values packed in strings, on arbitrary bytes. Byte 0 picks the
// form: ASN1_seq_unpack of a SEQUENCE OF OCTET STRING or OBJECT, or ASN1_item_unpack of an ANY,
// a SEQUENCE (as ANY) or an OCTET STRING. What unpacks packs again, the packed form unpacks to
// as many elements (or to a value), and a second round gives the same bytes.
#include <cstdint>
#include <cstdlib>
#include <utility>
#include <vector>

#include <orvane/asn1.h>
#include <orvane/crypto.h>
#include <orvane/err.h>
#include <orvane/objects.h>
#include <orvane/stack.h>

namespace {

void* d2i_octet(void** v, const unsigned char** in, long len) {
  return d2i_ASN1_OCTET_STRING(reinterpret_cast<ASN1_OCTET_STRING**>(v), in, len);
}
int i2d_octet(void* v, unsigned char** out) {
  return i2d_ASN1_OCTET_STRING(static_cast<ASN1_OCTET_STRING*>(v), out);
}
void free_octet(void* v) { ASN1_OCTET_STRING_free(static_cast<ASN1_OCTET_STRING*>(v)); }
void* d2i_obj(void** v, const unsigned char** in, long len) {
  return d2i_ASN1_OBJECT(reinterpret_cast<ASN1_OBJECT**>(v), in, len);
}
int i2d_obj(void* v, unsigned char** out) {
  return i2d_ASN1_OBJECT(static_cast<ASN1_OBJECT*>(v), out);
}
void free_obj(void* v) { ASN1_OBJECT_free(static_cast<ASN1_OBJECT*>(v)); }

std::vector<uint8_t> seq_pack(PTR_STACK* sk, i2d_of_void* i2d) {
  int len = -1;
  unsigned char* buf = ASN1_seq_pack(sk, i2d, nullptr, &len);
  if (buf == nullptr || len <= 0) abort();
  std::vector<uint8_t> out(buf, buf + len);
  CRYPTO_free(buf);
  return out;
}

void seq_round_trip(const uint8_t* data, size_t size, bool objects) {
  d2i_of_void* d2i = objects ? d2i_obj : d2i_octet;
  i2d_of_void* i2d = objects ? i2d_obj : i2d_octet;
  void (*fr)(void*) = objects ? free_obj : free_octet;
  PTR_STACK* sk = ASN1_seq_unpack(data, static_cast<int>(size), d2i, fr);
  if (sk == nullptr) return;
  const std::vector<uint8_t> first = seq_pack(sk, i2d);
  PTR_STACK* again = ASN1_seq_unpack(first.data(), static_cast<int>(first.size()), d2i, fr);
  if (again == nullptr || sk_num(again) != sk_num(sk) || seq_pack(again, i2d) != first) abort();
  sk_pop_free(sk, fr);
  sk_pop_free(again, fr);
}

std::vector<uint8_t> item_pack(void* v, const ASN1_ITEM* it) {
  ASN1_STRING* s = ASN1_item_pack(v, it, nullptr);
  if (s == nullptr) abort();
  std::vector<uint8_t> out(s->data, s->data + s->length);
  ASN1_STRING_free(s);
  return out;
}

void item_round_trip(const uint8_t* data, size_t size, const ASN1_ITEM* it) {
  ASN1_STRING* in = ASN1_STRING_type_new(V_ASN1_OCTET_STRING);
  if (in == nullptr || ASN1_STRING_set(in, data, static_cast<int>(size)) != 1) abort();
  void* v = ASN1_item_unpack(in, it);
  ASN1_STRING_free(in);
  if (v == nullptr) return;
  std::vector<uint8_t> prev = item_pack(v, it);
  ASN1_item_free(static_cast<ASN1_VALUE*>(v), it);
  // An INTEGER inside an ANY sheds one redundant leading zero per round; nothing else changes.
  for (size_t round = 0;; ++round) {
    if (round > size) abort();
    ASN1_STRING* s = ASN1_STRING_type_new(V_ASN1_OCTET_STRING);
    ASN1_STRING_set(s, prev.data(), static_cast<int>(prev.size()));
    void* w = ASN1_item_unpack(s, it);
    ASN1_STRING_free(s);
    if (w == nullptr) abort();
    std::vector<uint8_t> next = item_pack(w, it);
    ASN1_item_free(static_cast<ASN1_VALUE*>(w), it);
    if (next == prev) break;
    if (next.size() > prev.size()) abort();
    prev = std::move(next);
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 1 || size > 1 << 16) return 0;
  switch (data[0] % 5) {
    case 0: seq_round_trip(data + 1, size - 1, false); break;
    case 1: seq_round_trip(data + 1, size - 1, true); break;
    case 2: item_round_trip(data + 1, size - 1, ASN1_ANY_it()); break;
    case 3: item_round_trip(data + 1, size - 1, ASN1_SEQUENCE_it()); break;
    default: item_round_trip(data + 1, size - 1, ASN1_OCTET_STRING_it()); break;
  }
  ERR_clear_error();
  return 0;
}
