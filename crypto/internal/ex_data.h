// crypto/internal/ex_data.h: the application-data hooks of every object type that carries
// CRYPTO_EX_SLOTS. An object runs attach() as the last step of its creation, when it is fully
// built, and detach() as the first step of its destruction, before any of its own fields go,
// so that the application's new and free callbacks always see a whole object.
#pragma once

#include <orvane/crypto.h>

namespace ov::ex_data {

// Starts the object's application data and runs the class's new callbacks. False (with the error
// pushed) only when memory runs out; the callbacks themselves cannot make creation fail.
[[nodiscard]] inline bool attach(int class_index, void* obj, CRYPTO_EX_SLOTS* slots) {
  return CRYPTO_new_ex_data(class_index, obj, slots) != 0;
}

// Runs the class's free callbacks and releases the object's value list.
inline void detach(int class_index, void* obj, CRYPTO_EX_SLOTS* slots) {
  CRYPTO_free_ex_data(class_index, obj, slots);
}

// Copies the values into a duplicate, through the class's dup callbacks.
[[nodiscard]] inline bool copy(int class_index, CRYPTO_EX_SLOTS* to, CRYPTO_EX_SLOTS* from) {
  return CRYPTO_dup_ex_data(class_index, to, from) != 0;
}

// The same for records whose slots field is named ex_data (BIO, RSA, SSL, X509, ...).
template <typename T>
[[nodiscard]] inline bool attach(int class_index, T* obj) {
  return attach(class_index, obj, &obj->ex_data);
}
template <typename T>
inline void detach(int class_index, T* obj) {
  detach(class_index, obj, &obj->ex_data);
}

}  // namespace ov::ex_data

// The public application-data functions of a record type T whose slots field is ex_data:
// T_get_ex_new_index for the class, T_set_ex_data and T_get_ex_data (on a `Getarg*`, which is
// T or const T as the type's header declares it).
#define OV_EX_DATA_FUNCTIONS(T, class_index, Getarg)                                       \
  extern "C" OV_API int T##_get_ex_new_index(long argl, void* argp, CRYPTO_EX_new* new_func, \
                                             CRYPTO_EX_dup* dup_func,                      \
                                             CRYPTO_EX_free* free_func) {                  \
    return CRYPTO_get_ex_new_index(class_index, argl, argp, new_func, dup_func, free_func); \
  }                                                                                        \
  extern "C" OV_API int T##_set_ex_data(T* r, int idx, void* arg) {                        \
    return CRYPTO_set_ex_data(&r->ex_data, idx, arg);                                      \
  }                                                                                        \
  extern "C" OV_API void* T##_get_ex_data(Getarg* r, int idx) {                            \
    return CRYPTO_get_ex_data(&r->ex_data, idx);                                           \
  }
