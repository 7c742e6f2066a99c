// crypto/internal/mem.h: allocation through the library's hooks, owners and wiped secrets.
// Library code never calls malloc/new directly: every block goes through CRYPTO_malloc so the
// application's allocator and the leak tracker see it.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <type_traits>
#include <utility>

#include <orvane/crypto.h>

#define OV_MALLOC(n) CRYPTO_malloc(::ov::alloc_size(n), __FILE__, __LINE__)
#define OV_REALLOC(p, n) CRYPTO_realloc((p), ::ov::alloc_size(n), __FILE__, __LINE__)
#define OV_FREE(p) CRYPTO_free(p)

namespace ov {

// The allocator takes an int size. A size beyond int becomes -1, for which it allocates nothing
// and returns null, rather than being cut to its low bits and allocating too little.
template <typename T>
constexpr int alloc_size(T n) {
  static_assert(std::is_integral_v<T>);
  return std::in_range<int>(n) ? static_cast<int>(n) : -1;
}

// A unique_ptr whose deleter is a C release function such as BN_free.
template <typename T, auto FreeFn>
struct CDeleter {
  void operator()(T* p) const {
    if (p != nullptr) FreeFn(p);
  }
};
template <typename T, auto FreeFn>
using Owned = std::unique_ptr<T, CDeleter<T, FreeFn>>;

// A heap block released with CRYPTO_free.
struct MemDeleter {
  void operator()(void* p) const { CRYPTO_free(p); }
};
template <typename T>
using OwnedMem = std::unique_ptr<T, MemDeleter>;

// A block of secret bytes from CRYPTO_malloc, wiped with ORVANE_cleanse before release.
class SecretMem {
 public:
  SecretMem() = default;
  explicit SecretMem(size_t n) : size_(n) {
    if (n > 0) p_ = static_cast<uint8_t*>(OV_MALLOC(n));
    if (p_ == nullptr) size_ = 0;
  }
  SecretMem(const SecretMem&) = delete;
  SecretMem& operator=(const SecretMem&) = delete;
  ~SecretMem() { reset(); }

  uint8_t* data() { return p_; }
  size_t size() const { return size_; }
  bool ok() const { return p_ != nullptr; }
  void reset() {
    if (p_ != nullptr) {
      ORVANE_cleanse(p_, size_);
      CRYPTO_free(p_);
    }
    p_ = nullptr;
    size_ = 0;
  }

 private:
  uint8_t* p_ = nullptr;
  size_t size_ = 0;
};

// A fixed-size secret on the stack, wiped when it goes out of scope.
template <size_t N>
class SecretArray {
 public:
  SecretArray() = default;
  SecretArray(const SecretArray&) = delete;
  SecretArray& operator=(const SecretArray&) = delete;
  ~SecretArray() { ORVANE_cleanse(bytes_, N); }
  uint8_t* data() { return bytes_; }
  const uint8_t* data() const { return bytes_; }
  static constexpr size_t size() { return N; }
  uint8_t& operator[](size_t i) { return bytes_[i]; }

 private:
  uint8_t bytes_[N] = {};
};

}  // namespace ov
