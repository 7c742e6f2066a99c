// tests/fuzz/bio_hostport_fuzz.cpp: the host and port texts of the socket BIOs: port parsing
// (number range, service names, the fallback table) and the connect BIO's "host:port/rest"
// split, stopped by its info callback before anything is resolved or connected.
#include <cstdint>
#include <cstring>
#include <string>

#include <orvane/bio.h>
#include <orvane/err.h>

namespace {

int stop_before_lookup(BIO* /*b*/, int state, int ret) {
  return state == BIO_CONN_S_GET_IP ? 0 : ret;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size == 0) return 0;
  const char* chars = reinterpret_cast<const char*>(data);
  const std::string text(chars, strnlen(chars, size));
  unsigned short port = 0;
  if (BIO_get_port(text.c_str(), &port) == 1 && port == 0) __builtin_trap();

  BIO* c = BIO_new_connect(const_cast<char*>(text.c_str()));
  if (c != nullptr) {
    int (*cb)(BIO*, int, int) = stop_before_lookup;
    bio_info_cb* info = nullptr;
    std::memcpy(&info, &cb, sizeof(cb));
    BIO_set_info_callback(c, info);
    BIO_do_connect(c);
    const char* host = BIO_get_conn_hostname(c);
    if (host != nullptr && (std::strchr(host, ':') != nullptr || std::strchr(host, '/') != nullptr))
      __builtin_trap();  // the split must have cut at the first separator
    BIO_free(c);
  }
  ERR_clear_error();
  return 0;
}
