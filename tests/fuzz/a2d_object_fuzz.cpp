// tests/fuzz/a2d_object_fuzz.cpp: a2d_ASN1_OBJECT on arbitrary dotted text (at most 256 bytes:
// very long arcs are slow by design elsewhere and not what this target looks at). The measuring
// and the writing call agree; a buffer one byte short fails and writes nothing past its end;
// the content, printed back with OBJ_obj2txt, encodes to the same bytes; every failure but that
// of an empty text is reported on the error queue.
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include <orvane/asn1.h>
#include <orvane/err.h>
#include <orvane/objects.h>

namespace {

std::vector<unsigned char> encode(const char* text, int num) {
  const int len = a2d_ASN1_OBJECT(nullptr, 0, text, num);
  if (len <= 0) {
    const bool empty = num == 0 || (num < 0 && *text == '\0');  // nothing to encode, no error
    if (!empty && ERR_peek_error() == 0) abort();
    ERR_clear_error();
    return {};
  }
  std::vector<unsigned char> out(static_cast<size_t>(len) + 8, 0xa5);
  if (a2d_ASN1_OBJECT(out.data(), len, text, num) != len) abort();
  for (size_t i = static_cast<size_t>(len); i < out.size(); ++i)
    if (out[i] != 0xa5) abort();
  out.resize(static_cast<size_t>(len));
  if (len > 1) {
    std::vector<unsigned char> small(static_cast<size_t>(len) + 8, 0x5a);
    if (a2d_ASN1_OBJECT(small.data(), len - 1, text, num) > 0) abort();
    for (size_t i = static_cast<size_t>(len) - 1; i < small.size(); ++i)
      if (small[i] != 0x5a) abort();
    ERR_clear_error();
  }
  return out;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size > 256) return 0;
  const std::string text(reinterpret_cast<const char*>(data), size);
  // With an explicit length the text may hold anything, NUL included; with -1 it ends at a NUL.
  const std::vector<unsigned char> der = encode(text.data(), static_cast<int>(size));
  (void)encode(text.c_str(), -1);
  if (der.empty()) return 0;

  // Wrap the content as an OBJECT, print it in dotted form and encode that again.
  std::vector<unsigned char> tlv(der.size() + 8);
  unsigned char* q = tlv.data();
  ASN1_put_object(&q, 0, static_cast<int>(der.size()), V_ASN1_OBJECT, V_ASN1_UNIVERSAL);
  std::memcpy(q, der.data(), der.size());
  const unsigned char* p = tlv.data();
  ASN1_OBJECT* o = d2i_ASN1_OBJECT(nullptr, &p, static_cast<long>(q - tlv.data() + der.size()));
  if (o == nullptr) abort();
  char buf[1024];
  const int n = OBJ_obj2txt(buf, sizeof buf, o, 1);
  if (n <= 0 || static_cast<size_t>(n) >= sizeof buf) abort();
  if (encode(buf, -1) != der) abort();
  ASN1_OBJECT_free(o);
  ERR_clear_error();
  return 0;
}
