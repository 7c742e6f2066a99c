// crypto/internal/der_functions.h: what the key families' DER forms share: the item callback
// that makes and releases the record through the family's own _new and _free (so a decoded key
// is a whole key with its method), and the exported d2i_/i2d_ pair of an item whose encoder
// takes a const record; the typed adaptors to the untyped codec signatures:
//   OV_DER_FUNCTIONS(DSA, DSAparams)  ->  d2i_DSAparams(DSA**, ...), i2d_DSAparams(const DSA*, ...)
#pragma once

#include <orvane/asn1.h>
#include <orvane/asn1t.h>

namespace ov::asn1 {

template <typename T, T* (*New)(), void (*Free)(T*)>
int record_cb(int event, ASN1_VALUE** pval, const ASN1_ITEM* /*it*/) {
  if (event == ASN1_EV_NEW_BEFORE) {
    *pval = reinterpret_cast<ASN1_VALUE*>(New());
    return *pval != nullptr ? 2 : 0;
  }
  if (event == ASN1_EV_FREE_BEFORE) {
    Free(reinterpret_cast<T*>(*pval));
    *pval = nullptr;
    return 2;
  }
  return 1;
}

// Exactly typed adaptors between a record's d2i/i2d functions and the untyped d2i_of_void /
// i2d_of_void the stream and PEM layers take.
template <typename T, auto D2i>
void* d2i_as_void(void** x, const unsigned char** in, long len) {
  return D2i(reinterpret_cast<T**>(x), in, len);
}
template <typename T, auto I2d>
int i2d_as_void(void* x, unsigned char** out) {
  return I2d(static_cast<T*>(x), out);
}

// The hooks record of an item whose records come from New and go to Free.
template <typename T, T* (*New)(), void (*Free)(T*)>
inline constexpr ASN1_ITEM_HOOKS kRecordHooks = {nullptr, 0, 0, 0, record_cb<T, New, Free>, 0};

}  // namespace ov::asn1

#define OV_DER_FUNCTIONS(stname, itname)                                                     \
  extern "C" OV_API stname* d2i_##itname(stname** a, const unsigned char** pp, long length) { \
    return reinterpret_cast<stname*>(                                                        \
        ASN1_item_d2i(reinterpret_cast<ASN1_VALUE**>(a), pp, length, itname##_it()));        \
  }                                                                                          \
  extern "C" OV_API int i2d_##itname(const stname* a, unsigned char** pp) {                  \
    return ASN1_item_i2d(reinterpret_cast<ASN1_VALUE*>(const_cast<stname*>(a)), pp,          \
                         itname##_it());                                                     \
  }
