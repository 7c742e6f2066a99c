// tests/fuzz/ec_oct2point.h: the body of the point-decoding fuzz targets: the first byte picks
// one of four curves, the rest is the encoding. A decoded point lies on the curve and encodes
// back to the same bytes in its own form; a refused encoding leaves an error on the queue.
#pragma once

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <vector>

#include <orvane/ec.h>
#include <orvane/err.h>
#include <orvane/obj_mac.h>

inline int ec_oct2point_fuzz_one(const int (&nids)[4], EC_GROUP* (&groups)[4], const uint8_t* data,
                                 size_t size) {
  if (size < 1 || size > 4096) return 0;
  const size_t i = data[0] % 4;
  if (groups[i] == nullptr) groups[i] = EC_GROUP_new_by_curve_name(nids[i]);
  EC_GROUP* g = groups[i];
  if (g == nullptr) std::abort();
  const uint8_t* in = data + 1;
  const size_t len = size - 1;
  EC_POINT* p = EC_POINT_new(g);
  if (p == nullptr) std::abort();
  ERR_clear_error();
  if (EC_POINT_oct2point(g, p, in, len, nullptr) == 1) {
    if (EC_POINT_is_on_curve(g, p, nullptr) != 1) std::abort();
    const auto form = static_cast<point_conversion_form_t>(len == 1 ? 4 : (in[0] & ~1));
    std::vector<uint8_t> out(len + 1);
    const size_t n = EC_POINT_point2oct(g, p, form, out.data(), out.size(), nullptr);
    if (n != len || std::memcmp(out.data(), in, len) != 0) std::abort();
  } else if (ERR_peek_error() == 0) {
    std::abort();  // a refusal always says why
  }
  ERR_clear_error();
  EC_POINT_free(p);
  return 0;
}
