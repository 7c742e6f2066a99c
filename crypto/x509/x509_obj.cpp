// crypto/x509/x509_obj.cpp: X509_NAME_oneline, the "/C=US/O=Example" text of a name. Bytes
// outside 0x20..0x7e are written as \xHH; a GeneralString that is really four bytes per
// character with three zero bytes shows only the fourth byte of each.
// SPDX-License-Identifier: Apache-2.0
#include <climits>
#include <cstring>

#include <orvane/asn1.h>
#include <orvane/buffer.h>
#include <orvane/err.h>
#include <orvane/objects.h>
#include <orvane/x509.h>

#include "crypto/internal/err_put.h"
#include "crypto/internal/mem.h"

namespace {

constexpr char kHex[] = "0123456789ABCDEF";
constexpr int kInitialSize = 200;

// Which byte positions (modulo 4) of a value are shown.
void shown_positions(const ASN1_STRING* v, bool show[4]) {
  show[0] = show[1] = show[2] = show[3] = true;
  if (v->type != V_ASN1_GENERALSTRING || v->length % 4 != 0) return;
  for (int j = 0; j < v->length; ++j) {
    if ((j & 3) != 3 && v->data[j] != 0) return;
  }
  show[0] = show[1] = show[2] = false;
}

// Length of the value as text.
long value_text_len(const ASN1_STRING* v, const bool show[4]) {
  long n = 0;
  for (int j = 0; j < v->length; ++j) {
    if (!show[j & 3]) continue;
    n += (v->data[j] < ' ' || v->data[j] > '~') ? 4 : 1;
  }
  return n;
}

char* value_text(char* p, const ASN1_STRING* v, const bool show[4]) {
  for (int j = 0; j < v->length; ++j) {
    if (!show[j & 3]) continue;
    const unsigned char c = v->data[j];
    if (c < ' ' || c > '~') {
      *p++ = '\\';
      *p++ = 'x';
      *p++ = kHex[c >> 4];
      *p++ = kHex[c & 0x0f];
    } else {
      *p++ = static_cast<char>(c);
    }
  }
  return p;
}

char* null_name(char* buf, int size) {
  static constexpr char kText[] = "NO X509_NAME";
  const size_t n = static_cast<size_t>(size) - 1 < sizeof(kText) - 1 ? static_cast<size_t>(size) - 1
                                                                       : sizeof(kText) - 1;
  std::memcpy(buf, kText, n);
  buf[n] = '\0';
  return buf;
}

}  // namespace

extern "C" OV_API char* X509_NAME_oneline(X509_NAME* a, char* buf, int size) {
  ov::Owned<BUF_MEM, BUF_MEM_free> grown;
  if (buf == nullptr) {
    grown.reset(BUF_MEM_new());
    if (grown == nullptr || !BUF_MEM_grow(grown.get(), kInitialSize)) {
      OV_ERR_R(X509, X509_NAME_ONELINE, ERR_R_MALLOC_FAILURE);
      return nullptr;
    }
    grown->data[0] = '\0';
    size = kInitialSize;
  } else if (size <= 0) {
    return nullptr;
  }
  char* out = grown != nullptr ? grown->data : buf;
  if (a == nullptr) {
    null_name(out, size);
  } else {
    long used = 0;  // characters written, without the terminator
    for (int i = 0; i < sk_num(a->entries); ++i) {
      auto* ne = static_cast<X509_NAME_ENTRY*>(sk_value(a->entries, i));
      char tmp[80];
      const char* field = nullptr;
      const int nid = OBJ_obj2nid(ne->object);
      if (nid != NID_undef) field = OBJ_nid2sn(nid);
      if (field == nullptr) {
        i2t_ASN1_OBJECT(tmp, sizeof(tmp), ne->object);
        field = tmp;
      }
      bool show[4];
      shown_positions(ne->value, show);
      const long flen = static_cast<long>(std::strlen(field));
      const long need = 1 + flen + 1 + value_text_len(ne->value, show);
      if (used + need > INT_MAX - 1) {
        OV_ERR_R(X509, X509_NAME_ONELINE, ERR_R_MALLOC_FAILURE);
        return nullptr;
      }
      if (grown != nullptr) {
        if (used + need + 1 > grown->max && !BUF_MEM_grow(grown.get(), used + need + 1)) {
          OV_ERR_R(X509, X509_NAME_ONELINE, ERR_R_MALLOC_FAILURE);
          return nullptr;
        }
        out = grown->data;
      } else if (used + need > size - 1) {
        break;  // this entry does not fit: the text ends before it
      }
      char* p = out + used;
      *p++ = '/';
      std::memcpy(p, field, static_cast<size_t>(flen));
      p += flen;
      *p++ = '=';
      p = value_text(p, ne->value, show);
      used += need;
    }
    out[used] = '\0';
  }
  if (grown == nullptr) return buf;
  char* ret = grown->data;
  grown->data = nullptr;  // the caller owns the text
  return ret;
}
