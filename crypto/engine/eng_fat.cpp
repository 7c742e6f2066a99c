// crypto/engine/eng_fat.cpp: registering or defaulting an engine for several tables at once,
// by method bits or by a list of names such as "RSA,DSA".
// SPDX-License-Identifier: Apache-2.0
#include <orvane/conf.h>

#include <cstring>
#include <string_view>

#include "crypto/engine/eng_local.h"
#include "crypto/internal/err_put.h"

namespace ov::engine {
namespace {

struct DefaultName {
  std::string_view name;
  unsigned int bits;
};

// Matched in this order; an item picks the first name it is a prefix of ("R" is RSA, "D" is
// DSA, "E" is ECDH, an empty item is ALL).
constexpr DefaultName kDefaultNames[] = {
    {"ALL", ENGINE_METHOD_ALL},         {"RSA", ENGINE_METHOD_RSA},
    {"DSA", ENGINE_METHOD_DSA},         {"ECDH", ENGINE_METHOD_ECDH},
    {"ECDSA", ENGINE_METHOD_ECDSA},     {"DH", ENGINE_METHOD_DH},
    {"RAND", ENGINE_METHOD_RAND},       {"CIPHERS", ENGINE_METHOD_CIPHERS},
    {"DIGESTS", ENGINE_METHOD_DIGESTS},
};

int default_name_cb(const char* alg, int len, void* arg) {
  auto* flags = static_cast<unsigned int*>(arg);
  const std::string_view item(alg != nullptr ? alg : "",
                              alg != nullptr ? static_cast<size_t>(len) : 0);
  for (const DefaultName& d : kDefaultNames) {
    if (d.name.starts_with(item)) {
      *flags |= d.bits;
      return 1;
    }
  }
  return 0;
}

}  // namespace
}  // namespace ov::engine

extern "C" OV_API int ENGINE_set_default(ENGINE* e, unsigned int flags) {
  if ((flags & ENGINE_METHOD_CIPHERS) != 0 && ENGINE_set_default_ciphers(e) == 0) return 0;
  if ((flags & ENGINE_METHOD_DIGESTS) != 0 && ENGINE_set_default_digests(e) == 0) return 0;
  if ((flags & ENGINE_METHOD_RSA) != 0 && ENGINE_set_default_RSA(e) == 0) return 0;
  if ((flags & ENGINE_METHOD_DSA) != 0 && ENGINE_set_default_DSA(e) == 0) return 0;
  if ((flags & ENGINE_METHOD_DH) != 0 && ENGINE_set_default_DH(e) == 0) return 0;
  if ((flags & ENGINE_METHOD_ECDH) != 0 && ENGINE_set_default_ECDH(e) == 0) return 0;
  if ((flags & ENGINE_METHOD_ECDSA) != 0 && ENGINE_set_default_ECDSA(e) == 0) return 0;
  if ((flags & ENGINE_METHOD_RAND) != 0 && ENGINE_set_default_RAND(e) == 0) return 0;
  return 1;
}

extern "C" OV_API int ENGINE_set_default_string(ENGINE* e, const char* def_list) {
  unsigned int flags = 0;
  if (def_list == nullptr ||
      CONF_parse_list(def_list, ',', 1, ov::engine::default_name_cb, &flags) <= 0) {
    OV_ERR(ENGINE, ENGINE_SET_DEFAULT_STRING, INVALID_STRING);
    ERR_add_error_data(2, "str=", def_list != nullptr ? def_list : "");
    return 0;
  }
  return ENGINE_set_default(e, flags);
}

extern "C" OV_API int ENGINE_register_complete(ENGINE* e) {
  ENGINE_register_ciphers(e);
  ENGINE_register_digests(e);
  ENGINE_register_RSA(e);
  ENGINE_register_DSA(e);
  ENGINE_register_DH(e);
  ENGINE_register_ECDH(e);
  ENGINE_register_ECDSA(e);
  ENGINE_register_RAND(e);
  return 1;
}

extern "C" OV_API int ENGINE_register_all_complete(void) {
  for (ENGINE* e = ENGINE_get_first(); e != nullptr; e = ENGINE_get_next(e))
    ENGINE_register_complete(e);
  return 1;
}
