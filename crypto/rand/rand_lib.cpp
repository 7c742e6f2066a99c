// crypto/rand/rand_lib.cpp: the random generator's front end: method selection and the calls
// that forward to the selected RAND_METHOD_TABLE.
// SPDX-License-Identifier: Apache-2.0
#include <orvane/engine.h>
#include <orvane/rand.h>

#include <atomic>

namespace ov::rand {
namespace {

// Selection belongs to start-up, but the first use selects lazily and may happen on several
// threads at once: atomics keep that race benign (each thread picks the same default).
std::atomic<const RAND_METHOD_TABLE*> g_default_meth{nullptr};
std::atomic<ENGINE*> g_funct_ref{nullptr};

// Implementation providers: the only places the generator talks to engines.
ENGINE* engine_default_rand() { return ENGINE_get_default_RAND(); }
const RAND_METHOD_TABLE* engine_rand_method(ENGINE* e) { return ENGINE_get_RAND(e); }
[[nodiscard]] bool engine_take_functional_ref(ENGINE* e) { return ENGINE_init(e) != 0; }
void engine_release(ENGINE* e) { ENGINE_finish(e); }

}  // namespace
}  // namespace ov::rand

extern "C" OV_API int RAND_set_rand_method(const RAND_METHOD_TABLE* meth) {
  ENGINE* e = ov::rand::g_funct_ref.exchange(nullptr);
  if (e != nullptr) ov::rand::engine_release(e);
  ov::rand::g_default_meth.store(meth);
  return 1;
}

extern "C" OV_API const RAND_METHOD_TABLE* RAND_get_rand_method(void) {
  const RAND_METHOD_TABLE* meth = ov::rand::g_default_meth.load();
  if (meth != nullptr) return meth;
  // The ENGINE tables are asked first; the built-in pool serves otherwise.
  ENGINE* e = ov::rand::engine_default_rand();
  if (e != nullptr) {
    meth = ov::rand::engine_rand_method(e);
    if (meth == nullptr) {
      ov::rand::engine_release(e);
      e = nullptr;
    }
  }
  if (e == nullptr) meth = RAND_Zornith();
  ov::rand::g_funct_ref.store(e);
  ov::rand::g_default_meth.store(meth);
  return meth;
}

extern "C" OV_API int RAND_set_rand_engine(ENGINE* engine) {
  const RAND_METHOD_TABLE* meth = nullptr;
  if (engine != nullptr) {
    if (!ov::rand::engine_take_functional_ref(engine)) return 0;
    meth = ov::rand::engine_rand_method(engine);
    if (meth == nullptr) {
      ov::rand::engine_release(engine);
      return 0;
    }
  }
  RAND_set_rand_method(meth);
  ov::rand::g_funct_ref.store(engine);
  return 1;
}

extern "C" OV_API void RAND_cleanup(void) {
  const RAND_METHOD_TABLE* meth = RAND_get_rand_method();
  if (meth != nullptr && meth->cleanup != nullptr) meth->cleanup();
  RAND_set_rand_method(nullptr);
}

extern "C" OV_API void RAND_seed(const void* buf, int num) {
  const RAND_METHOD_TABLE* meth = RAND_get_rand_method();
  if (meth != nullptr && meth->seed != nullptr) meth->seed(buf, num);
}

extern "C" OV_API void RAND_add(const void* buf, int num, double entropy) {
  const RAND_METHOD_TABLE* meth = RAND_get_rand_method();
  if (meth != nullptr && meth->add != nullptr) meth->add(buf, num, entropy);
}

extern "C" OV_API int RAND_bytes(unsigned char* buf, int num) {
  const RAND_METHOD_TABLE* meth = RAND_get_rand_method();
  if (meth != nullptr && meth->bytes != nullptr) return meth->bytes(buf, num);
  return -1;
}

extern "C" OV_API int RAND_pseudo_bytes(unsigned char* buf, int num) {
  const RAND_METHOD_TABLE* meth = RAND_get_rand_method();
  if (meth != nullptr && meth->pseudorand != nullptr) return meth->pseudorand(buf, num);
  return -1;
}

extern "C" OV_API int RAND_status(void) {
  const RAND_METHOD_TABLE* meth = RAND_get_rand_method();
  if (meth != nullptr && meth->status != nullptr) return meth->status();
  return 0;
}
