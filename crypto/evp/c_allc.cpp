// crypto/evp/c_allc.cpp: the cipher half of the name registry: adding a descriptor under the
// short and long names of its NID, lookup by name (aliases followed), registering every
// built-in cipher with its aliases and the password-based-encryption algorithms, and the
// "add all algorithms" entry points.
// SPDX-License-Identifier: Apache-2.0
#include <orvane/conf.h>
#include <orvane/evp.h>
#include <orvane/objects.h>
#include <orvane/pkcs12.h>

#include <initializer_list>

#include "crypto/internal/cryptlib.h"

namespace ov::evp {
namespace {

// Fills and queries the cipher part of the shared name table. A descriptor goes in as a plain
// pointer under two names, while an alias entry holds another name in place of a descriptor,
// marked by OBJ_NAME_ALIAS. EVP_get_cipherbyname casts the stored pointer back to a descriptor.
// The bulk functions at the end build on each other: ciphers first, then digests, then the
// configuration.
void add_alias(const char* alias, const char* name) {
  (void)OBJ_NAME_add(alias, OBJ_NAME_TYPE_CIPHER_METH | OBJ_NAME_ALIAS, name);
}

void add_aliases(const char* name, std::initializer_list<const char*> aliases) {
  for (const char* a : aliases) add_alias(a, name);
}

}  // namespace
}  // namespace ov::evp

// The table keeps the pointer itself, so the descriptor must stay alive as long as it is
// registered. A result of 0 can still leave the short name registered, because the long name is
// added second and nothing is rolled back.
extern "C" OV_API int EVP_add_cipher(const EVP_CIPHER* c) {
  const char* data = reinterpret_cast<const char*>(c);
  if (!OBJ_NAME_add(OBJ_nid2sn(c->nid), OBJ_NAME_TYPE_CIPHER_METH, data)) return 0;
  return OBJ_NAME_add(OBJ_nid2ln(c->nid), OBJ_NAME_TYPE_CIPHER_METH, data);
}

extern "C" OV_API const EVP_CIPHER* EVP_get_cipherbyname(const char* name) {
  return reinterpret_cast<const EVP_CIPHER*>(OBJ_NAME_get(name, OBJ_NAME_TYPE_CIPHER_METH));
}

// The results of the single adds are not checked, so a failed one does not stop the rest and shows
// only when its name is looked up. Each alias points to the CBC form, so a bare family name such
// as "aes128" selects AES-128-CBC.
extern "C" OV_API void Orvane_add_all_ciphers(void) {
  using ov::evp::add_aliases;
  EVP_add_cipher(EVP_des_cfb64());
  EVP_add_cipher(EVP_des_cfb1());
  EVP_add_cipher(EVP_des_cfb8());
  EVP_add_cipher(EVP_des_ede_cfb64());
  EVP_add_cipher(EVP_des_ede3_cfb64());
  EVP_add_cipher(EVP_des_ofb());
  EVP_add_cipher(EVP_des_ede_ofb());
  EVP_add_cipher(EVP_des_ede3_ofb());
  EVP_add_cipher(EVP_desx_cbc());
  add_aliases("DESX-CBC", {"DESX", "desx"});
  EVP_add_cipher(EVP_des_cbc());
  add_aliases("DES-CBC", {"DES", "des"});
  EVP_add_cipher(EVP_des_ede_cbc());
  EVP_add_cipher(EVP_des_ede3_cbc());
  add_aliases("DES-EDE3-CBC", {"DES3", "des3"});
  EVP_add_cipher(EVP_des_ecb());
  EVP_add_cipher(EVP_des_ede());
  EVP_add_cipher(EVP_des_ede3());
  EVP_add_cipher(EVP_rc4());
  EVP_add_cipher(EVP_rc4_40());
  EVP_add_cipher(EVP_idea_ecb());
  EVP_add_cipher(EVP_idea_cfb64());
  EVP_add_cipher(EVP_idea_ofb());
  EVP_add_cipher(EVP_idea_cbc());
  add_aliases("IDEA-CBC", {"IDEA", "idea"});
  EVP_add_cipher(EVP_rc2_ecb());
  EVP_add_cipher(EVP_rc2_cfb64());
  EVP_add_cipher(EVP_rc2_ofb());
  EVP_add_cipher(EVP_rc2_cbc());
  EVP_add_cipher(EVP_rc2_40_cbc());
  EVP_add_cipher(EVP_rc2_64_cbc());
  // The bare names stand for RC2-CBC itself, not for the 40-bit or 64-bit variants added just
  // before.
  add_aliases("RC2-CBC", {"RC2", "rc2"});
  EVP_add_cipher(EVP_bf_ecb());
  EVP_add_cipher(EVP_bf_cfb64());
  EVP_add_cipher(EVP_bf_ofb());
  EVP_add_cipher(EVP_bf_cbc());
  add_aliases("BF-CBC", {"BF", "bf", "blowfish"});
  EVP_add_cipher(EVP_cast5_ecb());
  EVP_add_cipher(EVP_cast5_cfb64());
  EVP_add_cipher(EVP_cast5_ofb());
  EVP_add_cipher(EVP_cast5_cbc());
  add_aliases("CAST5-CBC", {"CAST", "cast", "CAST-cbc", "cast-cbc"});
  EVP_add_cipher(EVP_aes_128_ecb());
  EVP_add_cipher(EVP_aes_128_cbc());
  EVP_add_cipher(EVP_aes_128_cfb128());
  EVP_add_cipher(EVP_aes_128_cfb1());
  EVP_add_cipher(EVP_aes_128_cfb8());
  EVP_add_cipher(EVP_aes_128_ofb());
  add_aliases("AES-128-CBC", {"AES128", "aes128"});
  EVP_add_cipher(EVP_aes_192_ecb());
  EVP_add_cipher(EVP_aes_192_cbc());
  EVP_add_cipher(EVP_aes_192_cfb128());
  EVP_add_cipher(EVP_aes_192_cfb1());
  EVP_add_cipher(EVP_aes_192_cfb8());
  EVP_add_cipher(EVP_aes_192_ofb());
  add_aliases("AES-192-CBC", {"AES192", "aes192"});
  EVP_add_cipher(EVP_aes_256_ecb());
  EVP_add_cipher(EVP_aes_256_cbc());
  EVP_add_cipher(EVP_aes_256_cfb128());
  EVP_add_cipher(EVP_aes_256_cfb1());
  EVP_add_cipher(EVP_aes_256_cfb8());
  EVP_add_cipher(EVP_aes_256_ofb());
  add_aliases("AES-256-CBC", {"AES256", "aes256"});
  PKCS12_PBE_add();
  PKCS5_PBE_add();
}

extern "C" OV_API void ORVANE_add_all_algorithms_noconf(void) {
  ORVANE_cpuid_setup();
  Orvane_add_all_ciphers();
  Orvane_add_all_digests();
}

// Registration comes before the configuration is read, so that algorithms named there can already
// be found in the table.
extern "C" OV_API void ORVANE_add_all_algorithms_conf(void) {
  ORVANE_add_all_algorithms_noconf();
  ORVANE_config(nullptr);
}
