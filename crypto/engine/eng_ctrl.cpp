// crypto/engine/eng_ctrl.cpp: control commands. The framework answers the discovery commands
// (11 to 18) from the engine's command definitions; everything else goes to the engine's own
// ctrl function, which is called without the lock. ENGINE_ctrl_cmd_string is the textual form
// used by configuration.
// SPDX-License-Identifier: Apache-2.0
#include <cstdlib>
#include <cstring>

#include <orvane/bio.h>

#include "crypto/engine/eng_local.h"
#include "crypto/internal/err_put.h"
#include "crypto/internal/lock.h"

namespace ov::engine {
namespace {

// Either a zero number or a null name ends a definition table, so 0 cannot be used as a command
// number.
bool cmd_is_null(const ENGINE_CMD_DEFN* defn) {
  return defn->cmd_num == 0 || defn->cmd_name == nullptr;
}

// Returns the position in the table, not the command number; -1 means not found, since 0 is a
// valid position.
int cmd_by_name(const ENGINE_CMD_DEFN* defn, const char* s) {
  for (int idx = 0; !cmd_is_null(defn); ++idx, ++defn)
    if (std::strcmp(defn->cmd_name, s) == 0) return idx;
  return -1;
}

// The definitions are sorted by number: walk while below it.
int cmd_by_num(const ENGINE_CMD_DEFN* defn, unsigned int num) {
  int idx = 0;
  // With numbers 200, 201 and 205, a search for 203 stops at 205 and reports -1. An entry placed
  // after a larger number would not be found.
  while (!cmd_is_null(defn) && defn->cmd_num < num) {
    ++idx;
    ++defn;
  }
  if (!cmd_is_null(defn) && defn->cmd_num == num) return idx;
  return -1;
}

// The buffer must hold the text plus its terminator, but the returned length leaves the terminator
// out. Callers ask for the length first and allocate one byte more.
int write_text(void* p, const char* text) {
  const size_t len = std::strlen(text);
  BIO_snprintf(static_cast<char*>(p), len + 1, "%s", text);
  return static_cast<int>(len);
}

// Answers from the definition table alone. A caller lists the commands by asking for the first
// number, then passing each number back in i to get the next, until 0 comes back.
int ctrl_helper(ENGINE* e, int cmd, long i, void* p) {
  const ENGINE_CMD_DEFN* cdp = e->f.cmd_defns;
  if (cmd == ENGINE_CTRL_GET_FIRST_CMD_TYPE) {
    if (cdp == nullptr || cmd_is_null(cdp)) return 0;
    return static_cast<int>(cdp->cmd_num);
  }
  if ((cmd == ENGINE_CTRL_GET_CMD_FROM_NAME || cmd == ENGINE_CTRL_GET_NAME_FROM_CMD ||
       cmd == ENGINE_CTRL_GET_DESC_FROM_CMD) &&
      p == nullptr) {
    OV_ERR_R(ENGINE, INT_CTRL_HELPER, ERR_R_PASSED_NULL_PARAMETER);
    return -1;
  }
  if (cmd == ENGINE_CTRL_GET_CMD_FROM_NAME) {
    const int idx = cdp != nullptr ? cmd_by_name(cdp, static_cast<const char*>(p)) : -1;
    if (idx < 0) {
      OV_ERR(ENGINE, INT_CTRL_HELPER, INVALID_CMD_NAME);
      return -1;
    }
    return static_cast<int>(cdp[idx].cmd_num);
  }
  // From here on the command number is in i, and it must name an existing entry, even when asking
  // for the next one.
  const int idx = cdp != nullptr ? cmd_by_num(cdp, static_cast<unsigned int>(i)) : -1;
  if (idx < 0) {
    OV_ERR(ENGINE, INT_CTRL_HELPER, INVALID_CMD_NUMBER);
    return -1;
  }
  cdp += idx;
  const char* desc = cdp->cmd_desc != nullptr ? cdp->cmd_desc : "";
  switch (cmd) {
    case ENGINE_CTRL_GET_NEXT_CMD_TYPE:
      // Stepping on stays inside the table: the entry found is not the terminator, so at least the
      // terminator follows it.
      ++cdp;
      return cmd_is_null(cdp) ? 0 : static_cast<int>(cdp->cmd_num);
    case ENGINE_CTRL_GET_NAME_LEN_FROM_CMD:
      return static_cast<int>(std::strlen(cdp->cmd_name));
    case ENGINE_CTRL_GET_NAME_FROM_CMD:
      return write_text(p, cdp->cmd_name);
    case ENGINE_CTRL_GET_DESC_LEN_FROM_CMD:
      return static_cast<int>(std::strlen(desc));
    case ENGINE_CTRL_GET_DESC_FROM_CMD:
      return write_text(p, desc);
    case ENGINE_CTRL_GET_CMD_FLAGS:
      return static_cast<int>(cdp->cmd_flags);
    default:
      break;
  }
  OV_ERR(ENGINE, INT_CTRL_HELPER, INTERNAL_LIST_ERROR);
  return -1;
}

// Resolves a command name; 0 with the error left when it is unknown.
int resolve(ENGINE* e, const char* cmd_name) {
  if (e->f.ctrl == nullptr) return 0;
  // The lookup goes through ENGINE_ctrl, not straight to ctrl_helper, so an engine with
  // ENGINE_FLAGS_MANUAL_CMD_CTRL can resolve the name itself.
  const int num = ENGINE_ctrl(e, ENGINE_CTRL_GET_CMD_FROM_NAME, 0,
                              const_cast<char*>(cmd_name), nullptr);
  return num > 0 ? num : 0;
}

// A command the engine lacks is fine when the caller marked it optional: the lookup's error is
// dropped and the caller reports success.
bool missing_is_optional(int cmd_optional) {
  if (cmd_optional == 0) return false;
  // This empties the whole queue, including errors queued before the lookup.
  ERR_clear_error();
  return true;
}

}  // namespace
}  // namespace ov::engine

extern "C" OV_API int ENGINE_ctrl(ENGINE* e, int cmd, long i, void* p, void (*f)(void)) {
  if (e == nullptr) {
    OV_ERR_R(ENGINE, ENGINE_CTRL, ERR_R_PASSED_NULL_PARAMETER);
    return 0;
  }
  bool ref_exists;
  {
    // The lock covers only the reading of the count. It is released before the engine's function
    // runs, so that function can use calls which take the same lock.
    ov::WriteLock lock(CRYPTO_LOCK_ENGINE);
    ref_exists = e->struct_ref > 0;
  }
  if (!ref_exists) {
    OV_ERR(ENGINE, ENGINE_CTRL, NO_REFERENCE);
    return 0;
  }
  const bool ctrl_exists = e->f.ctrl != nullptr;
  if (cmd == ENGINE_CTRL_HAS_CTRL_FUNCTION) return ctrl_exists ? 1 : 0;
  if (cmd >= ENGINE_CTRL_GET_FIRST_CMD_TYPE && cmd <= ENGINE_CTRL_GET_CMD_FLAGS) {
    if (!ctrl_exists) {
      OV_ERR(ENGINE, ENGINE_CTRL, NO_CONTROL_FUNCTION);
      // Discovery commands fail with -1 because 0 is a real answer for them, such as the end of
      // the list; other commands fail with 0 below.
      return -1;
    }
    // An engine with the manual flag skips the helper and receives discovery commands in its own
    // ctrl function.
    if ((e->f.flags & ENGINE_FLAGS_MANUAL_CMD_CTRL) == 0)
      return ov::engine::ctrl_helper(e, cmd, i, p);
  }
  if (!ctrl_exists) {
    OV_ERR(ENGINE, ENGINE_CTRL, NO_CONTROL_FUNCTION);
    return 0;
  }
  return e->f.ctrl(e, cmd, i, p, f);
}

extern "C" OV_API int ENGINE_cmd_is_executable(ENGINE* e, int cmd) {
  const int flags = ENGINE_ctrl(e, ENGINE_CTRL_GET_CMD_FLAGS, cmd, nullptr, nullptr);
  if (flags < 0) {
    OV_ERR(ENGINE, ENGINE_CMD_IS_EXECUTABLE, INVALID_CMD_NUMBER);
    return 0;
  }
  constexpr int kExecutable =
      ENGINE_CMD_FLAG_NO_INPUT | ENGINE_CMD_FLAG_NUMERIC | ENGINE_CMD_FLAG_STRING;
  // A command counts as executable if it declares at least one kind of input, "no input" included;
  // with none of the three flags it cannot be run from text.
  return (flags & kExecutable) != 0 ? 1 : 0;
}

// Passes i, p and f on without comparing them with the command's flags; ENGINE_ctrl_cmd_string
// does make that check.
extern "C" OV_API int ENGINE_ctrl_cmd(ENGINE* e, const char* cmd_name, long i, void* p,
                                      void (*f)(void), int cmd_optional) {
  if (e == nullptr || cmd_name == nullptr) {
    OV_ERR_R(ENGINE, ENGINE_CTRL_CMD, ERR_R_PASSED_NULL_PARAMETER);
    return 0;
  }
  const int num = ov::engine::resolve(e, cmd_name);
  if (num == 0) {
    // Being optional excuses only a command that cannot be found; one that is found and then
    // returns 0 still gives 0.
    if (ov::engine::missing_is_optional(cmd_optional)) return 1;
    OV_ERR(ENGINE, ENGINE_CTRL_CMD, INVALID_CMD_NAME);
    return 0;
  }
  return ENGINE_ctrl(e, num, i, p, f) != 0 ? 1 : 0;
}

extern "C" OV_API int ENGINE_ctrl_cmd_string(ENGINE* e, const char* cmd_name, const char* arg,
                                             int cmd_optional) {
  if (e == nullptr || cmd_name == nullptr) {
    OV_ERR_R(ENGINE, ENGINE_CTRL_CMD_STRING, ERR_R_PASSED_NULL_PARAMETER);
    return 0;
  }
  const int num = ov::engine::resolve(e, cmd_name);
  if (num == 0) {
    if (ov::engine::missing_is_optional(cmd_optional)) return 1;
    OV_ERR(ENGINE, ENGINE_CTRL_CMD_STRING, INVALID_CMD_NAME);
    return 0;
  }
  if (ENGINE_cmd_is_executable(e, num) == 0) {
    OV_ERR(ENGINE, ENGINE_CTRL_CMD_STRING, CMD_NOT_EXECUTABLE);
    return 0;
  }
  // The flags are fetched again because the check above answers only yes or no, and the kind of
  // input now decides how arg is passed.
  const int flags = ENGINE_ctrl(e, ENGINE_CTRL_GET_CMD_FLAGS, num, nullptr, nullptr);
  if (flags < 0) {
    OV_ERR(ENGINE, ENGINE_CTRL_CMD_STRING, INTERNAL_LIST_ERROR);
    return 0;
  }
  if ((flags & ENGINE_CMD_FLAG_NO_INPUT) != 0) {
    // Even an empty string counts as input here; the argument has to be null. The configuration
    // module turns the value "EMPTY" into null for such commands.
    if (arg != nullptr) {
      OV_ERR(ENGINE, ENGINE_CTRL_CMD_STRING, COMMAND_TAKES_NO_INPUT);
      return 0;
    }
    return ENGINE_ctrl(e, num, 0, nullptr, nullptr) != 0 ? 1 : 0;
  }
  if (arg == nullptr) {
    OV_ERR(ENGINE, ENGINE_CTRL_CMD_STRING, COMMAND_TAKES_INPUT);
    return 0;
  }
  // String is tested before numeric, so a command with both flags gets the text unparsed in p.
  if ((flags & ENGINE_CMD_FLAG_STRING) != 0)
    return ENGINE_ctrl(e, num, 0, const_cast<char*>(arg), nullptr) != 0 ? 1 : 0;
  if ((flags & ENGINE_CMD_FLAG_NUMERIC) == 0) {
    OV_ERR(ENGINE, ENGINE_CTRL_CMD_STRING, INTERNAL_LIST_ERROR);
    return 0;
  }
  char* ptr = nullptr;
  const long l = std::strtol(arg, &ptr, 10);
  // The whole argument must be a decimal number: "12" passes 12, "12x" stops at the x and is
  // refused, and "" is refused because nothing was read.
  if (arg == ptr || *ptr != '\0') {
    OV_ERR(ENGINE, ENGINE_CTRL_CMD_STRING, ARGUMENT_IS_NOT_A_NUMBER);
    return 0;
  }
  return ENGINE_ctrl(e, num, l, nullptr, nullptr) != 0 ? 1 : 0;
}
