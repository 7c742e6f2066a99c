// crypto/asn1/asn_moid.cpp: the "oid_section" configuration module, which creates object
// identifiers from a configuration section ('name = oid' or 'name = long name, oid').
#include <cctype>
#include <cstring>

#include <orvane/asn1.h>
#include <orvane/buffer.h>
#include <orvane/conf.h>
#include <orvane/objects.h>
#include <orvane/stack.h>

#include "crypto/internal/err_put.h"
#include "crypto/internal/mem.h"

namespace ov::asn1 {
namespace {

bool is_space(char c) { return std::isspace(static_cast<unsigned char>(c)) != 0; }

// 'name = oid' creates the object with short and long name 'name'; 'name = long name, oid'
// takes the text before the last comma, trimmed, as the long name.
bool create_oid(const char* value, const char* name) {
  const char* comma = std::strrchr(value, ',');
  if (comma == nullptr) return OBJ_create(value, name, name) != NID_undef;
  const char* oid = comma + 1;
  while (is_space(*oid)) ++oid;
  if (*oid == '\0') return false;
  const char* ln = value;
  while (ln < comma && is_space(*ln)) ++ln;
  const char* end = comma;
  while (end > ln && is_space(end[-1])) --end;
  if (end == ln) return false;
  ov::OwnedMem<char> long_name(BUF_strndup(ln, static_cast<size_t>(end - ln)));
  if (long_name == nullptr) return false;
  return OBJ_create(oid, name, long_name.get()) != NID_undef;
}

int oid_module_init(CONF_IMODULE* md, const CONF* cnf) {
  PTR_STACK* entries = NCONF_get_section(cnf, CONF_imodule_get_value(md));
  if (entries == nullptr) {
    OV_ERR(ASN1, OID_MODULE_INIT, ERROR_LOADING_SECTION);
    return 0;
  }
  for (int i = 0; i < sk_num(entries); ++i) {
    const auto* oval = static_cast<const CONF_ENTRY*>(sk_value(entries, i));
    if (!create_oid(oval->value, oval->name)) {
      OV_ERR(ASN1, OID_MODULE_INIT, ADDING_OBJECT);
      return 0;
    }
  }
  return 1;
}

void oid_module_finish(CONF_IMODULE* /*md*/) { OBJ_cleanup(); }

}  // namespace
}  // namespace ov::asn1

extern "C" OV_API void ASN1_add_oid_module(void) {
  CONF_module_add("oid_section", ov::asn1::oid_module_init, ov::asn1::oid_module_finish);
}
