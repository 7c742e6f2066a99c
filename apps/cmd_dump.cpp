// apps/cmd_dump.cpp: "orvane dump": the ASN.1 structure of a DER file, or of the first block of a
// PEM file, one line per element with its offset, depth, header and content lengths.
// SPDX-License-Identifier: Apache-2.0
#include <orvane/asn1.h>
#include <orvane/err.h>
#include <orvane/pem.h>

#include "apps/pki.h"

namespace ov::app {
namespace {

// The DER inside the first PEM block, whatever its label (encrypted blocks are shown as stored).
bool pem_body(const Command& cmd, const std::string& path, const std::string& data, std::string* der) {
  BioPtr in = mem_in(data);
  char* name = nullptr;
  char* header = nullptr;
  unsigned char* body = nullptr;
  long len = 0;
  const bool ok = in && PEM_read_bio(in.get(), &name, &header, &body, &len) == 1;
  if (ok) der->assign(reinterpret_cast<const char*>(body), static_cast<size_t>(len));
  else fail_with_errors(cmd, (path + ": damaged or truncated PEM block").c_str());
  CRYPTO_free(name);
  CRYPTO_free(header);
  CRYPTO_free(body);
  return ok;
}

int run_dump(const Command& cmd, const Parsed& args) {
  if (args.operands.size() > 1) return usage_error(cmd, "one input file at most, got '%s' too", args.operands[1].c_str());
  const std::string path = args.operands.empty() ? "-" : args.operands[0];
  long offset = 0, length = -1, dump = 0;
  if (const int rc = number_option(cmd, args, "offset", 0, 1L << 30, 0, &offset); rc != -1) return rc;
  if (const int rc = number_option(cmd, args, "length", 1, 1L << 30, -1, &length); rc != -1) return rc;
  if (const int rc = number_option(cmd, args, "dump", -1, 1L << 30, args.has("dump-all") ? -1 : 0, &dump); rc != -1)
    return rc;
  std::string data, der;
  if (!read_file(cmd, path, &data)) return kFailure;
  if (pem_label(data).empty()) der.swap(data);
  else if (!pem_body(cmd, path, data, &der)) return kFailure;
  if (static_cast<size_t>(offset) > der.size())
    return usage_error(cmd, "--offset %ld is past the end of the %zu bytes of %s", offset, der.size(), path.c_str());
  size_t n = der.size() - static_cast<size_t>(offset);
  if (length >= 0 && static_cast<size_t>(length) < n) n = static_cast<size_t>(length);
  BioPtr out = mem_out();
  // The dump goes out even when the structure is bad: what was read shows where it broke.
  const bool ok = out && ASN1_parse_dump(out.get(), reinterpret_cast<const unsigned char*>(der.data()) + offset,
                                         static_cast<long>(n), args.has("indent") ? 1 : 0, static_cast<int>(dump)) == 1;
  const bool written = out && emit(cmd, nullptr, out.get(), false);
  if (!ok) return fail_with_errors(cmd, (path + ": not valid DER at the point shown").c_str());
  return written ? 0 : kFailure;
}

OV_COMMAND("dump", "Show the ASN.1 structure of a DER or PEM file", "[FILE]",
           {{"indent", 'i', nullptr, "indent the tags by depth"},
            {"offset", 0, "N", "start at byte N of the DER"},
            {"length", 'l', "N", "look at N bytes only"},
            {"dump", 'd', "N", "hex dump up to N bytes of contents that are not text (-1: all)"},
            {"dump-all", 0, nullptr, "hex dump all such contents"}},
           run_dump,
           "Each line reads \"OFFSET:d=DEPTH hl=HEADER l=LENGTH prim|cons: TAG [value]\". A PEM file (any\n"
           "label, first block) is decoded from base64 first; otherwise the file is taken as DER.");

}  // namespace
}  // namespace ov::app
