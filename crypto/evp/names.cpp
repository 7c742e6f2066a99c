// crypto/evp/names.cpp: the digest half of the name registry: adding a descriptor under the
// names of its NIDs, looking one up by name (aliases followed), registering every built-in
// digest with its aliases, and the registry's shutdown.
// SPDX-License-Identifier: Apache-2.0
#include <orvane/evp.h>
#include <orvane/objects.h>

namespace ov::evp {
namespace {

const char* as_data(const EVP_MD* md) { return reinterpret_cast<const char*>(md); }

[[nodiscard]] bool add_alias(const char* alias, const char* name) {
  return OBJ_NAME_add(alias, OBJ_NAME_TYPE_MD_METH | OBJ_NAME_ALIAS, name) != 0;
}

}  // namespace
}  // namespace ov::evp

// The short and long names of the digest's NID point at the descriptor; when the signature NID
// differs, its names become aliases of the digest's short name.
extern "C" OV_API int EVP_add_digest(const EVP_MD* md) {
  const char* name = OBJ_nid2sn(md->type);
  if (!OBJ_NAME_add(name, OBJ_NAME_TYPE_MD_METH, ov::evp::as_data(md))) return 0;
  if (!OBJ_NAME_add(OBJ_nid2ln(md->type), OBJ_NAME_TYPE_MD_METH, ov::evp::as_data(md))) return 0;
  if (md->type != md->pkey_type) {
    if (!ov::evp::add_alias(OBJ_nid2sn(md->pkey_type), name)) return 0;
    if (!ov::evp::add_alias(OBJ_nid2ln(md->pkey_type), name)) return 0;
  }
  return 1;
}

extern "C" OV_API const EVP_MD* EVP_get_digestbyname(const char* name) {
  return reinterpret_cast<const EVP_MD*>(OBJ_NAME_get(name, OBJ_NAME_TYPE_MD_METH));
}

extern "C" OV_API void Orvane_add_all_digests(void) {
  EVP_add_digest(EVP_md2());
  EVP_add_digest(EVP_md4());
  EVP_add_digest(EVP_md5());
  (void)ov::evp::add_alias("ssl2-md5", "MD5");
  (void)ov::evp::add_alias("ssl3-md5", "MD5");
  EVP_add_digest(EVP_sha());
  EVP_add_digest(EVP_dss());
  EVP_add_digest(EVP_sha1());
  (void)ov::evp::add_alias("ssl3-sha1", "SHA1");
  (void)ov::evp::add_alias("RSA-SHA1-2", "RSA-SHA1");
  EVP_add_digest(EVP_dss1());
  (void)ov::evp::add_alias("DSA-SHA1-old", "DSA-SHA1");
  (void)ov::evp::add_alias("DSS1", "DSA-SHA1");
  (void)ov::evp::add_alias("dss1", "DSA-SHA1");
  EVP_add_digest(EVP_ecdsa());
  EVP_add_digest(EVP_ripemd160());
  (void)ov::evp::add_alias("ripemd", "RIPEMD160");
  (void)ov::evp::add_alias("rmd160", "RIPEMD160");
  EVP_add_digest(EVP_sha224());
  EVP_add_digest(EVP_sha256());
  EVP_add_digest(EVP_sha384());
  EVP_add_digest(EVP_sha512());
}

// Removes the cipher names, then the digest names, then everything else and the registry,
// and empties the password-based-encryption table.
extern "C" OV_API void EVP_cleanup(void) {
  OBJ_NAME_cleanup(OBJ_NAME_TYPE_CIPHER_METH);
  OBJ_NAME_cleanup(OBJ_NAME_TYPE_MD_METH);
  OBJ_NAME_cleanup(-1);
  EVP_PBE_cleanup();
}
