// crypto/asn1/a_mbstr.cpp: the character-string converter. Input in one of four character forms
// (UTF-8, one byte, BMP, Universal) becomes the first string type of a mask that can hold every
// character, in that type's own encoding.
// SPDX-License-Identifier: Apache-2.0
#include <cstring>

#include "crypto/asn1/asn1_local.h"
#include "crypto/asn1/asn1_prim_local.h"
#include "crypto/internal/checked.h"

namespace {

// Calls f(value) for every character of the input; false as soon as f does, or on a UTF-8
// decoding error.
template <typename F>
bool for_each_char(const unsigned char* in, int len, int inform, F&& f) {
  int i = 0;
  while (i < len) {
    unsigned long c = 0;
    switch (inform) {
      case CHARFORM_ASCII:
        c = in[i];
        i += 1;
        break;
      case CHARFORM_BMP:
        // Reading in[i + 1] relies on ASN1_mbstring_ncopy having refused odd lengths before the
        // first walk. The bytes 04 10 give 0x0410.
        c = (static_cast<unsigned long>(in[i]) << 8) | in[i + 1];
        i += 2;
        break;
      case CHARFORM_UNIVERSAL:
        // This relies in the same way on a length that is a multiple of 4.
        c = (static_cast<unsigned long>(in[i]) << 24) | (static_cast<unsigned long>(in[i + 1]) << 16) |
            (static_cast<unsigned long>(in[i + 2]) << 8) | in[i + 3];
        i += 4;
        break;
      default: {  // CHARFORM_UTF8
        const int n = UTF8_getc(in + i, len - i, &c);
        // Stopping at 0 as well as at errors also keeps the loop from standing still.
        if (n <= 0) return false;
        i += n;
        break;
      }
    }
    if (!f(c)) return false;
  }
  return true;
}

// Removes the types of mask that cannot hold c.
unsigned long narrow_mask(unsigned long mask, unsigned long c) {
  // Bits are only cleared here, so calling this for each character leaves the types that can hold
  // them all. UTF8String and UniversalString are not tested and stay if the caller allowed them.
  // For 0xe9, IA5String goes and T61String stays.
  if ((mask & B_ASN1_PRINTABLESTRING) && !ov::asn1prim::is_printable_char(c))
    mask &= ~static_cast<unsigned long>(B_ASN1_PRINTABLESTRING);
  if ((mask & B_ASN1_IA5STRING) && c > 0x7f) mask &= ~static_cast<unsigned long>(B_ASN1_IA5STRING);
  if ((mask & B_ASN1_T61STRING) && c > 0xff) mask &= ~static_cast<unsigned long>(B_ASN1_T61STRING);
  if ((mask & B_ASN1_BMPSTRING) && c > 0xffff) mask &= ~static_cast<unsigned long>(B_ASN1_BMPSTRING);
  return mask;
}

// "minsize=" / "maxsize=" and the number, as error data.
void add_size_data(const char* label, long v) {
  // A 64-bit long needs at most 19 digits, a sign and the terminating zero, 21 bytes.
  char buf[24];
  char* p = buf + sizeof(buf);
  *--p = '\0';
  const bool neg = v < 0;
  unsigned long u = neg ? 0UL - static_cast<unsigned long>(v) : static_cast<unsigned long>(v);
  // Digits are written backwards from the end of buf. The body runs at least once, so that 0 gives
  // "0".
  do {
    *--p = static_cast<char>('0' + u % 10);
    u /= 10;
  } while (u != 0);
  if (neg) *--p = '-';
  ERR_add_error_data(2, label, p);
}

// A string type number paired with the character form its content is written in.
struct OutType {
  int type;
  int form;
};

// The order of the tests is the order of preference, not the order of bits in the mask. UTF8String
// is what remains when no other listed type is left.
OutType choose_type(unsigned long mask) {
  if (mask & B_ASN1_PRINTABLESTRING) return {V_ASN1_PRINTABLESTRING, CHARFORM_ASCII};
  if (mask & B_ASN1_IA5STRING) return {V_ASN1_IA5STRING, CHARFORM_ASCII};
  if (mask & B_ASN1_T61STRING) return {V_ASN1_T61STRING, CHARFORM_ASCII};
  if (mask & B_ASN1_BMPSTRING) return {V_ASN1_BMPSTRING, CHARFORM_BMP};
  if (mask & B_ASN1_UNIVERSALSTRING) return {V_ASN1_UNIVERSALSTRING, CHARFORM_UNIVERSAL};
  return {V_ASN1_UTF8STRING, CHARFORM_UTF8};
}

// Length in bytes of the output; -1 if a character has no UTF-8 form (a Universal character
// above 0x7fffffff), -2 if the length does not fit an int.
long output_length(const unsigned char* in, int len, int inform, int outform, long nchar) {
  switch (outform) {
    case CHARFORM_ASCII:
      return nchar;
    case CHARFORM_BMP:
      // The bound leaves room for the terminating zero: at most 1073741822 characters, or
      // 2147483644 bytes.
      return nchar <= 0x7fffffff / 2 - 1 ? nchar * 2 : -2;
    case CHARFORM_UNIVERSAL:
      return nchar <= 0x7fffffff / 4 - 1 ? nchar * 4 : -2;
    default:
      break;
  }
  long total = 0;
  long status = 0;
  (void)for_each_char(in, len, inform, [&](unsigned long c) {
    // With a null buffer UTF8_putc only reports how many bytes the character needs.
    const int n = UTF8_putc(nullptr, 0, c);
    if (n < 0) {
      // Returning false ends the walk, and status carries the reason out because the result of
      // for_each_char is discarded.
      status = -1;
      return false;
    }
    total += n;
    if (total >= 0x7fffffff) {
      status = -2;
      return false;
    }
    return true;
  });
  return status < 0 ? status : total;
}

// Writes every character in the output form; out has room for exactly the output length.
void write_chars(const unsigned char* in, int len, int inform, int outform, unsigned char* out,
                 long outlen) {
  unsigned char* p = out;
  unsigned char* const end = out + outlen;
  (void)for_each_char(in, len, inform, [&](unsigned long c) {
    switch (outform) {
      case CHARFORM_ASCII:
        *p++ = static_cast<unsigned char>(c & 0xff);
        break;
      case CHARFORM_BMP:
        *p++ = static_cast<unsigned char>((c >> 8) & 0xff);
        *p++ = static_cast<unsigned char>(c & 0xff);
        break;
      case CHARFORM_UNIVERSAL:
        *p++ = static_cast<unsigned char>((c >> 24) & 0xff);
        *p++ = static_cast<unsigned char>((c >> 16) & 0xff);
        *p++ = static_cast<unsigned char>((c >> 8) & 0xff);
        *p++ = static_cast<unsigned char>(c & 0xff);
        break;
      default:
        // The result is added unchecked because output_length has already walked the same
        // characters and refused any that UTF8_putc cannot encode.
        p += UTF8_putc(p, static_cast<int>(end - p), c);
        break;
    }
    return true;
  });
}

}  // namespace

// The two zeros switch off the size limits.
extern "C" OV_API int ASN1_mbstring_copy(ASN1_STRING** out, const unsigned char* in, int len,
                                         int inform, unsigned long mask) {
  return ASN1_mbstring_ncopy(out, in, len, inform, mask, 0, 0);
}

extern "C" OV_API int ASN1_mbstring_ncopy(ASN1_STRING** out, const unsigned char* in, int len,
                                          int inform, unsigned long mask, long minsize,
                                          long maxsize) {
  if (len == -1 && in != nullptr) {
    const size_t n = std::strlen(reinterpret_cast<const char*>(in));
    if (n > 0x7fffffff - 1) {
      OV_ERR(ASN1, ASN1_MBSTRING_NCOPY, STRING_TOO_LONG);
      return -1;
    }
    len = static_cast<int>(n);
  }
  if (!ov::in_bytes(in, len)) {
    OV_ERR_R(ASN1, ASN1_MBSTRING_NCOPY, ERR_R_PASSED_NULL_PARAMETER);
    return -1;
  }
  // Room for the terminating zero byte of any copy.
  if (len > 0x7fffffff - 2) {
    OV_ERR(ASN1, ASN1_MBSTRING_NCOPY, STRING_TOO_LONG);
    return -1;
  }
  if (mask == 0) mask = DIRSTRING_TYPE;

  long nchar = 0;
  switch (inform) {
    case CHARFORM_BMP:
      if (len & 1) {
        OV_ERR(ASN1, ASN1_MBSTRING_NCOPY, INVALID_BMPSTRING_LENGTH);
        return -1;
      }
      nchar = len / 2;
      break;
    case CHARFORM_UNIVERSAL:
      if (len & 3) {
        OV_ERR(ASN1, ASN1_MBSTRING_NCOPY, INVALID_UNIVERSALSTRING_LENGTH);
        return -1;
      }
      nchar = len / 4;
      break;
    case CHARFORM_UTF8:
      if (!for_each_char(in, len, inform, [&nchar](unsigned long) {
            ++nchar;
            return true;
          })) {
        OV_ERR(ASN1, ASN1_MBSTRING_NCOPY, INVALID_UTF8STRING);
        return -1;
      }
      break;
    case CHARFORM_ASCII:
      nchar = len;
      break;
    default:
      OV_ERR(ASN1, ASN1_MBSTRING_NCOPY, UNKNOWN_FORMAT);
      return -1;
  }
  if (minsize > 0 && nchar < minsize) {
    OV_ERR(ASN1, ASN1_MBSTRING_NCOPY, STRING_TOO_SHORT);
    add_size_data("minsize=", minsize);
    return -1;
  }
  if (maxsize > 0 && nchar > maxsize) {
    OV_ERR(ASN1, ASN1_MBSTRING_NCOPY, STRING_TOO_LONG);
    add_size_data("maxsize=", maxsize);
    return -1;
  }

  (void)for_each_char(in, len, inform, [&mask](unsigned long c) {
    mask = narrow_mask(mask, c);
    return mask != 0;
  });
  if (mask == 0) {
    OV_ERR(ASN1, ASN1_MBSTRING_NCOPY, ILLEGAL_CHARACTERS);
    return -1;
  }
  const OutType ot = choose_type(mask);
  if (out == nullptr) return ot.type;

  // The new content is built first, so a failure leaves a caller's string as it was.
  unsigned char* data = nullptr;
  long outlen = len;
  if (inform == ot.form) {
    // len may be INT_MAX: the size is formed without int overflow, and is then refused.
    data = static_cast<unsigned char*>(OV_MALLOC(static_cast<size_t>(len) + 1));
    if (data != nullptr) {
      if (len > 0) std::memcpy(data, in, static_cast<size_t>(len));
      data[len] = 0;
    }
  } else {
    outlen = output_length(in, len, inform, ot.form, nchar);
    if (outlen == -1) {
      OV_ERR(ASN1, ASN1_MBSTRING_NCOPY, ILLEGAL_CHARACTERS);
      return -1;
    }
    if (outlen < 0) {
      OV_ERR(ASN1, ASN1_MBSTRING_NCOPY, STRING_TOO_LONG);
      return -1;
    }
    data = static_cast<unsigned char*>(OV_MALLOC(outlen + 1));
    if (data != nullptr) {
      write_chars(in, len, inform, ot.form, data, outlen);
      data[outlen] = 0;
    }
  }
  if (data == nullptr) {
    OV_ERR_R(ASN1, ASN1_MBSTRING_NCOPY, ERR_R_MALLOC_FAILURE);
    return -1;
  }
  ASN1_STRING* dest = *out;
  if (dest == nullptr) {
    dest = ASN1_STRING_type_new(ot.type);
    if (dest == nullptr) {
      OV_FREE(data);
      OV_ERR_R(ASN1, ASN1_MBSTRING_NCOPY, ERR_R_MALLOC_FAILURE);
      return -1;
    }
    *out = dest;
  }
  OV_FREE(dest->data);
  dest->data = data;
  dest->length = static_cast<int>(outlen);
  dest->type = ot.type;
  return ot.type;
}
