// crypto/conf/conf_lib.cpp: the NCONF interface on a CONF object and the older CONF interface,
// which wraps a bare table in a temporary CONF of the method set by CONF_set_default_method.
// SPDX-License-Identifier: Apache-2.0
#include <climits>
#include <type_traits>

#include <orvane/bio.h>
#include <orvane/err.h>

#include "crypto/conf/conf_local.h"
#include "crypto/internal/err_put.h"

namespace ov::conf {
namespace {

// Checks arguments, reports errors and forwards to the method table of a CONF, which does the
// actual loading, dumping and freeing. The older functions take a bare table, wrap it in a CONF on
// the stack and call their newer counterparts, so both interfaces share one path. The wrapper uses
// the process-wide method held here, which is set by CONF_set_default_method or filled with the
// default dialect on first use. A table should therefore be used under the method it was loaded
// with.
CONF_METHOD_TABLE* g_default_conf_method = nullptr;

// A temporary CONF around a bare table, as the old interface uses it.
CONF wrap(LHASH* hash) {
  // The wrapper only borrows the table. It lives on the stack, so it must never reach NCONF_free,
  // which would try to free the object itself.
  CONF c{};
  CONF_set_nconf(&c, hash);
  return c;
}

// The FILE* forms: fn runs on a BIO around fp, which stays open. A null fp, or no BIO for it,
// is the caller's (func's) buffer error and gives 0 or null.
template <class Fn>
std::invoke_result_t<Fn&, BIO*> through_fp(FILE* fp, int func, Fn fn) {
  // BIO_NOCLOSE leaves fp open when the BIO is freed below.
  BIO* btmp = fp != nullptr ? BIO_new_fp(fp, BIO_NOCLOSE) : nullptr;
  if (btmp == nullptr) {
    ERR_put_error(ERR_LIB_CONF, func, ERR_R_BUF_LIB, __FILE__, __LINE__);
    // An empty initialiser yields 0 for the int forms and null for the pointer forms.
    return {};
  }
  const auto ret = fn(btmp);
  BIO_free(btmp);
  return ret;
}

}  // namespace
}  // namespace ov::conf

// Affects later wraps only, and the pointer is kept, so meth must outlive its use. Passing null
// brings back the default dialect at the next CONF_set_nconf.
extern "C" OV_API int CONF_set_default_method(CONF_METHOD_TABLE* meth) {
  ov::conf::g_default_conf_method = meth;
  return 1;
}

extern "C" OV_API void CONF_set_nconf(CONF* conf, LHASH* hash) {
  if (ov::conf::g_default_conf_method == nullptr) ov::conf::g_default_conf_method = NCONF_default();
  // init clears conf->data in the built-in methods, so the table has to be attached after it.
  ov::conf::g_default_conf_method->init(conf);
  conf->data = hash;
}

extern "C" OV_API LHASH* CONF_load(LHASH* conf, const char* file, long* eline) {
  BIO* in = BIO_new_file(file, "rb");
  if (in == nullptr) {
    OV_ERR_R(CONF, CONF_LOAD, ERR_R_SYS_LIB);
    return nullptr;
  }
  LHASH* ltmp = CONF_load_bio(conf, in, eline);
  BIO_free(in);
  return ltmp;
}

extern "C" OV_API LHASH* CONF_load_fp(LHASH* conf, FILE* fp, long* eline) {
  return ov::conf::through_fp(fp, CONF_F_CONF_LOAD_FP,
                              [&](BIO* b) { return CONF_load_bio(conf, b, eline); });
}

// With a null conf the method creates a table, which the caller receives and later gives to
// CONF_free. With an existing one the entries are added to it. On failure the result is null, but
// a table passed in still belongs to the caller.
extern "C" OV_API LHASH* CONF_load_bio(LHASH* conf, BIO* bp, long* eline) {
  CONF ctmp = ov::conf::wrap(conf);
  if (NCONF_load_bio(&ctmp, bp, eline) != 0) return ctmp.data;
  return nullptr;
}

extern "C" OV_API PTR_STACK* CONF_get_section(LHASH* conf, const char* section) {
  if (conf == nullptr) return nullptr;
  CONF ctmp = ov::conf::wrap(conf);
  return NCONF_get_section(&ctmp, section);
}

extern "C" OV_API char* CONF_get_string(LHASH* conf, const char* group, const char* name) {
  // Passed on without a wrapper, because get_string can also be asked without a configuration and
  // the error then names that case.
  if (conf == nullptr) return NCONF_get_string(nullptr, group, name);
  CONF ctmp = ov::conf::wrap(conf);
  return NCONF_get_string(&ctmp, group, name);
}

// A result of 0 may be a stored zero or a failure. Clearing the queue on failure also drops errors
// that were there before the call.
extern "C" OV_API long CONF_get_number(LHASH* conf, const char* group, const char* name) {
  long result = 0;
  int status;
  if (conf == nullptr) {
    status = NCONF_get_number_e(nullptr, group, name, &result);
  } else {
    CONF ctmp = ov::conf::wrap(conf);
    status = NCONF_get_number_e(&ctmp, group, name, &result);
  }
  if (status == 0) {
    // The old interface has no way to report the miss: 0 and an empty queue.
    ERR_clear_error();
    return 0;
  }
  return result;
}

extern "C" OV_API void CONF_free(LHASH* conf) {
  if (conf == nullptr) return;
  CONF ctmp = ov::conf::wrap(conf);
  // Frees the table but not the object around it, which is the local ctmp.
  NCONF_free_data(&ctmp);
}

extern "C" OV_API int CONF_dump_fp(LHASH* conf, FILE* out) {
  return ov::conf::through_fp(out, CONF_F_CONF_DUMP_FP,
                              [&](BIO* b) { return CONF_dump_bio(conf, b); });
}

extern "C" OV_API int CONF_dump_bio(LHASH* conf, BIO* out) {
  if (conf == nullptr) return 0;
  CONF ctmp = ov::conf::wrap(conf);
  return NCONF_dump_bio(&ctmp, out);
}

extern "C" OV_API CONF* NCONF_new(CONF_METHOD_TABLE* meth) {
  if (meth == nullptr) meth = NCONF_default();
  // The method allocates and initialises the object; with the built-in ones its table appears only
  // at the first load.
  CONF* ret = meth->create(meth);
  if (ret == nullptr) {
    OV_ERR_R(CONF, NCONF_NEW, ERR_R_MALLOC_FAILURE);
    return nullptr;
  }
  return ret;
}

// Releases the table and the object, whereas NCONF_free_data leaves the object in place.
extern "C" OV_API void NCONF_free(CONF* conf) {
  if (conf == nullptr) return;
  conf->meth->destroy(conf);
}

extern "C" OV_API void NCONF_free_data(CONF* conf) {
  if (conf == nullptr) return;
  conf->meth->destroy_data(conf);
}

extern "C" OV_API int NCONF_load(CONF* conf, const char* file, long* eline) {
  // Tested here because the method is reached through conf itself.
  if (conf == nullptr) {
    OV_ERR(CONF, NCONF_LOAD, NO_CONF);
    return 0;
  }
  return conf->meth->load(conf, file, eline);
}

extern "C" OV_API int NCONF_load_fp(CONF* conf, FILE* fp, long* eline) {
  return ov::conf::through_fp(fp, CONF_F_NCONF_LOAD_FP,
                              [&](BIO* b) { return NCONF_load_bio(conf, b, eline); });
}

extern "C" OV_API int NCONF_load_bio(CONF* conf, BIO* bp, long* eline) {
  if (conf == nullptr) {
    OV_ERR(CONF, NCONF_LOAD_BIO, NO_CONF);
    return 0;
  }
  if (bp == nullptr) {
    OV_ERR_R(CONF, NCONF_LOAD_BIO, ERR_R_PASSED_NULL_PARAMETER);
    return 0;
  }
  return conf->meth->load_bio(conf, bp, eline);
}

extern "C" OV_API PTR_STACK* NCONF_get_section(const CONF* conf, const char* section) {
  if (conf == nullptr) {
    OV_ERR(CONF, NCONF_GET_SECTION, NO_CONF);
    return nullptr;
  }
  if (section == nullptr) {
    OV_ERR(CONF, NCONF_GET_SECTION, NO_SECTION);
    return nullptr;
  }
  return ov::conf::get_section_values(conf, section);
}

extern "C" OV_API char* NCONF_get_string(const CONF* conf, const char* group, const char* name) {
  // Asked before conf is checked, since a value may be found without a configuration. The cast
  // gives no ownership: callers must not free or change the string.
  const char* s = ov::conf::get_string(conf, group, name);
  if (s != nullptr) return const_cast<char*>(s);
  if (conf == nullptr) {
    OV_ERR(CONF, NCONF_GET_STRING, NO_CONF_OR_ENVIRONMENT_VARIABLE);
    return nullptr;
  }
  OV_ERR(CONF, NCONF_GET_STRING, NO_VALUE);
  // The count must equal the number of strings that follow, and a null one is replaced by an empty
  // string to keep the text whole.
  ERR_add_error_data(4, "group=", group != nullptr ? group : "", " name=",
                     name != nullptr ? name : "");
  return nullptr;
}

// Reads the leading decimal digits and ignores the rest: "12ab" gives 12, and "abc" succeeds with
// 0. Signs are not understood. *result is written only on success.
extern "C" OV_API int NCONF_get_number_e(const CONF* conf, const char* group, const char* name,
                                         long* result) {
  if (result == nullptr) {
    OV_ERR_R(CONF, NCONF_GET_NUMBER_E, ERR_R_PASSED_NULL_PARAMETER);
    return 0;
  }
  const char* str = NCONF_get_string(conf, group, name);
  if (str == nullptr) return 0;
  // Without a configuration, digits are judged by the default dialect.
  CONF fallback{NCONF_default(), const_cast<unsigned short*>(ov::conf::default_classes()),
                nullptr};
  const CONF* judge = conf != nullptr ? conf : &fallback;
  long value = 0;
  // The terminator is not a digit, which ends the loop at the end of the string at the latest.
  for (; judge->meth->is_number(judge, *str) != 0; ++str) {
    const int digit = judge->meth->to_int(judge, *str);
    // Tests before multiplying, so value never overflows. With a 64-bit long, 922337203685477580
    // may still take the digit 7, which gives LONG_MAX, but not 8, because (LONG_MAX - 8) / 10 is
    // one smaller.
    if (value > (LONG_MAX - digit) / 10) {
      OV_ERR(CONF, NCONF_GET_NUMBER_E, NUMBER_TOO_LARGE);
      return 0;
    }
    value = value * 10 + digit;
  }
  *result = value;
  return 1;
}

extern "C" OV_API int NCONF_dump_fp(const CONF* conf, FILE* out) {
  return ov::conf::through_fp(out, CONF_F_NCONF_DUMP_FP,
                              [&](BIO* b) { return NCONF_dump_bio(conf, b); });
}

// The BIO stays with the caller; the NCONF_dump_fp form wraps a FILE in a temporary one and ends
// up here.
extern "C" OV_API int NCONF_dump_bio(const CONF* conf, BIO* out) {
  if (conf == nullptr) {
    OV_ERR(CONF, NCONF_DUMP_BIO, NO_CONF);
    return 0;
  }
  return conf->meth->dump(conf, out);
}
