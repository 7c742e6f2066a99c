// crypto/internal/asn1_gen.h: the ASN.1 value generator behind ASN1_generate_nconf, for the
// families that hand it their own configuration access (the extension context of X.509v3).
#pragma once

#include <orvane/asn1.h>

namespace ov::asn1gen {

// Where SEQUENCE:name and SET:name find the generation texts of section name: get returns a
// stack of CONF_ENTRY records (null when there is no such section), release gives it back
// (may be null when the stack is borrowed).
struct SectionSource {
  PTR_STACK* (*get)(void* arg, const char* section);
  void (*release)(void* arg, PTR_STACK* section);
  void* arg;
};

// Builds the value described by text; sections come from src (null: none available). Null on
// error, with the reason on the error queue.
ASN1_TYPE* generate(const char* text, const SectionSource* src);

}  // namespace ov::asn1gen
