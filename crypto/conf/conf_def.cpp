// crypto/conf/conf_def.cpp: the two dialects ("Orvane default" and "WIN32") and their parser:
// physical lines joined by continuations, comments removed, section headers, assignments, and
// value processing (quotes, escapes, $ references). The dialects differ only in their class
// tables, which the parser consults for every character.
// SPDX-License-Identifier: Apache-2.0
#include <array>
#include <cstring>

#include <orvane/bio.h>
#include <orvane/buffer.h>
#include <orvane/err.h>
#include <orvane/lhash.h>
#include <orvane/stack.h>

#include "crypto/conf/conf_local.h"
#include "crypto/internal/err_put.h"
#include "crypto/internal/mem.h"

namespace ov::conf {
namespace {

using ClassTable = std::array<unsigned short, 256>;

// Builds a dialect's table at compile time. Characters not set here, such as '=', '$', '[', ']'
// and ':', keep class 0, so they end a word and the parser tests for them by value.
constexpr ClassTable make_classes(bool win32) {
  ClassTable t{};
  t[0] = CONF_EOF;
  for (int c : {'\t', '\n', '\r', ' '}) t[c] = CONF_WS;
  for (int c = '0'; c <= '9'; ++c) t[c] = CONF_NUMBER;
  for (int c = 'A'; c <= 'Z'; ++c) t[c] = CONF_UPPER;
  for (int c = 'a'; c <= 'z'; ++c) t[c] = CONF_LOWER;
  t['_'] = CONF_UNDER;
  for (int c : {'!', '%', '&', '*', '+', ',', '-', '.', '/', '?', '^', '|', '~', '@', ';'})
    t[c] = CONF_PUNCTUATION;
  for (int c = 0x80; c <= 0xff; ++c) t[c] = CONF_HIGHBIT;
  if (win32) {
    // In this dialect ';' stays a word character and starts a comment only as the first non-blank
    // of a line, so "a=b;c" keeps its ";c". There is no escape class, so a backslash is ordinary
    // text and lines cannot be continued.
    t[';'] = CONF_PUNCTUATION | CONF_FCOMMENT;
    t['"'] = CONF_DQUOTE;
  } else {
    // Only this dialect has escapes, three kinds of quote that honour them, and '#' comments that
    // may start after other text.
    t['\\'] = CONF_ESC;
    t['"'] = CONF_QUOTE;
    t['\''] = CONF_QUOTE;
    t['`'] = CONF_QUOTE;
    t['#'] = CONF_COMMENT;
  }
  return t;
}

constexpr ClassTable kDefaultClasses = make_classes(false);
constexpr ClassTable kWin32Classes = make_classes(true);
// The parser depends on these zeros: a class on '=' could let a name run past it, and str_copy
// tests quotes and escapes before it looks for '$'.
static_assert(kDefaultClasses['$'] == 0 && kDefaultClasses['='] == 0 && kDefaultClasses[0x7f] == 0);
static_assert(kWin32Classes['\\'] == 0 && kWin32Classes['#'] == 0 && kWin32Classes['\''] == 0);

bool is(const CONF* conf, char c, unsigned short mask) { return has_class(conf, c, mask); }
bool is_eof(const CONF* conf, char c) { return is(conf, c, CONF_EOF); }
bool is_ws(const CONF* conf, char c) { return is(conf, c, CONF_WS); }
bool is_esc(const CONF* conf, char c) { return is(conf, c, CONF_ESC); }

char* eat_ws(const CONF* conf, char* p) {
  while (is_ws(conf, *p) && !is_eof(conf, *p)) ++p;
  return p;
}

// An escape pair; a lone escape at the end stops at the end.
char* scan_esc(const CONF* conf, char* p) {
  // Returns the position after the pair, or the terminator itself if nothing follows the escape,
  // so a scan never steps past the end of the string.
  return is_eof(conf, p[1]) ? p + 1 : p + 2;
}

// A run of word characters and escape pairs.
char* eat_alpha_numeric(const CONF* conf, char* p) {
  for (;;) {
    if (is_esc(conf, *p)) {
      p = scan_esc(conf, p);
      continue;
    }
    if (!is(conf, *p, CONF_ALPHA_NUMERIC_PUNCT)) return p;
    ++p;
  }
}

// Expects p on the opening quote and returns the position after the matching one, or the end of
// the string if it is unclosed. An escape hides the next character, so an escaped quote does not
// close.
char* scan_quote(const CONF* conf, char* p) {
  const char q = *p++;
  while (!is_eof(conf, *p) && *p != q) {
    if (is_esc(conf, *p)) {
      ++p;
      if (is_eof(conf, *p)) return p;
    }
    ++p;
  }
  if (*p == q) ++p;
  return p;
}

// In this style a doubled quote stands for one literal quote and does not close the string: "a""b"
// is scanned as a single string. Escapes have no meaning here.
char* scan_dquote(const CONF* conf, char* p) {
  const char q = *p++;
  while (!is_eof(conf, *p)) {
    if (*p == q) {
      if (p[1] != q) break;
      ++p;
    }
    ++p;
  }
  if (*p == q) ++p;
  return p;
}

// Cuts the line at its comment by writing a terminator. The first loop looks for comments that
// count only at the first non-blank, the second for those allowed anywhere outside quotes and
// escape pairs.
void clear_comments(const CONF* conf, char* p) {
  for (;;) {
    if (is(conf, *p, CONF_FCOMMENT)) {
      *p = '\0';
      return;
    }
    if (!is_ws(conf, *p) || is_eof(conf, *p)) break;
    ++p;
  }
  for (;;) {
    if (is(conf, *p, CONF_COMMENT)) {
      *p = '\0';
      return;
    }
    if (is(conf, *p, CONF_DQUOTE)) {
      // Quoted text is skipped as a whole, so a comment character inside quotes stays part of the
      // value.
      p = scan_dquote(conf, p);
    } else if (is(conf, *p, CONF_QUOTE)) {
      p = scan_quote(conf, p);
    } else if (is_esc(conf, *p)) {
      p = scan_esc(conf, p);
    } else if (is_eof(conf, *p)) {
      return;
    } else {
      ++p;
    }
  }
}

// Grows buf so that it holds at least n bytes.
[[nodiscard]] bool ensure(BUF_MEM* buf, size_t n) {
  // The check uses length, not max, so length serves as the usable size here. Past it n is at
  // least 1, so a 0 from BUF_MEM_grow_clean can only mean failure.
  if (n <= static_cast<size_t>(buf->length)) return true;
  if (n > 0x7fffffff) return false;
  return BUF_MEM_grow_clean(buf, static_cast<int>(n)) != 0;
}

// Copies from into a new string, resolving quotes, escapes and $ references (looked up in
// section, or in the given one). The text may be modified temporarily, never permanently.
// *budget is what references may still add during this load; it is reduced by each one.
[[nodiscard]] bool str_copy(CONF* conf, const char* section, char** pto, char* from,
                            size_t* budget) {
  ov::Owned<BUF_MEM, BUF_MEM_free> buf(BUF_MEM_new());
  // Apart from references, every step writes at most one byte for each byte it reads, so the
  // input's length plus a terminator is enough room until a reference is expanded.
  if (buf == nullptr || !ensure(buf.get(), std::strlen(from) + 1)) return false;
  size_t to = 0;
  for (;;) {
    // Fetched again on each pass, because expanding a reference may move the buffer.
    char* out = buf->data;
    if (is(conf, *from, CONF_QUOTE)) {
      const char q = *from++;
      while (!is_eof(conf, *from) && *from != q) {
        if (is_esc(conf, *from)) {
          ++from;
          if (is_eof(conf, *from)) break;
        }
        // Inside quotes an escape only protects the next character: \n gives the letter n here,
        // whereas outside quotes it gives a line feed.
        out[to++] = *from++;
      }
      if (*from == q) ++from;
    } else if (is(conf, *from, CONF_DQUOTE)) {
      const char q = *from++;
      while (!is_eof(conf, *from)) {
        if (*from == q) {
          // A single quote ends the string; of a doubled one, the first is skipped and the second
          // copied.
          if (from[1] != q) break;
          ++from;
        }
        out[to++] = *from++;
      }
      if (*from == q) ++from;
    } else if (is_esc(conf, *from)) {
      ++from;
      char v = *from++;
      // A lone escape at the end of the text is dropped.
      if (is_eof(conf, v)) break;
      if (v == 'r') v = '\r';
      else if (v == 'n') v = '\n';
      else if (v == 'b') v = '\b';
      else if (v == 't') v = '\t';
      out[to++] = v;
    } else if (is_eof(conf, *from)) {
      break;
    } else if (*from == '$') {
      // Accepts $name, ${name} and $(name), each with an optional section as in ${sect::name}.
      // Without the section part, the lookup uses the section passed in.
      char* s = from + 1;
      char close = '\0';
      if (*s == '{') close = '}';
      else if (*s == '(') close = ')';
      if (close != '\0') ++s;
      const char* lookup_section = section;
      char* name = s;
      char* e = s;
      while (is(conf, *e, CONF_ALPHA_NUMERIC)) ++e;
      char* sep = nullptr;
      // The word just scanned was the section, so the variable's name is scanned after the two
      // colons.
      if (e[0] == ':' && e[1] == ':') {
        sep = e;
        lookup_section = name;
        e += 2;
        name = e;
        while (is(conf, *e, CONF_ALPHA_NUMERIC)) ++e;
      }
      const char after = *e;
      // This test comes before the text is modified, so returning here leaves nothing to restore.
      if (close != '\0' && after != close) {
        OV_ERR(CONF, STR_COPY, NO_CLOSE_BRACE);
        return false;
      }
      char* name_end = e;
      if (close != '\0') ++e;
      // Terminate the names in place for the lookup, then restore the text.
      if (sep != nullptr) *sep = '\0';
      *name_end = '\0';
      const char* value = get_string(conf, lookup_section, name);
      // The text is restored before the result is checked, so the failure path leaves it unchanged
      // too.
      if (sep != nullptr) *sep = ':';
      *name_end = after;
      if (value == nullptr) {
        OV_ERR(CONF, STR_COPY, VARIABLE_HAS_NO_VALUE);
        return false;
      }
      const size_t vlen = std::strlen(value);
      // Counts what is written, the value, the unread text and the terminator. That renews the
      // room guarantee for the rest of the loop: with 3 bytes written, a 10-byte value and 4 bytes
      // left, need is 18.
      const size_t need = to + vlen + std::strlen(e) + 1;
      // Two limits apply: one on this single result, one on the total that references add during
      // the load. The second stops values that refer to earlier values from multiplying across
      // many lines.
      if (need > kMaxExpandedValue || vlen > *budget) {
        OV_ERR(CONF, STR_COPY, VARIABLE_EXPANSION_TOO_LONG);
        return false;
      }
      *budget -= vlen;
      if (!ensure(buf.get(), need)) return false;
      std::memcpy(buf->data + to, value, vlen);
      to += vlen;
      // The value is copied as it stands and scanning resumes after the reference, so a '$' inside
      // the value is not expanded again.
      from = e;
    } else {
      out[to++] = *from++;
    }
  }
  buf->data[to] = '\0';
  *pto = buf->data;
  // The string now belongs to the caller; clearing the pointer makes the owner free only the
  // BUF_MEM record.
  buf->data = nullptr;
  return true;
}

// Attaches the line number to the error queued last, so it has to follow the call that reported
// the failure.
void add_line_data(long eline) {
  char num[32];
  BIO_snprintf(num, sizeof(num), "%ld", eline);
  ERR_add_error_data(2, "line ", num);
}

// Parses one logical line (comments already removed). section holds the current section's
// name (owned) and current its record; budget is passed on to str_copy.
[[nodiscard]] bool parse_line(CONF* conf, char* line, char** section, CONF_ENTRY** current,
                              size_t* budget) {
  // Blank lines, and lines left empty once comments are cut, are accepted and add nothing.
  char* s = eat_ws(conf, line);
  if (is_eof(conf, *s)) return true;
  if (*s == '[') {
    char* start = eat_ws(conf, s + 1);
    char* word = start;
    char* end = nullptr;
    for (;;) {
      // A section name may hold several words with blanks between them. The loop takes one word at
      // a time, and end stays at the last word's end, so "[ my sect ]" gives "my sect" without the
      // outer blanks.
      end = eat_alpha_numeric(conf, word);
      char* p = eat_ws(conf, end);
      if (*p == ']') break;
      // word == p means that no character was consumed: a character outside the word classes
      // stands where ']' was expected, and going on would loop forever.
      if (*p == '\0' || word == p) {
        OV_ERR(CONF, DEF_LOAD_BIO, MISSING_CLOSE_SQUARE_BRACKET);
        return false;
      }
      word = p;
    }
    *end = '\0';
    char* name = nullptr;
    if (!str_copy(conf, nullptr, &name, start, budget)) return false;
    // The old name is released only after the new one has been built, so a failure above leaves
    // *section valid for the caller to free.
    OV_FREE(*section);
    *section = name;
    CONF_ENTRY* sv = get_section(conf, name);
    if (sv == nullptr) sv = new_section(conf, name);
    if (sv == nullptr) {
      OV_ERR(CONF, DEF_LOAD_BIO, UNABLE_TO_CREATE_NEW_SECTION);
      return false;
    }
    *current = sv;
    return true;
  }

  char* pname = s;
  char* psection = nullptr;
  char* end = eat_alpha_numeric(conf, s);
  // "sect::name = value" stores the entry in another section for this line only; *section and
  // *current stay as they are.
  if (end[0] == ':' && end[1] == ':') {
    *end = '\0';
    end += 2;
    psection = pname;
    pname = end;
    end = eat_alpha_numeric(conf, end);
  }
  char* p = eat_ws(conf, end);
  if (*p != '=') {
    OV_ERR(CONF, DEF_LOAD_BIO, MISSING_EQUAL_SIGN);
    return false;
  }
  *end = '\0';
  char* start = eat_ws(conf, p + 1);
  // Trailing blanks are removed before quotes are resolved, so blanks inside a closing quote
  // survive.
  char* stop = start + std::strlen(start);
  while (stop > start && is_ws(conf, stop[-1])) --stop;
  *stop = '\0';

  // This is also the section in which str_copy looks up references without one: in "a::x = $y", y
  // is sought in a.
  const char* entry_section = psection != nullptr ? psection : *section;
  auto* v = static_cast<CONF_ENTRY*>(OV_MALLOC(sizeof(CONF_ENTRY)));
  if (v == nullptr) {
    OV_ERR_R(CONF, DEF_LOAD_BIO, ERR_R_MALLOC_FAILURE);
    return false;
  }
  // The pointers are cleared at once, so that free_entry can be called on a partly filled entry.
  v->section = nullptr;
  v->value = nullptr;
  v->name = BUF_strdup(pname);
  if (v->name == nullptr) {
    OV_ERR_R(CONF, DEF_LOAD_BIO, ERR_R_MALLOC_FAILURE);
    free_entry(v);
    return false;
  }
  if (!str_copy(conf, entry_section, &v->value, start, budget)) {
    free_entry(v);
    return false;
  }
  CONF_ENTRY* target = *current;
  // Only an entry for another section needs a lookup; that section is created if it does not exist
  // yet.
  if (std::strcmp(entry_section, *section) != 0) {
    target = get_section(conf, entry_section);
    if (target == nullptr) target = new_section(conf, entry_section);
    if (target == nullptr) {
      OV_ERR(CONF, DEF_LOAD_BIO, UNABLE_TO_CREATE_NEW_SECTION);
      free_entry(v);
      return false;
    }
  }
  if (!add_string(conf, target, v)) {
    OV_ERR_R(CONF, DEF_LOAD_BIO, ERR_R_MALLOC_FAILURE);
    free_entry(v);
    return false;
  }
  return true;
}

// Reads the input in chunks, joins them into logical lines and passes each to parse_line. Returns
// 1, or 0 at the first bad line; *line gets the number of lines counted in either case.
int def_load_bio(CONF* conf, BIO* in, long* line) {
  constexpr int kChunk = 512;
  long eline = 0;
  // Remembered before new_data runs: after a failure the data is freed only if this call started
  // without any. Entries added to existing data before the error stay there.
  const bool created = conf->data == nullptr;
  char* section = BUF_strdup("default");
  ov::Owned<BUF_MEM, BUF_MEM_free> buff(BUF_MEM_new());
  bool ok = false;
  if (buff == nullptr || section == nullptr) {
    OV_ERR_R(CONF, DEF_LOAD_BIO, ERR_R_BUF_LIB);
  } else if (!new_data(conf)) {
    OV_ERR_R(CONF, DEF_LOAD_BIO, ERR_R_MALLOC_FAILURE);
  } else {
    CONF_ENTRY* current = get_section(conf, "default");
    if (current == nullptr) current = new_section(conf, "default");
    if (current == nullptr) {
      OV_ERR(CONF, DEF_LOAD_BIO, UNABLE_TO_CREATE_NEW_SECTION);
    } else {
      size_t bufnum = 0;
      // One budget covers the whole load, not each line, so the cost of expansions adds up across
      // all lines.
      size_t budget = kMaxExpansionPerLoad;
      bool again = false;
      ok = true;
      for (;;) {
        if (!ensure(buff.get(), bufnum + kChunk)) {
          OV_ERR_R(CONF, DEF_LOAD_BIO, ERR_R_BUF_LIB);
          ok = false;
          break;
        }
        char* p = buff->data + bufnum;
        *p = '\0';
        BIO_gets(in, p, kChunk - 1);
        p[kChunk - 2] = '\0';
        const size_t ii = std::strlen(p);
        size_t i = ii;
        // An empty read ends the loop only when no line is pending. After a cut or a continuation,
        // the text gathered so far still has to be parsed.
        if (i == 0 && !again) break;
        again = false;
        while (i > 0 && (p[i - 1] == '\r' || p[i - 1] == '\n')) --i;
        // A last line without a line end also counts as cut; the next read is then empty and
        // completes it.
        const bool cut = ii != 0 && i == ii;  // no line end: the read limit cut the line
        if (cut) {
          again = true;
        } else {
          p[i] = '\0';
          ++eline;
        }
        // Only the text without its line end is kept, so the next chunk is written over the
        // line-end characters.
        bufnum += i;
        // A complete line ending in a single escape continues on the next one.
        if (!cut && bufnum >= 1 && is_esc(conf, buff->data[bufnum - 1]) &&
            (bufnum < 2 || !is_esc(conf, buff->data[bufnum - 2]))) {
          // Drops the escape itself, so "ab\" followed by "cd" becomes "abcd".
          --bufnum;
          buff->data[bufnum] = '\0';
          again = true;
        }
        if (again) continue;
        // The logical line is complete; the next one reuses the buffer from its start.
        bufnum = 0;
        clear_comments(conf, buff->data);
        if (!parse_line(conf, buff->data, &section, &current, &budget)) {
          ok = false;
          break;
        }
      }
    }
  }
  // parse_line may have replaced the string, so this frees the current section name, whichever it
  // is.
  OV_FREE(section);
  if (line != nullptr) *line = eline;
  if (ok) return 1;
  add_line_data(eline);
  if (created) free_data(conf);
  return 0;
}

// If the file cannot be opened, *line is not written. A missing file gets its own reason code,
// taken from the error the BIO layer queued.
int def_load(CONF* conf, const char* name, long* line) {
  BIO* in = BIO_new_file(name, "rb");
  if (in == nullptr) {
    const unsigned long last = ERR_peek_last_error();
    if (ERR_GET_REASON(last) == BIO_R_NO_SUCH_FILE)
      OV_ERR(CONF, DEF_LOAD, NO_SUCH_FILE);
    else
      OV_ERR_R(CONF, DEF_LOAD, ERR_R_SYS_LIB);
    return 0;
  }
  const int ret = def_load_bio(conf, in, line);
  BIO_free(in);
  return ret;
}

// Binds conf to a method table and a class table. The const_cast only fits the field's type: the
// tables are constexpr and shared by every CONF of the dialect, so they must not be written
// through meth_data.
int def_init(CONF* conf, const ClassTable& classes, CONF_METHOD_TABLE* meth) {
  if (conf == nullptr) return 0;
  conf->meth = meth;
  conf->meth_data = const_cast<unsigned short*>(classes.data());
  conf->data = nullptr;
  return 1;
}

// Declared ahead because the method tables below point to these functions, which in turn refer to
// the tables.
int def_init_default(CONF* conf);
int def_init_win32(CONF* conf);

// The memory starts uninitialised; the init function of the method sets the fields, including
// data, which def_load_bio tests against null.
CONF* def_create(CONF_METHOD_TABLE* meth) {
  auto* ret = static_cast<CONF*>(OV_MALLOC(sizeof(CONF)));
  if (ret == nullptr) return nullptr;
  if (meth->init(ret) == 0) {
    OV_FREE(ret);
    return nullptr;
  }
  return ret;
}

int def_destroy_data(CONF* conf) {
  if (conf == nullptr) return 0;
  free_data(conf);
  return 1;
}

int def_destroy(CONF* conf) {
  if (def_destroy_data(conf) == 0) return 0;
  OV_FREE(conf);
  return 1;
}

void dump_entry(void* p, void* arg) {
  const auto* v = static_cast<const CONF_ENTRY*>(p);
  auto* out = static_cast<BIO*>(arg);
  // A record without a name stands for a section and prints as [[name]]; the others print as
  // section, name and value.
  if (v->name != nullptr)
    BIO_printf(out, "[%s] %s=%s\n", v->section, v->name, v->value);
  else
    BIO_printf(out, "[[%s]]\n", v->section);
}

int def_dump(const CONF* conf, BIO* out) {
  // Output follows the hash table's order, not the order in the file.
  if (conf->data != nullptr) lh_doall_arg(conf->data, dump_entry, out);
  return 1;
}

int def_is_number(const CONF* conf, char c) { return is(conf, c, CONF_NUMBER) ? 1 : 0; }
// Meaningful only for a digit, so a caller should check with is_number first: '7' gives 7.
int def_to_int(const CONF* /*conf*/, char c) { return c - '0'; }

// The initialisers are positional, so their order has to match the members of CONF_METHOD_TABLE.
CONF_METHOD_TABLE g_default_method = {
    "Orvane default", def_create,   def_init_default, def_destroy, def_destroy_data,
    def_load_bio,     def_dump,     def_is_number,    def_to_int,  def_load,
};

CONF_METHOD_TABLE g_win32_method = {
    "WIN32",      def_create, def_init_win32, def_destroy, def_destroy_data,
    def_load_bio, def_dump,   def_is_number,  def_to_int,  def_load,
};

int def_init_default(CONF* conf) { return def_init(conf, kDefaultClasses, &g_default_method); }
int def_init_win32(CONF* conf) { return def_init(conf, kWin32Classes, &g_win32_method); }

}  // namespace

const unsigned short* default_classes() { return kDefaultClasses.data(); }

}  // namespace ov::conf

// Returns the one shared table of the dialect; the caller does not own it and must not free it.
extern "C" OV_API CONF_METHOD_TABLE* NCONF_default(void) { return &ov::conf::g_default_method; }
extern "C" OV_API CONF_METHOD_TABLE* NCONF_WIN32(void) { return &ov::conf::g_win32_method; }
