// crypto/conf/conf_local.h: the table of a loaded configuration (sections and entries in one
// LHASH) and the character classes of the dialects, shared by the parser and the interfaces.
#pragma once

#include <orvane/conf.h>

namespace ov::conf {

// An expanded value may not grow beyond this through $ references: a few lines that each
// double the previous value would otherwise reach gigabytes.
inline constexpr size_t kMaxExpandedValue = 64 * 1024;
// The bytes that $ references may add over one load, all values together: each value is
// capped above, but many lines that each reference a capped value would still reach
// gigabytes from a few hundred kilobytes of text.
inline constexpr size_t kMaxExpansionPerLoad = 64 * 1024 * 1024;

inline bool has_class(const CONF* conf, char c, unsigned short mask) {
  const auto* table = static_cast<const unsigned short*>(conf->meth_data);
  return (table[static_cast<unsigned char>(c)] & mask) != 0;
}

// The class table of the default dialect (also used to judge digits without a configuration).
const unsigned short* default_classes();

// The value of name in section (or "ENV" for the environment, or "default"), or null.
const char* get_string(const CONF* conf, const char* section, const char* name);
// The record that stands for a section, or null.
CONF_ENTRY* get_section(const CONF* conf, const char* section);
// The entries of a section in file order, or null.
PTR_STACK* get_section_values(const CONF* conf, const char* section);
// Creates an empty section; null when memory runs out.
CONF_ENTRY* new_section(CONF* conf, const char* section);
// Files value under section, replacing an earlier entry of the same name.
[[nodiscard]] bool add_string(CONF* conf, CONF_ENTRY* section, CONF_ENTRY* value);
// Creates the empty table; frees all entries and the table.
[[nodiscard]] bool new_data(CONF* conf);
void free_data(CONF* conf);
void free_entry(CONF_ENTRY* v);

}  // namespace ov::conf
