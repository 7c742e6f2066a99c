// tests/fuzz/obj_txt2obj_fuzz.cpp: OBJ_txt2obj on arbitrary text, with and without names. An
// object with an encoding must print back to text that encodes to the same identifier.
// SPDX-License-Identifier: Apache-2.0
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include <orvane/asn1.h>
#include <orvane/err.h>
#include <orvane/objects.h>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string text(reinterpret_cast<const char*>(data), size);  // stops at a NUL
  for (int no_name = 0; no_name <= 1; ++no_name) {
    ASN1_OBJECT* o = OBJ_txt2obj(text.c_str(), no_name);
    if (o == nullptr) continue;
    if (o->data == nullptr) {  // a built-in name without an encoding (cipher modes and the like)
      if (no_name != 0 || OBJ_obj2txt(nullptr, 0, o, 1) != 0) abort();
      continue;
    }
    const int n = OBJ_obj2txt(nullptr, 0, o, 1);
    if (n <= 0) abort();
    std::vector<char> buf(static_cast<size_t>(n) + 1);
    OBJ_obj2txt(buf.data(), n + 1, o, 1);
    ASN1_OBJECT* back = OBJ_txt2obj(buf.data(), 1);
    if (back == nullptr || OBJ_cmp(back, o) != 0) abort();
    ASN1_OBJECT_free(back);
    ASN1_OBJECT_free(o);
  }
  // The measuring pass and the writing pass agree.
  const int len = a2d_ASN1_OBJECT(nullptr, 0, text.c_str(), -1);
  if (len > 0) {
    std::vector<unsigned char> out(static_cast<size_t>(len));
    if (a2d_ASN1_OBJECT(out.data(), len, text.c_str(), -1) != len) abort();
  }
  ERR_clear_error();
  return 0;
}
