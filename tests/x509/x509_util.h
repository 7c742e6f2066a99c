// tests/x509/x509_util.h: small helpers of the X.509 tests: files as bytes, DER of a record,
// names built from (field, type, text, set) rows.
#pragma once

#include <string>
#include <vector>

#include <orvane/err.h>
#include <orvane/x509.h>

#include "tests/support/vectors.h"

namespace ov::test {

inline std::vector<uint8_t> file_bytes(const std::string& rel) {
  const std::string s = read_file(data_path(rel));
  return std::vector<uint8_t>(s.begin(), s.end());
}

template <typename T>
std::vector<uint8_t> der_of(T* v, int (*i2d)(T*, unsigned char**)) {
  const int n = i2d(v, nullptr);
  if (n <= 0) return {};
  std::vector<uint8_t> out(static_cast<size_t>(n));
  unsigned char* p = out.data();
  if (i2d(v, &p) != n || p != out.data() + n) return {};
  return out;
}

template <typename T>
T* from_der(const std::vector<uint8_t>& der, T* (*d2i)(T**, const unsigned char**, long)) {
  const unsigned char* p = der.data();
  return d2i(nullptr, &p, static_cast<long>(der.size()));
}

// Releases a list with its elements through a function of the exact type sk_pop_free calls.
inline void free_ext_list(PTR_STACK* l) {
  sk_pop_free(l, [](void* e) { X509_EXTENSION_free(static_cast<X509_EXTENSION*>(e)); });
}
inline void free_attr_list(PTR_STACK* l) {
  sk_pop_free(l, [](void* a) { X509_ATTRIBUTE_free(static_cast<X509_ATTRIBUTE*>(a)); });
}

struct NameRow {
  const char* field;
  int type;
  const char* text;
  int set;
};

inline X509_NAME* make_name(std::initializer_list<NameRow> rows) {
  X509_NAME* n = X509_NAME_new();
  for (const NameRow& r : rows) {
    if (!X509_NAME_add_entry_by_txt(n, r.field, r.type,
                                    reinterpret_cast<const unsigned char*>(r.text), -1, -1,
                                    r.set)) {
      X509_NAME_free(n);
      return nullptr;
    }
  }
  return n;
}

// Drains the error queue; true if one of the entries is (lib, func, reason).
inline bool queue_has(int lib, int func, int reason) {
  bool seen = false;
  for (unsigned long e; (e = ERR_get_error()) != 0;)
    seen |= ERR_GET_LIB(e) == lib && ERR_GET_FUNC(e) == func && ERR_GET_REASON(e) == reason;
  return seen;
}

inline std::string oneline(X509_NAME* n) {
  char* s = X509_NAME_oneline(n, nullptr, 0);
  std::string out = s != nullptr ? s : "<null>";
  CRYPTO_free(s);
  return out;
}

}  // namespace ov::test
