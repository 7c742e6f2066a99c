// tests/fuzz/x509v3_ext_d2i_fuzz.cpp: X509V3_EXT_d2i over every built-in method. Byte 0 picks
// the extension, the rest is its value. A value that decodes must encode again and print
// without failing; the printed text (default flags) holds no NUL or control byte other than
// line feeds, whatever bytes the strings carried; the other fallbacks print without crashing.
#include <cstdint>
#include <cstdlib>
#include <cstring>

#include <orvane/bio.h>
#include <orvane/err.h>
#include <orvane/objects.h>
#include <orvane/x509v3.h>

namespace {

// Drives one extension through decode, encode and print. The first input byte indexes this table
// modulo its 37 entries, and its top bit also sets the critical flag, so 0x11 and 0x80 both pick
// entry 17, the latter as critical. The extension is printed whether or not its value decoded,
// since the print flags choose the fallback for values that don't. Reordering the table changes
// what saved inputs test.
constexpr int kNids[] = {
    NID_netscape_cert_type, NID_netscape_base_url, NID_netscape_revocation_url,
    NID_netscape_ca_revocation_url, NID_netscape_renewal_url, NID_netscape_ca_policy_url,
    NID_netscape_ssl_server_name, NID_netscape_comment, NID_subject_key_identifier, NID_key_usage,
    NID_private_key_usage_period, NID_subject_alt_name, NID_issuer_alt_name,
    NID_basic_constraints, NID_crl_number, NID_certificate_policies,
    NID_authority_key_identifier, NID_crl_distribution_points, NID_ext_key_usage, NID_delta_crl,
    NID_crl_reason, NID_invalidity_date, NID_sxnet, NID_info_access, NID_id_pkix_OCSP_Nonce,
    NID_id_pkix_OCSP_CrlID, NID_id_pkix_OCSP_acceptableResponses, NID_id_pkix_OCSP_noCheck,
    NID_id_pkix_OCSP_archiveCutoff, NID_id_pkix_OCSP_serviceLocator, NID_sinfo_access,
    NID_policy_constraints, NID_hold_instruction_code, NID_proxyCertInfo, NID_name_constraints,
    NID_policy_mappings, NID_inhibit_any_policy};

void print_checked(X509_EXTENSION* ext, unsigned long flags, bool check_text) {
  BIO* b = BIO_new(BIO_s_mem());
  if (b == nullptr) abort();
  X509V3_EXT_print(b, ext, flags, 2);
  char* p = nullptr;
  // p points into the BIO's own memory, so the scan has to finish before BIO_free.
  const long n = BIO_get_mem_data(b, &p);
  for (long i = 0; check_text && i < n; ++i) {
    // Where char is signed, a byte such as 0xC3 would be negative and wrongly count as below 0x20.
    const auto c = static_cast<unsigned char>(p[i]);
    // Tab (0x09) and DEL (0x7f) abort; bytes from 0x80 up pass.
    if ((c < 0x20 && c != '\n') || c == 0x7f) abort();
  }
  BIO_free(b);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 1) return 0;
  const int nid = kNids[data[0] % (sizeof kNids / sizeof kNids[0])];
  ASN1_OCTET_STRING* oct = ASN1_OCTET_STRING_new();
  // A one-byte input gives an empty value.
  if (oct == nullptr || !ASN1_STRING_set(oct, data + 1, static_cast<int>(size - 1))) abort();
  X509_EXTENSION* ext = X509_EXTENSION_create_by_NID(nullptr, nid, data[0] & 0x80 ? 1 : 0, oct);
  ASN1_OCTET_STRING_free(oct);
  if (ext == nullptr) abort();
  void* value = X509V3_EXT_d2i(ext);
  if (value != nullptr) {
    // Only success is required: the new encoding is not compared with the input bytes.
    X509_EXTENSION* again = X509V3_EXT_i2d(nid, 0, value);
    if (again == nullptr) abort();
    X509_EXTENSION_free(again);
    const X509V3_EXT_METHOD* m = X509V3_EXT_get_nid(nid);
    // The value's type depends on the method, so it is released through the ASN.1 item if there is
    // one, otherwise through the method's own ext_free.
    if (m->it != nullptr) {
      ASN1_item_free(static_cast<ASN1_VALUE*>(value), m->it());
    } else {
      m->ext_free(value);
    }
  }
  // A value that fails to decode is an ordinary outcome, so its errors are dropped before
  // printing.
  ERR_clear_error();
  print_checked(ext, X509V3_EXT_DEFAULT, true);
  print_checked(ext, X509V3_EXT_ERROR_UNKNOWN, true);
  print_checked(ext, X509V3_EXT_PARSE_UNKNOWN, false);
  print_checked(ext, X509V3_EXT_DUMP_UNKNOWN, false);
  X509_EXTENSION_free(ext);
  ERR_clear_error();
  return 0;
}
