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
