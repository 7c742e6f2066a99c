// tests/fuzz/engine_ctrl_fuzz.cpp: ENGINE_ctrl_cmd_string, the text form of engine control, on
// an engine of this target whose commands cover every input kind (numeric, string, no input,
// internal, and the combinations). Byte 0 holds the optional flag, whether the argument is
// null and what the engine's control returns; the rest is "name\0argument". The result, the
// error and what reaches the control function must be those the control rules give.
#include <cerrno>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>

#include <orvane/engine.h>
#include <orvane/err.h>

namespace {

const ENGINE_CMD_DEFN kCmds[] = {
    {ENGINE_CMD_BASE, "NUM", "a number", ENGINE_CMD_FLAG_NUMERIC},
    {ENGINE_CMD_BASE + 1, "STR", "a string", ENGINE_CMD_FLAG_STRING},
    {ENGINE_CMD_BASE + 2, "NONE", "no input", ENGINE_CMD_FLAG_NO_INPUT},
    {ENGINE_CMD_BASE + 3, "INTERNAL", "not executable", ENGINE_CMD_FLAG_INTERNAL},
    {ENGINE_CMD_BASE + 4, "STRNUM", "string first",
     ENGINE_CMD_FLAG_STRING | ENGINE_CMD_FLAG_NUMERIC},
    {ENGINE_CMD_BASE + 5, "NONESTR", "no input first",
     ENGINE_CMD_FLAG_NO_INPUT | ENGINE_CMD_FLAG_STRING},
    {0, nullptr, nullptr, 0}};

struct Call {
  int count = 0;
  int cmd = 0;
  long i = 0;
  void* p = nullptr;
};
Call g_call;
int g_reply = 1;

int ctrl(ENGINE*, int cmd, long i, void* p, void (*)(void)) {
  ++g_call.count;
  g_call.cmd = cmd;
  g_call.i = i;
  g_call.p = p;
  return g_reply;
}

ENGINE* g_engine = nullptr;

// What the control rules give for (name, arg): the result, the call expected, or the reason.
struct Expect {
  int ret = 0;
  bool called = false;
  int cmd = 0;
  long i = 0;
  bool p_is_arg = false;
  int reason = 0;
};

Expect expect(const char* name, const char* arg, bool optional) {
  Expect x;
  const ENGINE_CMD_DEFN* d = kCmds;
  while (d->cmd_name != nullptr && std::strcmp(d->cmd_name, name) != 0) ++d;
  if (d->cmd_name == nullptr) {
    x.ret = optional ? 1 : 0;
    x.reason = optional ? 0 : ENGINE_R_INVALID_CMD_NAME;
    return x;
  }
  const unsigned f = d->cmd_flags;
  if ((f & (ENGINE_CMD_FLAG_NUMERIC | ENGINE_CMD_FLAG_STRING | ENGINE_CMD_FLAG_NO_INPUT)) == 0) {
    x.reason = ENGINE_R_CMD_NOT_EXECUTABLE;
    return x;
  }
  if (f & ENGINE_CMD_FLAG_NO_INPUT) {
    if (arg != nullptr) {
      x.reason = ENGINE_R_COMMAND_TAKES_NO_INPUT;
      return x;
    }
    x.called = true;
  } else if (arg == nullptr) {
    x.reason = ENGINE_R_COMMAND_TAKES_INPUT;
    return x;
  } else if (f & ENGINE_CMD_FLAG_STRING) {
    x.called = true;
    x.p_is_arg = true;
  } else {
    char* end = nullptr;
    errno = 0;
    const long v = std::strtol(arg, &end, 10);
    if (end == arg || *end != '\0') {
      x.reason = ENGINE_R_ARGUMENT_IS_NOT_A_NUMBER;
      return x;
    }
    x.called = true;
    x.i = v;
  }
  x.cmd = static_cast<int>(d->cmd_num);
  x.ret = g_reply != 0 ? 1 : 0;
  return x;
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  g_engine = ENGINE_new();
  ENGINE_set_id(g_engine, "ovfuzz");
  ENGINE_set_name(g_engine, "control fuzzing");
  ENGINE_set_ctrl_function(g_engine, ctrl);
  ENGINE_set_cmd_defns(g_engine, kCmds);
  ERR_load_ENGINE_strings();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 1 || size > 4096) return 0;
  const bool optional = (data[0] & 1) != 0;
  const bool null_arg = (data[0] & 2) != 0;
  g_reply = static_cast<int8_t>(data[0]) >> 2;
  const std::string rest(reinterpret_cast<const char*>(data + 1), size - 1);
  const std::string name = rest.c_str();
  const std::string arg = name.size() < rest.size() ? rest.substr(name.size() + 1).c_str() : "";
  const char* argp = null_arg ? nullptr : arg.c_str();

  const Expect x = expect(name.c_str(), argp, optional);
  ERR_clear_error();
  g_call = Call{};
  const int ret = ENGINE_ctrl_cmd_string(g_engine, name.c_str(), argp, optional ? 1 : 0);
  if (ret != x.ret || (g_call.count != 0) != x.called) abort();
  const void* want_p = x.p_is_arg ? argp : nullptr;
  if (x.called && (g_call.cmd != x.cmd || g_call.i != x.i || g_call.p != want_p)) abort();
  const unsigned long e = ERR_get_error();
  if (x.reason != 0 && (ERR_GET_LIB(e) != ERR_LIB_ENGINE || ERR_GET_REASON(e) != x.reason)) abort();
  if (x.reason == 0 && x.ret == 1 && e != 0) abort();
  ERR_clear_error();
  return 0;
}
