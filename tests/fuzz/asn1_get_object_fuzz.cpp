// tests/fuzz/asn1_get_object_fuzz.cpp: ASN1_get_object over arbitrary bytes, read as a run of
// headers (entering constructed and indefinite contents, skipping primitive ones). Every header
// read stays inside the input; an error is on the queue whenever bit 0x80 is set; and a definite
// header written back with ASN1_put_object reads back the same, no longer than the original and
// of the size ASN1_object_size gives (-1 past INT_MAX).
#include <climits>
#include <cstdint>
#include <cstdlib>

#include <orvane/asn1.h>
#include <orvane/err.h>

namespace {

void check_rewrite(int ret, long len, int tag, int cls, long hdr) {
  if (ret & ASN1_HDR_INDEFINITE) return;
  const int constructed = (ret & ASN1_HDR_CONSTRUCTED) != 0 ? 1 : 0;
  unsigned char buf[16];
  unsigned char* q = buf;
  ASN1_put_object(&q, constructed, static_cast<int>(len), tag, cls);
  const long h2 = q - buf;
  if (h2 < 2 || h2 > hdr) abort();  // the written form is minimal
  const int total = ASN1_object_size(constructed, static_cast<int>(len), tag);
  if (total != (h2 + len > INT_MAX ? -1 : h2 + len)) abort();  // -1 when no int holds it
  const unsigned char* r = buf;
  long len2 = -1;
  int tag2 = -1, cls2 = -1;
  const int ret2 = ASN1_get_object(&r, &len2, &tag2, &cls2, h2 + len);
  if (ret2 != (ret & ASN1_HDR_CONSTRUCTED) || r != q || len2 != len || tag2 != tag || cls2 != cls)
    abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const unsigned char* p = data;
  long left = static_cast<long>(size);
  for (int guard = 0; left > 0 && guard < 256; ++guard) {
    ERR_clear_error();
    const unsigned char* start = p;
    long len = -1;
    int tag = -1, cls = -1;
    const int ret = ASN1_get_object(&p, &len, &tag, &cls, left);
    if ((ret & ASN1_HDR_ERROR) != 0 && ERR_peek_error() == 0) abort();
    if (ret == ASN1_HDR_ERROR && p == start) break;  // malformed: nothing consumed
    const long hdr = p - start;
    if (hdr < 2 || hdr > left || len < 0 || (cls & ~V_ASN1_PRIVATE) != 0 || tag < 0) abort();
    check_rewrite(ret, len, tag, cls, hdr);
    if (ret & ASN1_HDR_ERROR) {  // content beyond the input: outputs set, nothing read past it
      if ((ret & ASN1_HDR_INDEFINITE) != 0 || len <= left - hdr) abort();
      break;
    }
    if ((ret & ASN1_HDR_INDEFINITE) == 0 && len > left - hdr) abort();
    left -= hdr;
    if ((ret & ASN1_HDR_CONSTRUCTED) == 0) {
      p += len;
      left -= len;
    }
  }
  ERR_clear_error();
  return 0;
}
