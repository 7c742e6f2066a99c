// crypto/err/err_str.cpp: registration of error texts (by pointer: tables stay in the registering
// library's data), the built-in tables of libraries, general reasons and system errors, and the
// text of a packed code.
#include <cstring>

#include <orvane/bio.h>
#include <orvane/crypto.h>
#include <orvane/err.h>

#include "crypto/err/err_local.h"
#include "crypto/internal/lock.h"

namespace ov::err {
namespace {

// A library row carries only the library number, with function and reason zero, which is the code
// ERR_lib_error_string builds for its lookup.
#define OV_LIB(n, text) {ERR_PACK(n, 0, 0), text}
ERR_STRING_ENTRY ERR_str_libraries[] = {
    OV_LIB(ERR_LIB_NONE, "unknown library"),
    OV_LIB(ERR_LIB_SYS, "system library"),
    OV_LIB(ERR_LIB_BN, "bignum routines"),
    OV_LIB(ERR_LIB_RSA, "rsa routines"),
    OV_LIB(ERR_LIB_DH, "Diffie-Hellman routines"),
    OV_LIB(ERR_LIB_EVP, "digital envelope routines"),
    OV_LIB(ERR_LIB_BUF, "memory buffer routines"),
    OV_LIB(ERR_LIB_OBJ, "object identifier routines"),
    OV_LIB(ERR_LIB_PEM, "PEM routines"),
    OV_LIB(ERR_LIB_DSA, "dsa routines"),
    OV_LIB(ERR_LIB_X509, "x509 certificate routines"),
    OV_LIB(ERR_LIB_ASN1, "asn1 encoding routines"),
    OV_LIB(ERR_LIB_CONF, "configuration file routines"),
    OV_LIB(ERR_LIB_CRYPTO, "common cryptcore routines"),
    OV_LIB(ERR_LIB_EC, "elliptic curve routines"),
    OV_LIB(ERR_LIB_SSL, "SSL routines"),
    OV_LIB(ERR_LIB_BIO, "BIO routines"),
    OV_LIB(ERR_LIB_PKCS7, "PKCS7 routines"),
    OV_LIB(ERR_LIB_X509V3, "X509 V3 routines"),
    OV_LIB(ERR_LIB_PKCS12, "PKCS12 routines"),
    OV_LIB(ERR_LIB_RAND, "random number generator"),
    OV_LIB(ERR_LIB_DSO, "DSO support routines"),
    OV_LIB(ERR_LIB_ENGINE, "engine routines"),
    OV_LIB(ERR_LIB_OCSP, "OCSP routines"),
    {0, nullptr},
};
#undef OV_LIB

// Function rows start with library 0; the ERR_LIB_SYS passed to load_table is OR-ed in when they
// are registered.
#define OV_FN(n, text) {ERR_PACK(0, n, 0), text}
ERR_STRING_ENTRY ERR_str_functs[] = {
    OV_FN(SYS_F_FOPEN, "fopen"),       OV_FN(SYS_F_CONNECT, "connect"),
    OV_FN(SYS_F_GETSERVBYNAME, "getservbyname"), OV_FN(SYS_F_SOCKET, "socket"),
    OV_FN(SYS_F_IOCTLSOCKET, "ioctlsocket"), OV_FN(SYS_F_BIND, "bind"),
    OV_FN(SYS_F_LISTEN, "listen"),     OV_FN(SYS_F_ACCEPT, "accept"),
    OV_FN(SYS_F_WSASTARTUP, "WSAstartup"), OV_FN(SYS_F_OPENDIR, "opendir"),
    OV_FN(SYS_F_FREAD, "fread"),       {0, nullptr},
};
#undef OV_FN

// These reasons belong to no library and are loaded with lib 0, so their codes stay as written.
// ERR_reason_error_string falls back to them when a library has no text of its own for a reason.
ERR_STRING_ENTRY ERR_str_reasons[] = {
    {ERR_R_SYS_LIB, "system lib"},
    {ERR_R_BN_LIB, "BN lib"},
    {ERR_R_RSA_LIB, "RSA lib"},
    {ERR_R_DH_LIB, "DH lib"},
    {ERR_R_EVP_LIB, "EVP lib"},
    {ERR_R_BUF_LIB, "BUF lib"},
    {ERR_R_OBJ_LIB, "OBJ lib"},
    {ERR_R_PEM_LIB, "PEM lib"},
    {ERR_R_DSA_LIB, "DSA lib"},
    {ERR_R_X509_LIB, "X509 lib"},
    {ERR_R_ASN1_LIB, "ASN1 lib"},
    {ERR_R_CONF_LIB, "CONF lib"},
    {ERR_R_CRYPTO_LIB, "CRYPTO lib"},
    {ERR_R_EC_LIB, "EC lib"},
    {ERR_R_SSL_LIB, "SSL lib"},
    {ERR_R_BIO_LIB, "BIO lib"},
    {ERR_R_PKCS7_LIB, "PKCS7 lib"},
    {ERR_R_X509V3_LIB, "X509V3 lib"},
    {ERR_R_PKCS12_LIB, "PKCS12 lib"},
    {ERR_R_RAND_LIB, "RAND lib"},
    {ERR_R_DSO_LIB, "DSO lib"},
    {ERR_R_ENGINE_LIB, "ENGINE lib"},
    {ERR_R_OCSP_LIB, "OCSP lib"},
    {ERR_R_NESTED_ASN1_ERROR, "nested asn1 error"},
    {ERR_R_BAD_ASN1_OBJECT_HEADER, "bad asn1 object header"},
    {ERR_R_BAD_GET_ASN1_OBJECT_CALL, "bad get asn1 object call"},
    {ERR_R_EXPECTING_AN_ASN1_SEQUENCE, "expecting an asn1 sequence"},
    {ERR_R_ASN1_LENGTH_MISMATCH, "asn1 length mismatch"},
    {ERR_R_MISSING_ASN1_EOS, "missing asn1 eos"},
    {ERR_R_FATAL, "fatal"},
    {ERR_R_MALLOC_FAILURE, "malloc failure"},
    {ERR_R_SHOULD_NOT_HAVE_BEEN_CALLED, "called a function you should not call"},
    {ERR_R_PASSED_NULL_PARAMETER, "passed a null parameter"},
    {ERR_R_INTERNAL_ERROR, "internal error"},
    {ERR_R_DISABLED, "called a function that was disabled at compile-time"},
    {0, nullptr},
};

// System errors 1 to 127, texts copied from strerror once per process.
constexpr int kNumSysStrReasons = 127;
// The size includes the terminating NUL, so a longer system text is cut to 31 characters.
constexpr size_t kSpaceSysStrReasons = 32;
// Row i - 1 describes error i: error 2 sits in row 1 and its text in strerror_tab[1]. The one
// extra row is the terminator.
ERR_STRING_ENTRY SYS_str_reasons[kNumSysStrReasons + 1];
// Rows are registered by pointer, so the texts need storage that outlives build_sys_str_reasons
// and its local buffer.
char strerror_tab[kNumSysStrReasons][kSpaceSysStrReasons];
bool sys_reasons_pending = true;  // guarded by CRYPTO_LOCK_ERR

// strerror_r has two forms (GNU returns the text, XSI fills the buffer); accept either.
[[maybe_unused]] const char* strerror_text(int r, char* buf) { return r == 0 ? buf : nullptr; }
// The return type of strerror_r picks the overload at compile time. The GNU form may return a text
// held elsewhere and leave buf unwritten, so the returned pointer is the one to use.
[[maybe_unused]] const char* strerror_text(const char* text, char*) { return text; }

// Fills SYS_str_reasons once. Later calls take only the read lock and leave at the first test.
void build_sys_str_reasons() {
  {
    // The inner block ends this read lock before the write lock is requested, so no thread asks
    // for the write lock while still holding the read lock.
    ov::ReadLock lock(CRYPTO_LOCK_ERR);
    if (!sys_reasons_pending) return;
  }

  ov::WriteLock lock(CRYPTO_LOCK_ERR);
  // Tested again because two threads can both pass the first test; the one that gets the write
  // lock second finds the table already built.
  if (sys_reasons_pending) {
    for (int i = 1; i <= kNumSysStrReasons; ++i) {
      ERR_STRING_ENTRY* str = &SYS_str_reasons[i - 1];
      str->error = static_cast<unsigned long>(i);
      if (str->string == nullptr) {
        char tmp[256];
        const char* src = strerror_text(strerror_r(i, tmp, sizeof(tmp)), tmp);
        if (src != nullptr) {
          char* dst = strerror_tab[i - 1];
          // strncpy writes no NUL when the source fills the whole count, hence the explicit
          // terminator on the next line.
          std::strncpy(dst, src, kSpaceSysStrReasons - 1);
          dst[kSpaceSysStrReasons - 1] = '\0';
          str->string = dst;
        }
      }
      // No row is left with a null text, even if strerror_r yields nothing for its number.
      if (str->string == nullptr) str->string = "unknown";
    }
    // SYS_str_reasons[kNumSysStrReasons] stays {0, null}: the terminator.
    sys_reasons_pending = false;
  }
}

// Looks up an exact packed code through the selected implementation, using a probe row of which
// only the code matters. Returns null when no row is registered for it.
const char* lookup(unsigned long code) {
  ERR_STRING_ENTRY d;
  d.error = code;
  d.string = nullptr;
  const ERR_STRING_ENTRY* p = fns()->cb_err_get_item(&d);
  return p != nullptr ? p->string : nullptr;
}

}  // namespace
}  // namespace ov::err

using namespace ov::err;

// Safe to repeat: OR-ing the same library number into a code twice leaves it unchanged, and the
// system texts are built only once.
extern "C" OV_API void ERR_load_ERR_strings(void) {
  load_table(0, ERR_str_libraries);
  load_table(0, ERR_str_reasons);
  load_table(ERR_LIB_SYS, ERR_str_functs);
  // Must come before the load below: until it has run, the first row of SYS_str_reasons is all
  // zero and looks like the terminator.
  build_sys_str_reasons();
  load_table(ERR_LIB_SYS, SYS_str_reasons);
}

// The table must be writable, since load_table changes its codes, and must stay in place while
// registered. A null table still loads the built-in texts.
extern "C" OV_API void ERR_load_strings(int lib, ERR_STRING_ENTRY* str) {
  ERR_load_ERR_strings();
  if (str != nullptr) load_table(lib, str);
}

extern "C" OV_API void ERR_unload_strings(int lib, ERR_STRING_ENTRY* str) {
  if (str != nullptr) unload_table(lib, str);
}

// The built system texts stay in their static arrays, so a later load registers them again without
// calling strerror_r.
extern "C" OV_API void ERR_free_strings(void) { fns()->cb_err_del(); }

extern "C" OV_API const char* ERR_lib_error_string(unsigned long e) {
  return lookup(ERR_PACK(ERR_GET_LIB(e), 0, 0));
}

extern "C" OV_API const char* ERR_func_error_string(unsigned long e) {
  return lookup(ERR_PACK(ERR_GET_LIB(e), ERR_GET_FUNC(e), 0));
}

extern "C" OV_API const char* ERR_reason_error_string(unsigned long e) {
  // The library's own text wins over the general one. For ERR_R_MALLOC_FAILURE raised by the RSA
  // library, the first lookup uses the RSA number; if that finds nothing, the second, with library
  // 0, finds "malloc failure".
  const char* p = lookup(ERR_PACK(ERR_GET_LIB(e), 0, ERR_GET_REASON(e)));
  if (p == nullptr) p = lookup(ERR_PACK(0, 0, ERR_GET_REASON(e)));
  return p;
}

extern "C" OV_API void ERR_error_string_n(unsigned long e, char* buf, size_t len) {
  if (buf == nullptr || len == 0) return;
  // Each holds a numeric replacement such as "lib(200)" for an unregistered text; even a 20-digit
  // number fits in 64 bytes.
  char lsbuf[64], fsbuf[64], rsbuf[64];
  const unsigned long l = static_cast<unsigned long>(ERR_GET_LIB(e));
  const unsigned long f = static_cast<unsigned long>(ERR_GET_FUNC(e));
  const unsigned long r = static_cast<unsigned long>(ERR_GET_REASON(e));
  const char* ls = ERR_lib_error_string(e);
  const char* fs = ERR_func_error_string(e);
  const char* rs = ERR_reason_error_string(e);
  if (ls == nullptr) {
    BIO_snprintf(lsbuf, sizeof(lsbuf), "lib(%lu)", l);
    ls = lsbuf;
  }
  if (fs == nullptr) {
    BIO_snprintf(fsbuf, sizeof(fsbuf), "func(%lu)", f);
    fs = fsbuf;
  }
  if (rs == nullptr) {
    BIO_snprintf(rsbuf, sizeof(rsbuf), "reason(%lu)", r);
    rs = rsbuf;
  }
  // The mask keeps the code to eight hex digits where unsigned long has 64 bits.
  BIO_snprintf(buf, len, "error:%08lX:%s:%s:%s", e & 0xffffffffUL, ls, fs, rs);
  // A cut text still keeps its five colon-separated fields.
  constexpr size_t kNumColons = 4;
  // A length of len - 1 means the text was cut or just fitted; a just-fitting one already has its
  // colons early enough and stays as it is. The test on len keeps last_allowed from pointing
  // before buf.
  if (std::strlen(buf) == len - 1 && len > kNumColons) {
    char* s = buf;
    for (size_t i = 0; i < kNumColons; ++i) {
      char* colon = std::strchr(s, ':');
      // Colon i may stand no later than this, leaving room for the colons after it and the NUL.
      // With len 16, "error:04000041:" has its second colon at index 14, past the limit of 12, so
      // indexes 12 and 13 are overwritten and the result is "error:040000:::".
      char* last_allowed = &buf[len - 1] - kNumColons + i;
      if (colon == nullptr || colon > last_allowed) {
        colon = last_allowed;
        *colon = ':';
      }
      s = colon + 1;
    }
  }
}

// A caller's buffer must hold at least 256 bytes, as no length is passed. With a null ret the text
// goes to one static buffer shared by all threads and lasts only until the next such call.
extern "C" OV_API char* ERR_error_string(unsigned long e, char* ret) {
  static char buf[256];
  if (ret == nullptr) ret = buf;
  ERR_error_string_n(e, ret, 256);
  return ret;
}
