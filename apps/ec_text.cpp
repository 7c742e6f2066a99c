// apps/ec_text.cpp: curve names as users type them, and text forms of EC groups and keys.
// SPDX-License-Identifier: Apache-2.0
#include <algorithm>
#include <cstring>

#include <orvane/objects.h>

#include "apps/pki.h"

namespace ov::app {
namespace {

struct Alias {
  const char* nist;
  const char* name;
};
constexpr Alias kNist[] = {{"P-192", "prime192v1"}, {"P-224", "secp224r1"}, {"P-256", "prime256v1"},
                           {"P-384", "secp384r1"},  {"P-521", "secp521r1"}};

std::vector<EC_builtin_curve> builtin() {
  std::vector<EC_builtin_curve> list(EC_get_builtin_curves(nullptr, 0));
  list.resize(EC_get_builtin_curves(list.data(), list.size()));
  return list;
}

bool bn_block(BIO* out, const char* title, const BIGNUM* bn) {
  std::vector<unsigned char> buf(static_cast<size_t>(BN_num_bytes(bn)) + 1);
  // A leading zero byte when the top bit is set, as the other key printers show unsigned numbers.
  const int n = BN_bn2bin(bn, buf.data() + 1);
  const bool pad = n > 0 && (buf[1] & 0x80) != 0;
  return print_hex_block(out, title, buf.data() + (pad ? 0 : 1), static_cast<size_t>(n) + (pad ? 1 : 0));
}

}  // namespace

int curve_nid(const std::string& name) {
  std::string n = name;
  for (const auto& a : kNist)
    if (strcasecmp(a.nist, name.c_str()) == 0) n = a.name;
  const int nid = OBJ_sn2nid(n.c_str());
  for (const auto& c : builtin())
    if (c.nid == nid && nid != NID_undef) return nid;
  return NID_undef;
}

std::vector<std::string> curve_names() {
  std::vector<std::string> names;
  for (const auto& c : builtin()) names.emplace_back(OBJ_nid2sn(c.nid));
  std::sort(names.begin(), names.end());
  return names;
}

bool print_hex_block(BIO* out, const char* title, const unsigned char* p, size_t n) {
  if (BIO_printf(out, "%s\n", title) <= 0) return false;
  for (size_t i = 0; i < n; i += 15) {
    const std::string line = colon_hex(p + i, std::min<size_t>(15, n - i));
    std::string lower = line;
    std::transform(lower.begin(), lower.end(), lower.begin(), [](unsigned char c) { return std::tolower(c); });
    if (BIO_printf(out, "    %s%s\n", lower.c_str(), i + 15 < n ? ":" : "") <= 0) return false;
  }
  return true;
}

bool print_ec_group(BIO* out, const EC_GROUP* group) {
  const int nid = EC_GROUP_get_curve_name(group);
  BIGNUM* order = BN_new();
  BIGNUM* cofactor = BN_new();
  bool ok = order && cofactor && EC_GROUP_get_order(group, order, nullptr) &&
            EC_GROUP_get_cofactor(group, cofactor, nullptr);
  if (ok && nid != NID_undef) ok = BIO_printf(out, "ASN1 OID: %s\n", OBJ_nid2sn(nid)) > 0;
  if (ok) ok = BIO_printf(out, "Field: %s, %d bits\n",
                          EC_GROUP_get_basis_type(group) == 0 ? "prime" : "characteristic two",
                          EC_GROUP_get_degree(group)) > 0;
  if (ok) ok = bn_block(out, "Order:", order) && bn_block(out, "Cofactor:", cofactor);
  BN_free(order);
  BN_free(cofactor);
  return ok;
}

bool print_ec_key(BIO* out, const EC_KEY* key) {
  const EC_GROUP* group = EC_KEY_get0_group(key);
  if (group == nullptr) return false;
  const BIGNUM* priv = EC_KEY_get0_private_key(key);
  const EC_POINT* pub = EC_KEY_get0_public_key(key);
  if (BIO_printf(out, "%s-Key: (%d bit)\n", priv ? "Private" : "Public", EC_GROUP_get_degree(group)) <= 0)
    return false;
  if (priv && !bn_block(out, "priv:", priv)) return false;
  if (pub) {
    const size_t n = EC_POINT_point2oct(group, pub, POINT_CONVERSION_UNCOMPRESSED, nullptr, 0, nullptr);
    std::vector<unsigned char> buf(n);
    if (n == 0 || EC_POINT_point2oct(group, pub, POINT_CONVERSION_UNCOMPRESSED, buf.data(), n, nullptr) != n ||
        !print_hex_block(out, "pub:", buf.data(), n))
      return false;
  }
  return print_ec_group(out, group);
}

}  // namespace ov::app
